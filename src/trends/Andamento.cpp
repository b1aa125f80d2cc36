/*
 * Shows one patient's results for one exam over time as a chart, and prints it or saves it as a
 * PNG. FormShow runs when the application shows the dialog and again after the exam-names dialog
 * reports a change. It reads the records from the archive, turns them into dati_ for the request's
 * interval, and refreshes the title, chart and note labels. CreaGrafico builds a new QChart from
 * dati_ on every call. Disegna reuses it, together with the title and the note labels' current
 * text, to draw the same page on a printer or an image. Request strings go to the core through
 * A1252, and core strings come back through Da1252.
 */
#include "trends/Andamento.h"

#include <QAreaSeries>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QCursor>
#include <QDateTime>
#include <QGraphicsScene>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLegendMarker>
#include <QLineSeries>
#include <QLocale>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QScatterSeries>
#include <QShowEvent>
#include <QToolTip>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <exception>

#include "core/archive/Archivio.h"
#include "core/common/Testo.h"
#include "core/esami/Esami.h"
#include "esami/NomiEsami.h"
#include "platform/Aspetto.h"
#include "platform/Piattaforma.h"
#include "platform/TestoCampi.h"
#include "platform/Utf8.h"
#include "reports/Report.h"

namespace {
using TestoCampi::Rifila;

// The band and interval colours carry alpha 60 and 90, so their shading stays see-through behind
// the points and grid.
const QColor kPunto{0x1f, 0x4f, 0x8f};
const QColor kLinea{0x7f, 0x9c, 0xc4};
const QColor kFascia{0x2e, 0x8b, 0x57, 60};
const QColor kIntervallo{0xff, 0xd2, 0x7f, 90};

// Chart x values are milliseconds since the epoch at local midnight of the date, so one day is
// 86400000 on every x computation below.
qreal Istante(const TData& d) {
  return static_cast<qreal>(QDate(d.anno, d.mese, d.giorno).startOfDay().toMSecsSinceEpoch());
}

// Italian locale gives a decimal comma, with up to 12 significant digits: 3.5 becomes "3,5".
QString Numero(double v) { return QLocale(QLocale::Italian).toString(v, 'g', 12); }

// With both ends finite it reads "min - max". With only the maximum it reads "≤ 200" or "< 200",
// depending on whether the end is included. Otherwise it describes the minimum with ≥ or >.
QString TestoFascia(const TIntervalloValori& f) {
  if (f.min.finito && f.max.finito) return Numero(f.min.valore) + " - " + Numero(f.max.valore);
  if (f.max.finito) return (f.max.incluso ? u("≤ ") : u("< ")) + Numero(f.max.valore);
  return (f.min.incluso ? u("≥ ") : u("> ")) + Numero(f.min.valore);
}

// The colour of a series: the first as it always was, the others apart.
QColor ColoreSerie(size_t k) {
  // The extra colours cycle: k=1 gets the first, k=3 the third, and k=4 wraps back to the first,
  // since (4-1)%3 is 0.
  static const QColor altri[] = {{0x7b, 0x3f, 0x9e}, {0x1b, 0x7f, 0x7a}, {0x8a, 0x6d, 0x1f}};
  return k == 0 ? kPunto : altri[(k - 1) % std::size(altri)];
}

// Converted points are squares, the others circles.
QScatterSeries* Punti(const QString& nome, const QColor& colore, bool vuoto, bool convertito) {
  // Hollow markers (vuoto) are white-filled with a 2.5 border in the colour and size 12. Filled
  // squares are size 10 and filled circles size 11.
  auto* s = new QScatterSeries;
  s->setName(nome);
  s->setMarkerShape(convertito ? QScatterSeries::MarkerShapeRectangle : QScatterSeries::MarkerShapeCircle);
  s->setMarkerSize(vuoto ? 12 : convertito ? 10 : 11);
  s->setColor(vuoto ? QColor(Qt::white) : colore);
  s->setBorderColor(colore);
  QPen penna(colore);
  penna.setWidthF(vuoto ? 2.5 : 1);
  s->setPen(penna);
  return s;
}

// A shaded rectangle from x0 to x1 and y0 to y1.
QAreaSeries* Rettangolo(const QString& nome, const QColor& colore, qreal x0, qreal x1, qreal y0, qreal y1) {
  // The area fills between the upper line at y1 and the lower line at y0 across x0..x1, with no
  // outline.
  auto* basso = new QLineSeries;
  auto* alto = new QLineSeries;
  basso->append(x0, y0);
  basso->append(x1, y0);
  alto->append(x0, y1);
  alto->append(x1, y1);
  auto* a = new QAreaSeries(alto, basso);
  a->setName(nome);
  a->setBrush(colore);
  a->setPen(Qt::NoPen);
  return a;
}
}  // namespace

