/*
 * Tests for the screen that lists one patient's exam results over a date interval. Each test
 * follows the same order: build an archive, fill the shared request screen from
 * Schermate::MenuRiepLavoro(), then open a view, which reads that request only once, when it is
 * constructed. The registry behind amb.Reg() records every message, confirmation, print and modal
 * dialog the view raises, and it holds the scripted answers and output files that tests queue
 * before clicking. The tests cover filtering, totals, the printed layout, failures while reading,
 * find, closing and help.
 */
#include "summary/RiepLavoro.h"

#include <QtTest>
#include <QtWidgets>

#include "app/Schermate.h"
#include "core/archive/Archivio.h"
#include "core/common/Percorsi.h"
#include "core/lists/Righe.h"
#include "guida/Guida.h"
#include "summary/MenuRiepLavoro.h"
#include "support/Ambiente.h"
#include "support/Schermi.h"
#include "widgets/Elenchi.h"

namespace {
QString u(const char* s) { return QString::fromUtf8(s); }

// The only message expected when the summary cannot be built; both faults in
// aSummaryThatCannotBeBuiltSaysSo, a bad date as well as an unreadable archive, must produce
// exactly this text.
const QString kArchivio = u("Attenzione: il file di archivio non risulta accessibile.");
// Written in capitals, as most of Rossi's records store it; record 2 stores it in small letters,
// so any match on this code must ignore case.
const QString kRossi = "RSSMRA80A01H501U";

// Result, unit and outcome are the same for every record, so records differ only in patient, code,
// exam and date, the fields the request filters on.
TScheda Scheda(const char* paziente, const char* codFisc, const char* esame, const char* data) {
  TScheda s;
  s.Scrivi(Campo::Paziente, paziente);
  s.Scrivi(Campo::CodFisc, codFisc);
  s.Scrivi(Campo::Esame, esame);
  s.Scrivi(Campo::Data, data);
  s.Scrivi(Campo::Risultato, "92");
  s.Scrivi(Campo::UM, "mg/dl");
  s.Scrivi(Campo::Esito, "NELLA NORMA");
  return s;
}

// Four records of Rossi in March 2024, one of them in small letters, and others around them.
const TScheda kSchede[] = {
    Scheda("Mario Rossi", "RSSMRA80A01H501U", "Glicemia", "01/03/2024"),
    Scheda("Anna Bianchi", "BNCNNA85M41F205X", "Glicemia", "05/03/2024"),
    Scheda("Mario Rossi", "rssmra80a01h501u", "Emocromo completo", "10/03/2024"),
    Scheda("Mario Rossi", "RSSMRA80A01H501U", "GLIC post prandiale", "31/03/2024"),
    Scheda("Mario Rossi", "RSSMRA80A01H501U", "Glicemia", "01/04/2024"),
    Scheda("Mario Rossi", "RSSMRA80A01H501U", "Emoglobina glicata", "20/03/2024"),
};

// Records are appended in the order given, and the view lists them in that order, so kSchede[5]
// (20/03) comes after kSchede[3] (31/03).
void CreaArchivio(const std::vector<TScheda>& schede) {
  auto a = ApriArchivio();
  for (const TScheda& s : schede) a->Accoda(s);
  a->Chiudi();
}

// The request as the request screen hands it over.
void Richiedi(const QString& codFisc, const QString& esame, const QString& inizio, const QString& fine) {
  // The view reads the two dates from labels, not from editable fields, so they are set as text
  // here.
  TfrmMenuRiepLavoro* m = Schermate::MenuRiepLavoro();
  Controllo<QLineEdit>(m, "txtCodFisc")->setText(codFisc);
  Controllo<QLineEdit>(m, "txtEsame")->setText(esame);
  Controllo<QLabel>(m, "lblDataInizio")->setText(inizio);
  Controllo<QLabel>(m, "lblDataFine")->setText(fine);
  Controllo<QLabel>(m, "lblAttendere")->show();
}

// A view opened by the request screen, shown and active.
struct TVista {
  // Constructed from the shared request screen's Richiesta(), so Richiedi must run before a TVista
  // is made; the view belongs to TVista and is deleted when TVista goes.
  TfrmRiepLavoro* f =
      new TfrmRiepLavoro(Schermate::MenuRiepLavoro(), Schermate::MenuRiepLavoro()->Richiesta());
  TVista() {
    f->show();
    // Makes the view the active window, so that focusWidget() and the simulated keys refer to this
    // view.
    QApplication::setActiveWindow(f);
  }
  ~TVista() { delete f; }
};

QStringList Righe(const TElencoRighe* l) {
  QStringList r;
  for (const std::string& s : l->Righe()) r << QString::fromStdString(s);
  return r;
}

QString TestoPdf(const QString& pdf) {
  QProcess p;
  p.start("pdftotext", {"-layout", pdf, "-"});
  // If pdftotext does not finish within 30 s the result is empty, and the size check in the print
  // test then fails with the empty text shown.
  if (!p.waitForFinished(30000)) return {};
  // Ligatures (the "fi" of "fiscale") as plain letters.
  return QString::fromUtf8(p.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
}
}  // namespace

class TestRiepLavoro : public QObject {
  Q_OBJECT
 private slots:
  void listsThePatientsResultsInTheInterval() {
    TAmbiente amb;
    CreaArchivio({std::begin(kSchede), std::end(kSchede)});
    Richiedi(kRossi, "", "01/03/2024", "31/03/2024");
    TVista v;
    QCOMPARE(v.f->windowTitle(), QString(" Sorbatel - Riepilogo Risultati Esami"));
    QVERIFY(v.f->windowState() & Qt::WindowMaximized);
    QCOMPARE(Controllo<QLabel>(v.f, "lblTipologia")->text(), QString("Codice fiscale paziente:"));
    QCOMPARE(Controllo<QLabel>(v.f, "titTipologia")->text(), kRossi);
    // With only the code requested this reads 1 and stays hidden; a request with an exam as well
    // makes it read 2.
    QCOMPARE(Controllo<QLabel>(v.f, "lblConta")->text(), QString("1"));
    QVERIFY(!Controllo<QLabel>(v.f, "lblConta")->isVisible());
    // Both bounds included, the code in small letters too, in archive order.
    QCOMPARE(
        Righe(Controllo<TElencoRighe>(v.f, "lstRecords")),
        (QStringList{
            QString::fromStdString(RigaScheda(kSchede[0])), QString::fromStdString(RigaScheda(kSchede[2])),
            QString::fromStdString(RigaScheda(kSchede[3])), QString::fromStdString(RigaScheda(kSchede[5]))}));
    QCOMPARE(Controllo<QLabel>(v.f, "lblIntervallo")->text(), QString("Dal   01/03/2024   al   31/03/2024"));
    // The count of listed lines. Of the six records, Bianchi and Rossi's April record are out,
    // which leaves 4.
    QCOMPARE(Controllo<QLabel>(v.f, "lblTotCosti")->text(), QString("4"));
    QCOMPARE(Controllo<QLabel>(v.f, "infIntervallo")->text(), QString("Intervallo selezionato:"));
    QCOMPARE(Controllo<QLabel>(v.f, "infTotKmPercorsi")->text(), QString("Totale analisi cliniche:"));
    // Captions and values alike in bold maroon.
    for (QLabel* l : {Controllo<QLabel>(v.f, "infIntervallo"), Controllo<QLabel>(v.f, "lblIntervallo"),
                      Controllo<QLabel>(v.f, "infTotKmPercorsi"), Controllo<QLabel>(v.f, "lblTotCosti")}) {
      QCOMPARE(l->palette().color(QPalette::WindowText), QColor(128, 64, 0));
      QVERIFY(l->font().bold());
    }
    // Focus starts in the find field, so typing goes straight to find.
    QCOMPARE(QApplication::focusWidget(), Controllo<QLineEdit>(v.f, "txtTrova"));
    // A summary built without trouble raises no message or dialog.
    QVERIFY(amb.Reg().eventi.isEmpty());
  }

