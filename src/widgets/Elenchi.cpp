/*
 * Backs the list view with a flat model that keeps each line as Windows-1252 bytes and converts a
 * line to a QString only when the view asks for its display text. TElencoRighe forwards every edit
 * to that model, checking or clamping indices first, and reads the selection from the view's
 * selection model. The two free functions sit on top: TrovaInElenco runs the shared find over the
 * stored bytes and moves the selection to its result, and StampaElenco converts every line and
 * hands the list to the summary report for printing.
 */
#include "widgets/Elenchi.h"

#include <QAbstractListModel>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <algorithm>
#include <exception>

#include "core/lists/Trova.h"
#include "platform/Piattaforma.h"
#include "reports/RiepilogoDati.h"

namespace {
constexpr int kLarghezzaVoce = 1600;
}  // namespace

// The lines stay in the archive's bytes; each is converted only when shown.
class TModelloRighe : public QAbstractListModel {
 public:
  using QAbstractListModel::QAbstractListModel;

  // A flat list: only the invisible root has rows, so any valid parent reports none.
  int rowCount(const QModelIndex& genitore) const override {
    return genitore.isValid() ? 0 : static_cast<int>(righe.size());
  }

  QVariant data(const QModelIndex& i, int ruolo) const override {
    if (!i.isValid() || i.row() >= static_cast<int>(righe.size())) return {};
    switch (ruolo) {
      case Qt::DisplayRole:
        return Piattaforma::Da1252(righe[static_cast<std::size_t>(i.row())]);
      // Every row answers the same size, which lets the view, set to uniform item sizes, measure a
      // single row instead of all of them.
      case Qt::SizeHintRole:
        return QSize(larghezza, altezza);
      default:
        return {};
    }
  }

  // A reset instead of row inserts, so replacing the whole list costs the view one reread however
  // many lines arrive.
  void Imposta(std::vector<std::string> nuove) {
    beginResetModel();
    righe = std::move(nuove);
    endResetModel();
  }

  void Aggiungi(const std::string& riga) {
    const int n = static_cast<int>(righe.size());
    beginInsertRows({}, n, n);
    righe.push_back(riga);
    endInsertRows();
  }

  // The index must already lie in 0..size; TElencoRighe::Inserisci clamps it before calling.
  void Inserisci(int indice, const std::string& riga) {
    beginInsertRows({}, indice, indice);
    righe.insert(righe.begin() + indice, riga);
    endInsertRows();
  }

  void Rimuovi(int indice) {
    beginRemoveRows({}, indice, indice);
    righe.erase(righe.begin() + indice);
    endRemoveRows();
  }

  std::vector<std::string> righe;
  int altezza = 20;
  int larghezza = kLarghezzaVoce;
};

TElencoRighe::TElencoRighe(QWidget* parent) : QListView(parent), modello_(new TModelloRighe(this)) {
  setObjectName("lstRecords");
  QFont carattere(QStringLiteral("Courier New"), 12);
  carattere.setStyleHint(QFont::TypeWriter);
  setFont(carattere);
  QPalette p = palette();
  p.setColor(QPalette::Text, Qt::black);
  setPalette(p);
  // Row height follows the list's font plus 4 pixels of room, and is set before the model is
  // attached so the first layout already uses it.
  modello_->altezza = fontMetrics().height() + 4;
  setModel(modello_);
  setUniformItemSizes(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
}

void TElencoRighe::Imposta(std::vector<std::string> righe) { modello_->Imposta(std::move(righe)); }
void TElencoRighe::Aggiungi(const std::string& riga) { modello_->Aggiungi(riga); }
void TElencoRighe::Svuota() { modello_->Imposta({}); }

void TElencoRighe::Inserisci(int indice, const std::string& riga) {
  modello_->Inserisci(std::clamp(indice, 0, Conta()), riga);
}

void TElencoRighe::Rimuovi(int indice) {
  // An index outside the list removes nothing and reports nothing.
  if (indice >= 0 && indice < Conta()) modello_->Rimuovi(indice);
}

void TElencoRighe::ImpostaLarghezzaVoci(int larghezza) {
  modello_->larghezza = larghezza;
  // Uniform item sizes are measured once: make the view measure again.
  doItemsLayout();
}
const std::vector<std::string>& TElencoRighe::Righe() const { return modello_->righe; }
int TElencoRighe::Conta() const { return static_cast<int>(modello_->righe.size()); }

int TElencoRighe::Selezionata() const {
  const QModelIndexList scelte = selectionModel()->selectedIndexes();
  // The view allows a single selection, so the first selected index is the only one.
  return scelte.isEmpty() ? -1 : scelte.first().row();
}

void TElencoRighe::Seleziona(int indice) {
  if (indice < 0 || indice >= Conta()) {
    selectionModel()->clearSelection();
    return;
  }
  const QModelIndex i = modello_->index(indice);
  // Making it the current index as well as selected lets keyboard moves continue from this line;
  // scrollTo brings it into view.
  selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect);
  scrollTo(i);
}

std::string TElencoRighe::RigaSelezionata() const {
  const int i = Selezionata();
  return i < 0 ? std::string() : modello_->righe[static_cast<std::size_t>(i)];
}

QString TElencoRighe::TestoSelezionato() const { return Piattaforma::Da1252(RigaSelezionata()); }

void TElencoRighe::mouseDoubleClickEvent(QMouseEvent* evento) {
  // The base handler runs first so that a line clicked is already selected when listeners of
  // DoppioClic read Selezionata.
  QListView::mouseDoubleClickEvent(evento);
  emit DoppioClic();
}

void TrovaInElenco(TElencoRighe* lstRecords, const QLineEdit* txtTrova, std::string& ultimaRicerca) {
  try {
    // The search text is converted to Windows-1252 so it is compared in the same bytes as the
    // stored lines; ultimaRicerca is passed through by reference to the core find.
    const TEsitoTrova esito = ::TrovaInElenco(lstRecords->Righe(), lstRecords->Selezionata(),
                                              Piattaforma::A1252(txtTrova->text()), ultimaRicerca);
    // On an empty list the user is told so and the selection is left as it is.
    if (esito.listaVuota) {
      Piattaforma::Messaggio(
          QString::fromUtf8("Ricerca non applicabile: la lista non contiene nessuna voce."));
      return;
    }
    // The selection follows the find's answer; an index outside the list clears the selection.
    lstRecords->Seleziona(esito.selezione);
  } catch (const std::exception&) {
    // A find that fails changes nothing and says nothing.
  }
}

void StampaElenco(const QString& titolo, const std::vector<std::string>& righe) {
  QStringList testo;
  testo.reserve(static_cast<qsizetype>(righe.size()));
  // Lines are converted here, once, because the report takes text rather than archive bytes.
  for (const std::string& r : righe) testo << Piattaforma::Da1252(r);
  TRiepilogoDati report;
  report.Stampa(titolo, testo);
}
