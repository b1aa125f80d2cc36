/*
 * Drives the alarming-results screen, TfrmAllarmanti, as a user would, over archives built record
 * by record with Archivia. Each test makes a TAllarmi, which shows the record screen and creates
 * the list screen as its child. After Attiva, the checks read the list's rows, the record screen's
 * controls and the events the registrar logged. The cases are which flags are listed, rereading on
 * each show, empty and unreadable archives, double-clicks handing a record back, finding,
 * printing, and opening from the record screen's command.
 */
#include "lists/Allarmanti.h"

#include <QtTest>
#include <QtWidgets>

#include "app/Schermate.h"
#include "core/archive/Archivio.h"
#include "core/common/Percorsi.h"
#include "record/AnalisiCliniche.h"
#include "support/Ambiente.h"
#include "support/Schermi.h"
#include "widgets/Elenchi.h"

namespace {
// Compared character for character with the logged error text, line breaks included.
const QString kErrore = QString::fromUtf8(
    "Attenzione: il sistema non permette di accedere all'archivio.\n\r\n\r"
    "Accertarsi di possedere i privilegi di scrittura nella cartella di installazione del programma.");
const QString kListaVuota = QString::fromUtf8("Ricerca non applicabile: la lista non contiene nessuna voce.");

// Every record gets the same date, exam, result and outcome, so two records of one patient differ
// only in notes and alarm flag, which the twin test relies on.
TScheda Scheda(const std::string& paziente, const std::string& allarme, const std::string& note = "") {
  TScheda s;
  s.Scrivi(Campo::Paziente, paziente);
  s.Scrivi(Campo::Data, "04/03/2021");
  s.Scrivi(Campo::Esame, "Glicemia");
  s.Scrivi(Campo::Risultato, "160");
  s.Scrivi(Campo::Esito, "FUORI NORMA");
  s.Scrivi(Campo::Note, note);
  s.Scrivi(Campo::Allarme, allarme);
  return s;
}

// Appends in vector order through one handle, so the first record is number 1, the second number
// 2, as the position checks expect.
void Archivia(const std::vector<TScheda>& schede) {
  auto a = ApriArchivio();
  for (const TScheda& s : schede) a->Accoda(s);
  a->Chiudi();
}

// Takes the first 25 bytes of each row as the patient column, converts them from Windows-1252 and
// trims the padding; a shorter row is taken whole.
QStringList Pazienti(const TElencoRighe* l) {
  QStringList v;
  for (const std::string& r : l->Righe()) v << Piattaforma::Da1252(r.substr(0, 25)).trimmed();
  return v;
}

// A negative row clicks 20 pixels in and 5 above the viewport's bottom, below the few lines drawn,
// so nothing is selected.
void DoppioClic(TElencoRighe* l, int riga) {
  const QPoint dove = riga >= 0 ? l->visualRect(l->model()->index(riga, 0)).center()
                                : QPoint(20, l->viewport()->height() - 5);  // below the lines
  QTest::mouseDClick(l->viewport(), Qt::LeftButton, {}, dove);
}

// The record screen shown, and the alarming-results screen opened from it.
struct TAllarmi {
  // Declared first, so it is built before the record screen is fetched and destroyed after the
  // destructor has deleted f.
  TAmbiente amb;
  TfrmAnalisiCliniche* scheda = Schermate::AnalisiCliniche();
  TfrmAllarmanti* f = nullptr;

  TAllarmi() {
    scheda->show();
    f = new TfrmAllarmanti(scheda);
  }
  ~TAllarmi() { delete f; }
  Piattaforma::TRegistratore& Reg() { return amb.Reg(); }
};
}  // namespace

