#pragma once
#include "platform/Aspetto.h"

class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class TImmagineAttiva;

class TfrmGuida : public TDialogoFisso {
  Q_OBJECT
 public:
  explicit TfrmGuida(QWidget* parent = nullptr);

  // Set by the opener before showing the screen.
  QLabel* lblTitolo;
  QPlainTextEdit* txtGuida;

 private:
  QFrame* shpSfondo;
  QLabel* imgLogo;
  TImmagineAttiva* imgPDF;
  TImmagineAttiva* lnkWeb;
  QPushButton* btnChiudi;
};
