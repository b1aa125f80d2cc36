/*
 * GUI tests for the search screen over the clinical records archive. TRicerca shows the record
 * screen, creates a search screen as its child with a hand-back flag, and deletes it on teardown.
 * The helpers write records into the archive through ApriArchivio. The tests then drive the filter
 * fields, Cerca, the find field and double clicks on the result list. The screen starts on the
 * filter panel panAvvio, and a search switches it to the results panel panContainer. Closing it,
 * or double-clicking, hides the screen and empties the list. Messages, prints and modal dialogs
 * are observed through the environment's recorder.
 */
#include "lists/TrovaAnalisi.h"

#include <QtTest>
#include <QtWidgets>
#include <filesystem>

#include "app/Schermate.h"
#include "core/archive/Archivio.h"
#include "core/common/Percorsi.h"
#include "core/lists/Righe.h"
#include "platform/Evidenziazione.h"
#include "record/AnalisiCliniche.h"
#include "support/Ambiente.h"
#include "support/Schermi.h"
#include "widgets/Elenchi.h"

namespace {
// Compared exactly with the recorded message, including the "\n\r\n\r" separators.
const QString kErrore = QString::fromUtf8(
    "Attenzione: il sistema non permette di accedere all'archivio.\n\r\n\r"
    "Accertarsi di possedere i privilegi di scrittura nella cartella di installazione del programma.");
const QString kListaVuota = QString::fromUtf8("Ricerca non applicabile: la lista non contiene nessuna voce.");

// The ten filter fields, in the order Enter moves focus through them and in the order of the
// labels checked in filterLabelsAndHighlights. txtNumRef, txtUM and txtRife are not among them.
const char* kFiltri[] = {"txtPaziente",  "txtCodFisc", "txtDataRef",  "txtData",       "txtEsame",
                         "txtRisultato", "txtEsito",   "txtCommento", "txtFirmatario", "txtNote"};

// A record; `paziente` and `esame` in Windows-1252 bytes.
TScheda Scheda(const std::string& paziente, const std::string& esame, const std::string& note = "",
               const std::string& data = "04/03/2021") {
  TScheda s;
  s.Scrivi(Campo::Paziente, paziente);
  s.Scrivi(Campo::CodFisc, "RSSMRA80A01H501U");
  s.Scrivi(Campo::NumRef, "R1");
  s.Scrivi(Campo::DataRef, "05/03/2021");
  s.Scrivi(Campo::Data, data);
  s.Scrivi(Campo::Esame, esame);
  s.Scrivi(Campo::Risultato, "92");
  s.Scrivi(Campo::UM, "mg/dl");
  s.Scrivi(Campo::Rife, "70-110");
  s.Scrivi(Campo::Esito, "NELLA NORMA");
  s.Scrivi(Campo::Note, note);
  s.Scrivi(Campo::Allarme, kAllarmeNo);
  return s;
}

void Archivia(const std::vector<TScheda>& schede) {
  auto a = ApriArchivio();
  // Records are appended in the given order, and positions counted from 1 follow that order. The
  // tests rely on this through lblPosizione and Leggi(1).
  for (const TScheda& s : schede) a->Accoda(s);
  // Closed before the screen under test opens the archive itself.
  a->Chiudi();
}

// Four patients named alike, two exams.
void ArchivioRossi() {
  Archivia({Scheda("Rossi Mario", "Glicemia", "", "04/03/2021"),
            Scheda("ROSSINI ANNA", "Emocromo", "", "11/07/2022"),
            Scheda("Del Rosso Luca", "Glicemia", "", "20/03/2023"),
            Scheda("Ross\xEC Pia", "Colesterolo", "", "15/09/2020")});
}

QString Testo(const std::string& byte) { return Piattaforma::Da1252(byte); }

// The patients of the listed lines.
QStringList Pazienti(const TElencoRighe* l) {
  QStringList v;
  // The patient is the first 25 bytes of each line, trimmed of its padding.
  for (const std::string& r : l->Righe()) v << Testo(r.substr(0, 25)).trimmed();
  return v;
}

void DoppioClic(TElencoRighe* l, int riga) {
  // A negative row double-clicks 5 pixels above the bottom of the viewport, below the listed
  // lines, where no item is hit.
  const QPoint dove = riga >= 0 ? l->visualRect(l->model()->index(riga, 0)).center()
                                : QPoint(20, l->viewport()->height() - 5);  // below the lines
  QTest::mouseDClick(l->viewport(), Qt::LeftButton, {}, dove);
}

QString TestoPdf(const QString& pdf) {
  QProcess p;
  // -layout keeps the columns on one line, and "-" sends the text to standard output.
  p.start("pdftotext", {"-layout", pdf, "-"});
  // If pdftotext does not finish within 30 s, an empty string is returned and the callers'
  // contains checks fail.
  if (!p.waitForFinished(30000)) return {};
  return QString::fromUtf8(p.readAllStandardOutput());
}

// The record screen shown, and a search screen opened from it.
struct TRicerca {
  // amb is declared first, so the environment exists before either screen is made.
  TAmbiente amb;
  TfrmAnalisiCliniche* scheda = Schermate::AnalisiCliniche();
  TfrmTrovaAnalisi* f = nullptr;