// Only the request is stored here; the archive is read when the dialog is shown, in FormShow.
TfrmAndamento::TfrmAndamento(QWidget* parent, const TRichiestaAndamento& richiesta)
    : QDialog(parent), richiesta_(richiesta) {
  setObjectName("frmAndamento");
  setWindowTitle(u(" Sorbatel - Andamento Risultati Esami"));
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                 Qt::WindowCloseButtonHint);
  resize(1016, 713);
  setWindowState(Qt::WindowMaximized);
  CreaControlli();
}

void TfrmAndamento::CreaControlli() {
  titEsame = new QLabel(this);
  titEsame->setObjectName("titEsame");
  titEsame->setFont(Aspetto::Carattere("Verdana", 18, true));
  titEsame->setStyleSheet("QLabel#titEsame { color: white; padding: 10px 16px; " + Aspetto::StileBanner(10) +
                          " }");
  titEsame->setTextFormat(Qt::PlainText);

  grfAndamento = new QChartView(this);
  grfAndamento->setObjectName("grfAndamento");
  grfAndamento->setRenderHint(QPainter::Antialiasing);
  grfAndamento->setStyleSheet("QChartView#grfAndamento { border: 1px solid " +
                              Aspetto::Css(Aspetto::kBordoAzzurro) + "; background: white; }");

  // Note labels are plain text, so exam names or results containing markup show as written.
  auto nota = [this](const char* nome, const QColor& colore) {
    QLabel* l = Aspetto::Etichetta(this, nome, QString(), Aspetto::Carattere("Verdana", 13, true), colore);
    l->setWordWrap(true);
    l->setTextFormat(Qt::PlainText);
    return l;
  };
  lblNota = nota("lblNota", Aspetto::kMarrone);
  lblEsclusi = nota("lblEsclusi", Aspetto::kCremisi);

  // Buttons have a fixed 40-pixel height and no auto-default, so Enter does not trigger whichever
  // button has focus.
  auto pulsante = [this](const char* nome, const QString& testo, int larghezza) {
    QPushButton* b = Aspetto::Pulsante(this, nome, testo, Aspetto::Carattere("Verdana", 14, true), QRect());
    b->setFixedSize(larghezza, 40);
    b->setAutoDefault(false);
    return b;
  };
  btnStampa = pulsante("btnStampa", u("Stampa"), 150);
  btnSalva = pulsante("btnSalva", u("Salva immagine"), 200);
  btnEsci = pulsante("btnEsci", u("Esci"), 130);
  auto* comandi = new QHBoxLayout;
  comandi->addStretch(1);
  comandi->addWidget(btnStampa);
  comandi->addSpacing(12);
  comandi->addWidget(btnSalva);
  comandi->addSpacing(12);
  comandi->addWidget(btnEsci);

  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(14, 12, 14, 12);
  v->setSpacing(8);
  v->addWidget(titEsame);
  v->addWidget(grfAndamento, 1);
  v->addWidget(lblNota);
  v->addWidget(lblEsclusi);
  v->addSpacing(4);
  v->addLayout(comandi);

  connect(btnStampa, &QPushButton::clicked, this, &TfrmAndamento::btnStampaClick);
  connect(btnSalva, &QPushButton::clicked, this, &TfrmAndamento::btnSalvaClick);
  // Esci closes through QDialog::close, so done and the usual close handling apply.
  connect(btnEsci, &QPushButton::clicked, this, &QDialog::close);

  // Inserted at index 0, before the stretch, so this button sits at the far left, apart from the
  // other three.
  btnNomi = pulsante("btnNomi", u("Nomi esami"), 170);
  comandi->insertWidget(0, btnNomi);
  connect(btnNomi, &QPushButton::clicked, this, &TfrmAndamento::btnNomiClick);
}

