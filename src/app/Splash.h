/*
 * Declares the about box, a fixed dialog holding its logo, web link parts and close button.
 */
#pragma once
#include "platform/Aspetto.h"

class QLabel;
class QPushButton;
class TImmagineAttiva;

class TfrmSplash : public TDialogoFisso {
  Q_OBJECT
 public:
  explicit TfrmSplash(QWidget* parent = nullptr);

 private:
  QLabel* imgLogo;
  TImmagineAttiva* imgWeb;
  TImmagineAttiva* lnkWeb;
  QPushButton* btnChiudi;
};
