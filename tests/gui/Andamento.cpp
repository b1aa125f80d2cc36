// The trend chart and its command on the summary view.
#include "trends/Andamento.h"

#include <QPrinter>
#include <QtCharts>
#include <QtTest>
#include <QtWidgets>

#include "app/Schermate.h"
#include "core/archive/Archivio.h"
#include "core/common/Percorsi.h"
#include "core/lists/Righe.h"
#include "core/manutenzione/SchedeDemo.h"
#include "summary/MenuRiepLavoro.h"
#include "summary/RiepLavoro.h"
#include "support/Ambiente.h"
#include "support/Schermi.h"
#include "widgets/Elenchi.h"

namespace {
// Wraps UTF-8 literals so that texts with accented letters, such as "è" in the warnings, compare
// equal to the QString texts that widgets and the register hold.
QString u(const char* s) { return QString::fromUtf8(s); }

// Scheda always writes the same patient name, so this tax code alone tells the main patient's
// records from the other patient's in CreaArchivio.
const char* kRossi = "RSSMRA80A01H501U";
// Longer than the 28 characters a summary line shows, so the chart's request can only match it if
// the request carries the whole stored name and not the visible text.
const char* kLungo = "Potassio sierico dosato con metodo potenziometrico";

// Every record gets unit mmol/L and the outcome "NELLA NORMA". The alarm flag is the only way to
// make a point red while its value lies inside the reference. Tests that need another unit
// overwrite Campo::UM on the returned copy.
TScheda Scheda(const char* codFisc, const char* esame, const char* data, const char* risultato,
               const char* rife, bool allarme = false) {
  TScheda s;
  s.Scrivi(Campo::Paziente, "Mario Rossi");
  s.Scrivi(Campo::CodFisc, codFisc);
  s.Scrivi(Campo::Esame, esame);
  s.Scrivi(Campo::Data, data);
  s.Scrivi(Campo::Risultato, risultato);
  s.Scrivi(Campo::UM, "mmol/L");
  s.Scrivi(Campo::Rife, rife);
  s.Scrivi(Campo::Esito, "NELLA NORMA");
  s.Scrivi(Campo::Allarme, allarme ? kAllarmeSi : kAllarmeNo);
  return s;
}

// A potassium trend over three years; the summary asks for 2024 only.
void CreaArchivio() {
  // The records are out of date order, so the chart has to sort them. Traced for potassium: 4,1 in
  // 2022 is in range; "<3" is an open value drawn at 3 and below 3,5, so hollow and red; 4,4 has
  // the alarm, so red; "emolizzato" has no number and goes to the excluded list; 5,6 is above 5,0,
  // so red. The 9 belongs to the other tax code and must not appear. The reference is written
  // three ways ("3,5 - 5,0", "3,5-5,0", "da 3,5 a 5"), yet the tests expect one band.
  const TScheda schede[] = {
      Scheda(kRossi, "Glicemia", "10/03/2024", "92", "70 - 100"),
      Scheda(kRossi, kLungo, "12/09/2024", "5,6", "3,5 - 5,0"),
      Scheda(kRossi, kLungo, "03/02/2022", "4,1", "3,5-5,0"),
      Scheda(kRossi, kLungo, "15/06/2023", "<3", "da 3,5 a 5"),
      Scheda(kRossi, kLungo, "15/11/2023", "4,4", "3,5 - 5,0", true),
      Scheda(kRossi, kLungo, "20/01/2024", "emolizzato", "3,5 - 5,0"),
      Scheda(kRossi, kLungo, "05/04/2024", "4,6", "3,5 - 5,0"),
      Scheda("BNCNNA85M41F205X", kLungo, "05/04/2024", "9", "3,5 - 5,0"),
  };
  auto a = ApriArchivio();
  // Every record is appended in array order and the archive is closed before any view or chart
  // opens it.
  for (const TScheda& s : schede) a->Accoda(s);
  a->Chiudi();
}

// Fills the summary menu the way a user would. The empty exam field lists all of the patient's
// exams inside 2024. TVista builds its view from this menu's Richiesta(), so Richiedi must run
// before a TVista is created.
void Richiedi(const QString& codFisc) {
  TfrmMenuRiepLavoro* m = Schermate::MenuRiepLavoro();
  Controllo<QLineEdit>(m, "txtCodFisc")->setText(codFisc);
  Controllo<QLineEdit>(m, "txtEsame")->setText("");
  Controllo<QLabel>(m, "lblDataInizio")->setText("01/01/2024");
  Controllo<QLabel>(m, "lblDataFine")->setText("31/12/2024");
}

// The field initializer runs before the constructor body, so the view is built from the menu's
// current request, then shown and made the active window so that clicks reach it. The destructor
// deletes it when the test's scope ends.
struct TVista {
  TfrmRiepLavoro* f =
      new TfrmRiepLavoro(Schermate::MenuRiepLavoro(), Schermate::MenuRiepLavoro()->Richiesta());
  TVista() {
    f->show();
    QApplication::setActiveWindow(f);
  }
  ~TVista() { delete f; }
};

// The points of a series as (dd/mm/yyyy, value).
QStringList Punti(QChart* c, const char* nome) {
  QStringList r;
  for (QAbstractSeries* s : c->series())
    if (s->objectName() == nome)
      for (const QPointF& p : static_cast<QXYSeries*>(s)->points())
        r << QDateTime::fromMSecsSinceEpoch(qint64(p.x())).toString("dd/MM/yyyy") + " " +
                 QString::number(p.y());
  return r;
}

// The mouse moved over a point of a series on the chart view, as a person
// moves it: the tooltip the point shows, or empty when none appears.
QString Sorvola(QChartView* vista, QXYSeries* serie, int punto) {
  QChart* c = vista->chart();
  // The point goes from series values to chart position, then to scene, then to viewport
  // coordinates, where QTest can move the mouse.
  const QPoint sopra = vista->mapFromScene(c->mapToScene(c->mapToPosition(serie->at(punto), serie)));
  // From outside the point, so that the move enters it, and with no
  // tooltip left from another point.
  QTest::mouseMove(vista->viewport(), sopra + QPoint(0, 60));
  // Waits up to 40 × 50 ms = 2 s for any old tooltip to disappear.
  QToolTip::hideText();
  for (int i = 0; i < 40 && QToolTip::isVisible(); ++i) QTest::qWait(50);
  QTest::mouseMove(vista->viewport(), sopra);
  // Waits up to another 2 s for the tooltip; if it never shows, the empty string makes the
  // caller's comparison fail.
  for (int i = 0; i < 40 && !QToolTip::isVisible(); ++i) QTest::qWait(50);
  return QToolTip::isVisible() ? QToolTip::text() : QString();
}

// Runs the external pdftotext with "-layout" and "-" as output, so the text comes back on stdout
// with form feeds between pages. After 30 s without finishing it returns empty, and the caller's
// checks fail instead of hanging. NFKC folds compatibility characters the extractor may emit, so
// plain-text contains() matches.
QString TestoPdf(const QString& pdf) {
  QProcess p;
  p.start("pdftotext", {"-layout", pdf, "-"});
  if (!p.waitForFinished(30000)) return {};
  return QString::fromUtf8(p.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
}
}  // namespace

class TestAndamento : public QObject {
  Q_OBJECT
 private slots:
  void chartOfTheSelectedLinesExam() {
    TAmbiente amb;
    CreaArchivio();
    Richiedi(kRossi);
    TVista v;
    // Of the main patient's 2024 records, the view lists Glicemia plus the potassium values 5,6,
    // "emolizzato" and 4,6. The 2022 and 2023 ones and the other patient's 9 stay out.
    QCOMPARE(Controllo<TElencoRighe>(v.f, "lstRecords")->Conta(),
             4);  // Glicemia and three potassium results of 2024
    Controllo<TElencoRighe>(v.f, "lstRecords")->Seleziona(2);
    TfrmAndamento* grafico = nullptr;
    // The hook runs while the dialog is shown modally, so every check inside sees the open chart.
    // Setting grafico lets the code after the click prove the hook ran at all.
    amb.Reg().suModale = [&](QDialog* d) {
      grafico = qobject_cast<TfrmAndamento*>(d);
      QVERIFY(grafico);
      QCOMPARE(d->parentWidget(), v.f);
      QCOMPARE(grafico->Richiesta().esame, QString(kLungo));  // whole, though the line shows 28 characters
      QCOMPARE(grafico->Richiesta().codFisc, QString(kRossi));
      QCOMPARE(grafico->Richiesta().dataInizio, QString("01/01/2024"));
      QCOMPARE(grafico->Richiesta().dataFine, QString("31/12/2024"));
      QChart* c = Controllo<QChartView>(grafico, "grfAndamento")->chart();
      // All years, by date; the alarming and the out-of-range ones red, the open one hollow.
      QCOMPARE(Punti(c, "serLinea"), QStringList({"03/02/2022 4.1", "15/06/2023 3", "15/11/2023 4.4",
                                                  "05/04/2024 4.6", "12/09/2024 5.6"}));
      // Only points that are in range and have no alarm are plain: 4,1 and 4,6.
      QCOMPARE(Punti(c, "serValori"), QStringList({"03/02/2022 4.1", "05/04/2024 4.6"}));
      QCOMPARE(Punti(c, "serRossi"), QStringList({"15/11/2023 4.4", "12/09/2024 5.6"}));
      QCOMPARE(Punti(c, "serApertiRossi"), QStringList({"15/06/2023 3"}));
      QVERIFY(Punti(c, "serAperti").isEmpty());
      // The band from 3.5 to 5 across the chart, the interval shaded.
      auto* fascia = c->findChild<QAreaSeries*>("serFascia");
      QVERIFY(fascia);
      QCOMPARE(fascia->lowerSeries()->at(0).y(), 3.5);
      QCOMPARE(fascia->upperSeries()->at(0).y(), 5.0);
      // The name shows the reference with a decimal comma and no trailing zero, so 5,0 reads as
      // "5".
      QCOMPARE(fascia->name(), u("Valori di riferimento (3,5 - 5)"));
      auto* intervallo = c->findChild<QAreaSeries*>("serIntervallo");
      QVERIFY(intervallo);
      // The shaded interval spans the requested period, not the data, so it starts on the
      // request's first day and ends on its last.
      QCOMPARE(QDateTime::fromMSecsSinceEpoch(qint64(intervallo->upperSeries()->at(0).x())).date(),
               QDate(2024, 1, 1));
      QCOMPARE(QDateTime::fromMSecsSinceEpoch(qint64(intervallo->upperSeries()->at(1).x())).date(),
               QDate(2024, 12, 31));
      auto* y = qobject_cast<QValueAxis*>(c->axes(Qt::Vertical).first());
      QCOMPARE(y->titleText(), u("Valore (mmol/L)"));
      // The scale must reach the lowest plotted value, 3 from the open point, and the highest,
      // 5,6.
      QVERIFY(y->min() <= 3 && y->max() >= 5.6);
      // Ticks on round dates: the first day of each year.
      auto* x = qobject_cast<QCategoryAxis*>(c->axes(Qt::Horizontal).first());
      QVERIFY(x);
      // Points run from 2022 to 2024, and the labels close with 2025 so the last year is bounded.
      QCOMPARE(x->categoriesLabels(), QStringList({"2022", "2023", "2024", "2025"}));
      // A category's end value is the tick's position, here midnight at the start of 1 January
      // 2023 in local time.
      QCOMPARE(QDateTime::fromMSecsSinceEpoch(qint64(x->endValue("2023"))), QDate(2023, 1, 1).startOfDay());
      // No note, because all points share one unit and one reference interval.
      QVERIFY(Controllo<QLabel>(grafico, "lblNota")->isHidden());
      QCOMPARE(Controllo<QLabel>(grafico, "lblEsclusi")->text(),
               u("Valori non rappresentabili nel grafico:   20/01/2024: emolizzato"));
      // Closing lets the modal call return, so the click below finishes.
      grafico->close();
    };
    Controllo<QPushButton>(v.f, "btnGrafico")->click();
    QVERIFY(grafico);
    // Exactly one modal dialog was registered, and it is the chart.
    QCOMPARE(amb.Reg().Testi("modale"), QStringList{"frmAndamento"});
  }

