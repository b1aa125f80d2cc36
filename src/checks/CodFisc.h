#pragma once
#include <QDialog>

class QLineEdit;

class TfrmCodFisc : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmCodFisc(QWidget* parent = nullptr);

  // Pre-filled by the opener.
  QLineEdit* txtCodFisc;
};
