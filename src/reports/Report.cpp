#include "reports/Report.h"

#include <QFontMetricsF>
#include <QImage>
#include <QLocale>
#include <QPainter>
#include <QPrinter>
#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "platform/Piattaforma.h"

namespace Report {
namespace {
constexpr double kTolleranza = 1e-6;

QFont Carattere(const TOggetto& o) {
  QFont f(o.famiglia);
  f.setPointSizeF(o.punti);
  f.setBold(o.grassetto);
  // Characters as they are: the least letter spacing keeps the shaper from
  // merging letters into ligatures ("fi"), so the document's text stays the
  // memo's text.
  f.setLetterSpacing(QFont::AbsoluteSpacing, 1.0 / 64);
  // Where the named family is missing, a font of the same kind stands in:
  // a monospaced one keeps the list columns aligned.
  f.setStyleHint(o.famiglia.startsWith(QStringLiteral("Courier")) ? QFont::TypeWriter : QFont::SansSerif);
  return f;
}

// Metrics in report units: a device of 96 dots per inch.
const QImage& Misuratore() {
  static const QImage img = [] {
    QImage i(1, 1, QImage::Format_RGB32);
    i.setDotsPerMeterX(qRound(96 / 0.0254));
    i.setDotsPerMeterY(qRound(96 / 0.0254));
    return i;
  }();
  return img;
}

double Passo(const TOggetto& o) {
  if (o.interlinea > 0) return o.interlinea;
  return QFontMetricsF(Carattere(o), &Misuratore()).lineSpacing();
}

// Top of the memo's first line, from the memo's top.
double PrimaRiga(const TOggetto& o) {
  const double blocco = static_cast<double>(o.righe.size()) * Passo(o);
  if (o.allineamento & Qt::AlignVCenter) return (o.r.height() - blocco) / 2;
  if (o.allineamento & Qt::AlignBottom) return o.r.height() - blocco;
  return 0;
}

// The lowest point not below `limite` where the band can be cut without
// cutting a memo line in two.
double Taglio(const TBanda& b, double da, double limite) {
  double taglio = limite;
  for (bool cambiato = true; cambiato;) {
    cambiato = false;
    for (const TOggetto& o : b.oggetti) {
      if (o.tipo != TOggetto::Tipo::Memo || o.righe.isEmpty()) continue;
      const double passo = Passo(o);
      const double inizio = o.r.top() + PrimaRiga(o);
      const double i = std::floor((taglio - inizio) / passo);
      if (i < 0 || i >= o.righe.size()) continue;
      const double alto = inizio + i * passo;
      if (alto + passo > taglio + kTolleranza && alto >= da - kTolleranza && alto < taglio - kTolleranza) {
        taglio = alto;
        cambiato = true;
      }
    }
  }
  return taglio;
}

// How many leading characters of `riga` start before `limite`.
qsizetype Visibili(const QFontMetricsF& fm, const QString& riga, double limite) {
  qsizetype basso = 0;  // starts before the limit
  qsizetype alto = riga.size();
  while (basso < alto) {
    const qsizetype medio = (basso + alto + 1) / 2;
    if (fm.horizontalAdvance(riga.left(medio - 1)) < limite)
      basso = medio;
    else
      alto = medio - 1;
  }
  return basso;
}

template <typename T, typename L>
T& Trova(L& lista, const QString& nome, const char* cosa) {
  for (T& x : lista)
    if (x.nome == nome) return x;
  throw std::logic_error(std::string(cosa) + " " + nome.toStdString() + " missing from the report");
}

// Drops the time-zone part of a time format, keeping quoted text as it is.
QString SenzaFuso(const QString& formato) {
  QString fuori;
  bool citato = false;
  for (qsizetype i = 0; i < formato.size(); ++i) {
    const QChar c = formato[i];
    if (c == u'\'') citato = !citato;
    if (!citato && c == u't') {
      while (!fuori.isEmpty() && fuori.back().isSpace()) fuori.chop(1);
      while (i + 1 < formato.size() && formato[i + 1] == u't') ++i;
      continue;
    }
    fuori += c;
  }
  return fuori.trimmed();
}
}  // namespace

TOggetto& TReport::Oggetto(const QString& n) {
  return const_cast<TOggetto&>(static_cast<const TReport*>(this)->Oggetto(n));
}

const TOggetto& TReport::Oggetto(const QString& n) const {
  for (const TOggetto& o : suPagina)
    if (o.nome == n) return o;
  for (const TBanda& b : bande)
    for (const TOggetto& o : b.oggetti)
      if (o.nome == n) return o;
  throw std::logic_error("object " + n.toStdString() + " missing from the report");
}

TBanda& TReport::Banda(const QString& n) { return Trova<TBanda>(bande, n, "band"); }
const TBanda& TReport::Banda(const QString& n) const { return Trova<const TBanda>(bande, n, "band"); }

QSizeF TReport::AreaUtile() const {
  const QPageLayout l(QPageSize(formato), orientamento, QMarginsF(margineMm, margineMm, margineMm, margineMm),
                      QPageLayout::Millimeter);
  return l.paintRect(QPageLayout::Millimeter).size() * kUnitaPerMm;
}

QList<TPagina> TReport::Impagina(double altezzaPagina) const {
  // Every page takes something, however odd the paper.
  altezzaPagina = std::max(altezzaPagina, 1.0);
  const double tuttaPagina = altezzaPagina;
  double piede = 0;
  for (const TBanda& b : bande)
    if (b.tipo == TBanda::Tipo::PiePagina) piede += b.altezza;
  altezzaPagina = std::max(altezzaPagina - piede, 1.0);
  QList<TPagina> pagine(1);
  double y = 0;
  auto nuovaPagina = [&] {
    pagine.append(TPagina());
    y = 0;
  };
  for (int i = 0; i < bande.size(); ++i) {
    const TBanda& b = bande[i];
    if (b.tipo == TBanda::Tipo::PiePagina) continue;
    if (b.nuovaPagina && !pagine.last().isEmpty()) nuovaPagina();
    double da = 0;
    for (;;) {
      const double resto = b.altezza - da;
      const double libero = altezzaPagina - y;
      if (resto <= libero + kTolleranza) {
        pagine.last().append({i, da, b.altezza, y});
        y += resto;
        break;
      }
      if (!b.divisibile) {
        if (y > kTolleranza) {
          nuovaPagina();
          continue;
        }
        // Taller than a whole page: what does not fit is lost.
        pagine.last().append({i, da, b.altezza, y});
        y += resto;
        break;
      }
      double taglio = Taglio(b, da, da + libero);
      if (taglio <= da + kTolleranza) {
        if (y > kTolleranza) {
          nuovaPagina();
          continue;
        }
        taglio = da + libero;  // a single line taller than a page
      }
      pagine.last().append({i, da, taglio, y});
      nuovaPagina();
      da = taglio;
    }
  }
  if (piede > 0)
    for (TPagina& pagina : pagine) {
      double yPiede = tuttaPagina - piede;
      for (int i = 0; i < bande.size(); ++i)
        if (bande[i].tipo == TBanda::Tipo::PiePagina) {
          pagina.append({i, 0, bande[i].altezza, yPiede});
          yPiede += bande[i].altezza;
        }
    }
  return pagine;
}

TRichiesta RichiestaDi(const QPrinter& stampante) {
  TRichiesta r;
  if (stampante.printRange() == QPrinter::PageRange) r.intervallo = stampante.pageRanges();
  r.copie = stampante.supportsMultipleCopies() ? 1 : std::max(1, stampante.copyCount());
  r.fascicolate = stampante.collateCopies();
  r.ultimaPrima = stampante.pageOrder() == QPrinter::LastPageFirst;
  return r;
}

QList<int> Sequenza(const TRichiesta& richiesta, int pagine) {
  QList<int> scelte;
  for (int n = 0; n < pagine; ++n)
    if (richiesta.intervallo.isEmpty() || richiesta.intervallo.contains(n + 1)) scelte.append(n);
  if (richiesta.ultimaPrima) std::reverse(scelte.begin(), scelte.end());
  QList<int> sequenza;
  const int copie = std::max(1, richiesta.copie);
  if (richiesta.fascicolate)
    for (int c = 0; c < copie; ++c) sequenza.append(scelte);
  else
    for (int n : scelte) sequenza.append(QList<int>(copie, n));
  return sequenza;
}

bool TReport::Stampa() const {
  QPrinter stampante(QPrinter::HighResolution);
  stampante.setDocName(nome);
  stampante.setPageSize(QPageSize(formato));
  stampante.setPageOrientation(orientamento);
  // A printer that cannot print that close to the edge keeps its own
  // margins; the report then starts at its printable area.
  stampante.setPageMargins(QMarginsF(margineMm, margineMm, margineMm, margineMm), QPageLayout::Millimeter);
  if (!Piattaforma::DialogoStampa(&stampante)) return false;
  const QString chiamato = titolo.isEmpty() ? nome : titolo;
  switch (Esegui(&stampante)) {
    case Esito::Stampato:
      return true;
    case Esito::NessunaPagina:
      Piattaforma::Avviso(
          QStringLiteral(
              "Attenzione: le pagine indicate non fanno parte di \"%1\"; non è stato stampato nulla.")
              .arg(chiamato));
      return false;
    case Esito::NonDisponibile:
      break;
  }
  Piattaforma::Errore(
      QStringLiteral("Impossibile stampare \"%1\": la stampante scelta non è disponibile.").arg(chiamato));
  return false;
}

bool TReport::Disegna(QPrinter* stampante) const { return Esegui(stampante) != Esito::NonDisponibile; }

TReport::Esito TReport::Esegui(QPrinter* stampante) const {
  const double altezza = stampante->pageLayout().paintRect(QPageLayout::Millimeter).height() * kUnitaPerMm;
  const QList<TPagina> pagine = Impagina(altezza);
  const QList<int> sequenza = Sequenza(RichiestaDi(*stampante), static_cast<int>(pagine.size()));
  // Nothing is opened for an empty range: an opened printer would put out a blank page.
  if (sequenza.isEmpty()) return Esito::NessunaPagina;
  QPainter p;
  if (!p.begin(stampante)) return Esito::NonDisponibile;
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  const double scala = stampante->resolution() / 96.0;
  constexpr double kInfinito = std::numeric_limits<double>::infinity();
  for (qsizetype i = 0; i < sequenza.size(); ++i) {
    if (i > 0) stampante->newPage();
    const qsizetype n = sequenza[i];
    for (const TOggetto& o : suPagina) DisegnaOggetto(p, scala, o, 0, -kInfinito, kInfinito);
    for (const TPezzo& pezzo : pagine[n]) {
      const TBanda& b = bande[pezzo.banda];
      for (const TOggetto& o : b.oggetti) {
        if (b.tipo != TBanda::Tipo::PiePagina) {
          DisegnaOggetto(p, scala, o, pezzo.y - pezzo.da, pezzo.da, pezzo.a);
          continue;
        }
        TOggetto numerato = o;
        for (QString& riga : numerato.righe)
          riga.replace(QStringLiteral("[PAGINA]"), QString::number(n + 1))
              .replace(QStringLiteral("[PAGINE]"), QString::number(pagine.size()));
        DisegnaOggetto(p, scala, numerato, pezzo.y - pezzo.da, pezzo.da, pezzo.a);
      }
    }
  }
  return p.end() ? Esito::Stampato : Esito::NonDisponibile;
}

void TReport::DisegnaOggetto(QPainter& p, double scala, const TOggetto& o, double dy, double da,
                             double a) const {
  auto dispositivo = [scala](const QRectF& r) {
    return QRectF(r.left() * scala, r.top() * scala, r.width() * scala, r.height() * scala);
  };
  // Only the band's stretch on this page shows.
  const double grande = 1e6;
  const QRectF pezzo = std::isinf(da) ? QRectF(-grande, -grande, 2 * grande, 2 * grande)
                                      : QRectF(-grande, da + dy, 2 * grande, a - da);
  const QRectF r = o.r.translated(0, dy);
  p.save();
  p.setClipRect(dispositivo(pezzo));

  if (o.tipo == TOggetto::Tipo::Linea) {
    QPen penna(o.contorno.isValid() ? o.contorno : QColor(Qt::black), o.spessore * scala);
    p.setPen(penna);
    p.drawLine(QPointF(r.left(), r.top()) * scala, QPointF(r.right(), r.bottom()) * scala);
    p.restore();
    return;
  }

  const QRectF area = dispositivo(r);
  if (o.riempimento.isValid()) p.fillRect(area, o.riempimento);
  if (o.contorno.isValid()) {
    p.setPen(QPen(o.contorno, o.spessore * scala));
    p.setBrush(Qt::NoBrush);
    p.drawRect(area);
  }

  if (o.tipo == TOggetto::Tipo::Memo && !o.righe.isEmpty()) {
    // Text ends at the memo's edges: no wrap, the rest is cut.
    p.setClipRect(area, Qt::IntersectClip);
    p.setFont(Carattere(o));
    p.setPen(o.colore);
    const QFontMetricsF fm = p.fontMetrics();
    const double passo = Passo(o);
    const double inizio = o.r.top() + PrimaRiga(o);
    // A line belongs to the stretch it starts in; only those are visited,
    // so that a long list costs each page its own lines only.
    const double primo = std::isinf(da) ? 0 : std::ceil((da - inizio) / passo - kTolleranza);
    for (qsizetype i = static_cast<qsizetype>(std::max(0.0, primo)); i < o.righe.size(); ++i) {
      const double alto = inizio + static_cast<double>(i) * passo;
      if (alto < da - kTolleranza) continue;
      if (alto >= a - kTolleranza) break;
      QString riga = o.righe[i];
      const double larghezza = fm.horizontalAdvance(riga);
      double x = (o.r.left() + o.rientro) * scala;
      if (o.allineamento & Qt::AlignHCenter)
        x = area.left() + (area.width() - larghezza) / 2;
      else if (o.allineamento & Qt::AlignRight)
        x = (o.r.right() - o.rientro) * scala - larghezza;
      // Characters that would start past the right edge are not drawn at
      // all, so that they are not in the document's text either; the clip
      // cuts the one that straddles the edge.
      if (x + larghezza > area.right()) riga = riga.left(Visibili(fm, riga, area.right() - x));
      // The font's line sits centred in the line's pitch.
      const double y = (alto + dy) * scala + (passo * scala - fm.height()) / 2 + fm.ascent();
      p.drawText(QPointF(x, y), riga);
    }
  }
  p.restore();
}

double LarghezzaTesto(const TOggetto& memo, const QString& testo) {
  return QFontMetricsF(Carattere(memo), &Misuratore()).horizontalAdvance(testo);
}

double PassoRighe(const TOggetto& memo) { return Passo(memo); }

QString DataOraStampa(const QDateTime& quando) {
  const QLocale italiano(QLocale::Italian, QLocale::Italy);
  const QString ora = italiano.toString(quando.time(), SenzaFuso(italiano.timeFormat(QLocale::LongFormat)));
  return QStringLiteral("Stampa eseguita in data ") + quando.date().toString(QStringLiteral("dd/MM/yyyy")) +
         QStringLiteral(" alle ore ") + ora;
}

}  // namespace Report
