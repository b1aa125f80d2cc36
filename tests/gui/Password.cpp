/*
 * Tests the login screen TfrmPassword reached through Schermate::Password: its fixed layout, the
 * effPassword highlight, when OK is enabled, and what a login does for each content of the
 * password store. ScriviStore writes the store file named by Percorsi::kPassword directly; its
 * value is the hex that Crypt::EncryptToHex produces. A login ends one of three ways: "avvio"
 * hides the login and shows the maximized Avvio screen with no message; "errata" shows kErrata,
 * empties the field and disables OK; "errore" shows kErroreLettura and keeps the typed text. The
 * recorder in amb.Reg() catches the messages, and its suMessaggio hook shows that one was raised.
 */
#include "app/Password.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "app/Avvio.h"
#include "app/CambiaPassword.h"
#include "app/Schermate.h"
#include "core/access/Accesso.h"
#include "core/access/Crypt.h"
#include "core/common/Percorsi.h"
#include "support/Ambiente.h"
#include "support/Schermi.h"

namespace {
// Expected for a wrong password, and also when the store file or its [Accesso] section is missing.
const QString kErrata = QString::fromUtf8("Attenzione: password errata.");
// Expected when Valore is not valid hex, as with "ZZ", "4A4g" or "4A 0". The typed text stays so
// the user can try again.
const QString kErroreLettura = QString::fromUtf8(
    "Attenzione: si è verificato un errore durante la procedura di lettura della password. "
    "Si consiglia di reinstallare il software.");

// Overwrites the store with raw bytes. On failure, QVERIFY returns only from this helper, so the
// calling test carries on with the previous store.
void ScriviStore(const QByteArray& contenuto) {
  QFile f(QString::fromStdString(Percorsi::File(Percorsi::kPassword)));
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write(contenuto);
}

// The login on screen and active, as after start-up.
TfrmPassword* MostraLogin() {
  // The result of Attiva is not checked here, unlike the QVERIFY(Attiva(...)) calls in the other
  // tests.
  TfrmPassword* login = Schermate::Password();
  Attiva(login);
  return login;
}
}  // namespace

class TestPassword : public QObject {
  Q_OBJECT
 private slots:
  void controlsAndWindow() {
    TAmbiente amb;
    TfrmPassword* f = MostraLogin();
    QCOMPARE(f->size(), QSize(388, 405));
    QCOMPARE(f->minimumSize(), f->maximumSize());
    const Qt::WindowFlags flags = f->windowFlags();
    QVERIFY(flags.testFlag(Qt::WindowTitleHint));
    // Title bar present but without close, minimize or maximize buttons. The window close in
    // exitAndCloseEndTheApplication therefore goes through close().
    QVERIFY(!flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));

    auto* logo = Controllo<QLabel>(f, "imgLogo");
    QCOMPARE(logo->size(), QSize(328, 160));
    QVERIFY(!logo->pixmap().isNull());
    QCOMPARE(Controllo<QLabel>(f, "lblRigo05")->text(), QString("Immetti la password e premi OK."));

    auto* txt = Controllo<QLineEdit>(f, "txtPassword");
    QCOMPARE(txt->echoMode(), QLineEdit::Password);
    QCOMPARE(txt->font().family(), QString("Verdana"));
    QCOMPARE(txt->font().pointSize(), 14);
    QVERIFY(txt->font().bold());
    QVERIFY(txt->hasFocus());
    auto* eff = Controllo<QFrame>(f, "effPassword");
    // The effPassword frame encloses the edit; it is the highlight that
    // focusHighlightFollowsTheEdit shows and hides.
    QVERIFY(eff->geometry().contains(txt->geometry()));

