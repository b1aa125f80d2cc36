#pragma once
// The look the screens share: fixed-size windows without border icons,
// centred, on a vertical gradient; fonts by pixel size; SVG artwork.
#include <QColor>
#include <QDialog>
#include <QFont>
#include <QPixmap>
#include <QString>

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

// The colours of the screens' style sheets, by what they paint.
inline const QColor kBianco{0xFF, 0xFF, 0xFF};
// Dark ink blue, the text of headings, captions and grid headers.
inline const QColor kInchiostro{0x1F, 0x3F, 0x6F};
// The framed panels: white fading to pale blue, a thin blue border.
inline const QColor kPannelloBasso{0xE3, 0xEC, 0xF7};
inline const QColor kBordoPannello{0x9F, 0xB6, 0xD6};
// The blue title banners and the buttons drawn like them; brighter on hover.
inline const QColor kBannerAlto{0x4F, 0x86, 0xC6};
inline const QColor kBannerBasso{0x1F, 0x4F, 0x8F};
inline const QColor kBannerAttivo{0x3A, 0x72, 0xB5};
// Greyish blue, the border of lists, charts and light buttons.
inline const QColor kBordoAzzurro{0x7F, 0x9C, 0xC4};
// The summary: section headings (dark red), notes, the warning line.
inline const QColor kRossoScuro{0x8B, 0x1A, 0x1A};
inline const QColor kNotaAzzurra{0x4F, 0x6F, 0x8F};
inline const QColor kRossoAvviso{0xC6, 0x28, 0x28};
// The record screen: the command bar, its light buttons (hover border), the
// orange alarm panel and the dark blue information strip.
inline const QColor kComandiAlto{0xF4, 0xF8, 0xFD};
inline const QColor kComandiBasso{0xB9, 0xCD, 0xE6};
inline const QColor kPulsanteBasso{0xD6, 0xE3, 0xF3};
inline const QColor kBordoAttivo{0x2F, 0x5F, 0x9F};
inline const QColor kAllarmeAlto{0xFF, 0xB3, 0x47};
inline const QColor kAllarmeBasso{0xF0, 0x8A, 0x00};
inline const QColor kBordoAllarme{0xC0, 0x6A, 0x00};
inline const QColor kStrisciaAlto{0x2F, 0x64, 0xB4};
inline const QColor kStrisciaBasso{0x0F, 0x3F, 0x8F};
inline const QColor kBordoStriscia{0x0A, 0x2D, 0x66};
// The attachments' panels, and their read-only file names (grey on grey).
inline const QColor kAllegatiAlto{0xC9, 0xDE, 0xF4};
inline const QColor kBordoAllegati{0x6F, 0x93, 0xBD};
inline const QColor kTestoSpento{0x7A, 0x7A, 0x7A};
inline const QColor kSfondoSpento{0xF4, 0xF6, 0xF9};
// The grids of rows: alternate rows, grid lines, selection, the header's
// bottom, their grey border; the report page's slate ground.
inline const QColor kRigaAlterna{0xEA, 0xF0, 0xF8};
inline const QColor kGriglia{0xC9, 0xD1, 0xDC};
inline const QColor kSelezione{0x3D, 0x6F, 0xB6};
inline const QColor kIntestazioneBasso{0xDD, 0xE3, 0xEB};
inline const QColor kBordoGrigio{0x9A, 0xA3, 0xAF};
inline const QColor kArdesia{0x5E, 0x6B, 0x7A};
// The export screen's container and the line under its title.
inline const QColor kGrigioPannello{0xEE, 0xF0, 0xF3};
inline const QColor kBordoTitolo{0xC3, 0xC9, 0xD2};
// Green, the mark of values taken from a structured document.
inline const QColor kVerdeStrutturato{0x2E, 0x7D, 0x32};
// The start menu's entries (and on hover) and its panels' border.
inline const QColor kVoceAlto{0x3F, 0x7C, 0xC4};
inline const QColor kVoceAttivaAlto{0x5A, 0x95, 0xD8};
inline const QColor kVoceAttivaBasso{0x2A, 0x63, 0xA8};
inline const QColor kBordoMenu{0x9D, 0xB6, 0xD3};
// The check screens: the field's border, orange when it has the focus; the title.
inline const QColor kBordoCampo{0x2F, 0x5F, 0x8A};
inline const QColor kArancioFuoco{0xE0, 0x8A, 0x1E};
inline const QColor kBluTitolo{0x10, 0x26, 0x3D};
// The calendar: its frame, the month bar and its pressed buttons, the selected day.
inline const QColor kCalendarioCornice{0x7F, 0x93, 0xA8};
inline const QColor kCalendarioBordo{0x4D, 0x61, 0x76};
inline const QColor kCalendarioBarra{0x3F, 0x6F, 0x9A};
inline const QColor kCalendarioAttivo{0x2B, 0x54, 0x78};
inline const QColor kCalendarioSelezione{0x2F, 0x6E, 0xA5};

// Style sheet pieces built from the colours above.
// A colour as a style sheet writes it, "#rrggbb".
inline QString Css(const QColor& c) { return c.name(); }
// A vertical gradient from `alto` to `basso`, for a style sheet's background.
QString Gradiente(const QColor& alto, const QColor& basso);
// The framed panel's declarations: white fading to pale blue, bordered, rounded.
QString StilePannello();
// The blue title banner's declarations (gradient and border) with rounded corners.
QString StileBanner(int raggio);
// A grid of rows (the widget `selettore`, e.g. "QTableView#grdRecords"):
// alternate rows, light grid lines, a pale gradient header in ink blue.
QString StileGriglia(const QString& selettore);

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
