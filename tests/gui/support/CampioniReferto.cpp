/*
 * Builds sample laboratory reports as pages of positioned text lines, each paired with the
 * TReferto a reading should produce, and writes them as PDFs. Each sample builder fills pagine
 * with what is drawn and atteso with the expected fields and rows. ScriviCampione then paints
 * every page through Disegna, either straight onto the PDF at 72 dpi or, for a scan, into a grey
 * 300-dpi picture laid over the page. The drawn results carry the flag beside the value, while the
 * expected rows built by Riga hold the bare value and the flag apart.
 */
#include "support/CampioniReferto.h"

#include <QImage>
#include <QPainter>
#include <QPdfWriter>

namespace {

// segno is the flag the reading should separate from the value, empty when the line has none; ocr
// marks a row read from a picture.
TRigaReferto Riga(const char* esame, const char* risultato, const char* um, const char* rif,
                  const char* segno = "", bool ocr = false) {
  TRigaReferto r;
  r.esame = esame;
  r.risultato = risultato;
  r.um = um;
  r.riferimento = rif;
  r.segnoLab = segno;
  r.daVerificare = ocr;
  return r;
}

// Lines 16 points apart from the top; 10-point text, 14 for the first line.
void Disegna(QPainter& p, const std::vector<TLineaCampione>& linee, double passo, double corpo) {
  // y is the baseline of the first line, 60 units from the top. Empty lines still add passo,
  // leaving a gap: with passo 16 the sixth line sits at 60 + 5 * 16 = 140.
  double y = 60;
  bool prima = true;
  for (const auto& linea : linee) {
    for (const auto& t : linea) {
      QFont f("DejaVu Sans");
      // prima is reset on every call, and each page is drawn by its own call, so every page's
      // first line is a bold title; corpo 10 gives 14, corpo 12 gives 16.8.
      f.setPointSizeF(prima ? corpo * 1.4 : corpo);
      f.setBold(t.grassetto || prima);
      p.setFont(f);
      p.drawText(QPointF(t.x, y), t.testo);
    }
    y += passo;
    prima = false;
  }
}

}  // namespace

// One page with a title, header fields at x 50 and 300, a bold heading row, bold section names and
// four columns at x 50, 230, 320 and 410.
TCampioneReferto CampioneColonne() {
  TCampioneReferto c;
  c.pagine = {{
      {{50, "Laboratorio Analisi San Luca"}},
      {{50, "Paziente: ROSSI MARIO"}, {300, "Codice fiscale: RSSMRA80A01H501U"}},
      {{50, "Data prelievo: 12/03/2024"}, {300, "Data referto: 14/03/2024"}},
      {{50, "N. referto: 2024/00123"}},
      {},
      {{50, "Esame", true},
       {230, "Risultato", true},
       {320, "U.M.", true},
       {410, "Valori di riferimento", true}},
      {{50, "EMATOLOGIA", true}},
      {{50, "Emoglobina"}, {230, "11,2 *"}, {320, "g/dL"}, {410, "13,5 - 17,5"}},
      {{50, "Globuli bianchi"}, {230, "6,8"}, {320, "10^3/\u00B5L"}, {410, "4,0 - 10,0"}},
      {{50, "Piastrine"}, {230, "450 *"}, {320, "10^3/\u00B5L"}, {410, "150 - 400"}},
      {{50, "CHIMICA CLINICA", true}},
      {{50, "Glucosio"}, {230, "95"}, {320, "mg/dL"}, {410, "70 - 110"}},
      {{50, "Colesterolo totale"}, {230, "245 *"}, {320, "mg/dL"}, {410, "< 200"}},
      {{50, "Creatinina"}, {230, "0,9"}, {320, "mg/dL"}, {410, "0,7 - 1,2"}},
      {{50, "SIEROLOGIA", true}},
      {{50, "Anticorpi anti-HCV"}, {230, "Negativo"}, {410, "Negativo"}},
      {},
      {{50, "Note: i valori contrassegnati con * sono fuori dai limiti di riferimento."}},
      {{50, "Laboratorio Analisi San Luca - Via Roma 10, Milano - P.IVA 01234567890"}},
  }};
  c.atteso.paziente = "ROSSI MARIO";
  c.atteso.codFisc = "RSSMRA80A01H501U";
  c.atteso.dataPrelievo = "12/03/2024";
  c.atteso.dataReferto = "14/03/2024";
  c.atteso.numero = "2024/00123";
  // Only test lines become rows: the headings, section names and notes do not. A value drawn with
  // a trailing star is expected without it, the star going to the flag; the serology line has no
  // unit text, so um is empty.
  c.atteso.righe = {
      Riga("Emoglobina", "11,2", "g/dL", "13,5 - 17,5", "*"),
      Riga("Globuli bianchi", "6,8", "10^3/\xB5L", "4,0 - 10,0"),
      Riga("Piastrine", "450", "10^3/\xB5L", "150 - 400", "*"),
      Riga("Glucosio", "95", "mg/dL", "70 - 110"),
      Riga("Colesterolo totale", "245", "mg/dL", "< 200", "*"),
      Riga("Creatinina", "0,9", "mg/dL", "0,7 - 1,2"),
      Riga("Anticorpi anti-HCV", "Negativo", "", "Negativo"),
  };
  return c;
}

