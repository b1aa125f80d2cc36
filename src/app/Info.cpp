#include "app/Info.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

#include "Impostazioni.h"
#include "app/ImmagineAttiva.h"
#include "app/OpenURL.h"

TfrmInfo::TfrmInfo(QWidget* parent)
    : TDialogoFisso(parent, QSize(473, 579), QColor(0x46, 0x82, 0xB4), Qt::white, Centro::Schermo) {
  setObjectName("frmInfo");
  setWindowTitle(QString::fromUtf8(" Informazioni su Sorbatel"));

  shpSfondo = RiquadroBianco(this, QRect(32, 20, 408, 70));
  imgLogo = new QLabel(this);
  imgLogo->setObjectName("imgLogo");
  imgLogo->setGeometry(40, 28, 392, 54);
  imgLogo->setPixmap(Collegamenti::Immagine(":/app/info_logo.svg", QSize(392, 54)));

  lblDescrizione = new QLabel(this);
  lblDescrizione->setObjectName("lblDescrizione");
  lblDescrizione->setGeometry(40, 116, 392, 360);
  lblDescrizione->setWordWrap(true);
  lblDescrizione->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  lblDescrizione->setFont(Carattere("Verdana", 13));
  lblDescrizione->setText(QString::fromUtf8(
      "<p style='font-size:22px; color:#1F3F6F'><b>Sorbatel</b> 1.0</p>"
      "<p>Archivio dei risultati delle analisi cliniche: sangue, urine, feci e ogni altro "
      "esame di laboratorio, per sé o per più pazienti.</p>"
      "<p>Ogni esame diventa una scheda con il paziente, il referto, la data del prelievo, il "
      "risultato con i valori di riferimento, l'esito e fino a tre documenti allegati. I risultati "
      "segnati come allarmanti si ritrovano in un riepilogo dedicato.</p>"
      "<p>Tutti i dati restano nella cartella del programma: per una copia di sicurezza basta "
      "copiare la cartella.</p>"
      "<p>Per assistenza scrivere all'indirizzo qui sotto.</p>"));

  imgEmail = new TImmagineAttiva(this);
  imgEmail->setObjectName("imgEmail");
  imgEmail->ImpostaImmagine(":/app/email.svg", QSize(32, 32));
  imgEmail->move(24, 521);

  lnkWeb = new TImmagineAttiva(QString::fromUtf8(Impostazioni::kIndirizzoEmail), this);
  lnkWeb->setObjectName("lnkWeb");
  lnkWeb->setFont(Carattere("Tahoma", 14, false, true));
  Collegamenti::Colora(lnkWeb, Collegamenti::kBluScuro);
  lnkWeb->adjustSize();
  lnkWeb->move(64, 537 - lnkWeb->height() / 2);

  btnChiudi = new QPushButton(QString::fromUtf8("Chiudi"), this);
  btnChiudi->setObjectName("btnChiudi");
  btnChiudi->setFont(Carattere("Verdana", 12));
  btnChiudi->setCursor(Qt::PointingHandCursor);
  btnChiudi->setGeometry(473 - 24 - 110, 519, 110, 36);
  btnChiudi->setAutoDefault(false);
  connect(btnChiudi, &QPushButton::clicked, this, &QDialog::close);

  for (TImmagineAttiva* c : {imgEmail, lnkWeb}) {
    connect(c, &TImmagineAttiva::premuto, this, &TfrmInfo::lnkWebMouseDown);
    connect(c, &TImmagineAttiva::rilasciato, this, &TfrmInfo::lnkWebMouseUp);
    connect(c, &TImmagineAttiva::clicked, this, &TfrmInfo::lnkWebClick);
  }
}

void TfrmInfo::lnkWebMouseDown() { Collegamenti::Colora(lnkWeb, Collegamenti::kArancio); }

void TfrmInfo::lnkWebMouseUp() { Collegamenti::Colora(lnkWeb, Collegamenti::kBluScuro); }

void TfrmInfo::lnkWebClick() {
  Collegamenti::Colora(lnkWeb, Collegamenti::kBluScuro);
  TMisc::Open("\"mailto:" + QString::fromUtf8(Impostazioni::kIndirizzoEmail) + "\"");
}
