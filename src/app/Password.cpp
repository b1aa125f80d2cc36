#include "app/Password.h"

TfrmPassword::TfrmPassword(QWidget* parent) : QWidget(parent) {
  setObjectName("frmPassword");
  setWindowTitle(QString::fromUtf8(" Sorbatel - Autenticazione"));
}
