#include "output/ExpAnalisi.h"

#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QShowEvent>
#include <QTableWidget>
#include <exception>
#include <vector>

#include "app/Guida.h"
#include "app/ImmagineAttiva.h"
#include "app/OpenURL.h"
#include "app/TestiGuida.h"
#include "core/archive/Archivio.h"
#include "core/common/Percorsi.h"
#include "core/output/Esportazione.h"
#include "platform/Piattaforma.h"
#include "platform/Suggerimenti.h"

namespace {
const QColor kGrigio(0xD6, 0xD9, 0xDE);
const QColor kArdesia(0x6A, 0x5A, 0xCD);  // slate blue

constexpr int kLarghezza = 837;
constexpr int kAltezza = 533;
constexpr int kAltezzaTitolo = 72;
constexpr int kAltezzaBarra = 36;
constexpr int kRigheIniziali = Esportazione::kRigheIniziali;
constexpr int kAltezzaRiga = 21;

struct TColonna {
  const char* titolo;
  int larghezza;
  bool solaLettura;
};
constexpr TColonna kColonne[1 + Esportazione::kColonne] = {{"N.", 60, true},
                                                           {"Paziente", 250, false},
                                                           {"Codice fiscale", 200, false},
                                                           {"Referto n.", 160, false},
                                                           {"Data referto", 150, false},
                                                           {"Data prelievo", 150, true},
                                                           {"Esame", 250, true},
                                                           {"Risultato", 200, true},
                                                           {"U.M.", 200, true},
                                                           {"Valori di riferimento", 250, false},
                                                           {"Esito", 200, false},
                                                           {"Commento", 300, false},
                                                           {"Firmatario referto", 200, false},
                                                           {"Note", 350, false},
                                                           {"Risultato allarmante", 150, false}};

QString u(const char* s) { return QString::fromUtf8(s); }
}  // namespace

