/*
 * Exercises the screen that manages the list of frequent exams, which is stored in a text file in
 * the program folder. TLista sets up a fresh test environment, writes the list file if content is
 * given, and activates the screen, which loads the file. Entries are trimmed and kept sorted
 * without regard to case. Adding and deleting only change the on-screen list: the file is
 * rewritten only by Salva e chiudi, and Chiudi senza salvare or a failed save leave it untouched.
 * Warnings and errors are read back from the environment's event registry.
 */
#include "frequent/ListaPresc.h"

#include <QtTest>
#include <QtWidgets>

#include "app/Schermate.h"
#include "core/common/FileIo.h"
#include "core/common/Percorsi.h"
#include "core/common/Testo.h"
#include "core/frequent/EsamiFrequenti.h"
#include "record/AnalisiCliniche.h"
#include "support/Ambiente.h"
#include "support/Schermi.h"
#include "widgets/Elenchi.h"

namespace {
// Exact texts of the warning boxes, compared with what the registry recorded. Note the \n\r\n\r
// break inside the save error.
const QString kNessunEsame =
    QString::fromUtf8("Attenzione: non è stato indicato alcun esame da aggiungere all'elenco.");
const QString kNessunaVoce = QString::fromUtf8(
    "Attenzione: selezionare dall'elenco la voce che si vuole eliminare prima di premere il pulsante di "
    "cancellazione.");
const QString kErroreSalvataggio = QString::fromUtf8(
    "Attenzione: il sistema non permette di aggiornare i dati.\n\r\n\rAccertarsi che il database non sia già "
    "aperto.");

QByteArray Leggi(const QString& path) {
  QFile f(path);
  // A file that cannot be opened reads as a marker rather than as empty bytes, so a missing file
  // never matches an expected empty file.
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void Scrivi(const QString& path, const QByteArray& byte) {
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(byte);
}

// The management screen shown on a list file holding `contenuto` (none: no file).
struct TLista {
  // Members are built in declaration order: the environment first, then the list path it provides,
  // then the screen. Reordering them would build the path or the screen before the environment
  // exists.
  TAmbiente amb;
  QString file = amb.File(Percorsi::kEsamiFrequenti);
  TfrmListaPresc f;
  // Without content no list file is written. Activation is what loads the list, so calling Attiva
  // again reloads it from disk.
  explicit TLista(const QByteArray* contenuto = nullptr) {
    if (contenuto) Scrivi(file, *contenuto);
    Attiva(&f);
  }
  // The rows as the list widget currently shows them, as the raw strings it holds.
  std::vector<std::string> Voci() const { return Controllo<TElencoRighe>(&f, "lstRecords")->Righe(); }
  void Clic(const char* nome) { Controllo<QPushButton>(&f, nome)->click(); }
};

// Builds a full padded row through EsamiFrequenti::Riga; unit and reference default to empty.
std::string Riga(const char* esame, const char* um = "", const char* rife = "") {
  return EsamiFrequenti::Riga(esame, um, rife);
}
}  // namespace

class TestListaPresc : public QObject {
  Q_OBJECT
 private slots:
  void layout() {
    TLista s;
    TfrmListaPresc& f = s.f;
    QCOMPARE(f.windowTitle(), QString(" Gestione elenco esami frequenti"));
    QCOMPARE(f.size(), QSize(862, 560));
    QCOMPARE(f.minimumSize(), f.maximumSize());
    QVERIFY(!(f.windowFlags() & Qt::WindowCloseButtonHint));
    QCOMPARE(Controllo<QLineEdit>(&f, "txtEsame")->maxLength(), 50);
    QCOMPARE(Controllo<QLineEdit>(&f, "txtUM")->maxLength(), 25);
    QCOMPARE(Controllo<QLineEdit>(&f, "txtRife")->maxLength(), 25);
    QCOMPARE(Controllo<TElencoRighe>(&f, "lstRecords")->objectName(), QString("lstRecords"));
    QCOMPARE(Controllo<TElencoRighe>(&f, "lstRecords")->font().family(), QString("Courier New"));
    QCOMPARE(Controllo<TElencoRighe>(&f, "lstRecords")->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(QLocale().language(), QLocale::Italian);
    for (const char* nome : {"imgLogo", "icoIstruzioni"})
      QVERIFY(!Controllo<QLabel>(&f, nome)->pixmap().isNull());
    const std::pair<const char*, const char*> testi[] = {
        {"lblCampo01", "Esame:"},
        {"Label1", "U.M."},
        {"Label2", "Valori di riferimento:"},
        {"lblRigo03",
         "Per rimuovere un esame dall'elenco, selezionarlo con un clic e premere il pulsante Elimina "
         "voce selezionata."}};
    for (const auto& [nome, testo] : testi)
      QCOMPARE(Controllo<QLabel>(&f, nome)->text(), QString::fromUtf8(testo));
    const std::pair<const char*, const char*> pulsanti[] = {{"btnTrova", "Aggiungi all'elenco"},
                                                            {"btnElimina", "Elimina voce selezionata"},
                                                            {"btnStampa", "Stampa elenco"},
                                                            {"btnAnnulla", "Chiudi senza salvare"},
                                                            {"btnChiudi", "Salva e chiudi"}};
    for (const auto& [nome, testo] : pulsanti)
      QCOMPARE(Controllo<QPushButton>(&f, nome)->text(), QString(testo));
  }

  void loadsSortedAndTrimmed() {
    // Covers an empty line, blanks on both sides, a tab inside an entry, and a final line without
    // a line end.
    const QByteArray file = "Sodio  \r\n\r\n  azotemia\r\nGlicemia\tUM\r\n\xC8sterasi\r\nZinco";
    TLista s(&file);
    // Blanks are trimmed but the tab is kept, and the empty line becomes an empty first entry. The
    // order ignores case, so azotemia comes before Glicemia, and the entry starting with a byte
    // above the ASCII range sorts after Zinco.
    QCOMPARE(s.Voci(),
             (std::vector<std::string>{"", "azotemia", "Glicemia\tUM", "Sodio", "Zinco", "\xC8sterasi"}));
    // Items 1500 wide: long lines scroll sideways.
    QCOMPARE(Controllo<TElencoRighe>(&s.f, "lstRecords")
                 ->visualRect(Controllo<TElencoRighe>(&s.f, "lstRecords")->model()->index(0, 0))
                 .width(),
             1500);
    QVERIFY(Controllo<TElencoRighe>(&s.f, "lstRecords")->horizontalScrollBar()->maximum() > 0);
    QCOMPARE(QApplication::focusWidget(), Controllo<QLineEdit>(&s.f, "txtEsame"));
    QVERIFY(s.amb.Reg().eventi.isEmpty());
  }

  void missingOrUnreadableFileGivesAnEmptyList() {
    TLista s;
    QVERIFY(s.Voci().empty());
    s.f.hide();
    // Putting a folder where the file should be makes it impossible to read; the reload must give
    // an empty list with no message.
    QVERIFY(QDir().mkpath(s.file));  // a folder where the file should be
    Attiva(&s.f);
    QVERIFY(s.Voci().empty());
    QVERIFY(s.amb.Reg().eventi.isEmpty());
  }

  void addingByTheEnterChain() {
    const QByteArray file = "Azotemia\r\nSodio\r\n";
    TLista s(&file);
    QTest::keyClicks(Controllo<QLineEdit>(&s.f, "txtEsame"), "  glicemia ");
    // Return on a field moves the focus to the next field and never adds the entry.
    QTest::keyClick(Controllo<QLineEdit>(&s.f, "txtEsame"), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), Controllo<QLineEdit>(&s.f, "txtUM"));
    QTest::keyClicks(Controllo<QLineEdit>(&s.f, "txtUM"), "mg/dl");
    QTest::keyClick(Controllo<QLineEdit>(&s.f, "txtUM"), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), Controllo<QLineEdit>(&s.f, "txtRife"));
    QTest::keyClicks(Controllo<QLineEdit>(&s.f, "txtRife"), "70-110");
    QTest::keyClick(Controllo<QLineEdit>(&s.f, "txtRife"), Qt::Key_Enter);
    QCOMPARE(QApplication::focusWidget(), Controllo<QPushButton>(&s.f, "btnTrova"));
    // Both Return and keypad Enter moved the focus without adding anything.
    QCOMPARE(s.Voci().size(), std::size_t(2));  // Enter only moved on
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // The entry is built from the trimmed exam, the unit and the reference, and goes into sorted
    // position between Azotemia and Sodio.
    QCOMPARE(s.Voci(), (std::vector<std::string>{"Azotemia", Riga("glicemia", "mg/dl", "70-110"), "Sodio"}));
    // Fields are padded, so the full row is 113 characters long.
    QCOMPARE(s.Voci()[1].size(), std::size_t(113));
    for (QLineEdit* e : {Controllo<QLineEdit>(&s.f, "txtEsame"), Controllo<QLineEdit>(&s.f, "txtUM"),
                         Controllo<QLineEdit>(&s.f, "txtRife")})
      QVERIFY(e->text().isEmpty());
    QCOMPARE(QApplication::focusWidget(), Controllo<QLineEdit>(&s.f, "txtEsame"));
    // Duplicates are allowed; the file is written only on save.
    Controllo<QLineEdit>(&s.f, "txtEsame")->setText("Glicemia");
    s.Clic("btnTrova");
    QCOMPARE(s.Voci().size(), std::size_t(4));
    QCOMPARE(Leggi(s.file), file);
    QVERIFY(s.amb.Reg().eventi.isEmpty());
  }

