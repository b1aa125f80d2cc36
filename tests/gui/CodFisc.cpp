/*
 * Drives the fiscal-code check dialog through its widgets and checks its layout, how typed text is
 * shaped, which message each check raises and whether the dialog closes afterwards. Each slot
 * builds a fresh TAmbiente before the dialog, so the events read through amb.Reg() are only the
 * ones that dialog raised. The controlla slot runs once per row of controlla_data. It compares the
 * kind and text of the single recorded event, then checks either the Accepted result or that focus
 * went back to the field.
 */
#include "checks/CodFisc.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "support/Ambiente.h"
#include "support/Schermi.h"

namespace {
// Expected texts of the length, valid and wrong messages; recorded events are compared with them
// exactly, so any change in the dialog's wording must be made here too.
const char* kLunghezza = "Attenzione: il codice fiscale deve essere composto da 16 caratteri alfanumerici.";
const char* kValido = "Il codice fiscale digitato è VALIDO.";
const char* kErrato = "Attenzione: il codice fiscale digitato è ERRATO.";
}  // namespace

class TestCodFisc : public QObject {
  Q_OBJECT
 private slots:
  void fixedDialogWithoutCloseBox() {
    TAmbiente amb;
    // The English default is set just before construction and must read Italian afterwards, so
    // building the dialog is expected to set the process-wide default locale.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    TfrmCodFisc f;
    QCOMPARE(QLocale().language(), QLocale::Italian);
    QCOMPARE(f.windowTitle(), QString(" Controllo codice fiscale"));
    QCOMPARE(f.size(), QSize(478, 254));
    // Equal minimum and maximum sizes mean the dialog cannot be resized.
    QCOMPARE(f.minimumSize(), f.maximumSize());
    QVERIFY(!(f.windowFlags() & Qt::WindowCloseButtonHint));
    QCOMPARE(Controllo<QLabel>(&f, "lblTitolo")->text(),
             QString("Immettere il codice fiscale e premere il pulsante di controllo."));
    QVERIFY(!Controllo<QLabel>(&f, "imgLogo")->pixmap().isNull());
    QCOMPARE(Controllo<QLineEdit>(&f, "txtCodFisc")->font().family(), QString("Courier New"));
    QCOMPARE(Controllo<QLineEdit>(&f, "txtCodFisc")->font().pointSize(), 20);
    QVERIFY(Controllo<QLineEdit>(&f, "txtCodFisc")->font().bold());
  }

  void typedCodeIsTrimmedUpperCaseAndLimited() {
    TAmbiente amb;
    TfrmCodFisc f;
    QVERIFY(Attiva(&f));
    QCOMPARE(QApplication::focusWidget(), Controllo<QLineEdit>(&f, "txtCodFisc"));
    // Two leading blanks then 15 characters: the blanks are dropped and the letters upper-cased as
    // they are typed, leaving 15 characters.
    QTest::keyClicks(Controllo<QLineEdit>(&f, "txtCodFisc"), "  abcdef12g34h567");
    QCOMPARE(Controllo<QLineEdit>(&f, "txtCodFisc")->text(), QString("ABCDEF12G34H567"));
    // A trailing blank disappears at once; other characters are kept.
    QTest::keyClick(Controllo<QLineEdit>(&f, "txtCodFisc"), Qt::Key_Space);
    QCOMPARE(Controllo<QLineEdit>(&f, "txtCodFisc")->text(), QString("ABCDEF12G34H567"));
    QTest::keyClicks(Controllo<QLineEdit>(&f, "txtCodFisc"), "sX");  // the 17th character is refused
    // Of "s" and "X", only "s" fits as the 16th character, and it is upper-cased to S.
    QCOMPARE(Controllo<QLineEdit>(&f, "txtCodFisc")->text(), QString("ABCDEF12G34H567S"));
    // Editing in the middle keeps the caret in place.
    Controllo<QLineEdit>(&f, "txtCodFisc")->setText("ABC");
    Controllo<QLineEdit>(&f, "txtCodFisc")->setCursorPosition(1);
    QTest::keyClick(Controllo<QLineEdit>(&f, "txtCodFisc"), 'x');
    QTest::keyClick(Controllo<QLineEdit>(&f, "txtCodFisc"), 'y');
    // x and y land after A at positions 1 and 2 and are upper-cased, so the caret moved on past
    // each insertion instead of jumping to the end.
    QCOMPARE(Controllo<QLineEdit>(&f, "txtCodFisc")->text(), QString("AXYBC"));
    Controllo<QLineEdit>(&f, "txtCodFisc")->clear();
    // A blank is always trailing when typed, so it never stays.
    Digita(Controllo<QLineEdit>(&f, "txtCodFisc"), QString::fromUtf8("rss-è 1"));
    // The hyphen and the accented letter are not refused while typing; only the blank goes,
    // leaving six characters, and è is expected unchanged.
    QCOMPARE(Controllo<QLineEdit>(&f, "txtCodFisc")->text(), QString::fromUtf8("RSS-è1"));
    // Typing alone raises no message.
    QVERIFY(amb.Reg().eventi.isEmpty());
  }

