#pragma once
#include "platform/Aspetto.h"

class QPushButton;

// The record printout: prints the record on the record screen, as its
// fields hold it now, on a one-page card.
class TfrmStampaAnalisi : public TDialogoFisso {
  Q_OBJECT
 public:
  explicit TfrmStampaAnalisi(QWidget* parent = nullptr);

 private slots:
  void btnStampaClick();
  void btnAnnullaClick();

 private:
  void FormCreate();

  QPushButton* btnAnnulla;
  QPushButton* btnStampa;
};
