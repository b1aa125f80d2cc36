#include <QtTest>

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/Schermate.h"
#include "record/AnalisiCliniche.h"
#include "record/Calendario.h"
#include "support/Ambiente.h"

namespace {
const QString kPrima = "01/01/2000";
const QString kPrimaPrelievo = "02/02/2000";

// The two record-screen date fields holding known dates.
void Prepara() {
  Schermate::AnalisiCliniche()->txtDataRef->setText(kPrima);
  Schermate::AnalisiCliniche()->txtData->setText(kPrimaPrelievo);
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
    f.lblMemory->setText("analisi_dataref");
    QCOMPARE(QLocale().language(), QLocale::Italian);
    QCOMPARE(f.windowTitle(), QString(" Importazione data"));
    QCOMPARE(f.size(), QSize(253, 294));
    QVERIFY(!(f.windowFlags() & Qt::WindowCloseButtonHint));
    QVERIFY(f.lblMemory->isHidden());
    QCOMPARE(Controllo<QLabel>(&f, "titCalendario")->text(), QString("Importare una data:"));
    QCOMPARE(Controllo<QPushButton>(&f, "btnAnnulla")->text(), QString("Annulla"));
    QCOMPARE(Controllo<QPushButton>(&f, "btnImportaData")->text(), QString("Importa"));
    // Today, not the date already in the field.
    QCOMPARE(f.calAppuntamenti->selectedDate(), QDate::currentDate());
    QCOMPARE(f.calAppuntamenti->locale().language(), QLocale::Italian);
    QCOMPARE(f.calAppuntamenti->firstDayOfWeek(), Qt::Monday);
  }

  void importWritesTheTaggedField_data() {
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QString>("dataRef");
    QTest::addColumn<QString>("data");
    QTest::addColumn<bool>("chiude");
    QTest::newRow("report date") << "analisi_dataref" << "05/03/2021" << kPrimaPrelievo << true;
    QTest::newRow("sampling date") << "analisi_data" << kPrima << "05/03/2021" << true;
    QTest::newRow("empty tag") << "" << kPrima << kPrimaPrelievo << false;
    QTest::newRow("unknown tag") << "analisicliniche" << kPrima << kPrimaPrelievo << false;
    QTest::newRow("tag with a blank") << "analisi_data " << kPrima << kPrimaPrelievo << false;
    QTest::newRow("tag in upper case") << "ANALISI_DATA" << kPrima << kPrimaPrelievo << false;
  }
  void importWritesTheTaggedField() {
    QFETCH(QString, tag);
    QFETCH(QString, dataRef);
    QFETCH(QString, data);
    QFETCH(bool, chiude);
    TAmbiente amb;
    Prepara();
    TfrmCalendario f(Schermate::AnalisiCliniche());
    f.lblMemory->setText(tag);
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    f.calAppuntamenti->setSelectedDate(QDate(2021, 3, 5));
    Controllo<QPushButton>(&f, "btnImportaData")->click();
    QCOMPARE(Schermate::AnalisiCliniche()->txtDataRef->text(), dataRef);
    QCOMPARE(Schermate::AnalisiCliniche()->txtData->text(), data);
    QCOMPARE(f.isVisible(), !chiude);
    if (chiude) QCOMPARE(f.result(), int(QDialog::Accepted));
    QVERIFY(amb.Reg().eventi.isEmpty());
  }

  void annullaWritesNothing() {
    TAmbiente amb;
    Prepara();
    auto* f = new TfrmCalendario(Schermate::AnalisiCliniche());
    f->lblMemory->setText("analisi_dataref");
    amb.Reg().suModale = [](QDialog* d) {
      Controllo<QCalendarWidget>(d, "calAppuntamenti")->setSelectedDate(QDate(2021, 3, 5));
      Controllo<QPushButton>(d, "btnAnnulla")->click();
    };
    QCOMPARE(Piattaforma::EseguiModale(f), int(QDialog::Rejected));
    delete f;
    QCOMPARE(Schermate::AnalisiCliniche()->txtDataRef->text(), kPrima);
    QCOMPARE(Schermate::AnalisiCliniche()->txtData->text(), kPrimaPrelievo);
  }

  void enterOnADayImportsIt() {
    TAmbiente amb;
    Prepara();
    auto* f = new TfrmCalendario(Schermate::AnalisiCliniche());
    f->lblMemory->setText("analisi_data");
    amb.Reg().suModale = [](QDialog* d) {
      auto* cal = Controllo<QCalendarWidget>(d, "calAppuntamenti");
      cal->setSelectedDate(QDate(1999, 12, 31));
      QTest::keyClick(cal->findChild<QAbstractItemView*>(), Qt::Key_Return);
      if (d->isVisible()) d->reject();
    };
    QCOMPARE(Piattaforma::EseguiModale(f), int(QDialog::Accepted));
    delete f;
    QCOMPARE(Schermate::AnalisiCliniche()->txtData->text(), QString("31/12/1999"));
    QCOMPARE(Schermate::AnalisiCliniche()->txtDataRef->text(), kPrima);
  }
};

QTEST_MAIN(TestCalendario)
#include "Calendario.moc"
