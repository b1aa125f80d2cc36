/*
 * Tests building the doctor's table: each distinct real date of the records becomes a column,
 * sorted by calendar, and each exam-and-unit pair becomes a row whose cells hold that day's
 * results, each with its verdict. Exam names are merged through an Esami::TRaggruppamento, which
 * may include choices read from text. Each result is judged with its own record's sex, unit and
 * exam. ColonnePerPagina splits the columns into pages.
 */
#include "core/trends/Tabella.h"

#include <gtest/gtest.h>

#include "core/archive/Scheda.h"
#include "core/esami/Gruppi.h"

namespace {
// The unit defaults to mg/dL so that most records share one unit; passing an empty string gives a
// record with no unit.
TScheda Scheda(const std::string& esame, const std::string& data, const std::string& risultato,
               const std::string& rife, const std::string& um = "mg/dL") {
  TScheda s;
  s.Scrivi(Campo::Esame, esame);
  s.Scrivi(Campo::Data, data);
  s.Scrivi(Campo::Risultato, risultato);
  s.Scrivi(Campo::Rife, rife);
  s.Scrivi(Campo::UM, um);
  return s;
}
}  // namespace

TEST(Tabella, RowsByExamAndUnitColumnsByDate) {
  const std::vector<TScheda> schede = {
      Scheda("Glicemia", "10/03/2024", "130", "70 - 100"),
      Scheda("colesterolo totale", "02/01/2024", "180", "< 200"),
      Scheda("GLICEMIA ", "02/01/2024", "90", "70 - 100", "MG/DL"),  // the same unit spelled otherwise
      Scheda("Urine: proteine", "10/03/2024", "positivo", "negativo", ""),
      Scheda("Glicemia", "10/03/2024", "60", "70-100"),             // same day: both kept, each with its mark
      Scheda("Emoglobina", "31/02/2024", "14", "12 - 16", "g/dL"),  // no real date: left out
      Scheda("Glicemia", "15/02/2024", "5,2", "3,9 - 5,6", "mmol/L"),  // another unit: a row of its own
      Scheda("Glicemia", "02/01/2024", "4,0", "3,9 - 5,6", ""),        // no unit: never joined to one
  };
  // Dates are ordered as days, not as text: as strings "10/03/2024" would sort before
  // "15/02/2024".
  const TTabellaMedico t = TabellaMedico(schede);
  EXPECT_EQ(t.date, (std::vector<std::string>{"02/01/2024", "15/02/2024", "10/03/2024"}));
  using R = std::vector<TRisultatoTabella>;
  // Shorthands for the verdicts in the expected cells.
  const auto N = TValutazione::Nella, S = TValutazione::Superiore, I = TValutazione::Inferiore;
  const struct {
    std::string esame, unita, riferimento;
    std::vector<R> celle;
  } attese[] = {
      {"colesterolo totale", "mg/dL", "< 200", {{{"180", N}}, {}, {}}},
      // An exam's rows by the first date of each.
      {"Glicemia", "mg/dL", "70 - 100; 70-100", {{{"90", N}}, {}, {{"130", S}, {"60", I}}}},
      {"Glicemia", "", "3,9 - 5,6", {{{"4,0", N}}, {}, {}}},
      {"Glicemia", "mmol/L", "3,9 - 5,6", {{}, {{"5,2", N}}, {}}},
      {"Urine: proteine", "", "negativo", {{}, {}, {{"positivo", TValutazione::Difforme}}}},
  };
  // "colesterolo totale" is listed before "Glicemia" even though lowercase c comes after G in
  // ASCII, so rows are not ordered byte by byte; the two Glicemia spellings share one row, whose
  // reference joins its two distinct texts with "; ".
  ASSERT_EQ(t.righe.size(), std::size(attese));
  for (size_t i = 0; i < std::size(attese); ++i) {
    const TRigaTabella& r = t.righe[i];
    EXPECT_EQ(r.esame, attese[i].esame) << i;
    EXPECT_EQ(r.unita, attese[i].unita) << i;
    EXPECT_EQ(r.riferimento, attese[i].riferimento) << i;
    // Every row has one cell per date column, including empty cells, so cells line up with t.date
    // by index.
    ASSERT_EQ(r.celle.size(), 3u) << i;
    for (size_t c = 0; c < 3; ++c) EXPECT_EQ(r.celle[c].risultati, attese[i].celle[c]) << i << " " << c;
  }
}

