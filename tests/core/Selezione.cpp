/*
 * Tests record selection: typed filters are reduced to the active ones and matched against
 * records, the alarm test picks records, and archive scans list the chosen records' lines and find
 * the records behind a line again. The first two tests work on records in memory. The fixture
 * points the program's paths at a fresh folder before each archive test and deletes it afterwards,
 * so every archive test starts with no archive file.
 */
#include "core/lists/Selezione.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "core/archive/Archivio.h"
#include "core/common/Percorsi.h"
#include "core/lists/Righe.h"
#include "support/CartellaProva.h"

namespace fs = std::filesystem;

namespace {
// Fills only the fields the filters, the alarm test and the line use; every record gets the same
// date, so a date filter matches all of them or none.
TScheda Scheda(const std::string& paziente, const std::string& esame, const std::string& allarme = kAllarmeNo,
               const std::string& note = "") {
  TScheda s;
  s.Scrivi(Campo::Paziente, paziente);
  s.Scrivi(Campo::Esame, esame);
  s.Scrivi(Campo::Data, "10/03/2024");
  s.Scrivi(Campo::Allarme, allarme);
  s.Scrivi(Campo::Note, note);
  return s;
}

// Patients come back in the order of the input records, which is the order every expected list in
// the cases below is written in.
std::vector<std::string> Pazienti(const std::vector<TScheda>& schede, const std::vector<TFiltro>& digitati) {
  const auto attivi = FiltriAttivi(digitati);
  std::vector<std::string> v;
  for (const TScheda& s : schede)
    if (Corrisponde(s, attivi)) v.push_back(s.Leggi(Campo::Paziente));
  return v;
}
}  // namespace

TEST(Selezione, FiltersFoldAsciiOnlyAndCombineWithAnd) {
  // The last name carries a non-ASCII byte that case folding leaves alone: "ross" still matches it
  // through its first four letters, while "rossi" does not.
  const std::vector<TScheda> schede = {Scheda("Rossi Mario", "Glicemia"), Scheda("ROSSINI ANNA", "Emocromo"),
                                       Scheda("Del Rosso Luca", "Glicemia"),
                                       Scheda("Ross\xEC Pia", "Glicemia")};
  using V = std::vector<std::string>;
  // Each case carries a name for the failure message, the filters as typed, and the patients
  // expected in record order.
  const struct {
    const char* nome;
    std::vector<TFiltro> filtri;
    V attesi;
  } casi[] = {
      {"ross lists all four",
       {{Campo::Paziente, "ross"}},
       {"Rossi Mario", "ROSSINI ANNA", "Del Rosso Luca", "Ross\xEC Pia"}},
      {"rossi does not list Rossi with grave i",
       {{Campo::Paziente, "rossi"}},
       {"Rossi Mario", "ROSSINI ANNA"}},
      {"accented filter finds only itself", {{Campo::Paziente, "ROSS\xEC"}}, {"Ross\xEC Pia"}},
      {"blank filter inactive",
       {{Campo::Paziente, "   "}, {Campo::Esame, ""}},
       {"Rossi Mario", "ROSSINI ANNA", "Del Rosso Luca", "Ross\xEC Pia"}},
      {"leading and trailing blanks ignored",
       {{Campo::Paziente, "  rossi "}},
       {"Rossi Mario", "ROSSINI ANNA"}},
      {"inner blank kept", {{Campo::Paziente, "i a"}}, {"ROSSINI ANNA"}},
      {"two filters: AND",
       {{Campo::Paziente, "ross"}, {Campo::Esame, "glic"}},
       {"Rossi Mario", "Del Rosso Luca", "Ross\xEC Pia"}},
      {"filter on another field", {{Campo::Data, "/03/"}, {Campo::Esame, "emo"}}, {"ROSSINI ANNA"}},
      {"nothing matches", {{Campo::Paziente, "verdi"}}, {}},
  };
  for (const auto& c : casi) EXPECT_EQ(Pazienti(schede, c.filtri), c.attesi) << c.nome;
}

TEST(Selezione, OnlyExactSiIsAlarming) {
  // Only the exact kAllarmeSi text counts: an empty field, an upper-case spelling and a non-ASCII
  // spelling all read as not alarming.
  EXPECT_TRUE(Allarmante(Scheda("a", "b", kAllarmeSi)));
  EXPECT_FALSE(Allarmante(Scheda("a", "b", kAllarmeNo)));
  EXPECT_FALSE(Allarmante(Scheda("a", "b", "")));
  EXPECT_FALSE(Allarmante(Scheda("a", "b", "s\xEC")));
  EXPECT_FALSE(Allarmante(Scheda("a", "b", "SI")));
}

