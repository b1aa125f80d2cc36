#include "record/Calendario.h"

#include <QCalendarWidget>
#include <QDate>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTextCharFormat>

#include "platform/Aspetto.h"
#include "platform/Piattaforma.h"

TfrmCalendario::TfrmCalendario(QWidget* parent) : QDialog(parent) {
  setObjectName("frmCalendario");
  setWindowTitle(QString::fromUtf8(" Importazione data"));
  // No title-bar buttons: the picker is left through Annulla or Importa.
  Aspetto::FinestraFissa(this, QSize(253, 294), Qt::Dialog);
  // Before the calendar exists, so that it takes the Italian day and month names.
  FormCreate();

  Aspetto::Figura(this, "icoCalendario", QStringLiteral(":/record/calendario.svg"), QRect(10, 7, 22, 22), 2);

  titCalendario = new QLabel(QString::fromUtf8("Importare una data:"), this);
  titCalendario->setObjectName("titCalendario");
  titCalendario->setFont(QFont(QStringLiteral("Verdana"), 10, QFont::Bold));
  titCalendario->setStyleSheet(QStringLiteral("color: %1;").arg(Aspetto::kBluNotte.name()));
  titCalendario->setGeometry(38, 7, 205, 22);

  panCalendario = new QFrame(this);
  panCalendario->setObjectName("panCalendario");
  panCalendario->setGeometry(6, 36, 241, 208);
  panCalendario->setStyleSheet(
      QStringLiteral("QFrame#panCalendario { background: %1; border: 1px solid %2; border-radius: 6px; }")
          .arg(Aspetto::Css(Aspetto::kCalendarioCornice), Aspetto::Css(Aspetto::kCalendarioBordo)));

  calAppuntamenti = new QCalendarWidget(panCalendario);
  calAppuntamenti->setObjectName("calAppuntamenti");
  calAppuntamenti->setGeometry(5, 5, 231, 198);
  calAppuntamenti->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
  calAppuntamenti->setHorizontalHeaderFormat(QCalendarWidget::ShortDayNames);
  calAppuntamenti->setGridVisible(false);
  // Only dates the archive's dd/mm/yyyy fields can hold: four-digit years.
  calAppuntamenti->setDateRange(QDate(1900, 1, 1), QDate(9999, 12, 31));
  calAppuntamenti->setFont(QFont(QStringLiteral("Tahoma"), 8));
  calAppuntamenti->setStyleSheet(
      QStringLiteral("QCalendarWidget QWidget#qt_calendar_navigationbar { background: %1; }"
                     // The header's buttons keep a dark ground in every state: the native
                     // hover and pressed grounds are light and would hide the white names.
                     "QCalendarWidget QToolButton { color: white; font-weight: bold; background: transparent;"
                     " border: none; padding: 1px 4px; }"
                     "QCalendarWidget QToolButton:hover, QCalendarWidget QToolButton:pressed,"
                     " QCalendarWidget QToolButton:open { background: %2; border-radius: 3px; }"
                     "QCalendarWidget QAbstractItemView { selection-background-color: %3;"
                     " selection-color: white; background: white; }")
          .arg(Aspetto::Css(Aspetto::kCalendarioBarra), Aspetto::Css(Aspetto::kCalendarioAttivo),
               Aspetto::Css(Aspetto::kCalendarioSelezione)));
  QTextCharFormat oggi;
  oggi.setFontWeight(QFont::Bold);
  oggi.setForeground(Aspetto::kOggi);
  calAppuntamenti->setDateTextFormat(QDate::currentDate(), oggi);
  calAppuntamenti->setSelectedDate(QDate::currentDate());

  const QFont fontPulsanti(QStringLiteral("Verdana"), 9, QFont::Bold);
  btnAnnulla =
      Aspetto::Pulsante(this, "btnAnnulla", QStringLiteral("Annulla"), fontPulsanti, QRect(10, 254, 110, 30));
  btnImportaData = Aspetto::Pulsante(this, "btnImportaData", QStringLiteral("Importa"), fontPulsanti,
                                     QRect(133, 254, 110, 30));
  for (QPushButton* b : {btnAnnulla, btnImportaData}) b->setAutoDefault(false);
  connect(btnAnnulla, &QPushButton::clicked, this, &TfrmCalendario::btnAnnullaClick);
  connect(btnImportaData, &QPushButton::clicked, this, &TfrmCalendario::btnImportaDataClick);
  // A double click (or Enter) on a day is the same as Importa.
  connect(calAppuntamenti, &QCalendarWidget::activated, this, &TfrmCalendario::btnImportaDataClick);

  calAppuntamenti->setFocus();
}

void TfrmCalendario::FormCreate() {
  Piattaforma::ImpostaFormatiRegionali();
  // The dialog took the default locale when constructed, before this call.
  setLocale(QLocale());
}

void TfrmCalendario::btnImportaDataClick() {
  scelta_ = calAppuntamenti->selectedDate().toString(QStringLiteral("dd/MM/yyyy"));
  accept();
}

void TfrmCalendario::btnAnnullaClick() { reject(); }

void TfrmCalendario::paintEvent(QPaintEvent*) {
  Aspetto::DipingiSfondo(this, Aspetto::kCalendarioAlto, Qt::white);
}
