#pragma once
#include <QDialog>

class QCalendarWidget;
class QFrame;
class QLabel;
class QPushButton;

class TfrmCalendario : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmCalendario(QWidget* parent = nullptr);

  // The tag of the record-screen field that receives the date.
  QLabel* lblMemory;
  QCalendarWidget* calAppuntamenti;
  QLabel* titCalendario;
  QFrame* panCalendario;
  QPushButton* btnAnnulla;
  QPushButton* btnImportaData;

 private slots:
  void btnImportaDataClick();
  void btnAnnullaClick();

 protected:
  void paintEvent(QPaintEvent* evento) override;

 private:
  void FormCreate();
};