// Joining or separating names can change which records make up the trend, so a change triggers a
// full reload.
void TfrmAndamento::btnNomiClick() {
  TfrmNomiEsami f(this, richiesta_.codFisc);
  Piattaforma::EseguiModale(&f);
  if (f.Cambiato()) FormShow();
}

void TfrmAndamento::paintEvent(QPaintEvent*) {
  QPainter p(this);
  QLinearGradient g(0, 0, 0, height());
  g.setColorAt(0, Aspetto::kLavoroAlto);
  g.setColorAt(1, Aspetto::kLavoroBasso);
  p.fillRect(rect(), g);
}

void TfrmAndamento::showEvent(QShowEvent* evento) {
  QDialog::showEvent(evento);
  // Spontaneous shows, such as restoring from minimized, keep the current chart; only a show
  // requested by the application reloads.
  if (!evento->spontaneous()) FormShow();
}

void TfrmAndamento::FormShow() {
  // Cleared first so that an archive failure leaves an empty chart and notes rather than the
  // previous patient's data.
  dati_ = TDatiAndamento();
  try {
    auto archivio = ApriArchivio();
    const auto schede = SchedeAndamento(*archivio, Piattaforma::A1252(richiesta_.codFisc),
                                        Piattaforma::A1252(richiesta_.esame));
    archivio->Chiudi();
    dati_ = DatiAndamento(schede, Piattaforma::A1252(richiesta_.dataInizio),
                          Piattaforma::A1252(richiesta_.dataFine));
  } catch (const std::exception&) {
    Piattaforma::Messaggio(u("Attenzione: il file di archivio non risulta accessibile."));
  }
  titEsame->setText(Titolo());
  // QChartView::setChart releases the previous chart without deleting it, so the old one is
  // deleted only after the new one is in place.
  QChart* vecchio = grfAndamento->chart();
  grfAndamento->setChart(CreaGrafico(dati_));
  delete vecchio;
  const QString nota = TestoNota();
  lblNota->setText(nota);
  lblNota->setVisible(!nota.isEmpty());
  lblEsclusi->setText(TestoEsclusi());
  lblEsclusi->setVisible(!dati_.esclusi.empty());
  btnEsci->setFocus();
}

QString TfrmAndamento::Titolo() const {
  // The records' own spelling of the exam is preferred; the request's trimmed name is used only
  // when the data carry none.
  const QString esame = dati_.esame.empty() ? Rifila(richiesta_.esame) : Piattaforma::Da1252(dati_.esame);
  return u("Andamento: ") + esame + u("   -   Codice fiscale paziente: ") + Rifila(richiesta_.codFisc);
}

QString TfrmAndamento::TestoEsclusi() const {
  if (dati_.esclusi.empty()) return QString();
  QStringList voci;
  for (const TValoreEscluso& e : dati_.esclusi)
    voci << Piattaforma::Da1252(e.data) + ": " + Piattaforma::Da1252(e.risultato);
  return u("Valori non rappresentabili nel grafico:   ") + voci.join(u(";   "));
}