TfrmExpAnalisi::TfrmExpAnalisi(QWidget* parent)
    : TDialogoFisso(parent, QSize(862, 560), kGrigio, kGrigio, Centro::Schermo) {
  setObjectName("frmExpAnalisi");
  setWindowTitle(u(" Esporta archivio analisi cliniche in Excel"));
  suggerimenti_ = new TSuggerimenti(this);
  suggerimenti_->Sfondo(this);

  panContainer = new QFrame(this);
  panContainer->setObjectName("panContainer");
  panContainer->setGeometry((862 - kLarghezza) / 2, (560 - kAltezza) / 2, kLarghezza, kAltezza);
  panContainer->setStyleSheet("QFrame#panContainer { background: #EEF0F3; border: 1px solid #9AA3AF; }");
  suggerimenti_->Sfondo(panContainer);

  // Top strip: the banner and the commands.
  auto* bkgTitolo = new QFrame(panContainer);
  bkgTitolo->setObjectName("bkgTitolo");
  bkgTitolo->setGeometry(1, 1, kLarghezza - 2, kAltezzaTitolo);
  bkgTitolo->setStyleSheet("QFrame#bkgTitolo { background: white; border-bottom: 1px solid #C3C9D2; }");
  suggerimenti_->Sfondo(bkgTitolo);
  QLabel* imgTitolo =
      Aspetto::Figura(bkgTitolo, "imgTitolo", ":/output/banner.svg", QRect(12, 6, 470, 60), 2);
  // Part of the strip for the pointer.
  imgTitolo->setAttribute(Qt::WA_TransparentForMouseEvents);
  cmdEsporta = Comando(bkgTitolo, "cmdEsporta", ":/record/esporta.svg",
                       u("Esporta l'archivio in formato Microsoft Excel."), QPoint(643, 12));
  cmdGuida = Comando(bkgTitolo, "cmdGuida", ":/record/guida.svg",
                     u("Visualizza la pagina della guida sensibile al contesto."), QPoint(705, 12));
  cmdEsci = Comando(bkgTitolo, "cmdEsci", ":/record/esci.svg", u("Esci da questo ambiente di lavoro."),
                    QPoint(767, 12));

  // The grid.
  grdRecords = new QTableWidget(0, 1 + Esportazione::kColonne, panContainer);
  grdRecords->setObjectName("grdRecords");
  grdRecords->setGeometry(8, kAltezzaTitolo + 9, 821, 409);
  grdRecords->setFont(Aspetto::Carattere("Tahoma", 12));
  grdRecords->setAlternatingRowColors(true);
  grdRecords->setSelectionMode(QAbstractItemView::SingleSelection);
  grdRecords->setWordWrap(false);
  grdRecords->verticalHeader()->hide();
  grdRecords->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  grdRecords->verticalHeader()->setMinimumSectionSize(kAltezzaRiga);
  grdRecords->verticalHeader()->setDefaultSectionSize(kAltezzaRiga);
  grdRecords->horizontalHeader()->setFont(Aspetto::Carattere("Tahoma", 12, true));
  grdRecords->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  grdRecords->horizontalHeader()->setHighlightSections(false);
  QStringList titoli;
  for (const TColonna& c : kColonne) titoli << u(c.titolo);
  grdRecords->setHorizontalHeaderLabels(titoli);
  for (int c = 0; c <= Esportazione::kColonne; ++c) grdRecords->setColumnWidth(c, kColonne[c].larghezza);
  grdRecords->setStyleSheet(
      "QTableWidget#grdRecords { background: white; alternate-background-color: #EAF0F8;"
      " gridline-color: #C9D1DC; border: 1px solid #9AA3AF; selection-background-color: #3D6FB6;"
      " selection-color: white; }"
      "QTableWidget#grdRecords QHeaderView::section { background: qlineargradient(x1:0, y1:0, x2:0, y2:1,"
      " stop:0 #FFFFFF, stop:1 #DDE3EB); color: #1F3F6F; border: 0; border-right: 1px solid #C9D1DC;"
      " border-bottom: 1px solid #9AA3AF; padding: 2px 4px; }");
  PreparaRighe(kRigheIniziali);
  suggerimenti_->Sfondo(grdRecords);

  // Bottom bar with the hint text.
  auto* bkgInfo = new QFrame(panContainer);
  bkgInfo->setObjectName("bkgInfo");
  bkgInfo->setGeometry(1, kAltezza - 1 - kAltezzaBarra, kLarghezza - 2, kAltezzaBarra);
  bkgInfo->setStyleSheet(QString("QFrame#bkgInfo { background: %1; }").arg(kArdesia.name()));
  suggerimenti_->Sfondo(bkgInfo);
  panInfo = new QLabel(u("Esportazione archivio in Microsoft Excel."), bkgInfo);
  panInfo->setObjectName("panInfo");
  panInfo->setGeometry(12, 0, kLarghezza - 26, kAltezzaBarra);
  panInfo->setFont(Aspetto::Carattere("Tahoma", 12));
  panInfo->setTextFormat(Qt::PlainText);
  panInfo->setStyleSheet("QLabel#panInfo { color: white; }");
  // The text belongs to the bar for the pointer.
  panInfo->setAttribute(Qt::WA_TransparentForMouseEvents);
  suggerimenti_->Striscia(panInfo);

  connect(cmdEsporta, &TImmagineAttiva::clicked, this, &TfrmExpAnalisi::cmdEsportaClick);
  connect(cmdGuida, &TImmagineAttiva::clicked, this, &TfrmExpAnalisi::cmdGuidaClick);
  connect(cmdEsci, &TImmagineAttiva::clicked, this, &TfrmExpAnalisi::cmdEsciClick);
}

TImmagineAttiva* TfrmExpAnalisi::Comando(QWidget* genitore, const char* nome, const QString& risorsa,
                                         const QString& suggerimento, const QPoint& posizione) {
  auto* c = new TImmagineAttiva(genitore);
  c->setObjectName(nome);
  c->setPixmap(Aspetto::Svg(risorsa, QSize(48, 48), 2));
  c->setGeometry(QRect(posizione, QSize(48, 48)));
  suggerimenti_->Suggerimento(c, suggerimento);
  return c;
}

QTableWidgetItem* TfrmExpAnalisi::NuovaCella(int colonna) const {
  auto* cella = new QTableWidgetItem;
  if (kColonne[colonna].solaLettura) cella->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
  if (colonna == 0) cella->setTextAlignment(Qt::AlignCenter);
  return cella;
}

