#pragma once
#include <QDialog>

class TfrmInfo : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmInfo(QWidget* parent = nullptr);
};