  explicit TRicerca(bool consegna = true) {
    scheda->show();
    // The search screen is a child of the record screen, and consegna decides whether a double
    // click hands the record back to it.
    f = new TfrmTrovaAnalisi(scheda, consegna);
  }
  // f is deleted before scheda is touched or amb is torn down.
  ~TRicerca() { delete f; }
  Piattaforma::TRegistratore& Reg() { return amb.Reg(); }
  QLineEdit* Campo(const char* nome) const { return Controllo<QLineEdit>(f, nome); }
  bool Apri() { return Attiva(f); }
  // Fills the filters by name, then presses and releases the mouse on Cerca.
  void Cerca(const std::vector<std::pair<const char*, QString>>& filtri = {}) {
    for (const auto& [nome, testo] : filtri) Campo(nome)->setText(testo);
    QTest::mouseClick(Controllo<QPushButton>(f, "btnCerca"), Qt::LeftButton);
  }
};
}  // namespace

class TestTrovaAnalisi : public QObject {
  Q_OBJECT
 private slots:
  void opensOnTheFilters() {
    TRicerca r;
    // The key and the find field are preset so the test can show that opening the screen clears
    // both.
    TfrmTrovaAnalisi::UltimaRicerca = "vecchia";
    r.Campo("txtTrova")->setText("vecchia");
    QVERIFY(r.Apri());
    QCOMPARE(r.f->windowTitle(), QString(" Trova analisi cliniche in archivio"));
    QCOMPARE(r.f->size(), QSize(862, 560));
    QCOMPARE(r.f->minimumSize(), r.f->maximumSize());
    QVERIFY(!(r.f->windowFlags() & (Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint)));
    QCOMPARE(Controllo<QFrame>(r.f, "panAvvio")->size(), QSize(833, 529));
    QCOMPARE(Controllo<QFrame>(r.f, "panContainer")->geometry(),
             Controllo<QFrame>(r.f, "panAvvio")->geometry());
    const QRect p = Controllo<QFrame>(r.f, "panAvvio")->geometry();
    // Centred to within 1 pixel: 2·x + width must equal the dialog width, 862.
    QVERIFY(qAbs(2 * p.x() + p.width() - 862) <= 1 && qAbs(2 * p.y() + p.height() - 560) <= 1);  // centred
    QVERIFY(Controllo<QFrame>(r.f, "panAvvio")->isVisible() &&
            !Controllo<QFrame>(r.f, "panContainer")->isVisible());
    QVERIFY(!Controllo<QLabel>(r.f, "lblConta")->isVisible() &&
            !Controllo<QLabel>(r.f, "lblAttendere")->isVisible());
    QCOMPARE(Controllo<QLabel>(r.f, "lblConta")->text(), QString("0"));
    QCOMPARE(Controllo<QLabel>(r.f, "lblAttendere")->text(),
             QString("Ricerca schede in corso. Attendere..."));
    QCOMPARE(Controllo<QLabel>(r.f, "lblTrovate")->text(),
             QString("Il presente riepilogo contiene 0 schede"));
    QCOMPARE(Controllo<QPushButton>(r.f, "btnCerca")->text(), QString("Cerca"));
    QCOMPARE(Controllo<QPushButton>(r.f, "btnAnnulla")->text(), QString("Chiudi"));
    for (const char* nome :
         {"imgRicerca", "imgIstruzioniRicerca", "imgSiringa", "imgRisultati", "imgIstruzioniTrova"})
      QVERIFY2(!Controllo<QLabel>(r.f, nome)->pixmap().isNull(), nome);
    // Showing empties the find: its key and its field.
    QVERIFY(TfrmTrovaAnalisi::UltimaRicerca.empty());
    QVERIFY(r.Campo("txtTrova")->text().isEmpty());
    QCOMPARE(QApplication::focusWidget(), r.Campo("txtPaziente"));
    QCOMPARE(Controllo<QLabel>(r.f, "lblNota")->text(),
             QString("Fare doppio clic sulla voce in elenco per richiamare la scheda"));
    // The shared search screen exists but stays hidden, while r.f is visible, so the two are
    // separate instances.
    QVERIFY(Schermate::TrovaAnalisi() && !Schermate::TrovaAnalisi()->isVisible());
  }