    // Every button must carry its text and the pointing-hand cursor.
    const std::pair<const char*, const char*> pulsanti[] = {
        {"cmdOK", "OK"}, {"cmdEsci", "Esci"}, {"btnCambiaPassword", "Cambia password"}};
    for (const auto& [nome, testo] : pulsanti) {
      auto* b = Controllo<QPushButton>(f, nome);
      QCOMPARE(b->text(), QString(testo));
      QCOMPARE(b->cursor().shape(), Qt::PointingHandCursor);
    }
    // OK starts disabled because the field starts empty.
    QVERIFY(!Controllo<QPushButton>(f, "cmdOK")->isEnabled());
    QVERIFY(txt->x() + txt->width() <= Controllo<QPushButton>(f, "cmdOK")->x());
  }

  void focusHighlightFollowsTheEdit() {
    TAmbiente amb;
    TfrmPassword* f = MostraLogin();
    auto* eff = Controllo<QFrame>(f, "effPassword");
    QVERIFY(Controllo<QLineEdit>(f, "txtPassword")->hasFocus());
    QVERIFY(eff->isVisible());
    Controllo<QPushButton>(f, "cmdEsci")->setFocus();
    // The highlight is shown only while the edit has focus.
    QVERIFY(!eff->isVisible());
    Controllo<QLineEdit>(f, "txtPassword")->setFocus();
    QVERIFY(eff->isVisible());
  }

  void okEnablingAndEnterNeverCheckABlankEntry() {
    TAmbiente amb;
    // Any check would report the damaged store: the recorder must stay silent.
    ScriviStore("[Accesso]\r\nValore=ZZ\r\n");
    TfrmPassword* f = MostraLogin();
    // Three spaces count as blank, so OK stays disabled and neither Return nor keypad Enter starts
    // a check.
    QTest::keyClicks(Controllo<QLineEdit>(f, "txtPassword"), "   ");
    QVERIFY(!Controllo<QPushButton>(f, "cmdOK")->isEnabled());
    QTest::keyClick(Controllo<QLineEdit>(f, "txtPassword"), Qt::Key_Return);
    QTest::keyClick(Controllo<QLineEdit>(f, "txtPassword"), Qt::Key_Enter);
    // Tab, space and U+0001 also count as blank, like the spaces above.
    Controllo<QLineEdit>(f, "txtPassword")->setText(QString::fromUtf8("\t \x01"));
    QVERIFY(!Controllo<QPushButton>(f, "cmdOK")->isEnabled());
    QTest::keyClick(Controllo<QLineEdit>(f, "txtPassword"), Qt::Key_Return);
    QVERIFY(amb.Reg().eventi.isEmpty());

    Controllo<QLineEdit>(f, "txtPassword")->clear();
    // " a" enables OK. Backspace leaves a single space, which is blank again.
    QTest::keyClicks(Controllo<QLineEdit>(f, "txtPassword"), " a");
    QVERIFY(Controllo<QPushButton>(f, "cmdOK")->isEnabled());
    QTest::keyClick(Controllo<QLineEdit>(f, "txtPassword"), Qt::Key_Backspace);
    QVERIFY(!Controllo<QPushButton>(f, "cmdOK")->isEnabled());
    // A no-break space is above code 32: it is a character like any other.
    Controllo<QLineEdit>(f, "txtPassword")->setText(QString(QChar(0xA0)));
    QVERIFY(Controllo<QPushButton>(f, "cmdOK")->isEnabled());
    QTest::keyClick(Controllo<QLineEdit>(f, "txtPassword"), Qt::Key_Return);
    // The no-break space does start a check, and the damaged store makes it report kErroreLettura.
    // That proves the earlier blank entries were never checked.
    QCOMPARE(amb.Reg().Testi(), QStringList{kErroreLettura});
  }

  void login_data() {
    QTest::addColumn<QByteArray>("store");  // file content; empty for no store
    QTest::addColumn<QString>("digitata");
    QTest::addColumn<bool>("conInvio");
    QTest::addColumn<QString>("esito");  // "avvio", "errata" or "errore"

    // Builds a store whose [Accesso] section follows a comment line, so the value must be found
    // past lines that are not part of it.
    auto hex = [](const char* chiaro) {
      return QByteArray("; altre righe\r\n[Accesso]\r\nValore=") +
             QByteArray::fromStdString(Crypt::EncryptToHex(chiaro)) + "\r\n";
    };
    QTest::newRow("right") << hex("SEGRETA") << "SEGRETA" << false << "avvio";
    // Matching ignores surrounding spaces and letter case: "  segReta " opens with SEGRETA. The
    // "space inside" row shows inner spaces still count.
    QTest::newRow("lower case, spaces around, Enter") << hex("SEGRETA") << "  segReta " << true << "avvio";
    // The stored text has the Latin-1 byte C8. Typing "caffÈ" matches it, while "caffè" below does
    // not, so the case folding that matches "caff" does not turn è into È.
    QTest::newRow("latin-1 letter") << hex("CAFF\xC8") << QString::fromUtf8("caffÈ") << false << "avvio";
    QTest::newRow("wrong") << hex("SEGRETA") << "SEGRETO" << false << "errata";
    QTest::newRow("space inside") << hex("SEGRETA") << "SEG RETA" << true << "errata";
    QTest::newRow("accented capital typed in lower case")
        << hex("CAFF\xC8") << QString::fromUtf8("caffè") << false << "errata";
    // U+0141 has the low byte of "A": it must not pass for it.
    QTest::newRow("character above 255") << hex("A") << QString(QChar(0x141)) << false << "errata";
    // A missing store or section is treated as a wrong password, not as a reading error.
    QTest::newRow("store missing") << QByteArray() << "SEGRETA" << false << "errata";
    QTest::newRow("section missing") << QByteArray("[Altro]\r\nValore=00\r\n") << "x" << true << "errata";
    QTest::newRow("bad hex") << QByteArray("[Accesso]\r\nValore=4A4g\r\n") << "SEGRETA" << false << "errore";
    QTest::newRow("bad hex, Enter") << QByteArray("[Accesso]\r\nValore=4A 0\r\n") << "x" << true << "errore";
  }

  void login() {
    QFETCH(QByteArray, store);
    QFETCH(QString, digitata);
    QFETCH(bool, conInvio);
    QFETCH(QString, esito);
    TAmbiente amb;
    // An empty store column writes no file at all.
    if (!store.isEmpty()) ScriviStore(store);
    TfrmPassword* f = MostraLogin();
    Digita(Controllo<QLineEdit>(f, "txtPassword"), digitata);
    // The field must hold exactly what Digita typed, including È and U+0141, before the login
    // starts.
    QCOMPARE(Controllo<QLineEdit>(f, "txtPassword")->text(), digitata);
    bool focusAlMessaggio = false;
    // The hook sets the flag whenever a message is raised. Every failure requires it, and success
    // expects no events at all.
    amb.Reg().suMessaggio = [&](const Piattaforma::TEvento&) { focusAlMessaggio = true; };

    if (conInvio)
      QTest::keyClick(Controllo<QLineEdit>(f, "txtPassword"), Qt::Key_Return);
    else
      QTest::mouseClick(Controllo<QPushButton>(f, "cmdOK"), Qt::LeftButton);

    if (esito == "avvio") {
      QVERIFY(amb.Reg().eventi.isEmpty());
      QVERIFY(Schermate::Avvio()->isVisible());
      QVERIFY(Schermate::Avvio()->windowState().testFlag(Qt::WindowMaximized));
      QVERIFY(!f->isVisible());
      return;
    }
    QVERIFY(focusAlMessaggio);
    QVERIFY(!Schermate::Avvio()->isVisible());
    QVERIFY(f->isVisible());
    if (esito == "errata") {
      QCOMPARE(amb.Reg().Testi("messaggio"), QStringList{kErrata});
      // A wrong password empties the field and keeps focus there, which disables OK again.
      QCOMPARE(Controllo<QLineEdit>(f, "txtPassword")->text(), QString());
      QVERIFY(Controllo<QLineEdit>(f, "txtPassword")->hasFocus());
      QVERIFY(!Controllo<QPushButton>(f, "cmdOK")->isEnabled());
    } else {
      QCOMPARE(amb.Reg().Testi("messaggio"), QStringList{kErroreLettura});
      // A reading error keeps the text and leaves OK enabled.
      QCOMPARE(Controllo<QLineEdit>(f, "txtPassword")->text(), digitata);
      QVERIFY(Controllo<QPushButton>(f, "cmdOK")->isEnabled());
    }
    QCOMPARE(amb.Reg().eventi.size(), 1);
  }

  // Three entries typed one after another, each confirmed with Return. Each wrong one empties the
  // field, so "ancora" does not land after "sbagliata", and "giusta" is typed alone and opens
  // Avvio after two kErrata.
  void wrongThenRightAtOnce() {
    TAmbiente amb;
    Accesso::SalvaPassword("giusta");
    TfrmPassword* f = MostraLogin();
    for (const char* t : {"sbagliata", "ancora", "giusta"}) {
      QTest::keyClicks(Controllo<QLineEdit>(f, "txtPassword"), t);
      QTest::keyClick(Controllo<QLineEdit>(f, "txtPassword"), Qt::Key_Return);
    }
    QCOMPARE(amb.Reg().Testi(), (QStringList{kErrata, kErrata}));
    QVERIFY(Schermate::Avvio()->isVisible());
  }

  void changePasswordSwapsTheScreens() {
    TAmbiente amb;
    TfrmPassword* f = MostraLogin();
    // The change-password button swaps the screens without raising any message.
    QTest::mouseClick(Controllo<QPushButton>(f, "btnCambiaPassword"), Qt::LeftButton);
    QVERIFY(Schermate::CambiaPassword()->isVisible());
    QVERIFY(!f->isVisible());
    QVERIFY(amb.Reg().eventi.isEmpty());
  }

  void exitAndCloseEndTheApplication_data() {
    QTest::addColumn<bool>("conEsci");
    QTest::newRow("Esci") << true;
    QTest::newRow("window close") << false;
  }

  void exitAndCloseEndTheApplication() {
    QFETCH(bool, conEsci);
    TAmbiente amb;
    TfrmPassword* f = MostraLogin();
    // Only a quit ends the loop with 0: closing the last window alone does not.
    const int codice = CodiceUscita([f, conEsci] {
      if (conEsci)
        QTest::mouseClick(Controllo<QPushButton>(f, "cmdEsci"), Qt::LeftButton);
      else
        f->close();
    });
    // Both the Esci button and the window close end the application with code 0, and the login
    // ends hidden.
    QCOMPARE(codice, 0);
    QVERIFY(!f->isVisible());
  }
};

SORBATEL_TEST_SCHERMO(TestPassword)
#include "Password.moc"
