/*
 * Tests the dialog that reviews a laboratory report, PDF or CDA, before its rows become archive
 * records. TRevisione builds an environment, writes a small file standing for a PDF in a temporary
 * folder outside the program, shows the record screen and constructs the dialog on it from a
 * TReferto. The tests read and edit grid cells through the dialog's column constants, click
 * Importa and then check the registrar's messages, the copy in Documenti_Allegati and the archive
 * through ApriArchivio. Other tests start from the record screen's command: the registrar supplies
 * the chosen files and a suModale hook acts in each dialog. File-write failures and reader limits
 * are process-wide, so each test that sets them resets them.
 */
#include "referti/ImportaReferto.h"

#include <QtTest>
#include <QtWidgets>

#include "../core/support/Bombe.h"
#include "app/Schermate.h"
#include "core/archive/Archivio.h"
#include "core/common/FileIo.h"
#include "core/common/Percorsi.h"
#include "core/referti/Cda.h"
#include "core/referti/Gabbia.h"
#include "core/referti/Importazione.h"
#include "record/AnalisiCliniche.h"
#include "support/Ambiente.h"
#include "support/CampioniReferto.h"
#include "support/Schermi.h"

namespace {
using Piattaforma::Risposta;
using Piattaforma::TEvento;

// The overwrite question; compared byte for byte, so its "\r\n\r\n" must stay as written.
const QString kSovrascrivi = QString::fromUtf8(
    "Attenzione: nella cartella dei documenti allegati è presente un file con lo stesso nome.\r\n\r\n"
    "Si vuole sovrascrivere il file esistente?");
// The archive error shown when the archive cannot be written; its line breaks run "\n\r\n\r" and
// are compared exactly.
const QString kErroreArchivio = QString::fromUtf8(
    "Attenzione: il sistema non permette di accedere all'archivio.\n\r\n\r"
    "Accertarsi di possedere i privilegi di scrittura nella cartella di installazione del programma.");
// Prefix shared by the missing-field warnings; each case in checks_data appends the field's name.
const QString kManca = QString::fromUtf8("Attenzione: per salvare la scheda è necessario indicare ");

// Five rows chosen so each mark differs: 112 against 70 - 100 gives ▲, 11,2 against 12 - 16 gives
// ▼, 55 against > 40 gives ✓, presente against assente gives ●, and Colore with no reference gives
// no mark. The second row's last field flags it for checking. The name carries the single byte
// \xF2 for ò, and the lower-case fiscal code is shown in upper case.
TReferto Referto() {
  TReferto r;
  r.paziente = "Nicol\xF2 Rossi";
  r.codFisc = "rssncl80a01h501d";
  r.dataPrelievo = "04/03/2025";
  r.dataReferto = "06/03/2025";
  r.numero = "2025/118";
  r.righe = {{"Glicemia", "112", "mg/dL", "70 - 100", false},
             {"Emoglobina", "11,2", "g/dL", "12 - 16", true},
             {"Colesterolo HDL", "55", "mg/dL", "> 40", false},
             {"Nitriti", "presente", "", "assente", false},
             {"Colore", "giallo", "", "", false}};
  r.letturaOcr = true;
  return r;
}

// A file that cannot be opened yields "<missing>", so a comparison fails readably instead of
// matching empty content.
QByteArray Leggi(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// QVERIFY here returns only from the helper; Truncate replaces earlier content.
void Scrivi(const QString& path, const QByteArray& byte) {
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(byte);
}

// The review screen over the record screen, for a PDF outside the program.
struct TRevisione {
  // Member order matters: the environment comes first, and esterni must exist before pdf, whose
  // initializer calls esterni.filePath.
  TAmbiente amb;
  QTemporaryDir esterni;
  TfrmAnalisiCliniche* scheda = Schermate::AnalisiCliniche();
  QString pdf = esterni.filePath("referto 118.pdf");
  // Created in the constructor only after the file is written and the screen shown.
  TfrmImportaReferto* f = nullptr;

  explicit TRevisione(const TReferto& r = Referto()) {
    Scrivi(pdf, "%PDF-1.4 laboratorio");
    scheda->show();
    // The dialog reads the report from r and names the file at pdf.
    f = new TfrmImportaReferto(scheda, r, pdf);
  }
  // The destructor body runs before the members are destroyed, so the dialog is deleted while the
  // screen, the temporary folder and the environment still exist.
  ~TRevisione() { delete f; }
  Piattaforma::TRegistratore& Reg() { return amb.Reg(); }
  // The path an import copies the report to, under the environment's folder, keeping the file's
  // name.
  QString Allegato() const { return amb.Cartella() + "Documenti_Allegati/referto 118.pdf"; }
  QString Archivio() const { return amb.File(Percorsi::kArchivio); }
  // Reads one grid cell by row and column; the columns are TfrmImportaReferto's constants.
  QString Cella(int r, int c) const { return Controllo<QTableWidget>(f, "grdRighe")->item(r, c)->text(); }
  void Modifica(int r, int c, const QString& testo) {
    Controllo<QTableWidget>(f, "grdRighe")->item(r, c)->setText(testo);
  }
  // Column 0 holds the tick that decides whether a row is imported.
  void Spunta(int r, bool si) {
    Controllo<QTableWidget>(f, "grdRighe")->item(r, 0)->setCheckState(si ? Qt::Checked : Qt::Unchecked);
  }
  void Importa() { Controllo<QPushButton>(f, "btnImporta")->click(); }
};

// A PDF protected by a password that is not the empty one: the standard
// security handler's check value matches no password the reader can try.
QByteArray PdfCifrato() {
  // Four objects: catalogue, page tree, one empty page, and the standard-handler encryption
  // dictionary whose check values are the filled byte runs.
  const QByteArray oggetti[] = {"<< /Type /Catalog /Pages 2 0 R >>",
                                "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] >>",
                                "<< /Filter /Standard /V 1 /R 2 /P -4 /O <" + QByteArray(32, '\x5a').toHex() +
                                    "> /U <" + QByteArray(32, '\xa5').toHex() + "> >>"};
  QByteArray pdf = "%PDF-1.4\n";
  QList<qsizetype> posizioni;
  // Each object's byte offset is recorded before it is appended, because the cross-reference table
  // must point at its first byte.
  for (int i = 0; i < 4; ++i) {
    posizioni << pdf.size();
    pdf += QByteArray::number(i + 1) + " 0 obj\n" + oggetti[i] + "\nendobj\n";
  }
  // The offset of the table itself, written after startxref so a reader can find it.
  const qsizetype xref = pdf.size();
  // Five entries: the free entry for object 0, then the four objects.
  pdf += "xref\n0 5\n0000000000 65535 f \n";
  // Each entry is a 10-digit zero-padded offset, generation 00000 and n for in use, as the PDF
  // cross-reference format requires.
  for (qsizetype p : posizioni) pdf += QByteArray::number(p).rightJustified(10, '0') + " 00000 n \n";
  const QByteArray id = "<" + QByteArray(16, '\x11').toHex() + ">";
  // The trailer points to the encryption dictionary and carries the document ID, which the
  // standard security handler uses when it derives the key.
  pdf += "trailer\n<< /Size 5 /Root 1 0 R /Encrypt 4 0 R /ID [" + id + " " + id + "] >>\nstartxref\n" +
         QByteArray::number(xref) + "\n%%EOF\n";
  return pdf;
}

// Each call opens the archive afresh, so it sees what the dialog has just written.
int Conta() { return ApriArchivio()->Conta(); }
TScheda Leggi(int n) { return ApriArchivio()->Leggi(n); }
}  // namespace

class TestImportaReferto : public QObject {
  Q_OBJECT
 private slots:
  // The dialog shows the report's fields, the fiscal-code check, the OCR note and a grid with one
  // ticked, editable row per exam. Edits then recompute the marks and the code check at once.
  void showsTheReportAsRead() {
    TRevisione s;
    QCOMPARE(s.f->windowTitle(), QString(" Importa referto PDF"));
    QCOMPARE(Controllo<QLineEdit>(s.f, "txtPaziente")->text(), QString::fromUtf8("Nicolò Rossi"));
    QCOMPARE(Controllo<QLineEdit>(s.f, "txtCodFisc")->text(), QString("RSSNCL80A01H501D"));
    QCOMPARE(Controllo<QLineEdit>(s.f, "txtData")->text(), QString("04/03/2025"));
    QCOMPARE(Controllo<QLineEdit>(s.f, "txtDataRef")->text(), QString("06/03/2025"));
    QCOMPARE(Controllo<QLineEdit>(s.f, "txtNumRef")->text(), QString("2025/118"));
    QCOMPARE(Controllo<QLabel>(s.f, "lblCodFisc")->text(), QString::fromUtf8("✓ valido"));
    QVERIFY(Controllo<QLabel>(s.f, "lblFile")->text().contains("referto 118.pdf"));
    // Shown because the report sets letturaOcr.
    QVERIFY(!Controllo<QLabel>(s.f, "lblVerifica")->isHidden());
    QCOMPARE(Controllo<QTableWidget>(s.f, "grdRighe")->rowCount(), 5);
    const char* segni[] = {"▲", "▼", "✓", "●", ""};
    for (int r = 0; r < 5; ++r) {
      QCOMPARE(Controllo<QTableWidget>(s.f, "grdRighe")->item(r, TfrmImportaReferto::kSpunta)->checkState(),
               Qt::Checked);
      QCOMPARE(s.Cella(r, TfrmImportaReferto::kSegno), QString::fromUtf8(segni[r]));
      // Only row 1, flagged in Referto, says it needs checking.
      QCOMPARE(s.Cella(r, TfrmImportaReferto::kVerifica), QString(r == 1 ? "da verificare" : ""));
      for (int c : {TfrmImportaReferto::kEsame, TfrmImportaReferto::kRisultato, TfrmImportaReferto::kUM,
                    TfrmImportaReferto::kRiferimento})
        QVERIFY(Controllo<QTableWidget>(s.f, "grdRighe")->item(r, c)->flags() & Qt::ItemIsEditable);
    }
    QCOMPARE(s.Cella(3, TfrmImportaReferto::kRisultato), QString("presente"));
    QCOMPARE(Controllo<QLineEdit>(s.f, "txtCodFisc")->maxLength(), 16);
    // A cell takes no more than its record field holds.
    s.f->show();
    QVERIFY(Attiva(s.f));
    // Cell editors are capped at the record fields' sizes: 120 characters for the exam, 50 for the
    // unit.
    const std::pair<int, int> limiti[] = {{TfrmImportaReferto::kEsame, 120}, {TfrmImportaReferto::kUM, 50}};
    for (const auto& [colonna, massimo] : limiti) {
      Controllo<QTableWidget>(s.f, "grdRighe")
          ->editItem(Controllo<QTableWidget>(s.f, "grdRighe")->item(0, colonna));
      auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
      QVERIFY(editor);
      QCOMPARE(editor->maxLength(), massimo);
      // Moving the focus away closes the open editor before the next column is tried.
      Controllo<QLineEdit>(s.f, "txtNumRef")->setFocus();
    }

    // The mark follows what is typed.
    s.Modifica(0, TfrmImportaReferto::kRisultato, "95");
    QCOMPARE(s.Cella(0, TfrmImportaReferto::kSegno), QString::fromUtf8("✓"));
    // A text result equal to its reference counts as normal, so Colore gets ✓.
    s.Modifica(4, TfrmImportaReferto::kRiferimento, "giallo");
    QCOMPARE(s.Cella(4, TfrmImportaReferto::kSegno), QString::fromUtf8("✓"));
    // So does the fiscal code's check, typed in lower case.
    Controllo<QLineEdit>(s.f, "txtCodFisc")->clear();
    Controllo<QLineEdit>(s.f, "txtCodFisc")->setFocus();
    // Typed key by key: each lower-case letter turns upper-case as it is typed, and the changed
    // last character makes the check fail.
    Digita(Controllo<QLineEdit>(s.f, "txtCodFisc"), "rssncl80a01h501x");
    QCOMPARE(Controllo<QLineEdit>(s.f, "txtCodFisc")->text(), QString("RSSNCL80A01H501X"));
    QCOMPARE(Controllo<QLabel>(s.f, "lblCodFisc")->text(), QString::fromUtf8("✗ errato"));

    TReferto senzaOcr = Referto();
    senzaOcr.letturaOcr = false;
    // A report not read by OCR hides the note.
    TfrmImportaReferto altro(s.scheda, senzaOcr, s.pdf);
    QVERIFY(Controllo<QLabel>(&altro, "lblVerifica")->isHidden());
    // A text layer of glyph soup: the note says why the page was read as a picture.
    TReferto zuppa = Referto();
    zuppa.testoIllegibile = true;
    // The same note is shown, with its own text, when the PDF's text layer was unreadable.
    TfrmImportaReferto illeggibile(s.scheda, zuppa, s.pdf);
    QVERIFY(!Controllo<QLabel>(&illeggibile, "lblVerifica")->isHidden());
    QCOMPARE(Controllo<QLabel>(&illeggibile, "lblVerifica")->text(),
             QString::fromUtf8("Il testo del PDF non è leggibile: la pagina è stata letta come immagine."));
    // The first dialog's note still has the OCR wording.
    QVERIFY(Controllo<QLabel>(s.f, "lblVerifica")->text().startsWith("Alcune pagine"));
  }