  void filterLabelsAndHighlights() {
    TRicerca r;
    QVERIFY(r.Apri());
    const QStringList etichette = {"Paziente:",
                                   "Codice fiscale:",
                                   "Data referto (gg/mm/aaaa):",
                                   "Data prelievo (gg/mm/aaaa):",
                                   "Esame:",
                                   "Risultato:",
                                   "Esito:",
                                   "Commento:",
                                   "Firmatario referto:",
                                   "Note:"};
    QList<TEvidenziazione*> eff;
    for (int i = 0; i < 10; ++i) {
      QLineEdit* e = r.Campo(kFiltri[i]);
      // Each highlight is named after its field, with txt swapped for eff; for example, txtNote
      // has effNote.
      const QByteArray nomeEff = QByteArray(kFiltri[i]).replace("txt", "eff");
      eff << Controllo<TEvidenziazione>(r.f, nomeEff.constData());
      QVERIFY(eff.last()->geometry().contains(e->geometry()));
      // A maxLength of at least 32767 and no input mask mean the filters accept any text.
      QVERIFY(e->maxLength() >= 32767 && e->inputMask().isEmpty());
      // The label sits right above its field.
      bool trovata = false;
      for (QLabel* l : Controllo<QFrame>(r.f, "panAvvio")->findChildren<QLabel*>())
        if (l->text() == etichette[i] && l->x() == e->x() && l->geometry().bottom() < e->y() &&
            e->y() - l->geometry().bottom() < 10)
          trovata = true;
      QVERIFY2(trovata, qPrintable(etichette[i]));
    }
    for (int i = 0; i < 10; ++i) {
      r.Campo(kFiltri[i])->setFocus();
      // Focusing filter i shows only highlight i.
      for (int j = 0; j < 10; ++j) QCOMPARE(eff[j]->isVisible(), i == j);
    }
    Controllo<QPushButton>(r.f, "btnCerca")->setFocus();
    // Moving focus off the filters hides every highlight.
    for (TEvidenziazione* e : eff) QVERIFY(!e->isVisible());
  }

