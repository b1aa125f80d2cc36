#pragma once
#include <string>

#include "platform/Aspetto.h"

class QLabel;
class QLineEdit;
class QPushButton;
class TElencoRighe;

// Picks an entry of the frequent-exams list: a double click copies its exam,
// unit and reference values into the record screen and closes.
class TfrmImportaPresc : public TDialogoFisso {
  Q_OBJECT
 public:
  explicit TfrmImportaPresc(QWidget* parent = nullptr);

  // The find's last key, kept for the whole run across openings.
  static std::string UltimaRicerca;

 private slots:
  void btnTrovaClick();
  void btnStampaClick();
  void lstRecordsDblClick();

 protected:
  void keyPressEvent(QKeyEvent* evento) override;
  void showEvent(QShowEvent* evento) override;
  void hideEvent(QHideEvent* evento) override;
  bool eventFilter(QObject* oggetto, QEvent* evento) override;

 private:
  void FormCreate();
  void FormShow();
  void FormClose();

  QLabel* imgLogo;
  QLabel* icoIstruzioni;
  QLabel* imgLente;
  QLineEdit* txtTrova;
  QPushButton* btnTrova;
  TElencoRighe* lstRecords;
  QLabel* lblRigo03;
  QPushButton* btnChiudi;
  QPushButton* btnStampa;
};