TCampioneReferto CampioneSegnalazioni() {
  // Both pages start with this same header, title line included, so each page repeats the
  // patient's details.
  const std::vector<TLineaCampione> testata = {
      {{50, "Centro Diagnostico Lombardo"}},
      {{50, "Cognome e nome: BIANCHI LAURA"}, {320, "Data accettazione: 03-05-2024"}},
      {{50, "Referto n. A-5567"}, {320, "Data stampa: 6 maggio 2024"}},
      {{50, "Codice richiesta BNCLRA85M41F205X"}, {320, "Codice paziente BNCLRA85M41F205C"}},
      {},
  };
  const TLineaCampione colonne = {
      {50, "Analisi", true}, {220, "Valore", true}, {330, "Intervallo", true}, {460, "Unit\u00E0", true}};
  TCampioneReferto c;
  std::vector<TLineaCampione> p1 = testata, p2 = testata;
  p1.push_back(colonne);
  p1.push_back({{50, "ELETTROLITI", true}});
  p1.push_back({{50, "Sodio"}, {220, "141"}, {330, "135 - 145"}, {460, "mEq/L"}});
  // The H and L flags stand alone at x 295, between the value and range columns and under no
  // heading.
  p1.push_back({{50, "Potassio"}, {220, "5,6"}, {295, "H"}, {330, "3,5 - 5,1"}, {460, "mEq/L"}});
  p1.push_back({{50, "Cloro"}, {220, "99"}, {330, "98 - 107"}, {460, "mEq/L"}});
  p1.push_back({{50, "METABOLISMO DEL FERRO", true}});
  p1.push_back({{50, "Ferro"}, {220, "45"}, {295, "L"}, {330, "60 - 160"}, {460, "\u00B5g/dL"}});
  p1.push_back({});
  // A page footer in the middle of the line, which must not turn into a row.
  p1.push_back({{250, "Pagina 1 di 2"}});
  // The second page goes on under the first page's headings.
  p2.push_back({{50, "Ferritina"}, {220, "12"}, {295, "L"}, {330, "15 - 150"}, {460, "ng/mL"}});
  p2.push_back({{50, "ENDOCRINOLOGIA", true}});
  p2.push_back({{50, "TSH"}, {220, "2,10"}, {330, "0,40 - 4,00"}, {460, "\u00B5UI/mL"}});
  p2.push_back({{50, "Vitamina B12"}, {220, "180"}, {295, "L"}, {330, "200 - 900"}, {460, "pg/mL"}});
  p2.push_back({});
  p2.push_back({{50, "Il Direttore Sanitario: Dott.ssa Elena Galli"}});
  p2.push_back({{250, "Pagina 2 di 2"}});
  c.pagine = {p1, p2};
  c.atteso.paziente = "BIANCHI LAURA";
  // Of the two codes on the header's fourth line, the expected one is the one labelled as the
  // patient's, not the request code.
  c.atteso.codFisc = "BNCLRA85M41F205C";
  // Both dates are expected rewritten in day/month/year with slashes: the acceptance date loses
  // its dashes, and the print date, written with its month name, becomes digits with a leading
  // zero on the day.
  c.atteso.dataPrelievo = "03/05/2024";
  c.atteso.dataReferto = "06/05/2024";
  c.atteso.numero = "A-5567";
  // The signer is taken from the line after the last row on page two.
  c.atteso.firmatario = "Dott.ssa Elena Galli";
  c.atteso.righe = {
      Riga("Sodio", "141", "mEq/L", "135 - 145"),
      Riga("Potassio", "5,6", "mEq/L", "3,5 - 5,1", "H"),
      Riga("Cloro", "99", "mEq/L", "98 - 107"),
      Riga("Ferro", "45", "\xB5g/dL", "60 - 160", "L"),
      Riga("Ferritina", "12", "ng/mL", "15 - 150", "L"),
      Riga("TSH", "2,10", "\xB5UI/mL", "0,40 - 4,00"),
      Riga("Vitamina B12", "180", "pg/mL", "200 - 900", "L"),
  };
  return c;
}