  void searchThroughTheScreen_data() {
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("filtro");
    QTest::addColumn<QStringList>("pazienti");
    // conta is the text of lblConta, and it counts the filters that are not blank. For example, "
    // " gives 0 and lists every record, and three filters in filtersCombineWithAndInArchiveOrder
    // give 3.
    QTest::addColumn<QString>("conta");
    const QStringList tutti = {"Rossi Mario", "ROSSINI ANNA", "Del Rosso Luca",
                               QString::fromUtf8("Rossì Pia")};
    QTest::newRow("ross") << "txtPaziente"
                          << "ross" << tutti << "1";
    QTest::newRow("rossi") << "txtPaziente"
                           << "rossi" << QStringList{"Rossi Mario", "ROSSINI ANNA"} << "1";
    QTest::newRow("Rossì") << "txtPaziente" << QString::fromUtf8("Rossì")
                           << QStringList{QString::fromUtf8("Rossì Pia")} << "1";
    // Blanks around the filter are ignored, so this row lists the same patients as "rossi".
    QTest::newRow("blanks around") << "txtPaziente"
                                   << "  rossi " << QStringList{"Rossi Mario", "ROSSINI ANNA"} << "1";
    QTest::newRow("blanks only") << "txtPaziente"
                                 << "   " << tutti << "0";
    QTest::newRow("no filter") << "txtNote"
                               << "" << tutti << "0";
    // Dates are matched as text, so "/03/" keeps the two March records.
    QTest::newRow("date as text") << "txtData"
                                  << "/03/" << QStringList{"Rossi Mario", "Del Rosso Luca"} << "1";
    QTest::newRow("no match") << "txtEsame"
                              << "urine" << QStringList{} << "1";
  }
  void searchThroughTheScreen() {
    QFETCH(QString, campo);
    QFETCH(QString, filtro);
    QFETCH(QStringList, pazienti);
    QFETCH(QString, conta);
    TRicerca r;
    ArchivioRossi();
    QVERIFY(r.Apri());
    // Field names are plain ASCII, so toLatin1 gives the object name unchanged.
    auto* e = r.Campo(campo.toLatin1().constData());
    e->setFocus();
    // Digita types the text as key presses, so the field handles it as typing. The next line
    // checks that nothing was dropped.
    Digita(e, filtro);
    QCOMPARE(e->text(), filtro);
    QTest::mouseClick(Controllo<QPushButton>(r.f, "btnCerca"), Qt::LeftButton);
    QVERIFY(r.Reg().eventi.isEmpty());
    QCOMPARE(Pazienti(Controllo<TElencoRighe>(r.f, "lstRecords")), pazienti);
    QCOMPARE(Controllo<QLabel>(r.f, "lblConta")->text(), conta);
    QCOMPARE(Controllo<QLabel>(r.f, "lblTrovate")->text(),
             QString("Il presente riepilogo contiene %1 schede.").arg(pazienti.size()));
    QVERIFY(Controllo<QFrame>(r.f, "panContainer")->isVisible() &&
            !Controllo<QFrame>(r.f, "panAvvio")->isVisible());
    // After a search, focus moves to the find field.
    QCOMPARE(QApplication::focusWidget(), r.Campo("txtTrova"));
  }

  void filtersCombineWithAndInArchiveOrder() {
    TRicerca r;
    ArchivioRossi();
    // The filters combine with AND. ROSSINI ANNA fails the exam filter and Rossì Pia the exam
    // filter too, which leaves the two Glicemia records in archive order.
    r.Cerca({{"txtPaziente", "ross"}, {"txtEsame", "GLIC"}, {"txtEsito", "norma"}});
    QCOMPARE(Pazienti(Controllo<TElencoRighe>(r.f, "lstRecords")),
             (QStringList{"Rossi Mario", "Del Rosso Luca"}));
    QCOMPARE(Controllo<QLabel>(r.f, "lblConta")->text(), QString("3"));
    // The lines are the records' result lines, as the double click rebuilds them.
    QCOMPARE(Controllo<TElencoRighe>(r.f, "lstRecords")->Righe().front(),
             RigaScheda(ApriArchivio()->Leggi(1)));
    QCOMPARE(Controllo<QLabel>(r.f, "lblTrovate")->text(),
             QString("Il presente riepilogo contiene 2 schede."));
  }

  void missingArchiveIsCreatedEmpty() {
    TRicerca r;
    // The environment starts without an archive file.
    const QString archivio = r.amb.File(Percorsi::kArchivio);
    QVERIFY(!QFile::exists(archivio));
    QVERIFY(r.Apri());
    r.Cerca({{"txtPaziente", "rossi"}});
    QVERIFY(QFile::exists(archivio));
    // Searching creates the archive with zero bytes and lists nothing.
    QCOMPARE(QFileInfo(archivio).size(), 0);
    QCOMPARE(Controllo<TElencoRighe>(r.f, "lstRecords")->Conta(), 0);
    QCOMPARE(Controllo<QLabel>(r.f, "lblTrovate")->text(),
             QString("Il presente riepilogo contiene 0 schede."));
    QVERIFY(Controllo<QFrame>(r.f, "panContainer")->isVisible());
    // Find on the empty list says so and nothing else.
    r.Campo("txtTrova")->setText("rossi");
    Controllo<QPushButton>(r.f, "btnTrova")->click();
    // The empty-list notice is the only recorded event.
    QCOMPARE(r.Reg().Testi(), QStringList{kListaVuota});
    QCOMPARE(r.Reg().eventi.first().tipo, QString("messaggio"));
  }

