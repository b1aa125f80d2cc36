/*
 * Lays out a results table for printing on landscape A4: one row per exam, one column per date.
 * The dates are split into groups of at most DatePerPagina columns. For each group, every row is
 * first laid out with its objects placed relative to the row's top. The rows are then packed into
 * data bands, each starting a page that repeats the title and the column headings. A band of
 * footnotes for rows that gather several exam names follows, and the footer band comes last.
 * Stampa runs Prepara and then prints report_.
 */
#include "reports/Prospetto.h"

#include <QColor>
#include <algorithm>
#include <cmath>

#include "core/ranges/Riferimenti.h"
#include "platform/Aspetto.h"
#include "platform/Piattaforma.h"

using Report::Mm;
using Report::TBanda;
using Report::TOggetto;

namespace {
const QColor kGriglia{150, 165, 185};
const QColor kRigaAlterna{243, 246, 250};
const QColor kDettagli{70, 70, 70};

constexpr double kAltezzaPiede = Mm(9);
constexpr double kAltezzaTitolo = Mm(7);
constexpr double kAltezzaSottotitolo = Mm(6);
constexpr double kAltezzaIntestazione = Mm(7);
// The table starts below the title and the subtitle plus 1 mm: 7 + 6 + 1 = 14 mm from the top.
constexpr double kInizioTabella = kAltezzaTitolo + kAltezzaSottotitolo + Mm(1);
constexpr double kSpazioCella = Mm(1);  // above and below a cell's lines
constexpr double kSinistra = Mm(1);

// The marks beside a result outside its reference.
QString Segno(TValutazione v) {
  // A result within its reference has no mark; any other mark is preceded by a space.
  const QString segno = QString::fromUtf8(SegnoFuori(v));
  return segno.isEmpty() ? segno : QStringLiteral(" ") + segno;
}

// The settings every text in the table shares; callers set the height later, from the number of
// lines.
TOggetto Memo(const QRectF& r, double punti, bool grassetto, Qt::Alignment allineamento) {
  TOggetto o;
  o.r = r;
  o.famiglia = QStringLiteral("Verdana");
  o.punti = punti;
  o.grassetto = grassetto;
  o.allineamento = allineamento;
  o.rientro = Mm(1);
  return o;
}

// The background and grid lines of a cell; its height is set once the row's height is known.
TOggetto Cornice(const QRectF& r, const QColor& riempimento) {
  TOggetto o;
  o.tipo = TOggetto::Tipo::Rettangolo;
  o.r = r;
  o.riempimento = riempimento;
  o.contorno = kGriglia;
  o.spessore = 0.75;
  return o;
}

// The text cut into lines that fit the memo, at blanks where it can, within
// a word where a word alone is too wide.
QStringList ADaCapo(const TOggetto& memo, const QString& testo) {
  // A little slack: the printer's metrics differ slightly from the measure's.
  const double larghezza = memo.r.width() - 2 * memo.rientro - 2;
  // Measured with the same font and size as the memo that will print the text.
  auto entra = [&](const QString& s) { return Report::LarghezzaTesto(memo, s) <= larghezza; };
  QStringList righe;
  QString riga;
  // Runs of blanks count as one, and a text of blanks alone gives no lines.
  for (const QString& parola : testo.split(u' ', Qt::SkipEmptyParts)) {
    const QString prova = riga.isEmpty() ? parola : riga + u' ' + parola;
    if (entra(prova)) {
      riga = prova;
      continue;
    }
    if (!riga.isEmpty()) righe << riga;
    riga = parola;
    // A word too wide by itself is cut at the longest start that fits, at least one character each
    // time, so the loop always ends. Whatever is left joins the next word.
    while (riga.size() > 1 && !entra(riga)) {
      qsizetype n = riga.size() - 1;
      while (n > 1 && !entra(riga.left(n))) --n;
      righe << riga.left(n);
      riga = riga.mid(n);
    }
  }
  if (!riga.isEmpty()) righe << riga;
  return righe;
}

// Keeps the first `quante` lines, the last ending in an ellipsis when some are dropped.
void Tronca(QStringList& righe, qsizetype quante) {
  if (righe.size() <= quante) return;
  righe = righe.mid(0, std::max<qsizetype>(quante, 1));
  righe.last() += QStringLiteral("\u2026");
}

// A row of the table as laid out: its memos relative to the row's top.
struct TRigaStampa {
  // The row's full height, at least the heading's height; the objects' y is relative to the row's
  // top.
  double altezza = 0;
  QList<TOggetto> oggetti;  // the heading's frame and memos, then one per date: frame and memo
};
}  // namespace

