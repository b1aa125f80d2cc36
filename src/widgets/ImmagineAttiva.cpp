/*
 * Makes a label act as a command: a left press emits premuto, a left release emits rilasciato and,
 * only when released over the control, clicked; other buttons get the plain label handling.
 */
#include "widgets/ImmagineAttiva.h"

#include <QMouseEvent>

#include "platform/Aspetto.h"

TImmagineAttiva::TImmagineAttiva(QWidget* parent) : QLabel(parent) { setCursor(Qt::PointingHandCursor); }

TImmagineAttiva::TImmagineAttiva(const QString& testo, QWidget* parent) : TImmagineAttiva(parent) {
  setText(testo);
}

void TImmagineAttiva::ImpostaImmagine(const QString& risorsa, const QSize& dimensione) {
  setPixmap(Aspetto::Svg(risorsa, dimensione));
  // A fixed size equal to the rendered picture keeps layouts from stretching or shrinking it.
  setFixedSize(dimensione);
}

void TImmagineAttiva::mousePressEvent(QMouseEvent* e) {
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