  // A row split by sex read for the patient the report's fiscal code names,
  // again when the code, the date, the row's unit or exam are corrected.
  void sexSplitRowReadForThePatient() {
    // Row 0's reference gives one range per sex; the fiscal code picks the man's, 13 - 17, so 12,5
    // gets ▼. Row 1 gives 5,5 mmol/L against a range in mg/dL and is converted to ✓. A woman's
    // code picks 12 - 16 and gives ✓; a wrong check character leaves the sex unknown and removes
    // the mark.
    TReferto r = Referto();  // a man's fiscal code
    r.righe.resize(2);
    r.righe[0].esame = "Emoglobina";
    r.righe[0].risultato = "12,5";
    r.righe[0].um = "g/dL";
    r.righe[0].riferimento = "uomini 13 - 17; donne 12 - 16";
    r.righe[1].esame = "Glicemia";
    r.righe[1].risultato = "5,5";
    r.righe[1].um = "mmol/L";
    r.righe[1].riferimento = "70 - 100 mg/dL";
    TRevisione s(r);
    auto segno = [&](int riga) { return s.Cella(riga, TfrmImportaReferto::kSegno); };
    QCOMPARE(segno(0), QString::fromUtf8("▼"));
    QVERIFY2(
        Controllo<QTableWidget>(s.f, "grdRighe")
            ->item(0, TfrmImportaReferto::kSegno)
            ->toolTip()
            .contains("valori per uomini 13 - 17"),
        qPrintable(Controllo<QTableWidget>(s.f, "grdRighe")->item(0, TfrmImportaReferto::kSegno)->toolTip()));
    QCOMPARE(segno(1), QString::fromUtf8("✓"));
    QVERIFY(Controllo<QTableWidget>(s.f, "grdRighe")
                ->item(1, TfrmImportaReferto::kSegno)
                ->toolTip()
                .contains("convertit"));
    Controllo<QLineEdit>(s.f, "txtCodFisc")->setText("VRDLCU80A41H501K");  // a woman
    QCOMPARE(segno(0), QString::fromUtf8("✓"));
    // An empty sampling date leaves the mark as it was, because the sex comes from the code alone.
    Controllo<QLineEdit>(s.f, "txtData")->setText("");  // no date: the sex is still known
    QCOMPARE(segno(0), QString::fromUtf8("✓"));
    QCOMPARE(segno(1), QString::fromUtf8("✓"));  // needs neither
    Controllo<QLineEdit>(s.f, "txtData")->setText("04/03/2025");
    Controllo<QLineEdit>(s.f, "txtCodFisc")->setText("VRDLCU80A41H501X");  // wrong check character
    QCOMPARE(segno(0), QString());
    // With mg/dL the value is taken as 5,5 against 70 - 100, giving ▼.
    s.Modifica(1, TfrmImportaReferto::kUM, "mg/dL");
    QCOMPARE(segno(1), QString::fromUtf8("▼"));
    s.Modifica(1, TfrmImportaReferto::kUM, "mmol/L");
    // With the exam changed to Sodio, no conversion applies between the units, so no mark.
    s.Modifica(1, TfrmImportaReferto::kEsame, "Sodio");
    QCOMPARE(segno(1), QString());
  }

