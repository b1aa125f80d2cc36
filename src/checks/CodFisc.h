#pragma once
#include "checks/DialogoControllo.h"

class QLineEdit;

class TfrmCodFisc : public TDialogoControllo {
  Q_OBJECT
 public:
  explicit TfrmCodFisc(QWidget* parent = nullptr);

  // Pre-filled by the opener with the trimmed code of its own field.
  QLineEdit* txtCodFisc;

 private slots:
  void txtCodFiscTyping();
  void btnControllaClick() override;

 private:
  void FormCreate();
};
