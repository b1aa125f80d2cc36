#pragma once
// The search screen: ten filters over the archive, then the list of the
// records where every filled filter occurs.
#include <string>

#include "lists/DialogoRisultati.h"

class TEvidenziazione;

class TfrmTrovaAnalisi : public TDialogoRisultati {
  Q_OBJECT
 public:
  // `consegna`: a double click on a line hands its record to the record
  // screen (the screen opened from it).
  explicit TfrmTrovaAnalisi(QWidget* parent = nullptr, bool consegna = false);

  // The find's last key, kept for the whole run; showing the screen empties it.
  static std::string UltimaRicerca;

  void done(int risultato) override;

 protected:
  bool Consegna() const override;
  void showEvent(QShowEvent* evento) override;
  bool eventFilter(QObject* oggetto, QEvent* evento) override;

 private slots:
  void btnCercaMouseDown();
  void btnCercaClick();

 private:
  void FormCreate();
  void FormShow();
  QLineEdit* Filtro(const char* nome, const char* nomeEvidenziazione, const QString& etichetta, int riga,
                    int colonna, TEvidenziazione*& eff);

  // The filters in the order Enter moves through them.
  QList<QLineEdit*> catenaInvio_;
  const bool consegna_;

  // Filter panel.
  QFrame* panAvvio;
  QLabel* imgRicerca;
  QLabel* imgIstruzioniRicerca;
  QLabel* imgSiringa;
  QLineEdit* txtPaziente;
  QLineEdit* txtCodFisc;
  QLineEdit* txtDataRef;
  QLineEdit* txtData;
  QLineEdit* txtEsame;
  QLineEdit* txtRisultato;
  QLineEdit* txtEsito;
  QLineEdit* txtCommento;
  QLineEdit* txtFirmatario;
  QLineEdit* txtNote;
  TEvidenziazione* effPaziente;
  TEvidenziazione* effCodFisc;
  TEvidenziazione* effDataRef;
  TEvidenziazione* effData;
  TEvidenziazione* effEsame;
  TEvidenziazione* effRisultato;
  TEvidenziazione* effEsito;
  TEvidenziazione* effCommento;
  TEvidenziazione* effFirmatario;
  TEvidenziazione* effNote;
  QPushButton* btnCerca;
  QPushButton* btnAnnulla;
  // Hidden: the number of active filters of the last search, and the wait
  // notice.
  QLabel* lblConta;
  QLabel* lblAttendere;

  // Result panel, besides the shared controls.
  QLabel* lblTrovate;
};