  // Points in a unit that does not convert to the most common one: a line,
  // points and a scale of their own, never joined to the others.
  void unitsThatDoNotConvertAreASeriesOfTheirOwn() {
    TAmbiente amb;
    {
      auto a = ApriArchivio();
      // Three ng/mL results against two in pmol/L make ng/mL the main unit, so the pmol/L points
      // get the "_1" series and the right-hand scale.
      const char* righe[][4] = {{"10/01/2019", "40", "ng/mL", "M: 30 - 400 F: 15 - 150"},
                                {"10/01/2020", "95", "pmol/L", "70 - 900"},
                                {"10/01/2021", "35", "ng/mL", "M: 30 - 400 F: 15 - 150"},
                                {"10/01/2022", "20", "pmol/L", "70 - 900"},
                                {"10/01/2023", "28", "ng/mL", "M: 30 - 400 F: 15 - 150"}};
      for (const auto& r : righe) {
        TScheda s = Scheda(kRossi, "Ferritina", r[0], r[1], r[3]);
        s.Scrivi(Campo::UM, r[2]);
        a->Accoda(s);
      }
      a->Chiudi();
    }
    TfrmAndamento f(nullptr, {kRossi, "Ferritina"});
    f.show();
    QChart* c = Controllo<QChartView>(&f, "grfAndamento")->chart();
    QCOMPARE(Punti(c, "serLinea"), QStringList({"10/01/2019 40", "10/01/2021 35", "10/01/2023 28"}));
    QCOMPARE(Punti(c, "serLinea_1"), QStringList({"10/01/2020 95", "10/01/2022 20"}));
    // Only 20 pmol/L is out of range, below 70; 95 lies inside 70 - 900.
    QCOMPARE(Punti(c, "serRossi_1"), QStringList({"10/01/2022 20"}));
    QValueAxis *sinistra = nullptr, *destra = nullptr;
    for (QAbstractAxis* a : c->axes(Qt::Vertical))
      (a->objectName() == "asseValori" ? sinistra : destra) = qobject_cast<QValueAxis*>(a);
    QVERIFY(sinistra && destra);
    QCOMPARE(sinistra->titleText(), u("Valore (ng/mL)"));
    QCOMPARE(destra->titleText(), u("Valore (pmol/L)"));
    QCOMPARE(destra->alignment(), Qt::AlignRight);
    for (QAbstractSeries* s : c->series())
      QCOMPARE(s->attachedAxes().contains(destra), s->objectName().endsWith("_1"));
    QVERIFY(destra->min() <= 20 && destra->max() >= 95);
    // Yearly ticks.
    QCOMPARE(qobject_cast<QCategoryAxis*>(c->axes(Qt::Horizontal).first())->categoriesLabels(),
             QStringList({"2019", "2020", "2021", "2022", "2023"}));
    QVERIFY(Controllo<QLabel>(&f, "lblNota")
                ->text()
                .contains(u("I valori in pmol/L non si possono confrontare con quelli in ng/mL: sono una "
                            "serie a parte")));
    // A point's tooltip: its date, value and reference.
    auto* rossi = c->findChild<QScatterSeries*>("serRossi_1");
    QVERIFY(rossi);
    QCOMPARE(rossi->name(), u("In pmol/L, fuori norma"));
    // The chart must be exposed on screen before the mouse can hover its points.
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    QCOMPARE(Sorvola(Controllo<QChartView>(&f, "grfAndamento"), rossi, 0),
             u("10/01/2022: 20 pmol/L\nriferimento: 70 - 900"));
    // Away from the points, the tooltip goes.
    QTest::mouseMove(Controllo<QChartView>(&f, "grfAndamento")->viewport(), QPoint(5, 5));
    QTRY_VERIFY(!QToolTip::isVisible());
  }

