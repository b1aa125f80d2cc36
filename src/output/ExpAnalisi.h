#pragma once
#include <QAbstractTableModel>
#include <array>
#include <deque>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "core/output/Esportazione.h"
#include "platform/Aspetto.h"

class QFrame;
class QLabel;
class QTableView;
class TImmagineAttiva;
class TSuggerimenti;

// The export grid's rows: the archive's records, read a block at a time as
// the grid shows them, and the edits typed into cells, kept apart. A large
// archive is never held whole: memory holds a few blocks and the edits.
class TGrigliaEsportazione : public QAbstractTableModel {
 public:
  explicit TGrigliaEsportazione(QObject* genitore);

  // Counts the archive's records again and forgets blocks and edits; an
  // archive that cannot be read leaves the empty rows.
  void Carica();
  // Writes the file from the grid as it stands; throws on a read or write
  // failure, leaving any earlier file whole.
  void Esporta(const std::string& path) const;

  int rowCount(const QModelIndex& genitore = QModelIndex()) const override;
  int columnCount(const QModelIndex& genitore = QModelIndex()) const override;
  QVariant data(const QModelIndex& indice, int ruolo = Qt::DisplayRole) const override;
  bool setData(const QModelIndex& indice, const QVariant& valore, int ruolo = Qt::EditRole) override;
  Qt::ItemFlags flags(const QModelIndex& indice) const override;
  QVariant headerData(int sezione, Qt::Orientation verso, int ruolo = Qt::DisplayRole) const override;

 private:
  using TModifiche = std::array<std::optional<QString>, Esportazione::kColonne>;
  // The archive's cells of row r (from 0), reading its block when needed.
  const Esportazione::TCelle& Celle(int r) const;
  QString Testo(int r, int c) const;

  int schede_ = 0;  // records shown; the rows past them are empty
  std::map<int, TModifiche> modifiche_;
  // Recently shown blocks, the latest first.
  mutable std::deque<std::pair<int, std::vector<Esportazione::TCelle>>> blocchi_;
};

// The spreadsheet export: the whole archive in a grid, whose cells may be
// retouched before they are written, on request, to Analisi_Cliniche.xls in
// the program folder. The archive itself is never changed here.
class TfrmExpAnalisi : public TDialogoFisso {
  Q_OBJECT
 public:
  explicit TfrmExpAnalisi(QWidget* parent = nullptr);

 protected:
  void showEvent(QShowEvent* evento) override;

 private:
  void FormShow();
  void cmdEsportaClick();
  void cmdGuidaClick();
  void cmdEsciClick();

  TImmagineAttiva* Comando(QWidget* genitore, const char* nome, const QString& risorsa,
                           const QString& suggerimento, const QPoint& posizione);
  // A cell being typed into counts as typed.
  void ConfermaModifica();

  TSuggerimenti* suggerimenti_;
  TGrigliaEsportazione* griglia_;

  QFrame* panContainer;
  QTableView* grdRecords;
  // The hint text in the bottom bar.
  QLabel* panInfo;

  TImmagineAttiva* cmdEsporta;
  TImmagineAttiva* cmdGuida;
  TImmagineAttiva* cmdEsci;
};
