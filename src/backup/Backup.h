#pragma once
#include "platform/Aspetto.h"

class QFrame;
class QLabel;
class QPushButton;

// Backups of the program folder: make one, check one, restore one.
class TfrmBackup : public TDialogoFisso {
  Q_OBJECT
 public:
  explicit TfrmBackup(QWidget* parent = nullptr);

 private slots:
  void btnCreaClick();
  void btnVerificaClick();
  void btnRipristinaClick();

 private:
  QFrame* shpSfondo;
  QLabel* imgLogo;
  QLabel* lblDescrizione;
  QLabel* lblCrea;
  QLabel* lblVerifica;
  QLabel* lblRipristina;

  QPushButton* btnCrea;
  QPushButton* btnVerifica;
  QPushButton* btnRipristina;
  QPushButton* btnChiudi;
};
