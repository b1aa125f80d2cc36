#include "app/Guida.h"

#include <QLabel>
#include <QPlainTextEdit>

TfrmGuida::TfrmGuida(QWidget* parent) : QDialog(parent) {
  setObjectName("frmGuida");
  setWindowTitle(QString::fromUtf8(" Guida all'utilizzo del software"));
  lblTitolo = new QLabel(QString::fromUtf8("Argomento della guida."), this);
  lblTitolo->setObjectName("lblTitolo");
  txtGuida = new QPlainTextEdit(this);
  txtGuida->setObjectName("txtGuida");
}
