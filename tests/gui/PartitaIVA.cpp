/*
 * Tests the partita IVA check dialog TfrmPartitaIva: its fixed window, the key filter that keeps
 * only digits up to eleven, and what the check button reports for each number. Each test builds a
 * TAmbiente before anything else. Its recorder amb.Reg() collects the messages the dialog raises,
 * and the test then reads them back from eventi or Testi. Expected texts come from kLunghezza,
 * kErrato and Valido, so a change to any wording in the dialog must be mirrored here character for
 * character, CRLF pairs included. Some tests prefill the field with setText, which goes around the
 * key filter, to reach the length and digit checks directly.
 */
#include "checks/PartitaIVA.h"

#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "core/checks/Instradamento.h"
#include "support/Ambiente.h"
#include "support/Schermi.h"

namespace {
// Expected avviso when the entry is not eleven characters long. The rows "ten digits" and "empty"
// expect it together with the dialog staying open.
const char* kLunghezza = "Attenzione: la partita IVA deve essere composta da 11 caratteri numerici.";
// Expected avviso for eleven characters that fail the check. The "wrong digit" row expects it, and
// so does a prefilled number holding a letter. The dialog still closes as accepted.
const char* kErrato =
    "Attenzione: il numero di partita IVA digitato risulta ERRATO!\r\n\r\n"
    "Non è quindi possibile fornire informazioni relative all'Ufficio IVA che lo ha rilasciato.";

// Builds the expected informazione text for a valid number by appending the office name and a
// period. With the empty name of the "no office" row it ends in "del Comune di .".
QString Valido(const QString& ufficio) {
  return QString::fromUtf8(
             "Il numero di partita IVA digitato risulta VALIDO.\r\n\r\n"
             "E' stato rilasciato dall'Ufficio IVA del Comune di ") +
         ufficio + ".";
}
}  // namespace

// Each slot makes its own TAmbiente and dialog, so no recorder events or widgets pass from one
// test to the next.
class TestPartitaIva : public QObject {
  Q_OBJECT
 private slots:
  void fixedDialogWithoutCloseBox() {
    TAmbiente amb;
    // The default locale is set to English before the dialog is built. The check two lines down
    // then finds Italian, so building TfrmPartitaIva sets it back.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    TfrmPartitaIva f;
    QCOMPARE(QLocale().language(), QLocale::Italian);
    QCOMPARE(f.windowTitle(), QString(" Controllo partita IVA"));
    QCOMPARE(f.size(), QSize(480, 254));
    // Equal minimum and maximum sizes make the 480x254 window impossible to resize.
    QCOMPARE(f.minimumSize(), f.maximumSize());
    // No close button in the title bar, so the dialog can be left only through its own buttons.
    QVERIFY(!(f.windowFlags() & Qt::WindowCloseButtonHint));
    QCOMPARE(Controllo<QLabel>(&f, "lblTitolo")->text(),
             QString("Immettere il numero di partita IVA e premere il pulsante di controllo."));
    QVERIFY(!Controllo<QLabel>(&f, "imgLogo")->pixmap().isNull());
    QCOMPARE(Controllo<QLineEdit>(&f, "txtPartitaIva")->font().family(), QString("Courier New"));
    QCOMPARE(Controllo<QLineEdit>(&f, "txtPartitaIva")->font().pointSize(), 20);
  }

