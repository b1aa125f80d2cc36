/*
 * Tests the trend builder, which gathers one patient's results for one exam from the archive and
 * turns them into dated chart points. SchedeAndamento selects records by fiscal code and exam
 * name, folding case and blanks and joining the names laboratories give one exam. DatiAndamento
 * orders the plottable points by date and sets aside results that are no number or have an
 * impossible date. It also picks the main unit of each series, converts known units into it, and
 * works out the reference band and the red markers. The fixture writes a fresh archive before each
 * test; DateTacche picks round dates for the time axis.
 */
#include "core/trends/Andamento.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <optional>

#include "core/archive/Archivio.h"
#include "core/archive/Scheda.h"
#include "core/checks/Identificativi.h"
#include "core/common/Percorsi.h"
#include "core/lists/Righe.h"
#include "support/CartellaProva.h"

namespace fs = std::filesystem;

namespace {
// Fiscal code of the patient every fixture query asks for; records under other codes must be left
// out.
const std::string kRossi = "RSSMRA80A01H501U";

// Builds a record with every field the trend reads. The alarm flag is stored as one of the two
// fixed alarm values, and the unit defaults to the potassium unit used by most of the data.
TScheda Scheda(const std::string& codFisc, const std::string& esame, const std::string& data,
               const std::string& risultato, const std::string& rife, const std::string& um = "mmol/L",
               bool allarme = false) {
  TScheda s;
  s.Scrivi(Campo::Paziente, "Rossi Mario");
  s.Scrivi(Campo::CodFisc, codFisc);
  s.Scrivi(Campo::Data, data);
  s.Scrivi(Campo::Esame, esame);
  s.Scrivi(Campo::Risultato, risultato);
  s.Scrivi(Campo::UM, um);
  s.Scrivi(Campo::Rife, rife);
  s.Scrivi(Campo::Allarme, allarme ? kAllarmeSi : kAllarmeNo);
  return s;
}

// One patient's potassium over three years, out of date order, with another
// patient, another exam, and values that cannot be plotted.
std::vector<TScheda> Archivio() {
  // Of these eleven records, five plot (the 5,6, the folded one, '<3', the alarming 4,4 and '>6'),
  // three are excluded, and three are never selected: glucose, the other patient, and urine
  // potassium.
  return {
      Scheda(kRossi, "Potassio", "12/09/2024", "5,6", "3,5 - 5,0"),                   // above: red
      Scheda(kRossi, "Glicemia", "12/09/2024", "90", "70 - 100", "mg/dL"),            // another exam
      Scheda("BNCNNA85M41F205X", "Potassio", "01/01/2024", "4,0", "3,5 - 5,0"),       // another patient
      Scheda(" rssmra80a01h501u ", " POTASSIO ", "03/02/2022", "4,1", "3,5-5,0"),     // folded and trimmed
      Scheda(kRossi, "Potassio", "15/06/2023", "<3", "da 3,5 a 5", "mmol/L", false),  // open, below: red
      Scheda(kRossi, "Potassio", "15/06/2023", "4,4", "3,5 - 5,0", "mmol/L", true),   // alarming: red
      Scheda(kRossi, "Potassio", "20/01/2024", "emolizzato", "3,5 - 5,0"),            // not a value
      Scheda(kRossi, "Potassio", "31/02/2024", "4,2", "3,5 - 5,0"),                   // not a date
      Scheda(kRossi, "Potassio", "25/02/2024", "4.500", "3.500 - 5,0"),  // points and commas: unsure
      Scheda(kRossi, "Potassio urine", "01/03/2024", "42", "25 - 125"),  // not the same exam
      Scheda(kRossi, "Potassio", "10/01/2021", ">6", "3,5 - 5,0"),       // open, above: red
  };
}
}  // namespace