// Each result read with its own record's context: the patient's sex, the
// record's unit (converted where the exam allows) and exam.
// A history from several laboratories: one row per exam and unit, every row
// of an exam under its name, the names each row gathers kept for the footnote.
TEST(Tabella, OneRowPerExamWhateverItsLaboratoriesCalledIt) {
  // The choice text merges "Zucchero lab" into Glicemia; "GLU - Glucosio" needs no choice to join,
  // yet "Glucosio urine" stays apart, and the rows take the name "Glucosio".
  const Esami::TRaggruppamento gruppi(Esami::TScelte::Leggi("unisci\tZucchero lab\tGlicemia\n"));
  const TTabellaMedico t = TabellaMedico({Scheda("Glicemia", "10/03/2024", "92", "70 - 110"),
                                          Scheda("GLU - Glucosio", "12/09/2024", "101", "70 - 100"),
                                          Scheda("glicemia", "12/10/2024", "99", "70 - 110"),
                                          Scheda("Zucchero lab", "12/11/2024", "95", "70 - 110"),
                                          Scheda("Glucosio urine", "12/09/2024", "0", "< 15"),
                                          Scheda("Glucosio", "12/09/2024", "5,5", "3,9 - 5,6", "mmol/L")},
                                         gruppi);
  const struct {
    std::string esame, unita;
    std::vector<std::string> nomi;
  } attese[] = {{"Glucosio", "mg/dL", {"Glicemia", "GLU - Glucosio", "Zucchero lab"}},
                {"Glucosio", "mmol/L", {"Glucosio"}},
                {"Glucosio urine", "mg/dL", {"Glucosio urine"}}};
  ASSERT_EQ(t.righe.size(), std::size(attese));
  for (std::size_t i = 0; i < t.righe.size(); ++i) {
    EXPECT_EQ(t.righe[i].esame, attese[i].esame) << i;
    EXPECT_EQ(t.righe[i].unita, attese[i].unita) << i;
    EXPECT_EQ(t.righe[i].nomi, attese[i].nomi) << i;
  }
  // Each distinct reference text appears once, in the order of the records: 70 - 110 from the
  // first record, then 70 - 100.
  EXPECT_EQ(t.righe[0].riferimento, "70 - 110; 70 - 100");
}

TEST(Tabella, EachResultReadWithItsRecord) {
  auto di = [](const char* codFisc, TScheda s) {
    s.Scrivi(Campo::CodFisc, codFisc);
    return s;
  };
  // The second tax code differs only in its last character, and its sex-split reference is not
  // read: the sex comes from the record's own code.
  const char* donna = "VRDLCU80A41H501K";
  const char* sesso = "uomini 13 - 17; donne 12 - 16";
  const std::vector<TScheda> schede = {
      di(donna, Scheda("Emoglobina", "04/03/2025", "12,5", sesso, "g/dL")),
      di("VRDLCU80A41H501X", Scheda("Emoglobina", "04/03/2025", "12,5", sesso, "g/dL")),
      di(donna, Scheda("Glicemia", "04/03/2025", "5,5", "70 - 100 mg/dL", "mmol/L")),
      di(donna, Scheda("Sodio", "04/03/2025", "140", "135 - 145 mg/dL", "mmol/L")),
  };
  const TTabellaMedico t = TabellaMedico(schede);
  ASSERT_EQ(t.righe.size(), 3u);
  using R = std::vector<TRisultatoTabella>;
  const auto N = TValutazione::Nella, X = TValutazione::NonValutabile;
  EXPECT_EQ(t.righe[0].celle[0].risultati, (R{{"12,5", N}, {"12,5", X}}));
  // 5,5 mmol/L of glucose is about 99 mg/dL, so it reads inside 70 - 100 mg/dL; Sodio is given no
  // conversion, so its value is not judged.
  EXPECT_EQ(t.righe[1].celle[0].risultati, (R{{"5,5", N}}));
  EXPECT_EQ(t.righe[2].celle[0].risultati, (R{{"140", X}}));
}

TEST(Tabella, ColumnsSplitIntoPages) {
  // Each pair gives a first column and a column count: 10 columns at 4 per page give pages
  // starting at 0, 4 and 8, the last holding 2; zero columns still give one empty page, and zero
  // per page counts as one.
  EXPECT_EQ(ColonnePerPagina(10, 4), (std::vector<std::pair<int, int>>{{0, 4}, {4, 4}, {8, 2}}));
  EXPECT_EQ(ColonnePerPagina(4, 4), (std::vector<std::pair<int, int>>{{0, 4}}));
  EXPECT_EQ(ColonnePerPagina(0, 4), (std::vector<std::pair<int, int>>{{0, 0}}));
  EXPECT_EQ(ColonnePerPagina(3, 0), (std::vector<std::pair<int, int>>{{0, 1}, {1, 1}, {2, 1}}));
}