  // The household demo: a woman's haemoglobin printed in g/dL, then in g/L
  // by a second laboratory that calls it "HGB".
  void convertedPointsJoinTheMainLineAndSaySo() {
    TAmbiente amb;
    std::vector<TScheda> emo;
    // Collects one demo patient's haemoglobin under both names. The checks below index this vector
    // alongside Dati().punti, so both must list the points in the same order.
    for (const TScheda& s : SchedeFamiglia())
      if (s.Leggi(Campo::Paziente) == "Bassi Elena" &&
          (s.Leggi(Campo::Esame) == "Emoglobina" || s.Leggi(Campo::Esame) == "HGB"))
        emo.push_back(s);
    // The first and last records differ in name, so the request for "Emoglobina" alone must also
    // bring in the "HGB" records.
    QVERIFY(emo.front().Leggi(Campo::Esame) == "Emoglobina" && emo.back().Leggi(Campo::Esame) == "HGB");
    {
      auto a = ApriArchivio();
      AccodaSchedeFamiglia(*a);
      a->Chiudi();
    }
    TfrmAndamento f(nullptr, {QString::fromStdString(emo.front().Leggi(Campo::CodFisc)), "Emoglobina"});
    f.show();
    QChart* c = Controllo<QChartView>(&f, "grfAndamento")->chart();
    QCOMPARE(Punti(c, "serLinea").size(), int(emo.size()));
    QVERIFY(Punti(c, "serLinea_1").isEmpty());
    QCOMPARE(c->axes(Qt::Vertical).size(), 1);
    QCOMPARE(c->axes(Qt::Vertical).first()->titleText(), u("Valore (g/L)"));
    int convertiti = 0;
    for (size_t i = 0; i < emo.size(); ++i) {
      const TPuntoAndamento& p = f.Dati().punti[i];
      // Traced for the first record: "13,3" becomes "13.3", times 10 is 133 g/L, which is the
      // value the tooltip shows below. g/L values stay as they are.
      const bool gdl = emo[i].Leggi(Campo::UM) == "g/dL";
      QCOMPARE(p.convertito, gdl);
      std::string numero = p.risultato;
      std::replace(numero.begin(), numero.end(), ',', '.');
      QCOMPARE(p.valore, std::stod(numero) * (gdl ? 10 : 1));
      convertiti += gdl;
    }
    // At least four points were converted, and the integer division makes the upper bound at most
    // half of them. So g/dL is never the majority and g/L stays the main unit.
    QVERIFY(convertiti >= 4 && convertiti < int(emo.size()) / 2 + 1);
    // Her own part of the reference, in g/L, for every point.
    auto* fascia = c->findChild<QAreaSeries*>("serFascia");
    QVERIFY(fascia);
    // Her part of the reference, "12,0 - 15,5" g/dL, times 10 gives the band 120 - 155 g/L.
    QCOMPARE(fascia->name(), u("Valori di riferimento (120 - 155)"));
    // Converted points drawn as squares, in the same line.
    QCOMPARE(Punti(c, "serValoriConvertiti").size() + Punti(c, "serRossiConvertiti").size(), convertiti);
    QVERIFY(!Punti(c, "serRossiConvertiti").isEmpty());
    QVERIFY2(Controllo<QLabel>(&f, "lblNota")->text().contains(u("I valori in g/dL sono convertiti in g/L")),
             qPrintable(Controllo<QLabel>(&f, "lblNota")->text()));
    // The first point was converted: its tooltip says from what, and which part of the reference is hers.
    QCOMPARE(emo.front().Leggi(Campo::Data), "22/04/2016");
    QCOMPARE(emo.front().Leggi(Campo::Risultato), "13,3");
    QScatterSeries* valori = nullptr;
    for (QAbstractSeries* x : c->series())
      if (x->objectName() == "serValoriConvertiti") valori = qobject_cast<QScatterSeries*>(x);
    QVERIFY(valori);
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    QCOMPARE(Sorvola(Controllo<QChartView>(&f, "grfAndamento"), valori, 0),
             u("22/04/2016: 133 g/L\nconvertito da 13,3 g/dL\nriferimento: valori per donne 12,0 - 15,5"));
  }

