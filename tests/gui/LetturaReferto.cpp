/*
 * Drives the report reader LeggiReferto on PDF files built during the test in temporary folders,
 * and checks both the outcome it returns and the record it fills. The sample reports come from the
 * CampioneReferto helpers: ScriviCampione writes each one out, and its expected record is compared
 * field by field and row by row. Small hand-built PDFs cover an encrypted file and an oversized
 * blank page. The OCR data location is global state set through Ocr::ImpostaDati, so cleanup puts
 * it back after each test.
 */
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "core/referti/Ocr.h"
#include "core/referti/Referto.h"
#include "support/CampioniReferto.h"
#include "support/Schermi.h"

namespace {

// Flattens one row into a single pipe-separated line, so that a whole report compares as a
// QStringList and a failure shows which row differs. The std::string fields are read as Latin-1
// bytes, and a row marked daVerificare gets a suffix.
QString Mostra(const TRigaReferto& r) {
  return QString("%1 | %2 | %3 | %4 | %5%6")
      .arg(QString::fromLatin1(r.esame.c_str()), QString::fromLatin1(r.risultato.c_str()),
           QString::fromLatin1(r.um.c_str()), QString::fromLatin1(r.riferimento.c_str()),
           QString::fromLatin1(r.segnoLab.c_str()), r.daVerificare ? " (da verificare)" : "");
}

QStringList Righe(const TReferto& r) {
  QStringList l;
  for (const auto& riga : r.righe) l << Mostra(riga);
  return l;
}

}  // namespace

class TestLetturaReferto : public QObject {
  Q_OBJECT
 private slots:
  // Runs after every test function, so the OCR data folder set by
  // scannedPageWithoutOcrDataRecognisesNothing cannot reach later tests.
  void cleanup() { Ocr::ImpostaDati(""); }

  void everyLayoutGivesItsDataAndEveryRow_data() {
    QTest::addColumn<int>("quale");
    QTest::newRow("column headings, sections, star") << 0;
    QTest::newRow("H/L column, two pages") << 1;
    QTest::newRow("name value unit (reference)") << 2;
    QTest::newRow("scanned page") << 3;
  }
  void everyLayoutGivesItsDataAndEveryRow() {
    QFETCH(int, quale);
    // The row index picks the sample: 0 the column layout, 1 the H/L layout, 2 the name-value-unit
    // layout, any other value the scanned page.
    const TCampioneReferto c = quale == 0   ? CampioneColonne()
                               : quale == 1 ? CampioneSegnalazioni()
                               : quale == 2 ? CampioneUrine()
                                            : CampioneScansione();
    QTemporaryDir dir;
    const QString file = dir.filePath("referto.pdf");
    QVERIFY(ScriviCampione(c, file));
    TReferto r;
    QCOMPARE(LeggiReferto(file.toStdString(), r), TLetturaReferto::Letto);
    QCOMPARE(r.paziente, c.atteso.paziente);
    QCOMPARE(r.codFisc, c.atteso.codFisc);
    QCOMPARE(r.dataPrelievo, c.atteso.dataPrelievo);
    QCOMPARE(r.dataReferto, c.atteso.dataReferto);
    QCOMPARE(r.numero, c.atteso.numero);
    QCOMPARE(r.firmatario, c.atteso.firmatario);
    // The expected flag says whether the rows had to come from recognition rather than from the
    // page text.
    QCOMPARE(r.letturaOcr, c.atteso.letturaOcr);
    QCOMPARE(Righe(r), Righe(c.atteso));
  }

  void unreadableFilesGiveTheirOutcome() {
    QTemporaryDir dir;
    TCampioneReferto testo = CampioneColonne();
    QVERIFY(ScriviCampione(testo, dir.filePath("buono.pdf")));
    QFile buono(dir.filePath("buono.pdf"));
    QVERIFY(buono.open(QIODevice::ReadOnly));
    // A good PDF is written first so that the truncated case can take its first 600 bytes, which
    // stop before the pages.
    const QByteArray pdf = buono.readAll();

    // A file that is no PDF, an empty one, a missing one, a PDF cut short
    // before its pages.
    const struct {
      const char* nome;
      QByteArray dati;
    } casi[] = {
        {"lettera.pdf", "Gentile cliente,\nin allegato il referto.\n"},
        {"vuoto.pdf", ""},
        {"tagliato.pdf", pdf.left(600)},
    };
    for (const auto& caso : casi) {
      QFile f(dir.filePath(caso.nome));
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write(caso.dati);
      f.close();
      TReferto r;
      // Stale content in the record proves the reader empties it on failure instead of leaving old
      // data behind.
      r.paziente = "resti di prima";
      QCOMPARE(LeggiReferto(f.fileName().toStdString(), r), TLetturaReferto::NonLeggibile);
      QVERIFY2(r.paziente.empty() && r.righe.empty(), caso.nome);
    }
    TReferto r;
    // A path that does not exist gets the same outcome as a damaged file.
    QCOMPARE(LeggiReferto(dir.filePath("manca.pdf").toStdString(), r), TLetturaReferto::NonLeggibile);
  }