  // A corrected value and an unticked row: one record per ticked row, the
  // report copied once and named in each, the first one on the record screen.
  void importsTheTickedRows() {
    // The archive starts with one blank record, so the four imported ones are records 2 to 5 and
    // the total is 5. Row 0 is edited to 95 and row 2 unticked. The outcomes read: 95 within range
    // NELLA NORMA, 11,2 below and presente against assente FUORI NORMA, and Colore with no
    // reference empty.
    TRevisione s;
    {
      auto a = ApriArchivio();
      a->Accoda(TScheda());
      // Closed in its own scope so the dialog finds the archive free when it opens it.
      a->Chiudi();
    }
    s.Modifica(0, TfrmImportaReferto::kRisultato, "95");
    s.Spunta(2, false);
    // The surrounding spaces are trimmed: each record stores "118".
    Controllo<QLineEdit>(s.f, "txtNumRef")->setText(" 118 ");
    s.Importa();
    QCOMPARE(s.Reg().Testi(),
             QStringList{QString::fromUtf8(
                 "Il referto è stato importato: sono state inserite in archivio 4 schede.")});
    QCOMPARE(s.f->result(), int(QDialog::Accepted));
    // The report is copied into the attachments folder byte for byte.
    QCOMPARE(Leggi(s.Allegato()), QByteArray("%PDF-1.4 laboratorio"));
    QCOMPARE(Conta(), 5);
    const char* esami[] = {"Glicemia", "Emoglobina", "Nitriti", "Colore"};
    const char* esiti[] = {"NELLA NORMA", "FUORI NORMA", "FUORI NORMA", ""};
    for (int i = 0; i < 4; ++i) {
      const TScheda r = Leggi(2 + i);
      QCOMPARE(r.Leggi(Campo::Esame), std::string(esami[i]));
      QCOMPARE(r.Leggi(Campo::Esito), std::string(esiti[i]));
      QCOMPARE(r.Leggi(Campo::Paziente), std::string("Nicol\xF2 Rossi"));
      QCOMPARE(r.Leggi(Campo::NumRef), std::string("118"));
      // No row of Referto is critical, so no record raises the alarm.
      QCOMPARE(r.Leggi(Campo::Allarme), std::string("No"));
      QCOMPARE(r.Leggi(Campo::File01), std::string("referto 118.pdf"));
      QCOMPARE(r.Leggi(Campo::Desc01), std::string("Referto del laboratorio"));
    }
    QCOMPARE(Leggi(2).Leggi(Campo::Risultato), std::string("95"));
    // The record screen moves to the first imported record, number 2, and shows its fields.
    QCOMPARE(Controllo<QLabel>(s.scheda, "lblPosizione")->text(), QString("2"));
    QCOMPARE(Controllo<QLineEdit>(s.scheda, "txtEsame")->text(), QString("Glicemia"));
    QCOMPARE(Controllo<QLineEdit>(s.scheda, "txtRisultato")->text(), QString("95"));
    QCOMPARE(Controllo<QLabel>(s.scheda, "lblFile01")->text(), QString("referto 118.pdf"));
  }

  // A structured document with bytes that are not UTF-8 and a reference too
  // long for its field: the review says the first, marks the shortened cell
  // with the whole text in its tooltip, and imports what it shows.
  void shortenedTextsAndBadBytesAreShown() {
    // A CDA document with a patient name byte that is not UTF-8 and a reference longer than its
    // field. The bad byte becomes '?' and raises lblCaratteri; the reference is shortened with an
    // ellipsis, shown in italics, with the whole text in its tooltip and kRuoloIntero.
    const QByteArray xml =
        "<ClinicalDocument xmlns=\"urn:hl7-org:v3\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">"
        "<templateId root=\"2.16.840.1.113883.2.9.10.1.1\"/><recordTarget><patientRole><patient><name>"
        "<family>Rossi</family><given>Nicol\xF2</given></name></patient></patientRole></recordTarget>"
        "<component><structuredBody><component><section><entry><observation moodCode=\"EVN\">"
        "<code displayName=\"Colesterolo totale\"/><value xsi:type=\"PQ\" value=\"190\" unit=\"mg/dL\"/>"
        "<referenceRange><observationRange><text>Desiderabile: &lt; 200; Rischio moderato: 200 - 239; "
        "Rischio elevato: &gt;= 240</text></observationRange></referenceRange></observation></entry>"
        "</section></component></structuredBody></component></ClinicalDocument>";
    TReferto r;
    // The document reads as Letto; the fields it lacks are filled in next so the import passes the
    // record checks.
    QCOMPARE(int(Cda::Leggi(xml.toStdString(), r)), int(Cda::TEsito::Letto));
    r.codFisc = "RSSNCL80A01H501D";
    r.dataPrelievo = r.dataReferto = "04/03/2025";
    r.numero = "118";
    TRevisione s(r);
    QVERIFY(!Controllo<QLabel>(s.f, "lblCaratteri")->isHidden());
    // Family name first, then given name, with the undecodable byte shown as '?'.
    QCOMPARE(Controllo<QLineEdit>(s.f, "txtPaziente")->text(), QString("Rossi Nicol?"));
    const QString intero =
        QString::fromUtf8("Desiderabile: < 200; Rischio moderato: 200 - 239; Rischio elevato: >= 240");
    QTableWidgetItem* rif =
        Controllo<QTableWidget>(s.f, "grdRighe")->item(0, TfrmImportaReferto::kRiferimento);
    QCOMPARE(rif->text(), QString::fromUtf8("Desiderabile:< 200;Rischio 200-239;>= 240…"));
    QCOMPARE(rif->data(TfrmImportaReferto::kRuoloIntero).toString(), intero);
    QVERIFY(rif->toolTip().contains(intero));
    QVERIFY(rif->font().italic());
    // A shortened reference is not read: no mark rather than a doubtful one.
    QCOMPARE(s.Cella(0, TfrmImportaReferto::kSegno), QString());
    // Cells that fit keep an empty tooltip and no full-text data.
    for (int c : {TfrmImportaReferto::kRisultato, TfrmImportaReferto::kUM}) {
      QVERIFY(Controllo<QTableWidget>(s.f, "grdRighe")->item(0, c)->toolTip().isEmpty());
      QVERIFY(!Controllo<QTableWidget>(s.f, "grdRighe")
                   ->item(0, c)
                   ->data(TfrmImportaReferto::kRuoloIntero)
                   .isValid());
    }
    s.Importa();
    QCOMPARE(Conta(), 1);
    // The record stores what the cell shows; the ellipsis is the single Windows-1252 byte \x85.
    QCOMPARE(Leggi(1).Leggi(Campo::Rife), std::string("Desiderabile:< 200;Rischio 200-239;>= 240\x85"));

    // A report without bad bytes keeps lblCaratteri hidden.
    TRevisione pulito;
    QVERIFY(Controllo<QLabel>(pulito.f, "lblCaratteri")->isHidden());
  }

