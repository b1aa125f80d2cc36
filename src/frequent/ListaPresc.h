#pragma once
#include "platform/Aspetto.h"

class QLabel;
class QLineEdit;
class QPushButton;
class TElencoRighe;

// The frequent-exams list: entries are added, removed and printed on the
// screen; the file changes only with "Salva e chiudi".
class TfrmListaPresc : public TDialogoFisso {
  Q_OBJECT
 public:
  explicit TfrmListaPresc(QWidget* parent = nullptr);

 private slots:
  void btnTrovaClick();
  void btnEliminaClick();
  void btnStampaClick();
  void btnAnnullaClick();
  void btnChiudiClick();

 protected:
  void keyPressEvent(QKeyEvent* evento) override;
  void showEvent(QShowEvent* evento) override;
  void hideEvent(QHideEvent* evento) override;
  bool eventFilter(QObject* oggetto, QEvent* evento) override;

 private:
  void FormCreate();
  void FormShow();
  void FormClose();
  // Puts a line in its place in the sorted list.
  void AggiungiVoce(const std::string& riga);

  QLabel* imgLogo;
  QLabel* icoIstruzioni;
  QLabel* lblCampo01;
  QLineEdit* txtEsame;
  QLabel* Label1;
  QLineEdit* txtUM;
  QLabel* Label2;
  QLineEdit* txtRife;
  QPushButton* btnTrova;
  TElencoRighe* lstRecords;
  QLabel* lblRigo03;
  QPushButton* btnElimina;
  QPushButton* btnStampa;
  QPushButton* btnAnnulla;
  QPushButton* btnChiudi;
};
