#pragma once
// The date picker: it returns the day chosen and writes into no other screen;
// whoever opened it puts the date where it belongs.
#include <QDate>
#include <QDialog>

class QCalendarWidget;
class QFrame;
class QLabel;
class QPushButton;

class TfrmCalendario : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmCalendario(QWidget* parent = nullptr);

  // The day chosen with Importa (or Enter on a day), as the archive writes
  // dates ("dd/mm/yyyy", years 1900 to 9999); empty until then.
  QString DataScelta() const { return scelta_; }

 private slots:
  void btnImportaDataClick();
  void btnAnnullaClick();

 protected:
  void paintEvent(QPaintEvent* evento) override;

 private:
  void FormCreate();
  QString scelta_;

  QCalendarWidget* calAppuntamenti;
  QLabel* titCalendario;
  QFrame* panCalendario;
  QPushButton* btnAnnulla;
  QPushButton* btnImportaData;
};
