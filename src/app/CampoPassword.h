#pragma once
// What the login and change-password screens share: the masked password
// edit with its yellow focus highlight, their buttons, and turning typed
// text into the store's one-byte characters.
#include <QRect>
#include <QString>
#include <string>

class QLineEdit;
class QPushButton;
class QWidget;

namespace CampoPassword {

// A masked edit named `nome` at `r`, and behind it its highlight named
// `nomeEvidenziazione`, shown only while the edit has the focus.
QLineEdit* Crea(QWidget* schermata, const char* nome, const char* nomeEvidenziazione, const QRect& r);

// A button of these screens (Verdana 10).
QPushButton* Pulsante(QWidget* schermata, const char* nome, const QString& testo, const QRect& r);

// One byte per character (its code); false when a character's code is above
// 255, such a text can never match a stored password.
bool InByte(const QString& s, std::string& byte);

}  // namespace CampoPassword