// Builds a point's hover text: date, then the value. A converted point shows its value in the
// series unit with 4 significant digits, prefixed "limite" when open, then the original. For
// example: "…: 5,55 mmol/L", a newline, then "convertito da 100 mg/dL".
QString TfrmAndamento::Suggerimento(const TDatiAndamento& d, const TPuntoAndamento& p) {
  const QString unita = Piattaforma::Da1252(d.serie[p.serie].unita);
  QString t = Piattaforma::Da1252(p.dataTesto) + ": ";
  // A trend of several laboratories' names: each point says its record's.
  const bool altroNome = Esami::Chiave(p.esame) != Esami::Chiave(d.esame);
  if (p.convertito)
    t += (p.aperto ? u("limite ") : QString()) + QLocale(QLocale::Italian).toString(p.valore, 'g', 4) + " " +
         unita + u("\nconvertito da ") + Piattaforma::Da1252(Testo::Trim(p.risultato + " " + p.unita));
  else
    t += Piattaforma::Da1252(Testo::Trim(p.risultato + " " + p.unita));
  // The part of the reference that applies to the patient, as the record screen's hint says it.
  if (!p.parte.empty())
    t += u("\nriferimento: ") + Piattaforma::Da1252(p.parte);
  else if (!Testo::Trim(p.riferimento).empty())
    t += u("\nriferimento: ") + Piattaforma::Da1252(p.riferimento);
  // This line is added after the reference, so it always comes last in the text.
  if (altroNome) t += u("\nnel referto: ") + Piattaforma::Da1252(p.esame);
  return t;
}

