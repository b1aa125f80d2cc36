// The platform's real message boxes, shown without a recorder: what each way
// of leaving a Yes/No question reports.
#include "platform/Piattaforma.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QtTest>
#include <QtWidgets>
#include <functional>

#include "support/Schermi.h"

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
        case 0:
          box->button(QMessageBox::Yes)->click();
          break;
        case 1:
          box->button(QMessageBox::No)->click();
          break;
        case 2:
          QTest::keyClick(box, Qt::Key_Escape);
          break;
        default:
          box->close();
          break;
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

  // Qt's own dialogs speak Italian once the program has loaded its
  // translations: the file picker's buttons, labels, column titles and the
  // type of a folder, the print dialog's page range. (Sizes are written by
  // the system's regional settings, in the IEC units "KiB" Italian uses too.)
  void qtDialogsInItalian() {
    Piattaforma::CaricaTraduzioni();
    Piattaforma::ImpostaFormatiRegionali();
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir("sotto"));
    QFile f(dir.filePath("referto.pdf"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();

    QFileDialog d(nullptr, "Apri", dir.path(), "Documenti PDF (*.pdf)");
    d.setOption(QFileDialog::DontUseNativeDialog);
    d.setViewMode(QFileDialog::Detail);
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    auto* modello = d.findChild<QFileSystemModel*>();
    QVERIFY(modello);
    QTRY_VERIFY(modello->index(dir.filePath("sotto")).isValid() && modello->index(f.fileName()).isValid());
    QStringList titoli;
    for (int c = 0; c < modello->columnCount(); ++c)
      titoli << modello->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(titoli, (QStringList{"Nome", "Dimensione", "Tipo", "Data di modifica"}));
    QCOMPARE(modello->index(dir.filePath("sotto")).siblingAtColumn(2).data().toString(), QString("Cartella"));
    QStringList testi;
    for (auto* b : d.findChildren<QAbstractButton*>()) testi << b->text();
    for (auto* l : d.findChildren<QLabel*>()) testi << l->text();
    for (const char* atteso : {"&Apri", "Annulla", "Cerca in:", "&Nome del file:", "File di tipo:"})
      QVERIFY2(testi.contains(atteso), qPrintable(testi.join(" | ")));

    QPrinter stampante;
    QPrintDialog p(&stampante);
    testi.clear();
    for (auto* b : p.findChildren<QAbstractButton*>()) testi << b->text();
    QVERIFY2(testi.contains("Pagine da"), qPrintable(testi.join(" | ")));
  }
};

SORBATEL_TEST_SCHERMO(TestPiattaforma)
#include "Piattaforma.moc"
