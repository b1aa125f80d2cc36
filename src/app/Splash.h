#pragma once
#include "app/DialogoFisso.h"

class QLabel;
class QPushButton;
class TImmagineAttiva;

class TfrmSplash : public TDialogoFisso {
  Q_OBJECT
 public:
  explicit TfrmSplash(QWidget* parent = nullptr);

 private slots:
  void lnkWebMouseDown();
  void lnkWebMouseUp();
  void lnkWebClick();

 private:
  QLabel* imgLogo;
  TImmagineAttiva* imgWeb;
  TImmagineAttiva* lnkWeb;
  QPushButton* btnChiudi;
};
