#include "platform/Evidenziazione.h"

#include <QEvent>
#include <QPainter>
#include <QPointer>

namespace {
// Shows the highlight while its edit has the focus. A child of the edit, so it
// never outlives it; the highlight is guarded since it is a sibling.
class TFiltroFuoco : public QObject {
 public:
  TFiltroFuoco(QObject* edit, QWidget* evidenziazione) : QObject(edit), eff_(evidenziazione) {}

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (eff_ && (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut))
      eff_->setVisible(e->type() == QEvent::FocusIn);
    return QObject::eventFilter(o, e);
  }

 private:
  QPointer<QWidget> eff_;
};
}  // namespace

void TEvidenziazione::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  // Rings from white outside to yellow inside, then a yellow fill.
  const QColor bianco(Qt::white), giallo(255, 221, 0);
  for (int i = 0; i <= kBordo; ++i) {
    double t = static_cast<double>(i) / kBordo;
    QColor c = QColor::fromRgbF(bianco.redF() + (giallo.redF() - bianco.redF()) * t,
                                bianco.greenF() + (giallo.greenF() - bianco.greenF()) * t,
                                bianco.blueF() + (giallo.blueF() - bianco.blueF()) * t);
    p.setBrush(c);
    p.drawRoundedRect(QRectF(rect()).adjusted(i, i, -i, -i), 6 - i * 0.5, 6 - i * 0.5);
  }
}

namespace Evidenziazione {

TEvidenziazione* Crea(QWidget* campo, const char* nome) {
  auto* eff = new TEvidenziazione(campo->parentWidget());
  eff->setObjectName(QString::fromLatin1(nome));
  const int b = TEvidenziazione::kBordo;
  eff->setGeometry(campo->geometry().adjusted(-b, -b, b, b));
  eff->stackUnder(campo);
  eff->setVisible(campo->hasFocus());
  campo->installEventFilter(new TFiltroFuoco(campo, eff));
  return eff;
}

}  // namespace Evidenziazione
