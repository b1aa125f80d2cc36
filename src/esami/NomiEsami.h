#pragma once
// "Nomi degli esami": a patient's exam names with how many records bear each
// and the exam each belongs to, where the person joins a name to another's
// exam or separates it. Opened by the summary view and the trend chart; the
// choices go to the program folder's names file, never into the records.
#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

class TfrmNomiEsami : public QDialog {
  Q_OBJECT
 public:
  // `codFisc`: the patient whose names are shown.
  explicit TfrmNomiEsami(QWidget* parent = nullptr, const QString& codFisc = {});

  enum Colonna { kEsame, kNome, kSchede, kOrigine };

  // Whether a join or separation was saved while the screen was open.
  bool Cambiato() const { return cambiato_; }

 protected:
  void showEvent(QShowEvent* evento) override;
  void paintEvent(QPaintEvent* evento) override;

 private slots:
  void btnUnisciClick();
  void btnSeparaClick();

 private:
  void CreaControlli();
  void FormShow();
  // The selected row's name, or an empty text after telling the person to pick one.
  QString NomeScelto();
  // Saves the grouping after a change; false after telling why it could not.
  template <typename F>
  bool Cambia(F cambio, const QString& giaFatto);

  const QString codFisc_;
  bool cambiato_ = false;

  QLabel* titNomi;
  QLabel* lblSpiega;
  // One row per name: exam, name, records, what placed it there.
  QTableWidget* grdNomi;
  // The name whose exam the selected name joins.
  QComboBox* txtUnisci;
  QPushButton* btnUnisci;
  QPushButton* btnSepara;
  QPushButton* btnEsci;
};
