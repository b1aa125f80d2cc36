#include <QtTest>

#include "app/Avvio.h"
#include "app/Password.h"
#include "app/Schermate.h"
#include "support/Ambiente.h"

class TestAvvio : public QObject {
  Q_OBJECT
 private slots:
  void createsStartupScreensLoginFirst() {
    TAmbiente amb;
    QVERIFY(Schermate::Password());
    QCOMPARE(Schermate::Password()->windowTitle(), QString(" Sorbatel - Autenticazione"));
    QCOMPARE(Schermate::Avvio()->windowTitle(), QString(" Sorbatel"));
  }
};

QTEST_MAIN(TestAvvio)
#include "Avvio.moc"