  void passwordProtectedFileIsCifrato() {
    // The standard security handler with keys no empty password opens.
    QByteArray corpo =
        "%PDF-1.4\n"
        "1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n"
        "2 0 obj << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n"
        "3 0 obj << /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] >> endobj\n"
        "4 0 obj << /Filter /Standard /V 1 /R 2 /P -4 /O <" +
        QByteArray(64, 'A') + "> /U <" + QByteArray(64, 'B') + "> >> endobj\n";
    // The byte offset where the trailer starts, written after startxref so the reader can find it.
    const int xref = corpo.size();
    corpo +=
        "trailer << /Root 1 0 R /Size 5 /Encrypt 4 0 R /ID [<00112233445566778899AABBCCDDEEFF> "
        "<00112233445566778899AABBCCDDEEFF>] >>\nstartxref\n" +
        QByteArray::number(xref) + "\n%%EOF\n";
    QTemporaryDir dir;
    QFile f(dir.filePath("cifrato.pdf"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(corpo);
    f.close();
    TReferto r;
    // An encrypted file gets its own outcome, separate from NonLeggibile.
    QCOMPARE(LeggiReferto(f.fileName().toStdString(), r), TLetturaReferto::Cifrato);
  }

  void scannedPageWithoutOcrDataRecognisesNothing() {
    QTemporaryDir dir, senzaDati;
    QVERIFY(ScriviCampione(CampioneScansione(), dir.filePath("scansione.pdf")));
    // Pointing the OCR data at an empty folder leaves recognition with nothing to work with. The
    // scanned page then yields no rows and letturaOcr stays false.
    Ocr::ImpostaDati(senzaDati.path().toStdString());
    TReferto r;
    QCOMPARE(LeggiReferto(dir.filePath("scansione.pdf").toStdString(), r),
             TLetturaReferto::NienteRiconosciuto);
    QVERIFY(r.righe.empty());
    QVERIFY(!r.letturaOcr);
  }

  void hugeBlankPageIsReadWithinBounds() {
    // A page of 5 metres by 50 centimetres would be a picture of 350 megapixels at 300 dpi.
    QByteArray corpo =
        "%PDF-1.4\n"
        "1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n"
        "2 0 obj << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n"
        "3 0 obj << /Type /Page /Parent 2 0 R /MediaBox [0 0 14400 1400] >> endobj\n";
    const int xref = corpo.size();
    corpo += "trailer << /Root 1 0 R /Size 4 >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    QTemporaryDir dir;
    QFile f(dir.filePath("grande.pdf"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(corpo);
    f.close();
    TReferto r;
    // 14400 by 1400 points at 72 per inch is 200 by about 19.4 inches, which is 60000 by about
    // 5833 pixels at 300 dpi. The reader must still return, and letturaOcr shows that recognition
    // was attempted on the blank page.
    QCOMPARE(LeggiReferto(f.fileName().toStdString(), r), TLetturaReferto::NienteRiconosciuto);
    QVERIFY(r.letturaOcr);
  }

  void pdfWithTextButNoRowsRecognisesNothing() {
    TCampioneReferto c;
    c.pagine = {{{{50, "Gentile cliente, il referto sar\u00E0 disponibile dal 12/03/2024."}},
                 {{50, "Paziente: ROSSI MARIO"}}}};
    QTemporaryDir dir;
    QVERIFY(ScriviCampione(c, dir.filePath("lettera.pdf")));
    TReferto r;
    QCOMPARE(LeggiReferto(dir.filePath("lettera.pdf").toStdString(), r), TLetturaReferto::NienteRiconosciuto);
    // The patient name is still taken from the text although no result row is found, so header
    // fields survive the NienteRiconosciuto outcome.
    QCOMPARE(r.paziente, std::string("ROSSI MARIO"));
  }
};

SORBATEL_TEST_SCHERMO(TestLetturaReferto)
#include "LetturaReferto.moc"