  void archiveErrorKeepsTheFilters() {
    TRicerca r;
    // A folder where the archive should be: it cannot be opened as a file.
    QVERIFY(QDir().mkpath(r.amb.File(Percorsi::kArchivio)));
    QVERIFY(r.Apri());
    r.Campo("txtPaziente")->setText("rossi");
    // The wait notice is already shown on the press. The search itself runs on the release.
    QTest::mousePress(Controllo<QPushButton>(r.f, "btnCerca"), Qt::LeftButton);
    QVERIFY(Controllo<QLabel>(r.f, "lblAttendere")->isVisible());
    QTest::mouseRelease(Controllo<QPushButton>(r.f, "btnCerca"), Qt::LeftButton);
    QCOMPARE(r.Reg().eventi.size(), 1);
    QCOMPARE(r.Reg().eventi.first().tipo, QString("messaggio"));
    QCOMPARE(r.Reg().eventi.first().testo, kErrore);
    QVERIFY(Controllo<QFrame>(r.f, "panAvvio")->isVisible() &&
            !Controllo<QFrame>(r.f, "panContainer")->isVisible());
    // After the error, the notice stays visible and the typed filter is kept.
    QVERIFY(Controllo<QLabel>(r.f, "lblAttendere")->isVisible());
    QCOMPARE(r.Campo("txtPaziente")->text(), QString("rossi"));
    // Closing hides the wait notice.
    Controllo<QPushButton>(r.f, "btnAnnulla")->click();
    QVERIFY(!r.f->isVisible());
    // isHidden checks the label's own flag, because isVisible is already false once the dialog is
    // hidden.
    QVERIFY(Controllo<QLabel>(r.f, "lblAttendere")->isHidden());
  }