TCampioneReferto CampioneUrine() {
  TCampioneReferto c;
  // No columns: each test is one line of name, value, optional unit and a bracketed reference.
  c.pagine = {{
      {{50, "ESAME CHIMICO FISICO DELLE URINE"}},
      {{50, "Sig./Sig.ra VERDI ANNA"}, {330, "C.F.: VRDNNA90D45L219U"}},
      {{50, "Data del prelievo: 20/06/2024"}, {330, "Data del referto: 21/06/2024"}},
      {{50, "Accettazione n. 778899"}},
      {},
      {{50, "Colore giallo paglierino"}},
      {{50, "pH 6,0 (5,0 - 8,0)"}},
      {{50, "Peso specifico 1.020 (1.005 - 1.030)"}},
      {{50, "Glucosio assente (assente)"}},
      {{50, "Proteine tracce mg/dL (assenti)"}},
      {{50, "Chetoni assenti (assenti)"}},
      {{50, "Emoglobina assente (assente)"}},
      {{50, "Leucociti 75 \u2191 leu/\u00B5L (< 25)"}},
      {{50, "Nitriti negativo (negativo)"}},
      {{50, "Urobilinogeno 0,2 mg/dL (0,1 - 1,0)"}},
      {},
      {{50, "Note: campione del primo mattino, consegnato entro 2 ore."}},
  }};
  c.atteso.paziente = "VERDI ANNA";
  c.atteso.codFisc = "VRDNNA90D45L219U";
  c.atteso.dataPrelievo = "20/06/2024";
  c.atteso.dataReferto = "21/06/2024";
  c.atteso.numero = "778899";
  // The colour line has no bracket, so its reference is empty; the mark after the leucocyte count
  // is expected as flag H, and the closing note is not a row.
  c.atteso.righe = {
      Riga("Colore", "giallo paglierino", "", ""),
      Riga("pH", "6,0", "", "5,0 - 8,0"),
      Riga("Peso specifico", "1.020", "", "1.005 - 1.030"),
      Riga("Glucosio", "assente", "", "assente"),
      Riga("Proteine", "tracce", "mg/dL", "assenti"),
      Riga("Chetoni", "assenti", "", "assenti"),
      Riga("Emoglobina", "assente", "", "assente"),
      Riga("Leucociti", "75", "leu/\xB5L", "< 25", "H"),
      Riga("Nitriti", "negativo", "", "negativo"),
      Riga("Urobilinogeno", "0,2", "mg/dL", "0,1 - 1,0"),
  };
  return c;
}

