#pragma once
// The alarming-results screen: every record marked alarming, listed afresh
// each time the screen is shown.
#include <string>

#include "lists/DialogoRisultati.h"

class TfrmAllarmanti : public TDialogoRisultati {
  Q_OBJECT
 public:
  explicit TfrmAllarmanti(QWidget* parent = nullptr);

  // The find's last key, kept for the whole run; showing the screen empties it.
  static std::string UltimaRicerca;

 protected:
  void showEvent(QShowEvent* evento) override;

 private:
  void FormCreate();
  void FormShow();

  QLabel* imgAllarmanti;
};
