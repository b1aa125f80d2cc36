/*
 * Implements the change-password screen: three masked edits for the old, new and confirmed
 * password, each with its highlight, plus Close and OK. OK is enabled only while all three hold
 * non-blank text, and Enter moves the focus in the cycle old, new, confirmation, old. cmdOKClick
 * checks the old password against the store, then checks that the new one matches the
 * confirmation, uses only one-byte characters and is within range, and only then saves it. A
 * program-requested show centres and empties the screen, and every close brings the login screen
 * back through Riprendi.
 */
#include "app/CambiaPassword.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <exception>

#include "app/CampoPassword.h"
#include "app/Password.h"
#include "app/Schermate.h"
#include "core/access/Accesso.h"
#include "platform/Aspetto.h"
#include "platform/Piattaforma.h"
#include "platform/TestoCampi.h"

namespace {
// A label in Verdana 10 at fixed geometry, as the screen has no layout.
QLabel* Etichetta(QWidget* schermata, const char* nome, const QString& testo, const QRect& r) {
  auto* l = new QLabel(testo, schermata);
  l->setObjectName(QString::fromLatin1(nome));
  l->setFont(QFont(QStringLiteral("Verdana"), 10));
  l->setGeometry(r);
  return l;
}

// The message shown whenever reading or saving the store throws.
const char* kErrore =
    "Attenzione: si è verificato un errore durante la procedura di modifica della password. "
    "Si consiglia di reinstallare il software.";
}  // namespace

TfrmCambiaPassword::TfrmCambiaPassword(QWidget* parent) : QWidget(parent) {
  setObjectName("frmCambiaPassword");
  setWindowTitle(QString::fromUtf8(" Cambia password"));
  // Fixed at 411 x 418, matching the absolute geometries below.
  Aspetto::FinestraFissa(this, QSize(411, 418), Qt::Window);

  // Drawn at twice the size so that it stays sharp on high-density screens.
  imgLogo = Aspetto::Figura(this, "imgLogo", QStringLiteral(":/app/logo-cambia-password.svg"),
                            QRect(29, 12, 353, 148), 2);

  // One column at x = 29, width 353. For example, label 168..188, edit 190..226, and the next
  // label at 232 leaves a 6 px gap.
  const int x = 29, w = 353, h = 36;
  lblRigo05 = Etichetta(this, "lblRigo05", QString::fromUtf8("Vecchia password:"), QRect(x, 168, w, 20));
  txtPasswordOld = CampoPassword::Crea(this, "txtPasswordOld", "effPasswordOld", QRect(x, 190, w, h));
  lblRigo06 = Etichetta(this, "lblRigo06", QString::fromUtf8("Nuova password:"), QRect(x, 232, w, 20));
  txtPasswordNew = CampoPassword::Crea(this, "txtPasswordNew", "effPasswordNew", QRect(x, 254, w, h));
  lblRigo07 =
      Etichetta(this, "lblRigo07", QString::fromUtf8("Conferma nuova password:"), QRect(x, 296, w, 20));
  txtConferma = CampoPassword::Crea(this, "txtConferma", "effConferma", QRect(x, 318, w, h));
  // CampoPassword::Crea makes the highlight frames as children of the screen, and they are found
  // back here by name; findChild returns null if a name differs.
  effPasswordOld = findChild<QFrame*>(QStringLiteral("effPasswordOld"));
  effPasswordNew = findChild<QFrame*>(QStringLiteral("effPasswordNew"));
  effConferma = findChild<QFrame*>(QStringLiteral("effConferma"));

  cmdEsci = CampoPassword::Pulsante(this, "cmdEsci", QStringLiteral("Chiudi"), QRect(x, 370, 110, 34));
  // Right-aligned: 29 + 353 - 110 = 272, so the button's right edge is at 382, the same as the
  // fields.
  cmdOK = CampoPassword::Pulsante(this, "cmdOK", QStringLiteral("OK"), QRect(x + w - 110, 370, 110, 34));
  // Stays disabled until txtChange sees all three fields filled.
  cmdOK->setEnabled(false);

  for (QLineEdit* e : {txtPasswordOld, txtPasswordNew, txtConferma})
    connect(e, &QLineEdit::textChanged, this, &TfrmCambiaPassword::txtChange);
  connect(txtPasswordOld, &QLineEdit::returnPressed, this, &TfrmCambiaPassword::txtPasswordOldKeyDown);
  connect(txtPasswordNew, &QLineEdit::returnPressed, this, &TfrmCambiaPassword::txtPasswordNewKeyDown);
  connect(txtConferma, &QLineEdit::returnPressed, this, &TfrmCambiaPassword::txtConfermaKeyDown);
  connect(cmdOK, &QPushButton::clicked, this, &TfrmCambiaPassword::cmdOKClick);
  connect(cmdEsci, &QPushButton::clicked, this, &TfrmCambiaPassword::cmdEsciClick);
}

