#pragma once
// The summary at the end of an import of several reports: files read,
// records imported, each file left out with its reason; it can be saved as
// a text file.
#include <QString>

#include "platform/Aspetto.h"

class QPlainTextEdit;
class QPushButton;

class TfrmRiepilogoImportazione : public TDialogoFisso {
  Q_OBJECT
 public:
  // `testo` as the core writes it (Windows-1252, lines ending in CR LF).
  TfrmRiepilogoImportazione(QWidget* parent, const std::string& testo);

 private slots:
  void btnSalvaClick();

 private:
  QString testo_;

  QPlainTextEdit* txtRiepilogo;
  QPushButton* btnSalva;
};