  void addWithoutAnExamWarns() {
    TLista s;
    Controllo<QLineEdit>(&s.f, "txtEsame")->setText("   ");
    Controllo<QLineEdit>(&s.f, "txtUM")->setText("mg/dl");
    Controllo<QLineEdit>(&s.f, "txtUM")->setFocus();
    QWidget* fuocoAlMessaggio = nullptr;
    // The hook runs while the warning box is up, so it records where the focus was at that moment.
    s.amb.Reg().suMessaggio = [&](const Piattaforma::TEvento&) {
      fuocoAlMessaggio = QApplication::focusWidget();
    };
    s.Clic("btnTrova");
    // An exam made only of blanks counts as no exam at all.
    QCOMPARE(s.amb.Reg().Testi("avviso"), QStringList{kNessunEsame});
    QCOMPARE(fuocoAlMessaggio,
             Controllo<QLineEdit>(&s.f, "txtUM"));  // the warning comes first, then the focus moves
    QCOMPARE(QApplication::focusWidget(), Controllo<QLineEdit>(&s.f, "txtEsame"));
    QVERIFY(s.Voci().empty());
    // The unit typed so far survives the warning.
    QCOMPARE(Controllo<QLineEdit>(&s.f, "txtUM")->text(), QString("mg/dl"));
  }