QChart* TfrmAndamento::CreaGrafico(const TDatiAndamento& d) {
  auto* grafico = new QChart;
  grafico->setBackgroundRoundness(0);
  grafico->setMargins(QMargins(8, 8, 16, 8));
  grafico->legend()->setAlignment(Qt::AlignBottom);
  grafico->legend()->setFont(Aspetto::Carattere("Verdana", 12));
  // Only the first series carries the reference band; later series, in other units, get none.
  const std::optional<TIntervalloValori> fascia = d.serie.empty() ? std::nullopt : d.serie.front().fascia;

  // Ranges: the points, the finite ends of the band and the interval, with some air.
  qreal x0 = 0, x1 = 0;
  // primo lets the first included x set both ends, instead of starting the min and max from 0.
  bool primo = true;
  auto includiX = [&](qreal x) {
    x0 = primo ? x : std::min(x0, x);
    x1 = primo ? x : std::max(x1, x);
    primo = false;
  };
  for (const auto& p : d.punti) includiX(Istante(p.data));
  // The interval counts only when both ends exist and the start is not after the end, compared by
  // Numero.
  if (d.inizio && d.fine && d.inizio->Numero() <= d.fine->Numero()) {
    includiX(Istante(*d.inizio));
    // The end date is widened by one day minus 1 ms, so the interval covers the whole last day up
    // to 23:59:59.999.
    includiX(Istante(*d.fine) + 86400000.0 - 1);
  }
  // With no points and no interval, both ends are today; the air below then gives a 30-day span
  // around it.
  if (primo) {
    const qreal oggi = static_cast<qreal>(QDate::currentDate().startOfDay().toMSecsSinceEpoch());
    x0 = oggi;
    x1 = oggi;
  }
  // Air is 4% of the span, but at least 15 days per side. A 730-day span gets about 29 days; a
  // 100-day span gets 4 days, raised to 15.
  const qreal ariaX = std::max((x1 - x0) * 0.04, 15 * 86400000.0);
  x0 -= ariaX;
  x1 += ariaX;

  // The date axis marked on round dates: years, or months on short spans.
  auto* asseX = new QCategoryAxis;
  asseX->setObjectName("asseDate");
  // Labels sit on each tick date rather than between ticks. Year labels are used only when there
  // is more than one tick and every tick falls in January; otherwise labels read like "gen 2024".
  asseX->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
  asseX->setStartValue(x0);
  asseX->setRange(x0, x1);
  asseX->setTitleText(u("Data prelievo"));
  {
    const QDate da = QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(x0)).date();
    const QDate a = QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(x1)).date();
    const std::vector<TData> tacche =
        DateTacche(TData{da.day(), da.month(), da.year()}, TData{a.day(), a.month(), a.year()});
    const bool anni = tacche.size() > 1 &&
                      std::all_of(tacche.begin(), tacche.end(), [](const TData& t) { return t.mese == 1; });
    for (const TData& t : tacche) {
      const QDate g(t.anno, t.mese, t.giorno);
      asseX->append(anni ? QString::number(t.anno) : QLocale(QLocale::Italian).toString(g, "MMM yyyy"),
                    Istante(t));
    }
  }
  asseX->setTitleFont(Aspetto::Carattere("Verdana", 13, true));
  asseX->setLabelsFont(Aspetto::Carattere("Verdana", 12));
  grafico->addAxis(asseX, Qt::AlignBottom);

  // One value axis per series: the first on the left, the others on the right
  // in their series' colour.
  std::vector<QValueAxis*> assiY;
  // The loop runs at least once, so assiY.front() exists even when there are no series.
  for (size_t k = 0; k < std::max<size_t>(d.serie.size(), 1); ++k) {
    std::vector<double> valori;
    for (const auto& p : d.punti)
      if (static_cast<size_t>(p.serie) == k) valori.push_back(p.valore);
    if (k == 0 && fascia) {
      if (fascia->min.finito) valori.push_back(fascia->min.valore);
      if (fascia->max.finito) valori.push_back(fascia->max.valore);
    }
    if (valori.empty()) valori = {0, 1};
    qreal y0 = *std::min_element(valori.begin(), valori.end());
    qreal y1 = *std::max_element(valori.begin(), valori.end());
    // Air is 12% of the value range. For a flat range it is 20% of |y0|, but at least 1. Values 4
    // and 6 give 3.76..6.24; a single 50 gives 40..60; a single 0 gives -1..1, which the clamp
    // below turns into 0..1.
    const qreal ariaY = y1 > y0 ? (y1 - y0) * 0.12 : std::max(std::abs(y0) * 0.2, 1.0);
    y0 -= ariaY;
    y1 += ariaY;
    // Values that cannot be negative keep the axis at zero or above.
    if (y0 < 0 && *std::min_element(valori.begin(), valori.end()) >= 0) y0 = 0;
    auto* asseY = new QValueAxis;
    asseY->setObjectName(k == 0 ? QString("asseValori") : QString("asseValori_%1").arg(k));
    asseY->setRange(y0, y1);
    // applyNiceNumbers can widen the range, which is why the shaded rectangles read the final min
    // and max afterwards.
    asseY->applyNiceNumbers();
    asseY->setLabelFormat("%.4g");
    QString titoloY = u("Valore");
    if (k < d.serie.size() && !d.serie[k].unita.empty())
      titoloY += " (" + Piattaforma::Da1252(d.serie[k].unita) + ")";
    asseY->setTitleText(titoloY);
    asseY->setTitleFont(Aspetto::Carattere("Verdana", 13, true));
    asseY->setLabelsFont(Aspetto::Carattere("Verdana", 12));
    if (k > 0) {
      const QColor c = ColoreSerie(k);
      asseY->setTitleBrush(c);
      asseY->setLabelsColor(c);
      asseY->setLinePenColor(c);
      asseY->setGridLineVisible(false);
    }
    grafico->addAxis(asseY, k == 0 ? Qt::AlignLeft : Qt::AlignRight);
    assiY.push_back(asseY);
  }
  // The rectangles span the first axis's final range, so the interval shading reaches from the
  // bottom to the top of the plot.
  const qreal y0 = assiY.front()->min(), y1 = assiY.front()->max();

  auto aggiungi = [&](QAbstractSeries* s, QValueAxis* asseY) {
    grafico->addSeries(s);
    s->attachAxis(asseX);
    s->attachAxis(asseY);
  };
  if (d.inizio && d.fine && d.inizio->Numero() <= d.fine->Numero()) {
    auto* a = Rettangolo(u("Intervallo del riepilogo"), kIntervallo, Istante(*d.inizio),
                         Istante(*d.fine) + 86400000.0 - 1, y0, y1);
    a->setObjectName("serIntervallo");
    aggiungi(a, assiY.front());
  }
  if (fascia) {
    // An open-ended band stops at the visible axis edge: a band with only a maximum shades from
    // the axis bottom up to that maximum.
    const qreal basso = fascia->min.finito ? fascia->min.valore : y0;
    const qreal alto = fascia->max.finito ? fascia->max.valore : y1;
    auto* a =
        Rettangolo(u("Valori di riferimento (") + TestoFascia(*fascia) + ")", kFascia, x0, x1, basso, alto);
    a->setObjectName("serFascia");
    aggiungi(a, assiY.front());
  }
  for (size_t k = 0; k < d.serie.size(); ++k) {
    // Series after the first get a "_k" suffix on every object name, so names stay unique per
    // series.
    const QString suffisso = k == 0 ? QString() : QString("_%1").arg(k);
    const QString inUnita = k == 0 ? QString() : u(" in ") + Piattaforma::Da1252(d.serie[k].unita);
    const QColor colore = ColoreSerie(k);
    auto* linea = new QLineSeries;
    linea->setObjectName("serLinea" + suffisso);
    linea->setName(Piattaforma::Da1252(d.esame) + inUnita);
    QPen penna(k == 0 ? kLinea : colore);
    penna.setWidthF(2);
    // Later series use dashed lines in their own colour, matching their right-hand axis.
    if (k > 0) penna.setStyle(Qt::DashLine);
    linea->setPen(penna);
    for (const auto& p : d.punti)
      if (static_cast<size_t>(p.serie) == k) linea->append(Istante(p.data), p.valore);
    aggiungi(linea, assiY[k]);
    // The exam is in the title: the legend explains the markers only.
    for (QLegendMarker* m : grafico->legend()->markers(linea)) m->setVisible(false);

    const QString conv = u(", convertito");
    // The other series' legend entries short: the unit says which is which.
    const QString unita = Piattaforma::Da1252(d.serie[k].unita);
    // The first series uses the full legend text. Others use "In <unit>" plus a short tag, e.g.
    // "In mg/dL, fuori norma".
    auto nome = [&](const char* proprio, const char* altro) {
      return k == 0 ? u(proprio) : u("In ") + unita + u(altro);
    };
    QScatterSeries* gruppi[] = {
        Punti(nome("Valore", ""), colore, false, false),
        Punti(nome("Fuori norma o allarmante", ", fuori norma"), Aspetto::kFuoriNorma, false, false),
        Punti(nome("Valore aperto (< o >), al suo limite", ", aperto"), colore, true, false),
        Punti(nome("Valore aperto fuori norma o allarmante", ", aperto fuori norma"), Aspetto::kFuoriNorma,
              true, false),
        Punti(nome("Valore", "") + conv, colore, false, true),
        Punti(nome("Fuori norma o allarmante", ", fuori norma") + conv, Aspetto::kFuoriNorma, false, true),
        Punti(nome("Valore aperto (< o >)", ", aperto") + conv, colore, true, true),
        Punti(nome("Valore aperto fuori norma", ", aperto fuori norma") + conv, Aspetto::kFuoriNorma, true,
              true),
    };
    const char* nomi[] = {
        "serValori",           "serRossi",           "serAperti",           "serApertiRossi",
        "serValoriConvertiti", "serRossiConvertiti", "serApertiConvertiti", "serApertiRossiConvertiti"};
    std::vector<QStringList> suggerimenti(8);
    for (const auto& p : d.punti) {
      if (static_cast<size_t>(p.serie) != k) continue;
      // The group index packs the point's kind as bits: converted 4, open 2, out of range 1. A
      // converted open point in range gives 6, which is "serApertiConvertiti". gruppi and nomi
      // must keep this order.
      const int g = (p.convertito ? 4 : 0) + (p.aperto ? 2 : 0) + (p.rosso ? 1 : 0);
      gruppi[g]->append(Istante(p.data), p.valore);
      // Texts are appended in the same order as points, so the n-th point of a group matches the
      // n-th text.
      suggerimenti[g] << Suggerimento(d, p);
    }
    for (int i = 0; i < 8; ++i) {
      QScatterSeries* s = gruppi[i];
      s->setObjectName(nomi[i] + suffisso);
      // Empty groups were never added to the chart and are deleted here, so the legend lists only
      // the kinds actually present.
      if (s->count() == 0) {
        delete s;
        continue;
      }
      aggiungi(s, assiY[k]);
      // Circles and squares in the legend as on the chart.
      for (QLegendMarker* m : grafico->legend()->markers(s)) m->setShape(QLegend::MarkerShapeFromSeries);
      // Each point tells its date, its value as written and any conversion.
      QObject::connect(s, &QXYSeries::hovered, s,
                       [s, testi = suggerimenti[i]](const QPointF& punto, bool sopra) {
                         if (!sopra) {
                           QToolTip::hideText();
                           return;
                         }
                         const auto punti = s->points();
                         const auto it = std::find(punti.begin(), punti.end(), punto);
                         if (it != punti.end())
                           QToolTip::showText(QCursor::pos(), testi[static_cast<int>(it - punti.begin())]);
                       });
    }
  }
  return grafico;
}