  // Glucose in mg/dL, then in mmol/L: the references are one band at the
  // digits they are written with, drawn in the series' unit; a point's
  // tooltip on the mouse says what it was.
  void bandAcrossAUnitChange() {
    TAmbiente amb;
    {
      auto a = ApriArchivio();
      // Three mmol/L results against two in mg/dL make mmol/L the main unit. The test expects no
      // "not drawn" note, so the mg/dL references count as the same band as 3,9 - 5,6.
      const char* righe[][4] = {{"10/01/2022", "92", "mg/dL", "70 - 100"},
                                {"10/01/2023", "104", "mg/dL", "70 - 100"},
                                {"10/01/2024", "5,2", "mmol/L", "3,9 - 5,6"},
                                {"10/07/2024", "6,1", "mmol/L", "3,9 - 5,6"},
                                {"10/01/2025", "5,0", "mmol/L", "3,9 - 5,6"}};
      for (const auto& r : righe) {
        TScheda s = Scheda(kRossi, "Glicemia", r[0], r[1], r[3]);
        s.Scrivi(Campo::UM, r[2]);
        a->Accoda(s);
      }
      a->Chiudi();
    }
    TfrmAndamento f(nullptr, {kRossi, "Glicemia"});
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    QChart* c = Controllo<QChartView>(&f, "grfAndamento")->chart();
    QCOMPARE(c->axes(Qt::Vertical).size(), 1);
    QCOMPARE(c->axes(Qt::Vertical).first()->titleText(), u("Valore (mmol/L)"));
    auto* fascia = c->findChild<QAreaSeries*>("serFascia");
    QVERIFY(fascia);
    QCOMPARE(fascia->name(), u("Valori di riferimento (3,9 - 5,6)"));
    QCOMPARE(fascia->lowerSeries()->at(0).y(), 3.9);
    QCOMPARE(fascia->upperSeries()->at(0).y(), 5.6);
    QVERIFY(
        Controllo<QLabel>(&f, "lblNota")->text().contains(u("I valori in mg/dL sono convertiti in mmol/L")));
    QVERIFY(!Controllo<QLabel>(&f, "lblNota")->text().contains(u("Fascia di riferimento non disegnata")));
    auto* rossi = c->findChild<QScatterSeries*>("serRossi");
    QVERIFY(rossi);
    // The first plain red point is 6,1 mmol/L, above 5,6. Its tooltip keeps the value as written,
    // with no conversion line.
    QCOMPARE(Sorvola(Controllo<QChartView>(&f, "grfAndamento"), rossi, 0),
             u("10/07/2024: 6,1 mmol/L\nriferimento: 3,9 - 5,6"));
    auto* convertiti = c->findChild<QScatterSeries*>("serValoriConvertiti");
    QVERIFY(convertiti);
    const QString suggerimento = Sorvola(Controllo<QChartView>(&f, "grfAndamento"), convertiti, 0);
    // 92 mg/dL must come out as about 5,1 mmol/L, with a decimal comma. Only the start is checked,
    // so the rest of the tooltip can vary.
    QVERIFY2(suggerimento.startsWith(u("10/01/2022: 5,1")), qPrintable(suggerimento));
  }

