#pragma once
#include "checks/DialogoControllo.h"

class QLineEdit;

class TfrmPartitaIva : public TDialogoControllo {
  Q_OBJECT
 public:
  explicit TfrmPartitaIva(QWidget* parent = nullptr);

  // Pre-filled by the opener; may be longer than 11 digits and is kept whole.
  QLineEdit* txtPartitaIva;

 private slots:
  void btnControllaClick() override;

 private:
  void FormCreate();
  bool TastoAmmesso(QKeyEvent* evento) override;
  bool txtPartitaIvaKeyDown(const QKeyEvent* evento) const;
};
