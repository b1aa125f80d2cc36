/*
 * Tests the summary: `CostruisciIntervallo` builds dd/mm/yyyy bounds from day, month-name and year
 * selectors and classifies them, with `DataValida`, `PezzoMese` and `GiornoSelezionabile` checked
 * on their own. A fixture writes nine records into an archive in a temporary folder, and each
 * check reopens it with `ApriArchivio`. `RigheRiepilogo` and `SchedeRiepilogo` must pick one
 * patient's records within the interval, optionally by exam text, in archive order, and throw
 * `EDataRiepilogo` on a bad date.
 */
#include "core/summary/Riepilogo.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/archive/Archivio.h"
#include "core/common/Percorsi.h"
#include "core/lists/Righe.h"
#include "core/summary/Intervallo.h"
#include "support/CartellaProva.h"

namespace fs = std::filesystem;

TEST(Intervallo, DatesAreBuiltFromTheSelectorsAndChecked) {
  using E = TEsitoIntervallo;
  // Each case gives the selector texts, the expected start and end texts, and the outcome; the
  // same year feeds both bounds.
  const struct {
    const char* nome;
    const char *gi, *mi, *gf, *mf, *anno;
    const char *inizio, *fine;
    E esito;
  } casi[] = {
      {"whole year", "01", "Gennaio", "31", "Dicembre", "2024", "01/01/2024", "31/12/2024", E::Valido},
      {"blanks and case", " 05 ", " mARZO ", "07", "MARZO", " 2024 ", "05/03/2024", "07/03/2024", E::Valido},
      {"31 April", "31", "Aprile", "30", "Giugno", "2024", "31/04/2024", "", E::InizioInesistente},
      {"29 February, leap year", "01", "Febbraio", "29", "Febbraio", "2024", "01/02/2024", "29/02/2024",
       E::Valido},
      {"29 February, common year", "01", "Febbraio", "29", "Febbraio", "2023", "01/02/2023", "29/02/2023",
       E::FineInesistente},
      {"1900 is not a leap year", "29", "Febbraio", "01", "Marzo", "1900", "29/02/1900", "",
       E::InizioInesistente},
      {"2000 is", "29", "Febbraio", "01", "Marzo", "2000", "29/02/2000", "01/03/2000", E::Valido},
      {"unknown start month", "05", "Marz", "10", "Marzo", "2024", "", "", E::InizioInesistente},
      {"unknown end month", "05", "Marzo", "10", "Mars", "2024", "05/03/2024", "", E::FineInesistente},
      {"start after end", "15", "Marzo", "10", "Marzo", "2024", "15/03/2024", "10/03/2024", E::Invertito},
      {"later month, earlier day", "20", "Gennaio", "10", "Febbraio", "2024", "20/01/2024", "10/02/2024",
       E::Valido},
      {"equal dates", "10", "Marzo", "10", "Marzo", "2024", "10/03/2024", "10/03/2024", E::Valido},
      {"year 0", "01", "Gennaio", "02", "Gennaio", "0000", "01/01/0000", "", E::InizioInesistente},
      {"three-digit year", "01", "Gennaio", "02", "Gennaio", "202", "01/01/202", "", E::InizioInesistente},
      {"day 00", "00", "Gennaio", "02", "Gennaio", "2024", "00/01/2024", "", E::InizioInesistente},
      {"day of one digit", "5", "Gennaio", "06", "Gennaio", "2024", "5/01/2024", "", E::InizioInesistente},
  };
  for (const auto& c : casi) {
    // The argument order is day, month, year for the start, then for the end.
    const TIntervallo i = CostruisciIntervallo(c.gi, c.mi, c.anno, c.gf, c.mf, c.anno);
    EXPECT_EQ(i.inizio, c.inizio) << c.nome;
    EXPECT_EQ(i.fine, c.fine) << c.nome;
    // The built text is kept even when it names no real day (31/04/2024); the end is empty when
    // the start fails or the end month is unknown.
    EXPECT_EQ(i.esito, c.esito) << c.nome;
    // Ties `DataValida` to the outcome: only an `InizioInesistente` case has an invalid start
    // text, including the empty one from an unknown month.
    EXPECT_EQ(DataValida(c.inizio), c.esito != E::InizioInesistente) << c.nome;
  }
}

