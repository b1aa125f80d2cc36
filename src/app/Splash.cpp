#include "app/Splash.h"

TfrmSplash::TfrmSplash(QWidget* parent) : QDialog(parent) {
  setObjectName("frmSplash");
  setWindowTitle(QString::fromUtf8("Sorbatel"));
}
