// The doctor's table, printed from the summary view to PDF and read back.
#include "reports/Prospetto.h"

#include <QtTest>
#include <QtWidgets>

#include "app/Schermate.h"
#include "core/archive/Archivio.h"
#include "core/archive/Scheda.h"
#include "platform/Aspetto.h"
#include "summary/MenuRiepLavoro.h"
#include "summary/RiepLavoro.h"
#include "support/Ambiente.h"
#include "support/Pdf.h"
#include "support/Schermi.h"
#include "widgets/Elenchi.h"

namespace {
// Shorthand for UTF-8 literals such as the ▲ ▼ ● marks and accented text.
QString u(const char* s) { return QString::fromUtf8(s); }

const char* kRossi = "RSSMRA80A01H501U";
// An exam name long enough to wrap inside its heading; the wide-table test checks that it is
// printed whole.
const char* kLungo = "Potassio sierico dosato con metodo potenziometrico";

// Builds one archive record for the patient "Mario Rossi" with its alarm field always kAllarmeNo.
// The tests still expect marks on out-of-range results.
TScheda Scheda(const char* codFisc, const std::string& esame, const std::string& data, const char* risultato,
               const char* um, const char* rife) {
  TScheda s;
  s.Scrivi(Campo::Paziente, "Mario Rossi");
  s.Scrivi(Campo::CodFisc, codFisc);
  s.Scrivi(Campo::Esame, esame);
  s.Scrivi(Campo::Data, data);
  s.Scrivi(Campo::Risultato, risultato);
  s.Scrivi(Campo::UM, um);
  s.Scrivi(Campo::Rife, rife);
  s.Scrivi(Campo::Allarme, kAllarmeNo);
  return s;
}

// Appends the records to the archive opened by ApriArchivio, then closes it before the summary
// reads it.
void CreaArchivio(const std::vector<TScheda>& schede) {
  auto a = ApriArchivio();
  for (const TScheda& s : schede) a->Accoda(s);
  a->Chiudi();
}

// Fills the request on the summary menu: the given tax code, an empty exam filter, and the whole
// of 2024 as interval.
void Richiedi(const QString& codFisc) {
  TfrmMenuRiepLavoro* m = Schermate::MenuRiepLavoro();
  Controllo<QLineEdit>(m, "txtCodFisc")->setText(codFisc);
  Controllo<QLineEdit>(m, "txtEsame")->setText("");
  Controllo<QLabel>(m, "lblDataInizio")->setText("01/01/2024");
  Controllo<QLabel>(m, "lblDataFine")->setText("31/12/2024");
}

// Where the first word of a page equal to `testo` is; -1 when missing.
qsizetype Indice(const QList<TParola>& pagina, const QString& testo) {
  // Linear scan returning the first match, so with repeated words only the first occurrence is
  // found.
  for (qsizetype i = 0; i < pagina.size(); ++i)
    if (pagina[i].testo == testo) return i;
  qWarning("word %s missing", qPrintable(testo));
  return -1;
}

TParola Parola(const QList<TParola>& pagina, const QString& testo) {
  const qsizetype i = Indice(pagina, testo);
  // A missing word yields a default TParola, so the geometry checks that follow fail instead of
  // indexing out of range.
  return i < 0 ? TParola() : pagina[i];
}

// The dates of a table with `n` columns: one a month from January 2024.
std::vector<std::string> Date(int n) {
  std::vector<std::string> d;
  // Dates fall on the tenth of each month, so n = 8 gives 10/01/2024 to 10/08/2024. From n = 13
  // they reach 2025, which the interval ending 31/12/2025 in the wide-table test covers up to 24
  // dates.
  for (int i = 0; i < n; ++i)
    d.push_back(QDate(2024, 1, 10).addMonths(i).toString("dd/MM/yyyy").toStdString());
  return d;
}

// The page numbers the footers print, in order.
QStringList NumeriPagina(const QStringList& pagine) {
  static const QRegularExpression re(QStringLiteral("Pagina (\\d+) di (\\d+)"));
  QStringList r;
  for (const QString& p : pagine) {
    const QRegularExpressionMatch m = re.match(p);
    // A page without a footer contributes "-", so a missing footer shows up in the comparison.
    r << (m.hasMatch() ? m.captured(1) + "/" + m.captured(2) : QString("-"));
  }
  return r;
}
}  // namespace

