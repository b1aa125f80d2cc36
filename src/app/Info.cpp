/*
 * Builds the information dialog: 473 x 579, with a gradient from the steel colour to white and a
 * white frame holding the logo. Below are a rich-text description whose heading uses the ink
 * colour, an email link whose icon and text come from one TCollegamento opening a mailto target,
 * and a Close button.
 */
#include "app/Info.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

#include "Impostazioni.h"
#include "widgets/Collegamento.h"

TfrmInfo::TfrmInfo(QWidget* parent)
    : TDialogoFisso(parent, QSize(473, 579), Aspetto::kAcciaio, Qt::white, Centro::Schermo) {
  setObjectName("frmInfo");
  setWindowTitle(QString::fromUtf8(" Informazioni su Sorbatel"));

  shpSfondo = Aspetto::RiquadroBianco(this, QRect(32, 20, 408, 70));
  // The logo is inset 8 px inside the frame: 32 + 8, 20 + 8, 408 - 16, 70 - 16.
  imgLogo = Aspetto::Figura(this, "imgLogo", ":/app/info_logo.svg", QRect(40, 28, 392, 54));

  lblDescrizione = new QLabel(this);
  lblDescrizione->setObjectName("lblDescrizione");
  lblDescrizione->setGeometry(40, 116, 392, 360);
  lblDescrizione->setWordWrap(true);
  lblDescrizione->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  lblDescrizione->setFont(Aspetto::Carattere("Verdana", 13));
  // The colour is turned into UTF-8 bytes and joined to the literals, and the whole text is then
  // decoded as UTF-8.
  lblDescrizione->setText(QString::fromUtf8(
      "<p style='font-size:22px; color:" + Aspetto::Css(Aspetto::kInchiostro).toUtf8() +
      "'><b>Sorbatel</b> 1.0</p>"
      "<p>Archivio dei risultati delle analisi cliniche: sangue, urine, feci e ogni altro "
      "esame di laboratorio, per sé o per più pazienti.</p>"
      "<p>Ogni esame diventa una scheda con il paziente, il referto, la data del prelievo, il "
      "risultato con i valori di riferimento, l'esito e fino a tre documenti allegati. I risultati "
      "segnati come allarmanti si ritrovano in un riepilogo dedicato.</p>"
      "<p>Tutti i dati restano nella cartella del programma: per una copia di sicurezza basta "
      "copiare la cartella.</p>"
      "<p>Per assistenza scrivere all'indirizzo qui sotto.</p>"));

  auto* collegamento = new TCollegamento(
      this, "imgEmail", ":/app/email.svg", QPoint(24, 521), QString::fromUtf8(Impostazioni::kIndirizzoEmail),
      "\"mailto:" + QString::fromUtf8(Impostazioni::kIndirizzoEmail) + "\"");
  imgEmail = collegamento->immagine;
  lnkWeb = collegamento->testo;

  // 473 - 24 - 110 = 339, so the right margin is 24 px, the same as the email link's left offset.
  btnChiudi = PulsanteChiudi(QRect(473 - 24 - 110, 519, 110, 36));
}
