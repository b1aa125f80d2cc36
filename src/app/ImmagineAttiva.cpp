/*
 * Implements a QLabel that acts as a command: it emits premuto on a left press, rilasciato on a
 * left release, and clicked only when the release falls inside it. The Collegamenti helpers colour
 * link text through the palette and rasterise SVG resources.
 */
#include "app/ImmagineAttiva.h"

#include <QMouseEvent>
#include <QPainter>
#include <QSvgRenderer>

TImmagineAttiva::TImmagineAttiva(QWidget* parent) : QLabel(parent) { setCursor(Qt::PointingHandCursor); }

TImmagineAttiva::TImmagineAttiva(const QString& testo, QWidget* parent) : TImmagineAttiva(parent) {
  setText(testo);
}

void TImmagineAttiva::ImpostaImmagine(const QString& risorsa, const QSize& dimensione) {
  setPixmap(Collegamenti::Immagine(risorsa, dimensione));
  setFixedSize(dimensione);
}

void TImmagineAttiva::mousePressEvent(QMouseEvent* e) {
  // Other buttons emit nothing, and the base handler runs in every case.
  if (e->button() == Qt::LeftButton) emit premuto();
  QLabel::mousePressEvent(e);
}

void TImmagineAttiva::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) {
    emit rilasciato();
    // Like a button: letting go outside the control is not a click.
    if (rect().contains(e->position().toPoint())) emit clicked();
  }
  QLabel::mouseReleaseEvent(e);
}

namespace Collegamenti {

void Colora(QLabel* lnk, const QColor& colore) {
  QPalette p = lnk->palette();
  // QLabel draws its text in the WindowText role; a style sheet colour on the same label would
  // take precedence.
  p.setColor(QPalette::WindowText, colore);
  lnk->setPalette(p);
}

QPixmap Immagine(const QString& risorsa, const QSize& dimensione) {
  QPixmap pm(dimensione);
  // A transparent fill makes the parts the SVG leaves empty show the background. The renderer
  // scales the drawing to the whole pixmap.
  pm.fill(Qt::transparent);
  QSvgRenderer svg(risorsa);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  svg.render(&p);
  return pm;
}

}  // namespace Collegamenti