class TestProspetto : public QObject {
  Q_OBJECT
 private slots:
  // Of the seven records, the 2023 one falls outside the interval and one belongs to another tax
  // code. That leaves five, while "potassio" and "Potassio" print as a single row.
  void summaryPrintsOneRowPerExamAndOneColumnPerDate() {
    TAmbiente amb;
    CreaArchivio({
        Scheda(kRossi, "Potassio", "12/09/2024", "5,6", "mmol/L", "3,5 - 5,0"),  // above
        Scheda(kRossi, "Glicemia", "10/03/2024", "92", "mg/dL", "70 - 110"),
        Scheda(kRossi, "potassio", "10/03/2024", "<3", "mmol/L",
               "3,5 - 5,0"),  // below, folded with the above
        Scheda(kRossi, "Azotemia", "12/09/2024", "30", "mg/dL", "10 - 50"),
        Scheda(kRossi, "Proteine urine", "10/03/2024", "tracce", "", "assente"),  // outside
        Scheda(kRossi, "Glicemia", "05/05/2023", "300", "mg/dL", "70 - 110"),     // before the interval
        Scheda("BNCNNA85M41F205X", "Glicemia", "10/03/2024", "250", "mg/dL", "70 - 110"),
    });
    Richiedi(kRossi);
    TfrmRiepLavoro f(Schermate::MenuRiepLavoro(), Schermate::MenuRiepLavoro()->Richiesta());
    f.show();
    // The view lists the five records within the request before anything is printed.
    QCOMPARE(Controllo<TElencoRighe>(&f, "lstRecords")->Conta(), 5);
    const QString pdf = amb.File("tabella.pdf");
    // Scripting the print answer with this path makes the print request write the PDF there.
    amb.Reg().stampe = {pdf};
    Controllo<QPushButton>(&f, "btnTabella")->click();
    QCOMPARE(amb.Reg().Testi("stampa"), QStringList{"Tabella dei risultati"});

    const QStringList testo = PagineTesto(pdf);
    QCOMPARE(testo.size(), 1);
    const QString t = testo[0].simplified();
    QVERIFY2(t.contains(u("Tabella dei risultati - Mario Rossi")), qPrintable(t));
    QVERIFY(t.contains(u("Codice fiscale: RSSMRA80A01H501U Intervallo: dal 01/01/2024 al 31/12/2024")));
    QVERIFY(t.contains(QRegularExpression("Stampa eseguita in data \\d\\d/\\d\\d/\\d{4} alle ore")));
    QCOMPARE(NumeriPagina(testo), QStringList{"1/1"});
    // Neither the 2023 result nor the other patient's 250 reaches the print.
    QVERIFY(!t.contains("05/05/2023") && !t.contains("250"));
    // Rows A-Z, unit and reference under the exam.
    const qsizetype azotemia = t.indexOf("Azotemia"), glicemia = t.indexOf("Glicemia"),
                    potassio = t.indexOf("Potassio"), proteine = t.indexOf("Proteine urine");
    // Rows come out in alphabetical order of exam name.
    QVERIFY(azotemia > 0 && azotemia < glicemia && glicemia < potassio && potassio < proteine);
    QVERIFY(t.contains(u("U.M.: mmol/L Rif.: 3,5 - 5,0")));
    QVERIFY(t.contains(u("Rif.: assente")));

    // Each result in its exam's row and its date's column, marked where outside.
    const QList<TParola> parole = PagineParole(pdf)[0];
    const TParola marzo = Parola(parole, "10/03/2024"), settembre = Parola(parole, "12/09/2024");
    QVERIFY(marzo.r.center().x() < settembre.r.center().x());
    // Each expected cell gives its row's exam word, the first word of the row below as lower
    // bound, the value, its mark and the heading of its date. "Stampa", from the footer line,
    // bounds the last row.
    const struct {
      const char* esame;
      const char* prossimo;  // the row below
      const char* risultato;
      const char* segno;
      const TParola* data;
    } celle[] = {
        {"Azotemia", "Glicemia", "30", nullptr, &settembre},
        {"Glicemia", "Potassio", "92", nullptr, &marzo},
        {"Potassio", "Proteine", "<3", "\u25BC", &marzo},
        {"Potassio", "Proteine", "5,6", "\u25B2", &settembre},
        {"Proteine", "Stampa", "tracce", "\u25CF", &marzo},
    };
    for (const auto& c : celle) {
      const qsizetype i = Indice(parole, u(c.risultato));
      // i + 1 must also exist, because the word after the value is checked for a mark.
      QVERIFY2(i >= 0 && i + 1 < parole.size(), c.risultato);
      const TParola valore = parole[i];
      const double alto = Parola(parole, c.esame).r.top(), basso = Parola(parole, c.prossimo).r.top();
      QVERIFY2(valore.r.center().y() > alto && valore.r.center().y() < basso, c.risultato);
      // The value must sit within Punti(8) of its date heading's centre horizontally.
      QVERIFY2(std::abs(valore.r.center().x() - c.data->r.center().x()) < Punti(8), c.risultato);
      // The mark stands right after the value, on its line.
      if (c.segno) {
        QCOMPARE(parole[i + 1].testo, u(c.segno));
        QVERIFY(std::abs(parole[i + 1].r.center().y() - valore.r.center().y()) < 2);
      } else {
        // An unmarked value must not be followed by any of the three mark glyphs.
        QVERIFY2(!QString("\u25B2\u25BC\u25CF").contains(parole[i + 1].testo), c.risultato);
      }
    }
  }

