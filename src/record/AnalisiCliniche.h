#pragma once
#include <QWidget>

class TfrmAnalisiCliniche : public QWidget {
  Q_OBJECT
 public:
  explicit TfrmAnalisiCliniche(QWidget* parent = nullptr);
};
