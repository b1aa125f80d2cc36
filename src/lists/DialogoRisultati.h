#pragma once
// The frame the search and alarming-results screens share: a fixed dialog
// whose panel panContainer holds a banner, the find field and button over
// the list of result lines, a note, and the buttons Chiudi and Stampa. A
// double click on a line hands its record to the record screen and closes.
#include <QString>
#include <string>

#include "platform/Aspetto.h"

class QFrame;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class TElencoRighe;

class TDialogoRisultati : public TDialogoFisso {
  Q_OBJECT
 public:
  // Closing, however it happens, empties the list.
  void done(int risultato) override;

 protected:
  // `banner` is the picture over the list (named `nomeBanner`), `nota` the
  // text under it, `titoloStampa` the printout's title; `ultimaRicerca` is
  // the screen's last find key, which lives as long as the program.
  TDialogoRisultati(QWidget* parent, const char* nomeBanner, const QString& banner, const QString& nota,
                    const QString& titoloStampa, std::string& ultimaRicerca);

  // Whether a double click hands the record over.
  virtual bool Consegna() const { return true; }
  // The key of a fresh find: none yet, the find field empty.
  void AzzeraTrova();
  // Geometry of the panels, in the dialog.
  static QRect AreaPannello();

  bool eventFilter(QObject* oggetto, QEvent* evento) override;
  void keyPressEvent(QKeyEvent* evento) override;

 private slots:
  void btnTrovaClick();
  void btnStampaClick();
  void lstRecordsDblClick();

 private:
  QString titoloStampa_;
  std::string& ultimaRicerca_;

 protected:
  QFrame* panContainer;
  QLabel* imgIstruzioniTrova;
  QLineEdit* txtTrova;
  QPushButton* btnTrova;
  TElencoRighe* lstRecords;
  QLabel* lblNota;
  QPushButton* btnChiudi;
  QPushButton* btnStampa;
};