  // Two results of one day: one under the other in the date's column, each
  // with its own mark and colour; another unit makes a row of its own.
  void twoResultsOfADayEachWithItsMarkAndARowPerUnit() {
    TAmbiente amb;
    // Three results on one day in mg/dL and one in mmol/L, which makes two Glicemia rows.
    const std::vector<TScheda> schede = {
        Scheda(kRossi, "Glicemia", "10/03/2024", "130", "mg/dL", "70 - 110"),
        Scheda(kRossi, "Glicemia", "10/03/2024", "92", "mg/dL", "70 - 110"),
        Scheda(kRossi, "Glicemia", "10/03/2024", "60", "mg/dL", "70 - 110"),
        Scheda(kRossi, "Glicemia", "12/09/2024", "5,2", "mmol/L", "3,9 - 5,6"),
    };
    const QString pdf = amb.File("giorno.pdf");
    amb.Reg().stampe = {pdf};
    TProspetto p;
    // Prints straight from the records through TabellaMedico, without the archive or the summary
    // view. The second argument supplies the name, tax code and interval of the heading.
    QVERIFY(p.Stampa(TabellaMedico(schede), {"Mario Rossi", kRossi, "01/01/2024", "31/12/2024"}));

    // Each result its own memo: out of range in bold red, within as plain text.
    const struct {
      const char* testo;
      bool fuori;
    } memi[] = {{"130 \u25B2", true}, {"92", false}, {"60 \u25BC", true}, {"5,2", false}};
    QList<QRectF> posti;
    for (const auto& m : memi) {
      const Report::TOggetto* trovato = nullptr;
      // Searches every band for a memo with exactly that one line, keeping the last match.
      for (const Report::TBanda& b : p.Modello().bande)
        for (const Report::TOggetto& o : b.oggetti)
          if (o.righe == QStringList{u(m.testo)}) trovato = &o;
      QVERIFY2(trovato, m.testo);
      QCOMPARE(trovato->colore, m.fuori ? QColor(Aspetto::kFuoriNorma) : QColor(Qt::black));
      QCOMPARE(trovato->grassetto, m.fuori);
      posti << trovato->r;
    }
    // Same column, in archive order, one under the other, no overlap.
    QCOMPARE(posti[1].left(), posti[0].left());
    QCOMPARE(posti[2].left(), posti[0].left());
    QVERIFY(posti[0].bottom() <= posti[1].top() + 1e-6 && posti[1].bottom() <= posti[2].top() + 1e-6);

    const QString t = PagineTesto(pdf).join(' ').simplified();
    QCOMPARE(t.count("Glicemia"), 2);
    QVERIFY2(t.contains(u("U.M.: mg/dL Rif.: 70 - 110")) && t.contains(u("U.M.: mmol/L Rif.: 3,9 - 5,6")),
             qPrintable(t));
    const QList<TParola> parole = PagineParole(pdf)[0];
    const qsizetype alto = Indice(parole, "130"), basso = Indice(parole, "60");
    QVERIFY(alto >= 0 && basso >= 0);
    QCOMPARE(parole[alto + 1].testo, u("\u25B2"));
    QCOMPARE(parole[basso + 1].testo, u("\u25BC"));
    QVERIFY(parole[alto].r.center().y() < parole[basso].r.center().y());
  }

