#include "app/CambiaPassword.h"

TfrmCambiaPassword::TfrmCambiaPassword(QWidget* parent) : QWidget(parent) {
  setObjectName("frmCambiaPassword");
  setWindowTitle(QString::fromUtf8(" Cambia password"));
}
