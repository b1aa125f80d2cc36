#include "reports/RiepilogoDati.h"

#include <QPrinter>
#include <QRegularExpression>
#include <QtTest>
#include <string>
#include <vector>

#include "reports/Report.h"
#include "support/Ambiente.h"
#include "support/Pdf.h"
#include "support/Schermi.h"
#include "widgets/Elenchi.h"

namespace {
const QRegularExpression kPiede(
    QStringLiteral("Stampa eseguita in data \\d\\d/\\d\\d/\\d{4} alle ore \\d\\d:\\d\\d:\\d\\d"));

// Lines as the list screens hand them: fixed columns with inner blanks.
std::vector<std::string> Righe(int n) {
  std::vector<std::string> righe;
  for (int i = 1; i <= n; ++i) {
    std::string r = "Riga " + std::string(i < 10 ? "00" : i < 100 ? "0" : "") + std::to_string(i);
    if (i == 40) r += " [DATE] [x] <b>&amp;";
    righe.push_back(r + "  Data: 04/03/2021  Esame " + std::to_string(i));
  }
  return righe;
}
}  // namespace

class TestRiepilogoDati : public QObject {
  Q_OBJECT
 private slots:
  void footerUsesItalianLongTimeWithoutZone() {
    const QDateTime quando(QDate(2026, 3, 5), QTime(9, 7, 5));
    QCOMPARE(Report::DataOraStampa(quando), QString("Stampa eseguita in data 05/03/2026 alle ore 09:07:05"));
  }

  void hundredLinesRunOverPagesWithTitleOnceAndFooterAfterTheLast() {
    TAmbiente amb;
    const QString pdf = amb.File("elenco.pdf");
    amb.Reg().stampe = QStringList{pdf};
    const std::vector<std::string> righe = Righe(100);
    StampaElenco(QString::fromUtf8("Riepilogo analisi cliniche"), righe);
    QCOMPARE(amb.Reg().Testi("stampa"), QStringList{"Riepilogo dati"});

    const QStringList pagine = PagineTesto(pdf);
    QVERIFY2(pagine.size() >= 2, qPrintable(QString::number(pagine.size())));
    QVERIFY(pagine[0].simplified().startsWith("Riepilogo analisi cliniche Riga 001"));
    // Every page ends with the list's title and its number, and only the first begins with the title.
    for (qsizetype p = 0; p < pagine.size(); ++p) {
      const QString pagina = pagine[p].simplified();
      QVERIFY2(pagina.endsWith(
                   QString("Riepilogo analisi cliniche - Pagina %1 di %2").arg(p + 1).arg(pagine.size())),
               qPrintable(pagina.right(80)));
      QCOMPARE(pagina.count("Riepilogo analisi cliniche"), p == 0 ? 2 : 1);
    }
    // The text reader collapses runs of blanks: compare words.
    const QString tutto = pagine.join(u'\f').simplified();
    QCOMPARE(tutto.count("Stampa eseguita in data"), 1);
    QVERIFY(pagine.last().contains(kPiede));
    // Every line once, in order, literally (brackets and markup included),
    // and the footer after the last one.
    qsizetype dove = tutto.indexOf("Riepilogo analisi cliniche");
    for (const std::string& r : righe) {
      const qsizetype i = tutto.indexOf(QString::fromStdString(r).simplified(), dove);
      QVERIFY2(i > dove, r.c_str());
      dove = i;
    }
    QVERIFY(tutto.indexOf("Stampa eseguita in data", dove) > dove);
    // The first page is filled before the list goes on.
    QVERIFY(pagine[0].contains("Riga 050"));
    QVERIFY(pagine.last().contains("Riga 100"));
  }

  void memoAndBandHeightsFollowTheLineCount() {
    TAmbiente amb;
    amb.Reg().stampe = QStringList{amb.File("a.pdf")};
    TRiepilogoDati r;
    QStringList righe;
    for (int i = 0; i < 100; ++i) righe << QString("riga %1").arg(i);
    QVERIFY(r.Stampa("Titolo", righe));
    QCOMPARE(qRound(r.Modello().Oggetto("txtRiepilogo").r.height() * 10), 12822);
    QCOMPARE(qRound(r.Modello().Banda("MasterData").altezza * 10), 12922);
    QCOMPARE(r.Modello().Oggetto("txtRiepilogo").righe, righe);
    // A later print replaces all of it.
    r.Prepara("Altro", {"una"});
    QCOMPARE(qRound(r.Modello().Oggetto("txtRiepilogo").r.height() * 1000), 12822);
    QCOMPARE(r.Modello().Oggetto("txtTitolo").righe, QStringList{"Altro"});
  }

