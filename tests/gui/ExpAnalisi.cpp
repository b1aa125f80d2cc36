/*
 * Exercises the screen that shows the archive of clinical analyses in a grid and exports it as an
 * XLS file. The slots cover layout, grid contents, the confirm-then-open question sequence,
 * byte-exact output, and what happens when file calls fail. TSchermo pairs a fresh TAmbiente with
 * the screen, so each slot starts from an empty program folder. CreaArchivio fills the archive
 * before Apri builds the screen, because the grid shows what the archive held when the screen
 * opened. Scripted answers are queued before the export click, and faults armed with
 * FallisciChiamata are cleared by NessunGuasto in cleanup so they cannot reach the next row.
 */
#include "output/ExpAnalisi.h"

#include <sys/stat.h>

#include <QtTest>
#include <QtWidgets>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <utility>

#include "../data/TreSchede.h"
#include "app/Schermate.h"
#include "core/archive/Archivio.h"
#include "core/common/FileIo.h"
#include "core/common/Percorsi.h"
#include "guida/Guida.h"
#include "support/Ambiente.h"
#include "support/Schermi.h"
#include "widgets/ImmagineAttiva.h"

namespace {
using Piattaforma::Risposta;

// Expected texts of the export question, the success question, the failure message and the
// partial-read message; they are compared exactly, including the order of the line-break
// characters in each.
const QString kDomanda = QString::fromUtf8(
    "L'esportazione dei dati in Excel può richiedere diversi minuti a seconda del numero di schede "
    "presenti in archivio.\r\n\r\nSi vuole esportare i dati adesso?");
const QString kFatto = QString::fromUtf8(
    "Le schede in archivio sono state esportate con successo.\r\n\r\nSi vuole aprire il file di Excel?");
const QString kErrore = QString::fromUtf8(
    "Attenzione: il sistema non permette di esportare i dati.\n\r\n\r"
    "Accertarsi che il file di Excel non sia già aperto.");
const QString kLetturaFallita = QString::fromUtf8(
    "Attenzione: non è stato possibile leggere tutte le schede dell'archivio: i dati non sono stati "
    "esportati.");
// One empty text cell as the export writes it; the empty-archive test counts it to prove that
// every data cell of the blank grid was written empty.
const std::string kCellaVuota = "<td style=\"text-align: left;\" sdnum=\"1040;0;@\"></td>";

// Reads the whole file as raw bytes, in binary mode so line endings are not translated; if the
// file is missing, the stream fails and the result is an empty string.
std::string Leggi(const QString& path) {
  std::ifstream f(path.toStdString(), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

// Raw bytes of the archive, used to prove that exporting edited cells leaves the archive
// untouched.
std::string Archivio() { return Leggi(QString::fromStdString(Percorsi::File(Percorsi::kArchivio))); }

// Writes the three test records to the archive of the current program folder; it must run before
// Apri for the grid to show them.
void CreaArchivio() {
  auto a = ApriArchivio();
  for (const TScheda& s : TreSchede()) a->Accoda(s);
  a->Chiudi();
}

// Counts occurrences including overlapping ones, since each search resumes one past the previous
// hit; for example, "aa" in "aaa" counts 2.
int Conta(const std::string& testo, const std::string& pezzo) {
  int n = 0;
  for (auto i = testo.find(pezzo); i != std::string::npos; i = testo.find(pezzo, i + 1)) ++n;
  return n;
}

// Sends an enter event straight to the widget, as a pointer arriving over it would, without moving
// the real cursor.
void Entra(QWidget* w) {
  QEnterEvent e(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
  QApplication::sendEvent(w, &e);
}

// The export screen opened in a fresh program folder.
struct TSchermo {
  // Declared before f, so it is destroyed after the screen: members are destroyed in reverse
  // order.
  TAmbiente amb;
  // Empty until Apri; a second Apri replaces and destroys the earlier screen.
  std::unique_ptr<TfrmExpAnalisi> f;
  QString File() const { return amb.File(Percorsi::kEsportazione); }
  Piattaforma::TRegistratore& Reg() { return amb.Reg(); }
  void Apri() {
    f = std::make_unique<TfrmExpAnalisi>();
    f->show();
  }
  void Clic(const char* nome) const {
    QTest::mouseClick(Controllo<TImmagineAttiva>(f.get(), nome), Qt::LeftButton);
  }
  QAbstractItemModel* Griglia() const { return Controllo<QTableView>(f.get(), "grdRecords")->model(); }
  QModelIndex Indice(int r, int c) const { return Griglia()->index(r, c); }
  QString Cella(int r, int c) const { return Indice(r, c).data().toString(); }
  // Writes through the model as a committed edit would, and fails the test if the model refuses
  // the value.
  void Modifica(int r, int c, const QString& testo) const {
    QVERIFY(Griglia()->setData(Indice(r, c), testo));
  }
  // Answers are queued before the click because the export asks its questions during it: the first
  // answers the export question, the second the open-the-file question.
  void Esporta(QList<Risposta> risposte) {
    Reg().risposte = std::move(risposte);
    Clic("cmdEsporta");
  }
};
}  // namespace

class TestExpAnalisi : public QObject {
  Q_OBJECT
 private slots:
  // Runs after every slot and data row, so a fault that was armed but never reached cannot make
  // the next test fail.
  void cleanup() { FileIo::NessunGuasto(); }

  void screenAsDesigned() {
    TAmbiente amb;
    TfrmExpAnalisi* f = Schermate::ExpAnalisi();
    QVERIFY(!f->isVisible());
    QCOMPARE(f->windowTitle(), QString(" Esporta archivio analisi cliniche in Excel"));
    QCOMPARE(f->size(), QSize(862, 560));
    QCOMPARE(f->minimumSize(), f->maximumSize());
    // Fixed size, with no close, minimise or maximise buttons.
    QVERIFY(!(f->windowFlags() & (Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint)));
    QCOMPARE(Controllo<QFrame>(f, "panContainer")->geometry().size(), QSize(837, 533));
    QCOMPARE(Controllo<QFrame>(f, "panContainer")->geometry().center(), f->rect().center());
    QCOMPARE(Controllo<QLabel>(f, "panInfo")->text(), QString("Esportazione archivio in Microsoft Excel."));
    QCOMPARE(Controllo<QLabel>(f, "panInfo")->font().family(), QString("Tahoma"));
    // The hint reads whole in its bar.
    QVERIFY(Controllo<QLabel>(f, "panInfo")
                ->fontMetrics()
                .horizontalAdvance(Controllo<QLabel>(f, "panInfo")->text()) <=
            Controllo<QLabel>(f, "panInfo")->contentsRect().width());
    for (const char* nome : {"cmdEsporta", "cmdGuida", "cmdEsci"})
      QCOMPARE(Controllo<TImmagineAttiva>(f, nome)->cursor().shape(), Qt::PointingHandCursor);

    auto* g = Controllo<QTableView>(f, "grdRecords");
    auto* m = g->model();
    QCOMPARE(g->size(), QSize(821, 409));
    QVERIFY(g->alternatingRowColors());
    // An empty archive still shows 10 blank rows of 15 columns.
    QCOMPARE(m->rowCount(), 10);
    QCOMPARE(m->columnCount(), 15);
    // What a user meets in each column: its title, whole in its header, and
    // a cell that opens for typing or does not.
    const QStringList titoli{"N.",
                             "Paziente",
                             "Codice fiscale",
                             "Referto n.",
                             "Data referto",
                             "Data prelievo",
                             "Esame",
                             "Risultato",
                             "U.M.",
                             "Valori di riferimento",
                             "Esito",
                             "Commento",
                             "Firmatario referto",
                             "Note",
                             "Risultato allarmante"};
    // Columns whose cells must not open an editor on F2; every other column must open one.
    const QStringList fisse{"N.", "Data prelievo", "Esame", "Risultato", "U.M."};
    f->show();
    QVERIFY(QTest::qWaitForWindowExposed(f));
    const QFontMetrics metrica(g->horizontalHeader()->font());
    for (int c = 0; c < 15; ++c) {
      const QString titolo = m->headerData(c, Qt::Horizontal).toString();
      QCOMPARE(titolo, titoli[c]);
      // The title plus an 8-pixel margin must fit the column width, so no header is clipped.
      QVERIFY2(metrica.horizontalAdvance(titolo) + 8 <= g->columnWidth(c), qPrintable(titolo));
      // Only the first and last rows are probed, each starting empty.
      for (int r : {0, 9}) {
        QCOMPARE(m->index(r, c).data().toString(), QString());
        g->setCurrentIndex(m->index(r, c));
        QTest::keyClick(g, Qt::Key_F2);
        // (an editor closed before may linger hidden until deleted: the open one is the visible one)
        QLineEdit* editor = nullptr;
        for (auto* e : g->viewport()->findChildren<QLineEdit*>())
          if (e->isVisible()) editor = e;
        // An editor opens exactly when the column is not one of the fixed ones.
        QVERIFY2((editor != nullptr) == !fisse.contains(titolo), qPrintable(titolo));
        // Escape closes the editor without committing, so the cell stays empty.
        if (editor) QTest::keyClick(editor, Qt::Key_Escape);
      }
    }
    // Every one of the 10 rows is 21 pixels high.
    for (int r = 0; r < 10; ++r) QCOMPARE(g->rowHeight(r), 21);
  }

  void threeRecordsFillTheGridAndMakeTheExpectedFile() {
    TSchermo s;
    CreaArchivio();
    s.Apri();
    // Three records give three rows, and column N. counts from 1.
    QCOMPARE(s.Griglia()->rowCount(), 3);
    for (int r = 0; r < 3; ++r) QCOMPARE(s.Cella(r, 0), QString::number(r + 1));
    QCOMPARE(s.Cella(0, 1), QString::fromUtf8("Nicolò Rossi"));
    QCOMPARE(s.Cella(0, 7), QString("<5"));
    QCOMPARE(s.Cella(0, 14), QString::fromUtf8("Sì"));
    QCOMPARE(s.Cella(1, 1), QString("Anna Verdi"));
    QCOMPARE(s.Cella(1, 13), QString("Ripetere fra 3 mesi"));
    QCOMPARE(s.Cella(2, 14), QString("No"));
    QVERIFY(s.Griglia()->flags(s.Indice(0, 3)).testFlag(Qt::ItemIsEditable));
    // U.M. stays read-only even when it holds data.
    QVERIFY(!s.Griglia()->flags(s.Indice(0, 8)).testFlag(Qt::ItemIsEditable));

    // Yes to exporting and No to opening: two confirmations are recorded, and the file is compared
    // byte for byte with the stored reference.
    s.Esporta({Risposta::Si, Risposta::No});
    QCOMPARE(s.Reg().Testi(), (QStringList{kDomanda, kFatto}));
    QCOMPARE(s.Reg().Testi("conferma").size(), 2);
    QCOMPARE(Leggi(s.File()), Leggi(SORBATEL_TEST_DATA "/Esportazione_tre_schede.xls"));
  }

  void emptyArchiveExportsTenEmptyRows() {
    TSchermo s;
    s.Apri();
    QCOMPARE(s.Griglia()->rowCount(), 10);
    QCOMPARE(s.Cella(0, 0), QString());
    s.Esporta({Risposta::Si, Risposta::No});
    const std::string file = Leggi(s.File());
    // One header row plus 10 blank rows; each row carries 14 cells, one fewer than the grid's 15
    // columns, so there are 14 header cells and 10 × 14 = 140 data cells, all of them empty.
    QCOMPARE(Conta(file, "<tr>"), 11);
    QCOMPARE(Conta(file, "<td"), 14 + 140);
    QCOMPARE(Conta(file, kCellaVuota), 140);
  }

  void unreadableArchiveLeavesTheEmptyGridSilently() {
    TSchermo s;
    // Points the program folder at a path that does not exist, so the archive cannot be read; the
    // screen must fall back to 10 blank rows and raise no message.
    Percorsi::ImpostaCartella(s.amb.Cartella().toStdString() + "manca/ancora");
    s.Apri();
    QCOMPARE(s.Griglia()->rowCount(), 10);
    QVERIFY(s.Reg().eventi.isEmpty());
  }

  void editedCellIsExportedAndTheArchiveStaysAsItWas() {
    TSchermo s;
    CreaArchivio();
    const std::string archivio = Archivio();
    s.Apri();
    auto* g = Controllo<QTableView>(s.f.get(), "grdRecords");
    // One edit committed, one still in its editor when the command is clicked.
    s.Modifica(1, 9, " < 180 ");
    g->setCurrentIndex(s.Indice(0, 1));
    // The editor is left open with uncommitted text; finding that text in the file shows the
    // export takes in the pending edit.
    g->edit(s.Indice(0, 1));
    auto* editor = g->viewport()->findChild<QLineEdit*>();
    QVERIFY(editor);
    editor->setText("Mario & Figli");
    s.Esporta({Risposta::Si, Risposta::No});
    const std::string file = Leggi(s.File());
    QVERIFY(file.find(">Mario &amp; Figli</td>") != std::string::npos);
    // The blanks around " < 180 " are dropped and < is escaped; & is escaped in the other cell.
    QVERIFY(file.find(">&lt; 180</td>") != std::string::npos);
    // Row 0's stored name, in its Windows-1252 bytes, must be gone from the output.
    QVERIFY(file.find("Nicol\xF2") == std::string::npos);
    // The archive is byte-identical after the export: edits reach only the file.
    QCOMPARE(Archivio(), archivio);

    s.f->close();
    // Reopening reads the archive again, so both edits disappear from the grid.
    s.Apri();
    QCOMPARE(s.Cella(0, 1), QString::fromUtf8("Nicolò Rossi"));
    QCOMPARE(s.Cella(1, 9), QString("< 200"));
  }

  // Each row arms one failure: either the n-th call of one FileIo operation fails, or the export
  // file is made read-only, in which case guasto and n are not used.
  void failedExportKeepsTheEarlierFile_data() {
    QTest::addColumn<bool>("solaLettura");
    QTest::addColumn<int>("guasto");  // the file call that fails
    QTest::addColumn<int>("n");       // its n-th call
    using C = FileIo::TChiamata;
    QTest::newRow("write error") << false << int(C::Scrivi) << 1;
    QTest::newRow("read-only file") << true << -1 << 0;
    // The archive is opened first, to read the rows.
    QTest::newRow("temporary cannot be made") << false << int(C::Apri) << 2;
    QTest::newRow("fsync error") << false << int(C::Fsync) << 1;
    QTest::newRow("close error") << false << int(C::Chiudi) << 1;
    QTest::newRow("rename error") << false << int(C::Rinomina) << 1;
  }
  void failedExportKeepsTheEarlierFile() {
    QFETCH(bool, solaLettura);
    QFETCH(int, guasto);
    QFETCH(int, n);
    TSchermo s;
    CreaArchivio();
    s.Apri();
    // A first, successful export makes the earlier file that the failed one must leave in place.
    s.Esporta({Risposta::Si, Risposta::No});
    const std::string prima = Leggi(s.File());
    QVERIFY(!prima.empty());
    // Cleared so that the two events checked below come from the failing export only.
    s.Reg().Svuota();

    // Changes a cell so that a write which succeeded would differ from prima.
    s.Modifica(0, 1, "Altro");
    if (solaLettura)
      QCOMPARE(::chmod(s.File().toLocal8Bit().constData(), 0444), 0);
    else
      FileIo::FallisciChiamata(static_cast<FileIo::TChiamata>(guasto), n);
    s.Esporta({Risposta::Si, Risposta::Si});
    // Disarmed at once so the file reads below run without faults.
    FileIo::NessunGuasto();
    // Two events, the export question and then the error; the open question is never asked, so the
    // second Yes goes unused.
    QCOMPARE(s.Reg().eventi.size(), 2);
    QCOMPARE(s.Reg().eventi[1].tipo, QString("messaggio"));
    QCOMPARE(s.Reg().eventi[1].testo, kErrore);
    QCOMPARE(Leggi(s.File()), prima);
    // Only the archive and the export file remain, hidden files included: nothing made during the
    // failed export is left behind.
    QCOMPARE(QDir(s.amb.Cartella()).entryList(QDir::Files | QDir::Hidden).size(), 2);  // archive and export
  }

  void answers_data() {
    QTest::addColumn<QList<Risposta>>("risposte");
    QTest::addColumn<bool>("scritto");
    QTest::addColumn<bool>("aperto");
    // Each row gives the answers in order, whether the file is written, and whether it is opened.
    QTest::newRow("No first") << QList<Risposta>{Risposta::No} << false << false;
    QTest::newRow("Yes, No") << QList<Risposta>{Risposta::Si, Risposta::No} << true << false;
    QTest::newRow("Yes, Yes") << QList<Risposta>{Risposta::Si, Risposta::Si} << true << true;
    // Only No stops, and only No skips opening the file.
    QTest::newRow("closed boxes go on")
        << QList<Risposta>{Risposta::Chiusa, Risposta::Chiusa} << true << true;
    QTest::newRow("Yes, closed") << QList<Risposta>{Risposta::Si, Risposta::Chiusa} << true << true;
  }
  void answers() {
    QFETCH(QList<Risposta>, risposte);
    QFETCH(bool, scritto);
    QFETCH(bool, aperto);
    TSchermo s;
    CreaArchivio();
    s.Apri();
    s.Esporta(risposte);
    QCOMPARE(QFile::exists(s.File()), scritto);
    // One confirmation when the export is refused, two when it goes ahead.
    QCOMPARE(s.Reg().Testi("conferma").size(), scritto ? 2 : 1);
    // The apri event records the path handed over for opening.
    QCOMPARE(s.Reg().Testi("apri"), aperto ? QStringList{s.File()} : QStringList{});
    QVERIFY(s.Reg().Testi("messaggio").isEmpty());
  }

  // A character Windows-1252 lacks, typed into a cell, reaches the file as
  // a numeric reference that spreadsheet programs show as the character; the
  // other rows are the archive's, byte for byte.
  void typedCharactersTheCodePageLacksAreKept() {
    TSchermo s;
    CreaArchivio();
    s.Apri();
    s.Esporta({Risposta::Si, Risposta::No});
    const std::string intatto = Leggi(s.File());
    // The blanks around the text are kept in the grid but dropped from the file.
    s.Modifica(2, 11, QString::fromUtf8(" Łódź ✓ 🩸 5€ <x> "));
    QCOMPARE(s.Cella(2, 11), QString::fromUtf8(" Łódź ✓ 🩸 5€ <x> "));
    s.Esporta({Risposta::Si, Risposta::No});
    std::string file = Leggi(s.File());
    // ó and € exist in Windows-1252 and are written as single bytes; Ł, ź, ✓ and the emoji become
    // decimal references, the emoji as one reference for its whole code point, and < and > are
    // escaped.
    const std::string scritto =
        "&#321;\xF3"
        "d&#378; &#10003; &#129656; 5\x80 &lt;x&gt;";
    const auto dove = file.find(scritto);
    QVERIFY(dove != std::string::npos);
    file.erase(dove, scritto.size());
    // Removing the new text yields the earlier export exactly, which shows this cell was empty
    // before and no other byte changed.
    QCOMPARE(file, intatto);
  }

  // The rows are read from the archive as the file is written: a read that
  // fails part way is said, and the earlier file stays.
  void archiveReadFailingPartWayIsSaid() {
    TSchermo s;
    {
      auto a = ApriArchivio();
      // 1000 copies of one record make the archive long enough to be read in more than one block.
      a->AccodaTutte(std::vector<TScheda>(1000, TreSchede()[0]));
      a->Chiudi();
    }
    s.Apri();
    QCOMPARE(s.Griglia()->rowCount(), 1000);
    QCOMPARE(s.Cella(999, 0), QString("1000"));
    s.Esporta({Risposta::Si, Risposta::No});
    const std::string prima = Leggi(s.File());
    s.Reg().Svuota();
    FileIo::FallisciChiamata(FileIo::TChiamata::Leggi, 2);  // the second block
    s.Esporta({Risposta::Si, Risposta::Si});
    FileIo::NessunGuasto();
    // The partial-read message takes the place of the generic error, no open question follows, and
    // the earlier file stays unchanged.
    QCOMPARE(s.Reg().Testi(), (QStringList{kDomanda, kLetturaFallita}));
    QCOMPARE(s.Reg().eventi[1].tipo, QString("messaggio"));
    QCOMPARE(Leggi(s.File()), prima);
    QVERIFY(s.Reg().Testi("apri").isEmpty());
  }

  void hints_data() {
    QTest::addColumn<QString>("controllo");
    QTest::addColumn<QString>("suggerimento");
    QTest::newRow("cmdEsporta") << "cmdEsporta" << QString("Esporta l'archivio in formato Microsoft Excel.");
    QTest::newRow("cmdGuida") << "cmdGuida"
                              << QString("Visualizza la pagina della guida sensibile al contesto.");
    QTest::newRow("cmdEsci") << "cmdEsci" << QString("Esci da questo ambiente di lavoro.");
  }
  void hints() {
    QFETCH(QString, controllo);
    QFETCH(QString, suggerimento);
    TSchermo s;
    s.Apri();
    // Background areas that must clear the hint when the pointer enters them.
    QWidget* sfondi[] = {s.f.get(), Controllo<QFrame>(s.f.get(), "panContainer"),
                         Controllo<QTableView>(s.f.get(), "grdRecords"),
                         Controllo<QWidget>(s.f.get(), "bkgInfo"),
                         Controllo<QWidget>(s.f.get(), "bkgTitolo")};
    // Each background is entered right after the control, so every clearing starts from a shown
    // hint.
    for (QWidget* sfondo : sfondi) {
      Entra(Controllo<QWidget>(s.f.get(), controllo.toLatin1()));
      QCOMPARE(Controllo<QLabel>(s.f.get(), "panInfo")->text(), suggerimento);
      Entra(sfondo);
      QVERIFY2(Controllo<QLabel>(s.f.get(), "panInfo")->text().isEmpty(), qPrintable(sfondo->objectName()));
    }
    // The banner and the hint text belong to their strips.
    for (const char* nome : {"imgTitolo", "panInfo"})
      QVERIFY(Controllo<QWidget>(s.f.get(), nome)->testAttribute(Qt::WA_TransparentForMouseEvents));
  }

  void guideShowsTheExportTopic() {
    TSchermo s;
    s.Apri();
    QString titolo, testo;
    // The hook reads the guide while it is shown modally, then rejects it to end the modal run.
    s.Reg().suModale = [&](QDialog* d) {
      auto* g = qobject_cast<TfrmGuida*>(d);
      titolo = Controllo<QLabel>(g, "lblTitolo")->text();
      testo = Controllo<QPlainTextEdit>(g, "txtGuida")->toPlainText();
      d->reject();
    };
    s.Clic("cmdGuida");
    QCOMPARE(s.Reg().Testi("modale"), QStringList{"frmGuida"});
    QCOMPARE(titolo, QString("Esportazione archivio analisi cliniche in Excel"));
    // The expected text also goes through a QPlainTextEdit, so its line breaks are normalised the
    // same way as the guide's before comparing.
    QPlainTextEdit atteso;
    atteso.setPlainText(QString::fromUtf8(
        "Il pulsante Esporta archivio consente di esportare l'archivio delle analisi cliniche del paziente "
        "in un foglio di lavoro di Microsoft Excel, che potrà essere aperto con qualsiasi software in grado "
        "di gestire i file in formato XLS (ad esempio, con Open Office, Libre Office o Microsoft "
        "Office).\r\n\r\n"
        "Dopo aver aperto la finestra contenente la griglia dei dati, bisogna fare clic sull'icona di Excel. "
        "Questa operazione crea in tempo reale un file in formato XLS contenente le schede in archivio, che "
        "potrà essere aperto immediatamente rispondendo affermativamente al messaggio di domanda che "
        "appare.\r\n\r\n"
        "A questo punto è sufficiente salvare il file sul proprio disco fisso assegnandogli un nome "
        "qualsiasi."));
    QCOMPARE(testo, atteso.toPlainText());
    // The three paragraphs stay separated by exactly two blank-line gaps.
    QCOMPARE(testo.count("\n\n"), 2);
    // No guide dialog is left behind as a child of the screen.
    QVERIFY(s.f->findChildren<QDialog*>().isEmpty());
  }

  void esciClosesTheModalScreen() {
    TAmbiente amb;
    TfrmExpAnalisi f;
    bool mostrato = false;
    // mostrato proves the screen was visible while running modally, before Esci closes it.
    amb.Reg().suModale = [&](QDialog* d) {
      mostrato = d->isVisible();
      QTest::mouseClick(Controllo<TImmagineAttiva>(d, "cmdEsci"), Qt::LeftButton);
    };
    Piattaforma::EseguiModale(&f);
    QVERIFY(mostrato);
    QVERIFY(!f.isVisible());
  }
};

SORBATEL_TEST_SCHERMO(TestExpAnalisi)
#include "ExpAnalisi.moc"
