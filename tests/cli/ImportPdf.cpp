// The report import from a terminal: what it prints of a report, and what it
// does with a file it cannot read.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "../core/support/CartellaProva.h"
#include "core/referti/Importazione.h"

namespace fs = std::filesystem;

namespace {
std::string LeggiFile(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}
}  // namespace

TEST(ImportPdf, PrintsTheReportDataThenTheRowsAsCsv) {
  TReferto r;
  r.paziente = "Nicol\xF2 Rossi";
  r.codFisc = "RSSNCL80A01H501U";
  r.dataPrelievo = "04/03/2025";
  r.numero = "118; bis";
  r.righe = {{"Glicemia", "112", "mg/dL", "70 - 100", false},
             {"Emoglobina", "11,2", "g/dL", "12 - 16", true},
             {"HDL \"diretto\"", "55", "mg/dL", "> 40", false},
             {"Nitriti", "presente", "", "assente", false},
             {"Colore", "giallo", "", "", true},
             {"Peso specifico", "1.020", "", "", false}};
  EXPECT_EQ(TestoReferto(r),
            "Paziente: Nicol\xC3\xB2 Rossi\n"
            "Codice fiscale: RSSNCL80A01H501U\n"
            "Data prelievo: 04/03/2025\n"
            "Data referto: \n"
            "Referto n.: 118; bis\n"
            "\n"
            "Esame;Risultato;U.M.;Valori di riferimento;Segnalazione\n"
            "Glicemia;112;mg/dL;70 - 100;\xE2\x96\xB2\n"
            "Emoglobina;11,2;g/dL;12 - 16;\xE2\x96\xBC da verificare\n"
            "\"HDL \"\"diretto\"\"\";55;mg/dL;> 40;\xE2\x9C\x93\n"
            "Nitriti;presente;;assente;\xE2\x97\x8F\n"
            "Colore;giallo;;;da verificare\n"
            "Peso specifico;1.020;;;\n");
}

TEST(ImportPdf, CsvQuotesOnlyWhatNeedsIt) {
  const std::pair<const char*, const char*> casi[] = {{"", ""},
                                                      {"a b", "a b"},
                                                      {"a;b", "\"a;b\""},
                                                      {"\"", "\"\"\"\""},
                                                      {"x\ny", "\"x\ny\""},
                                                      {"1,5 - 3", "1,5 - 3"},
                                                      {"a\"b;c", "\"a\"\"b;c\""}};
  for (const auto& [campo, atteso] : casi) EXPECT_EQ(CampoCsv(campo), atteso) << campo;
}

// A file that is no PDF: a message naming it, exit 1, nothing written into
// the program folder, with or without --dry-run. No file at all is the same.
TEST(ImportPdf, UnreadableFileChangesNothing) {
  const fs::path dir = CartellaProva("sorbatel-cli-pdf-");
  const fs::path falso = dir / "falso.pdf";
  std::ofstream(falso, std::ios::binary) << "not a PDF at all";
  for (const std::string extra : {"", " --dry-run"}) {
    for (const fs::path& file : {falso, dir / "manca.pdf"}) {
      const fs::path programma = dir / "programma";
      fs::create_directories(programma);
      const fs::path err = dir / "err.txt";
      const std::string comando = std::string("'") + SORBATEL_CLI + "' --dir '" + programma.string() +
                                  "' import-pdf '" + file.string() + "'" + extra + " >'" +
                                  (dir / "out.txt").string() + "' 2>'" + err.string() + "'";
      const int rc = std::system(comando.c_str());
      ASSERT_TRUE(WIFEXITED(rc));
      EXPECT_EQ(WEXITSTATUS(rc), 1) << comando;
      EXPECT_EQ(LeggiFile(dir / "out.txt"), "") << comando;
      EXPECT_EQ(LeggiFile(err), "sorbatel-cli: " + file.string() +
                                    ": non \xC3\xA8 un PDF leggibile, o \xC3\xA8 danneggiato\n");
      EXPECT_TRUE(fs::is_empty(programma)) << comando;
      fs::remove_all(programma);
    }
  }
  // The command needs its file.
  const int rc = std::system(
      (std::string("'") + SORBATEL_CLI + "' --dir '" + dir.string() + "' import-pdf --dry-run 2>/dev/null")
          .c_str());
  EXPECT_EQ(WEXITSTATUS(rc), 2);
  fs::remove_all(dir);
}
