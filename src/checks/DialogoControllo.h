#pragma once
// The frame shared by the fiscal-code and VAT-number checks: a fixed-size
// dialog with a banner, a prompt, one code field and the buttons Controlla
// and Chiudi.
#include "platform/Aspetto.h"

class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;

class TDialogoControllo : public TDialogoFisso {
  Q_OBJECT
 public:
 protected:
  TDialogoControllo(QWidget* parent, const QSize& area, const QString& logo, const QString& titolo,
                    const char* nomeCampo, int lunghezza);

  // Called for each key in the field except Enter; false discards the key.
  virtual bool TastoAmmesso(QKeyEvent* evento);
  // The field's text as archive bytes, letters a-z in upper case.
  std::string TestoMaiuscolo() const;
  // After a length warning: the user fixes the code in place.
  void TornaAlCampo();

  QLineEdit* campo_;

 protected slots:
  virtual void btnControllaClick() = 0;
  void btnChiudiClick();

 protected:
  void showEvent(QShowEvent* evento) override;
  void hideEvent(QHideEvent* evento) override;
  bool eventFilter(QObject* oggetto, QEvent* evento) override;

 private:
  void FormShow();
  void AdattaLunghezza();

  int lunghezza_;

 protected:
  QLabel* imgLogo;
  QLabel* lblTitolo;
  QPushButton* btnControlla;
  QPushButton* btnChiudi;
};
