// The review's page picture: the chosen row's words outlined on their page,
// zoom and paging, rows read by OCR standing out in the grid.
#include "referti/PaginaReferto.h"

#include <QtTest>
#include <QtWidgets>

#include "app/Schermate.h"
#include "record/AnalisiCliniche.h"
#include "referti/ImportaReferto.h"
#include "support/Ambiente.h"
#include "support/CampioniReferto.h"
#include "support/Schermi.h"

namespace {

// The share of a rectangle's pixels that are the page's ink: dark, and not
// the outline's red.
double Inchiostro(const QImage& img, const QRect& r) {
  int scuri = 0, tutti = 0;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x, ++tutti) {
      const QColor c = img.pixelColor(x, y);
      if (qGray(c.rgb()) < 128 && c.red() < 160) ++scuri;
    }
  return tutti ? double(scuri) / tutti : 0;
}

TRigaReferto Riga(const char* esame, const char* risultato, bool ocr = false) {
  TRigaReferto r;
  r.esame = esame;
  r.risultato = risultato;
  r.daVerificare = ocr;
  return r;
}

// The review over the record screen, for a report written as a PDF and read.
struct TRevisione {
  TAmbiente amb;
  QTemporaryDir esterni;
  TfrmAnalisiCliniche* scheda = Schermate::AnalisiCliniche();
  QString pdf = esterni.filePath("referto.pdf");
  TReferto referto;
  std::unique_ptr<TfrmImportaReferto> f;

  explicit TRevisione(const TCampioneReferto& c) {
    if (!ScriviCampione(c, pdf)) qFatal("sample not written");
    LeggiReferto(QFile::encodeName(pdf).toStdString(), referto);
    scheda->show();
    f = std::make_unique<TfrmImportaReferto>(scheda, referto, pdf);
  }
};

}  // namespace

class TestPaginaReferto : public QObject {
  Q_OBJECT
 private slots:
  // On a two-page report, each row chosen in the grid brings its page and an
  // outline around its words' ink, on the picture as drawn.
  void choosingARowOutlinesItsWordsOnItsPage() {
    TRevisione s(CampioneSegnalazioni());
    s.f->show();
    QVERIFY(Attiva(s.f.get()));
    TPaginaReferto* pag = Controllo<TPaginaReferto>(s.f.get(), "pagReferto");
    QCOMPARE(pag->Pagine(), 2);
    QVERIFY(pag->Contorni().empty());
    // Large enough for the words' ink to be told from the paper.
    for (int i = 0; i < 3; ++i) pag->btnIngrandisci->click();
    const int righe = Controllo<QTableWidget>(s.f.get(), "grdRighe")->rowCount();
    QVERIFY(righe > 2);
    QSet<int> pagineViste;
    for (int r = 0; r < righe; ++r) {
      const auto& riquadri = s.referto.righe[static_cast<size_t>(r)].riquadri;
      QVERIFY(!riquadri.empty());
      Controllo<QTableWidget>(s.f.get(), "grdRighe")->setCurrentCell(r, TfrmImportaReferto::kEsame);
      QCOMPARE(pag->Pagina(), riquadri.front().pagina);
      pagineViste.insert(pag->Pagina());
      QCOMPARE(pag->lblPagina->text(), QString("Pagina %1 di 2").arg(pag->Pagina() + 1));
      const std::vector<QRect> contorni = pag->Contorni();
      QCOMPARE(contorni.size(), riquadri.size());
      const QImage figura = pag->imgPagina->grab().toImage();
      double inchiostro = 0;
      for (size_t i = 0; i < contorni.size(); ++i) {
        const TRiquadro& q = riquadri[i];
        const QRect& c = contorni[i];
        // Around the word's box, at the picture's scale.
        QVERIFY(qAbs(c.left() - q.x0 * pag->Zoom()) <= 5);
        QVERIFY(qAbs(c.right() - q.x1 * pag->Zoom()) <= 5);
        QVERIFY(qAbs(c.top() - q.y0 * pag->Zoom()) <= 5);
        QVERIFY(qAbs(c.bottom() - q.y1 * pag->Zoom()) <= 5);
        // The outline drawn in its colour, the word's ink inside it.
        const QColor bordo = figura.pixelColor(c.left() + 1, c.center().y());
        QVERIFY2(bordo.red() > 200 && bordo.green() < 120 && bordo.blue() < 80, qPrintable(bordo.name()));
        // (a dash's box holds little ink, a word's much more)
        QVERIFY(Inchiostro(figura, c) > 0);
        inchiostro += Inchiostro(figura, c) / contorni.size();
      }
      QVERIFY(inchiostro > 0.05);
    }
    QCOMPARE(pagineViste, (QSet<int>{0, 1}));
  }

