/*
 * Declares the information dialog, whose child widgets are kept as private pointers set up by its
 * constructor.
 */
#pragma once
#include "platform/Aspetto.h"

class QFrame;
class QLabel;
class QPushButton;
class TImmagineAttiva;

class TfrmInfo : public TDialogoFisso {
  Q_OBJECT
 public:
  explicit TfrmInfo(QWidget* parent = nullptr);

 private:
  QFrame* shpSfondo;
  QLabel* imgLogo;
  QLabel* lblDescrizione;
  QPushButton* btnChiudi;
  TImmagineAttiva* imgEmail;
  TImmagineAttiva* lnkWeb;
};