  // A history from two laboratories: one row per exam and unit, numbered
  // where it gathers several names, the names listed under the table.
  void rowsGatheringSeveralNamesListThemInTheFootnote() {
    TAmbiente amb;
    // "Glicemia" and "GLU - Glucosio" share mg/dL and are gathered into the row "Glucosio (1)",
    // listed in the footnote. Potassio has a single name and gets no number.
    const std::vector<TScheda> schede = {
        Scheda(kRossi, "Glicemia", "10/03/2024", "92", "mg/dL", "70 - 110"),
        Scheda(kRossi, "GLU - Glucosio", "12/09/2024", "101", "mg/dL", "70 - 100"),
        Scheda(kRossi, "Potassio", "12/09/2024", "4,1", "mmol/L", "3,5 - 5,0"),
    };
    const QString pdf = amb.File("laboratori.pdf");
    amb.Reg().stampe = {pdf};
    TProspetto p;
    QVERIFY(p.Stampa(TabellaMedico(schede), {"Mario Rossi", kRossi, "01/01/2024", "31/12/2024"}));
    const QString t = PagineTesto(pdf).join(' ').simplified();
    QVERIFY2(t.contains(u("Glucosio (1)")), qPrintable(t));
    QVERIFY2(
        t.contains(u("Nomi degli esami riuniti in una riga: (1) Glucosio (mg/dL): Glicemia; GLU - Glucosio")),
        qPrintable(t));
    QVERIFY2(!t.contains(u("Potassio (")), qPrintable(t));
  }