  void enterMovesAlongTheFilters() {
    TRicerca r;
    ArchivioRossi();
    QVERIFY(r.Apri());
    QStringList visti;
    // Eleven presses alternate the keypad Enter and the main Return. Both move to the next filter,
    // and the last filter wraps to txtPaziente, so after the eleventh press focus is on
    // txtCodFisc.
    for (int i = 0; i < 11; ++i) {
      visti << QApplication::focusWidget()->objectName();
      QTest::keyClick(QApplication::focusWidget(), i % 2 ? Qt::Key_Return : Qt::Key_Enter);
    }
    QStringList attesi;
    for (const char* n : kFiltri) attesi << n;
    attesi << "txtPaziente";
    QCOMPARE(visti, attesi);
    QCOMPARE(QApplication::focusWidget(), r.Campo("txtCodFisc"));
    // Enter never searches.
    QVERIFY(Controllo<QFrame>(r.f, "panAvvio")->isVisible() && r.Reg().eventi.isEmpty());

    // On the list: Enter in the find field moves to Trova without finding;
    // Enter on Trova finds.
    QTest::mouseClick(Controllo<QPushButton>(r.f, "btnCerca"), Qt::LeftButton);
    Digita(r.Campo("txtTrova"), "luca");
    QTest::keyClick(r.Campo("txtTrova"), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), Controllo<QPushButton>(r.f, "btnTrova"));
    // Enter in the find field only moves focus and selects nothing.
    QCOMPARE(Controllo<TElencoRighe>(r.f, "lstRecords")->Selezionata(), -1);
    QTest::keyClick(Controllo<QPushButton>(r.f, "btnTrova"), Qt::Key_Return);
    QCOMPARE(Controllo<TElencoRighe>(r.f, "lstRecords")->Selezionata(), 2);
    QVERIFY(r.f->isVisible());
  }

  void findOnTheResults() {
    TRicerca r;
    ArchivioRossi();
    QVERIFY(r.Apri());
    r.Cerca();
    Digita(r.Campo("txtTrova"), "GLIC");
    QList<int> scelte;
    for (int i = 0; i < 3; ++i) {
      Controllo<QPushButton>(r.f, "btnTrova")->click();
      scelte << Controllo<TElencoRighe>(r.f, "lstRecords")->Selezionata();
    }
    // Glicemia is at rows 0 and 2, so the third press wraps back to row 0.
    QCOMPARE(scelte, (QList<int>{0, 2, 0}));
    // The key is kept in lower case.
    QCOMPARE(TfrmTrovaAnalisi::UltimaRicerca, std::string("glic"));
    // A new key starts again from the top.
    r.Campo("txtTrova")->setText("ross");
    Controllo<QPushButton>(r.f, "btnTrova")->click();
    // "ross" matches row 0, so the selection starts over from the top instead of moving past row
    // 0.
    QCOMPARE(Controllo<TElencoRighe>(r.f, "lstRecords")->Selezionata(), 0);
    QVERIFY(r.Reg().eventi.isEmpty());
  }

  void doubleClickHandsBackTheLastEqualRecord() {
    TRicerca r;
    // The first and third records give identical lines, because they differ only in notes.
    Archivia({Scheda("Rossi Mario", "Glicemia", "prima"), Scheda("Bianchi Anna", "Emocromo", "seconda"),
              Scheda("Rossi Mario", "Glicemia", "terza"), Scheda("Verdi Ugo", "Urine", "quarta")});
    QVERIFY(r.Apri());
    r.Cerca();
    QCOMPARE(Controllo<TElencoRighe>(r.f, "lstRecords")->Conta(), 4);
    DoppioClic(Controllo<TElencoRighe>(r.f, "lstRecords"), 0);
    QVERIFY(!r.f->isVisible());
    // Double-clicking row 0 loads archive position 3, the last record whose line matches, as its
    // notes "terza" confirm.
    QCOMPARE(Controllo<QLabel>(r.scheda, "lblPosizione")->text(), QString("3"));
    QCOMPARE(Controllo<QLineEdit>(r.scheda, "txtNote")->text(), QString("terza"));
    QCOMPARE(Controllo<QLineEdit>(r.scheda, "txtPaziente")->text(), QString("Rossi Mario"));
    QCOMPARE(Controllo<TElencoRighe>(r.f, "lstRecords")->Conta(), 0);  // closing empties the list
    QVERIFY(r.Reg().eventi.isEmpty());
  }

  void doubleClickHandsBackOnlyToTheRecordScreen_data() {
    QTest::addColumn<bool>("consegna");
    QTest::newRow("opened by the record screen") << true;
    QTest::newRow("opened by another") << false;
  }
  void doubleClickHandsBackOnlyToTheRecordScreen() {
    QFETCH(bool, consegna);
    TRicerca r(consegna);
    Archivia({Scheda("Rossi Mario", "Glicemia", "prima"), Scheda("Bianchi Anna", "Emocromo", "seconda")});
    QVERIFY(r.Apri());
    r.Cerca();
    DoppioClic(Controllo<TElencoRighe>(r.f, "lstRecords"), 1);
    QVERIFY(!r.f->isVisible());
    // Without hand-back, the screen still closes but the record screen stays empty.
    QCOMPARE(Controllo<QLabel>(r.scheda, "lblPosizione")->text(), consegna ? QString("2") : QString());
    QCOMPARE(Controllo<QLineEdit>(r.scheda, "txtNote")->text(), consegna ? QString("seconda") : QString());
  }

  void doubleClickWithoutSelectionClosesAndChangesNothing() {
    TRicerca r;
    Archivia({Scheda("Rossi Mario", "Glicemia", "prima")});
    // Text typed on the record screen must survive a double click that hits no line.
    Controllo<QLineEdit>(r.scheda, "txtPaziente")->setText("Sullo schermo");
    QVERIFY(r.Apri());
    r.Cerca();
    // A search leaves no line selected.
    QCOMPARE(Controllo<TElencoRighe>(r.f, "lstRecords")->Selezionata(), -1);
    DoppioClic(Controllo<TElencoRighe>(r.f, "lstRecords"), -1);
    QVERIFY(!r.f->isVisible());
    QCOMPARE(Controllo<QLineEdit>(r.scheda, "txtPaziente")->text(), QString("Sullo schermo"));
    QVERIFY(Controllo<QLabel>(r.scheda, "lblPosizione")->text().isEmpty());
    QVERIFY(r.Reg().eventi.isEmpty());
  }

  void printsTheListAsPdf() {
    TRicerca r;
    ArchivioRossi();
    // The temporary folder and the PDF in it are removed when the test ends.
    QTemporaryDir dir;
    const QString pdf = dir.filePath("elenco.pdf");
    // The print target is queued before the print is triggered.
    r.Reg().stampe << pdf;
    QVERIFY(r.Apri());
    r.Cerca({{"txtEsame", "glic"}});
    Controllo<QPushButton>(r.f, "btnStampa")->click();
    QCOMPARE(r.Reg().Testi("stampa").size(), 1);
    QVERIFY(QFile::exists(pdf));
    const QString testo = TestoPdf(pdf);
    QVERIFY2(testo.contains("Riepilogo analisi cliniche"), qPrintable(testo));
    for (const std::string& riga : Controllo<TElencoRighe>(r.f, "lstRecords")->Righe()) {
      // Each line's columns, whatever the spacing the text extraction gives.
      const QStringList parole = Testo(riga).simplified().split(' ');
      QVERIFY2(testo.simplified().contains(parole.join(' ')), qPrintable(Testo(riga)));
    }
    // ROSSINI ANNA is the Emocromo record, which the exam filter excludes.
    QVERIFY(!testo.contains("ROSSINI"));
  }

  void closingEmptiesTheList() {
    TRicerca r;
    ArchivioRossi();
    QVERIFY(r.Apri());
    r.Cerca();
    QCOMPARE(Controllo<TElencoRighe>(r.f, "lstRecords")->Conta(), 4);
    // btnChiudi closes the screen just as btnAnnulla does in archiveErrorKeepsTheFilters.
    Controllo<QPushButton>(r.f, "btnChiudi")->click();
    QVERIFY(!r.f->isVisible());
    QCOMPARE(Controllo<TElencoRighe>(r.f, "lstRecords")->Conta(), 0);
    QVERIFY(Controllo<QLabel>(r.f, "lblAttendere")->isHidden());
    QVERIFY(r.Reg().eventi.isEmpty());
  }

  void recordScreenOpensTheSearch() {
    TAmbiente amb;
    TfrmAnalisiCliniche* scheda = Schermate::AnalisiCliniche();
    scheda->show();
    Archivia({Scheda("Rossi Mario", "Glicemia", "prima"), Scheda("Bianchi Anna", "Emocromo", "seconda")});
    // The hook runs while the search dialog is modal, so the whole search and the double click
    // happen inside it.
    amb.Reg().suModale = [&](QDialog* d) {
      auto* f = qobject_cast<TfrmTrovaAnalisi*>(d);
      QVERIFY(f);
      QCOMPARE(f->parentWidget(), scheda);
      Controllo<QLineEdit>(f, "txtPaziente")->setText("bianchi");
      Controllo<QPushButton>(f, "btnCerca")->click();
      // The filter "bianchi" leaves one line, Bianchi Anna, which is archive record 2.
      DoppioClic(Controllo<TElencoRighe>(f, "lstRecords"), 0);
    };
    Controllo<QToolButton>(scheda, "cmdTrova")->click();
    QCOMPARE(amb.Reg().Testi("modale"), QStringList{"frmTrovaAnalisi"});
    QCOMPARE(Controllo<QLabel>(scheda, "lblPosizione")->text(), QString("2"));
    QCOMPARE(Controllo<QLineEdit>(scheda, "txtNote")->text(), QString("seconda"));
    // No dialog remains as a child of the record screen, so the search screen is destroyed on
    // return.
    QVERIFY(scheda->findChildren<QDialog*>().isEmpty());  // destroyed on return
  }
};

SORBATEL_TEST_SCHERMO(TestTrovaAnalisi)
#include "TrovaAnalisi.moc"
