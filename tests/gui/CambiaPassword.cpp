/*
 * Tests of the change-password screen, reached from the login's button: its layout, when OK is
 * enabled, focus cycling with Enter, the outcome of OK for accepted and refused passwords, file
 * faults injected through FileIo, and the return to the login. Apri drives the login to open the
 * single screen that Schermate holds. Store reads the raw password file, so every refusal or fault
 * can be checked to leave it byte for byte unchanged. LoginPronto checks the state the login must
 * be in once the screen closes.
 */
#include "app/CambiaPassword.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "app/Avvio.h"
#include "app/Password.h"
#include "app/Schermate.h"
#include "core/access/Accesso.h"
#include "core/common/FileIo.h"
#include "core/common/Percorsi.h"
#include "support/Ambiente.h"
#include "support/Schermi.h"

namespace {
// Each message is compared whole against the recorded texts, so these strings must match the
// screen's exactly.
const QString kVecchiaErrata = QString::fromUtf8("Attenzione: vecchia password errata.");
const QString kNonConfermata = QString::fromUtf8(
    "Attenzione: la nuova password non è stata confermata correttamente. "
    "E' necessario reinserire entrambi i valori.");
const QString kCompletata = QString::fromUtf8("Modifica della password completata con successo.");
const QString kErrore = QString::fromUtf8(
    "Attenzione: si è verificato un errore durante la procedura di modifica della password. "
    "Si consiglia di reinstallare il software.");
const QString kTroppoLunga = QString::fromUtf8(
    "Attenzione: la nuova password non può superare i 255 caratteri. "
    "E' necessario reinserire entrambi i valori.");
const QString kCarattere = QString::fromUtf8(
    "Attenzione: la nuova password contiene un carattere che non può essere usato "
    "(ad esempio il simbolo dell'euro o una lettera di un alfabeto non latino). "
    "E' necessario reinserire entrambi i valori.");

// Reads the store at the path Percorsi gives; a missing store yields an empty array, the same as
// an empty file.
QByteArray Store() {
  QFile f(QString::fromStdString(Percorsi::File(Percorsi::kPassword)));
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Reached as the user reaches it: from the login, through "Cambia password".
TfrmCambiaPassword* Apri(const QString& digitataNelLogin = QString()) {
  // Text typed in the login first lets the closing test check that the login comes back emptied.
  TfrmPassword* login = Schermate::Password();
  Attiva(login);
  Controllo<QLineEdit>(login, "txtPassword")->setText(digitataNelLogin);
  QTest::mouseClick(Controllo<QPushButton>(login, "btnCambiaPassword"), Qt::LeftButton);
  TfrmCambiaPassword* f = Schermate::CambiaPassword();
  // Activated so that focus checks on the new screen hold.
  Attiva(f);
  return f;
}

// The login came back empty, focused and ready.
bool LoginPronto() {
  TfrmPassword* login = Schermate::Password();
  // Activated only when the login is the visible screen, since hasFocus is true only in the active
  // window.
  if (login->isVisible() && !Schermate::CambiaPassword()->isVisible()) Attiva(login);
  // Visible, change screen hidden, password empty and focused, and OK disabled.
  return login->isVisible() && !Schermate::CambiaPassword()->isVisible() &&
         Controllo<QLineEdit>(login, "txtPassword")->text().isEmpty() &&
         Controllo<QLineEdit>(login, "txtPassword")->hasFocus() &&
         !Controllo<QPushButton>(login, "cmdOK")->isEnabled();
}
}  // namespace

class TestCambiaPassword : public QObject {
  Q_OBJECT
 private slots:
  void controlsAndWindow() {
    TAmbiente amb;
    TfrmCambiaPassword* f = Apri();
    QCOMPARE(f->windowTitle(), QString(" Cambia password"));
    QCOMPARE(f->size(), QSize(411, 418));
    // Equal minimum and maximum sizes make the window fixed.
    QCOMPARE(f->minimumSize(), f->maximumSize());
    QVERIFY(!f->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!f->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!f->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    auto* logo = Controllo<QLabel>(f, "imgLogo");
    QCOMPARE(logo->size(), QSize(353, 148));
    QVERIFY(!logo->pixmap().isNull());

    const char* etichette[][3] = {{"lblRigo05", "Vecchia password:", "txtPasswordOld"},
                                  {"lblRigo06", "Nuova password:", "txtPasswordNew"},
                                  {"lblRigo07", "Conferma nuova password:", "txtConferma"}};
    // sopra is the bottom edge of the widget above, starting from the logo, so each label must sit
    // below the previous edit and its edit below it.
    int sopra = logo->geometry().bottom();
    for (const auto& e : etichette) {
      auto* lbl = Controllo<QLabel>(f, e[0]);
      auto* txt = Controllo<QLineEdit>(f, e[2]);
      QCOMPARE(lbl->text(), QString(e[1]));
      QCOMPARE(lbl->font().family(), QString("Verdana"));
      QCOMPARE(txt->echoMode(), QLineEdit::Password);
      QCOMPARE(txt->font().family(), QString("Verdana"));
      QCOMPARE(txt->font().pointSize(), 14);
      QVERIFY(txt->font().bold());
      // Top to bottom: label, then its edit.
      QVERIFY(lbl->y() > sopra && txt->y() > lbl->y());
      sopra = txt->geometry().bottom();
    }
    auto* esci = Controllo<QPushButton>(f, "cmdEsci");
    auto* ok = Controllo<QPushButton>(f, "cmdOK");
    QCOMPARE(esci->text(), QString("Chiudi"));
    QCOMPARE(ok->text(), QString("OK"));
    // Chiudi lies left of OK and below the last edit.
    QVERIFY(esci->x() < ok->x() && esci->y() > sopra);
    QCOMPARE(esci->cursor().shape(), Qt::PointingHandCursor);
    QCOMPARE(ok->cursor().shape(), Qt::PointingHandCursor);
    QVERIFY(!ok->isEnabled());
  }

  // After closing with Chiudi and reopening, all three fields must be empty, focus must be on the
  // old password, and OK must be disabled.
  void showStartsEmptyFocusedOnTheOldPassword() {
    TAmbiente amb;
    TfrmCambiaPassword* f = Apri();
    QVERIFY(Controllo<QLineEdit>(f, "txtPasswordOld")->hasFocus());
    for (QLineEdit* e : {Controllo<QLineEdit>(f, "txtPasswordOld"), Controllo<QLineEdit>(f, "txtPasswordNew"),
                         Controllo<QLineEdit>(f, "txtConferma")})
      e->setText("x");
    QTest::mouseClick(Controllo<QPushButton>(f, "cmdEsci"), Qt::LeftButton);
    f = Apri();
    for (QLineEdit* e : {Controllo<QLineEdit>(f, "txtPasswordOld"), Controllo<QLineEdit>(f, "txtPasswordNew"),
                         Controllo<QLineEdit>(f, "txtConferma")})
      QCOMPARE(e->text(), QString());
    QVERIFY(Controllo<QLineEdit>(f, "txtPasswordOld")->hasFocus());
    QVERIFY(!Controllo<QPushButton>(f, "cmdOK")->isEnabled());
  }

  void okNeedsThreeNonBlankFields() {
    TAmbiente amb;
    TfrmCambiaPassword* f = Apri();
    QLineEdit* campi[] = {Controllo<QLineEdit>(f, "txtPasswordOld"),
                          Controllo<QLineEdit>(f, "txtPasswordNew"), Controllo<QLineEdit>(f, "txtConferma")};
    // Every mix of empty, blank-only and real text; only all-real enables OK.
    const QString valori[] = {"", QString::fromUtf8(" \t"), "a"};
    // combinazione runs 0 to 26 read in base 3, one digit per field. For example 23 gives 2, 1, 2:
    // "a", blank, "a", so OK stays off; only 26 gives "a" in all three.
    for (int combinazione = 0; combinazione < 27; ++combinazione) {
      int c = combinazione;
      bool tutti = true;
      for (QLineEdit* e : campi) {
        e->clear();
        Digita(e, valori[c % 3]);
        tutti = tutti && c % 3 == 2;
        c /= 3;
      }
      // Blank-only text counts the same as empty.
      QCOMPARE(Controllo<QPushButton>(f, "cmdOK")->isEnabled(), tutti);
    }
  }

  void enterCyclesTheFocusAndNeverSaves() {
    TAmbiente amb;
    Accesso::SalvaPassword("vecchia");
    const QByteArray prima = Store();
    TfrmCambiaPassword* f = Apri();
    Digita(Controllo<QLineEdit>(f, "txtPasswordOld"), "vecchia");
    Digita(Controllo<QLineEdit>(f, "txtPasswordNew"), "nuova");
    Digita(Controllo<QLineEdit>(f, "txtConferma"), "nuova");
    QVERIFY(Controllo<QPushButton>(f, "cmdOK")->isEnabled());
    // giro ends with the first edit again, so Enter on the confirmation wraps back to the old
    // password.
    QLineEdit* giro[] = {Controllo<QLineEdit>(f, "txtPasswordOld"), Controllo<QLineEdit>(f, "txtPasswordNew"),
                         Controllo<QLineEdit>(f, "txtConferma"), Controllo<QLineEdit>(f, "txtPasswordOld")};
    // Only the frame beside the focused edit is shown.
    QFrame* eff[] = {Controllo<QFrame>(f, "effPasswordOld"), Controllo<QFrame>(f, "effPasswordNew"),
                     Controllo<QFrame>(f, "effConferma")};
    Controllo<QLineEdit>(f, "txtPasswordOld")->setFocus();
    for (int i = 0; i < 3; ++i) {
      QVERIFY(giro[i]->hasFocus());
      for (int j = 0; j < 3; ++j) QCOMPARE(eff[j]->isVisible(), j == i);
      // Both keypad Enter and Return move the focus; the middle field uses Key_Enter.
      QTest::keyClick(giro[i], i == 1 ? Qt::Key_Enter : Qt::Key_Return);
      QVERIFY(giro[i + 1]->hasFocus());
    }
    Controllo<QPushButton>(f, "cmdOK")->setFocus();
    // With focus on OK no frame is shown.
    for (QFrame* e : eff) QVERIFY(!e->isVisible());
    // Enter never triggers OK: no message, store unchanged and screen still open.
    QVERIFY(amb.Reg().eventi.isEmpty());
    QCOMPARE(Store(), prima);
    QVERIFY(f->isVisible());
  }

  void ok_data() {
    QTest::addColumn<QString>("vecchia");
    QTest::addColumn<QString>("nuova");
    QTest::addColumn<QString>("conferma");
    QTest::addColumn<QString>("messaggio");
    QTest::addColumn<QString>("rimasti");  // fields kept after a refusal: o(ld) n(ew) c(onferma)
    QTest::addColumn<QString>("focus");    // edit focused after a refusal

    // 256 characters, one over the limit.
    const QString lunga(256, 'a');
    // The stored password is "Vecchia". These rows show the old password accepted in any case and
    // with surrounding spaces, and the new one and its confirmation trimmed before they are
    // compared.
    QTest::newRow("changed") << "VECCHIA"
                             << "  nuova "
                             << "nuova  " << kCompletata << ""
                             << "";
    QTest::newRow("old in lower case, same as new") << " vecchia"
                                                    << "Vecchia"
                                                    << "Vecchia" << kCompletata << ""
                                                    << "";
    QTest::newRow("255 characters") << "vecchia" << QString(255, 'z') << QString(255, 'z') << kCompletata
                                    << ""
                                    << "";
    // A wrong old password clears only the old field, keeps the other two and moves the focus
    // there.
    QTest::newRow("wrong old") << "vecchio"
                               << "nuova"
                               << "nuova" << kVecchiaErrata << "nc"
                               << "txtPasswordOld";
    // Spaces inside the old password are not dropped, so it does not match.
    QTest::newRow("old with space inside") << "vec chia"
                                           << "nuova"
                                           << "nuova" << kVecchiaErrata << "nc"
                                           << "txtPasswordOld";
    // The confirmation is compared with case, so "Nuova" does not match "nuova"; only the old
    // field is kept.
    QTest::newRow("confirmation differs in case") << "vecchia"
                                                  << "nuova"
                                                  << "Nuova" << kNonConfermata << "o"
                                                  << "txtPasswordNew";
    QTest::newRow("confirmation differs") << "vecchia"
                                          << "nuova"
                                          << "nuove" << kNonConfermata << "o"
                                          << "txtPasswordNew";
    // Too long, or holding a character outside the allowed set, is refused like a mismatched
    // confirmation: only the old field is kept.
    QTest::newRow("longer than 255") << "vecchia" << lunga << lunga << kTroppoLunga << "o"
                                     << "txtPasswordNew";
    QTest::newRow("euro sign") << "vecchia" << QString::fromUtf8("10€") << QString::fromUtf8("10€")
                               << kCarattere << "o"
                               << "txtPasswordNew";
    // U+0141 would be stored as "A" and never match again when typed.
    QTest::newRow("character above 255")
        << "vecchia" << QString(QChar(0x141)) << QString(QChar(0x141)) << kCarattere << "o"
        << "txtPasswordNew";
  }

  void ok() {
    QFETCH(QString, vecchia);
    QFETCH(QString, nuova);
    QFETCH(QString, conferma);
    QFETCH(QString, messaggio);
    QFETCH(QString, rimasti);
    QFETCH(QString, focus);
    TAmbiente amb;
    // The store starts from this password in each row.
    Accesso::SalvaPassword("Vecchia");
    const QByteArray prima = Store();
    TfrmCambiaPassword* f = Apri();
    Digita(Controllo<QLineEdit>(f, "txtPasswordOld"), vecchia);
    Digita(Controllo<QLineEdit>(f, "txtPasswordNew"), nuova);
    Digita(Controllo<QLineEdit>(f, "txtConferma"), conferma);
    QTest::mouseClick(Controllo<QPushButton>(f, "cmdOK"), Qt::LeftButton);
    QCOMPARE(amb.Reg().Testi(), QStringList{messaggio});

    // On success the screen closes to a ready login. The trimmed, lower-cased new password then
    // opens the start menu without any further message.
    if (messaggio == kCompletata) {
      QVERIFY(LoginPronto());
      // The login reads the new password from the store, in any ASCII case.
      TfrmPassword* login = Schermate::Password();
      Digita(Controllo<QLineEdit>(login, "txtPassword"), CampoPasswordMinuscolo(nuova));
      QTest::keyClick(Controllo<QLineEdit>(login, "txtPassword"), Qt::Key_Return);
      QCOMPARE(amb.Reg().Testi(), QStringList{messaggio});
      QVERIFY(Schermate::Avvio()->isVisible());
      return;
    }
    // On refusal the store is unchanged, the screen stays open with the login hidden, fields are
    // kept as rimasti says, the named edit has the focus and OK is disabled again.
    QCOMPARE(Store(), prima);
    QVERIFY(f->isVisible());
    QVERIFY(!Schermate::Password()->isVisible());
    QCOMPARE(Controllo<QLineEdit>(f, "txtPasswordOld")->text(), rimasti.contains('o') ? vecchia : QString());
    QCOMPARE(Controllo<QLineEdit>(f, "txtPasswordNew")->text(), rimasti.contains('n') ? nuova : QString());
    QCOMPARE(Controllo<QLineEdit>(f, "txtConferma")->text(), rimasti.contains('c') ? conferma : QString());
    QCOMPARE(QApplication::focusWidget()->objectName(), focus);
    QVERIFY(!Controllo<QPushButton>(f, "cmdOK")->isEnabled());
  }

  void errorsKeepTheScreenAndTheStore_data() {
    QTest::addColumn<QByteArray>("store");
    QTest::addColumn<int>("guasto");  // the file call that fails, -1 for none
    QTest::addColumn<int>("n");       // the how-manieth of its kind
    using C = FileIo::TChiamata;
    // The only row with no injected fault: the store is overwritten with a value that is not valid
    // hex, and the change must still end in the error message.
    QTest::newRow("bad hex") << QByteArray("[Accesso]\r\nValore=0G\r\n") << -1 << 0;
    // The other rows keep the store SalvaPassword wrote and make the n-th call of one kind fail.
    QTest::newRow("write fails") << QByteArray() << int(C::Scrivi) << 1;
    // The store is read for the check (open, read #1) and again to keep its other lines (#2).
    QTest::newRow("store cannot be opened") << QByteArray() << int(C::Apri) << 1;
    QTest::newRow("store cannot be read") << QByteArray() << int(C::Leggi) << 1;
    QTest::newRow("store cannot be read again") << QByteArray() << int(C::Apri) << 2;
    // Opens 1 and 2 read the store, so the third open is the one that makes the temporary file.
    QTest::newRow("temporary cannot be made") << QByteArray() << int(C::Apri) << 3;
    QTest::newRow("fsync fails") << QByteArray() << int(C::Fsync) << 1;
    QTest::newRow("close of the new store fails") << QByteArray() << int(C::Chiudi) << 3;
    QTest::newRow("rename fails") << QByteArray() << int(C::Rinomina) << 1;
  }

  void errorsKeepTheScreenAndTheStore() {
    QFETCH(QByteArray, store);
    QFETCH(int, guasto);
    QFETCH(int, n);
    const bool scritturaFallita = guasto >= 0;
    TAmbiente amb;
    Accesso::SalvaPassword("vecchia");
    // Only the bad-hex row replaces the store; opening with WriteOnly truncates it first.
    if (!store.isEmpty()) {
      QFile file(QString::fromStdString(Percorsi::File(Percorsi::kPassword)));
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write(store);
    }
    // Taken after any replacement, so the comparison is against the store as this row left it.
    const QByteArray prima = Store();
    TfrmCambiaPassword* f = Apri();
    Digita(Controllo<QLineEdit>(f, "txtPasswordOld"), "vecchia");
    Digita(Controllo<QLineEdit>(f, "txtPasswordNew"), "nuova");
    Digita(Controllo<QLineEdit>(f, "txtConferma"), "nuova");
    // Armed after typing and just before OK, so only the calls made by OK count toward n.
    if (scritturaFallita) FileIo::FallisciChiamata(static_cast<FileIo::TChiamata>(guasto), n);
    QTest::mouseClick(Controllo<QPushButton>(f, "cmdOK"), Qt::LeftButton);
    // Cleared at once, so the fault cannot reach the checks that follow.
    FileIo::NessunGuasto();
    // Every row gives the same single error message.
    QCOMPARE(amb.Reg().Testi(), QStringList{kErrore});
    QCOMPARE(Store(), prima);
    QVERIFY(f->isVisible());
    // After an error all three fields keep what was typed.
    QCOMPARE(Controllo<QLineEdit>(f, "txtPasswordOld")->text(), QString("vecchia"));
    QCOMPARE(Controllo<QLineEdit>(f, "txtPasswordNew")->text(), QString("nuova"));
    QCOMPARE(Controllo<QLineEdit>(f, "txtConferma")->text(), QString("nuova"));
    // After an injected fault the old password is still accepted; this is not checked for the
    // bad-hex row.
    if (scritturaFallita) QVERIFY(Accesso::PasswordGiusta("vecchia"));
  }

  // The fresh environment has no store: the old password is refused and no file is created.
  void missingStoreIsNeverCreated() {
    TAmbiente amb;
    TfrmCambiaPassword* f = Apri();
    Digita(Controllo<QLineEdit>(f, "txtPasswordOld"), "sorbatel");
    Digita(Controllo<QLineEdit>(f, "txtPasswordNew"), "nuova");
    Digita(Controllo<QLineEdit>(f, "txtConferma"), "nuova");
    QTest::mouseClick(Controllo<QPushButton>(f, "cmdOK"), Qt::LeftButton);
    QCOMPARE(amb.Reg().Testi(), QStringList{kVecchiaErrata});
    QVERIFY(!QFile::exists(QString::fromStdString(Percorsi::File(Percorsi::kPassword))));
  }

  void closingReturnsToAnEmptyFocusedLogin_data() {
    QTest::addColumn<bool>("conChiudi");
    QTest::newRow("Chiudi after a failed attempt") << true;
    QTest::newRow("window close") << false;
  }

  // After a refused attempt, leaving by Chiudi or by closing the window must give back an emptied,
  // focused login, even though text had been typed there, while the start menu stays hidden and
  // the store is unchanged.
  void closingReturnsToAnEmptyFocusedLogin() {
    QFETCH(bool, conChiudi);
    TAmbiente amb;
    Accesso::SalvaPassword("vecchia");
    const QByteArray prima = Store();
    TfrmCambiaPassword* f = Apri("typed at login");
    Digita(Controllo<QLineEdit>(f, "txtPasswordOld"), "sbagliata");
    Digita(Controllo<QLineEdit>(f, "txtPasswordNew"), "nuova");
    Digita(Controllo<QLineEdit>(f, "txtConferma"), "nuova");
    QTest::mouseClick(Controllo<QPushButton>(f, "cmdOK"), Qt::LeftButton);
    if (conChiudi)
      QTest::mouseClick(Controllo<QPushButton>(f, "cmdEsci"), Qt::LeftButton);
    else
      f->close();
    QVERIFY(LoginPronto());
    QCOMPARE(Store(), prima);
    QVERIFY(!Schermate::Avvio()->isVisible());
  }

 private:
  // Trims and lower-cases, so "  nuova " becomes "nuova"; the login accepts the new password in a
  // case that differs from the one typed here.
  static QString CampoPasswordMinuscolo(const QString& s) { return s.trimmed().toLower(); }
};

// Registers this test class with the GUI test runner.
SORBATEL_TEST_SCHERMO(TestCambiaPassword)
#include "CambiaPassword.moc"
