#pragma once
#include "platform/Aspetto.h"

class QFrame;
class QLabel;
class QTableWidget;
class QTableWidgetItem;
class TImmagineAttiva;
class TSuggerimenti;

// The spreadsheet export: the whole archive in a grid, whose cells may be
// retouched before they are written, on request, to Analisi_Cliniche.xls in
// the program folder. The archive itself is never changed here.
class TfrmExpAnalisi : public TDialogoFisso {
  Q_OBJECT
 public:
  explicit TfrmExpAnalisi(QWidget* parent = nullptr);

  QFrame* panContainer;
  QTableWidget* grdRecords;
  // The hint text in the bottom bar.
  QLabel* panInfo;

  TImmagineAttiva* cmdEsporta;
  TImmagineAttiva* cmdGuida;
  TImmagineAttiva* cmdEsci;

 protected:
  void showEvent(QShowEvent* evento) override;

 private:
  void FormShow();
  void cmdEsportaClick();
  void cmdGuidaClick();
  void cmdEsciClick();

  TImmagineAttiva* Comando(QWidget* genitore, const char* nome, const QString& risorsa,
                           const QString& suggerimento, const QPoint& posizione);
  // `righe` rows, every cell present (empty) with its column's flags.
  void PreparaRighe(int righe);
  QTableWidgetItem* NuovaCella(int colonna) const;
  // A cell being typed into counts as typed.
  void ConfermaModifica();

  TSuggerimenti* suggerimenti_;
};