TEST(Intervallo, OnlyStrictDdMmYyyyIsADate) {
  // Years 0001 to 9999 are accepted; 2400 is a leap year and 2100 is not, while padding, one-digit
  // parts, other separators and trailing text are refused.
  for (const char* t : {"31/12/9999", "01/01/0001", "29/02/2400"}) EXPECT_TRUE(DataValida(t)) << t;
  for (const char* t : {"", "1/3/2024", "01-03-2024", "01/03/24", " 01/03/2024", "01/13/2024", "32/01/2024",
                        "0a/03/2024", "29/02/2100", "01/03/2024x"})
    EXPECT_FALSE(DataValida(t)) << t;
}

TEST(Intervallo, MonthTableAndDaySelector) {
  const char* pezzi[] = {"/01/", "/02/", "/03/", "/04/", "/05/", "/06/",
                         "/07/", "/08/", "/09/", "/10/", "/11/", "/12/"};
  // Entry `i` of `kNomiMesi` maps to month `i + 1` as two digits between slashes.
  for (int i = 0; i < 12; ++i) EXPECT_EQ(PezzoMese(kNomiMesi[i]), pezzi[i]) << kNomiMesi[i];
  EXPECT_EQ(PezzoMese("  SETTEMBRE\t"), "/09/");
  EXPECT_EQ(PezzoMese(""), "");
  // Blanks and case are ignored, but an abbreviation gives the empty piece.
  EXPECT_EQ(PezzoMese("Sett"), "");
  for (const char* g : {"01", "09", "31", " 15 "}) EXPECT_TRUE(GiornoSelezionabile(g)) << g;
  // A selectable day is exactly two digits from 01 to 31 once blanks are trimmed.
  for (const char* g : {"", "00", "32", "1", "001", "1a"}) EXPECT_FALSE(GiornoSelezionabile(g)) << g;
}

namespace {
// Only the patient, code, exam and date vary; every record gets the result "1".
TScheda Scheda(const std::string& paziente, const std::string& codFisc, const std::string& esame,
               const std::string& data) {
  TScheda s;
  s.Scrivi(Campo::Paziente, paziente);
  s.Scrivi(Campo::CodFisc, codFisc);
  s.Scrivi(Campo::Esame, esame);
  s.Scrivi(Campo::Data, data);
  s.Scrivi(Campo::Risultato, "1");
  return s;
}

const std::string kRossi = "RSSMRA80A01H501U";
const std::string kBianchi = "BNCNNA85M41F205X";
}  // namespace

