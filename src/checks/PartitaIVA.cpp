#include "checks/PartitaIVA.h"

#include <QLineEdit>

TfrmPartitaIva::TfrmPartitaIva(QWidget* parent) : QDialog(parent) {
  setObjectName("frmPartitaIva");
  setWindowTitle(QString::fromUtf8(" Controllo partita IVA"));
  txtPartitaIva = new QLineEdit(this);
  txtPartitaIva->setObjectName("txtPartitaIva");
}
