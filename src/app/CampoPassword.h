#pragma once
// What the login and change-password screens share: the masked password
// edit with its yellow focus highlight, the window frame and background, the
// artwork, and turning typed text into the store's one-byte characters.
#include <QFrame>
#include <QString>
#include <string>

class QLabel;
class QLineEdit;
class QPainter;
class QWidget;

// The highlight behind a password edit: yellow, shading to white at the border.
class TEvidenziazione : public QFrame {
  Q_OBJECT
 public:
  using QFrame::QFrame;

 protected:
  void paintEvent(QPaintEvent* e) override;
};

namespace CampoPassword {

// A masked edit named `nome` at `r`, and behind it its highlight named
// `nomeEvidenziazione`, shown only while the edit has the focus.
QLineEdit* Crea(QWidget* schermata, const char* nome, const char* nomeEvidenziazione, const QRect& r);

// Fixed client area, title bar without close, minimise or maximise buttons.
void ImpostaFinestra(QWidget* schermata, int larghezza, int altezza);
// Moves the window to the middle of its screen.
void Centra(QWidget* schermata);
// The vertical background, steel blue at the top to white at the bottom.
void DipingiSfondo(QWidget* schermata);
// A picture named "imgLogo" showing the SVG `risorsa` at `r`.
QLabel* CreaLogo(QWidget* schermata, const QString& risorsa, const QRect& r);

// Characters of code 32 or less removed from both ends.
QString Trim(const QString& s);
// One byte per character (its code); false when a character's code is above
// 255, such a text can never match a stored password.
bool InByte(const QString& s, std::string& byte);

}  // namespace CampoPassword