  // The attachments screen's rule: a file of that name is replaced only on Yes;
  // on No the records name the file already there.
  void overwriteQuestion_data() {
    // Runs overwriteQuestion once answering Yes and once No.
    QTest::addColumn<bool>("si");
    QTest::newRow("yes") << true;
    QTest::newRow("no") << false;
  }
  void overwriteQuestion() {
    QFETCH(bool, si);
    TRevisione s;
    // The folder is made first so that an older file of the same name can be put there.
    QVERIFY(QDir().mkpath(s.amb.Cartella() + "Documenti_Allegati"));
    Scrivi(s.Allegato(), "older");
    // Answers the registrar gives to questions, in order; only the overwrite question is expected.
    s.Reg().risposte = {si ? Risposta::Si : Risposta::No};
    s.Importa();
    QCOMPARE(s.Reg().Testi("conferma"), QStringList{kSovrascrivi});
    QCOMPARE(Leggi(s.Allegato()), si ? QByteArray("%PDF-1.4 laboratorio") : QByteArray("older"));
    // Either answer imports all five ticked rows, and each record names the file.
    QCOMPARE(Conta(), 5);
    QCOMPARE(Leggi(5).Leggi(Campo::File01), std::string("referto 118.pdf"));
  }

  // The record screen's checks and messages, the focus on what to put right;
  // nothing copied, nothing appended, the screen stays open.
  void checks_data() {
    // An edit's object name, or a grid cell as "r<row>c<column>"; the row is read as one digit and
    // the column as the rest.
    QTest::addColumn<QString>("campo");  // an edit, or "r<row>c<column>" of the grid
    QTest::addColumn<QString>("valore");
    QTest::addColumn<QString>("messaggio");
    QTest::addColumn<QString>("fuoco");  // an edit, or "r<row>c<column>"
    auto u = [](const char* s) { return QString::fromUtf8(s); };
    QTest::newRow("patient") << "txtPaziente"
                             << " " << kManca + u("il nome del paziente.") << "txtPaziente";
    // Fifteen characters, one short of a fiscal code.
    QTest::newRow("short code")
        << "txtCodFisc"
        << "RSSNCL80A01H501"
        << u("Attenzione: il codice fiscale deve essere composto da 16 caratteri alfanumerici.")
        << "txtCodFisc";
    QTest::newRow("number") << "txtNumRef"
                            << "" << kManca + u("il numero del referto.") << "txtNumRef";
    QTest::newRow("report date") << "txtDataRef"
                                 << "" << kManca + u("la data del referto.") << "txtDataRef";
    // A day that does not exist in that month, so the format is right but the date is invalid.
    QTest::newRow("sampling date")
        << "txtData"
        << "30/02/2025"
        << u("Attenzione: la data del prelievo non è valida: indicarla nella forma "
             "gg/mm/aaaa.")
        << "txtData";
    // Row 3 with its exam emptied; the focus must land on that same cell.
    QTest::newRow("exam") << "r3c1"
                          << "" << kManca + u("l'esame clinico effettuato.") << "r3c1";
    QTest::newRow("result") << "r1c2"
                            << "  " << kManca + u("il risultato dell'esame clinico.") << "r1c2";
    // An unticked row is not checked (row 2 is unticked in every case).
    QTest::newRow("unticked row") << "r2c2"
                                  << "" << u("") << "";
  }
  // Applies one change, clicks Importa and expects the warning, the focus on the field to correct,
  // the dialog still open, nothing copied and the archive not created. The checks run before the
  // copy.
  void checks() {
    QFETCH(QString, campo);
    QFETCH(QString, valore);
    QFETCH(QString, messaggio);
    QFETCH(QString, fuoco);
    TRevisione s;
    s.Spunta(2, false);
    s.f->show();
    QVERIFY(Attiva(s.f));
    // Single-digit rows only: mid(1, 1) reads the row and mid(3) the column.
    if (campo.startsWith('r'))
      s.Modifica(campo.mid(1, 1).toInt(), campo.mid(3).toInt(), valore);
    else
      Controllo<QLineEdit>(s.f, campo.toLatin1())->setText(valore);
    // The focus is put on the button first, so a move to the faulty field is the dialog's doing.
    Controllo<QPushButton>(s.f, "btnImporta")->setFocus();
    s.Importa();
    if (messaggio.isEmpty()) {
      // Five rows minus the unticked one: four records.
      QCOMPARE(Conta(), 4);
      return;
    }
    QCOMPARE(s.Reg().Testi(), QStringList{messaggio});
    // The warning is the first registered event, of type avviso.
    QCOMPARE(s.Reg().eventi.front().tipo, QString("avviso"));
    if (fuoco.startsWith('r')) {
      QCOMPARE(QApplication::focusWidget(), Controllo<QTableWidget>(s.f, "grdRighe"));
      QCOMPARE(Controllo<QTableWidget>(s.f, "grdRighe")->currentRow(), fuoco.mid(1, 1).toInt());
      QCOMPARE(Controllo<QTableWidget>(s.f, "grdRighe")->currentColumn(), fuoco.mid(3).toInt());
    } else {
      QCOMPARE(QApplication::focusWidget(), Controllo<QWidget>(s.f, fuoco.toLatin1()));
    }
    QVERIFY(s.f->isVisible());
    QVERIFY(!QFile::exists(s.Allegato()));
    QVERIFY(!QFile::exists(s.Archivio()));
  }

  // Restoring the window from the taskbar keeps the corrections and the
  // place the user moved it to.
  void minimisingKeepsTheEditsAndThePlace() {
    // Minimising and restoring keeps a cell edit, an unticked row, a field edit and a position the
    // window was moved to.
    TRevisione s;
    QVERIFY(Attiva(s.f));
    s.Modifica(0, TfrmImportaReferto::kRisultato, "118");
    s.Spunta(1, false);
    Controllo<QLineEdit>(s.f, "txtNumRef")->setText("2025/119");
    s.f->move(s.f->pos() + QPoint(37, 23));
    // Read back after the move, because the window system may adjust where it lands.
    const QPoint dove = s.f->pos();
    MinimizzaERipristina(s.f);
    QCOMPARE(s.Cella(0, TfrmImportaReferto::kRisultato), QString("118"));
    QCOMPARE(Controllo<QTableWidget>(s.f, "grdRighe")->item(1, 0)->checkState(), Qt::Unchecked);
    QCOMPARE(Controllo<QLineEdit>(s.f, "txtNumRef")->text(), QString("2025/119"));
    QCOMPARE(s.f->pos(), dove);
  }

  // With no row ticked, Importa warns and neither copies the report nor creates the archive.
  void nothingTickedImportsNothing() {
    TRevisione s;
    for (int r = 0; r < 5; ++r) s.Spunta(r, false);
    s.Importa();
    QCOMPARE(s.Reg().Testi("avviso"),
             QStringList{QString::fromUtf8(
                 "Attenzione: per importare il referto è necessario spuntare almeno un esame.")});
    QVERIFY(!QFile::exists(s.Allegato()));
    QVERIFY(!QFile::exists(s.Archivio()));
  }

  // A write failing half way through the records, or the records not
  // reaching the device: the archive is as before, the record screen's
  // message is shown and the review stays open; once the disk is fine again
  // the import goes through, the report copied only once.
  void archiveFailureAppendsNothing_data() {
    // Which file call fails: the second write, or the second flush to the device.
    QTest::addColumn<int>("chiamata");
    using C = FileIo::TChiamata;
    // The copy of the report writes and flushes once, then the archive.
    QTest::newRow("write half way") << int(C::Scrivi);
    QTest::newRow("flush to the device") << int(C::Fsync);
  }
  void archiveFailureAppendsNothing() {
    QFETCH(int, chiamata);
    TRevisione s;
    {
      auto a = ApriArchivio();
      a->Accoda(TScheda());
      a->Chiudi();
    }
    // The archive's bytes before the failed import, to show nothing was appended, not even part of
    // a record.
    const QByteArray prima = Leggi(s.Archivio());
    Controllo<QLabel>(s.scheda, "lblPosizione")->setText("1");
    // Makes the second call of the chosen kind fail.
    FileIo::FallisciChiamata(static_cast<FileIo::TChiamata>(chiamata), 2);
    s.Importa();
    // Cleared right after the click, so the retry below and later tests write normally.
    FileIo::NessunGuasto();
    QCOMPARE(s.Reg().Testi(), QStringList{kErroreArchivio});
    QCOMPARE(s.Reg().eventi.front().tipo, QString("errore"));
    // The failed write leaves the archive byte for byte as before; the dialog stays open (result
    // 0) and the record screen keeps its position.
    QCOMPARE(Leggi(s.Archivio()), prima);
    QCOMPARE(s.f->result(), 0);
    QCOMPARE(Controllo<QLabel>(s.scheda, "lblPosizione")->text(), QString("1"));
    // The copy, made before the archive write, stays in place.
    QCOMPARE(Leggi(s.Allegato()), QByteArray("%PDF-1.4 laboratorio"));

    // Clears the recorded events so the checks below see only the retry.
    s.Reg().Svuota();
    s.Importa();
    // The retry asks no overwrite question about the copy it made itself, and the archive grows
    // from 1 to 6 records.
    QCOMPARE(s.Reg().Testi("conferma"), QStringList());
    QCOMPARE(Conta(), 6);
    QCOMPARE(Controllo<QLabel>(s.scheda, "lblPosizione")->text(), QString("2"));
  }

