/*
 * Implements the login screen, the program's main window. OK is enabled while the edit holds
 * non-blank text, and Enter does the same as OK. The right password shows the start menu maximised
 * and hides the login screen, and a wrong one clears the edit. Cambia password hides this screen
 * and shows the change screen, which calls Riprendi to come back. Closing this screen quits the
 * program.
 */
#include "app/Password.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <exception>

#include "app/Avvio.h"
#include "app/CambiaPassword.h"
#include "app/CampoPassword.h"
#include "app/Schermate.h"
#include "core/access/Accesso.h"
#include "platform/Aspetto.h"
#include "platform/Piattaforma.h"
#include "platform/TestoCampi.h"

TfrmPassword::TfrmPassword(QWidget* parent) : QWidget(parent) {
  setObjectName("frmPassword");
  setWindowTitle(QString::fromUtf8(" Sorbatel - Autenticazione"));
  Aspetto::FinestraFissa(this, QSize(388, 405), Qt::Window);

  // Drawn at twice the size so that it stays sharp on high-density screens.
  imgLogo =
      Aspetto::Figura(this, "imgLogo", QStringLiteral(":/app/logo-password.svg"), QRect(30, 18, 328, 160), 2);

  lblRigo05 = new QLabel(QString::fromUtf8("Immetti la password e premi OK."), this);
  lblRigo05->setObjectName("lblRigo05");
  lblRigo05->setFont(QFont(QStringLiteral("Verdana"), 11));
  lblRigo05->setGeometry(30, 200, 328, 24);

  txtPassword = CampoPassword::Crea(this, "txtPassword", "effPassword", QRect(30, 234, 238, 38));
  // The highlight that CampoPassword::Crea made is found back by name.
  effPassword = findChild<QFrame*>(QStringLiteral("effPassword"));

  cmdOK = CampoPassword::Pulsante(this, "cmdOK", QStringLiteral("OK"), QRect(282, 234, 76, 38));
  cmdOK->setEnabled(false);
  cmdEsci = CampoPassword::Pulsante(this, "cmdEsci", QStringLiteral("Esci"), QRect(30, 346, 110, 36));
  btnCambiaPassword = CampoPassword::Pulsante(this, "btnCambiaPassword", QStringLiteral("Cambia password"),
                                              QRect(208, 346, 150, 36));

  connect(txtPassword, &QLineEdit::textChanged, this, &TfrmPassword::txtPasswordChange);
  connect(txtPassword, &QLineEdit::returnPressed, this, &TfrmPassword::txtPasswordKeyDown);
  connect(cmdOK, &QPushButton::clicked, this, &TfrmPassword::cmdOKClick);
  connect(cmdEsci, &QPushButton::clicked, this, &TfrmPassword::cmdEsciClick);
  connect(btnCambiaPassword, &QPushButton::clicked, this, &TfrmPassword::btnCambiaPasswordClick);
}

// The edit is cleared before the show, so old text never reappears; activateWindow brings the
// screen to the front before focusing the edit.
void TfrmPassword::Riprendi() {
  txtPassword->clear();
  show();
  activateWindow();
  txtPassword->setFocus();
}

void TfrmPassword::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  // Only a show the program asks for recentres the screen, but every show, restores included, puts
  // the focus on the edit.
  if (!e->spontaneous()) Aspetto::CentraSulloSchermo(this);
  txtPassword->setFocus();
}

void TfrmPassword::closeEvent(QCloseEvent* e) {
  // The main window: closing it ends the application.
  e->accept();
  QCoreApplication::quit();
}

void TfrmPassword::paintEvent(QPaintEvent*) { Aspetto::DipingiSfondo(this, Aspetto::kAcciaio, Qt::white); }

void TfrmPassword::txtPasswordChange() {
  // Text is trimmed first, so spaces alone leave OK disabled.
  cmdOK->setEnabled(!TestoCampi::Rifila(txtPassword->text()).isEmpty());
}

void TfrmPassword::txtPasswordKeyDown() {
  // On blank text Enter does nothing, the same as the disabled OK button.
  if (!TestoCampi::Rifila(txtPassword->text()).isEmpty()) cmdOKClick();
}

void TfrmPassword::cmdOKClick() {
  bool giusta = false;
  try {
    std::string digitata;
    // The store is read even for a text it could never hold, so that a
    // damaged store is reported whatever was typed.
    bool entro = CampoPassword::InByte(txtPassword->text(), digitata);
    giusta = Accesso::PasswordGiusta(digitata) && entro;
  } catch (const std::exception&) {
    Piattaforma::Messaggio(QString::fromUtf8(
        "Attenzione: si è verificato un errore durante la procedura di lettura della password. "
        "Si consiglia di reinstallare il software."));
    return;
  }
  // The screen is hidden, not closed, so closeEvent's quit does not run.
  if (giusta) {
    Schermate::Avvio()->showMaximized();
    hide();
    return;
  }
  Piattaforma::Messaggio(QString::fromUtf8("Attenzione: password errata."));
  // After a wrong password the edit is emptied and focused, ready for another try.
  txtPassword->clear();
  txtPassword->setFocus();
}

void TfrmPassword::cmdEsciClick() { close(); }

void TfrmPassword::btnCambiaPasswordClick() {
  // The change screen returns here through Riprendi when it closes.
  Schermate::CambiaPassword()->show();
  hide();
}