QString TfrmAndamento::TestoNota() const {
  // Past this check the code reads serie.front(), so whenever there are points at least one series
  // must exist.
  if (dati_.punti.empty()) return u("Nessun risultato dell'esame può essere rappresentato nel grafico.");
  QStringList note;
  const TSerieAndamento& prima = dati_.serie.front();
  if (!prima.notaFascia.empty()) note << Piattaforma::Da1252(prima.notaFascia);
  QStringList convertiti;
  // Collects each distinct original unit of converted points once, in order of first appearance.
  for (const auto& p : dati_.punti)
    if (p.convertito && !convertiti.contains(Piattaforma::Da1252(p.unita)))
      convertiti << Piattaforma::Da1252(p.unita);
  if (!convertiti.isEmpty())
    note << u("I valori in ") + convertiti.join(", ") + u(" sono convertiti in ") +
                Piattaforma::Da1252(prima.unita) +
                u(" (il suggerimento di ciascun punto dà il valore originale).");
  auto inUnita = [](const std::string& unita) {
    return unita.empty() ? u("senza unità di misura") : u("in ") + Piattaforma::Da1252(unita);
  };
  // Every series after the first adds a note saying its values are not comparable with the first
  // and use their own right-hand scale.
  for (size_t k = 1; k < dati_.serie.size(); ++k)
    note << u("I valori ") + inUnita(dati_.serie[k].unita) + u(" non si possono confrontare con quelli ") +
                inUnita(prima.unita) + u(": sono una serie a parte, con la sua scala a destra.");
  return note.join("\n");
}