TProspetto::TProspetto() {
  report_.nome = QStringLiteral("Tabella dei risultati");
  report_.formato = QPageSize::A4;
  report_.orientamento = QPageLayout::Landscape;
  report_.margineMm = 10;
}

// Uses a model report with the same paper, orientation and margins as the constructor's, so the
// count is known before any layout.
int TProspetto::DatePerPagina() {
  Report::TReport modello;
  modello.formato = QPageSize::A4;
  modello.orientamento = QPageLayout::Landscape;
  modello.margineMm = 10;
  const double libera = modello.AreaUtile().width() - 2 * kSinistra - kLarghezzaEsame;
  // The 1e-6 keeps a width that is exactly a multiple of the column width from flooring one column
  // short; at least one date always fits.
  return std::max(1, static_cast<int>(std::floor(libera / kLarghezzaData + 1e-6)));
}

void TProspetto::Prepara(const TTabellaMedico& t, const TTitoloProspetto& titolo) {
  // Cleared, so a second call does not add its bands after the first call's.
  report_.bande.clear();
  const QSizeF area = report_.AreaUtile();
  const double corpo = area.height() - kAltezzaPiede;
  // The height for rows on each page: what remains under the title, the subtitle and the headings,
  // above the footer.
  const double spazioRighe = corpo - kInizioTabella - kAltezzaIntestazione;

  // The page footer: print date, legend, page number.
  TBanda piede{QStringLiteral("PiePagina"), TBanda::Tipo::PiePagina, kAltezzaPiede, false, {}};
  {
    TOggetto linea;
    linea.tipo = TOggetto::Tipo::Linea;
    linea.r = QRectF(0, Mm(2), area.width(), 0);
    linea.contorno = kGriglia;
    piede.oggetti << linea;
    const QRectF riga(0, Mm(3), area.width(), Mm(5));
    TOggetto data = Memo(riga, 7, false, Qt::AlignLeft | Qt::AlignVCenter);
    data.nome = QStringLiteral("txtStampa");
    data.righe = QStringList{Report::DataOraStampa()};
    TOggetto legenda = Memo(riga, 7, false, Qt::AlignHCenter | Qt::AlignVCenter);
    legenda.nome = QStringLiteral("txtLegenda");
    legenda.righe =
        QStringList{QStringLiteral("\u25B2 superiore   \u25BC inferiore   \u25CF difforme "
                                   "rispetto ai valori di riferimento")};
    TOggetto pagina = Memo(riga, 7, true, Qt::AlignRight | Qt::AlignVCenter);
    pagina.nome = QStringLiteral("txtPagina");
    pagina.righe = QStringList{QStringLiteral("Pagina [PAGINA] di [PAGINE]")};
    piede.oggetti << data << legenda << pagina;
  }

  // The title every page repeats.
  QList<TOggetto> testata;
  {
    TOggetto nome = Memo(QRectF(0, 0, area.width(), kAltezzaTitolo), 10, true, Qt::AlignCenter);
    nome.nome = QStringLiteral("txtTitolo");
    nome.colore = Qt::white;
    nome.riempimento = Aspetto::kAcciaio;
    nome.righe = QStringList{QStringLiteral("Tabella dei risultati - ") + titolo.paziente};
    TOggetto dati =
        Memo(QRectF(0, kAltezzaTitolo, area.width(), kAltezzaSottotitolo), 8, false, Qt::AlignCenter);
    dati.nome = QStringLiteral("txtSottotitolo");
    dati.righe = QStringList{QStringLiteral("Codice fiscale: ") + titolo.codFisc +
                             QStringLiteral("      Intervallo: dal ") + titolo.inizio +
                             QStringLiteral(" al ") + titolo.fine};
    testata << nome << dati;
  }

  // A row that gathers several names of one exam (reports of several
  // laboratories) carries a number; the footnote lists the names.
  QStringList note;
  // Zero for a row without a footnote; otherwise the footnote's number. For example, if only rows
  // 2 and 5 gather names, they get 1 and 2.
  std::vector<int> richiamo(t.righe.size(), 0);
  for (size_t n = 0; n < t.righe.size(); ++n) {
    const TRigaTabella& r = t.righe[n];
    if (r.nomi.size() < 2) continue;
    QStringList nomi;
    for (const std::string& nome : r.nomi) nomi << Piattaforma::Da1252(nome);
    note << QStringLiteral("(%1) ").arg(note.size() + 1) + Piattaforma::Da1252(r.esame) +
                (r.unita.empty() ? QString() : QStringLiteral(" (") + Piattaforma::Da1252(r.unita) + ")") +
                QStringLiteral(": ") + nomi.join(QStringLiteral("; "));
    // After the append, the list's size is this footnote's number.
    richiamo[n] = static_cast<int>(note.size());
  }

  // Each pair gives the first date column of a group and how many columns it holds.
  const auto pagine = ColonnePerPagina(static_cast<int>(t.date.size()), DatePerPagina());
  int numero = 0;
  for (const auto& [prima, quante] : pagine) {
    // The rows for these columns, each as tall as its tallest cell.
    QList<TRigaStampa> righe;
    for (size_t n = 0; n < t.righe.size(); ++n) {
      const TRigaTabella& r = t.righe[n];
      TRigaStampa riga;
      // The colour follows the row's index, so the stripes match across the pages of one group.
      const QColor fondo = n % 2 ? kRigaAlterna : QColor(Qt::white);
      // The frame comes first, so it is oggetti[0], whose height is set once the row is measured.
      riga.oggetti << Cornice(QRectF(kSinistra, 0, kLarghezzaEsame, 0), fondo);
      TOggetto esame = Memo(QRectF(kSinistra, 0, kLarghezzaEsame, 0), 8, true, Qt::AlignLeft | Qt::AlignTop);
      esame.righe = ADaCapo(esame, Piattaforma::Da1252(r.esame) +
                                       (richiamo[n] ? QStringLiteral(" (%1)").arg(richiamo[n]) : QString()));
      QStringList voci;
      if (!r.unita.empty()) voci << QStringLiteral("U.M.: ") + Piattaforma::Da1252(r.unita);
      if (!r.riferimento.empty()) voci << QStringLiteral("Rif.: ") + Piattaforma::Da1252(r.riferimento);
      TOggetto dettagli =
          Memo(QRectF(kSinistra, 0, kLarghezzaEsame, 0), 7, false, Qt::AlignLeft | Qt::AlignTop);
      dettagli.colore = kDettagli;
      dettagli.righe = ADaCapo(dettagli, voci.join(QStringLiteral("   ")));
      // A row never taller than a page: what does not fit ends in an ellipsis.
      const double passoEsame = Report::PassoRighe(esame), passoDettagli = Report::PassoRighe(dettagli);
      const double utile = spazioRighe - 2 * kSpazioCella;
      // The exam's name and its details get half the usable height each. For example, 150 mm with
      // a 4 mm line step allows 18 lines each.
      Tronca(esame.righe, static_cast<qsizetype>(utile / 2 / passoEsame));
      Tronca(dettagli.righe, static_cast<qsizetype>(utile / 2 / passoDettagli));
      double alto = esame.righe.size() * passoEsame + dettagli.righe.size() * passoDettagli;

      // Each result of a day its own memo, with its own mark and colour,
      // one under the other in the date's column.
      QList<TOggetto> cornici;
      QList<QList<TOggetto>> valori;
      for (int c = prima; c < prima + quante; ++c) {
        const TCellaTabella& cella = r.celle[static_cast<size_t>(c)];
        const double x = kSinistra + kLarghezzaEsame + (c - prima) * kLarghezzaData;
        cornici << Cornice(QRectF(x, 0, kLarghezzaData, 0), fondo);
        QList<TOggetto> memi;
        double blocco = 0;
        // As many results as a page's row holds, one line each at least.
        const TOggetto campione = Memo(QRectF(x, 0, kLarghezzaData, 0), 8, true, Qt::AlignCenter);
        // How many one-line results fit in a row, at least one; any results beyond that are
        // dropped.
        const size_t entrano = std::max<size_t>(1, static_cast<size_t>(utile / Report::PassoRighe(campione)));
        const size_t quanti = std::min(cella.risultati.size(), entrano);
        for (size_t j = 0; j < quanti; ++j) {
          const TRisultatoTabella& risultato = cella.risultati[j];
          TOggetto memo = Memo(QRectF(x, 0, kLarghezzaData, 0), 8, false, Qt::AlignCenter);
          const QString segno = Segno(risultato.valutazione);
          if (!segno.isEmpty()) {
            memo.grassetto = true;
            memo.colore = Aspetto::kFuoriNorma;
          }
          memo.righe = ADaCapo(memo, Piattaforma::Da1252(risultato.risultato) + segno);
          const double passo = Report::PassoRighe(memo);
          // Each shown result gets an equal share of the height: with 3 shown, at most a third of
          // it each.
          Tronca(memo.righe, static_cast<qsizetype>(utile / static_cast<double>(quanti) / passo));
          // The last shown result ends in an ellipsis when the cell has more results than were
          // shown.
          if (j + 1 == quanti && quanti < cella.risultati.size() && !memo.righe.isEmpty())
            memo.righe.last() += QStringLiteral("\u2026");
          memo.r.setHeight(memo.righe.size() * passo);
          blocco += memo.r.height();
          memi << memo;
        }
        alto = std::max(alto, blocco);
        valori << memi;
      }
      // The row is as tall as its tallest column plus the cell spacing, and never lower than the
      // heading row.
      riga.altezza = std::max(alto + 2 * kSpazioCella, kAltezzaIntestazione);
      riga.oggetti[0].r.setHeight(riga.altezza);
      // The heading's lines stand in the middle of the row, as the results do.
      const double blocco = esame.righe.size() * passoEsame + dettagli.righe.size() * passoDettagli;
      // The name-and-details block is centred vertically in the row.
      esame.r.moveTop((riga.altezza - blocco) / 2);
      esame.r.setHeight(esame.righe.size() * passoEsame);
      dettagli.r.moveTop(esame.r.bottom());
      dettagli.r.setHeight(dettagli.righe.size() * passoDettagli);
      riga.oggetti << esame << dettagli;
      for (qsizetype i = 0; i < cornici.size(); ++i) {
        cornici[i].r.setHeight(riga.altezza);
        riga.oggetti << cornici[i];
        // The results of a cell start half their total height above the middle, so the stack is
        // centred.
        double y = riga.altezza / 2;
        for (const TOggetto& m : valori[i]) y -= m.r.height() / 2;
        for (TOggetto m : valori[i]) {
          m.r.moveTop(y);
          y += m.r.height();
          riga.oggetti << m;
        }
      }
      righe << riga;
    }

    // As many rows on a page as fit, the headings on each.
    qsizetype da = 0;
    // A do-while loop, so a group with no rows still prints one page with its date headings.
    do {
      TBanda banda{QStringLiteral("Pagina%1").arg(++numero), TBanda::Tipo::Dati, 0, false, testata};
      banda.nuovaPagina = true;
      // The band counter runs across all date groups, so only the very first page keeps the names.
      if (numero > 1)
        for (TOggetto& o : banda.oggetti) o.nome.clear();  // names stay unique: the first page's
      const double yIntestazione = kInizioTabella;
      TOggetto esame = Memo(QRectF(kSinistra, yIntestazione, kLarghezzaEsame, kAltezzaIntestazione), 8, true,
                            Qt::AlignLeft | Qt::AlignVCenter);
      esame.riempimento = Aspetto::kCielo;
      esame.contorno = kGriglia;
      esame.spessore = 0.75;
      esame.righe = QStringList{QStringLiteral("Esame")};
      banda.oggetti << esame;
      for (int c = prima; c < prima + quante; ++c) {
        TOggetto data = esame;
        data.r.moveLeft(kSinistra + kLarghezzaEsame + (c - prima) * kLarghezzaData);
        data.r.setWidth(kLarghezzaData);
        data.allineamento = Qt::AlignCenter;
        data.righe = QStringList{QString::fromStdString(t.date[static_cast<size_t>(c)])};
        banda.oggetti << data;
      }
      double y = yIntestazione + kAltezzaIntestazione;
      const qsizetype inizio = da;
      // The first row of a page always goes in, even when it is taller than the space left, so
      // each pass moves forward. The rows after it go in only while their bottom stays within the
      // body.
      while (da < righe.size() && (da == inizio || y + righe[da].altezza <= corpo + 1e-6)) {
        for (TOggetto o : righe[da].oggetti) {
          o.r.translate(0, y);
          banda.oggetti << o;
        }
        y += righe[da].altezza;
        ++da;
      }
      // The band ends at the bottom of its last row.
      banda.altezza = y;
      report_.bande << banda;
    } while (da < righe.size());
  }
  if (!note.isEmpty()) {
    TOggetto testo = Memo(QRectF(kSinistra, Mm(3), area.width() - 2 * kSinistra, 0), 7, false,
                          Qt::AlignLeft | Qt::AlignTop);
    testo.nome = QStringLiteral("txtNomiEsami");
    testo.righe = QStringList{QStringLiteral("Nomi degli esami riuniti in una riga:")};
    for (const QString& nota : note) testo.righe << ADaCapo(testo, nota);
    // Its height comes from the line count, once every footnote has been wrapped.
    testo.r.setHeight(testo.righe.size() * Report::PassoRighe(testo));
    TBanda banda{QStringLiteral("NomiEsami"), TBanda::Tipo::Dati, testo.r.bottom(), true, {testo}};
    report_.bande << banda;
  }
  // The footer band is added after all the data bands.
  report_.bande << piede;
}

bool TProspetto::Stampa(const TTabellaMedico& tabella, const TTitoloProspetto& titolo) {
  Prepara(tabella, titolo);
  // The result is whatever the report's printing returns.
  return report_.Stampa();
}
