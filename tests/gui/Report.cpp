// The report engine's layout of bands on pages.
#include "reports/Report.h"

#include <QtTest>

using Report::TBanda;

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
};

QTEST_MAIN(TestReport)
#include "Report.moc"
