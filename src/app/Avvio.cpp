#include "app/Avvio.h"

TfrmAvvio::TfrmAvvio(QWidget* parent) : QWidget(parent) {
  setObjectName("frmAvvio");
  setWindowTitle(QString::fromUtf8(" Sorbatel"));
}
