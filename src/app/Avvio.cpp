#include "app/Avvio.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "Impostazioni.h"
#include "app/Info.h"
#include "app/Schermate.h"
#include "app/Splash.h"
#include "backup/Backup.h"
#include "guida/Guida.h"
#include "platform/Aspetto.h"
#include "platform/Piattaforma.h"
#include "record/AnalisiCliniche.h"
#include "summary/MenuRiepLavoro.h"
#include "widgets/ImmagineAttiva.h"
#include "widgets/OpenURL.h"
#include "widgets/TestiGuida.h"

namespace {

// A passive picture: the label's size is fixed to the rendered size, so layouts can neither
// stretch nor shrink the SVG.
QLabel* Immagine(QWidget* parent, const char* nome, const QString& risorsa, const QSize& dimensione) {
  auto* l = new QLabel(parent);
  l->setObjectName(nome);
  l->setPixmap(Aspetto::Svg(risorsa, dimensione));
  l->setFixedSize(dimensione);
  return l;
}

// A clickable picture; ImpostaImmagine both renders and fixes the size. An empty suggerimento, as
// the work-area pictures pass, leaves the command without a tooltip.
TImmagineAttiva* Comando(QWidget* parent, const char* nome, const QString& risorsa, const QSize& dimensione,
                         const QString& suggerimento) {
  auto* c = new TImmagineAttiva(parent);
  c->setObjectName(nome);
  c->ImpostaImmagine(risorsa, dimensione);
  c->setToolTip(suggerimento);
  return c;
}

// A strip under a work-area picture, reading the area's name.
TImmagineAttiva* Striscia(QWidget* parent, const char* nome, const QString& testo) {
  auto* s = new TImmagineAttiva(testo, parent);
  s->setObjectName(nome);
  s->setAlignment(Qt::AlignCenter);
  // The fixed 54 px height leaves room around the 22 px bold text, so both strips stay the same
  // height whatever their label.
  s->setFixedHeight(54);
  QFont f("Verdana");
  f.setPixelSize(22);
  f.setBold(true);
  s->setFont(f);
  // On hover the gradient switches to the active pair, which gives the strip a button-like
  // response while it remains a label.
  s->setStyleSheet(QString("QLabel { color: white; border-radius: 8px; background: %1; }"
                           "QLabel:hover { background: %2; }")
                       .arg(Aspetto::Gradiente(Aspetto::kVoceAlto, Aspetto::kBannerBasso),
                            Aspetto::Gradiente(Aspetto::kVoceAttivaAlto, Aspetto::kVoceAttivaBasso)));
  return s;
}

// One work area: a framed panel with the picture above and the strip below.
QFrame* Pannello(QWidget* parent, const char* nome, TImmagineAttiva* immagine, TImmagineAttiva* striscia) {
  auto* p = new QFrame(parent);
  p->setObjectName(nome);
  // The QFrame#name selector matters: TImmagineAttiva derives from QLabel, a QFrame, so a plain
  // QFrame rule would also put the white border on the picture and the strip.
  p->setStyleSheet(QString("QFrame#%1 { background: white; border: 1px solid %2; border-radius: 12px; }")
                       .arg(nome, Aspetto::Css(Aspetto::kBordoMenu)));
  auto* v = new QVBoxLayout(p);
  v->setContentsMargins(24, 24, 24, 24);
  v->setSpacing(18);
  // The stretches above and below keep the picture and strip together, centred vertically as the
  // panel grows.
  v->addStretch();
  v->addWidget(immagine, 0, Qt::AlignHCenter);
  v->addWidget(striscia);
  v->addStretch();
  return p;
}

}  // namespace