class TestAllarmanti : public QObject {
  Q_OBJECT
 private slots:
  // Of the six flags only the exact kAllarmeSi is listed: empty, kAllarmeNo, "SI" and another
  // spelling are left out. The stale search set before showing is cleared by the show, both in
  // UltimaRicerca and in the find box.
  void listsOnlyTheExactSiOnEveryShow() {
    TAllarmi a;
    Archivia({Scheda("Uno", kAllarmeSi), Scheda("Due", kAllarmeNo), Scheda("Tre", ""),
              Scheda("Quattro", "s\xEC"), Scheda("Cinque", "SI"), Scheda("Sei", kAllarmeSi)});
    TfrmAllarmanti::UltimaRicerca = "vecchia";
    Controllo<QLineEdit>(a.f, "txtTrova")->setText("vecchia");
    QVERIFY(Attiva(a.f));
    QCOMPARE(a.f->windowTitle(), QString(" Riepilogo esami clinici con risultati allarmanti"));
    QCOMPARE(a.f->size(), QSize(862, 560));
    QCOMPARE(Controllo<QFrame>(a.f, "panContainer")->size(), QSize(833, 529));
    QVERIFY(!Controllo<QLabel>(a.f, "imgAllarmanti")->pixmap().isNull());
    QCOMPARE(Controllo<QLabel>(a.f, "lblNota")->text(),
             QString("Fare doppio clic su una voce in elenco per richiamare la scheda"));
    QVERIFY(a.f->findChildren<QLabel*>("lblTrovate").isEmpty());
    QCOMPARE(Pazienti(Controllo<TElencoRighe>(a.f, "lstRecords")), (QStringList{"Uno", "Sei"}));
    QVERIFY(TfrmAllarmanti::UltimaRicerca.empty() && Controllo<QLineEdit>(a.f, "txtTrova")->text().isEmpty());
    QCOMPARE(QApplication::focusWidget(), Controllo<QLineEdit>(a.f, "txtTrova"));
    QVERIFY(a.Reg().eventi.isEmpty());

    // Shown again: the list is read afresh.
    Controllo<QPushButton>(a.f, "btnChiudi")->click();
    // Closing empties the list; the record appended afterwards appearing on the next show proves
    // the rows are read afresh.
    QCOMPARE(Controllo<TElencoRighe>(a.f, "lstRecords")->Conta(), 0);
    Archivia({Scheda("Sette", kAllarmeSi)});
    QVERIFY(Attiva(a.f));
    QCOMPARE(Pazienti(Controllo<TElencoRighe>(a.f, "lstRecords")), (QStringList{"Uno", "Sei", "Sette"}));
  }

  // With no archive the show leaves an empty file behind, and finding in the empty list answers
  // with kListaVuota.
  void missingArchiveGivesAnEmptyList() {
    TAllarmi a;
    QVERIFY(Attiva(a.f));
    QCOMPARE(QFileInfo(a.amb.File(Percorsi::kArchivio)).size(), 0);
    QVERIFY(QFile::exists(a.amb.File(Percorsi::kArchivio)));
    QCOMPARE(Controllo<TElencoRighe>(a.f, "lstRecords")->Conta(), 0);
    Controllo<QLineEdit>(a.f, "txtTrova")->setText("uno");
    Controllo<QPushButton>(a.f, "btnTrova")->click();
    QCOMPARE(a.Reg().Testi("messaggio"), QStringList{kListaVuota});
  }

  void archiveErrorIsReported() {
    TAllarmi a;
    // A folder in the archive's place makes it unopenable: one error is logged and the screen
    // still shows, with an empty list.
    QVERIFY(QDir().mkpath(a.amb.File(Percorsi::kArchivio)));
    QVERIFY(Attiva(a.f));
    QCOMPARE(a.Reg().eventi.size(), 1);
    QCOMPARE(a.Reg().eventi.first().tipo, QString("errore"));
    QCOMPARE(a.Reg().eventi.first().testo, kErrore);
    QCOMPARE(Controllo<TElencoRighe>(a.f, "lstRecords")->Conta(), 0);
    QVERIFY(a.f->isVisible());
  }

  // Records 1 and 3 share patient and result line; only 1 is flagged. Double-clicking Rossi
  // Mario's row brings record 3 to the record screen, with its notes and its flag unticking the
  // tick set before; the list screen then hides and empties its list.
  void doubleClickHandsBackTheLaterTwin() {
    TAllarmi a;
    // Same result line: only the flag and the notes differ.
    Archivia({Scheda("Rossi Mario", kAllarmeSi, "allarmante"), Scheda("Verdi Ugo", kAllarmeSi, "altro"),
              Scheda("Rossi Mario", kAllarmeNo, "gemella")});
    Controllo<QCheckBox>(a.scheda, "chkAllarme")->setChecked(true);
    QVERIFY(Attiva(a.f));
    QCOMPARE(Pazienti(Controllo<TElencoRighe>(a.f, "lstRecords")), (QStringList{"Rossi Mario", "Verdi Ugo"}));
    DoppioClic(Controllo<TElencoRighe>(a.f, "lstRecords"), 0);
    QVERIFY(!a.f->isVisible());
    QCOMPARE(Controllo<QLabel>(a.scheda, "lblPosizione")->text(), QString("3"));
    QCOMPARE(Controllo<QLineEdit>(a.scheda, "txtNote")->text(), QString("gemella"));
    QVERIFY(!Controllo<QCheckBox>(a.scheda, "chkAllarme")->isChecked());
    QCOMPARE(Controllo<TElencoRighe>(a.f, "lstRecords")->Conta(), 0);
  }

