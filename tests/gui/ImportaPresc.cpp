/*
 * Tests the dialog that fills the record screen's exam, unit and reference fields from one line of
 * the frequent-exams list file. TImporta builds a test environment, writes the list file and shows
 * the record screen with known old values. Apri installs a hook on the environment's registrar,
 * which runs the test's action on the modal dialog and rejects it if still open, and then clicks
 * the screen's import button. The tests cover layout, file order, double-click import, a search
 * key kept across openings in a static member, minimising, an empty list and printing to PDF.
 */
#include "frequent/ImportaPresc.h"

#include <QtTest>
#include <QtWidgets>

#include "app/Schermate.h"
#include "core/common/Percorsi.h"
#include "core/frequent/EsamiFrequenti.h"
#include "record/AnalisiCliniche.h"
#include "support/Ambiente.h"
#include "support/Schermi.h"
#include "widgets/Elenchi.h"

namespace {
// The exact warning expected when Trova runs on a list with no entries; findOnAnEmptyList compares
// against it.
const QString kListaVuota = QString::fromUtf8("Ricerca non applicabile: la lista non contiene nessuna voce.");

// QVERIFY inside a void helper returns only from the helper, yet the failure is still recorded for
// the running test. Truncate replaces whatever an earlier write left.
void Scrivi(const QString& path, const QByteArray& byte) {
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(byte);
}

// Builds a line in the layout EsamiFrequenti::Riga produces, so the data rows test what that code
// writes, both padded and trimmed.
QByteArray Riga(const char* esame, const char* um = "", const char* rife = "") {
  return QByteArray::fromStdString(EsamiFrequenti::Riga(esame, um, rife));
}

// For row -1 the index is invalid, so visualRect is invalid too and the click lands 5 pixels from
// the left and 30 above the list's bottom, on no entry.
void DoppioClic(TElencoRighe* l, int riga) {
  const QRect r = l->visualRect(l->model()->index(riga, 0));
  QTest::mouseDClick(l->viewport(), Qt::LeftButton, {},
                     r.isValid() ? r.center() : QPoint(5, l->height() - 30));
}

// The record screen with its exam fields filled, the list file holding `contenuto`.
struct TImporta {
  // Declared before scheda, so the environment exists before the record screen is created in the
  // member initializer that follows.
  TAmbiente amb;
  TfrmAnalisiCliniche* scheda = Schermate::AnalisiCliniche();
  explicit TImporta(const QByteArray& contenuto) {
    // The last search key is static and outlives each dialog and test; clearing it keeps one
    // test's key out of the next.
    TfrmImportaPresc::UltimaRicerca.clear();
    Scrivi(amb.File(Percorsi::kEsamiFrequenti), contenuto);
    scheda->show();
    Controllo<QLineEdit>(scheda, "txtEsame")->setText("Vecchio esame");
    Controllo<QLineEdit>(scheda, "txtUM")->setText("vecchia UM");
    Controllo<QLineEdit>(scheda, "txtRife")->setText("vecchi valori");
    // The result field is set so that doubleClickImports can show an import leaves it untouched.
    Controllo<QLineEdit>(scheda, "txtRisultato")->setText("92");
  }
  // Returns the three fields an import writes, in order exam, unit, reference.
  QStringList Campi() const {
    return {Controllo<QLineEdit>(scheda, "txtEsame")->text(), Controllo<QLineEdit>(scheda, "txtUM")->text(),
            Controllo<QLineEdit>(scheda, "txtRife")->text()};
  }
  // Opens the import from the record screen and runs `azione` on it.
  void Apri(const std::function<void(TfrmImportaPresc*)>& azione) {
    // The action is captured by value because the hook is stored in the registrar past this call.
    amb.Reg().suModale = [azione](QDialog* d) {
      auto* f = qobject_cast<TfrmImportaPresc*>(d);
      QVERIFY(f);
      // A failed QVERIFY returns from this lambda only, so the action is skipped when the dialog
      // is not the import one.
      QVERIFY(Attiva(f));
      azione(f);
      // Rejecting a dialog the action left open lets the modal call, and so the click below,
      // return.
      if (f->isVisible()) f->reject();
    };
    // The hook runs while this click is in progress, so every check in the action happens before
    // Apri returns.
    Controllo<QAbstractButton>(scheda, "btnImpEsame")->click();
  }
};
}  // namespace