  void examNarrowsThePatientsResults() {
    TAmbiente amb;
    CreaArchivio({std::begin(kSchede), std::end(kSchede)});
    // The code is in small letters and the exam has blanks around it. "glic" must match Glicemia,
    // GLIC post prandiale and Emoglobina glicata anywhere in the name and in any case, and must
    // leave out Emocromo and the April Glicemia.
    Richiedi("rssmra80a01h501u", "  glic ", "01/03/2024", "31/03/2024");
    TVista v;
    // The title shows the code as it was typed, not changed to capitals.
    QCOMPARE(Controllo<QLabel>(v.f, "titTipologia")->text(), QString("rssmra80a01h501u"));
    QCOMPARE(Controllo<QLabel>(v.f, "lblConta")->text(), QString("2"));
    QCOMPARE(Controllo<QLabel>(v.f, "lblTotCosti")->text(),
             QString("3"));  // Glicemia, GLIC post prandiale, Emoglobina glicata
    for (const QString& r : Righe(Controllo<TElencoRighe>(v.f, "lstRecords")))
      QVERIFY2(r.startsWith("Mario Rossi"), qPrintable(r));
  }

  void nothingFoundPrintsNothing() {
    TAmbiente amb;
    CreaArchivio({std::begin(kSchede), std::end(kSchede)});
    // None of Rossi's exams contains "urine", so the list is empty, yet the interval label still
    // shows the requested dates.
    Richiedi(kRossi, "urine", "01/01/2024", "31/12/2024");
    TVista v;
    QCOMPARE(Controllo<TElencoRighe>(v.f, "lstRecords")->Conta(), 0);
    QCOMPARE(Controllo<QLabel>(v.f, "lblTotCosti")->text(), QString("0"));
    QCOMPARE(Controllo<QLabel>(v.f, "lblIntervallo")->text(), QString("Dal   01/01/2024   al   31/12/2024"));
    // A file is queued as though printing could go on; because it never appears, no print was
    // started.
    amb.Reg().stampe << amb.File("mai.pdf");
    QTest::mouseClick(Controllo<QPushButton>(v.f, "btnStampa"), Qt::LeftButton);
    QCOMPARE(amb.Reg().Testi("avviso"),
             QStringList{u("Operazione di stampa non applicabile: il riepilogo non contiene nessuna voce.")});
    // The single event is the warning, so no confirmation was asked first.
    QCOMPARE(amb.Reg().eventi.size(), 1);
    QVERIFY(!QFile::exists(amb.File("mai.pdf")));
  }

