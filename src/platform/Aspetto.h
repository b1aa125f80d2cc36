#pragma once
// The look the screens share: fixed-size windows without border icons,
// centred, on a vertical gradient; fonts by pixel size; SVG artwork.
#include <QColor>
#include <QDialog>
#include <QFont>
#include <QPixmap>

class QFrame;
class QLabel;
class QPushButton;

namespace Aspetto {

// Steel blue, the top of the login and check screens' background.
inline const QColor kAcciaio{70, 130, 180};
// Pale sky blue, the top of the list screens' background.
inline const QColor kCielo{206, 222, 240};
// Crimson, the notes under the result lists.
inline const QColor kCremisi{220, 20, 60};
// The work areas' captions, and the maroon of the values that must stand out.
inline const QColor kBluDidascalie{0, 51, 153};
inline const QColor kMarrone{128, 64, 0};
// Medium blue, the top of the attachments and frequent-exam import screens.
inline const QColor kBluMedio{0x4A, 0x7F, 0xC8};
// The work areas' background, a pale blue gradient from top to bottom.
inline const QColor kLavoroAlto{0xdc, 0xe8, 0xf5};
inline const QColor kLavoroBasso{0xb4, 0xca, 0xe4};
// A result against its reference values: out of them (crimson) or within (green).
inline const QColor kFuoriNorma = kCremisi;
inline const QColor kNellaNorma{0x2E, 0x8B, 0x57};
// Night blue, the text of labels on the pale screens.
inline const QColor kBluNotte{0x14, 0x30, 0x4D};
// Light steel blue, the top of the frequent-exams list screen.
inline const QColor kAzzurroAcciaio{0xB0, 0xC4, 0xDE};
// Pale blue, the bottom of the help screen.
inline const QColor kAzzurroGuida{0xB0, 0xCF, 0xEE};
// The start menu's background, a light blue gradient from top to bottom.
inline const QColor kMenuAlto{0xD6, 0xE6, 0xF7};
inline const QColor kMenuBasso{0xC4, 0xD8, 0xEE};
// The calendar: its background's top, and today's date.
inline const QColor kCalendarioAlto{0xDC, 0xE6, 0xF0};
inline const QColor kOggi{0xC0, 0x4A, 0x12};
// Pale gold, the patient's code in the summary's title.
inline const QColor kOroChiaro{0xFF, 0xE0, 0x8A};

// Fixed client area and a title bar without close, minimise or maximise
// buttons; `tipo` is Qt::Dialog or Qt::Window.
void FinestraFissa(QWidget* finestra, const QSize& area, Qt::WindowType tipo);
// Moves a window so that its frame is centred on `riferimento`.
void Centra(QWidget* finestra, const QRect& riferimento);
// Centred on the available area of its screen.
void CentraSulloSchermo(QWidget* finestra);
// Fills the widget with a vertical gradient; for paintEvent.
void DipingiSfondo(QWidget* w, const QColor& alto, const QColor& basso);

// An SVG resource drawn into a transparent pixmap of `misura` logical pixels;
// `densita` 2 draws twice the pixels, so that it stays sharp on high-density
// screens.
QPixmap Svg(const QString& risorsa, const QSize& misura, qreal densita = 1);
// A picture named `nome` showing the SVG `risorsa` at `r`.
QLabel* Figura(QWidget* genitore, const char* nome, const QString& risorsa, const QRect& r,
               qreal densita = 1);

// Fonts by the sizes of the designed screens, which are in pixels.
QFont Carattere(const QString& famiglia, int pixel, bool grassetto = false, bool sottolineato = false);
// A label named `nome` in `font` and `colore`, aligned as given and placed
// at `r` (an empty `r` leaves the placing to the caller).
QLabel* Etichetta(QWidget* genitore, const char* nome, const QString& testo, const QFont& font,
                  const QColor& colore, Qt::Alignment allineamento = Qt::AlignLeft | Qt::AlignVCenter,
                  const QRect& r = QRect());
// The white framed rectangle behind a heading picture (objectName shpSfondo).
QFrame* RiquadroBianco(QWidget* genitore, const QRect& r);
// A push button with the hand cursor.
QPushButton* Pulsante(QWidget* genitore, const char* nome, const QString& testo, const QFont& font,
                      const QRect& r);

}  // namespace Aspetto

// A fixed-size dialog without border icons on a vertical gradient, centred
// on the screen or on its owner when shown.
class TDialogoFisso : public QDialog {
  Q_OBJECT
 public:
  enum class Centro { Schermo, Proprietario };

  TDialogoFisso(QWidget* parent, const QSize& area, const QColor& alto, const QColor& basso, Centro centro);

 protected:
  // "Chiudi" in Verdana 12 at `r`, closing the screen; Enter does not press it.
  QPushButton* PulsanteChiudi(const QRect& r);

  void paintEvent(QPaintEvent* e) override;
  void showEvent(QShowEvent* e) override;

 private:
  QColor alto_;
  QColor basso_;
  Centro centro_;
};
