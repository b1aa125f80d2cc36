// An exception escaping an event handler is told to the user and the program goes on.
#include "app/Applicazione.h"

#include <QtTest>
#include <QtWidgets>
#include <new>
#include <stdexcept>

#include "support/Ambiente.h"
#include "support/Schermi.h"

namespace {
// The expected message is this fixed prefix followed by the reason from the data row; the blank
// line made of two CRLF pairs separates the warning from the reason.
const QString kErrore = QString::fromUtf8(
    "Attenzione: si è verificato un errore imprevisto e l'operazione in corso non è stata completata.\r\n\r\n"
    "Motivo: ");
}  // namespace

class TestApplicazione : public QObject {
  Q_OBJECT
 private slots:
  // One row per kind of thrown value: tipo 0 throws std::runtime_error, 1 std::bad_alloc, 2 a
  // plain int, and motivo is the reason the message must end with.
  void exceptionInAHandlerIsReported_data() {
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QString>("motivo");
    QTest::newRow("standard exception") << 0 << QString("disco pieno");
    QTest::newRow("memory exhausted") << 1 << QString("memoria insufficiente");
    QTest::newRow("anything else") << 2 << QString("errore sconosciuto");
  }
  void exceptionInAHandlerIsReported() {
    QFETCH(int, tipo);
    QFETCH(QString, motivo);
    TAmbiente amb;
    QWidget finestra;
    auto* guasto = new QPushButton("guasto", &finestra);
    auto* sano = new QPushButton("sano", &finestra);
    sano->move(0, 40);
    int clic = 0;
    // This handler throws on every click, so each click on guasto sends one exception out of a
    // slot.
    QObject::connect(guasto, &QPushButton::clicked, [tipo] {
      if (tipo == 0) throw std::runtime_error("disco pieno");
      if (tipo == 1) throw std::bad_alloc();
      throw 42;
    });
    QObject::connect(sano, &QPushButton::clicked, [&clic] { ++clic; });
    QVERIFY(Attiva(&finestra));
    QTest::mouseClick(guasto, Qt::LeftButton);
    // The first faulty click gives exactly one error message, whose reason matches the row.
    QCOMPARE(amb.Reg().Testi("errore"), QStringList{kErrore + motivo});
    // The program goes on: the next click is handled as usual.
    QTest::mouseClick(sano, Qt::LeftButton);
    // A second faulty click must be reported again: two messages in all, while sano's single click
    // is counted once.
    QTest::mouseClick(guasto, Qt::LeftButton);
    QCOMPARE(clic, 1);
    QCOMPARE(amb.Reg().Testi("errore").size(), 2);
    QVERIFY(finestra.isVisible());
  }
};

// The program's own application object in place of QApplication.
static int EseguiApplicazione(int argc, char** argv) {
  TApplicazione app(argc, argv);
  app.setAttribute(Qt::AA_Use96Dpi, true);
  TestApplicazione prova;
  QTEST_SET_MAIN_SOURCE_PATH
  return QTest::qExec(&prova, argc, argv);
}
// Initialised before main runs, this ties EseguiApplicazione to this source file through Schermi;
// the bool itself is never read.
[[maybe_unused]] static const bool kRegistratoApplicazione = Schermi::Registra(__FILE__, &EseguiApplicazione);

#include "Applicazione.moc"
