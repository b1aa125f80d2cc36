#pragma once
#include <QWidget>

class QLineEdit;

class TfrmAnalisiCliniche : public QWidget {
  Q_OBJECT
 public:
  explicit TfrmAnalisiCliniche(QWidget* parent = nullptr);

  // Other screens write into these (the date picker fills the two dates).
  QLineEdit* txtDataRef;
  QLineEdit* txtData;
};
