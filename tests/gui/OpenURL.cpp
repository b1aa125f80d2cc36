#include <QtTest>

#include "app/OpenURL.h"
#include "platform/Piattaforma.h"

class TestOpenURL : public QObject {
  Q_OBJECT
 private slots:
  void handsTheTargetOverWithoutItsQuotes_data() {
    QTest::addColumn<QString>("comando");
    QTest::addColumn<QString>("aperto");
    QTest::newRow("quoted path with blanks") << "\"/home/anna/Sorbatel 2/Guida.pdf\"" << "/home/anna/Sorbatel 2/Guida.pdf";
    QTest::newRow("quoted address") << "\"mailto:a@b.it\"" << "mailto:a@b.it";
    QTest::newRow("bare address") << "https://www.sorbatel.it" << "https://www.sorbatel.it";
    QTest::newRow("quote only at start") << "\"/tmp/a.pdf" << "\"/tmp/a.pdf";
    QTest::newRow("lone quote") << "\"" << "\"";
    QTest::newRow("inner quotes kept") << "\"/tmp/a \"b\".pdf\"" << "/tmp/a \"b\".pdf";
  }
  void handsTheTargetOverWithoutItsQuotes() {
    QFETCH(QString, comando);
    QFETCH(QString, aperto);
    Piattaforma::TRegistratore reg;
    TMisc::Open(comando);
    QCOMPARE(reg.eventi.size(), 1);
    QCOMPARE(reg.eventi.first().tipo, QString("apri"));
    QCOMPARE(reg.eventi.first().testo, aperto);
  }
};

QTEST_MAIN(TestOpenURL)
#include "OpenURL.moc"