void TfrmCambiaPassword::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  // Spontaneous show events come from the window system, for example when the window is restored.
  // Only a show the program asks for recentres and empties the fields, so restoring keeps what was
  // typed.
  if (e->spontaneous()) return;
  Aspetto::CentraSulloSchermo(this);
  txtPasswordOld->clear();
  txtPasswordNew->clear();
  txtConferma->clear();
  txtPasswordOld->setFocus();
}

void TfrmCambiaPassword::closeEvent(QCloseEvent* e) {
  // Whatever closes the screen, the login comes back empty and ready.
  e->accept();
  // Riprendi clears, shows and focuses the login screen.
  Schermate::Password()->Riprendi();
}

void TfrmCambiaPassword::paintEvent(QPaintEvent*) {
  Aspetto::DipingiSfondo(this, Aspetto::kAcciaio, Qt::white);
}

void TfrmCambiaPassword::txtChange() {
  // Text is trimmed first, so a field holding only spaces counts as empty.
  cmdOK->setEnabled(!TestoCampi::Rifila(txtPasswordOld->text()).isEmpty() &&
                    !TestoCampi::Rifila(txtPasswordNew->text()).isEmpty() &&
                    !TestoCampi::Rifila(txtConferma->text()).isEmpty());
}

void TfrmCambiaPassword::txtPasswordOldKeyDown() { txtPasswordNew->setFocus(); }
void TfrmCambiaPassword::txtPasswordNewKeyDown() { txtConferma->setFocus(); }
// The confirmation wraps back to the old password, so Enter cycles through the three fields.
void TfrmCambiaPassword::txtConfermaKeyDown() { txtPasswordOld->setFocus(); }

void TfrmCambiaPassword::ReinserisciNuova(const QString& testo) {
  Piattaforma::Messaggio(testo);
  txtPasswordNew->clear();
  txtConferma->clear();
  txtPasswordNew->setFocus();
}

void TfrmCambiaPassword::cmdOKClick() {
  bool giusta = false;
  try {
    std::string vecchia;
    // PasswordGiusta is called even when entro is false, so a store that throws is reported
    // whatever was typed.
    bool entro = CampoPassword::InByte(txtPasswordOld->text(), vecchia);
    giusta = Accesso::PasswordGiusta(vecchia) && entro;
  } catch (const std::exception&) {
    // The fields are left as typed; nothing has been saved.
    Piattaforma::Messaggio(QString::fromUtf8(kErrore));
    return;
  }
  // Only the old field is cleared; the new password and its confirmation stay.
  if (!giusta) {
    Piattaforma::Messaggio(QString::fromUtf8("Attenzione: vecchia password errata."));
    txtPasswordOld->clear();
    txtPasswordOld->setFocus();
    return;
  }

  // Compared as typed, before upper-casing: a confirmation that differs only
  // in case is still a mistake of the user.
  const QString nuova = TestoCampi::Rifila(txtPasswordNew->text());
  // Both sides are trimmed before they are compared.
  if (nuova != TestoCampi::Rifila(txtConferma->text())) {
    ReinserisciNuova(
        QString::fromUtf8("Attenzione: la nuova password non è stata confermata correttamente. "
                          "E' necessario reinserire entrambi i valori."));
    return;
  }

  // The store holds at most 255 one-byte characters; anything else could be
  // stored only mangled and would never match at login.
  std::string byte;
  // The trimmed text is checked; for example "€" has code 0x20AC, above 255, so InByte returns
  // false.
  if (!CampoPassword::InByte(nuova, byte)) {
    ReinserisciNuova(
        QString::fromUtf8("Attenzione: la nuova password contiene un carattere che non può essere usato "
                          "(ad esempio il simbolo dell'euro o una lettera di un alfabeto non latino). "
                          "E' necessario reinserire entrambi i valori."));
    return;
  }
  // The length check runs on FormaNormale of the bytes, not on the raw bytes.
  if (!Accesso::EntroGamma(Accesso::FormaNormale(byte))) {
    ReinserisciNuova(
        QString::fromUtf8("Attenzione: la nuova password non può superare i 255 caratteri. "
                          "E' necessario reinserire entrambi i valori."));
    return;
  }

  try {
    // If saving throws, the screen stays open with its fields, so the user can retry.
    Accesso::SalvaPassword(byte);
  } catch (const std::exception&) {
    Piattaforma::Messaggio(QString::fromUtf8(kErrore));
    return;
  }
  Piattaforma::Messaggio(QString::fromUtf8("Modifica della password completata con successo."));
  // close runs closeEvent, which brings the login screen back.
  close();
}

// Goes through close, so closeEvent returns to the login screen.
void TfrmCambiaPassword::cmdEsciClick() { close(); }