class TestImportaPresc : public QObject {
  Q_OBJECT
 private slots:
  // Entries appear in file order, trimmed, and a blank line stays as an empty entry. Closing hides
  // the dialog, empties the list and leaves the record's fields and children as they were.
  void layoutAndFileOrder() {
    // Gives four entries: "Sodio", "azotemia" trimmed of its spaces, an empty one from the blank
    // line, then "Glicemia".
    TImporta s("Sodio\r\n  azotemia  \r\n\r\nGlicemia\r\n");
    std::vector<std::string> voci;
    s.Apri([&](TfrmImportaPresc* f) {
      QCOMPARE(f->windowTitle(), QString(" Importazione dati da elenco esami frequenti"));
      QCOMPARE(f->size(), QSize(862, 560));
      QVERIFY(!(f->windowFlags() & Qt::WindowCloseButtonHint));
      for (const char* nome : {"imgLogo", "icoIstruzioni", "imgLente"})
        QVERIFY(!Controllo<QLabel>(f, nome)->pixmap().isNull());
      QCOMPARE(Controllo<QLabel>(f, "lblRigo03")->text(),
               QString("Fare doppio clic su una voce in elenco per richiamare la scheda"));
      QCOMPARE(Controllo<QPushButton>(f, "btnChiudi")->text(), QString("Chiudi"));
      QCOMPARE(Controllo<QPushButton>(f, "btnStampa")->text(), QString("Stampa"));
      QCOMPARE(Controllo<QPushButton>(f, "btnTrova")->text(), QString("Trova"));
      QCOMPARE(Controllo<TElencoRighe>(f, "lstRecords")->font().family(), QString("Courier New"));
      QCOMPARE(QApplication::focusWidget(), Controllo<QLineEdit>(f, "txtTrova"));
      QVERIFY(Controllo<QLineEdit>(f, "txtTrova")->text().isEmpty());
      // Read inside the action because closing clears the list, as the next checks show.
      voci = Controllo<TElencoRighe>(f, "lstRecords")->Righe();
      Controllo<QPushButton>(f, "btnChiudi")->click();
      QVERIFY(!f->isVisible());
      QVERIFY(Controllo<TElencoRighe>(f, "lstRecords")->Righe().empty());
    });
    QCOMPARE(voci, (std::vector<std::string>{"Sodio", "azotemia", "", "Glicemia"}));
    QCOMPARE(s.Campi(), (QStringList{"Vecchio esame", "vecchia UM", "vecchi valori"}));
    // No import dialog stays behind as a child of the record screen.
    QVERIFY(s.scheda->findChildren<QDialog*>().isEmpty());
  }

  void doubleClickImports_data() {
    QTest::addColumn<QByteArray>("riga");
    QTest::addColumn<QStringList>("campi");
    const QStringList completa{QString::fromUtf8("Attività ALT"), QString::fromUtf8("µg/l"), "< 40"};
    // The arguments are single-byte Latin strings, \xE0 for à and \xB5 for µ; the dialog must show
    // them decoded as the expected QStrings.
    QTest::newRow("saved with its padding") << Riga("Attivit\xE0 ALT", "\xB5g/l", "< 40") << completa;
    // Without its trailing padding the line still splits into the same three fields.
    QTest::newRow("saved trimmed") << Riga("Attivit\xE0 ALT", "\xB5g/l", "< 40").trimmed() << completa;
    // A line with only an exam replaces the old unit and reference with empty text instead of
    // keeping them.
    QTest::newRow("only an exam clears unit and values")
        << Riga("Glicemia").trimmed() << QStringList{"Glicemia", "", ""};
    QTest::newRow("an empty entry clears all three") << QByteArray() << QStringList{"", "", ""};
    // A line shorter than the 57 characters of the row name is taken whole as the exam, even when
    // it contains "UM:" and "Rif.", so unit and reference are cleared.
    QTest::newRow("hand-written, shorter than 57")
        << QByteArray("Emocromo completo   UM: x  Rif. y")
        << QStringList{"Emocromo completo   UM: x  Rif. y", "", ""};
  }
  void doubleClickImports() {
    QFETCH(QByteArray, riga);
    QFETCH(QStringList, campi);
    // The tested line sits between two others, so a double-click on row 1 must import that line
    // and no neighbour.
    TImporta s("Azotemia\r\n" + riga + "\r\nSodio\r\n");
    bool chiusa = false;
    s.Apri([&](TfrmImportaPresc* f) {
      DoppioClic(Controllo<TElencoRighe>(f, "lstRecords"), 1);
      // An import both hides the dialog and leaves it Accepted.
      chiusa = !f->isVisible() && f->result() == QDialog::Accepted;
    });
    QVERIFY(chiusa);
    QCOMPARE(s.Campi(), campi);
    QCOMPARE(Controllo<QLineEdit>(s.scheda, "txtRisultato")->text(), QString("92"));  // nothing else touched
    // The import dialog is the only modal shown: no message box follows the import.
    QVERIFY(s.amb.Reg().Testi("modale") == QStringList{"frmImportaPresc"});
  }

  // A double-click that hits no entry closes the dialog and leaves the three fields as they were.
  void doubleClickWithoutASelectionChangesNothing() {
    TImporta s("Azotemia\r\n");
    bool chiusa = false;
    s.Apri([&](TfrmImportaPresc* f) {
      DoppioClic(Controllo<TElencoRighe>(f, "lstRecords"), -1);  // below the last entry
      chiusa = !f->isVisible();
    });
    QVERIFY(chiusa);
    QCOMPARE(s.Campi(), (QStringList{"Vecchio esame", "vecchia UM", "vecchi valori"}));
  }

