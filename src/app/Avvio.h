#pragma once
#include <QWidget>

class TfrmAvvio : public QWidget {
  Q_OBJECT
 public:
  explicit TfrmAvvio(QWidget* parent = nullptr);
};
