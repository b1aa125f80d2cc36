#pragma once
#include "checks/DialogoControllo.h"

class QLineEdit;

class TfrmPartitaIva : public TDialogoControllo {
  Q_OBJECT
 public:
  // `codice`: the number the field starts with (the opener's own, trimmed);
  // it may be longer than 11 digits and is kept whole.
  explicit TfrmPartitaIva(QWidget* parent = nullptr, const QString& codice = {});

 private slots:
  void btnControllaClick() override;

 private:
  void FormCreate();

  QLineEdit* txtPartitaIva;
  bool TastoAmmesso(QKeyEvent* evento) override;
  bool txtPartitaIvaKeyDown(const QKeyEvent* evento) const;
};