  void deleting() {
    const QByteArray file = "Azotemia\r\nGlicemia\r\n";
    TLista s(&file);
    s.Clic("btnElimina");
    QCOMPARE(s.amb.Reg().Testi("avviso"), QStringList{kNessunaVoce});
    // Seleziona selects the row by index; here row 0 is Azotemia.
    Controllo<TElencoRighe>(&s.f, "lstRecords")->Seleziona(0);
    s.Clic("btnElimina");
    QCOMPARE(s.Voci(), std::vector<std::string>{"Glicemia"});
    // The single recorded event is the earlier warning; deleting asks for no confirmation.
    QCOMPARE(s.amb.Reg().eventi.size(), 1);  // no question
    // The removed entry's selection does not pass to another one.
    s.Clic("btnElimina");
    QCOMPARE(s.amb.Reg().Testi("avviso"), (QStringList{kNessunaVoce, kNessunaVoce}));
    Controllo<TElencoRighe>(&s.f, "lstRecords")->Seleziona(0);
    s.Clic("btnElimina");
    QVERIFY(s.Voci().empty());
    // Deleting never touches the file before a save.
    QCOMPARE(Leggi(s.file), file);
  }

  void saveAndClose() {
    const QByteArray file = "Sodio\r\n\r\n  glicemia   \r\nAzotemia";
    TLista s(&file);
    Controllo<QLineEdit>(&s.f, "txtEsame")->setText("Colesterolo");
    s.Clic("btnTrova");
    s.Clic("btnChiudi");
    QVERIFY(!s.f.isVisible());
    QCOMPARE(s.f.result(), int(QDialog::Accepted));
    QVERIFY(s.Voci().empty());  // emptied on close
    // On saving, every entry ends with \r\n, including the empty first one, so the file starts
    // with \r\n. The padded row is written untrimmed.
    QCOMPARE(Leggi(s.file), "\r\nAzotemia\r\n" + QByteArray::fromStdString(Riga("Colesterolo")) +
                                "\r\nglicemia\r\nSodio\r\n");
    // The next opening reads the saved order back, the new entry trimmed.
    Attiva(&s.f);
    QCOMPARE(s.Voci(), (std::vector<std::string>{"", "Azotemia", Testo::Trim(Riga("Colesterolo")), "glicemia",
                                                 "Sodio"}));
    QVERIFY(s.amb.Reg().eventi.isEmpty());
  }

