/*
 * Shows the whole archive in an editable table and writes it, with any edits, to an export file.
 * TGrigliaEsportazione is the model: Carica counts the records, and rows are read from the archive
 * in blocks of 256 only when the view asks for them. Typed cells are held per row, apart from the
 * archive. TfrmExpAnalisi lays out a banner strip with the Esporta, Guida and Esci commands, the
 * grid and a bottom bar, and reloads the model on each program-requested show. On Esporta it
 * commits any open editor, then the model writes every row, taking edited cells from the edits and
 * the rest from the archive.
 */
#include "output/ExpAnalisi.h"

#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QShowEvent>
#include <QTableView>
#include <algorithm>
#include <exception>
#include <vector>

#include "core/archive/Archivio.h"
#include "core/common/Percorsi.h"
#include "core/output/Esportazione.h"
#include "guida/Guida.h"
#include "platform/Piattaforma.h"
#include "platform/Suggerimenti.h"
#include "platform/Utf8.h"
#include "widgets/ImmagineAttiva.h"
#include "widgets/OpenURL.h"
#include "widgets/TestiGuida.h"

namespace {
const QColor kGrigio(0xD6, 0xD9, 0xDE);
const QColor kArdesia(0x6A, 0x5A, 0xCD);  // slate blue

// Panel size; centred in the 862 by 560 dialog it starts at (12, 13).
constexpr int kLarghezza = 837;
constexpr int kAltezza = 533;
constexpr int kAltezzaTitolo = 72;
constexpr int kAltezzaBarra = 36;
// Rows shown, and exported, when the archive has no records or cannot be counted.
constexpr int kRigheIniziali = Esportazione::kRigheIniziali;
constexpr int kAltezzaRiga = 21;

// One grid column: header text, width in pixels, and whether edits are refused.
struct TColonna {
  const char* titolo;
  int larghezza;
  bool solaLettura;
};
// Entry 0 is the row-number column; the rest match the export cells one to one, so grid column c
// is cell c - 1.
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

// Records read at a time for the grid, and blocks kept: a screenful needs one
// or two, and scrolling back and forth stays quick.
constexpr int kPerBlocco = 256;
constexpr std::size_t kBlocchiTenuti = 8;

// Cells returned for rows past the last record, such as the placeholder rows of an empty archive.
const Esportazione::TCelle kVuote{};
}  // namespace

TGrigliaEsportazione::TGrigliaEsportazione(QObject* genitore) : QAbstractTableModel(genitore) {}

// Row count, edits and block cache all change inside one model reset, so the view drops everything
// it showed. schede_ is zeroed first, so a count that fails leaves the placeholder rows.
void TGrigliaEsportazione::Carica() {
  beginResetModel();
  schede_ = 0;
  modifiche_.clear();
  blocchi_.clear();
  try {
    auto archivio = ApriArchivio();
    schede_ = archivio->Conta();
    archivio->Chiudi();
  } catch (const std::exception&) {
    // No message: the grid keeps its empty rows.
  }
  endResetModel();
}

int TGrigliaEsportazione::rowCount(const QModelIndex& genitore) const {
  // Child indexes have no rows; otherwise the record count, or kRigheIniziali when that is zero.
  return genitore.isValid() ? 0 : schede_ > 0 ? schede_ : kRigheIniziali;
}

int TGrigliaEsportazione::columnCount(const QModelIndex& genitore) const {
  return genitore.isValid() ? 0 : 1 + Esportazione::kColonne;
}

// Returns a row's archive cells, reading the block that holds it on a miss. Archive numbers start
// at 1: with 600 records, row 530 falls in block 2, which starts at record 513 and holds min(256,
// 600 - 513 + 1) = 88 records; the row is entry 530 % 256 = 18.
const Esportazione::TCelle& TGrigliaEsportazione::Celle(int r) const {
  if (r >= schede_) return kVuote;
  const int blocco = r / kPerBlocco;
  auto trovato =
      std::find_if(blocchi_.begin(), blocchi_.end(), [&](const auto& b) { return b.first == blocco; });
  if (trovato == blocchi_.end()) {
    const int primo = blocco * kPerBlocco + 1;
    const int quante = std::min(kPerBlocco, schede_ - primo + 1);
    std::vector<Esportazione::TCelle> celle(static_cast<std::size_t>(quante));
    try {
      auto archivio = ApriArchivio();
      std::vector<TScheda> schede;
      archivio->LeggiBlocco(primo, quante, schede);
      archivio->Chiudi();
      for (int i = 0; i < quante; ++i)
        celle[static_cast<std::size_t>(i)] = Esportazione::CelleScheda(schede[static_cast<std::size_t>(i)]);
    } catch (const std::exception&) {
      // No message: the rows of a block that cannot be read show empty; the
      // export reads the archive again and says so if it still cannot.
    }
    // A block whose read failed is stored like any other, so its rows stay empty until it leaves
    // the cache or Carica runs.
    blocchi_.emplace_front(blocco, std::move(celle));
    // Newest block at the front, oldest dropped from the back; a hit does not move its block, so
    // blocks leave in the order they were read.
    if (blocchi_.size() > kBlocchiTenuti) blocchi_.pop_back();
    trovato = blocchi_.begin();
  }
  return trovato->second[static_cast<std::size_t>(r % kPerBlocco)];
}

