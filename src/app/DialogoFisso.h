#pragma once
// The small read-only screens (information, splash, guide): fixed size, no
// border icons, a vertical gradient background, centred when shown.
#include <QColor>
#include <QDialog>
#include <QFont>

class TDialogoFisso : public QDialog {
  Q_OBJECT
 public:
  enum class Centro { Schermo, Proprietario };

  TDialogoFisso(QWidget* parent, const QSize& area, const QColor& alto, const QColor& basso, Centro centro);

 protected:
  void paintEvent(QPaintEvent* e) override;
  void showEvent(QShowEvent* e) override;

 private:
  QColor alto_;
  QColor basso_;
  Centro centro_;
};

// Fonts by the sizes of the designed screens, which are in pixels.
QFont Carattere(const QString& famiglia, int pixel, bool grassetto = false, bool sottolineato = false);
class QFrame;
// The white framed rectangle behind a heading picture (objectName shpSfondo).
QFrame* RiquadroBianco(QWidget* parent, const QRect& r);
