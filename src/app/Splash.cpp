/*
 * Builds the fixed-size about box with a logo picture and the website shown as an image plus link
 * text. Both come from one TCollegamento, whose two parts are kept as members. It also adds a
 * close button.
 */
#include "app/Splash.h"

#include <QLabel>

#include "Impostazioni.h"
#include "widgets/Collegamento.h"

TfrmSplash::TfrmSplash(QWidget* parent)
    : TDialogoFisso(parent, QSize(661, 467), Qt::white, Aspetto::kBluMedio, Centro::Proprietario) {
  setObjectName("frmSplash");
  setWindowTitle(QString::fromUtf8(" Sorbatel - © Sorbatel"));

  imgLogo = Aspetto::Figura(this, "imgLogo", ":/app/splash.svg", QRect(18, 16, 625, 380));

  auto* collegamento = new TCollegamento(this, "imgWeb", ":/app/web.svg", QPoint(18, 414),
                                         QString::fromUtf8(Impostazioni::kIndirizzoWeb),
                                         QString::fromUtf8(Impostazioni::kIndirizzoWeb));
  imgWeb = collegamento->immagine;
  lnkWeb = collegamento->testo;

  // x = 661 − 18 − 110 = 533, so the button's right edge sits 18 pixels from the window's right
  // edge, matching the logo's left margin.
  btnChiudi = PulsanteChiudi(QRect(661 - 18 - 110, 412, 110, 36));
}