  void pageSplitsBetweenLinesAndKeepsTheRest() {
    TRiepilogoDati r;
    QStringList righe;
    for (int i = 0; i < 300; ++i) righe << QString::number(i);
    r.Prepara("T", righe);
    const Report::TReport& m = r.Modello();
    const double altezza = m.AreaUtile().height();
    QCOMPARE(qRound(altezza * 10), qRound(Report::Mm(190) * 10));
    const QList<Report::TPagina> pagine = m.Impagina(altezza);
    QCOMPARE(pagine.size(), 6);
    QCOMPARE(pagine[0].size(), 3);  // title, the first stretch of lines and the page's foot
    QCOMPARE(pagine[0][0].banda, 0);
    for (const Report::TPagina& p : pagine)
      QCOMPARE(m.bande[p.last().banda].tipo, Report::TBanda::Tipo::PiePagina);
    double fatto = 0;
    for (const Report::TPagina& p : pagine) {
      for (const Report::TPezzo& pezzo : p) {
        if (pezzo.banda != 1) continue;
        QCOMPARE(pezzo.da, fatto);
        const double righeQui = (pezzo.a - pezzo.da) / TRiepilogoDati::kAltezzaRiga;
        // Whole lines only, except the band's last stretch with its room below.
        if (pezzo.a < m.Banda("MasterData").altezza)
          QVERIFY2(std::abs(righeQui - std::round(righeQui)) < 1e-6, qPrintable(QString::number(righeQui)));
        QVERIFY(pezzo.y + (pezzo.a - pezzo.da) <= altezza + 1e-6);
        fatto = pezzo.a;
      }
    }
    QCOMPARE(fatto, m.Banda("MasterData").altezza);
    // The data's footer, once, at the end, before the page's foot.
    QCOMPARE(pagine.last()[pagine.last().size() - 2].banda, 2);

    // Paper lower than a line still gets everything printed, page by page.
    r.Prepara("T", {"a", "b"});
    const QList<Report::TPagina> strette = r.Modello().Impagina(5);
    QCOMPARE(strette.last()[strette.last().size() - 2].banda, 2);
    QVERIFY(strette.size() > 5);
  }

  void emptyListPrintsOnePageWithTitleAndFooter() {
    TAmbiente amb;
    const QString pdf = amb.File("vuoto.pdf");
    amb.Reg().stampe = QStringList{pdf};
    StampaElenco("Riepilogo esami frequenti", {});
    const QStringList pagine = PagineTesto(pdf);
    QCOMPARE(pagine.size(), 1);
    QVERIFY(pagine[0].contains("Riepilogo esami frequenti"));
    QVERIFY(pagine[0].contains(kPiede));
    TRiepilogoDati r;
    r.Prepara("Riepilogo", {});
    QCOMPARE(r.Modello().Banda("MasterData").altezza, 10.0);
  }

  void cancelledDialogPrintsNothing() {
    TAmbiente amb;
    StampaElenco("Riepilogo", Righe(3));  // no answer scripted: the user cancels
    QCOMPARE(amb.Reg().Testi("stampa"), QStringList{"Riepilogo dati"});
    QVERIFY(QDir(amb.Cartella()).entryList({"*.pdf"}).isEmpty());
    QVERIFY(amb.Reg().Testi("errore").isEmpty());
  }

  void printerThatCannotOpenIsReported() {
    TAmbiente amb;
    amb.Reg().stampe = QStringList{amb.File("manca/elenco.pdf")};
    StampaElenco("Riepilogo", Righe(3));
    QCOMPARE(amb.Reg().Testi("errore"),
             QStringList{QString::fromUtf8(
                 "Impossibile stampare \"Riepilogo\": la stampante scelta non è disponibile.")});
  }

  // A range without pages of the list names the list, whichever screen prints it.
  void rangeWithoutPagesNamesTheList() {
    TAmbiente amb;
    amb.Reg().stampe = QStringList{amb.File("nulla.pdf")};
    amb.Reg().suStampa = [](QPrinter* p) {
      p->setPrintRange(QPrinter::PageRange);
      p->setPageRanges(QPageRanges::fromString("4-5"));
    };
    StampaElenco(QString::fromUtf8("Riepilogo analisi cliniche"), Righe(3));
    QCOMPARE(
        amb.Reg().Testi("avviso"),
        QStringList{QString::fromUtf8("Attenzione: le pagine indicate non fanno parte di \"Riepilogo analisi "
                                      "cliniche\"; non è stato stampato nulla.")});
    QVERIFY(!QFile::exists(amb.File("nulla.pdf")));
  }
};

SORBATEL_TEST_SCHERMO(TestRiepilogoDati)
#include "RiepilogoDati.moc"
