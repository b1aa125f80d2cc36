#include "app/CampoPassword.h"

#include <QEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>

#include "platform/Aspetto.h"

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

constexpr int kBordoEvidenziazione = 5;
}  // namespace

void TEvidenziazione::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  // Rings from white outside to yellow inside, then a yellow fill.
  const QColor bianco(Qt::white), giallo(255, 221, 0);
  for (int i = 0; i <= kBordoEvidenziazione; ++i) {
    double t = static_cast<double>(i) / kBordoEvidenziazione;
    QColor c = QColor::fromRgbF(bianco.redF() + (giallo.redF() - bianco.redF()) * t,
                                bianco.greenF() + (giallo.greenF() - bianco.greenF()) * t,
                                bianco.blueF() + (giallo.blueF() - bianco.blueF()) * t);
    p.setBrush(c);
    p.drawRoundedRect(QRectF(rect()).adjusted(i, i, -i, -i), 6 - i * 0.5, 6 - i * 0.5);
  }
}

namespace CampoPassword {

QLineEdit* Crea(QWidget* schermata, const char* nome, const char* nomeEvidenziazione, const QRect& r) {
  auto* eff = new TEvidenziazione(schermata);
  eff->setObjectName(QString::fromLatin1(nomeEvidenziazione));
  eff->setGeometry(
      r.adjusted(-kBordoEvidenziazione, -kBordoEvidenziazione, kBordoEvidenziazione, kBordoEvidenziazione));
  eff->hide();

  auto* edit = new QLineEdit(schermata);
  edit->setObjectName(QString::fromLatin1(nome));
  edit->setGeometry(r);
  edit->setEchoMode(QLineEdit::Password);
  edit->setFont(QFont(QStringLiteral("Verdana"), 14, QFont::Bold));
  edit->installEventFilter(new TFiltroFuoco(edit, eff));
  return edit;
}

QPushButton* Pulsante(QWidget* schermata, const char* nome, const QString& testo, const QRect& r) {
  return Aspetto::Pulsante(schermata, nome, testo, QFont(QStringLiteral("Verdana"), 10), r);
}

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