  void firstLineWhenNoneIsSelectedAndNoteWithoutBand() {
    TAmbiente amb;
    CreaArchivio();
    Richiedi(kRossi);
    TVista v;
    // With no line selected, the chart takes the first line, Glicemia.
    Controllo<TElencoRighe>(v.f, "lstRecords")->Seleziona(-1);
    amb.Reg().suModale = [&](QDialog* d) {
      auto* g = qobject_cast<TfrmAndamento*>(d);
      QCOMPARE(g->Richiesta().esame, QString("Glicemia"));
      // The archive holds a single Glicemia record, and the band is still drawn for one point.
      QCOMPARE(g->Dati().punti.size(), size_t(1));
      QVERIFY(Controllo<QChartView>(g, "grfAndamento")->chart()->findChild<QAreaSeries*>("serFascia"));
      // A span of about fifteen months: ticks every other month.
      const QStringList tacche =
          qobject_cast<QCategoryAxis*>(
              Controllo<QChartView>(g, "grfAndamento")->chart()->axes(Qt::Horizontal).first())
              ->categoriesLabels();
      // Italian month abbreviations, starting at January 2024 and stepping two months.
      QCOMPARE(tacche.first(), u("gen 2024"));
      QCOMPARE(tacche.at(1), u("mar 2024"));
      QCOMPARE(tacche.last(), u("gen 2025"));
      d->close();
    };
    Controllo<QPushButton>(v.f, "btnGrafico")->click();

    // References that differ: no band, and the note says why.
    {
      auto a = ApriArchivio();
      // This reference differs from "70 - 100" of the earlier record. The new record is appended,
      // not rewritten, so the summary built before still opens the chart.
      a->Accoda(Scheda(kRossi, "Glicemia", "10/04/2024", "101", "60 - 110"));
      a->Chiudi();
    }
    // The hook is replaced before the second click, so the first hook's checks do not run on the
    // new chart.
    amb.Reg().suModale = [&](QDialog* d) {
      auto* g = qobject_cast<TfrmAndamento*>(d);
      QVERIFY(!Controllo<QChartView>(g, "grfAndamento")->chart()->findChild<QAreaSeries*>("serFascia"));
      QVERIFY(Controllo<QLabel>(g, "lblNota")->isVisible());
      QCOMPARE(Controllo<QLabel>(g, "lblNota")->text(),
               u("Fascia di riferimento non disegnata: i valori di riferimento non sono "
                 "uguali in tutte le schede."));
      // Both records have numeric results, so the excluded list stays hidden.
      QVERIFY(Controllo<QLabel>(g, "lblEsclusi")->isHidden());
      d->close();
    };
    Controllo<QPushButton>(v.f, "btnGrafico")->click();
  }