TfrmAvvio::TfrmAvvio(QWidget* parent) : QWidget(parent) {
  setObjectName("frmAvvio");
  setWindowTitle(QString::fromUtf8(" Sorbatel"));
  // This is the size the window returns to when the user restores it from maximised.
  resize(1016, 713);
  setWindowState(Qt::WindowMaximized);

  // Top band.
  imgInfo = Comando(this, "imgInfo", ":/app/avvio_info.svg", QSize(48, 48),
                    QString::fromUtf8("Informazioni su Sorbatel"));
  imgTitolo = Immagine(this, "imgTitolo", ":/app/titolo.svg", QSize(330, 64));
  imgIcona = Immagine(this, "imgIcona", ":/app/icona.svg", QSize(64, 64));
  // The text wraps, and its translucent white background (alpha 170 of 255) keeps it readable over
  // the gradient that paintEvent draws.
  lblSottotitolo = new QLabel(
      QString::fromUtf8("Registrazione dei risultati delle analisi del sangue, delle urine e delle feci, "
                        "con il controllo dei valori fuori norma negli esami di laboratorio"),
      this);
  lblSottotitolo->setObjectName("lblSottotitolo");
  lblSottotitolo->setWordWrap(true);
  lblSottotitolo->setAlignment(Qt::AlignCenter);
  {
    QFont f("Verdana");
    f.setPixelSize(15);
    f.setItalic(true);
    lblSottotitolo->setFont(f);
  }
  lblSottotitolo->setStyleSheet(
      "QLabel { color: " + Aspetto::Css(Aspetto::kInchiostro) +
      "; background: rgba(255,255,255,170); border-radius: 6px; padding: 6px 12px; }");
  imgGuida = Comando(this, "imgGuida", ":/app/avvio_guida.svg", QSize(48, 48),
                     QString::fromUtf8("Uno sguardo ad Sorbatel"));

  // Info and guide sit at the two edges, aligned to the top. The centre column with the icon,
  // title and subtitle is added with stretch factor 6 between two stretches.
  auto* alto = new QHBoxLayout;
  alto->addWidget(imgInfo, 0, Qt::AlignTop);
  alto->addStretch();
  auto* centro = new QVBoxLayout;
  // The stretches on both sides centre the icon and title as a pair, 12 px apart.
  auto* marchio = new QHBoxLayout;
  marchio->addStretch();
  marchio->addWidget(imgIcona);
  marchio->addSpacing(12);
  marchio->addWidget(imgTitolo);
  marchio->addStretch();
  centro->addLayout(marchio);
  centro->addWidget(lblSottotitolo);
  alto->addLayout(centro, 6);
  alto->addStretch();
  alto->addWidget(imgGuida, 0, Qt::AlignTop);

  // The two work areas.
  imgApp01 = Comando(this, "imgApp01", ":/app/app01.svg", QSize(360, 260), QString());
  btnApp01 = Striscia(this, "btnApp01", QString::fromUtf8("ANALISI CLINICHE"));
  imgApp02 = Comando(this, "imgApp02", ":/app/app02.svg", QSize(360, 260), QString());
  btnApp02 = Striscia(this, "btnApp02", QString::fromUtf8("RIEPILOGO RISULTATI"));
  // Both panels have stretch 1, so they split the width evenly with 28 px between them.
  auto* aree = new QHBoxLayout;
  aree->setSpacing(28);
  aree->addWidget(Pannello(this, "panApp01", imgApp01, btnApp01), 1);
  aree->addWidget(Pannello(this, "panApp02", imgApp02, btnApp02), 1);

  // Bottom band.
  imgCopyright =
      Comando(this, "imgCopyright", ":/app/copyright.svg", QSize(32, 32), QString::fromUtf8("Sorbatel"));
  // The fixed credit text is followed by the configured web address, the same one imgSito opens.
  lblProduttore = new QLabel(
      QString::fromUtf8("Sorbatel - © Sorbatel   ") + QString::fromUtf8(Impostazioni::kIndirizzoWeb), this);
  lblProduttore->setObjectName("lblProduttore");
  {
    QFont f("Tahoma");
    f.setPixelSize(13);
    lblProduttore->setFont(f);
  }
  lblProduttore->setStyleSheet("color: " + Aspetto::Css(Aspetto::kInchiostro) + ";");
  imgSito = Comando(this, "imgSito", ":/app/web.svg", QSize(32, 32),
                    QString::fromUtf8(Impostazioni::kIndirizzoWeb));
  imgBackup = Comando(this, "imgBackup", ":/backup/copia.svg", QSize(32, 32),
                      QString::fromUtf8("Copia di sicurezza: crea, verifica o ripristina"));
  imgEsci = Comando(this, "imgEsci", ":/app/esci.svg", QSize(48, 48), QString::fromUtf8("Esci da Sorbatel"));
  auto* basso = new QHBoxLayout;
  basso->addWidget(imgCopyright);
  basso->addSpacing(10);
  basso->addWidget(lblProduttore);
  basso->addWidget(imgSito);
  basso->addSpacing(14);
  basso->addWidget(imgBackup);
  basso->addStretch();
  basso->addWidget(imgEsci);

  // Only the work-area row gets stretch 1, so the top and bottom bands keep their natural height
  // and the panels take all the spare height.
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(20, 14, 20, 12);
  v->setSpacing(16);
  v->addLayout(alto);
  v->addLayout(aree, 1);
  v->addLayout(basso);

  // Each work area's picture and strip go to the same slot, so a click on either opens the same
  // screen.
  connect(imgApp01, &TImmagineAttiva::clicked, this, &TfrmAvvio::imgApp01Click);
  connect(btnApp01, &TImmagineAttiva::clicked, this, &TfrmAvvio::imgApp01Click);
  connect(imgApp02, &TImmagineAttiva::clicked, this, &TfrmAvvio::imgApp02Click);
  connect(btnApp02, &TImmagineAttiva::clicked, this, &TfrmAvvio::imgApp02Click);
  connect(imgInfo, &TImmagineAttiva::clicked, this, &TfrmAvvio::imgInfoClick);
  connect(imgGuida, &TImmagineAttiva::clicked, this, &TfrmAvvio::imgGuidaClick);
  connect(imgCopyright, &TImmagineAttiva::clicked, this, &TfrmAvvio::imgCopyrightClick);
  connect(imgSito, &TImmagineAttiva::clicked, this, &TfrmAvvio::imgSitoClick);
  connect(imgEsci, &TImmagineAttiva::clicked, this, &TfrmAvvio::imgEsciClick);
  connect(imgBackup, &TImmagineAttiva::clicked, this, &TfrmAvvio::imgBackupClick);

  // Runs last, once every widget exists.
  FormCreate();
}

