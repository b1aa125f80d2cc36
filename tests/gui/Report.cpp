// The report engine's layout of bands on pages, and the pages, copies and
// order it sends to the printer.
#include "reports/Report.h"

#include <QPrinter>
#include <QtTest>

#include "support/Ambiente.h"
#include "support/Pdf.h"
#include "support/Schermi.h"

using Report::TBanda;

namespace {
// A report of `righe` lines of 12 mm in a splittable band, "p. N/M" at the
// foot of each page: 22 lines fill a page of A4.
Report::TReport Righe(int righe) {
  Report::TReport r;
  r.nome = "Prova";
  Report::TOggetto memo;
  memo.nome = "memo";
  memo.interlinea = Report::Mm(12);
  for (int i = 1; i <= righe; ++i) memo.righe << QString("Riga %1").arg(i, 3, 10, QChar('0'));
  memo.r = QRectF(0, 0, Report::Mm(150), memo.interlinea * righe);
  Report::TOggetto numero;
  numero.nome = "numero";
  numero.r = QRectF(0, 0, Report::Mm(150), Report::Mm(8));
  numero.righe = {"p. [PAGINA]/[PAGINE]"};
  r.bande = {{"Piede", TBanda::Tipo::PiePagina, Report::Mm(8), false, {numero}},
             {"Dati", TBanda::Tipo::Dati, memo.r.height(), true, {memo}}};
  return r;
}

// The page numbers printed on each page of a PDF, in its order.
QStringList Numeri(const QString& pdf) {
  QStringList numeri;
  static const QRegularExpression re("p\\. (\\d+/\\d+)");
  for (const QString& pagina : PagineTesto(pdf)) numeri << re.match(pagina).captured(1);
  return numeri;
}
}  // namespace

class TestReport : public QObject {
  Q_OBJECT
 private slots:
  // Page footers stand at the foot of every page and keep their room free;
  // a band may ask for a page of its own.
  void footersOnEveryPageAndBandsThatStartAPage() {
    Report::TReport r;
    r.bande = {
        {"Titolo", TBanda::Tipo::Titolo, 30, false, {}},
        {"Piede", TBanda::Tipo::PiePagina, 20, false, {}},
        {"Uno", TBanda::Tipo::Dati, 100, false, {}},
        {"Due", TBanda::Tipo::Dati, 60, false, {}},        // 130 + 60 fits 200 but not 200 - 20
        {"Tre", TBanda::Tipo::Dati, 10, false, {}, true},  // a page of its own
    };
    const auto pagine = r.Impagina(200);
    // (band, y) of each piece, page by page.
    QStringList viste;
    for (const Report::TPagina& p : pagine) {
      QStringList pezzi;
      for (const Report::TPezzo& z : p) pezzi << QString("%1@%2").arg(r.bande[z.banda].nome).arg(z.y);
      viste << pezzi.join(' ');
    }
    QCOMPARE(viste, QStringList({"Titolo@0 Uno@30 Piede@180", "Due@0 Piede@180", "Tre@0 Piede@180"}));

    // Asked of the first band, a new page is no empty page.
    r.bande[0].nuovaPagina = true;
    QCOMPARE(r.Impagina(200).size(), 3);
  }