  void zoomAndPaging() {
    TRevisione s(CampioneSegnalazioni());
    TPaginaReferto* pag = Controllo<TPaginaReferto>(s.f.get(), "pagReferto");
    QCOMPARE(pag->Pagina(), 0);
    QVERIFY(!pag->btnPrecedente->isEnabled());
    const double zoom = pag->Zoom();
    const int largo = pag->imgPagina->pixmap().width();
    // The first page fills the view's width.
    QVERIFY(largo > 300 && largo <= pag->width());
    pag->btnIngrandisci->click();
    QVERIFY(qAbs(pag->Zoom() / zoom - 1.25) < 0.01);
    QVERIFY(qAbs(pag->imgPagina->pixmap().width() - largo * 1.25) <= 2);
    pag->btnRiduci->click();
    pag->btnRiduci->click();
    QVERIFY(pag->Zoom() < zoom);
    for (int i = 0; i < 20; ++i) pag->btnRiduci->click();
    QVERIFY(!pag->btnRiduci->isEnabled());
    QVERIFY(pag->imgPagina->pixmap().width() > 100);
    pag->btnSuccessiva->click();
    QCOMPARE(pag->Pagina(), 1);
    QVERIFY(!pag->btnSuccessiva->isEnabled());
    QVERIFY(pag->btnPrecedente->isEnabled());
    pag->btnPrecedente->click();
    QCOMPARE(pag->Pagina(), 0);
  }

  // A file poppler cannot draw leaves a note, and choosing rows does nothing.
  void unreadableFileLeavesANote() {
    TAmbiente amb;
    QTemporaryDir dir;
    QFile file(dir.filePath("rotto.pdf"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("%PDF-1.4 laboratorio");
    file.close();
    TReferto r;
    r.righe = {Riga("Glicemia", "112")};
    r.righe[0].riquadri = {{0, 50, 100, 90, 110}};
    TfrmImportaReferto f(nullptr, r, file.fileName());
    QCOMPARE(Controllo<TPaginaReferto>(&f, "pagReferto")->Pagine(), 0);
    Controllo<QTableWidget>(&f, "grdRighe")->setCurrentCell(0, TfrmImportaReferto::kEsame);
    QVERIFY(Controllo<TPaginaReferto>(&f, "pagReferto")->Contorni().empty());
    QCOMPARE(Controllo<TPaginaReferto>(&f, "pagReferto")->imgPagina->text(),
             QString::fromUtf8("Anteprima del referto non disponibile."));
    // The message is whole once the window is laid out, not cut to the size the view had before.
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    const QWidget* vista = Controllo<TPaginaReferto>(&f, "pagReferto")->scrPagina->viewport();
    QTRY_COMPARE(Controllo<TPaginaReferto>(&f, "pagReferto")->imgPagina->size(), vista->size());
    QVERIFY(Controllo<TPaginaReferto>(&f, "pagReferto")->imgPagina->heightForWidth(vista->width()) <=
            vista->height());
    QVERIFY(!Controllo<TPaginaReferto>(&f, "pagReferto")->btnSuccessiva->isEnabled());
    QVERIFY(!Controllo<TPaginaReferto>(&f, "pagReferto")->btnIngrandisci->isEnabled());
  }

  // Rows read by OCR stand out from the others in every cell but the tick.
  void rowsToCheckStandOut() {
    TAmbiente amb;
    TReferto r;
    r.righe = {Riga("Glicemia", "112"), Riga("Emoglobina", "11,2", true)};
    TfrmImportaReferto f(nullptr, r, "assente.pdf");
    for (int c = TfrmImportaReferto::kEsame; c < TfrmImportaReferto::kColonne; ++c) {
      QCOMPARE(Controllo<QTableWidget>(&f, "grdRighe")->item(0, c)->background().style(), Qt::NoBrush);
      QVERIFY(Controllo<QTableWidget>(&f, "grdRighe")->item(1, c)->background().style() != Qt::NoBrush);
    }
  }
};

SORBATEL_TEST_SCHERMO(TestPaginaReferto)
#include "PaginaReferto.moc"