  // The report cannot be copied into the folder: said so, nothing appended.
  void copyFailureAppendsNothing() {
    TRevisione s;
    // A plain file where the folder should be, so the folder cannot be created and the copy fails.
    Scrivi(s.amb.Cartella() + "Documenti_Allegati", "a file where the folder should be");
    s.Importa();
    QCOMPARE(s.Reg().Testi("errore"),
             QStringList{QString::fromUtf8("Attenzione: non è stato possibile copiare il referto nella "
                                           "cartella dei documenti allegati.\n\r\n\r"
                                           "Accertarsi di possedere i privilegi di scrittura nella cartella "
                                           "di installazione del programma.")});
    // The copy fails before any record is written, so the archive is never created and the dialog
    // stays open.
    QVERIFY(!QFile::exists(s.Archivio()));
    QCOMPARE(s.f->result(), 0);
  }

  // Annulla leaves Rejected, shows no message, and creates neither the folder nor the archive.
  void cancelChangesNothing() {
    TRevisione s;
    Controllo<QPushButton>(s.f, "btnAnnulla")->click();
    QCOMPARE(s.f->result(), int(QDialog::Rejected));
    QVERIFY(s.Reg().eventi.isEmpty());
    QVERIFY(!QDir(s.amb.Cartella() + "Documenti_Allegati").exists());
    QVERIFY(!QFile::exists(s.Archivio()));
  }

  // A structured report: marked as such, nothing to check; the laboratory's
  // verdict beside ours, rows where they disagree standing out, critical rows
  // alarming unless unticked; the signer editable and stored.
  void showsTheLabVerdicts() {
    // A structured report shows the laboratory's flag beside our mark. A row stands out (UserRole
    // true, a different background) where the two disagree: row 1 is N against our ▼, row 2 is L
    // against our ✓. Critical rows start with the alarm ticked. On import the outcome follows the
    // laboratory's flag, and the alarm follows the tick.
    TReferto r = Referto();
    r.letturaOcr = false;
    r.strutturato = true;
    r.firmatario = "Dott.ssa Anna Bianchi";
    for (TRigaReferto& riga : r.righe) riga.daVerificare = false;
    const struct {
      const char* segno;
      bool critico;
      bool discorde;
      const char* esito;
    } righe[] = {{"HH", true, false, "FUORI NORMA"},  // 112 against 70 - 100
                 {"N", false, true, "NELLA NORMA"},   // 11,2 against 12 - 16
                 {"L", false, true, "FUORI NORMA"},   // 55 against > 40
                 {"AA", true, false, "FUORI NORMA"},  // presente against assente
                 {"", false, false, ""}};
    for (std::size_t i = 0; i < 5; ++i) {
      r.righe[i].segnoLab = righe[i].segno;
      r.righe[i].critico = righe[i].critico;
    }
    TRevisione s(r);
    QVERIFY(!Controllo<QLabel>(s.f, "lblStrutturato")->isHidden());
    QCOMPARE(Controllo<QLabel>(s.f, "lblStrutturato")->text(), QString("Dati strutturati del referto (CDA)"));
    QVERIFY(Controllo<QLabel>(s.f, "lblVerifica")->isHidden());
    QVERIFY(Controllo<QLabel>(s.f, "lblGiaPresenti")->isHidden());
    QCOMPARE(Controllo<QLineEdit>(s.f, "txtFirmatario")->text(), QString("Dott.ssa Anna Bianchi"));
    QCOMPARE(Controllo<QLineEdit>(s.f, "txtFirmatario")->maxLength(), 50);
    // Row 4 has neither a flag nor a disagreement, so its background is the one plain rows use.
    const QColor normale =
        Controllo<QTableWidget>(s.f, "grdRighe")->item(4, TfrmImportaReferto::kEsame)->background().color();
    for (int i = 0; i < 5; ++i) {
      QCOMPARE(s.Cella(i, TfrmImportaReferto::kLab), QString(righe[i].segno));
      QCOMPARE(s.Cella(i, TfrmImportaReferto::kVerifica), QString());
      QCOMPARE(Controllo<QTableWidget>(s.f, "grdRighe")->item(i, TfrmImportaReferto::kAllarme)->checkState(),
               righe[i].critico ? Qt::Checked : Qt::Unchecked);
      QCOMPARE(Controllo<QTableWidget>(s.f, "grdRighe")
                   ->item(i, TfrmImportaReferto::kLab)
                   ->data(Qt::UserRole)
                   .toBool(),
               righe[i].discorde);
      QCOMPARE(Controllo<QTableWidget>(s.f, "grdRighe")
                       ->item(i, TfrmImportaReferto::kEsame)
                       ->background()
                       .color() != normale,
               righe[i].discorde);
    }
    // Our mark stays beside the lab's.
    QCOMPARE(s.Cella(1, TfrmImportaReferto::kSegno), QString::fromUtf8("▼"));
    // A corrected value that agrees with the lab no longer stands out.
    s.Modifica(1, TfrmImportaReferto::kRisultato, "13,5");
    QVERIFY(!Controllo<QTableWidget>(s.f, "grdRighe")
                 ->item(1, TfrmImportaReferto::kLab)
                 ->data(Qt::UserRole)
                 .toBool());
    QCOMPARE(
        Controllo<QTableWidget>(s.f, "grdRighe")->item(1, TfrmImportaReferto::kEsame)->background().color(),
        normale);

    // Unticking row 3's alarm means its record stores No although the row is critical.
    Controllo<QTableWidget>(s.f, "grdRighe")
        ->item(3, TfrmImportaReferto::kAllarme)
        ->setCheckState(Qt::Unchecked);
    Controllo<QLineEdit>(s.f, "txtFirmatario")->setText("Dott. Paolo Neri");
    s.Importa();
    QCOMPARE(Conta(), 5);
    // Only row 0 keeps its alarm; Sì is written as the single byte \xEC.
    const char* allarmi[] = {"S\xEC", "No", "No", "No", "No"};
    for (int i = 0; i < 5; ++i) {
      const TScheda scheda = Leggi(i + 1);
      QCOMPARE(scheda.Leggi(Campo::Esito), std::string(righe[i].esito));
      QCOMPARE(scheda.Leggi(Campo::Allarme), std::string(allarmi[i]));
      QCOMPARE(scheda.Leggi(Campo::Firmatario), std::string("Dott. Paolo Neri"));
    }
  }