  // The chart is one page: copies the file cannot make are drawn, a range
  // without page 1 prints nothing.
  void printsTheCopiesAndRangeChosen() {
    TAmbiente amb;
    CreaArchivio();
    const QString copie = amb.File("copie.pdf");
    const QString nulla = amb.File("nulla.pdf");
    // Each print takes the next file from this list, in order.
    amb.Reg().stampe = {copie, nulla};
    TfrmAndamento f(nullptr, {kRossi, u(kLungo), "01/01/2024", "31/12/2024"});
    f.show();
    // The hook edits the printer after the dialog is accepted: two copies of the one-page chart
    // give two pages.
    amb.Reg().suStampa = [](QPrinter* p) { p->setCopyCount(2); };
    Controllo<QPushButton>(&f, "btnStampa")->click();
    const QStringList pagine = TestoPdf(copie).split(u'\f', Qt::SkipEmptyParts);
    QCOMPARE(pagine.size(), 2);
    // Every copy carries the whole chart, axis title included.
    for (const QString& pagina : pagine) QVERIFY(pagina.contains("Data prelievo"));
    amb.Reg().suStampa = [](QPrinter* p) {
      p->setPrintRange(QPrinter::PageRange);
      // Pages 2-3 exclude page 1, the only one. No file may be written, and a single warning must
      // be given.
      p->setPageRanges(QPageRanges::fromString("2-3"));
    };
    Controllo<QPushButton>(&f, "btnStampa")->click();
    QVERIFY(!QFile::exists(nulla));
    QCOMPARE(amb.Reg().Testi("avviso"),
             QStringList{u("Attenzione: il grafico occupa una sola pagina; non è stato stampato nulla.")});
  }