TCampioneReferto CampioneScansione() {
  TCampioneReferto c;
  // Makes ScriviCampione draw the page as a picture, so the text can be found only by character
  // recognition.
  c.scansione = true;
  c.pagine = {{
      {{50, "Laboratorio Analisi Adriatico"}},
      {{50, "Paziente: NERI GIUSEPPE"}, {300, "Codice fiscale: NREGPP75T10A944M"}},
      {{50, "Data prelievo: 02/02/2024"}, {300, "Data referto: 05/02/2024"}},
      {{50, "N. referto: 55012"}},
      {},
      {{50, "Esame", true},
       {230, "Risultato", true},
       {330, "U.M.", true},
       {420, "Valori di riferimento", true}},
      {{50, "Glucosio"}, {230, "88"}, {330, "mg/dL"}, {420, "70 - 110"}},
      {{50, "Azotemia"}, {230, "52 *"}, {330, "mg/dL"}, {420, "10 - 50"}},
      {{50, "Colesterolo HDL"}, {230, "48"}, {330, "mg/dL"}, {420, "> 40"}},
      {{50, "Trigliceridi"}, {230, "130"}, {330, "mg/dL"}, {420, "< 150"}},
      {{50, "Transaminasi GPT"}, {230, "61 *"}, {330, "U/L"}, {420, "10 - 40"}},
  }};
  c.atteso.paziente = "NERI GIUSEPPE";
  c.atteso.codFisc = "NREGPP75T10A944M";
  c.atteso.dataPrelievo = "02/02/2024";
  c.atteso.dataReferto = "05/02/2024";
  c.atteso.numero = "55012";
  // Being read from a picture, the report is marked as an OCR reading and every row is left to be
  // checked.
  c.atteso.letturaOcr = true;
  c.atteso.righe = {
      Riga("Glucosio", "88", "mg/dL", "70 - 110", "", true),
      Riga("Azotemia", "52", "mg/dL", "10 - 50", "*", true),
      Riga("Colesterolo HDL", "48", "mg/dL", "> 40", "", true),
      Riga("Trigliceridi", "130", "mg/dL", "< 150", "", true),
      Riga("Transaminasi GPT", "61", "U/L", "10 - 40", "*", true),
  };
  return c;
}

bool ScriviCampione(const TCampioneReferto& campione, const QString& file) {
  QPdfWriter pdf(file);
  pdf.setPageSize(QPageSize(QPageSize::A4));
  pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
  // At 72 dpi one device unit is one point, so Disegna's coordinates are points; a scan uses 300
  // so the picture below fills the page pixel for pixel.
  pdf.setResolution(campione.scansione ? 300 : 72);
  QPainter p;
  // begin fails when the file cannot be opened for writing.
  if (!p.begin(&pdf)) return false;
  for (size_t n = 0; n < campione.pagine.size(); ++n) {
    // Every page after the first needs its own new page before drawing.
    if (n > 0) pdf.newPage();
    if (campione.scansione) {
      // The page as a scanner gives it: one grey picture at 300 dpi.
      QImage foglio(2480, 3508, QImage::Format_Grayscale8);
      foglio.fill(Qt::white);
      // 72 dots per inch before scaling, so that points are points.
      foglio.setDotsPerMeterX(qRound(72 / 0.0254));
      foglio.setDotsPerMeterY(qRound(72 / 0.0254));
      QPainter s(&foglio);
      s.setRenderHint(QPainter::TextAntialiasing);
      // 300 / 72, about 4.17, turns points into pixels: x 50 becomes about 208.
      s.scale(300.0 / 72, 300.0 / 72);
      // Larger type and spacing than the text PDF, 20 between lines and 12-point text, so the
      // recognised picture is easier to read.
      Disegna(s, campione.pagine[n], 20, 12);
      s.end();
      p.drawImage(QRectF(0, 0, 2480, 3508), foglio);
    } else {
      Disegna(p, campione.pagine[n], 16, 10);
    }
  }
  // end also reports whether the PDF was finished and written.
  return p.end();
}
