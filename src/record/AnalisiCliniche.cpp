#include "record/AnalisiCliniche.h"

TfrmAnalisiCliniche::TfrmAnalisiCliniche(QWidget* parent) : QWidget(parent) {
  setObjectName("frmAnalisiCliniche");
  setWindowTitle(QString::fromUtf8(" Sorbatel - Analisi Cliniche"));
}
