#pragma once
#include <QWidget>

class TfrmCambiaPassword : public QWidget {
  Q_OBJECT
 public:
  explicit TfrmCambiaPassword(QWidget* parent = nullptr);
};
