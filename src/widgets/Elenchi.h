#pragma once
// What every list screen shares: the list of result lines, the find-next
// driven by a find field, and the printout of the list.
#include <QListView>
#include <QString>
#include <string>
#include <vector>

class QLineEdit;
class TModelloRighe;

// The list `lstRecords`: one line per item in Courier New 12, black, items
// 1600 pixels wide (unless set otherwise) so that a whole line fits and the
// list scrolls sideways; both scroll bars shown. The lines are held as
// Windows-1252 bytes, so a list of 100 000 lines fills at once.
class TElencoRighe : public QListView {
  Q_OBJECT
 public:
  explicit TElencoRighe(QWidget* parent = nullptr);

  void Imposta(std::vector<std::string> righe);
  void Aggiungi(const std::string& riga);
  void Svuota();
  // For lists the user edits: a line put at `indice`, a line taken away.
  void Inserisci(int indice, const std::string& riga);
  void Rimuovi(int indice);
  // The width of every item, so that the longest line fits.
  void ImpostaLarghezzaVoci(int larghezza);
  const std::vector<std::string>& Righe() const;
  int Conta() const;

  // The selected line's index, -1 when none.
  int Selezionata() const;
  void Seleziona(int indice);  // -1 clears the selection
  // The selected line; empty when none.
  std::string RigaSelezionata() const;
  // The selected line as shown.
  QString TestoSelezionato() const;

 signals:
  // A double click anywhere on the list, on a line or not.
  void DoppioClic();

 protected:
  void mouseDoubleClickEvent(QMouseEvent* evento) override;

 private:
  TModelloRighe* modello_;
};

// Find-next over the list with the text of `txtTrova` (Trova). An empty list
// gets the plain message; any other failure is swallowed.
void TrovaInElenco(TElencoRighe* lstRecords, const QLineEdit* txtTrova, std::string& ultimaRicerca);

// Prints the title and the lines, in order and unchanged, through the list
// report "Riepilogo dati", after the print dialog.
void StampaElenco(const QString& titolo, const std::vector<std::string>& righe);
