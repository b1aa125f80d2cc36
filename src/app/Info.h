#pragma once
#include "app/DialogoFisso.h"

class QFrame;
class QLabel;
class QPushButton;
class TImmagineAttiva;

class TfrmInfo : public TDialogoFisso {
  Q_OBJECT
 public:
  explicit TfrmInfo(QWidget* parent = nullptr);

 private slots:
  void lnkWebMouseDown();
  void lnkWebMouseUp();
  void lnkWebClick();

 private:
  QFrame* shpSfondo;
  QLabel* imgLogo;
  QLabel* lblDescrizione;
  QPushButton* btnChiudi;
  TImmagineAttiva* imgEmail;
  TImmagineAttiva* lnkWeb;
};