  // An antibiogram: each antibiotic's S, I, R in the Lab. column, said in
  // words, never against our reading, and the record's outcome.
  void antibiogramVerdicts() {
    TReferto r = Referto();
    r.strutturato = true;
    r.righe = {{"Ampicillina", ">= 32", "mg/L", "", false},
               {"Ciprofloxacina", "0,25", "mg/L", "", false},
               {"Amikacina", "16", "mg/L", "<= 8", false}};
    const char* segni[] = {"R", "S", "I"};
    const char* esiti[] = {"Resistente", "Sensibile", "Intermedio"};
    for (int i = 0; i < 3; ++i) r.righe[i].segnoLab = segni[i];
    TRevisione s(r);
    for (int i = 0; i < 3; ++i) {
      QTableWidgetItem* lab = Controllo<QTableWidget>(s.f, "grdRighe")->item(i, TfrmImportaReferto::kLab);
      QCOMPARE(lab->text(), QString(segni[i]));
      QCOMPARE(lab->toolTip(),
               QString::fromUtf8("La segnalazione del laboratorio: %1 (%2)").arg(segni[i], esiti[i]));
      QVERIFY(!lab->data(Qt::UserRole).toBool());
    }
    s.Importa();
    QCOMPARE(Conta(), 3);
    for (int i = 0; i < 3; ++i) QCOMPARE(Leggi(i + 1).Leggi(Campo::Esito), std::string(esiti[i]));
  }

  // A report already imported: its rows are recognised and unticked, and the
  // review says so; a missing archive is not created by looking.
  void recognisesRowsAlreadyImported() {
    {
      // The dialog is built before any archive exists and must not create one just by looking.
      TRevisione s;
      QVERIFY(Controllo<QLabel>(s.f, "lblGiaPresenti")->isHidden());
      QVERIFY(!QFile::exists(s.Archivio()));
      TReferto vecchio = Referto();
      // Removes rows 1 and 2, so the archive holds Glicemia, Nitriti and Colore from this report.
      vecchio.righe.erase(vecchio.righe.begin() + 1, vecchio.righe.begin() + 3);
      auto a = ApriArchivio();
      a->AccodaTutte(SchedeDaReferto(vecchio, "vecchio.pdf"));
      a->Chiudi();
      TfrmImportaReferto altra(s.scheda, Referto(), s.pdf);
      // The three rows found in the archive start unticked; the other two stay ticked.
      const Qt::CheckState attese[] = {Qt::Unchecked, Qt::Checked, Qt::Checked, Qt::Unchecked, Qt::Unchecked};
      for (int i = 0; i < 5; ++i)
        QCOMPARE(
            Controllo<QTableWidget>(&altra, "grdRighe")->item(i, TfrmImportaReferto::kSpunta)->checkState(),
            attese[i]);
      QVERIFY(!Controllo<QLabel>(&altra, "lblGiaPresenti")->isHidden());
      QCOMPARE(Controllo<QLabel>(&altra, "lblGiaPresenti")->text(),
               QString::fromUtf8("3 esami di questo referto sono già in archivio: non sono spuntati."));
      // Ticking one of them again is said at once, and unticking takes it back.
      Controllo<QTableWidget>(&altra, "grdRighe")
          ->item(0, TfrmImportaReferto::kSpunta)
          ->setCheckState(Qt::Checked);
      QCOMPARE(
          Controllo<QLabel>(&altra, "lblGiaPresenti")->text(),
          QString::fromUtf8("3 esami di questo referto sono già in archivio e 1 è spuntato: sarà inserito "
                            "una seconda volta."));
      Controllo<QTableWidget>(&altra, "grdRighe")
          ->item(0, TfrmImportaReferto::kSpunta)
          ->setCheckState(Qt::Unchecked);
      QCOMPARE(Controllo<QLabel>(&altra, "lblGiaPresenti")->text(),
               QString::fromUtf8("3 esami di questo referto sono già in archivio: non sono spuntati."));
      // Imports the two ticked rows: 3 + 2 = 5 records.
      Controllo<QPushButton>(&altra, "btnImporta")->click();
      QCOMPARE(Conta(), 5);
      // All five rows are now in the archive, so none is ticked and the note says so.
      TfrmImportaReferto terza(s.scheda, Referto(), s.pdf);
      QCOMPARE(Controllo<QLabel>(&terza, "lblGiaPresenti")->text(),
               QString::fromUtf8("Questo referto è già in archivio: nessun esame è spuntato."));
    }
  }

  // A row whose exam the patient's archive holds under another name shows
  // that name beside the report's, which the record still keeps.
  void showsTheNameAnExamHasInTheArchive() {
    // The first patient's archive holds Glicemia as "Glucosio (siero)" and Emoglobina as "Hb";
    // those names are kept in kRuoloInArchivio and the tooltip. Row 2 matches only the second
    // patient's "HDL", so it stays empty until the fiscal code is changed to that patient's.
    TRevisione s;
    TReferto vecchio = Referto();
    vecchio.righe = {{"Glucosio (siero)", "95", "mg/dL", "70 - 100", false},
                     {"Hb", "13", "g/dL", "12 - 16", false}};
    TReferto altro = vecchio;
    altro.codFisc = "VRDLGU75B02F205X";
    altro.righe = {{"HDL", "60", "mg/dL", "> 40", false}};
    {
      auto a = ApriArchivio();
      a->AccodaTutte(SchedeDaReferto(vecchio, "vecchio.pdf"));
      a->AccodaTutte(SchedeDaReferto(altro, "altro.pdf"));
      a->Chiudi();
    }
    TfrmImportaReferto f(s.scheda, Referto(), s.pdf);
    auto nome = [&f](int r) {
      return Controllo<QTableWidget>(&f, "grdRighe")
          ->item(r, TfrmImportaReferto::kEsame)
          ->data(TfrmImportaReferto::kRuoloInArchivio)
          .toString();
    };
    QCOMPARE(nome(0), QString::fromUtf8("Glucosio (siero)"));
    QCOMPARE(nome(1), QString::fromUtf8("Hb"));
    QCOMPARE(nome(2), QString());  // another patient's history is not this one's
    QVERIFY(Controllo<QTableWidget>(&f, "grdRighe")
                ->item(0, TfrmImportaReferto::kEsame)
                ->toolTip()
                .contains("Glucosio (siero)"));
    f.show();
    // Only checks that the grid paints without failing while an archive name is present.
    QVERIFY(
        !Controllo<QTableWidget>(&f, "grdRighe")->grab().isNull());  // drawn with the archive's name beside
    // An edited name is judged again; the record keeps the report's.
    Controllo<QTableWidget>(&f, "grdRighe")->item(0, TfrmImportaReferto::kEsame)->setText("Nitriti");
    QCOMPARE(nome(0), QString());
    Controllo<QTableWidget>(&f, "grdRighe")->item(0, TfrmImportaReferto::kEsame)->setText("GLU");
    QCOMPARE(nome(0), QString::fromUtf8("Glucosio (siero)"));
    // The record keeps the exam as typed, not the archive's name.
    QCOMPARE(f.RefertoDaSchermo().righe.front().esame, std::string("GLU"));
    // Another patient's fiscal code: that patient's names.
    Controllo<QLineEdit>(&f, "txtCodFisc")->setText("VRDLGU75B02F205X");
    QCOMPARE(nome(2), QString::fromUtf8("HDL"));
    QCOMPARE(nome(0), QString());
  }

