#pragma once
#include <QDialog>

class QCalendarWidget;
class QLabel;

class TfrmCalendario : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmCalendario(QWidget* parent = nullptr);

  // The tag of the record-screen field that receives the date.
  QLabel* lblMemory;
  QCalendarWidget* calAppuntamenti;
};
