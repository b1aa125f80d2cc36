#include "record/Calendario.h"

#include <QCalendarWidget>
#include <QDate>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSvgRenderer>
#include <QTextCharFormat>

#include "app/Schermate.h"
#include "platform/Piattaforma.h"
#include "record/AnalisiCliniche.h"

namespace {
const char* kTagDataReferto = "analisi_dataref";
const char* kTagDataPrelievo = "analisi_data";

QPixmap Icona(const QString& risorsa, int lato) {
  QPixmap p(lato * 2, lato * 2);
  p.fill(Qt::transparent);
  QPainter painter(&p);
  QSvgRenderer(risorsa).render(&painter);
  painter.end();
  p.setDevicePixelRatio(2);
  return p;
}
}  // namespace

TfrmCalendario::TfrmCalendario(QWidget* parent) : QDialog(parent) {
  setObjectName("frmCalendario");
  setWindowTitle(QString::fromUtf8(" Importazione data"));
  // No title-bar buttons: the picker is left through Annulla or Importa.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setFixedSize(253, 294);
  // Before the calendar exists, so that it takes the Italian day and month names.
  FormCreate();

  auto* icoCalendario = new QLabel(this);
  icoCalendario->setObjectName("icoCalendario");
  icoCalendario->setGeometry(10, 7, 22, 22);
  icoCalendario->setPixmap(Icona(QStringLiteral(":/record/calendario.svg"), 22));

  titCalendario = new QLabel(QString::fromUtf8("Importare una data:"), this);
  titCalendario->setObjectName("titCalendario");
  titCalendario->setFont(QFont(QStringLiteral("Verdana"), 10, QFont::Bold));
  titCalendario->setStyleSheet(QStringLiteral("color: #14304d;"));
  titCalendario->setGeometry(38, 7, 205, 22);

  panCalendario = new QFrame(this);
  panCalendario->setObjectName("panCalendario");
  panCalendario->setGeometry(6, 36, 241, 208);
  panCalendario->setStyleSheet(QStringLiteral(
      "QFrame#panCalendario { background: #7f93a8; border: 1px solid #4d6176; border-radius: 6px; }"));

  calAppuntamenti = new QCalendarWidget(panCalendario);
  calAppuntamenti->setObjectName("calAppuntamenti");
  calAppuntamenti->setGeometry(5, 5, 231, 198);
  calAppuntamenti->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
  calAppuntamenti->setHorizontalHeaderFormat(QCalendarWidget::ShortDayNames);
  calAppuntamenti->setGridVisible(false);
  calAppuntamenti->setFont(QFont(QStringLiteral("Tahoma"), 8));
  calAppuntamenti->setStyleSheet(QStringLiteral(
      "QCalendarWidget QWidget#qt_calendar_navigationbar { background: #3f6f9a; }"
      "QCalendarWidget QToolButton { color: white; font-weight: bold; }"
      "QCalendarWidget QAbstractItemView { selection-background-color: #2f6ea5;"
      " selection-color: white; background: white; }"));
  QTextCharFormat oggi;
  oggi.setFontWeight(QFont::Bold);
  oggi.setForeground(QColor(0xc0, 0x4a, 0x12));
  calAppuntamenti->setDateTextFormat(QDate::currentDate(), oggi);
  calAppuntamenti->setSelectedDate(QDate::currentDate());

  const QFont fontPulsanti(QStringLiteral("Verdana"), 9, QFont::Bold);
  btnAnnulla = new QPushButton(QStringLiteral("Annulla"), this);
  btnAnnulla->setObjectName("btnAnnulla");
  btnAnnulla->setGeometry(10, 254, 110, 30);
  btnImportaData = new QPushButton(QStringLiteral("Importa"), this);
  btnImportaData->setObjectName("btnImportaData");
  btnImportaData->setGeometry(133, 254, 110, 30);
  for (QPushButton* b : {btnAnnulla, btnImportaData}) {
    b->setFont(fontPulsanti);
    b->setCursor(Qt::PointingHandCursor);
    b->setAutoDefault(false);
  }
  connect(btnAnnulla, &QPushButton::clicked, this, &TfrmCalendario::btnAnnullaClick);
  connect(btnImportaData, &QPushButton::clicked, this, &TfrmCalendario::btnImportaDataClick);
  // A double click (or Enter) on a day is the same as Importa.
  connect(calAppuntamenti, &QCalendarWidget::activated, this, &TfrmCalendario::btnImportaDataClick);

  lblMemory = new QLabel(this);
  lblMemory->setObjectName("lblMemory");
  lblMemory->hide();

  calAppuntamenti->setFocus();
}

void TfrmCalendario::FormCreate() {
  Piattaforma::ImpostaFormatiRegionali();
  // The dialog took the default locale when constructed, before this call.
  setLocale(QLocale());
}

void TfrmCalendario::btnImportaDataClick() {
  TfrmAnalisiCliniche* scheda = Schermate::AnalisiCliniche();
  QLineEdit* campo = nullptr;
  const QString tag = lblMemory->text();
  if (tag == QLatin1String(kTagDataReferto))
    campo = scheda ? scheda->txtDataRef : nullptr;
  else if (tag == QLatin1String(kTagDataPrelievo))
    campo = scheda ? scheda->txtData : nullptr;
  // An unknown tag names no field: the picker stays open.
  if (!campo) return;
  campo->setText(calAppuntamenti->selectedDate().toString(QStringLiteral("dd/MM/yyyy")));
  accept();
}

void TfrmCalendario::btnAnnullaClick() { reject(); }

void TfrmCalendario::paintEvent(QPaintEvent*) {
  QPainter p(this);
  QLinearGradient g(0, 0, 0, height());
  g.setColorAt(0, QColor(0xdc, 0xe6, 0xf0));
  g.setColorAt(1, Qt::white);
  p.fillRect(rect(), g);
}
