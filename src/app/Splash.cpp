#include "app/Splash.h"

#include <QLabel>
#include <QPushButton>

#include "Impostazioni.h"
#include "app/ImmagineAttiva.h"
#include "app/OpenURL.h"

TfrmSplash::TfrmSplash(QWidget* parent)
    : TDialogoFisso(parent, QSize(661, 467), Qt::white, QColor(0x4A, 0x7F, 0xC8), Centro::Proprietario) {
  setObjectName("frmSplash");
  setWindowTitle(QString::fromUtf8(" Sorbatel - © Sorbatel"));

  imgLogo = new QLabel(this);
  imgLogo->setObjectName("imgLogo");
  imgLogo->setGeometry(18, 16, 625, 380);
  imgLogo->setPixmap(Collegamenti::Immagine(":/app/splash.svg", QSize(625, 380)));

  imgWeb = new TImmagineAttiva(this);
  imgWeb->setObjectName("imgWeb");
  imgWeb->ImpostaImmagine(":/app/web.svg", QSize(32, 32));
  imgWeb->move(18, 414);

  lnkWeb = new TImmagineAttiva(QString::fromUtf8(Impostazioni::kIndirizzoWeb), this);
  lnkWeb->setObjectName("lnkWeb");
  lnkWeb->setFont(Carattere("Tahoma", 14, false, true));
  Collegamenti::Colora(lnkWeb, Collegamenti::kBluScuro);
  lnkWeb->adjustSize();
  lnkWeb->move(58, 430 - lnkWeb->height() / 2);

  btnChiudi = new QPushButton(QString::fromUtf8("Chiudi"), this);
  btnChiudi->setObjectName("btnChiudi");
  btnChiudi->setFont(Carattere("Verdana", 12));
  btnChiudi->setCursor(Qt::PointingHandCursor);
  btnChiudi->setGeometry(661 - 18 - 110, 412, 110, 36);
  btnChiudi->setAutoDefault(false);
  connect(btnChiudi, &QPushButton::clicked, this, &QDialog::close);

  for (TImmagineAttiva* c : {imgWeb, lnkWeb}) {
    connect(c, &TImmagineAttiva::premuto, this, &TfrmSplash::lnkWebMouseDown);
    connect(c, &TImmagineAttiva::rilasciato, this, &TfrmSplash::lnkWebMouseUp);
    connect(c, &TImmagineAttiva::clicked, this, &TfrmSplash::lnkWebClick);
  }
}

void TfrmSplash::lnkWebMouseDown() { Collegamenti::Colora(lnkWeb, Collegamenti::kArancio); }

void TfrmSplash::lnkWebMouseUp() { Collegamenti::Colora(lnkWeb, Collegamenti::kBluScuro); }

void TfrmSplash::lnkWebClick() {
  Collegamenti::Colora(lnkWeb, Collegamenti::kBluScuro);
  TMisc::Open(QString::fromUtf8(Impostazioni::kIndirizzoWeb));
}