  // A line whose record changed since the summary was built asks for the
  // summary again; an archive that cannot be read is told as such.
  void outOfDateLineOrUnreadableArchive_data() {
    QTest::addColumn<bool>("illeggibile");
    // Rewriting the selected line's record makes the summary stale without changing what it lists.
    QTest::newRow("record changed") << false;
    QTest::newRow("archive unreadable") << true;
  }
  void outOfDateLineOrUnreadableArchive() {
    QFETCH(bool, illeggibile);
    TAmbiente amb;
    CreaArchivio();
    Richiedi(kRossi);
    TVista v;
    Controllo<TElencoRighe>(v.f, "lstRecords")->Seleziona(0);  // Glicemia, the archive's first record
    const QString archivio = amb.File(Percorsi::kArchivio);
    if (illeggibile) {
      // Removing the file and creating a folder at the same path makes the archive impossible to
      // open.
      QVERIFY(QFile::remove(archivio));
      QVERIFY(QDir().mkpath(archivio));  // a folder where the file should be
    } else {
      auto a = ApriArchivio();
      // Index 1 is the Glicemia record that the first line shows, as the comment on Seleziona(0)
      // says.
      TScheda s = a->Leggi(1);
      s.Scrivi(Campo::Risultato, "97");
      a->Sovrascrivi(1, s);
      a->Chiudi();
    }
    Controllo<QPushButton>(v.f, "btnGrafico")->click();
    // In both cases no chart opens and exactly one message is registered. The message's type tells
    // the two cases apart.
    QCOMPARE(amb.Reg().Testi("modale"), QStringList());
    QCOMPARE(amb.Reg().eventi.size(), 1);
    if (illeggibile) {
      QCOMPARE(amb.Reg().eventi.first().tipo, QString("messaggio"));
      QCOMPARE(amb.Reg().eventi.first().testo, u("Attenzione: il file di archivio non risulta accessibile."));
    } else {
      QCOMPARE(amb.Reg().eventi.first().tipo, QString("avviso"));
      QCOMPARE(
          amb.Reg().eventi.first().testo,
          u("Attenzione: la scheda della voce selezionata è stata modificata dopo la creazione del "
            "riepilogo, che quindi non è più aggiornato.\n\r\n\rPer visualizzare il grafico è necessario "
            "visualizzare di nuovo il riepilogo."));
    }
  }

  void emptySummaryOnlyWarns() {
    TAmbiente amb;
    CreaArchivio();
    // This tax code matches no record, so the summary is empty and the command has no line to
    // chart.
    Richiedi("XXXXXX00X00X000X");
    TVista v;
    Controllo<QPushButton>(v.f, "btnGrafico")->click();
    QCOMPARE(amb.Reg().Testi(),
             QStringList{u("Operazione non applicabile: il riepilogo non contiene nessuna voce.")});
    QCOMPARE(amb.Reg().eventi.first().tipo, QString("avviso"));
  }

