#include "app/Info.h"

TfrmInfo::TfrmInfo(QWidget* parent) : QDialog(parent) {
  setObjectName("frmInfo");
  setWindowTitle(QString::fromUtf8(" Informazioni su Sorbatel"));
}