class AndamentoArchivio : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = CartellaProva("sorbatel-andamento-");
    // Percorsi is pointed at the test folder before anything is written, so ApriArchivio creates
    // the archive file there.
    Percorsi::ImpostaCartella(dir_.string());
    Scrivi(Archivio());
  }
  void TearDown() override { fs::remove_all(dir_); }
  void Scrivi(const std::vector<TScheda>& schede) {
    // Removing the file first makes each call replace the records instead of adding to the
    // previous ones.
    fs::remove(fs::path(Percorsi::File(Percorsi::kArchivio)));
    auto a = ApriArchivio();
    for (const TScheda& s : schede) a->Accoda(s);
    // Closed before any query opens its own handle on the same file.
    a->Chiudi();
  }
  TDatiAndamento Dati(const std::string& esame = "potassio") {
    // Every query is for the fixed patient. The 2024 interval does not filter points, since the
    // 2021 to 2023 points still appear below; it shows up in the summary's inizio and fine.
    return DatiAndamento(SchedeAndamento(*ApriArchivio(), kRossi, esame), "01/01/2024", "31/12/2024");
  }
  fs::path dir_;
};

TEST_F(AndamentoArchivio, PointsByDateWithRedAndHollowMarkers) {
  const TDatiAndamento d = Dati();
  EXPECT_EQ(d.esame, "Potassio");
  ASSERT_EQ(d.serie.size(), 1u);
  EXPECT_EQ(d.serie[0].unita, "mmol/L");
  // punti of the series counts its plotted points, five here, none converted.
  EXPECT_EQ(d.serie[0].punti, 5);
  struct TAtteso {
    const char* data;
    double valore;
    bool aperto, rosso;
    const char* riferimento;
    TValutazione valutazione;
  };
  using V = TValutazione;
  // Expected points in date order, with the two of 15/06/2023 in archive order. '<3' and '>6' plot
  // at their bound as hollow points and are judged below and above the range. The reference is
  // kept as each record wrote it.
  const TAtteso attesi[] = {
      {"10/01/2021", 6, true, true, "3,5 - 5,0", V::Superiore},
      {"03/02/2022", 4.1, false, false, "3,5-5,0", V::Nella},
      {"15/06/2023", 3, true, true, "da 3,5 a 5", V::Inferiore},
      {"15/06/2023", 4.4, false, true, "3,5 - 5,0", V::Nella},  // red for its mark alone
      {"12/09/2024", 5.6, false, true, "3,5 - 5,0", V::Superiore},
  };
  ASSERT_EQ(d.punti.size(), std::size(attesi));
  for (size_t i = 0; i < d.punti.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(d.punti[i].dataTesto, attesi[i].data);
    EXPECT_DOUBLE_EQ(d.punti[i].valore, attesi[i].valore);
    EXPECT_EQ(d.punti[i].aperto, attesi[i].aperto);
    EXPECT_EQ(d.punti[i].rosso, attesi[i].rosso);
    EXPECT_EQ(d.punti[i].riferimento, attesi[i].riferimento);
    EXPECT_EQ(d.punti[i].valutazione, attesi[i].valutazione);
    EXPECT_EQ(d.punti[i].unita, "mmol/L");
    EXPECT_EQ(d.punti[i].serie, 0);
    EXPECT_FALSE(d.punti[i].convertito);
  }
  // Unplottable values by date, the one with no real date last.
  ASSERT_EQ(d.esclusi.size(), 3u);
  EXPECT_EQ(d.esclusi[0].data, "20/01/2024");
  EXPECT_EQ(d.esclusi[0].risultato, "emolizzato");
  // '4.500' with reference '3.500 - 5,0' is excluded because points and commas mixed leave the
  // value unsure, not because it is out of range.
  EXPECT_EQ(d.esclusi[1].risultato, "4.500");
  EXPECT_EQ(d.esclusi[2].data, "31/02/2024");
  // The summary's interval.
  ASSERT_TRUE(d.inizio && d.fine);
  // Numero() gives the date as yyyymmdd, so the interval bounds are compared as whole numbers.
  EXPECT_EQ(d.inizio->Numero(), 20240101);
  EXPECT_EQ(d.fine->Numero(), 20241231);
}

