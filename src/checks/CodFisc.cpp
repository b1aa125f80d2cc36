#include "checks/CodFisc.h"

#include <QLineEdit>

TfrmCodFisc::TfrmCodFisc(QWidget* parent) : QDialog(parent) {
  setObjectName("frmCodFisc");
  setWindowTitle(QString::fromUtf8(" Controllo codice fiscale"));
  txtCodFisc = new QLineEdit(this);
  txtCodFisc->setObjectName("txtCodFisc");
}