  // A summary that cannot be read whole is not shown as if it were the answer.
  void aSummaryThatCannotBeBuiltSaysSo_data() {
    QTest::addColumn<QString>("guasto");
    QTest::newRow("sampling date of a listed record") << "data";
    QTest::newRow("archive not readable") << "archivio";
  }
  void aSummaryThatCannotBeBuiltSaysSo() {
    QFETCH(QString, guasto);
    TAmbiente amb;
    std::vector<TScheda> schede(std::begin(kSchede), std::end(kSchede));
    if (guasto == "data") {
      // An impossible date on a record that otherwise matches the request. The valid record after
      // it shows that the whole summary is dropped, not only the faulty line.
      schede.push_back(Scheda("Mario Rossi", "RSSMRA80A01H501U", "Glicemia", "31/02/2024"));
      schede.push_back(kSchede[0]);
      CreaArchivio(schede);
    } else {
      // A folder stands where the archive file should be, so opening the archive fails.
      QDir().mkpath(amb.File(Percorsi::kArchivio));  // a folder where the file should be
    }
    Richiedi(kRossi, "", "01/03/2024", "31/03/2024");
    // Built directly rather than through TVista, and deleted by hand at the end.
    TfrmRiepLavoro* f =
        new TfrmRiepLavoro(Schermate::MenuRiepLavoro(), Schermate::MenuRiepLavoro()->Richiesta());
    f->show();
    QCOMPARE(amb.Reg().eventi.size(), 1);
    QCOMPARE(amb.Reg().eventi.first().tipo, QString("messaggio"));
    QCOMPARE(amb.Reg().eventi.first().testo, kArchivio);
    QCOMPARE(Controllo<TElencoRighe>(f, "lstRecords")->Conta(), 0);
    QCOMPARE(Controllo<QLabel>(f, "lblTotCosti")->text(), QString("0"));
    // When nothing was built the interval label keeps its placeholder instead of the requested
    // dates.
    QCOMPARE(Controllo<QLabel>(f, "lblIntervallo")->text(), QString("Dal gg/mm/aaaa al gg/mm/aaaa"));
    // Nor can the empty list be printed.
    QTest::mouseClick(Controllo<QPushButton>(f, "btnStampa"), Qt::LeftButton);
    // The empty list refuses to print with one warning, on top of the earlier message.
    QCOMPARE(amb.Reg().Testi("avviso").size(), 1);
    delete f;
  }

