#pragma once
// The yellow highlight behind an edit, shown only while the edit has the
// focus (login, change-password and search screens).
#include <QFrame>

class QWidget;

// Yellow, shading to white at the border.
class TEvidenziazione : public QFrame {
  Q_OBJECT
 public:
  using QFrame::QFrame;

  // How far the highlight reaches beyond its edit on every side.
  static constexpr int kBordo = 5;

 protected:
  void paintEvent(QPaintEvent* e) override;
};

namespace Evidenziazione {

// A hidden highlight named `nome`, a sibling of `campo` right behind it, shown
// while `campo` has the focus. Place the edit first: the highlight takes the
// edit's geometry as it is now.
TEvidenziazione* Crea(QWidget* campo, const char* nome);

}  // namespace Evidenziazione
