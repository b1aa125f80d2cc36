/*
 * Builds a clickable link on a screen from two TImmagineAttiva controls, a 32-pixel square picture
 * and a text beside it, and sends both controls' press, release and click signals to the same
 * three slots. Pressing either recolours the text orange, releasing restores dark blue, and a
 * click restores the colour and hands the stored target to TMisc::Open. The object's parent is the
 * screen, so both lifetimes end together.
 */
#include "widgets/Collegamento.h"

#include <QPalette>

#include "platform/Aspetto.h"
#include "widgets/ImmagineAttiva.h"
#include "widgets/OpenURL.h"

namespace {
const QColor kBluScuro{0x00, 0x00, 0x8B};
const QColor kArancio{0xFF, 0xA5, 0x00};
constexpr int kLato = 32;
constexpr int kDistanza = 40;  // from the picture's left edge to the text's

void Colora(QWidget* w, const QColor& colore) {
  QPalette p = w->palette();
  p.setColor(QPalette::WindowText, colore);
  w->setPalette(p);
}
}  // namespace

TCollegamento::TCollegamento(QWidget* schermata, const char* nomeImmagine, const QString& risorsa,
                             const QPoint& posizione, const QString& testoLink, const QString& destinazione)
    : QObject(schermata), destinazione_(destinazione) {
  immagine = new TImmagineAttiva(schermata);
  immagine->setObjectName(QString::fromLatin1(nomeImmagine));
  immagine->ImpostaImmagine(risorsa, QSize(kLato, kLato));
  immagine->move(posizione);

  testo = new TImmagineAttiva(testoLink, schermata);
  testo->setObjectName("lnkWeb");
  testo->setFont(Aspetto::Carattere("Tahoma", 14, false, true));
  Colora(testo, kBluScuro);
  testo->adjustSize();
  // The text starts 40 pixels right of the picture's left edge, 8 pixels past its right edge, and
  // its middle sits on the picture's: at y = 100 a 20-pixel-high text goes to 100 + 16 - 10 = 106.
  testo->move(posizione.x() + kDistanza, posizione.y() + kLato / 2 - testo->height() / 2);

  for (TImmagineAttiva* c : {immagine, testo}) {
    connect(c, &TImmagineAttiva::premuto, this, &TCollegamento::Premuto);
    connect(c, &TImmagineAttiva::rilasciato, this, &TCollegamento::Rilasciato);
    connect(c, &TImmagineAttiva::clicked, this, &TCollegamento::Clic);
  }
}

void TCollegamento::Premuto() { Colora(testo, kArancio); }

void TCollegamento::Rilasciato() { Colora(testo, kBluScuro); }

void TCollegamento::Clic() {
  Colora(testo, kBluScuro);
  TMisc::Open(destinazione_);
}
