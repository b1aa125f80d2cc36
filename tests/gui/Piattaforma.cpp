// The platform's real message boxes, shown without a recorder: what each way
// of leaving a Yes/No question reports.
#include "platform/Piattaforma.h"

#include <QtTest>
#include <QtWidgets>
#include <functional>

namespace {
using Piattaforma::Risposta;

// Runs `chiedi` while `azione` acts on the box it shows, as a user would.
Risposta Rispondi(const std::function<Risposta()>& chiedi, const std::function<void(QMessageBox*)>& azione) {
  bool agito = false;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    agito = true;
    azione(box);
  });
  const Risposta r = chiedi();
  if (!agito) qWarning("no box was shown");
  return r;
}
}  // namespace

Q_DECLARE_METATYPE(Risposta)

class TestPiattaforma : public QObject {
  Q_OBJECT
 private slots:
  // Domanda tells a box closed without an answer from No; Conferma, as its
  // other callers expect, counts it as No.
  void closingAQuestionIsNotNo_data() {
    QTest::addColumn<int>("modo");
    QTest::addColumn<Risposta>("domanda");
    QTest::addColumn<Risposta>("conferma");
    QTest::newRow("Yes") << 0 << Risposta::Si << Risposta::Si;
    QTest::newRow("No") << 1 << Risposta::No << Risposta::No;
    QTest::newRow("Escape") << 2 << Risposta::Chiusa << Risposta::No;
    QTest::newRow("close button") << 3 << Risposta::Chiusa << Risposta::No;
  }
  void closingAQuestionIsNotNo() {
    QFETCH(int, modo);
    QFETCH(Risposta, domanda);
    QFETCH(Risposta, conferma);
    auto azione = [modo](QMessageBox* box) {
      switch (modo) {
        case 0: box->button(QMessageBox::Yes)->click(); break;
        case 1: box->button(QMessageBox::No)->click(); break;
        case 2: QTest::keyClick(box, Qt::Key_Escape); break;
        default: box->close(); break;
      }
    };
    QCOMPARE(Rispondi([] { return Piattaforma::Domanda("Si vuole procedere?"); }, azione), domanda);
    QCOMPARE(Rispondi([] { return Piattaforma::Conferma("Si vuole procedere?"); }, azione), conferma);
  }

  // The other boxes answer as before: Escape is their Cancel.
  void escapeOnAWarningIsCancel() {
    QCOMPARE(Rispondi([] { return Piattaforma::Avviso("Attenzione."); },
                      [](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Escape); }),
             Risposta::Annulla);
  }
};

QTEST_MAIN(TestPiattaforma)
#include "Piattaforma.moc"
