#pragma once
#include <QDialog>
#include <string>

#include "core/summary/Riepilogo.h"

class QLabel;
class QLineEdit;
class QPushButton;
class TElencoRighe;
class TImmagineAttiva;

// The summary view: opened by the request screen with its request, it lists
// the requested patient's results over the interval when shown, and finds
// and prints them.
class TfrmRiepLavoro : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmRiepLavoro(QWidget* parent = nullptr, TRichiestaRiepilogo richiesta = TRichiestaRiepilogo());

  // The plain message of a summary that cannot be built.
  static QString MessaggioArchivio();

  void done(int risultato) override;

 protected:
  void showEvent(QShowEvent* evento) override;
  void paintEvent(QPaintEvent* evento) override;

 private slots:
  void btnTrovaClick();
  void btnStampaClick();
  void btnEsciClick();
  void imgGuidaClick();
  void btnGraficoClick();
  void btnTabellaClick();
  void btnNomiClick();

 private:
  void CreaControlli();
  void FormCreate();
  void FormShow();
  void FormClose();

  // The key of the last find, kept for the whole run: a new view goes on
  // from where the same key left off.
  static std::string UltimaRicerca;
  TRichiestaRiepilogo richiesta_;  // Windows-1252, as the request screen's fields hold it

  QLabel* lblTipologia;
  QLabel* titTipologia;
  QLabel* lblRigo01;
  QLabel* lblRigo02;
  QLineEdit* txtTrova;
  QPushButton* btnTrova;
  TImmagineAttiva* imgGuida;
  TElencoRighe* lstRecords;
  QLabel* infIntervallo;
  QLabel* lblIntervallo;
  QLabel* infTotKmPercorsi;
  QLabel* lblTotCosti;
  // How many criteria the request gives (hidden).
  QLabel* lblConta;
  QPushButton* btnStampa;
  QPushButton* btnEsci;
  // The trend chart of the selected line's exam (the first line's when none is selected).
  QPushButton* btnGrafico;
  // The doctor's table of the listed records, printed.
  QPushButton* btnTabella;
  // The patient's exam names and the exam each is, where names are joined or separated.
  QPushButton* btnNomi;
};