// Two laboratories' names of one exam make one trend, titled with the exam's
// name; each point keeps its record's name; the person's separation holds.
TEST_F(AndamentoArchivio, OneExamUnderEveryNameItsLaboratoriesGaveIt) {
  // One patient's records under four names. 'Potassio urine', with its own range, must stay apart
  // even though it shares a date with Kaliemia.
  Scrivi({Scheda(kRossi, "Potassio", "10/01/2024", "4,0", "3,5 - 5,0"),
          Scheda(kRossi, "K+", "10/02/2024", "4,1", "3,5 - 5,1"),
          Scheda(kRossi, "Kaliemia", "10/03/2024", "4,2", "3,5 - 5,0"),
          Scheda(kRossi, "Potassio urine", "10/03/2024", "40", "25 - 125"),
          Scheda(kRossi, "Potassio (sangue)", "10/04/2024", "4,3", "3,5 - 5,0")});
  // Asking by any of the names, in any case, gives the same trend titled 'Potassio', in date
  // order, each point keeping its record's own name.
  for (const char* esame : {"potassio", "K+", "KALIEMIA"}) {
    const TDatiAndamento d = Dati(esame);
    EXPECT_EQ(d.esame, "Potassio") << esame;
    std::vector<std::string> nomi;
    for (const TPuntoAndamento& p : d.punti) nomi.push_back(p.esame);
    EXPECT_EQ(nomi, (std::vector<std::string>{"Potassio", "K+", "Kaliemia", "Potassio (sangue)"})) << esame;
  }
  // One name alone is the trend's title as its records write it.
  EXPECT_EQ(Dati("Potassio urine").esame, "Potassio urine");
  // Writes the exam-names file with the line 'separa' TAB 'Kaliemia'. After that, Kaliemia is no
  // longer joined to the group, so three points remain, and asked for alone it titles its own
  // trend.
  std::FILE* f = std::fopen(Percorsi::File(Percorsi::kNomiEsami).c_str(), "wb");
  ASSERT_TRUE(f);
  std::fputs("separa\tKaliemia\n", f);
  std::fclose(f);
  EXPECT_EQ(Dati().punti.size(), 3u);
  EXPECT_EQ(Dati("kaliemia").esame, "Kaliemia");
}

TEST_F(AndamentoArchivio, BandWhenTheReferencesReadAlike) {
  // "3,5-5,0" and "da 3,5 a 5" read to the same bounds as "3,5 - 5,0".
  const TSerieAndamento d = Dati().serie.at(0);
  ASSERT_TRUE(d.fascia.has_value());
  EXPECT_DOUBLE_EQ(d.fascia->min.valore, 3.5);
  EXPECT_DOUBLE_EQ(d.fascia->max.valore, 5.0);
  EXPECT_TRUE(d.notaFascia.empty());

  // The reference of an unplotted record does not count; a plotted one that differs does.
  auto schede = Archivio();
  // This plottable 4,0 from 2024 has 3,6 - 5,2, which disagrees with the other plotted ranges, so
  // the series loses its band and gets the note for differing references.
  schede.push_back(Scheda(kRossi, "Potassio", "01/05/2024", "4,0", "3,6 - 5,2"));
  Scrivi(schede);
  EXPECT_FALSE(Dati().serie.at(0).fascia.has_value());
  EXPECT_EQ(Dati().serie.at(0).notaFascia, kNotaRiferimentiDiversi);

  // An unreadable reference on a plotted point gives the other note instead, again with no band.
  schede.back() = Scheda(kRossi, "Potassio", "01/05/2024", "4,0", "vedi nota");
  Scrivi(schede);
  EXPECT_FALSE(Dati().serie.at(0).fascia.has_value());
  EXPECT_EQ(Dati().serie.at(0).notaFascia, kNotaRiferimentiIllegibili);

  // One-sided references make a band open at one end.
  Scrivi({Scheda(kRossi, "Colesterolo", "01/01/2024", "180", "< 200", "mg/dL"),
          Scheda(kRossi, "Colesterolo", "01/06/2024", "230", "inferiore a 200", "mg/dL")});
  // '< 200' and 'inferiore a 200' read to the same upper bound with no finite lower end, so 180 is
  // inside and 230 is red.
  const TDatiAndamento c = Dati("colesterolo");
  const auto& fascia = c.serie.at(0).fascia;
  ASSERT_TRUE(fascia.has_value());
  EXPECT_FALSE(fascia->min.finito);
  EXPECT_DOUBLE_EQ(fascia->max.valore, 200);
  EXPECT_FALSE(c.punti[0].rosso);
  EXPECT_TRUE(c.punti[1].rosso);
}