  void printsTheListAndTheThreeClosingLines() {
    TAmbiente amb;
    CreaArchivio({std::begin(kSchede), std::end(kSchede)});
    Richiedi(kRossi, "", "01/03/2024", "31/03/2024");
    TVista v;
    // No ends the action.
    amb.Reg().risposte << Piattaforma::Risposta::No;
    QTest::mouseClick(Controllo<QPushButton>(v.f, "btnStampa"), Qt::LeftButton);
    QCOMPARE(amb.Reg().Testi(), QStringList{"Si vuole stampare il presente riepilogo?"});
    QCOMPARE(amb.Reg().eventi.first().tipo, QString("conferma"));

    // Clears the recorded events, so the checks below see only the second click.
    amb.Reg().Svuota();
    const QString pdf = amb.File("riepilogo.pdf");
    amb.Reg().stampe << pdf;
    QTest::mouseClick(Controllo<QPushButton>(v.f, "btnStampa"), Qt::LeftButton);
    QCOMPARE(amb.Reg().Testi("stampa").size(), 1);
    QVERIFY(QFile::exists(pdf));
    QStringList righe;
    // Blank lines are dropped, so the indexes count printed lines: 0 is the title, 1–4 the four
    // records, 5 the dashes, 6–7 the totals and 8 the print date.
    for (const QString& r : TestoPdf(pdf).split('\n'))
      if (!r.simplified().isEmpty()) righe << r.simplified();
    QVERIFY2(righe.size() >= 9, qPrintable(righe.join('\n')));
    QCOMPARE(righe.first(), QString("Riepilogo analisi cliniche - Codice fiscale paziente: ") + kRossi);
    // Read without blanks: how wide a blank prints is the report's business.
    auto senzaSpazi = [](QString r) { return r.remove(' '); };
    QCOMPARE(senzaSpazi(righe[1]), senzaSpazi(QString::fromStdString(RigaScheda(kSchede[0]))));
    // The fourth line is kSchede[5], which confirms that archive order holds in print as well.
    QCOMPARE(senzaSpazi(righe[4]), senzaSpazi(QString::fromStdString(RigaScheda(kSchede[5]))));
    QCOMPARE(senzaSpazi(righe[5]), QString(16, '-'));
    QCOMPARE(senzaSpazi(righe[6]), QString("INTERVALLOSELEZIONATO:Dal01/03/2024al31/03/2024"));
    QCOMPARE(senzaSpazi(righe[7]), QString("TOTALEANALISICLINICHE:4"));
    QVERIFY2(righe[8].startsWith("Stampa eseguita in data"), qPrintable(righe[8]));
  }

  void findGoesOnFromTheLastViewsKey() {
    TAmbiente amb;
    CreaArchivio({std::begin(kSchede), std::end(kSchede)});
    Richiedi(kRossi, "", "01/03/2024", "31/03/2024");
    // Lines: Glicemia, Emocromo completo, GLIC post prandiale, Emoglobina glicata.
    {
      TVista v;
      QTest::keyClicks(Controllo<QLineEdit>(v.f, "txtTrova"), "GLIC");
      QTest::mouseClick(Controllo<QPushButton>(v.f, "btnTrova"), Qt::LeftButton);
      QCOMPARE(Controllo<TElencoRighe>(v.f, "lstRecords")->Selezionata(), 0);
      QTest::mouseClick(Controllo<QPushButton>(v.f, "btnTrova"), Qt::LeftButton);
      QCOMPARE(Controllo<TElencoRighe>(v.f, "lstRecords")->Selezionata(), 2);
      QTest::keyClick(Controllo<QLineEdit>(v.f, "txtTrova"), Qt::Key_Return);  // Enter presses no button
      QCOMPARE(Controllo<TElencoRighe>(v.f, "lstRecords")->Selezionata(), 2);
      v.f->close();
    }
    // A new view with the same key goes on after the line the find itself
    // selects first, instead of testing that line.
    TVista v;
    QTest::keyClicks(Controllo<QLineEdit>(v.f, "txtTrova"), "glic");
    QTest::mouseClick(Controllo<QPushButton>(v.f, "btnTrova"), Qt::LeftButton);
    QCOMPARE(Controllo<TElencoRighe>(v.f, "lstRecords")->Selezionata(), 2);
    // Another key starts from the top.
    Controllo<QLineEdit>(v.f, "txtTrova")->setText("emo");
    QTest::mouseClick(Controllo<QPushButton>(v.f, "btnTrova"), Qt::LeftButton);
    QCOMPARE(Controllo<TElencoRighe>(v.f, "lstRecords")->Selezionata(), 1);
    // Repeated finds raise no message.
    QVERIFY(amb.Reg().eventi.isEmpty());
  }

