#pragma once
#include <QHash>
#include <QWidget>

#include "core/summary/Riepilogo.h"

class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TImmagineAttiva;

// The summary work area: the user asks for one patient's results over an
// interval of one year. Created once at start-up; it hands its request to
// the summary view it opens.
class TfrmMenuRiepLavoro : public QWidget {
  Q_OBJECT
 public:
  explicit TfrmMenuRiepLavoro(QWidget* parent = nullptr);
  // The request as the fields hold it (Windows-1252), for the summary view.
  TRichiestaRiepilogo Richiesta() const;

 protected:
  bool eventFilter(QObject* oggetto, QEvent* evento) override;
  void showEvent(QShowEvent* evento) override;
  void closeEvent(QCloseEvent* evento) override;
  void paintEvent(QPaintEvent* evento) override;

 private slots:
  void btnVisualizzaClick();
  void btnEsciClick();
  void impPazienteClick();
  void txtCodFiscTyping();

 private:
  void CreaControlli();
  void FormCreate();
  void FormShow();
  void FormClose();
  // The request's checks in their order; false once a fault has been told.
  bool RichiestaValida();
  void AnnoNeiRiquadri();
  bool TastoSelettore(QComboBox* selettore, int tasto);
  void LasciaSelettore(QComboBox* selettore);

  QHash<QObject*, QWidget*> catenaInvio_;

  QLabel* lblInfo01;
  QLabel* lblInfo02;
  QLabel* lblCampo01;
  QLabel* titAnno;
  QLineEdit* txtAnno;
  QLabel* titEsecutore;
  QLineEdit* txtCodFisc;
  TImmagineAttiva* impPaziente;
  QLabel* lblCodFisc;
  QLineEdit* txtEsame;
  QLabel* lblCampo02;
  QLabel* lblCampo03;
  QGroupBox* grpDataInizio;
  QLabel* titGiornoInizio;
  QComboBox* txtGiornoInizio;
  QLabel* titMeseInizio;
  QComboBox* txtMeseInizio;
  QLabel* lblAnnoInizio;
  QGroupBox* grpDataFine;
  QLabel* titGiornoFine;
  QComboBox* txtGiornoFine;
  QLabel* titMeseFine;
  QComboBox* txtMeseFine;
  QLabel* lblAnnoFine;
  // The built interval, dd/mm/yyyy (hidden).
  QLabel* lblDataInizio;
  QLabel* lblDataFine;
  // Shown from the press on Visualizza riepilogo until the view closes.
  QLabel* lblAttendere;
  QPushButton* btnVisualizza;
  QPushButton* btnEsci;
};