// Points whose unit does not convert to the series' unit never share its line.
TEST_F(AndamentoArchivio, UnitsThatDoNotConvertMakeSeriesOfTheirOwn) {
  // Records with no reference and no alarm flag, so only the grouping by unit is checked.
  struct TCaso {
    const char* nome;
    std::vector<std::pair<const char*, const char*>> punti;  // result, unit; a month apart from January 2024
    std::vector<const char*> unitaSerie;                     // as named, first the main one
    std::vector<int> serie;                                  // of each point, by date
  };
  // Series order: the unit with most points first, a tie broken by the unit of the latest point,
  // then the rest by the same rule. Case is folded: mg/dL, MG/DL and mg/dl form one series named
  // in its latest spelling. In the last case b has three points and c two, so the order is b, c,
  // a.
  const TCaso casi[] = {
      {"one unit in several spellings",
       {{"90", "mg/dL"}, {"95", "MG/DL"}, {"99", "mg/dl"}},
       {"mg/dl"},
       {0, 0, 0}},
      {"most points win", {{"7", "%"}, {"40", "U/L"}, {"41", "U/L"}}, {"U/L", "%"}, {1, 0, 0}},
      {"a tie goes to the latest unit", {{"40", "U/L"}, {"7", "%"}}, {"%", "U/L"}, {1, 0}},
      {"no unit is a unit of its own", {{"40", "U/L"}, {"42", ""}, {"41", "U/L"}}, {"U/L", ""}, {0, 1, 0}},
      {"three units",
       {{"1", "a"}, {"2", "b"}, {"3", "b"}, {"4", "c"}, {"5", "b"}, {"6", "c"}},
       {"b", "c", "a"},
       {2, 0, 0, 1, 0, 1}},
  };
  for (const TCaso& c : casi) {
    SCOPED_TRACE(c.nome);
    std::vector<TScheda> schede;
    int mese = 0;
    for (const auto& [risultato, unita] : c.punti) {
      char data[32];
      // One record a month from January, so date order equals list order and the expected series
      // indices line up with the points.
      std::snprintf(data, sizeof data, "01/%02d/2024", ++mese);
      schede.push_back(Scheda(kRossi, "Esame", data, risultato, "", unita));
    }
    // DatiAndamento is called directly on the in-memory records, with empty interval strings.
    const TDatiAndamento d = DatiAndamento(schede, "", "");
    ASSERT_EQ(d.serie.size(), c.unitaSerie.size());
    for (size_t k = 0; k < d.serie.size(); ++k) EXPECT_EQ(d.serie[k].unita, c.unitaSerie[k]);
    ASSERT_EQ(d.punti.size(), c.serie.size());
    for (size_t i = 0; i < d.punti.size(); ++i) {
      EXPECT_EQ(d.punti[i].serie, c.serie[i]) << i;
      EXPECT_FALSE(d.punti[i].convertito);
      // With no conversion between these units, each value equals the result as written.
      EXPECT_EQ(d.punti[i].valore, std::stod(d.punti[i].risultato));  // never scaled
    }
  }
}