  void emptyListSavesAnEmptyFile() {
    const QByteArray file = "Sodio\r\n";
    TLista s(&file);
    Controllo<TElencoRighe>(&s.f, "lstRecords")->Seleziona(0);
    s.Clic("btnElimina");
    s.Clic("btnChiudi");
    // With no entries left, nothing is written at all, not even a line end.
    QCOMPARE(Leggi(s.file), QByteArray());
  }

  void closeWithoutSaving() {
    const QByteArray file = "Sodio\r\nAzotemia\r\n";
    TLista s(&file);
    // Deletes row 0 until the list is empty, then adds one entry, so the file would differ if
    // anything were saved.
    while (!s.Voci().empty()) {
      Controllo<TElencoRighe>(&s.f, "lstRecords")->Seleziona(0);
      s.Clic("btnElimina");
    }
    Controllo<QLineEdit>(&s.f, "txtEsame")->setText("Glicemia");
    s.Clic("btnTrova");
    s.Clic("btnAnnulla");
    QVERIFY(!s.f.isVisible());
    QCOMPARE(s.f.result(), int(QDialog::Rejected));
    QCOMPARE(Leggi(s.file), file);
    QVERIFY(s.amb.Reg().eventi.isEmpty());
  }

  // Neither minimising nor Escape may drop what was added, removed or typed.
  void minimiseAndEscapeKeepTheEdits() {
    const QByteArray file = "Azotemia\r\nSodio\r\n";
    TLista s(&file);
    Controllo<TElencoRighe>(&s.f, "lstRecords")->Seleziona(0);
    s.Clic("btnElimina");
    Controllo<QLineEdit>(&s.f, "txtEsame")->setText("Glicemia");
    s.Clic("btnTrova");
    Controllo<QLineEdit>(&s.f, "txtUM")->setText("mg/dl");
    const std::vector<std::string> voci{Riga("Glicemia"), "Sodio"};
    QCOMPARE(s.Voci(), voci);
    MinimizzaERipristina(&s.f);
    QCOMPARE(s.Voci(), voci);
    QCOMPARE(Controllo<QLineEdit>(&s.f, "txtUM")->text(), QString("mg/dl"));
    // Escape goes first to the dialog and then to a field; neither may close the screen or drop
    // the edits.
    QTest::keyClick(&s.f, Qt::Key_Escape);
    QTest::keyClick(Controllo<QLineEdit>(&s.f, "txtUM"), Qt::Key_Escape);
    QVERIFY(s.f.isVisible());
    QCOMPARE(s.Voci(), voci);
    s.Clic("btnChiudi");
    // The entry deleted earlier (Azotemia) stays gone, and the typed unit is not saved because it
    // was never added.
    QCOMPARE(Leggi(s.file), QByteArray::fromStdString(Riga("Glicemia")) + "\r\nSodio\r\n");
    QVERIFY(s.amb.Reg().eventi.isEmpty());
  }