  void enterMovesToControllaWithoutChecking() {
    TAmbiente amb;
    TfrmCodFisc f;
    QVERIFY(Attiva(&f));
    QTest::keyClicks(Controllo<QLineEdit>(&f, "txtCodFisc"), "abc");
    // Return only moves focus to the check button: nothing is recorded and the dialog stays open.
    QTest::keyClick(Controllo<QLineEdit>(&f, "txtCodFisc"), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), Controllo<QPushButton>(&f, "btnControlla"));
    QVERIFY(amb.Reg().eventi.isEmpty());
    QVERIFY(f.isVisible());
  }

  // Each row gives the text typed, the kind and text of the expected message, and whether the
  // check closes the dialog; only the length message leaves it open.
  void controlla_data() {
    QTest::addColumn<QString>("digitato");
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("testo");
    QTest::addColumn<bool>("chiude");
    QTest::newRow("typed lower case, valid") << "abcdef12g34h567s"
                                             << "informazione" << kValido << true;
    QTest::newRow("leading blanks") << "  ABCDEF12G34H567S"
                                    << "informazione" << kValido << true;
    QTest::newRow("homonym code") << "RSSMRAURTMLARSNL"
                                  << "informazione" << kValido << true;
    QTest::newRow("wrong letter") << "ABCDEF12G34H567T"
                                  << "avviso" << kErrato << true;
    // A 16-character code with a non-ASCII letter passes the length test and is judged wrong by
    // the check itself.
    QTest::newRow("accented letter") << QString::fromUtf8("ABCDEF12È34H567S") << "avviso" << kErrato << true;
    // "?" typed is punctuation the tables value 0; a letter outside the code
    // page must not be taken for it.
    QTest::newRow("question mark") << "ABCDEF12G34H56?B"
                                   << "informazione" << kValido << true;
    QTest::newRow("letter outside the code page")
        << QString::fromUtf8("ABCDEF12G34H56\u0100B") << "avviso" << kErrato << true;
    // Empty and 15-character inputs both fail on length and keep the dialog open.
    QTest::newRow("empty") << ""
                           << "avviso" << kLunghezza << false;
    QTest::newRow("15 characters") << "ABCDEF12G34H567"
                                   << "avviso" << kLunghezza << false;
  }
  void controlla() {
    QFETCH(QString, digitato);
    QFETCH(QString, tipo);
    QFETCH(QString, testo);
    QFETCH(bool, chiude);
    TAmbiente amb;
    TfrmCodFisc f;
    QVERIFY(Attiva(&f));
    Digita(Controllo<QLineEdit>(&f, "txtCodFisc"), digitato);
    QTest::mouseClick(Controllo<QPushButton>(&f, "btnControlla"), Qt::LeftButton);
    // Exactly one event per check: the verdict is the only message raised.
    QCOMPARE(amb.Reg().eventi.size(), 1);
    QCOMPARE(amb.Reg().eventi[0].tipo, tipo);
    QCOMPARE(amb.Reg().eventi[0].testo, testo);
    QCOMPARE(f.isVisible(), !chiude);
    // A closed dialog reports Accepted even when the verdict was ERRATO; after a length error,
    // focus goes back to the field for correction.
    if (chiude) {
      QCOMPARE(f.result(), int(QDialog::Accepted));
    } else {
      QCOMPARE(QApplication::focusWidget(), Controllo<QLineEdit>(&f, "txtCodFisc"));
    }
  }

  void prefilledTextIsShownAndCheckedOnlyOnRequest() {
    TAmbiente amb;
    TfrmCodFisc f;
    // Text set before Attiva bypasses the typing rules, so it stays lower case on show, and no
    // check runs until the button is clicked; the check still finds it valid.
    Controllo<QLineEdit>(&f, "txtCodFisc")->setText("abcdef12g34h567s");
    QVERIFY(Attiva(&f));
    QCOMPARE(Controllo<QLineEdit>(&f, "txtCodFisc")->text(), QString("abcdef12g34h567s"));
    QVERIFY(amb.Reg().eventi.isEmpty());
    Controllo<QPushButton>(&f, "btnControlla")->click();
    QCOMPARE(amb.Reg().Testi("informazione"), QStringList{kValido});
  }

  void prefilledBlankInsideIsWrong() {
    TAmbiente amb;
    TfrmCodFisc f;
    // The inner blank can only be set directly, because typing would remove it; at 16 characters
    // it passes the length test, and the check calls it wrong.
    Controllo<QLineEdit>(&f, "txtCodFisc")->setText("ABCDEF12 34H567S");
    Controllo<QPushButton>(&f, "btnControlla")->click();
    QCOMPARE(amb.Reg().Testi("avviso"), QStringList{kErrato});
  }

  void chiudiClosesWithoutChecking() {
    TAmbiente amb;
    TfrmCodFisc f;
    QVERIFY(Attiva(&f));
    QTest::keyClicks(Controllo<QLineEdit>(&f, "txtCodFisc"), "ABCDEF12G34H567T");
    // A wrong code is typed, yet Chiudi rejects the dialog without checking it.
    Controllo<QPushButton>(&f, "btnChiudi")->click();
    QVERIFY(!f.isVisible());
    QCOMPARE(f.result(), int(QDialog::Rejected));
    QVERIFY(amb.Reg().eventi.isEmpty());
  }

  void runsModallyFromAnOpener() {
    TAmbiente amb;
    QWidget opener;
    auto* f = new TfrmCodFisc(&opener);
    Controllo<QLineEdit>(f, "txtCodFisc")->setText("ABCDEF12G34H567S");
    // The hook clicks Controlla while the dialog runs modally, and the valid verdict accepts the
    // dialog, which ends the modal run with Accepted.
    amb.Reg().suModale = [](QDialog* d) { Controllo<QPushButton>(d, "btnControlla")->click(); };
    QCOMPARE(Piattaforma::EseguiModale(f), int(QDialog::Accepted));
    // The dialog is deleted while opener still exists; the recorded messages outlive it.
    delete f;
    QCOMPARE(amb.Reg().Testi("informazione"), QStringList{kValido});
  }
};

SORBATEL_TEST_SCHERMO(TestCodFisc)
#include "CodFisc.moc"