  void closingEmptiesTheList_data() {
    // Picks one of the three ways to close: the Esci button, the window's close box, or Escape
    // typed in the find field.
    QTest::addColumn<QString>("come");
    QTest::newRow("Esci") << "esci";
    QTest::newRow("close box") << "close";
    QTest::newRow("Esc") << "esc";
  }
  // (The request screen hides its wait label once the view it opened returns: its own test.)
  void closingEmptiesTheList() {
    QFETCH(QString, come);
    TAmbiente amb;
    CreaArchivio({std::begin(kSchede), std::end(kSchede)});
    Schermate::MenuRiepLavoro()->show();  // showing it empties the request: fill it afterwards
    Richiedi(kRossi, "", "01/03/2024", "31/03/2024");
    TVista v;
    // Four lines are present before closing, so the zero checked below comes from the close
    // itself.
    QCOMPARE(Controllo<TElencoRighe>(v.f, "lstRecords")->Conta(), 4);
    if (come == "esci")
      QTest::mouseClick(Controllo<QPushButton>(v.f, "btnEsci"), Qt::LeftButton);
    else if (come == "close")
      v.f->close();
    else
      QTest::keyClick(Controllo<QLineEdit>(v.f, "txtTrova"), Qt::Key_Escape);
    QVERIFY(!v.f->isVisible());
    // The view object still exists, because TVista deletes it only later, but its list is already
    // empty.
    QCOMPARE(Controllo<TElencoRighe>(v.f, "lstRecords")->Conta(), 0);
    // Closing the view does not clear the request screen, which keeps the code that was requested.
    QCOMPARE(Controllo<QLineEdit>(Schermate::MenuRiepLavoro(), "txtCodFisc")->text(), kRossi);
  }

  void helpShowsItsText() {
    TAmbiente amb;
    Richiedi(kRossi, "", "01/03/2024", "31/03/2024");
    TVista v;
    QString titolo, testo;
    // Called with each modal dialog the view opens. It reads the help's title and text, then
    // rejects the dialog so that the modal call returns.
    amb.Reg().suModale = [&](QDialog* d) {
      auto* g = qobject_cast<TfrmGuida*>(d);
      QVERIFY(g);
      titolo = Controllo<QLabel>(g, "lblTitolo")->text();
      testo = Controllo<QPlainTextEdit>(g, "txtGuida")->toPlainText();
      d->reject();
    };
    QTest::mouseClick(Controllo<QWidget>(v.f, "imgGuida"), Qt::LeftButton);
    // Exactly one modal dialog was opened, and it was the help.
    QCOMPARE(amb.Reg().Testi("modale"), QStringList{"frmGuida"});
    QCOMPARE(titolo, QString("App Riepilogo Risultati Esami"));
    // Paragraphs are separated by one blank line, and the help has exactly two of them.
    const QStringList paragrafi = testo.split("\n\n");
    QCOMPARE(paragrafi.size(), 2);
    QVERIFY(paragrafi[0].startsWith(u("L'app Riepilogo Risultati Esami consente di ottenere il riepilogo")));
    QVERIFY(paragrafi[0].endsWith(u("è necessario lasciare vuoto il campo di testo riservato all'esame.")));
    // The three pieces of the second paragraph join without a gap.
    QVERIFY(paragrafi[1].contains(u("riportandone il numero totale in calce")));
    QVERIFY(paragrafi[1].contains(u("esito dell'esame (nella norma o fuori norma). Tale riepilogo")));
    QVERIFY(paragrafi[1].endsWith(u("facendo clic sull'apposito pulsante.")));
    // After it is rejected, the help leaves no dialog behind as a child of the view.
    QVERIFY(v.f->findChildren<QDialog*>().isEmpty());
  }
};

SORBATEL_TEST_SCHERMO(TestRiepLavoro)
#include "RiepLavoro.moc"