void TfrmExpAnalisi::PreparaRighe(int righe) {
  grdRecords->setRowCount(righe);
  for (int r = 0; r < righe; ++r)
    for (int c = 0; c <= Esportazione::kColonne; ++c)
      if (!grdRecords->item(r, c)) grdRecords->setItem(r, c, NuovaCella(c));
}

void TfrmExpAnalisi::showEvent(QShowEvent* evento) {
  TDialogoFisso::showEvent(evento);
  if (!evento->spontaneous()) FormShow();
}

void TfrmExpAnalisi::FormShow() {
  grdRecords->setUpdatesEnabled(false);
  try {
    auto archivio = ApriArchivio();
    const int conta = archivio->Conta();
    if (conta > 0) PreparaRighe(conta);
    Esportazione::RigheArchivio(*archivio, [&](int numero, const Esportazione::TCelle& celle) {
      const int r = numero - 1;
      if (r >= grdRecords->rowCount()) return;
      grdRecords->item(r, 0)->setText(QString::number(numero));
      for (int c = 0; c < Esportazione::kColonne; ++c)
        grdRecords->item(r, c + 1)->setText(Piattaforma::Da1252(celle[c]));
    });
    archivio->Chiudi();
  } catch (const std::exception&) {
    // No message: the grid keeps the rows filled so far.
  }
  grdRecords->setUpdatesEnabled(true);
}

void TfrmExpAnalisi::ConfermaModifica() {
  const QModelIndex i = grdRecords->currentIndex();
  if (QWidget* editor = grdRecords->indexWidget(i))
    grdRecords->itemDelegateForIndex(i)->setModelData(editor, grdRecords->model(), i);
}

void TfrmExpAnalisi::cmdEsportaClick() {
  if (Piattaforma::Conferma(
          u("L'esportazione dei dati in Excel può richiedere diversi minuti a seconda del numero di "
            "schede presenti in archivio.\r\n\r\nSi vuole esportare i dati adesso?")) ==
      Piattaforma::Risposta::No)
    return;
  try {
    ConfermaModifica();
    std::vector<Esportazione::TCelle> righe(static_cast<std::size_t>(grdRecords->rowCount()));
    for (int r = 0; r < grdRecords->rowCount(); ++r)
      for (int c = 0; c < Esportazione::kColonne; ++c)
        if (const QTableWidgetItem* cella = grdRecords->item(r, c + 1))
          righe[static_cast<std::size_t>(r)][c] = Piattaforma::A1252(cella->text());
    const std::string path = Percorsi::File(Percorsi::kEsportazione);
    Esportazione::Scrivi(path, righe);
    if (Piattaforma::Conferma(u("Le schede in archivio sono state esportate con successo.\r\n\r\n"
                                "Si vuole aprire il file di Excel?")) != Piattaforma::Risposta::No)
      TMisc::Open("\"" + QString::fromStdString(path) + "\"");
  } catch (const std::exception&) {
    Piattaforma::Messaggio(
        u("Attenzione: il sistema non permette di esportare i dati.\n\r\n\r"
          "Accertarsi che il file di Excel non sia già aperto."));
  }
}

void TfrmExpAnalisi::cmdGuidaClick() {
  auto* f = new TfrmGuida(this);
  f->lblTitolo->setText(u("Esportazione archivio analisi cliniche in Excel"));
  f->txtGuida->setPlainText(TestiGuida::Unisci(
      {u("Il pulsante Esporta archivio consente di esportare l'archivio delle analisi cliniche del "
         "paziente in un foglio di lavoro di Microsoft Excel, che potrà essere aperto con qualsiasi "
         "software in grado di gestire i file in formato XLS (ad esempio, con Open Office, Libre Office "
         "o Microsoft Office)."),
       u("Dopo aver aperto la finestra contenente la griglia dei dati, bisogna fare clic sull'icona di "
         "Excel. Questa operazione crea in tempo reale un file in formato XLS contenente le schede in "
         "archivio, che potrà essere aperto immediatamente rispondendo affermativamente al messaggio di "
         "domanda che appare."),
       u("A questo punto è sufficiente salvare il file sul proprio disco fisso assegnandogli un nome "
         "qualsiasi.")}));
  Piattaforma::EseguiModale(f);
  delete f;
}

void TfrmExpAnalisi::cmdEsciClick() { close(); }