QString TGrigliaEsportazione::Testo(int r, int c) const {
  // Column 0 numbers records from 1 and stays blank on placeholder rows.
  if (c == 0) return r < schede_ ? QString::number(r + 1) : QString();
  // A typed cell wins over the archive; cells of an edited row that were never typed hold an empty
  // optional and fall through to the archive.
  if (auto m = modifiche_.find(r); m != modifiche_.end())
    if (const std::optional<QString>& t = m->second[static_cast<std::size_t>(c - 1)]) return *t;
  return Piattaforma::Da1252(Celle(r)[static_cast<std::size_t>(c - 1)]);
}

QVariant TGrigliaEsportazione::data(const QModelIndex& indice, int ruolo) const {
  if (!indice.isValid()) return QVariant();
  if (ruolo == Qt::DisplayRole || ruolo == Qt::EditRole) return Testo(indice.row(), indice.column());
  if (ruolo == Qt::TextAlignmentRole && indice.column() == 0) return int(Qt::AlignCenter);
  return QVariant();
}

bool TGrigliaEsportazione::setData(const QModelIndex& indice, const QVariant& valore, int ruolo) {
  // Read-only columns, known through flags, refuse the value.
  if (!indice.isValid() || ruolo != Qt::EditRole || !(flags(indice) & Qt::ItemIsEditable)) return false;
  // Indexing creates the row's edit set on first use, with only this column filled. Placeholder
  // rows take edits too, since flags ignores the row.
  modifiche_[indice.row()][static_cast<std::size_t>(indice.column() - 1)] = valore.toString();
  emit dataChanged(indice, indice, {Qt::DisplayRole, Qt::EditRole});
  return true;
}

Qt::ItemFlags TGrigliaEsportazione::flags(const QModelIndex& indice) const {
  if (!indice.isValid()) return Qt::NoItemFlags;
  const Qt::ItemFlags base = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
  // Editability depends only on the column: N. and the four columns from Data prelievo to U.M. are
  // read-only.
  return kColonne[indice.column()].solaLettura ? base : base | Qt::ItemIsEditable;
}

QVariant TGrigliaEsportazione::headerData(int sezione, Qt::Orientation verso, int ruolo) const {
  // Only the 15 horizontal titles come from kColonne; every other request uses the default.
  if (verso == Qt::Horizontal && ruolo == Qt::DisplayRole && sezione >= 0 &&
      sezione <= Esportazione::kColonne)
    return u(kColonne[sezione].titolo);
  return QAbstractTableModel::headerData(sezione, verso, ruolo);
}

void TGrigliaEsportazione::Esporta(const std::string& path) const {
  // A row with edits goes to the file cell by cell as shown; the others
  // straight from the archive's bytes.
  auto pronte = [this](int r, Esportazione::TCelle& celle) {
    // pronte is only called for rows already in modifiche_, so at() finds the row.
    const TModifiche& m = modifiche_.at(r);
    for (std::size_t c = 0; c < celle.size(); ++c)
      celle[c] = m[c] ? Esportazione::CellaDigitata(m[c]->toStdU32String()) : Esportazione::Cella(celle[c]);
  };
  // No records: the placeholder rows are written from empty cells plus their edits, each with a
  // flag saying whether it was edited.
  if (schede_ == 0) {
    Esportazione::ScriviRighe(path, [&](const Esportazione::TRiga& riga) {
      for (int r = 0; r < kRigheIniziali; ++r) {
        Esportazione::TCelle celle{};
        if (modifiche_.count(r)) pronte(r, celle);
        riga(celle, modifiche_.count(r) > 0);
      }
    });
    return;
  }
  // Opened outside any try, so an open or read failure reaches cmdEsportaClick, which reports it.
  auto archivio = ApriArchivio();
  Esportazione::TCelle modificata;
  // The writer reads the records itself. The callback returns null for unedited rows, so they go
  // straight from the archive. For edited rows it returns a pointer to modificata, which is
  // overwritten at the next edited row. numero counts from 1, hence row numero - 1.
  Esportazione::ScriviRigheArchivio(path, *archivio, schede_,
                                    [&](int numero, const TScheda& scheda) -> const Esportazione::TCelle* {
                                      if (!modifiche_.count(numero - 1)) return nullptr;
                                      modificata = Esportazione::CelleScheda(scheda);
                                      pronte(numero - 1, modificata);
                                      return &modificata;
                                    });
  // Only read: a failing close loses nothing, and the destructor closes.
}

