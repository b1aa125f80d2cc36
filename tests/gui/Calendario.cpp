#include "record/Calendario.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

#include "app/Schermate.h"
#include "record/AnalisiCliniche.h"
#include "support/Ambiente.h"
#include "support/Schermi.h"

namespace {
const QString kPrima = "01/01/2000";
const QString kPrimaPrelievo = "02/02/2000";

// The two record-screen date fields holding known dates.
void Prepara() {
  Controllo<QLineEdit>(Schermate::AnalisiCliniche(), "txtDataRef")->setText(kPrima);
  Controllo<QLineEdit>(Schermate::AnalisiCliniche(), "txtData")->setText(kPrimaPrelievo);
}
}  // namespace

class TestCalendario : public QObject {
  Q_OBJECT
 private slots:
  void startsOnTodayInItalian() {
    TAmbiente amb;
    Prepara();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    TfrmCalendario f(Schermate::AnalisiCliniche());
    QCOMPARE(QLocale().language(), QLocale::Italian);
    QCOMPARE(f.windowTitle(), QString(" Importazione data"));
    QCOMPARE(f.size(), QSize(253, 294));
    QVERIFY(!(f.windowFlags() & Qt::WindowCloseButtonHint));
    QCOMPARE(Controllo<QLabel>(&f, "titCalendario")->text(), QString("Importare una data:"));
    QCOMPARE(Controllo<QPushButton>(&f, "btnAnnulla")->text(), QString("Annulla"));
    QCOMPARE(Controllo<QPushButton>(&f, "btnImportaData")->text(), QString("Importa"));
    // Today, not the date already in the field.
    QCOMPARE(Controllo<QCalendarWidget>(&f, "calAppuntamenti")->selectedDate(), QDate::currentDate());
    QCOMPARE(Controllo<QCalendarWidget>(&f, "calAppuntamenti")->locale().language(), QLocale::Italian);
    QCOMPARE(Controllo<QCalendarWidget>(&f, "calAppuntamenti")->firstDayOfWeek(), Qt::Monday);
  }

  // The picker returns the day and writes into no other screen (the record
  // screen puts it into the field that asked: its own test).
  void importReturnsTheDay() {
    TAmbiente amb;
    Prepara();
    {
      TfrmCalendario f(Schermate::AnalisiCliniche());
      Controllo<QCalendarWidget>(&f, "calAppuntamenti")->setSelectedDate(QDate(2021, 3, 5));
      Controllo<QPushButton>(&f, "btnImportaData")->click();
      QCOMPARE(f.result(), int(QDialog::Accepted));
      QCOMPARE(f.DataScelta(), QString("05/03/2021"));
      QCOMPARE(Controllo<QLineEdit>(Schermate::AnalisiCliniche(), "txtDataRef")->text(),
               kPrima);  // untouched by the picker
    }
  }

  void annullaWritesNothing() {
    TAmbiente amb;
    Prepara();
    auto* f = new TfrmCalendario(Schermate::AnalisiCliniche());
    amb.Reg().suModale = [](QDialog* d) {
      Controllo<QCalendarWidget>(d, "calAppuntamenti")->setSelectedDate(QDate(2021, 3, 5));
      Controllo<QPushButton>(d, "btnAnnulla")->click();
    };
    QCOMPARE(Piattaforma::EseguiModale(f), int(QDialog::Rejected));
    QCOMPARE(f->DataScelta(), QString());
    delete f;
  }

  void enterOnADayImportsIt() {
    TAmbiente amb;
    Prepara();
    auto* f = new TfrmCalendario(Schermate::AnalisiCliniche());
    amb.Reg().suModale = [](QDialog* d) {
      auto* cal = Controllo<QCalendarWidget>(d, "calAppuntamenti");
      cal->setSelectedDate(QDate(1999, 12, 31));
      QTest::keyClick(cal->findChild<QAbstractItemView*>(), Qt::Key_Return);
      if (d->isVisible()) d->reject();
    };
    QCOMPARE(Piattaforma::EseguiModale(f), int(QDialog::Accepted));
    QCOMPARE(f->DataScelta(), QString("31/12/1999"));
    delete f;
  }
  // The archive's date fields hold dd/mm/yyyy: the calendar offers no year
  // before 1900 or past 9999, so every import is ten characters.
  void importedDatesKeepFourDigitYears_data() {
    QTest::addColumn<QDate>("scelta");
    QTest::addColumn<QString>("importata");
    QTest::newRow("negative year") << QDate(-5, 6, 1) << "01/01/1900";
    QTest::newRow("before 1900") << QDate(1899, 12, 31) << "01/01/1900";
    QTest::newRow("first") << QDate(1900, 1, 1) << "01/01/1900";
    QTest::newRow("last") << QDate(9999, 12, 31) << "31/12/9999";
    QTest::newRow("five-figure year") << QDate(10000, 1, 1) << "31/12/9999";
  }
  void importedDatesKeepFourDigitYears() {
    QFETCH(QDate, scelta);
    QFETCH(QString, importata);
    TAmbiente amb;
    TfrmCalendario f(Schermate::AnalisiCliniche());
    Controllo<QCalendarWidget>(&f, "calAppuntamenti")->setSelectedDate(scelta);
    Controllo<QPushButton>(&f, "btnImportaData")->click();
    QCOMPARE(f.DataScelta(), importata);
  }

  // The month's name stays white on the dark header in every state of its
  // button, also while the pointer is on it or it is held down after a month
  // was chosen from its drop-down.
  void monthNameStaysReadable() {
    TAmbiente amb;
    TfrmCalendario f(Schermate::AnalisiCliniche());
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    // The month's button is the header's one button with a drop-down (not found by Qt's own internal name).
    QToolButton* mese = nullptr;
    for (auto* b : Controllo<QCalendarWidget>(&f, "calAppuntamenti")->findChildren<QToolButton*>())
      if (b->menu()) mese = b;
    QVERIFY(mese);
    mese->menu()->actions().at(4)->trigger();
    for (int stato = 0; stato < 3; ++stato) {
      if (stato >= 1) {
        QEnterEvent e(QPointF(3, 3), QPointF(3, 3), QPointF(3, 3));
        QApplication::sendEvent(mese, &e);
        mese->setAttribute(Qt::WA_UnderMouse, true);
      }
      if (stato == 2) mese->setDown(true);
      const QImage img = mese->grab().toImage();
      QVERIFY2(img.pixelColor(2, img.height() / 2).lightness() < 128, qPrintable(QString::number(stato)));
    }
  }
};

SORBATEL_TEST_SCHERMO(TestCalendario)
#include "Calendario.moc"