// Applies the regional formats through Piattaforma when the menu is built.
void TfrmAvvio::FormCreate() { Piattaforma::ImpostaFormatiRegionali(); }

void TfrmAvvio::closeEvent(QCloseEvent* e) {
  // The start menu is not the main window, yet closing it ends the program.
  e->accept();
  // quit ends the event loop at once, whatever other screens still exist hidden.
  QCoreApplication::quit();
}

// Each paint fills the whole widget with a three-stop vertical gradient: menu colour at the top,
// white in the middle, menu colour at the bottom.
void TfrmAvvio::paintEvent(QPaintEvent*) {
  QPainter p(this);
  QLinearGradient g(0, 0, 0, height());
  g.setColorAt(0, Aspetto::kMenuAlto);
  g.setColorAt(0.5, Qt::white);
  g.setColorAt(1, Aspetto::kMenuBasso);
  p.fillRect(rect(), g);
}

// The menu is hidden, not closed, so closeEvent's quit does not run and the menu can be shown
// again later.
void TfrmAvvio::imgApp01Click() {
  Schermate::AnalisiCliniche()->showMaximized();
  hide();
}

void TfrmAvvio::imgApp02Click() {
  Schermate::MenuRiepLavoro()->showMaximized();
  hide();
}

// The dialog is a local and is destroyed when this slot returns, so EseguiModale must keep it up
// until then; the guide, splash and backup slots follow the same pattern.
void TfrmAvvio::imgInfoClick() {
  TfrmInfo f(this);
  Piattaforma::EseguiModale(&f);
}

// The topic is set before the dialog runs: the title, and the help paragraphs joined by
// TestiGuida::Unisci.
void TfrmAvvio::imgGuidaClick() {
  TfrmGuida f(this);
  f.ImpostaArgomento(QString::fromUtf8("Uno sguardo ad Sorbatel"),
                     TestiGuida::Unisci(TestiGuida::Paragrafi()));
  Piattaforma::EseguiModale(&f);
}

void TfrmAvvio::imgCopyrightClick() {
  TfrmSplash f(this);
  Piattaforma::EseguiModale(&f);
}

// Opens the configured web address.
void TfrmAvvio::imgSitoClick() { TMisc::Open(QString::fromUtf8(Impostazioni::kIndirizzoWeb)); }

// Quits directly without going through close, so closeEvent is not involved.
void TfrmAvvio::imgEsciClick() { QCoreApplication::quit(); }

void TfrmAvvio::imgBackupClick() {
  TfrmBackup f(this);
  Piattaforma::EseguiModale(&f);
}