  // From the record screen, a CDA document: its rows in the review; a
  // document that must not be read says why and opens nothing.
  void recordScreenReadsACdaDocument() {
    // The file dialog's answer comes from fileScelti, and the review is inspected and rejected by
    // the hook. The sample CDA gives 11 rows marked as structured. Selecting row 2 shows that a
    // structured row has no place on the page.
    TAmbiente amb;
    TfrmAnalisiCliniche* scheda = Schermate::AnalisiCliniche();
    scheda->show();
    auto* cmd = Controllo<QToolButton>(scheda, "cmdImportaReferto");
    amb.Reg().fileScelti = {QString(SORBATEL_TEST_DATA) + "/cda/referto_fse.pdf"};
    int righe = 0;
    bool strutturato = false;
    amb.Reg().suModale = [&](QDialog* d) {
      auto* f = qobject_cast<TfrmImportaReferto*>(d);
      QVERIFY(f);
      righe = Controllo<QTableWidget>(f, "grdRighe")->rowCount();
      strutturato = !Controllo<QLabel>(f, "lblStrutturato")->isHidden();
      f->reject();
    };
    cmd->click();
    QCOMPARE(righe, 11);
    QVERIFY(strutturato);
    // A structured row has no place on the page: the panel says so.
    amb.Reg().suModale = [&](QDialog* d) {
      auto* f = qobject_cast<TfrmImportaReferto*>(d);
      QVERIFY(f);
      Controllo<QTableWidget>(f, "grdRighe")->setCurrentCell(2, TfrmImportaReferto::kEsame);
      QVERIFY(!Controllo<QLabel>(f, "lblContorno")->isHidden());
      QVERIFY(Controllo<QLabel>(f, "lblContorno")->text().contains("strutturato"));
      f->reject();
    };
    amb.Reg().fileScelti = {QString(SORBATEL_TEST_DATA) + "/cda/referto_fse.pdf"};
    cmd->click();

    QTemporaryDir esterni;
    const QString ostile = esterni.filePath("ostile.xml");
    // An XML document that declares a DTD with an external entity must be refused before any
    // reading.
    Scrivi(ostile,
           "<?xml version=\"1.0\"?><!DOCTYPE a [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><a>&x;</a>");
    // Clears earlier events so only this click's warnings are compared.
    amb.Reg().Svuota();
    amb.Reg().fileScelti = {ostile};
    cmd->click();
    QCOMPARE(amb.Reg().Testi("avviso"),
             QStringList{
                 QString::fromUtf8("Attenzione: il documento XML dichiara una DTD (entità o file esterni): "
                                   "per sicurezza non viene letto.")});
    // No review opens and no archive is created.
    QCOMPARE(amb.Reg().Testi("modale"), QStringList());
    QVERIFY(!QFile::exists(amb.File(Percorsi::kArchivio)));
  }