  // Entries are Glicemia (0), Sodio (1), glicemia post prandiale (2), Azotemia (3). The first
  // search for GLIC finds 0, and a further click on Trova finds 2. Reopening with the same key
  // gives 2 again, while the new key "sodio" finds 1, giving {0, 2, 2, 1}.
  void findKeepsItsKeyAcrossOpenings() {
    TImporta s("Glicemia\r\nSodio\r\nglicemia post prandiale\r\nAzotemia\r\n");
    QList<int> scelte;
    auto trova = [&](TfrmImportaPresc* f, const char* chiave) {
      QTest::keyClicks(Controllo<QLineEdit>(f, "txtTrova"), chiave);
      QTest::keyClick(Controllo<QLineEdit>(f, "txtTrova"),
                      Qt::Key_Return);  // Enter moves to "Trova" and searches nothing
      // Focus moved to Trova with nothing selected shows the first Enter did not search.
      QCOMPARE(QApplication::focusWidget(), Controllo<QPushButton>(f, "btnTrova"));
      QCOMPARE(Controllo<TElencoRighe>(f, "lstRecords")->Selezionata(), -1);
      // This second Enter, on the focused button, runs the search.
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
      scelte << Controllo<TElencoRighe>(f, "lstRecords")->Selezionata();
    };
    s.Apri([&](TfrmImportaPresc* f) {
      trova(f, "GLIC");
      QTest::mouseClick(Controllo<QPushButton>(f, "btnTrova"), Qt::LeftButton);
      scelte << Controllo<TElencoRighe>(f, "lstRecords")->Selezionata();
    });
    // The stored key is lower-case although "GLIC" was typed, so the search ignores case.
    QCOMPARE(TfrmImportaPresc::UltimaRicerca, std::string("glic"));
    // A new opening: the same key continues from the first line, a new key starts again.
    s.Apri([&](TfrmImportaPresc* f) {
      QVERIFY(Controllo<QLineEdit>(f, "txtTrova")->text().isEmpty());
      trova(f, "glic");
    });
    s.Apri([&](TfrmImportaPresc* f) { trova(f, "sodio"); });
    QCOMPARE(scelte, (QList<int>{0, 2, 2, 1}));
    // None of the searches shows a message box.
    QVERIFY(s.amb.Reg().Testi("messaggio").isEmpty());
  }

  void minimisingKeepsTheSearchAndTheChoice() {
    TImporta s("Glicemia\r\nSodio\r\n");
    s.Apri([&](TfrmImportaPresc* f) {
      Controllo<QLineEdit>(f, "txtTrova")->setText("sod");
      Controllo<TElencoRighe>(f, "lstRecords")->Seleziona(1);
      MinimizzaERipristina(f);
      QCOMPARE(Controllo<QLineEdit>(f, "txtTrova")->text(), QString("sod"));
      QCOMPARE(Controllo<TElencoRighe>(f, "lstRecords")->Righe().size(), std::size_t(2));
      QCOMPARE(Controllo<TElencoRighe>(f, "lstRecords")->Selezionata(), 1);
    });
  }

  // The list file is removed after TImporta wrote it, so the dialog opens with no file at all and
  // shows an empty list.
  void findOnAnEmptyList() {
    TImporta s("");
    QFile::remove(s.amb.File(Percorsi::kEsamiFrequenti));
    s.Apri([&](TfrmImportaPresc* f) {
      QVERIFY(Controllo<TElencoRighe>(f, "lstRecords")->Righe().empty());
      Controllo<QLineEdit>(f, "txtTrova")->setText("glic");
      Controllo<QPushButton>(f, "btnTrova")->click();
    });
    // Trova on the empty list gives exactly one message, the warning text above.
    QCOMPARE(s.amb.Reg().Testi("messaggio"), QStringList{kListaVuota});
  }

  // Printing goes to the PDF path queued in the registrar's stampe list; the test reads it back
  // with the pdftotext tool in layout mode.
  void printsTheEntries() {
    TImporta s("Sodio\r\n" + Riga("Glicemia", "mg/dl", "70-110") + "\r\nAzotemia\r\n");
    QTemporaryDir dir;
    const QString pdf = dir.filePath("importa.pdf");
    s.amb.Reg().stampe << pdf;
    s.Apri([&](TfrmImportaPresc* f) { Controllo<QPushButton>(f, "btnStampa")->click(); });
    QProcess p;
    // Needs pdftotext on the PATH; if it cannot start, waitForFinished returns false and the test
    // fails.
    p.start("pdftotext", {"-layout", pdf, "-"});
    QVERIFY(p.waitForFinished());
    const QString testo = QString::fromUtf8(p.readAllStandardOutput());
    QVERIFY2(testo.contains("Riepilogo esami frequenti"), qPrintable(testo));
    const int so = testo.indexOf("Sodio"), g = testo.indexOf("Glicemia"), a = testo.indexOf("Azotemia");
    // Each index must be found and in file order; a missing name gives -1 and fails the chain.
    QVERIFY2(so >= 0 && so < g && g < a, qPrintable(testo));  // file order
    // Layout mode keeps the columns, so one or more spaces separate the exam, the unit and the
    // reference.
    QVERIFY(testo.contains(QRegularExpression("Glicemia +UM: mg/dl +Rif\\. 70-110")));
  }
};

SORBATEL_TEST_SCHERMO(TestImportaPresc)
#include "ImportaPresc.moc"