  void failedSaveKeepsTheOldFileAndTheScreen_data() {
    // Each row names the FileIo step made to fail during the save, from opening the temporary to
    // the final rename.
    QTest::addColumn<int>("guasto");
    using C = FileIo::TChiamata;
    QTest::newRow("write") << int(C::Scrivi);
    QTest::newRow("temporary cannot be made") << int(C::Apri);
    QTest::newRow("fsync") << int(C::Fsync);
    QTest::newRow("close") << int(C::Chiudi);
    QTest::newRow("rename") << int(C::Rinomina);
  }
  void failedSaveKeepsTheOldFileAndTheScreen() {
    QFETCH(int, guasto);
    const QByteArray file = "Sodio\r\n";
    TLista s(&file);
    Controllo<QLineEdit>(&s.f, "txtEsame")->setText("Glicemia");
    s.Clic("btnTrova");
    // The chosen call is set to fail, and FileIo::NessunGuasto clears it right after the click so
    // the retry can succeed.
    FileIo::FallisciChiamata(static_cast<FileIo::TChiamata>(guasto), 1);
    s.Clic("btnChiudi");
    FileIo::NessunGuasto();
    QCOMPARE(s.amb.Reg().Testi("messaggio"), QStringList{kErroreSalvataggio});
    QVERIFY(s.f.isVisible());
    QCOMPARE(s.Voci().size(), std::size_t(2));
    QCOMPARE(Leggi(s.file), file);
    // Only the list file remains in the folder: a failed save leaves no temporary file behind.
    QCOMPARE(QDir(s.amb.Cartella()).entryList(QDir::Files), QStringList{Percorsi::kEsamiFrequenti});
    s.Clic("btnChiudi");  // the user tries again
    QVERIFY(!s.f.isVisible());
    QCOMPARE(Leggi(s.file), QByteArray::fromStdString(Riga("Glicemia")) + "\r\nSodio\r\n");
  }

  void printsTheListAsShown() {
    const QByteArray file = "Sodio\r\nAzotemia\r\n";
    TLista s(&file);
    Controllo<QLineEdit>(&s.f, "txtEsame")->setText("Glicemia");
    Controllo<QLineEdit>(&s.f, "txtUM")->setText("mg/dl");
    s.Clic("btnTrova");
    QTemporaryDir dir;
    const QString pdf = dir.filePath("lista.pdf");
    // Queues the PDF path that the next print job writes to, so the printout can be read back with
    // pdftotext.
    s.amb.Reg().stampe << pdf;
    s.Clic("btnStampa");
    QCOMPARE(s.amb.Reg().Testi("stampa").size(), 1);
    QProcess p;
    p.start("pdftotext", {"-layout", pdf, "-"});
    QVERIFY(p.waitForFinished());
    const QString testo = QString::fromUtf8(p.readAllStandardOutput());
    QVERIFY2(testo.contains("Riepilogo esami frequenti"), qPrintable(testo));
    const int a = testo.indexOf("Azotemia"), g = testo.indexOf("Glicemia"), so = testo.indexOf("Sodio");
    // The printout keeps the list order, with Glicemia between Azotemia and Sodio.
    QVERIFY2(a >= 0 && a < g && g < so, qPrintable(testo));
    QVERIFY(testo.contains(QRegularExpression("Glicemia +UM: mg/dl +Rif\\.")));
    QCOMPARE(Leggi(s.file), file);  // printing writes nothing
  }

  void recordScreenOpensAFreshModalScreen() {
    TAmbiente amb;
    TfrmAnalisiCliniche* scheda = Schermate::AnalisiCliniche();
    // A start-up instance of the screen exists but is hidden. The record screen must open a new
    // one instead of reusing it.
    QVERIFY(Schermate::ListaPresc() && Schermate::ListaPresc()->isHidden());
    // Runs while the modal screen is up. It checks that the dialog is a new instance with the
    // record screen as parent, then closes it.
    amb.Reg().suModale = [&](QDialog* d) {
      QVERIFY(qobject_cast<TfrmListaPresc*>(d) && d != Schermate::ListaPresc());
      QCOMPARE(d->parentWidget(), scheda);
      d->reject();
    };
    Controllo<QAbstractButton>(scheda, "btnEsamiFrequenti")->click();
    QCOMPARE(amb.Reg().Testi("modale"), QStringList{"frmListaPresc"});
    // Once closed, no dialog is left among the record screen's children.
    QVERIFY(scheda->findChildren<QDialog*>().isEmpty());
  }
};

SORBATEL_TEST_SCHERMO(TestListaPresc)
#include "ListaPresc.moc"