  // The new commands sit at the left end of the command row; without them the
  // other controls stand exactly where they stand with them.
  void theSummaryViewsControlsStayWhereTheyWere() {
    TAmbiente amb;
    Richiedi(kRossi);
    TVista v;
    // A fixed size makes the positions comparable. processEvents lets the layout apply it before
    // the first reading.
    v.f->resize(1016, 713);
    QApplication::processEvents();
    // Records name and geometry of every visible child except the three new buttons, so the lists
    // from both states are compared widget by widget.
    auto posti = [&] {
      QStringList r;
      for (QWidget* w : v.f->findChildren<QWidget*>())
        if (w != Controllo<QPushButton>(v.f, "btnGrafico") &&
            w != Controllo<QPushButton>(v.f, "btnTabella") && w != Controllo<QPushButton>(v.f, "btnNomi") &&
            w->isVisible()) {
          const QRect g = w->geometry();
          r << QString("%1 %2,%3 %4x%5")
                   .arg(w->objectName())
                   .arg(g.x())
                   .arg(g.y())
                   .arg(g.width())
                   .arg(g.height());
        }
      return r;
    };
    const QStringList con = posti();
    QCOMPARE(Controllo<QPushButton>(v.f, "btnGrafico")->geometry().left(), 14);
    QCOMPARE(Controllo<QPushButton>(v.f, "btnGrafico")->geometry().top(),
             Controllo<QPushButton>(v.f, "btnStampa")->geometry().top());
    QCOMPARE(Controllo<QPushButton>(v.f, "btnTabella")->geometry().top(),
             Controllo<QPushButton>(v.f, "btnStampa")->geometry().top());
    QVERIFY(Controllo<QPushButton>(v.f, "btnTabella")->geometry().left() >
            Controllo<QPushButton>(v.f, "btnGrafico")->geometry().right());
    // This button is also at left 14 but on another row, ending before the interval label starts.
    QCOMPARE(Controllo<QPushButton>(v.f, "btnNomi")->geometry().left(), 14);
    QVERIFY(Controllo<QPushButton>(v.f, "btnNomi")->geometry().right() <
            Controllo<QLabel>(v.f, "infIntervallo")->geometry().left());
    Controllo<QPushButton>(v.f, "btnGrafico")->hide();
    Controllo<QPushButton>(v.f, "btnTabella")->hide();
    Controllo<QPushButton>(v.f, "btnNomi")->hide();
    // activate() recomputes the layout at once, without waiting for events.
    v.f->layout()->activate();
    QCOMPARE(posti(), con);
  }

  void printsAndSavesThePicture() {
    TAmbiente amb;
    CreaArchivio();
    const QString pdf = amb.File("andamento.pdf");
    const QString png = amb.File("andamento");
    amb.Reg().stampe = {pdf, ""};
    amb.Reg().fileSalvati = {png, ""};
    // Different case and a trailing space still select all five potassium points of the main
    // patient, and the printout shows the stored name.
    TfrmAndamento f(nullptr, {kRossi, u("potassio SIERICO dosato con metodo potenziometrico "), "01/01/2024",
                              "31/12/2024"});
    f.show();
    QCOMPARE(f.Dati().punti.size(), size_t(5));
    Controllo<QPushButton>(&f, "btnStampa")->click();
    // The second entry in stampe and fileSalvati is empty, so each second dialog counts as
    // cancelled.
    Controllo<QPushButton>(&f, "btnStampa")->click();  // cancelled: nothing
    const QString testo = TestoPdf(pdf);
    QVERIFY2(testo.contains(u("Andamento: ") + kLungo), qPrintable(testo));
    QVERIFY(testo.contains("Data prelievo"));
    QVERIFY(testo.contains(u("20/01/2024: emolizzato")));
    Controllo<QPushButton>(&f, "btnSalva")->click();
    Controllo<QPushButton>(&f, "btnSalva")->click();  // cancelled: nothing
    // The saved path has no extension, and ".png" is added to it.
    QImage immagine(png + ".png");
    QCOMPARE(immagine.size(), QSize(1800, 1100));
    QCOMPARE(amb.Reg().Testi("salva").size(), 2);
    // Both save dialogs are registered, but only one image is written.
    QCOMPARE(QDir(amb.Cartella()).entryList({"*.png"}).size(), 1);
  }
};

SORBATEL_TEST_SCHERMO(TestAndamento)
#include "Andamento.moc"