  void columnsAndRowsThatDoNotFitGoOnWithTheirHeadings() {
    TAmbiente amb;
    const int perPagina = TProspetto::DatePerPagina();
    // With at least six dates per page, perPagina + 2 dates must spill onto exactly one more page.
    QVERIFY(perPagina >= 6);
    // Two exams over more dates than a page holds.
    std::vector<TScheda> schede;
    const std::vector<std::string> date = Date(perPagina + 2);
    for (size_t i = 0; i < date.size(); ++i) {
      // Only the first date's potassio, 6,1, is above 3,5 - 5,0; the rest are 4,2.
      schede.push_back(Scheda(kRossi, kLungo, date[i], i == 0 ? "6,1" : "4,2", "mmol/L", "3,5 - 5,0"));
      schede.push_back(Scheda(kRossi, "Glicemia", date[i], "90", "mg/dL", "70 - 110"));
    }
    const QString pdf = amb.File("larga.pdf");
    amb.Reg().stampe = {pdf};
    TProspetto p;
    QVERIFY(p.Stampa(TabellaMedico(schede), {"Mario Rossi", kRossi, "01/01/2024", "31/12/2025"}));
    const QStringList pagine = PagineTesto(pdf);
    QCOMPARE(pagine.size(), 2);
    QCOMPARE(NumeriPagina(pagine), QStringList({"1/2", "2/2"}));
    for (int n = 0; n < 2; ++n) {
      const QString t = pagine[n].simplified();
      // Title, headings and both rows on each page; each date on one page only.
      QVERIFY(t.contains(u("Tabella dei risultati - Mario Rossi")));
      QVERIFY(t.contains("Esame") && t.contains("Glicemia") && t.contains("Potassio sierico"));
      QVERIFY(t.contains(u("U.M.: mmol/L")));
      for (size_t i = 0; i < date.size(); ++i)
        QCOMPARE(t.contains(QString::fromStdString(date[i])), (i < size_t(perPagina)) == (n == 0));
    }
    // The long exam name wraps within its heading, never cut.
    QVERIFY(pagine[0].simplified().contains(u(kLungo)));
    // Checked before simplified(), so the value and its mark stand on one line separated by a
    // single space.
    QVERIFY(pagine[0].contains(u("6,1 \u25B2")));

    // Many exams on one date: rows run on to further pages under the headings.
    schede.clear();
    // Zero padding keeps each name from being a prefix of another: an unpadded "Analisi 1" would
    // also be counted inside "Analisi 10".
    for (int i = 0; i < 60; ++i)
      schede.push_back(Scheda(kRossi, QString("Analisi %1").arg(i, 2, 10, QChar('0')).toStdString(),
                              "10/03/2024", "1", "", ""));
    const QString lunga = amb.File("lunga.pdf");
    amb.Reg().stampe = {lunga};
    // The same TProspetto prints a second, unrelated table.
    QVERIFY(p.Stampa(TabellaMedico(schede), {"Mario Rossi", kRossi, "01/01/2024", "31/12/2024"}));
    const QStringList righe = PagineTesto(lunga);
    QVERIFY(righe.size() >= 2);
    // The last footer must read N/N, where N is the page count.
    QCOMPARE(NumeriPagina(righe).last(), QString("%1/%1").arg(righe.size()));
    const QString tutto = righe.join(' ').simplified();
    for (int i = 0; i < 60; ++i) QCOMPARE(tutto.count(QString("Analisi %1").arg(i, 2, 10, QChar('0'))), 1);
    // Every page repeats the date heading and the "Esame" column title.
    for (const QString& pagina : righe) QVERIFY(pagina.contains("10/03/2024") && pagina.contains("Esame"));
  }

  void emptySummaryOrCancelledDialogPrintsNothing() {
    TAmbiente amb;
    CreaArchivio({Scheda(kRossi, "Glicemia", "10/03/2024", "92", "mg/dL", "70 - 110")});
    // No archive record has this tax code, so the summary is empty and the table button answers
    // with an avviso.
    Richiedi("XXXXXX00X00X000X");
    {
      // The empty view lives in its own block and is destroyed before the second request is made.
      TfrmRiepLavoro f(Schermate::MenuRiepLavoro(), Schermate::MenuRiepLavoro()->Richiesta());
      f.show();
      Controllo<QPushButton>(&f, "btnTabella")->click();
    }
    QCOMPARE(amb.Reg().Testi(),
             QStringList{u("Operazione non applicabile: il riepilogo non contiene nessuna voce.")});
    QCOMPARE(amb.Reg().eventi.first().tipo, QString("avviso"));
    // Clears the events so that the count below covers only the cancelled print.
    amb.Reg().eventi.clear();
    Richiedi(kRossi);
    TfrmRiepLavoro f(Schermate::MenuRiepLavoro(), Schermate::MenuRiepLavoro()->Richiesta());
    f.show();
    Controllo<QPushButton>(&f, "btnTabella")->click();  // no print answer scripted: the user cancels
    QCOMPARE(amb.Reg().Testi("stampa"), QStringList{"Tabella dei risultati"});
    QCOMPARE(amb.Reg().eventi.size(), 1);
    // The print request is still recorded, yet no PDF is written in the test folder.
    QVERIFY(QDir(amb.Cartella()).entryList({"*.pdf"}).isEmpty());
  }
};

SORBATEL_TEST_SCHERMO(TestProspetto)
#include "Prospetto.moc"