TfrmExpAnalisi::TfrmExpAnalisi(QWidget* parent)
    : TDialogoFisso(parent, QSize(862, 560), kGrigio, kGrigio, Centro::Schermo) {
  setObjectName("frmExpAnalisi");
  setWindowTitle(u(" Esporta archivio analisi cliniche in Excel"));
  suggerimenti_ = new TSuggerimenti(this);
  suggerimenti_->Sfondo(this);

  panContainer = new QFrame(this);
  panContainer->setObjectName("panContainer");
  // (862 - 837) / 2 = 12 and (560 - 533) / 2 = 13.
  panContainer->setGeometry((862 - kLarghezza) / 2, (560 - kAltezza) / 2, kLarghezza, kAltezza);
  panContainer->setStyleSheet(
      QString("QFrame#panContainer { background: %1; border: 1px solid %2; }")
          .arg(Aspetto::Css(Aspetto::kGrigioPannello), Aspetto::Css(Aspetto::kBordoGrigio)));
  suggerimenti_->Sfondo(panContainer);

  // Top strip: the banner and the commands.
  auto* bkgTitolo = new QFrame(panContainer);
  bkgTitolo->setObjectName("bkgTitolo");
  // Inset one pixel on each side so the panel's border stays visible around the strip.
  bkgTitolo->setGeometry(1, 1, kLarghezza - 2, kAltezzaTitolo);
  bkgTitolo->setStyleSheet("QFrame#bkgTitolo { background: white; border-bottom: 1px solid " +
                           Aspetto::Css(Aspetto::kBordoTitolo) + "; }");
  suggerimenti_->Sfondo(bkgTitolo);
  QLabel* imgTitolo =
      Aspetto::Figura(bkgTitolo, "imgTitolo", ":/output/banner.svg", QRect(12, 6, 470, 60), 2);
  // Part of the strip for the pointer.
  imgTitolo->setAttribute(Qt::WA_TransparentForMouseEvents);
  // The three commands sit 62 pixels apart at x = 643, 705 and 767; the last ends at 815.
  cmdEsporta = Comando(bkgTitolo, "cmdEsporta", ":/record/esporta.svg",
                       u("Esporta l'archivio in formato Microsoft Excel."), QPoint(643, 12));
  cmdGuida = Comando(bkgTitolo, "cmdGuida", ":/record/guida.svg",
                     u("Visualizza la pagina della guida sensibile al contesto."), QPoint(705, 12));
  cmdEsci = Comando(bkgTitolo, "cmdEsci", ":/record/esci.svg", u("Esci da questo ambiente di lavoro."),
                    QPoint(767, 12));

  // The grid.
  griglia_ = new TGrigliaEsportazione(this);
  grdRecords = new QTableView(panContainer);
  grdRecords->setObjectName("grdRecords");
  grdRecords->setModel(griglia_);
  // Starts 9 pixels below the 72-pixel strip and, 409 high, ends at 490, just above the bottom bar
  // at 496.
  grdRecords->setGeometry(8, kAltezzaTitolo + 9, 821, 409);
  grdRecords->setFont(Aspetto::Carattere("Tahoma", 12));
  grdRecords->setAlternatingRowColors(true);
  grdRecords->setSelectionMode(QAbstractItemView::SingleSelection);
  grdRecords->setWordWrap(false);
  grdRecords->verticalHeader()->hide();
  // A fixed section size with matching default and minimum makes every row exactly 21 pixels high.
  grdRecords->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  grdRecords->verticalHeader()->setMinimumSectionSize(kAltezzaRiga);
  grdRecords->verticalHeader()->setDefaultSectionSize(kAltezzaRiga);
  grdRecords->horizontalHeader()->setFont(Aspetto::Carattere("Tahoma", 12, true));
  grdRecords->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  grdRecords->horizontalHeader()->setHighlightSections(false);
  // Widths from kColonne for the row-number column and every export column.
  for (int c = 0; c <= Esportazione::kColonne; ++c) grdRecords->setColumnWidth(c, kColonne[c].larghezza);
  grdRecords->setStyleSheet(Aspetto::StileGriglia("QTableView#grdRecords"));
  suggerimenti_->Sfondo(grdRecords);

  // Bottom bar with the hint text.
  auto* bkgInfo = new QFrame(panContainer);
  bkgInfo->setObjectName("bkgInfo");
  // 533 - 1 - 36 = 496, so the bar ends one pixel above the panel's bottom edge.
  bkgInfo->setGeometry(1, kAltezza - 1 - kAltezzaBarra, kLarghezza - 2, kAltezzaBarra);
  bkgInfo->setStyleSheet(QString("QFrame#bkgInfo { background: %1; }").arg(kArdesia.name()));
  suggerimenti_->Sfondo(bkgInfo);
  panInfo = new QLabel(u("Esportazione archivio in Microsoft Excel."), bkgInfo);
  panInfo->setObjectName("panInfo");
  panInfo->setGeometry(12, 0, kLarghezza - 26, kAltezzaBarra);
  panInfo->setFont(Aspetto::Carattere("Tahoma", 12));
  // Plain text, so the hint is never read as rich text.
  panInfo->setTextFormat(Qt::PlainText);
  panInfo->setStyleSheet("QLabel#panInfo { color: white; }");
  // The text belongs to the bar for the pointer.
  panInfo->setAttribute(Qt::WA_TransparentForMouseEvents);
  suggerimenti_->Striscia(panInfo);

  connect(cmdEsporta, &TImmagineAttiva::clicked, this, &TfrmExpAnalisi::cmdEsportaClick);
  connect(cmdGuida, &TImmagineAttiva::clicked, this, &TfrmExpAnalisi::cmdGuidaClick);
  connect(cmdEsci, &TImmagineAttiva::clicked, this, &TfrmExpAnalisi::cmdEsciClick);
}

