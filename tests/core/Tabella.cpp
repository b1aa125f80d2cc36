#include "core/trends/Tabella.h"

#include <gtest/gtest.h>

#include "core/archive/Scheda.h"

namespace {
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

TEST(Tabella, RowsByExamColumnsByDate) {
  const std::vector<TScheda> schede = {
      Scheda("Glicemia", "10/03/2024", "130", "70 - 100"),
      Scheda("colesterolo totale", "02/01/2024", "180", "< 200"),
      Scheda("GLICEMIA ", "02/01/2024", "90", "70 - 100"),
      Scheda("Urine: proteine", "10/03/2024", "positivo", "negativo", ""),
      Scheda("Glicemia", "10/03/2024", "60", "70-100"),          // same day: joined, first out of range kept
      Scheda("Emoglobina", "31/02/2024", "14", "12 - 16", "g/dL"),  // no real date: left out
      Scheda("Glicemia", "15/02/2024", "5,2", "3,9 - 5,6", "mmol/L"),
  };
  const TTabellaMedico t = TabellaMedico(schede);
  EXPECT_EQ(t.date, (std::vector<std::string>{"02/01/2024", "15/02/2024", "10/03/2024"}));
  ASSERT_EQ(t.righe.size(), 3u);
  EXPECT_EQ(t.righe[0].esame, "colesterolo totale");
  EXPECT_EQ(t.righe[1].esame, "Glicemia");
  EXPECT_EQ(t.righe[2].esame, "Urine: proteine");

  const TRigaTabella& g = t.righe[1];
  EXPECT_EQ(g.unita, "mg/dL; mmol/L");
  EXPECT_EQ(g.riferimento, "70 - 100; 70-100; 3,9 - 5,6");
  ASSERT_EQ(g.celle.size(), 3u);
  EXPECT_EQ(g.celle[0].risultato, "90");
  EXPECT_EQ(g.celle[0].valutazione, TValutazione::Nella);
  EXPECT_EQ(g.celle[2].risultato, "130 / 60");
  EXPECT_EQ(g.celle[2].valutazione, TValutazione::Superiore);

  EXPECT_TRUE(t.righe[0].celle[2].risultato.empty());  // not done that day
  EXPECT_EQ(t.righe[2].celle[2].valutazione, TValutazione::Difforme);
  EXPECT_EQ(t.righe[2].unita, "");
}

TEST(Tabella, ColumnsSplitIntoPages) {
  EXPECT_EQ(ColonnePerPagina(10, 4), (std::vector<std::pair<int, int>>{{0, 4}, {4, 4}, {8, 2}}));
  EXPECT_EQ(ColonnePerPagina(4, 4), (std::vector<std::pair<int, int>>{{0, 4}}));
  EXPECT_EQ(ColonnePerPagina(0, 4), (std::vector<std::pair<int, int>>{{0, 0}}));
  EXPECT_EQ(ColonnePerPagina(3, 0), (std::vector<std::pair<int, int>>{{0, 1}, {1, 1}, {2, 1}}));
}
