#pragma once
#include <QDialog>

class QLabel;
class QPlainTextEdit;

class TfrmGuida : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmGuida(QWidget* parent = nullptr);

  // Set by the opener before showing the screen.
  QLabel* lblTitolo;
  QPlainTextEdit* txtGuida;
};