// The logical width is fixed at 1150 and the height keeps the area's aspect. The 1752×1052 image
// area gives about 1150×690.5, scaled by roughly 1.52.
void TfrmAndamento::Disegna(QPainter& p, const QRectF& area) const {
  // Drawn at a fixed logical size and scaled to the page, so that printer and
  // picture show the same layout.
  const QSizeF logico(1150, 1150 * area.height() / area.width());
  p.save();
  p.translate(area.topLeft());
  p.scale(area.width() / logico.width(), area.height() / logico.height());
  p.fillRect(QRectF(QPointF(0, 0), logico), Qt::white);

  p.setFont(Aspetto::Carattere("Verdana", 20, true));
  p.setPen(Aspetto::kBluDidascalie);
  // A long exam name wraps rather than running off the page.
  const qreal altoTitolo =
      p.boundingRect(QRectF(0, 0, logico.width(), logico.height()), Qt::TextWordWrap, Titolo()).height() + 8;
  // The title is measured first with word wrap, so the chart starts below however many lines the
  // title takes.
  p.drawText(QRectF(0, 0, logico.width(), altoTitolo), Qt::TextWordWrap | Qt::AlignVCenter, Titolo());

  QStringList note;
  // The notes are read from the labels, so FormShow must have filled them before printing or
  // saving.
  if (!lblNota->text().isEmpty()) note << lblNota->text();
  if (!lblEsclusi->text().isEmpty()) note << lblEsclusi->text();
  const QFont fNota = Aspetto::Carattere("Verdana", 15);
  p.setFont(fNota);
  const QRectF spazioNote(0, 0, logico.width(), logico.height());
  const QRectF misuraNote =
      note.isEmpty() ? QRectF() : p.boundingRect(spazioNote, Qt::TextWordWrap, note.join("\n"));
  const qreal altoNote = note.isEmpty() ? 0 : misuraNote.height() + 12;

  // The chart gets the height left after the title, a 6-unit gap and the notes.
  const QRectF zonaGrafico(0, altoTitolo + 6, logico.width(), logico.height() - altoTitolo - 6 - altoNote);
  QGraphicsScene scena;
  // A fresh chart goes into a local scene, which owns the chart item and deletes it when the scene
  // goes out of scope.
  QChart* grafico = CreaGrafico(dati_);
  scena.addItem(grafico);
  grafico->setGeometry(QRectF(QPointF(0, 0), zonaGrafico.size()));
  scena.setSceneRect(QRectF(QPointF(0, 0), zonaGrafico.size()));
  p.setRenderHint(QPainter::Antialiasing);
  scena.render(&p, zonaGrafico, scena.sceneRect());

  if (!note.isEmpty()) {
    p.setPen(Aspetto::kMarrone);
    p.setFont(fNota);
    // altoNote already includes a 12-unit gap, so starting 12 lower puts the notes just under the
    // chart.
    p.drawText(QRectF(0, logico.height() - altoNote + 12, logico.width(), altoNote), Qt::TextWordWrap,
               note.join("\n"));
  }
  p.restore();
}

