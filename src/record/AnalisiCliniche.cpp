#include "record/AnalisiCliniche.h"

#include <QLineEdit>

TfrmAnalisiCliniche::TfrmAnalisiCliniche(QWidget* parent) : QWidget(parent) {
  setObjectName("frmAnalisiCliniche");
  setWindowTitle(QString::fromUtf8(" Sorbatel - Analisi Cliniche"));
  txtDataRef = new QLineEdit(this);
  txtDataRef->setObjectName("txtDataRef");
  txtData = new QLineEdit(this);
  txtData->setObjectName("txtData");
}
