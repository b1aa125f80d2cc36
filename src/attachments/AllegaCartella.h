#pragma once
#include <QStringList>

#include "platform/Aspetto.h"

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class TImmagineAttiva;

// The three attachments of the record on screen: files are chosen into the
// attachment folder at once; names and descriptions go back to the opener
// when the screen closes with "Applica e chiudi" (accepted), and the record
// screen stores them when the record is saved.
class TfrmAllegaCartella : public TDialogoFisso {
  Q_OBJECT
 public:
  // `allegati`: file and description of the first slot, then of the second
  // and of the third, as the slots show them.
  explicit TfrmAllegaCartella(QWidget* parent = nullptr, const QStringList& allegati = {});

  // The slots' texts trimmed, in the order of `allegati`.
  QStringList Allegati() const;

 private slots:
  void btnApplicaClick();
  void btnAnnullaClick();

 protected:
  void keyPressEvent(QKeyEvent* evento) override;

 private:
  struct TSlot {
    QLineEdit* file;
    QLineEdit* desc;
    TImmagineAttiva* cancella;
    QPushButton* apri;
  };
  // Builds the panel of slot `n` (1 to 3) at `y`.
  TSlot CreaSlot(int n, int y);
  void Sfoglia(const TSlot& s);
  void Apri(const TSlot& s);
  void Cancella(const TSlot& s);
  static void AbilitaApri(const TSlot& s);

  TSlot slot_[3];

  QLabel* imgLogo;
  QFrame* shpFile01;
  QFrame* shpFile02;
  QFrame* shpFile03;
  QLabel* lblCampo01;
  QLabel* lblCampo02;
  QLabel* lblCampo03;
  QLabel* lblCampo04;
  QLabel* lblCampo05;
  QLabel* lblCampo06;
  QLineEdit* txtFile01;
  QLineEdit* txtFile02;
  QLineEdit* txtFile03;
  QLineEdit* txtDesc01;
  QLineEdit* txtDesc02;
  QLineEdit* txtDesc03;
  TImmagineAttiva* imgCancella01;
  TImmagineAttiva* imgCancella02;
  TImmagineAttiva* imgCancella03;
  QPushButton* btnSfoglia01;
  QPushButton* btnSfoglia02;
  QPushButton* btnSfoglia03;
  QPushButton* btnApri01;
  QPushButton* btnApri02;
  QPushButton* btnApri03;
  QPushButton* btnAnnulla;
  QPushButton* btnApplica;
};
