#include "record/Calendario.h"

#include <QCalendarWidget>
#include <QLabel>

TfrmCalendario::TfrmCalendario(QWidget* parent) : QDialog(parent) {
  setObjectName("frmCalendario");
  setWindowTitle(QString::fromUtf8(" Importazione data"));
  lblMemory = new QLabel(this);
  lblMemory->setObjectName("lblMemory");
  lblMemory->hide();
  calAppuntamenti = new QCalendarWidget(this);
  calAppuntamenti->setObjectName("calAppuntamenti");
}
