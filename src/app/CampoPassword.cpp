/*
 * Builds the masked edits and buttons that the login and change-password screens share, and turns
 * typed text into one byte per character for the password store.
 */
#include "app/CampoPassword.h"

#include <QLineEdit>

#include "platform/Aspetto.h"
#include "platform/Evidenziazione.h"

namespace CampoPassword {

QLineEdit* Crea(QWidget* schermata, const char* nome, const char* nomeEvidenziazione, const QRect& r) {
  auto* edit = new QLineEdit(schermata);
  edit->setObjectName(QString::fromLatin1(nome));
  edit->setGeometry(r);
  edit->setEchoMode(QLineEdit::Password);
  edit->setFont(QFont(QStringLiteral("Verdana"), 14, QFont::Bold));
  // The highlight is named nomeEvidenziazione so the screens can find it with findChild.
  Evidenziazione::Crea(edit, nomeEvidenziazione);
  return edit;
}

QPushButton* Pulsante(QWidget* schermata, const char* nome, const QString& testo, const QRect& r) {
  return Aspetto::Pulsante(schermata, nome, testo, QFont(QStringLiteral("Verdana"), 10), r);
}

// Each UTF-16 unit's low 8 bits are pushed even when its code is over 255, so byte always gets one
// byte per unit; only the return value tells if the text fits. For example "a€" gives 'a', 0xAC
// and false.
bool InByte(const QString& s, std::string& byte) {
  byte.clear();
  bool entro = true;
  for (QChar c : s) {
    if (c.unicode() > 255) entro = false;
    byte.push_back(static_cast<char>(c.unicode() & 0xFF));
  }
  return entro;
}

}  // namespace CampoPassword
