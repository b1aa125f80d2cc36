#pragma once
#include "checks/DialogoControllo.h"

class QLineEdit;

class TfrmCodFisc : public TDialogoControllo {
  Q_OBJECT
 public:
  // `codice`: the code the field starts with (the opener's own, trimmed).
  explicit TfrmCodFisc(QWidget* parent = nullptr, const QString& codice = {});

 private slots:
  void txtCodFiscTyping();
  void btnControllaClick() override;

 private:
  void FormCreate();

  QLineEdit* txtCodFisc;
};
