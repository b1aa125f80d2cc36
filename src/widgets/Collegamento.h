#pragma once
// The link of the information, splash and guide screens: a picture and, to
// its right, an underlined text that react alike. Pressing either turns the
// text orange, letting go turns it dark blue again, a click opens the target.
#include <QObject>
#include <QString>

class TImmagineAttiva;

class TCollegamento : public QObject {
  Q_OBJECT
 public:
  // The 32 x 32 picture `risorsa` at `posizione`, the text vertically centred
  // on it; `destinazione` goes to TMisc::Open as it is.
  TCollegamento(QWidget* schermata, const char* nomeImmagine, const QString& risorsa, const QPoint& posizione,
                const QString& testo, const QString& destinazione);

  TImmagineAttiva* immagine;
  TImmagineAttiva* testo;  // objectName lnkWeb

 private:
  void Premuto();
  void Rilasciato();
  void Clic();

  QString destinazione_;
};