class RiepilogoArchivio : public ::testing::Test {
 protected:
  // The folder must be set before `ApriArchivio` so the archive is made there; `Chiudi` lets each
  // later open see the nine records.
  void SetUp() override {
    dir_ = CartellaProva("sorbatel-riep-");
    Percorsi::ImpostaCartella(dir_.string());
    auto a = ApriArchivio();
    for (const TScheda& s : schede_) a->Accoda(s);
    a->Chiudi();
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The patients' names of the lines, in order.
  std::vector<std::string> Nomi(const TRichiestaRiepilogo& r) {
    std::vector<std::string> v;
    // Each call opens the archive afresh.
    for (const std::string& riga : RigheRiepilogo(*ApriArchivio(), r)) v.push_back(Testo(riga));
    return v;
  }
  // With no double space in the line, the whole line is returned.
  static std::string Testo(const std::string& riga) { return riga.substr(0, riga.find("  ")); }

  fs::path dir_;
  // For Rossi in March 2024 only r1, r2, r3 and r7 qualify (r4, r5 and r6 fall outside), and they
  // are listed in archive order, so r7 (20/03) follows r3 (31/03).
  std::vector<TScheda> schede_ = {
      Scheda("r1", kRossi, "Glicemia", "01/03/2024"),              // start date
      Scheda("b1", kBianchi, "Glicemia", "05/03/2024"),            // other patient
      Scheda("r2", "rssmra80a01h501u", "Emocromo", "10/03/2024"),  // code in small letters
      Scheda("r3", kRossi, "GLIC post prandiale", "31/03/2024"),   // end date
      Scheda("r4", kRossi, "glicemia", "29/02/2024"),              // the day before
      Scheda("r5", kRossi, "Colesterolo", "01/04/2024"),           // the day after
      Scheda("b2", kBianchi, "Emocromo", "15/03/2024"),
      Scheda("r6", kRossi, "Glicemia", "15/03/2023"),  // same day, other year
      Scheda("r7", kRossi, "Emoglobina glicata", "20/03/2024"),
  };
};

TEST_F(RiepilogoArchivio, OnePatientWithinTheIntervalInArchiveOrder) {
  using V = std::vector<std::string>;
  const struct {
    const char* nome;
    TRichiestaRiepilogo r;
    // One criterion for patient and interval, two once a non-blank exam text is given.
    int criteri;
    V attesi;
  } casi[] = {
      {"all exams, bounds included", {kRossi, "", "01/03/2024", "31/03/2024"}, 1, {"r1", "r2", "r3", "r7"}},
      {"blank exam is no exam", {kRossi, "   ", "01/03/2024", "31/03/2024"}, 1, {"r1", "r2", "r3", "r7"}},
      {"code in other case, with blanks",
       {"  rssMRA80a01h501U ", "", "01/03/2024", "31/03/2024"},
       1,
       {"r1", "r2", "r3", "r7"}},
      {"glic: any case, anywhere in the exam",
       {kRossi, "glic", "01/03/2024", "31/03/2024"},
       2,
       {"r1", "r3", "r7"}},
      {"exam alone never lists another patient", {kBianchi, "GLIC", "01/01/2024", "31/12/2024"}, 2, {"b1"}},
      {"one-day interval", {kRossi, "", "10/03/2024", "10/03/2024"}, 1, {"r2"}},
      {"interval across the year's data", {kRossi, "", "01/01/2023", "31/12/2023"}, 1, {"r6"}},
      {"nobody", {"XXXXXXXXXXXXXXXX", "", "01/01/2024", "31/12/2024"}, 1, {}},
      {"exam nobody had", {kRossi, "urine", "01/01/2024", "31/12/2024"}, 2, {}},
  };
  for (const auto& c : casi) {
    EXPECT_EQ(ContaCriteri(c.r), c.criteri) << c.nome;
    EXPECT_EQ(Nomi(c.r), c.attesi) << c.nome;
    // The records behind the lines, one for one.
    std::vector<std::string> righe;
    // Each selected record, formatted by `RigaScheda`, must equal the line at the same place.
    for (const TScheda& s : SchedeRiepilogo(*ApriArchivio(), c.r)) righe.push_back(RigaScheda(s));
    EXPECT_EQ(righe, RigheRiepilogo(*ApriArchivio(), c.r)) << c.nome;
  }
}

TEST_F(RiepilogoArchivio, LinesAreTheResultLines) {
  const auto righe = RigheRiepilogo(*ApriArchivio(), {kRossi, "emocromo", "01/03/2024", "31/03/2024"});
  ASSERT_EQ(righe.size(), 1u);
  // `schede_[2]` is r2, found by "emocromo" in a different case and by its code in small letters.
  EXPECT_EQ(righe[0], RigaScheda(schede_[2]));
}

TEST_F(RiepilogoArchivio, ADamagedDateFailsTheWholeSummaryOnlyWhenItsRecordIsSelected) {
  {
    auto a = ApriArchivio();
    // An impossible date on Bianchi's record, added after the fixture's records.
    a->Accoda(Scheda("b3", kBianchi, "Glicemia", "31/02/2024"));  // another patient: never read
    a->Chiudi();
  }
  EXPECT_EQ(Nomi({kRossi, "", "01/03/2024", "31/03/2024"}),
            (std::vector<std::string>{"r1", "r2", "r3", "r7"}));
  // Throws only once the damaged record's patient is selected; Rossi's summary is unaffected.
  EXPECT_THROW(Nomi({kBianchi, "", "01/03/2024", "31/03/2024"}), EDataRiepilogo);
  EXPECT_THROW(SchedeRiepilogo(*ApriArchivio(), {kBianchi, "", "01/03/2024", "31/03/2024"}), EDataRiepilogo);
  // Nor may the interval itself be anything but two dates.
  EXPECT_THROW(Nomi({kRossi, "", "", "31/03/2024"}), EDataRiepilogo);
}