// Builds one 48 by 48 clickable image from an SVG rendered at twice that size, with its tip
// registered on the shared TSuggerimenti.
TImmagineAttiva* TfrmExpAnalisi::Comando(QWidget* genitore, const char* nome, const QString& risorsa,
                                         const QString& suggerimento, const QPoint& posizione) {
  auto* c = new TImmagineAttiva(genitore);
  c->setObjectName(nome);
  c->setPixmap(Aspetto::Svg(risorsa, QSize(48, 48), 2));
  c->setGeometry(QRect(posizione, QSize(48, 48)));
  suggerimenti_->Suggerimento(c, suggerimento);
  return c;
}

void TfrmExpAnalisi::showEvent(QShowEvent* evento) {
  TDialogoFisso::showEvent(evento);
  // Only program-requested shows reload the grid, which also drops earlier edits and cached
  // blocks.
  if (!evento->spontaneous()) FormShow();
}

void TfrmExpAnalisi::FormShow() { griglia_->Carica(); }

// Writes an editor still open on the current cell back into the model, so text being typed goes
// into the export.
void TfrmExpAnalisi::ConfermaModifica() {
  const QModelIndex i = grdRecords->currentIndex();
  if (QWidget* editor = grdRecords->indexWidget(i))
    grdRecords->itemDelegateForIndex(i)->setModelData(editor, grdRecords->model(), i);
}

void TfrmExpAnalisi::cmdEsportaClick() {
  // Only No stops: a box closed without an answer goes on.
  if (Piattaforma::Domanda(
          u("L'esportazione dei dati in Excel può richiedere diversi minuti a seconda del numero di "
            "schede presenti in archivio.\r\n\r\nSi vuole esportare i dati adesso?")) ==
      Piattaforma::Risposta::No)
    return;
  const std::string path = Percorsi::File(Percorsi::kEsportazione);
  try {
    // The editor commit runs inside the try too, so its failures get the same messages.
    ConfermaModifica();
    griglia_->Esporta(path);
  } catch (const EArchivio&) {
    // The rows come from the archive as the file is written: one that can no
    // longer be read leaves the earlier file as it was.
    Piattaforma::Messaggio(
        u("Attenzione: non è stato possibile leggere tutte le schede dell'archivio: i dati non sono stati "
          "esportati."));
    return;
  } catch (const std::exception&) {
    // Any other failure gets the general message, which asks whether the file is already open in
    // Excel.
    Piattaforma::Messaggio(
        u("Attenzione: il sistema non permette di esportare i dati.\n\r\n\r"
          "Accertarsi che il file di Excel non sia già aperto."));
    return;
  }
  // Here too only No declines; the path is wrapped in quotes before TMisc::Open.
  if (Piattaforma::Domanda(u("Le schede in archivio sono state esportate con successo.\r\n\r\n"
                             "Si vuole aprire il file di Excel?")) != Piattaforma::Risposta::No)
    TMisc::Open("\"" + QString::fromStdString(path) + "\"");
}

void TfrmExpAnalisi::cmdGuidaClick() {
  // A local help dialog, destroyed when this method returns.
  TfrmGuida f(this);
  f.ImpostaArgomento(
      u("Esportazione archivio analisi cliniche in Excel"),
      TestiGuida::Unisci(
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
  Piattaforma::EseguiModale(&f);
}

void TfrmExpAnalisi::cmdEsciClick() { close(); }