  void keyFilterTakesDigitsOnlyUpToEleven() {
    TAmbiente amb;
    TfrmPartitaIva f;
    QVERIFY(Attiva(&f));
    QCOMPARE(QApplication::focusWidget(), Controllo<QLineEdit>(&f, "txtPartitaIva"));
    // Only the digits of "12a3B- 4.5,6" get through, leaving "123456"; letters, signs, spaces and
    // punctuation are dropped.
    QTest::keyClicks(Controllo<QLineEdit>(&f, "txtPartitaIva"), "12a3B- 4.5,6");
    QCOMPARE(Controllo<QLineEdit>(&f, "txtPartitaIva")->text(), QString("123456"));
    // From the end of "123456", two Left presses put the cursor between 4 and 5. Backspace removes
    // the 4 and Delete removes the 5, which leaves "1236" with the cursor between 3 and 6.
    QTest::keyClick(Controllo<QLineEdit>(&f, "txtPartitaIva"), Qt::Key_Left);
    QTest::keyClick(Controllo<QLineEdit>(&f, "txtPartitaIva"), Qt::Key_Left);
    QTest::keyClick(Controllo<QLineEdit>(&f, "txtPartitaIva"), Qt::Key_Backspace);
    QTest::keyClick(Controllo<QLineEdit>(&f, "txtPartitaIva"), Qt::Key_Delete);
    QCOMPARE(Controllo<QLineEdit>(&f, "txtPartitaIva")->text(), QString("1236"));
    // Right returns to the end. Of the eleven digits typed next, only "7890123" fit before the
    // length reaches eleven, and "4567" is refused.
    QTest::keyClick(Controllo<QLineEdit>(&f, "txtPartitaIva"), Qt::Key_Right);
    QTest::keyClicks(Controllo<QLineEdit>(&f, "txtPartitaIva"), "78901234567");
    QCOMPARE(Controllo<QLineEdit>(&f, "txtPartitaIva")->text(), QString("12367890123"));
    // Shortcuts, Tab and Escape are keys like any other: discarded.
    QTest::keyClick(Controllo<QLineEdit>(&f, "txtPartitaIva"), Qt::Key_A, Qt::ControlModifier);
    // Ctrl+A was discarded, so nothing is selected and Backspace removes only the last digit:
    // "12367890123" becomes "1236789012".
    QTest::keyClick(Controllo<QLineEdit>(&f, "txtPartitaIva"), Qt::Key_Backspace);
    QCOMPARE(Controllo<QLineEdit>(&f, "txtPartitaIva")->text(), QString("1236789012"));
    // Neither Tab nor Escape moves focus away from the field or closes the dialog.
    QTest::keyClick(Controllo<QLineEdit>(&f, "txtPartitaIva"), Qt::Key_Tab);
    QTest::keyClick(Controllo<QLineEdit>(&f, "txtPartitaIva"), Qt::Key_Escape);
    QCOMPARE(QApplication::focusWidget(), Controllo<QLineEdit>(&f, "txtPartitaIva"));
    QVERIFY(f.isVisible());
    // Return only moves focus to btnControlla. No check runs, so nothing is recorded and the
    // dialog stays visible.
    QTest::keyClick(Controllo<QLineEdit>(&f, "txtPartitaIva"), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), Controllo<QPushButton>(&f, "btnControlla"));
    QVERIFY(amb.Reg().eventi.isEmpty());
    QVERIFY(f.isVisible());
  }

  // Each row gives the digits to type, the expected message type and text, and whether the check
  // closes the dialog.
  void controlla_data() {
    QTest::addColumn<QString>("numero");
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("testo");
    QTest::addColumn<bool>("chiude");
    QTest::newRow("Torino") << "12345670017"
                            << "informazione" << Valido("Torino") << true;
    QTest::newRow("no office") << "12345678903"
                               << "informazione" << Valido("") << true;
    QTest::newRow("Forli") << "00000000406"
                           << "informazione" << Valido(QString::fromUtf8("Forlì")) << true;
    // Rows "101" and "120" expect the same office, and so do "102" and "121".
    QTest::newRow("101") << "00000001016"
                         << "informazione" << Valido("Bologna 2") << true;
    QTest::newRow("120") << "00000001206"
                         << "informazione" << Valido("Bologna 2") << true;
    QTest::newRow("102") << "00000001024"
                         << "informazione" << Valido("Napoli 2") << true;
    QTest::newRow("121") << "00000001214"
                         << "informazione" << Valido("Napoli 2") << true;
    // Differs from the Torino row only in its last digit. It is reported ERRATO, yet chiude is
    // true like the valid rows.
    QTest::newRow("wrong digit") << "12345670018"
                                 << "avviso" << kErrato << true;
    // Length errors keep the dialog open, and the test then expects focus back in the field.
    QTest::newRow("ten digits") << "1234567001"
                                << "avviso" << kLunghezza << false;
    QTest::newRow("empty") << ""
                           << "avviso" << kLunghezza << false;
  }
  void controlla() {
    QFETCH(QString, numero);
    QFETCH(QString, tipo);
    QFETCH(QString, testo);
    QFETCH(bool, chiude);
    TAmbiente amb;
    TfrmPartitaIva f;
    QVERIFY(Attiva(&f));
    // The typed digits pass the key filter. No row has more than eleven, so each is entered whole.
    QTest::keyClicks(Controllo<QLineEdit>(&f, "txtPartitaIva"), numero);
    QTest::mouseClick(Controllo<QPushButton>(&f, "btnControlla"), Qt::LeftButton);
    // One click raises exactly one message, whatever the outcome.
    QCOMPARE(amb.Reg().eventi.size(), 1);
    QCOMPARE(amb.Reg().eventi[0].tipo, tipo);
    QCOMPARE(amb.Reg().eventi[0].testo, testo);
    QCOMPARE(f.isVisible(), !chiude);
    if (chiude) {
      // Closing after a check, valid or ERRATO, always ends the dialog as Accepted.
      QCOMPARE(f.result(), int(QDialog::Accepted));
    } else {
      QCOMPARE(QApplication::focusWidget(), Controllo<QLineEdit>(&f, "txtPartitaIva"));
    }
  }

  // What the check button beside a fiscal-code field does with its text.
  void prefilledByTheRoutingRule_data() {
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("testo");
    // Sixteen digits padded with spaces. The routing rule receives them untrimmed, the field gets
    // them trimmed, and the check still answers with the length warning.
    QTest::newRow("16 digits") << " 1234567890123456 "
                               << "avviso" << kLunghezza;
    QTest::newRow("valid") << "12345670017"
                           << "informazione" << Valido("Torino");
  }
  void prefilledByTheRoutingRule() {
    QFETCH(QString, campo);
    QFETCH(QString, tipo);
    QFETCH(QString, testo);
    TAmbiente amb;
    const std::string codice = Piattaforma::A1252(campo);
    // Both rows must route to TControllo::PartitaIva; otherwise the prefilled dialog below would
    // not be what the check button opens.
    QCOMPARE(Instradamento(codice), TControllo::PartitaIva);
    QWidget opener;
    // Allocated on the heap with opener as parent, and deleted explicitly once EseguiModale
    // returns, before the recorder is read.
    auto* f = new TfrmPartitaIva(&opener);
    Controllo<QLineEdit>(f, "txtPartitaIva")->setText(campo.trimmed());
    // Shown whole, even beyond the typing limit.
    QCOMPARE(Controllo<QLineEdit>(f, "txtPartitaIva")->text(), campo.trimmed());
    // Runs when the dialog goes modal: it presses the check, then rejects the dialog if the check
    // left it open, as the length warning does, so that EseguiModale can return.
    amb.Reg().suModale = [](QDialog* d) {
      Controllo<QPushButton>(d, "btnControlla")->click();
      if (d->isVisible()) d->reject();
    };
    Piattaforma::EseguiModale(f);
    delete f;
    // The recorder holds the modal dialog's name first and then the message, so the message type
    // is in eventi[1].
    QCOMPARE(amb.Reg().Testi(), (QStringList{"frmPartitaIva", testo}));
    QCOMPARE(amb.Reg().eventi[1].tipo, tipo);
  }

  void longPrefilledNumberCanBeShortened() {
    TAmbiente amb;
    TfrmPartitaIva f;
    Controllo<QLineEdit>(&f, "txtPartitaIva")->setText("1234567001701234");
    QVERIFY(Attiva(&f));
    Controllo<QLineEdit>(&f, "txtPartitaIva")->end(false);
    // The prefilled text already has sixteen characters, so the filter refuses the new digit even
    // with the cursor at the end.
    QTest::keyClick(Controllo<QLineEdit>(&f, "txtPartitaIva"), '9');  // still longer than 11: refused
    QCOMPARE(Controllo<QLineEdit>(&f, "txtPartitaIva")->text(), QString("1234567001701234"));
    // Five Backspaces take the sixteen characters down to eleven, leaving "12345670017".
    for (int i = 0; i < 5; ++i) QTest::keyClick(Controllo<QLineEdit>(&f, "txtPartitaIva"), Qt::Key_Backspace);
    QCOMPARE(Controllo<QLineEdit>(&f, "txtPartitaIva")->text(), QString("12345670017"));
    // Once short, the field takes no more than eleven, pasted ones included.
    QTest::keyClick(Controllo<QLineEdit>(&f, "txtPartitaIva"), '5');
    QCOMPARE(Controllo<QLineEdit>(&f, "txtPartitaIva")->text(), QString("12345670017"));
    Controllo<QLineEdit>(&f, "txtPartitaIva")->clear();
    // Pasting fifteen digits into the emptied field keeps only the first eleven, "12345678901".
    QGuiApplication::clipboard()->setText("123456789012345");
    Controllo<QLineEdit>(&f, "txtPartitaIva")->paste();
    QCOMPARE(Controllo<QLineEdit>(&f, "txtPartitaIva")->text(), QString("12345678901"));
  }

  // setText puts a letter past the key filter. The text is eleven characters long, so it passes
  // the length check and is reported as kErrato rather than kLunghezza. The dialog is never shown,
  // yet the click still runs the check.
  void prefilledNonDigitIsWrong() {
    TAmbiente amb;
    TfrmPartitaIva f;
    Controllo<QLineEdit>(&f, "txtPartitaIva")->setText("1234567001a");
    Controllo<QPushButton>(&f, "btnControlla")->click();
    QCOMPARE(amb.Reg().Testi("avviso"), QStringList{kErrato});
  }

  // Pressing btnChiudi with a wrong number typed rejects the dialog without checking it, so
  // nothing is recorded.
  void chiudiClosesWithoutChecking() {
    TAmbiente amb;
    TfrmPartitaIva f;
    QVERIFY(Attiva(&f));
    QTest::keyClicks(Controllo<QLineEdit>(&f, "txtPartitaIva"), "12345670018");
    Controllo<QPushButton>(&f, "btnChiudi")->click();
    QVERIFY(!f.isVisible());
    QCOMPARE(f.result(), int(QDialog::Rejected));
    QVERIFY(amb.Reg().eventi.isEmpty());
  }
};

SORBATEL_TEST_SCHERMO(TestPartitaIva)
#include "PartitaIVA.moc"