// Points in a unit that a known factor brings to the main unit join its
// series converted; marks and band come from each record read with its
// patient's sex, so the same values give a woman's and a man's chart apart.
TEST_F(AndamentoArchivio, ConvertedPointsJoinTheMainSeriesAndTheBandIsTheContextsReading) {
  // A woman's fiscal code: the day part 67 is 27 plus 40, the offset the fiscal-code standard adds
  // for women. The check character is computed so the code is whole.
  std::string donna = "BSSLNE71M67F257";
  donna.push_back(CarattereControlloCodFisc(donna));
  // Hemoglobin references give one range per sex, in g/dL and in g/L; the band and the marks use
  // the range of the patient's own sex.
  const char* emo = "M: 13,0 - 17,0 F: 12,0 - 15,5";
  const char* emoL = "M: 130 - 170 F: 120 - 155";
  struct TPunto {
    const char *risultato, *unita, *rife;
    double valore;  // in the main unit
    bool convertito, rosso;
  };
  struct TCaso {
    std::string codFisc;
    const char* esame;
    std::vector<TPunto> punti;  // a month apart from January 2024
    const char* unita;          // of the main series
    std::optional<std::pair<double, double>> fascia;
    const char* nota;
  };
  // Glucose: mg/dL has three points and becomes the main unit, and mmol/L points join converted
  // (5,0 gives 90.08, 6,1 gives 109.9). The mmol/L range agrees because 70 and 100 convert to 3,9
  // and 5,6 at one decimal. Hemoglobin: g/L wins three to two, and g/dL joins times ten. The
  // woman's band is 120 - 155, so only 112 and 118 are red; the man's band is 130 - 170, so all
  // but 131 are red. HbA1c: 50 mmol/mol gives 6.725 %, not a plain multiple of 50.
  const TCaso casi[] = {
      {kRossi,
       "Glicemia",
       {{"90", "mg/dL", "70 - 100", 90, false, false},
        {"5,0", "mmol/L", "3,9 - 5,6", 90.08, true, false},
        {"110", "mg/dL", "70 - 100", 110, false, true},
        {"6,1", "mmol/l", "3,9 - 5,6", 109.9, true, true},
        {"99", "mg/dl", "70 - 100", 99, false, false}},
       "mg/dl",
       std::make_pair(70.0, 100.0),
       ""},  // 70 mg/dL is 3,9 mmol/L at the digits written
      // Near misses: 100 mg/dL is 5,6 mmol/L, not 5,5; "5,60" claims a digit that 100 mg/dL does not give.
      {kRossi,
       "Glicemia",
       {{"5,0", "mmol/L", "3,9 - 5,5", 90.08, true, false}, {"90", "mg/dL", "70 - 100", 90, false, false}},
       "mg/dL",
       std::nullopt,
       kNotaRiferimentiDiversi},
      {kRossi,
       "Glicemia",
       {{"5,0", "mmol/L", "3,90 - 5,60", 90.08, true, false}, {"90", "mg/dL", "70 - 100", 90, false, false}},
       "mg/dL",
       std::nullopt,
       kNotaRiferimentiDiversi},
      {kRossi,
       "Glicemia",
       {{"5,0", "mmol/L", "< 5,6", 90.08, true, false}, {"90", "mg/dL", "70 - 100", 90, false, false}},
       "mg/dL",
       std::nullopt,
       kNotaRiferimentiDiversi},
      {donna,
       "Emoglobina",
       {{"11,2", "g/dL", emo, 112, true, true},
        {"12,8", "g/dL", emo, 128, true, false},
        {"126", "g/L", emoL, 126, false, false},
        {"131", "g/L", emoL, 131, false, false},
        {"118", "g/L", emoL, 118, false, true}},
       "g/L",
       std::make_pair(120.0, 155.0),
       ""},
      {kRossi,
       "Emoglobina",
       {{"11,2", "g/dL", emo, 112, true, true},
        {"12,8", "g/dL", emo, 128, true, true},
        {"126", "g/L", emoL, 126, false, true},
        {"131", "g/L", emoL, 131, false, false},
        {"118", "g/L", emoL, 118, false, true}},
       "g/L",
       std::make_pair(130.0, 170.0),
       ""},
      {kRossi,
       "Emoglobina glicata (HbA1c)",
       {{"6,5", "%", "4,0 - 6,0", 6.5, false, true},
        {"50", "mmol/mol", "20 - 42", 6.725, true, true},
        {"5,8", "%", "4,0 - 6,0", 5.8, false, false}},
       "%",
       std::make_pair(4.0, 6.0),
       ""},  // 20 - 42 mmol/mol is 4,0 - 6,0 % at the digits written
  };
  for (const TCaso& c : casi) {
    SCOPED_TRACE(c.esame + (" " + c.codFisc));
    std::vector<TScheda> schede;
    int mese = 0;
    for (const TPunto& p : c.punti) {
      char data[32];
      std::snprintf(data, sizeof data, "01/%02d/2024", ++mese);
      schede.push_back(Scheda(c.codFisc, c.esame, data, p.risultato, p.rife, p.unita));
    }
    const TDatiAndamento d = DatiAndamento(schede, "", "");
    ASSERT_EQ(d.serie.size(), 1u);
    EXPECT_EQ(d.serie[0].unita, c.unita);
    ASSERT_EQ(d.punti.size(), c.punti.size());
    for (size_t i = 0; i < d.punti.size(); ++i) {
      SCOPED_TRACE(c.punti[i].risultato);
      EXPECT_EQ(d.punti[i].serie, 0);
      // A tolerance of 0.01 covers expected values written here to two or three decimals.
      EXPECT_NEAR(d.punti[i].valore, c.punti[i].valore, 0.01);
      EXPECT_EQ(d.punti[i].convertito, c.punti[i].convertito);
      EXPECT_EQ(d.punti[i].rosso, c.punti[i].rosso);
    }
    EXPECT_EQ(d.serie[0].notaFascia, c.nota);
    // An empty note means a band is expected; any note, as in the near-miss cases, skips the band
    // checks.
    if (*c.nota) continue;
    ASSERT_TRUE(d.serie[0].fascia.has_value());
    EXPECT_NEAR(d.serie[0].fascia->min.valore, c.fascia->first, 1e-9);
    EXPECT_NEAR(d.serie[0].fascia->max.valore, c.fascia->second, 1e-9);
  }
}

