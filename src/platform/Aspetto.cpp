/*
 * Builds the shared look of the program's screens. Free functions fix a window's size and title
 * bar, centre it, paint its gradient, and turn SVG resources into pixmaps and labels. Other
 * functions return style-sheet text composed from Css and Gradiente. TDialogoFisso combines these
 * pieces: its constructor fixes the size and flags, paintEvent fills the gradient on every paint,
 * and showEvent centres the dialog on its owner or on the screen.
 */
#include "platform/Aspetto.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QSvgRenderer>

namespace Aspetto {

void FinestraFissa(QWidget* finestra, const QSize& area, Qt::WindowType tipo) {
  // CustomizeWindowHint with only WindowTitleHint keeps the title bar but drops the system menu
  // and the close, minimise and maximise buttons.
  finestra->setWindowFlags(tipo | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  finestra->setFixedSize(area);
}

void Centra(QWidget* finestra, const QRect& riferimento) {
  // An invalid reference, such as a hidden owner's empty geometry, leaves the window where it is.
  if (!riferimento.isValid()) return;
  // The frame includes the title bar, so the whole window is centred. For example, a 400x300 frame
  // on a 0,0 1920x1080 area lands with its top-left corner at 760,390.
  QRect cornice = finestra->frameGeometry();
  cornice.moveCenter(riferimento.center());
  finestra->move(cornice.topLeft());
}

void CentraSulloSchermo(QWidget* finestra) {
  // A window that has no screen yet falls back to the primary one.
  if (QScreen* s = finestra->screen() ? finestra->screen() : QGuiApplication::primaryScreen())
    Centra(finestra, s->availableGeometry());
}

void DipingiSfondo(QWidget* w, const QColor& alto, const QColor& basso) {
  QPainter p(w);
  // The gradient runs from y 0 to the widget's height, so the two colours span exactly its full
  // height.
  QLinearGradient g(0, 0, 0, w->height());
  g.setColorAt(0, alto);
  g.setColorAt(1, basso);
  p.fillRect(w->rect(), g);
}

QString Gradiente(const QColor& alto, const QColor& basso) {
  // Coordinates 0..1 are relative to the painted box, so the gradient is vertical whatever the
  // widget's size.
  return QStringLiteral("qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %1, stop:1 %2)")
      .arg(Css(alto), Css(basso));
}

QString StilePannello() {
  return QStringLiteral("background: %1; border: 1px solid %2; border-radius: 8px;")
      .arg(Gradiente(kBianco, kPannelloBasso), Css(kBordoPannello));
}

QString StileBanner(int raggio) {
  // The border takes the banner's bottom colour, so the edge blends into the gradient's darker
  // end.
  return QStringLiteral("border-radius: %1px; border: 1px solid %2; background: %3;")
      .arg(raggio)
      .arg(Css(kBannerBasso), Gradiente(kBannerAlto, kBannerBasso));
}

QString StileGriglia(const QString& selettore) {
  // %1 appears twice, so both rules apply to the same widget. The grid colour %3 also draws the
  // header's column dividers, and the grey border %4 also draws the header's bottom line.
  return QStringLiteral(
             "%1 { background: white; alternate-background-color: %2; gridline-color: %3;"
             " border: 1px solid %4; selection-background-color: %5; selection-color: white; }"
             "%1 QHeaderView::section { background: %6; color: %7; border: 0; border-right: 1px solid %3;"
             " border-bottom: 1px solid %4; padding: 2px 4px; }")
      .arg(selettore, Css(kRigaAlterna), Css(kGriglia), Css(kBordoGrigio), Css(kSelezione),
           Gradiente(kBianco, kIntestazioneBasso), Css(kInchiostro));
}

QPixmap Svg(const QString& risorsa, const QSize& misura, qreal densita) {
  // The pixmap holds misura times densita real pixels. At densita 2, a 332x112 picture is drawn
  // into 664x224 pixels.
  QPixmap pm(misura * densita);
  // The pixmap starts transparent, so parts the SVG leaves unpainted show the widget behind.
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  QSvgRenderer(risorsa).render(&p);
  p.end();
  // The ratio makes the doubled pixmap lay out at misura logical pixels again.
  pm.setDevicePixelRatio(densita);
  return pm;
}

QLabel* Figura(QWidget* genitore, const char* nome, const QString& risorsa, const QRect& r, qreal densita) {
  auto* l = new QLabel(genitore);
  l->setObjectName(QString::fromLatin1(nome));
  l->setGeometry(r);
  l->setPixmap(Svg(risorsa, r.size(), densita));
  return l;
}

QFont Carattere(const QString& famiglia, int pixel, bool grassetto, bool sottolineato) {
  QFont f(famiglia);
  // Pixel sizes keep text matching the designed layout, which is measured in pixels.
  f.setPixelSize(pixel);
  f.setBold(grassetto);
  f.setUnderline(sottolineato);
  return f;
}

QLabel* Etichetta(QWidget* genitore, const char* nome, const QString& testo, const QFont& font,
                  const QColor& colore, Qt::Alignment allineamento, const QRect& r) {
  auto* l = new QLabel(testo, genitore);
  l->setObjectName(QString::fromLatin1(nome));
  l->setFont(font);
  // The palette's WindowText colours the label's text without a style sheet.
  QPalette p = l->palette();
  p.setColor(QPalette::WindowText, colore);
  l->setPalette(p);
  l->setAlignment(allineamento);
  // A default QRect is null, which leaves the geometry to the caller's layout.
  if (!r.isNull()) l->setGeometry(r);
  return l;
}

QFrame* RiquadroBianco(QWidget* genitore, const QRect& r) {
  auto* f = new QFrame(genitore);
  f->setObjectName("shpSfondo");
  f->setGeometry(r);
  // The selector names the object, so the white background does not spread to child frames.
  f->setStyleSheet("QFrame#shpSfondo { background: white; border: 1px solid #5F7F9F; }");
  return f;
}

QPushButton* Pulsante(QWidget* genitore, const char* nome, const QString& testo, const QFont& font,
                      const QRect& r) {
  auto* b = new QPushButton(testo, genitore);
  b->setObjectName(QString::fromLatin1(nome));
  b->setFont(font);
  b->setCursor(Qt::PointingHandCursor);
  b->setGeometry(r);
  return b;
}

}  // namespace Aspetto

// Dialog-type flags on a fixed area; the colours are kept for paintEvent and the centring choice
// for showEvent.
TDialogoFisso::TDialogoFisso(QWidget* parent, const QSize& area, const QColor& alto, const QColor& basso,
                             Centro centro)
    : QDialog(parent), alto_(alto), basso_(basso), centro_(centro) {
  // The screen is left through its own buttons.
  Aspetto::FinestraFissa(this, area, Qt::Dialog);
}

QPushButton* TDialogoFisso::PulsanteChiudi(const QRect& r) {
  QPushButton* b =
      Aspetto::Pulsante(this, "btnChiudi", QString::fromUtf8("Chiudi"), Aspetto::Carattere("Verdana", 12), r);
  b->setAutoDefault(false);
  // The button calls close rather than accept, so exec reports the dialog as rejected.
  connect(b, &QPushButton::clicked, this, &QDialog::close);
  return b;
}

void TDialogoFisso::paintEvent(QPaintEvent*) { Aspetto::DipingiSfondo(this, alto_, basso_); }

void TDialogoFisso::showEvent(QShowEvent* e) {
  // The base event runs first, then the position is set.
  QDialog::showEvent(e);
  // A window restored from the taskbar stays where the user left it.
  if (e->spontaneous()) return;
  // The owner's top-level window is used, even when the parent is a widget inside it.
  const QWidget* proprietario = parentWidget() ? parentWidget()->window() : nullptr;
  // A hidden owner, or a dialog centred on the screen by choice, goes to the centre of the
  // screen's available area.
  if (centro_ == Centro::Proprietario && proprietario && proprietario->isVisible())
    Aspetto::Centra(this, proprietario->frameGeometry());
  else
    Aspetto::CentraSulloSchermo(this);
}