  // With no row selected the double-click only closes the screen: the typed patient stays and no
  // position appears.
  void doubleClickWithoutSelectionClosesAndChangesNothing() {
    TAllarmi a;
    Archivia({Scheda("Rossi Mario", kAllarmeSi)});
    Controllo<QLineEdit>(a.scheda, "txtPaziente")->setText("Sullo schermo");
    QVERIFY(Attiva(a.f));
    DoppioClic(Controllo<TElencoRighe>(a.f, "lstRecords"), -1);
    QVERIFY(!a.f->isVisible());
    QCOMPARE(Controllo<QLineEdit>(a.scheda, "txtPaziente")->text(), QString("Sullo schermo"));
    QVERIFY(Controllo<QLabel>(a.scheda, "lblPosizione")->text().isEmpty());
  }

  // Enter moves the focus to the find button without selecting. Each click selects the next
  // matching row and wraps: Rossi Mario (0), Rossini Anna (2), then 0 again. The search is kept
  // lower-cased.
  void findAndEnter() {
    TAllarmi a;
    Archivia({Scheda("Rossi Mario", kAllarmeSi), Scheda("Verdi Ugo", kAllarmeSi),
              Scheda("Rossini Anna", kAllarmeSi)});
    QVERIFY(Attiva(a.f));
    Digita(Controllo<QLineEdit>(a.f, "txtTrova"), "ROSS");
    QTest::keyClick(Controllo<QLineEdit>(a.f, "txtTrova"), Qt::Key_Enter);
    QCOMPARE(QApplication::focusWidget(), Controllo<QPushButton>(a.f, "btnTrova"));
    QCOMPARE(Controllo<TElencoRighe>(a.f, "lstRecords")->Selezionata(), -1);
    QList<int> scelte;
    for (int i = 0; i < 3; ++i) {
      Controllo<QPushButton>(a.f, "btnTrova")->click();
      scelte << Controllo<TElencoRighe>(a.f, "lstRecords")->Selezionata();
    }
    QCOMPARE(scelte, (QList<int>{0, 2, 0}));
    QCOMPARE(TfrmAllarmanti::UltimaRicerca, std::string("ross"));
  }

  void printsWithItsTitle() {
    TAllarmi a;
    Archivia({Scheda("Rossi Mario", kAllarmeSi), Scheda("Verdi Ugo", kAllarmeNo)});
    QTemporaryDir dir;
    const QString pdf = dir.filePath("allarmi.pdf");
    // The queued path is where the print is written, so the click leaves a PDF there.
    a.Reg().stampe << pdf;
    QVERIFY(Attiva(a.f));
    Controllo<QPushButton>(a.f, "btnStampa")->click();
    QProcess p;
    // pdftotext with -layout writes the text to standard output; the run gets up to 30 seconds.
    p.start("pdftotext", {"-layout", pdf, "-"});
    QVERIFY(p.waitForFinished(30000));
    const QString testo = QString::fromUtf8(p.readAllStandardOutput());
    QVERIFY2(testo.contains("Riepilogo esami clinici con risultati allarmanti"), qPrintable(testo));
    QVERIFY(testo.contains("Rossi Mario") && !testo.contains("Verdi Ugo"));
  }

  // Opened by cmdListino, the screen runs modally, so the checks run inside suModale while it is
  // up; the double-click hands record 1 back and no dialog child remains afterwards.
  void recordScreenOpensTheScreen() {
    TAmbiente amb;
    TfrmAnalisiCliniche* scheda = Schermate::AnalisiCliniche();
    scheda->show();
    Archivia({Scheda("Rossi Mario", kAllarmeSi, "prima")});
    QStringList visti;
    amb.Reg().suModale = [&](QDialog* d) {
      auto* f = qobject_cast<TfrmAllarmanti*>(d);
      QVERIFY(f && f->parentWidget() == scheda);
      visti = Pazienti(Controllo<TElencoRighe>(f, "lstRecords"));
      DoppioClic(Controllo<TElencoRighe>(f, "lstRecords"), 0);
    };
    Controllo<QToolButton>(scheda, "cmdListino")->click();
    QCOMPARE(amb.Reg().Testi("modale"), QStringList{"frmAllarmanti"});
    QCOMPARE(visti, QStringList{"Rossi Mario"});
    QCOMPARE(Controllo<QLabel>(scheda, "lblPosizione")->text(), QString("1"));
    QVERIFY(scheda->findChildren<QDialog*>().isEmpty());
    QVERIFY(Schermate::Allarmanti() && !Schermate::Allarmanti()->isVisible());
  }
};

SORBATEL_TEST_SCHERMO(TestAllarmanti)
#include "Allarmanti.moc"