  // A whole folder dropped on the record screen: every file read, the reports
  // reviewed in turn ("Importa e avanti", "Salta"), the same report twice
  // imported once, what could not be read named in the summary, which saves.
  void folderDroppedImportsAHistory() {
    // The folder holds one CDA report twice (in 2025 and in 2025/copie), a second CDA report, a
    // PDF that cannot be read and a text file. The summary counts 4 files, leaving out the text
    // file, and 3 read. Only two reviews open: the first is imported, the last skipped, and the
    // duplicate is reported as already in the archive. The 3 skipped reports are the one passed
    // over, the duplicate and the unreadable PDF.
    TAmbiente amb;
    TfrmAnalisiCliniche* scheda = Schermate::AnalisiCliniche();
    scheda->show();
    QTemporaryDir esterni;
    const QString cda = QString(SORBATEL_TEST_DATA) + "/cda/";
    QVERIFY(QDir(esterni.path()).mkpath("storia/2025/copie"));
    QVERIFY(
        QFile::copy(cda + "ematologia_chimica.xml", esterni.filePath("storia/2025/ematologia_chimica.xml")));
    QVERIFY(QFile::copy(cda + "ematologia_chimica.xml",
                        esterni.filePath("storia/2025/copie/ematologia_chimica.xml")));
    QVERIFY(QFile::copy(cda + "urine_sierologia.xml", esterni.filePath("storia/urine_sierologia.xml")));
    Scrivi(esterni.filePath("storia/rotto.pdf"), "%PDF-1.4 nulla");
    Scrivi(esterni.filePath("storia/appunti.txt"), "non un referto");
    const QString salvato = esterni.filePath("riepilogo.txt");
    // The path the summary's Salva writes to.
    amb.Reg().fileSalvati = {salvato};

    QStringList titoli, pulsanti;
    QString riepilogo;
    // Handles both dialogs the drop opens: each review, and the summary at the end.
    amb.Reg().suModale = [&](QDialog* d) {
      if (auto* f = qobject_cast<TfrmImportaReferto*>(d)) {
        titoli << f->windowTitle().trimmed();
        pulsanti << Controllo<QPushButton>(f, "btnImporta")->text();
        QVERIFY(Controllo<QPushButton>(f, "btnSalta")->isVisible());
        // The buttons stay under the rows, clear of the page shown beside them.
        for (QPushButton* b : {Controllo<QPushButton>(f, "btnSalta"), Controllo<QPushButton>(f, "btnAnnulla"),
                               Controllo<QPushButton>(f, "btnImporta")})
          QVERIFY(b->geometry().right() <= Controllo<QTableWidget>(f, "grdRighe")->geometry().right());
        // The first is imported, the second skipped.
        if (titoli.size() == 1)
          Controllo<QPushButton>(f, "btnImporta")->click();
        else
          Controllo<QPushButton>(f, "btnSalta")->click();
        return;
      }
      QCOMPARE(d->objectName(), QString("frmRiepilogoImportazione"));
      riepilogo = d->findChild<QPlainTextEdit*>("txtRiepilogo")->toPlainText();
      d->findChild<QPushButton*>("btnSalva")->click();
      d->reject();
    };
    // The drop must be preceded by an accepted drag-enter, as for a real drag.
    QMimeData dati;
    dati.setUrls({QUrl::fromLocalFile(esterni.filePath("storia"))});
    QDragEnterEvent entra(QPoint(10, 10), Qt::CopyAction, &dati, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(scheda, &entra);
    QVERIFY(entra.isAccepted());
    QDropEvent lascia(QPointF(10, 10), Qt::CopyAction, &dati, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(scheda, &lascia);

    QCOMPARE(titoli, (QStringList{"Importa referto PDF (1 di 3)", "Importa referto PDF (3 di 3)"}));
    QCOMPARE(pulsanti.value(0), QString("Importa e avanti"));
    // No box after each import: the summary says it.
    QCOMPARE(amb.Reg().Testi("informazione"), QStringList());
    const QString storia = QDir(esterni.filePath("storia")).absolutePath();
    QVERIFY2(riepilogo.startsWith("File: 4, letti: 3\nSchede importate: 11\nReferti saltati: 3\n"),
             qPrintable(riepilogo));
    QVERIFY2(riepilogo.contains(storia + QString::fromUtf8("/2025/ematologia_chimica.xml: già in archivio")),
             qPrintable(riepilogo));
    QVERIFY2(riepilogo.contains(storia + "/rotto.pdf: non "), qPrintable(riepilogo));
    QVERIFY2(riepilogo.contains(storia + "/urine_sierologia.xml: saltato"), qPrintable(riepilogo));
    QVERIFY(!riepilogo.contains("appunti"));
    // The saved file matches the shown text once its carriage returns are removed.
    QCOMPARE(QString::fromUtf8(Leggi(salvato)).remove('\r'), riepilogo);
    auto a = ApriArchivio();
    // The eleven records come from the single imported report.
    QCOMPARE(a->Conta(), 11);
    a->Chiudi();
  }

  // From the record screen: the file dialog for PDF reports, then the reader.
  void recordScreenCommand() {
    // With no file queued, the file dialog counts as cancelled: the only event is its prompt, and
    // the archive is not created.
    TAmbiente amb;
    TfrmAnalisiCliniche* scheda = Schermate::AnalisiCliniche();
    scheda->show();
    auto* cmd = Controllo<QToolButton>(scheda, "cmdImportaReferto");

    // A cancelled dialog ends it.
    cmd->click();
    QCOMPARE(amb.Reg().eventi.size(), 1);
    QCOMPARE(amb.Reg().eventi[0].tipo, QString("file"));
    QCOMPARE(amb.Reg().eventi[0].testo, QString("Selezionare il referto PDF o CDA da importare:"));

    QVERIFY(!QFile::exists(amb.File(Percorsi::kArchivio)));
  }

  // Files the reader cannot turn into rows: each told, no review, nothing written.
  void recordScreenRefusesWhatItCannotRead_data() {
    // Each case writes a file named tipo + ".pdf" and expects one warning, no review and nothing
    // written.
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("messaggio");
    QTest::newRow("no PDF") << "falso"
                            << QString::fromUtf8(
                                   "Attenzione: il file scelto non è un documento PDF leggibile, oppure è "
                                   "danneggiato.");
    QTest::newRow("password") << "cifrato"
                              << QString::fromUtf8(
                                     "Attenzione: il referto è protetto da una password e non può essere "
                                     "letto.\n\r\n\rSalvarne una copia senza protezione e importare quella.");
    QTest::newRow("no row")
        << "lettera"
        << QString::fromUtf8(
               "Attenzione: nel referto non è stato riconosciuto nessun esame: nella pagina "
               "non è stata trovata una tabella di esami.\n\r\n\rGli esami vanno inseriti a "
               "mano.");
    // A page whose content inflates to a gigabyte: the reader ends at its limits.
    QTest::newRow("bomb") << "bomba"
                          << QString::fromUtf8(
                                 "Attenzione: il file è troppo grande o danneggiato per essere letto.");
    // A name the records could not hold: said before the file is read.
    QTest::newRow("name") << QString::fromUtf8("referto ✓")
                          << QString::fromUtf8(
                                 "Attenzione: il nome del file contiene caratteri che l'archivio non può "
                                 "conservare.\r\n\r\nRinominare il referto e sceglierlo di nuovo.");
  }
  void recordScreenRefusesWhatItCannotRead() {
    QFETCH(QString, tipo);
    QFETCH(QString, messaggio);
    TAmbiente amb;
    TfrmAnalisiCliniche* scheda = Schermate::AnalisiCliniche();
    scheda->show();
    QTemporaryDir esterni;
    const QString file = esterni.filePath(tipo + ".pdf");
    // A plain text file under a .pdf name, either for the falso case or for the file name case.
    if (tipo == "falso" || tipo.startsWith("referto")) {
      Scrivi(file, "not a PDF");
    } else if (tipo == "cifrato") {
      Scrivi(file, PdfCifrato());
    } else if (tipo == "bomba") {
      Scrivi(file, QByteArray::fromStdString(Bombe::Pdf(1024, 0, -1)));
      // (limits lowered, to end it in seconds)
      Gabbia::TLimiti limiti;
      limiti.secondiCpu = 2;
      limiti.secondiMassimi = 4;
      Gabbia::ImpostaLimiti(limiti);
    } else {
      TCampioneReferto lettera;
      // Two lines of text and no exam table, so reading succeeds yet finds no row.
      lettera.pagine = {{{{50, "Gentile paziente, i risultati saranno spediti a casa."}},
                         {{50, "Cordiali saluti, il laboratorio."}}}};
      QVERIFY(ScriviCampione(lettera, file));
    }
    amb.Reg().fileScelti = {file};
    Controllo<QToolButton>(scheda, "cmdImportaReferto")->click();
    // Restored before the checks, so a failing QCOMPARE cannot leave the lowered limits to later
    // tests.
    Gabbia::ImpostaLimiti(Gabbia::TLimiti());
    QCOMPARE(amb.Reg().Testi("avviso"), QStringList{messaggio});
    QCOMPARE(amb.Reg().Testi("modale"), QStringList());
    QVERIFY(!QFile::exists(amb.File(Percorsi::kArchivio)));
    QVERIFY(!QDir(amb.Cartella() + "Documenti_Allegati").exists());
  }

  // A long reading shows which page it is on, and Annulla ends it: no
  // message, no review, nothing written (the page bomb would run to its limits).
  void readingShowsItsPageAndStops() {
    // A timer polls every 50 ms, on the event loop the reading keeps running during the click.
    // Once the progress dialog shows a page number, the timer clicks its button and stops itself;
    // cancelling gives no warning, no review and no archive.
    TAmbiente amb;
    TfrmAnalisiCliniche* scheda = Schermate::AnalisiCliniche();
    scheda->show();
    QTemporaryDir esterni;
    const QString file = esterni.filePath("lungo.pdf");
    Scrivi(file, QByteArray::fromStdString(Bombe::Pdf(1024, 0, -1)));
    QString visto;
    QTimer guarda;
    QObject::connect(&guarda, &QTimer::timeout, [&] {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        for (auto* d : w->findChildren<QProgressDialog*>("dlgLetturaReferto")) {
          if (!d->isVisible() || !d->labelText().contains("pagina")) continue;
          visto = d->labelText();
          // The progress dialog's first push button is taken to be Annulla.
          d->findChild<QPushButton*>()->click();  // Annulla
          guarda.stop();
        }
      }
    });
    guarda.start(50);
    amb.Reg().fileScelti = {file};
    Controllo<QToolButton>(scheda, "cmdImportaReferto")->click();
    QCOMPARE(visto, QString::fromUtf8("Lettura della pagina 1 di 1..."));
    QCOMPARE(amb.Reg().Testi("avviso"), QStringList());
    QCOMPARE(amb.Reg().Testi("modale"), QStringList());
    QVERIFY(!QFile::exists(amb.File(Percorsi::kArchivio)));
  }

  // A laboratory's PDF picked on the record screen, one value corrected in the
  // review, imported: the records and the report are in the archive.
  void recordScreenImportsARealReport() {
    // CampioneColonne writes a sample PDF and the report expected from it; at least two rows are
    // needed so that row 1 can be edited.
    TAmbiente amb;
    TfrmAnalisiCliniche* scheda = Schermate::AnalisiCliniche();
    scheda->show();
    QTemporaryDir esterni;
    const QString pdf = esterni.filePath("referto.pdf");
    const TCampioneReferto campione = CampioneColonne();
    QVERIFY(ScriviCampione(campione, pdf));
    const TReferto& atteso = campione.atteso;
    QVERIFY(atteso.righe.size() >= 2);

    amb.Reg().fileScelti = {pdf};
    amb.Reg().suModale = [&](QDialog* d) {
      auto* f = qobject_cast<TfrmImportaReferto*>(d);
      QVERIFY(f);
      QCOMPARE(Controllo<QTableWidget>(f, "grdRighe")->rowCount(), int(atteso.righe.size()));
      // The expected strings are Windows-1252; Da1252 turns them into QStrings for the comparison.
      QCOMPARE(Controllo<QTableWidget>(f, "grdRighe")->item(1, TfrmImportaReferto::kRisultato)->text(),
               Piattaforma::Da1252(atteso.righe[1].risultato));
      Controllo<QTableWidget>(f, "grdRighe")->item(1, TfrmImportaReferto::kRisultato)->setText("7,5");
      Controllo<QPushButton>(f, "btnImporta")->click();
    };
    Controllo<QToolButton>(scheda, "cmdImportaReferto")->click();

    auto a = ApriArchivio();
    // One record per row, in row order, with row 1's result replaced by the edited 7,5.
    QCOMPARE(a->Conta(), int(atteso.righe.size()));
    for (int i = 0; i < a->Conta(); ++i) {
      const TScheda r = a->Leggi(i + 1);
      QCOMPARE(r.Leggi(Campo::Esame), atteso.righe[i].esame);
      QCOMPARE(r.Leggi(Campo::Risultato), i == 1 ? std::string("7,5") : atteso.righe[i].risultato);
      QCOMPARE(r.Leggi(Campo::CodFisc), atteso.codFisc);
      QCOMPARE(r.Leggi(Campo::Data), atteso.dataPrelievo);
      QCOMPARE(r.Leggi(Campo::File01), std::string("referto.pdf"));
    }
    // The copy in the attachments folder matches the chosen PDF byte for byte, and the screen
    // shows record 1.
    QCOMPARE(Leggi(amb.Cartella() + "Documenti_Allegati/referto.pdf"), Leggi(pdf));
    QCOMPARE(Controllo<QLabel>(scheda, "lblPosizione")->text(), QString("1"));
    QCOMPARE(Controllo<QLineEdit>(scheda, "txtEsame")->text(), Piattaforma::Da1252(atteso.righe[0].esame));
  }
};

SORBATEL_TEST_SCHERMO(TestImportaReferto)
#include "ImportaReferto.moc"