// For these spans, DateTacche picks firsts of a month inside the span. They come every month, two
// months, year or five years as the span grows; an end that falls on such a date is included. A
// span holding no first of a month, or a reversed span, gives none.
TEST(DateTacche, RoundDatesWithinTheSpan) {
  struct TCaso {
    TData da, a;
    std::vector<int> attese;  // yyyymmdd
  };
  const TCaso casi[] = {
      {{15, 11, 2019}, {20, 3, 2024}, {20200101, 20210101, 20220101, 20230101, 20240101}},
      {{1, 1, 2020},
       {31, 12, 2021},
       {20200101, 20200301, 20200501, 20200701, 20200901, 20201101, 20210101, 20210301, 20210501, 20210701,
        20210901, 20211101}},
      {{10, 2, 2024}, {25, 6, 2024}, {20240301, 20240401, 20240501, 20240601}},
      {{2, 5, 2024}, {20, 5, 2024}, {}},
      {{31, 12, 2023}, {1, 1, 2024}, {20240101}},
      {{1, 1, 1990},
       {1, 1, 2025},
       {19900101, 19950101, 20000101, 20050101, 20100101, 20150101, 20200101, 20250101}},
      {{1, 6, 2024}, {1, 1, 2024}, {}},
  };
  for (const TCaso& c : casi) {
    std::vector<int> date;
    for (const TData& t : DateTacche(c.da, c.a)) date.push_back(t.Numero());
    EXPECT_EQ(date, c.attese) << c.da.Numero() << " - " << c.a.Numero();
  }
}

// An exam with no records gives no points, exclusions or series; an exam name of only blanks
// selects no record.
TEST_F(AndamentoArchivio, NoRecordsNoPointsNoNote) {
  const TDatiAndamento d = Dati("sideremia");
  EXPECT_TRUE(d.punti.empty());
  EXPECT_TRUE(d.esclusi.empty());
  EXPECT_TRUE(d.serie.empty());
  EXPECT_TRUE(SchedeAndamento(*ApriArchivio(), kRossi, "  ").empty());
}

TEST_F(AndamentoArchivio, TheExamOfASummaryLineIsTheRecordsWholeExam) {
  auto schede = Archivio();
  const std::string lungo = "Potassio sierico dosato con metodo potenziometrico indiretto";
  schede.push_back(Scheda(kRossi, lungo, "02/02/2024", "4,3", "3,5 - 5,0"));
  Scrivi(schede);
  // EsameDellaRiga takes a summary line as RigaScheda renders a record and returns that record's
  // exam name as stored in full. A line matching no record of the patient gives no value.
  EXPECT_EQ(EsameDellaRiga(*ApriArchivio(), kRossi, RigaScheda(schede.back())), lungo);
  EXPECT_EQ(EsameDellaRiga(*ApriArchivio(), kRossi, RigaScheda(schede[0])), "Potassio");
  EXPECT_FALSE(EsameDellaRiga(*ApriArchivio(), kRossi, "no such line").has_value());
}
