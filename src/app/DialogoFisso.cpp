/*
 * Implements the base of the small fixed dialogs: a fixed size, a title bar without the usual
 * boxes, a two-colour vertical gradient painted on every paint, and centring on each show. Small
 * helpers build pixel-sized fonts and the white framed rectangle.
 */
#include "app/DialogoFisso.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>

TDialogoFisso::TDialogoFisso(QWidget* parent, const QSize& area, const QColor& alto, const QColor& basso,
                             Centro centro)
    : QDialog(parent), alto_(alto), basso_(basso), centro_(centro) {
  // A title bar without close, minimise or maximise boxes: "Chiudi" is the way out.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  // A fixed size keeps the absolute child geometries of the derived screens valid.
  setFixedSize(area);
}

void TDialogoFisso::paintEvent(QPaintEvent*) {
  QPainter p(this);
  QLinearGradient g(0, 0, 0, height());
  g.setColorAt(0, alto_);
  g.setColorAt(1, basso_);
  p.fillRect(rect(), g);
}

void TDialogoFisso::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  const QWidget* proprietario = parentWidget() ? parentWidget()->window() : nullptr;
  QRect riferimento;
  // The dialog centres on the owner's frame only when Centro::Proprietario is asked for and the
  // owner is visible. Otherwise it centres on the available area of its screen or the primary
  // screen.
  if (centro_ == Centro::Proprietario && proprietario && proprietario->isVisible())
    riferimento = proprietario->frameGeometry();
  else if (QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen())
    riferimento = s->availableGeometry();
  // Matches the two centres. For example, on a 1920 x 1040 area the centre is (959, 519), a 473 x
  // 579 dialog has its centre at (236, 289), so it moves to (723, 230). With no screen the
  // position is unchanged.
  if (riferimento.isValid()) move(riferimento.center() - rect().center());
}

// Pixel sizes keep text the same size as the designed layout whatever the screen's DPI.
QFont Carattere(const QString& famiglia, int pixel, bool grassetto, bool sottolineato) {
  QFont f(famiglia);
  f.setPixelSize(pixel);
  f.setBold(grassetto);
  f.setUnderline(sottolineato);
  return f;
}

QFrame* RiquadroBianco(QWidget* parent, const QRect& r) {
  auto* f = new QFrame(parent);
  f->setObjectName("shpSfondo");
  f->setGeometry(r);
  f->setStyleSheet("QFrame#shpSfondo { background: white; border: 1px solid #5F7F9F; }");
  return f;
}
