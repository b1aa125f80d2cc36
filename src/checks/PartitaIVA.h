#pragma once
#include <QDialog>

class QLineEdit;

class TfrmPartitaIva : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmPartitaIva(QWidget* parent = nullptr);

  // Pre-filled by the opener.
  QLineEdit* txtPartitaIva;
};