class SelezioneArchivio : public ::testing::Test {
 protected:
  void SetUp() override {
    // With Percorsi pointed at the new folder, ApriArchivio opens or creates the archive there, so
    // tests never share an archive file.
    dir_ = CartellaProva("sorbatel-sel-");
    Percorsi::ImpostaCartella(dir_.string());
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_F(SelezioneArchivio, ChosenLinesInArchiveOrderAndLastEqualLineWins) {
  auto a = ApriArchivio();
  a->Accoda(Scheda("Rossi", "Glicemia", kAllarmeSi, "prima"));
  a->Accoda(Scheda("Bianchi", "Emocromo", kAllarmeNo));
  a->Accoda(Scheda("Rossi", "Glicemia", kAllarmeNo, "terza"));  // same line as the first
  a->Accoda(Scheda("Verdi", "Urine", kAllarmeSi));

  const auto allarmanti = RigheScelte(*a, Allarmante);
  ASSERT_EQ(allarmanti.size(), 2u);
  // Built from a record with neither alarm nor notes, yet equal to the scanned line, so those two
  // fields do not enter a record's line.
  EXPECT_EQ(allarmanti[0], RigaScheda(Scheda("Rossi", "Glicemia")));
  EXPECT_EQ(allarmanti[1], RigaScheda(Scheda("Verdi", "Urine")));
  EXPECT_EQ(RigheScelte(*a, [](const TScheda&) { return true; }).size(), 4u);

  // The line of an alarming record also stands for a later, non-alarming twin.
  std::vector<std::pair<std::string, int>> chiamate;
  // Blanks around the searched line are ignored; the callback gets each record with that line
  // together with its number in archive order, counting from 1.
  CercaRiga(*a, "  " + allarmanti[0] + "  ", [&](const TScheda& s, int n) {
    chiamate.push_back({s.Leggi(Campo::Note), n});
  });
  EXPECT_EQ(chiamate, (std::vector<std::pair<std::string, int>>{{"prima", 1}, {"terza", 3}}));

  chiamate.clear();
  CercaRiga(*a, "nessuna", [&](const TScheda& s, int n) { chiamate.push_back({s.Leggi(Campo::Note), n}); });
  EXPECT_TRUE(chiamate.empty());
  a->Chiudi();
}

TEST_F(SelezioneArchivio, MissingArchiveIsCreatedEmpty) {
  auto a = ApriArchivio();
  EXPECT_TRUE(RigheScelte(*a, [](const TScheda&) { return true; }).empty());
  a->Chiudi();
  // Closing leaves the created, empty archive file on disk.
  EXPECT_TRUE(fs::exists(dir_ / Percorsi::kArchivio));
}

// Scans read the archive in blocks: every record is seen once, in order and
// with its own number, across block boundaries and up to an incomplete tail.
TEST_F(SelezioneArchivio, LargeArchiveScannedWholeAndInOrder) {
  // Every seventh record is alarming: that makes 1000 / 7 = 142 of them, the last being number
  // 994.
  constexpr int kRecord = 1000;
  auto a = ApriArchivio();
  std::vector<TScheda> schede;
  for (int n = 1; n <= kRecord; ++n)
    schede.push_back(Scheda("P" + std::to_string(n), n % 7 ? "Glicemia" : "Urine",
                            n % 7 ? kAllarmeNo : kAllarmeSi, std::to_string(n)));
  a->AccodaTutte(schede);
  a->Chiudi();
  {
    // Appends one byte less than a whole record, so the archive ends in an incomplete tail that
    // the scans must leave out.
    std::ofstream f(dir_ / Percorsi::kArchivio, std::ios::binary | std::ios::app);
    f << std::string(TScheda::kDimensione - 1, 'Z');
  }
  a = ApriArchivio();
  const auto tutte = RigheScelte(*a, [](const TScheda&) { return true; });
  ASSERT_EQ(tutte.size(), size_t(kRecord));
  for (int n = 1; n <= kRecord; ++n)
    ASSERT_EQ(tutte[size_t(n - 1)].substr(0, 25), Incolonna("P" + std::to_string(n), 25)) << n;
  const auto allarmanti = RigheScelte(*a, Allarmante);
  ASSERT_EQ(allarmanti.size(), size_t(kRecord / 7));
  EXPECT_EQ(allarmanti.back().substr(0, 25), Incolonna("P994", 25));

  std::vector<int> numeri;
  // tutte[998] is the line of record 999; because its patient name is unique, exactly one call is
  // expected, and the note written as the record's number checks the number that is passed along.
  CercaRiga(*a, tutte[998], [&](const TScheda& s, int n) {
    EXPECT_EQ(s.Leggi(Campo::Note), std::to_string(n));
    numeri.push_back(n);
  });
  EXPECT_EQ(numeri, std::vector<int>{999});
  a->Chiudi();
}
