#pragma once
#include <QWidget>

class TfrmPassword : public QWidget {
  Q_OBJECT
 public:
  explicit TfrmPassword(QWidget* parent = nullptr);
};