  void sequenceFollowsTheDialog_data() {
    QTest::addColumn<QString>("intervallo");
    QTest::addColumn<int>("copie");
    QTest::addColumn<bool>("fascicolate");
    QTest::addColumn<bool>("ultimaPrima");
    QTest::addColumn<QList<int>>("attese");
    QTest::newRow("every page") << "" << 1 << true << false << QList<int>{0, 1, 2, 3};
    QTest::newRow("range") << "2-3" << 1 << true << false << QList<int>{1, 2};
    QTest::newRow("pages apart") << "1,4" << 1 << true << false << QList<int>{0, 3};
    QTest::newRow("range past the end") << "3-9" << 1 << true << false << QList<int>{2, 3};
    QTest::newRow("range without pages") << "5-9" << 1 << true << false << QList<int>{};
    QTest::newRow("collated copies") << "1-2" << 2 << true << false << QList<int>{0, 1, 0, 1};
    QTest::newRow("uncollated copies") << "1-2" << 2 << false << false << QList<int>{0, 0, 1, 1};
    QTest::newRow("last page first") << "" << 1 << true << true << QList<int>{3, 2, 1, 0};
    QTest::newRow("all at once") << "2-3" << 2 << true << true << QList<int>{2, 1, 2, 1};
    QTest::newRow("no copies reads as one") << "4" << 0 << false << true << QList<int>{3};
  }
  void sequenceFollowsTheDialog() {
    QFETCH(QString, intervallo);
    QFETCH(int, copie);
    QFETCH(bool, fascicolate);
    QFETCH(bool, ultimaPrima);
    QFETCH(QList<int>, attese);
    const Report::TRichiesta r{QPageRanges::fromString(intervallo), copie, fascicolate, ultimaPrima};
    QCOMPARE(Report::Sequenza(r, 4), attese);
  }

  // A file has no copies of its own: they are drawn into it.
  void requestReadFromThePrinter() {
    QPrinter stampante;
    stampante.setOutputFormat(QPrinter::PdfFormat);
    QCOMPARE(Report::Sequenza(Report::RichiestaDi(stampante), 2), (QList<int>{0, 1}));
    stampante.setPrintRange(QPrinter::PageRange);
    stampante.setPageRanges(QPageRanges::fromString("2-3"));
    stampante.setCopyCount(3);
    stampante.setCollateCopies(false);
    stampante.setPageOrder(QPrinter::LastPageFirst);
    const Report::TRichiesta r = Report::RichiestaDi(stampante);
    QCOMPARE(r.intervallo.toString(), QString("2-3"));
    QCOMPARE(r.copie, 3);
    QVERIFY(!r.fascicolate);
    QVERIFY(r.ultimaPrima);
    // A range the dialog kept though "all pages" was chosen is not one.
    stampante.setPrintRange(QPrinter::AllPages);
    QVERIFY(Report::RichiestaDi(stampante).intervallo.isEmpty());
  }

  // Printed to PDF, each page keeps its own number whatever is left out or repeated.
  void printsThePagesAndCopiesChosen() {
    TAmbiente amb;
    const Report::TReport r = Righe(50);
    const QString tutto = amb.File("tutto.pdf");
    amb.Reg().stampe = {tutto};
    QVERIFY(r.Stampa());
    QCOMPARE(Numeri(tutto), (QStringList{"1/3", "2/3", "3/3"}));

    const QString scelte = amb.File("scelte.pdf");
    amb.Reg().stampe = {scelte};
    amb.Reg().suStampa = [](QPrinter* p) {
      p->setPrintRange(QPrinter::PageRange);
      p->setPageRanges(QPageRanges::fromString("2-3"));
      p->setCopyCount(2);
      p->setCollateCopies(false);
      p->setPageOrder(QPrinter::LastPageFirst);
    };
    QVERIFY(r.Stampa());
    QCOMPARE(Numeri(scelte), (QStringList{"3/3", "3/3", "2/3", "2/3"}));
    QVERIFY(PagineTesto(scelte)[0].contains("Riga 050"));
    QVERIFY(!PagineTesto(scelte).join(' ').contains("Riga 001"));
    QVERIFY(amb.Reg().Testi("avviso").isEmpty());

    // A range without pages of the report: told, and no file at all.
    const QString nulla = amb.File("nulla.pdf");
    amb.Reg().stampe = {nulla};
    amb.Reg().suStampa = [](QPrinter* p) {
      p->setPrintRange(QPrinter::PageRange);
      p->setPageRanges(QPageRanges::fromString("4-5"));
    };
    QVERIFY(!r.Stampa());
    QCOMPARE(
        amb.Reg().Testi("avviso"),
        QStringList{QString::fromUtf8(
            "Attenzione: le pagine indicate non fanno parte di \"Prova\"; non è stato stampato nulla.")});
    QVERIFY(!QFile::exists(nulla));
  }
};

SORBATEL_TEST_SCHERMO(TestReport)
#include "Report.moc"
