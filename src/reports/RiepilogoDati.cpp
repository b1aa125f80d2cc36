/*
 * Builds the "Riepilogo dati" report once as four bands, then fills it for each print. Prepara
 * writes the title, the print date and the footer text into memos found by name, and sizes the
 * data memo and its band to the lines; Stampa then hands the report to the engine. Only the data
 * band is divisible, so a long list is cut between memo lines across pages.
 */
#include "reports/RiepilogoDati.h"

#include <QColor>

using Report::Mm;
using Report::TBanda;
using Report::TOggetto;

namespace {
const QColor kArdesia{112, 128, 144};  // slate gray
}  // namespace

// Prepara finds objects and the data band by the names given here, and throws a logic error if one
// of them no longer matches.
TRiepilogoDati::TRiepilogoDati() {
  report_.nome = QStringLiteral("Riepilogo dati");
  report_.formato = QPageSize::A4;
  report_.orientamento = QPageLayout::Landscape;
  report_.margineMm = 10;

  TOggetto titolo;
  titolo.nome = QStringLiteral("txtTitolo");
  titolo.r = QRectF(Mm(2), Mm(1), Mm(273), Mm(5));
  titolo.righe = QStringList{QStringLiteral("Riepilogo")};
  titolo.famiglia = QStringLiteral("Verdana");
  titolo.punti = 9;
  titolo.grassetto = true;
  titolo.colore = Qt::white;
  titolo.riempimento = kArdesia;
  titolo.allineamento = Qt::AlignCenter;
  report_.bande.append({QStringLiteral("ReportTitle"), TBanda::Tipo::Titolo, Mm(8), false, {titolo}});

  TOggetto riepilogo;
  riepilogo.nome = QStringLiteral("txtRiepilogo");
  // This height is only a starting value; Prepara replaces it with one pitch per line.
  riepilogo.r = QRectF(Mm(3), 0, Mm(273), Mm(28) - kMargineBanda);
  riepilogo.famiglia = QStringLiteral("Courier New");
  riepilogo.punti = 8;
  // A fixed pitch equal to kAltezzaRiga keeps the line positions the engine cuts at in step with
  // the height Prepara computes.
  riepilogo.interlinea = kAltezzaRiga;
  riepilogo.allineamento = Qt::AlignLeft | Qt::AlignTop;
  report_.bande.append({QStringLiteral("MasterData"), TBanda::Tipo::Dati, Mm(28), true, {riepilogo}});

  TOggetto pagina;
  pagina.nome = QStringLiteral("txtPagina");
  pagina.r = QRectF(Mm(3), Mm(2), Mm(272), Mm(5));
  pagina.righe = QStringList{QStringLiteral("Stampa eseguita in data [DATE]")};
  pagina.famiglia = QStringLiteral("Verdana");
  pagina.punti = 8;
  pagina.grassetto = true;
  pagina.colore = Qt::white;
  pagina.riempimento = kArdesia;
  pagina.allineamento = Qt::AlignCenter;
  report_.bande.append({QStringLiteral("Footer"), TBanda::Tipo::PieDati, Mm(8), false, {pagina}});

  // At the foot of every page, small: the list's title and the page's
  // number, so that a loose page says what it belongs to.
  TOggetto piede;
  piede.nome = QStringLiteral("txtPiePagina");
  piede.r = QRectF(Mm(3), Mm(1), Mm(272), Mm(4));
  piede.famiglia = QStringLiteral("Verdana");
  piede.punti = 7;
  piede.colore = kArdesia;
  piede.allineamento = Qt::AlignRight | Qt::AlignVCenter;
  report_.bande.append({QStringLiteral("PiePagina"), TBanda::Tipo::PiePagina, Mm(5), false, {piede}});
}

void TRiepilogoDati::Prepara(const QString& titolo, const QStringList& righe) {
  report_.titolo = titolo;
  report_.Oggetto(QStringLiteral("txtTitolo")).righe = QStringList{titolo};
  report_.Oggetto(QStringLiteral("txtPagina")).righe = QStringList{Report::DataOraStampa()};
  // At print time the engine replaces both markers in page-footer memos, giving for example "Esami
  // - Pagina 2 di 5".
  report_.Oggetto(QStringLiteral("txtPiePagina")).righe =
      QStringList{titolo + QStringLiteral(" - Pagina [PAGINA] di [PAGINE]")};
  TOggetto& memo = report_.Oggetto(QStringLiteral("txtRiepilogo"));
  memo.righe = righe;
  // For example, 100 lines make the memo 1282.2 units and the band 1292.2; no lines leave a
  // 10-unit band with nothing drawn in it.
  memo.r.setHeight(static_cast<double>(righe.size()) * kAltezzaRiga);
  report_.Banda(QStringLiteral("MasterData")).altezza = memo.r.height() + kMargineBanda;
}

bool TRiepilogoDati::Stampa(const QString& titolo, const QStringList& righe) {
  Prepara(titolo, righe);
  return report_.Stampa();
}