void TfrmAndamento::btnStampaClick() {
  QPrinter stampante(QPrinter::HighResolution);
  stampante.setDocName(u("Andamento risultati esami"));
  stampante.setPageOrientation(QPageLayout::Landscape);
  stampante.setPageSize(QPageSize(QPageSize::A4));
  stampante.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
  if (!Piattaforma::DialogoStampa(&stampante)) return;
  // The chart is one page: a range without page 1 prints nothing, copies
  // the printer does not make are drawn here.
  const QList<int> sequenza = Report::Sequenza(Report::RichiestaDi(stampante), 1);
  if (sequenza.isEmpty()) {
    Piattaforma::Avviso(u("Attenzione: il grafico occupa una sola pagina; non è stato stampato nulla."));
    return;
  }
  QPainter p;
  if (!p.begin(&stampante)) {
    Piattaforma::Errore(u("Attenzione: non è stato possibile stampare il grafico."));
    return;
  }
  // The paint rect is taken in device pixels and moved to the origin, because the printer's
  // painter already starts at the printable area's top-left corner.
  const QRect area = stampante.pageLayout().paintRectPixels(stampante.resolution());
  for (qsizetype i = 0; i < sequenza.size(); ++i) {
    // A new page goes only between copies, so a single copy prints on exactly one sheet.
    if (i > 0) stampante.newPage();
    Disegna(p, area.translated(-area.topLeft()));
  }
  p.end();
}

void TfrmAndamento::btnSalvaClick() {
  QString file = Piattaforma::SalvaFile(u("Salva il grafico come immagine"), u("Immagine PNG (*.png)"),
                                        u("Andamento.png"));
  if (file.isEmpty()) return;
  // The check ignores case, so a name ending in ".PNG" is kept as is.
  if (!file.endsWith(u(".png"), Qt::CaseInsensitive)) file += u(".png");
  // Fixed at 1800×1100 with a 24-pixel white border, leaving 1752×1052 for Disegna.
  QImage immagine(1800, 1100, QImage::Format_ARGB32);
  immagine.fill(Qt::white);
  {
    QPainter p(&immagine);
    Disegna(p, QRectF(24, 24, immagine.width() - 48, immagine.height() - 48));
  }
  if (!immagine.save(file, "PNG"))
    Piattaforma::Errore(u("Attenzione: non è stato possibile salvare l'immagine nel file indicato."));
}
