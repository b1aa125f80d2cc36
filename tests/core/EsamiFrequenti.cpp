/*
 * Tests the frequent-exams list. Riga builds a fixed-width line from exam, unit and reference, and
 * Dividi splits one back. Decodifica and Carica turn file bytes into trimmed lines, Precede and
 * Posizione keep the list in order, and Salva writes it with CRLF line ends. A full line is 50
 * exam columns, "  UM: ", 25 unit columns, "  Rif. " and 25 reference columns: 50+6+25+7+25 = 113
 * characters.
 */
#include "core/frequent/EsamiFrequenti.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/common/FileIo.h"
#include "core/common/Testo.h"
#include "core/lists/Righe.h"
#include "support/CartellaProva.h"

namespace fs = std::filesystem;
using namespace EsamiFrequenti;

namespace {
std::string Blank(std::size_t n) { return std::string(n, ' '); }

void Scrivi(const fs::path& p, const std::string& byte) { std::ofstream(p, std::ios::binary) << byte; }

std::string Leggi(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// One splitting case; lunghezza pins the input's width, so a change to the layout shows up as a
// length mismatch rather than a silent change of meaning.
struct TRigaCaso {
  const char* nome;
  std::string riga;
  std::size_t lunghezza;  // of the line as given
  TVoce atteso;
};
}  // namespace

TEST(EsamiFrequenti, LineBuildingAndSplitting) {
  const std::string e50(50, 'E'), u25(25, 'U'), r25(25, 'R');
  // The line Riga makes for an exam alone. Trimmed, it ends at "Rif.": 50+6+25+6 = 87 characters,
  // the case checked below.
  const std::string soloEsame = "Glicemia" + Blank(42) + "  UM: " + Blank(25) + "  Rif. " + Blank(25);
  const TRigaCaso casi[] = {
      {"full-width fields, no padding", Riga(e50, u25, r25), 113, {e50, u25, r25}},
      {"fields trimmed, filled and cut",
       Riga("  Emocromo ", " mg/dl", std::string(30, 'x') + " "),
       113,
       {"Emocromo", "mg/dl", std::string(25, 'x')}},
      {"only an exam", Riga("Glicemia", "", " "), 113, {"Glicemia", "", ""}},
      {"only an exam, ending at \"Rif.\" after a reload", Testo::Trim(soloEsame), 87, {"Glicemia", "", ""}},
      {"hand-written text in the literal columns is dropped",
       Incolonna("Colesterolo", 50) + "**UM:*" + Incolonna("mg/dl", 25) + "##Rif.#" + "< 200",
       93,
       {"Colesterolo", "mg/dl", "< 200"}},
      {"shorter than 57: only an exam",
       "Transaminasi GOT" + Blank(34) + "UM U/L",
       56,
       {"Transaminasi GOT", "", ""}},
      {"unit only partly there", Incolonna("Sodio", 50) + "  UM: mEq", 59, {"Sodio", "mEq", ""}},
      {"an empty line", "", 0, {"", "", ""}},
      {"Windows-1252 letters count one each",
       Riga("Attivit\xE0 \x80", "\xB5g/l", ""),
       113,
       {"Attivit\xE0 \x80", "\xB5g/l", ""}},
  };
  // Each line is split as given, trimmed and padded with 20 blanks, so Dividi must ignore trailing
  // blanks. Reloaded lines have been trimmed.
  for (const TRigaCaso& c : casi) {
    EXPECT_EQ(c.riga.size(), c.lunghezza) << c.nome;
    for (const std::string& forma : {c.riga, Testo::Trim(c.riga), c.riga + Blank(20)}) {
      const TVoce v = Dividi(forma);
      EXPECT_EQ(v.esame, c.atteso.esame) << c.nome;
      EXPECT_EQ(v.um, c.atteso.um) << c.nome;
      EXPECT_EQ(v.rife, c.atteso.rife) << c.nome;
    }
  }
  // Riga pads every field to its full width even when the field is empty.
  EXPECT_EQ(Riga("Glicemia", "", ""), soloEsame);
  // Each field is padded to 25: "mg/dl" (5 characters) gets 20 blanks and "70-110" (6 characters)
  // gets 19.
  EXPECT_EQ(Riga("Glicemia", "mg/dl", "70-110"),
            "Glicemia" + Blank(42) + "  UM: mg/dl" + Blank(20) + "  Rif. 70-110" + Blank(19));
}

// Lines end at CRLF, LF or CR alone. A final line break adds no empty line, and blanks and tabs
// around each line are trimmed. A BOM picks UTF-8 or UTF-16. Characters the code page holds become
// single bytes, and the others become "?", as do malformed UTF-8 bytes.
TEST(EsamiFrequenti, LoadingDecodesAndTrims) {
  const struct {
    const char* nome;
    std::string byte;
    std::vector<std::string> righe;
  } casi[] = {
      {"Windows-1252 bytes stay as they are",
       "Attivit\xE0 \x80\r\n  Glicemia  \r\n",
       {"Attivit\xE0 \x80", "Glicemia"}},
      {"UTF-8 with BOM",
       "\xEF\xBB\xBFNicol\xC3\xB2 \xE2\x82\xAC\r\n\xCE\xA9 \xF0\x9F\x98\x80",
       {"Nicol\xF2 \x80", "? ?"}},
      {"UTF-8 with BOM, malformed bytes",
       "\xEF\xBB\xBF"
       "a\xC3"
       "b\xE2\x82"
       "\r\nc\xFF",
       {"a?b?", "c?"}},
      {"UTF-16 LE with BOM",
       std::string("\xFF\xFE"
                   "N\0\xF2\0\r\0\n\0\xAC\x20",
                   12),
       {"N\xF2", "\x80"}},
      {"UTF-16 BE with BOM", std::string("\xFE\xFF\0N\0\xF2\0\n\x20\xAC", 10), {"N\xF2", "\x80"}},
      {"empty lines kept, last line break adds none", "\r\nb\r\n\r\n\tc \r\n", {"", "b", "", "c"}},
      {"LF or CR alone end a line", "a\nb\rc", {"a", "b", "c"}},
      {"an empty file", "", {}},
      {"a UTF-8 BOM alone", "\xEF\xBB\xBF", {}},
  };
  for (const auto& c : casi) EXPECT_EQ(Decodifica(c.byte), c.righe) << c.nome;

  const fs::path dir = CartellaProva("frequenti-");
  // A file that does not exist loads as an empty list and throws nothing.
  EXPECT_TRUE(Carica((dir / "manca.lst").string()).empty());
  Scrivi(dir / "e.lst", "Glicemia   \r\n\r\n Sodio\r\n");
  EXPECT_EQ(Carica((dir / "e.lst").string()), (std::vector<std::string>{"Glicemia", "", "Sodio"}));
  // A folder where the file should be cannot be read: that is a failure, not an empty list.
  fs::create_directory(dir / "cartella.lst");
  // A directory in the file's place must throw FileIo::EFileIo instead of loading as empty.
  EXPECT_THROW(Carica((dir / "cartella.lst").string()), FileIo::EFileIo);
  fs::remove_all(dir);
}

// Precede compares byte by byte, treating ASCII lowercase letters as capitals; a prefix comes
// before any longer text.
TEST(EsamiFrequenti, ListOrderFoldsOnlyAsciiLetters) {
  EXPECT_TRUE(Precede("abc", "ABD"));
  EXPECT_TRUE(Precede("ABC", "abd"));
  EXPECT_FALSE(Precede("abc", "ABC"));
  EXPECT_FALSE(Precede("ABC", "abc"));
  EXPECT_TRUE(Precede("", "a"));
  EXPECT_TRUE(Precede("Glic", "glicemia"));
  // Letters compare as capitals: "a" is "A" (65), before "_" (95) and "[" (91).
  EXPECT_TRUE(Precede("a", "_"));
  EXPECT_TRUE(Precede("z", "["));
  // Every other character by its code: accented letters after Z, "È" (200) before "è" (232).
  EXPECT_TRUE(Precede("z", "\xE8"));
  EXPECT_TRUE(Precede("\xC8", "\xE8"));
  EXPECT_FALSE(Precede("\xE8", "\xC8"));

  std::vector<std::string> lista;
  // Each name goes in at the index Posizione returns. For equal folded texts that index lies after
  // the ones already present, so arrival order is kept.
  for (const char* r : {"sodio", "Azotemia", "", "glicemia", "Glicemia", "\xC8sterasi", "Zinco", "GLICEMIA"})
    lista.insert(lista.begin() + static_cast<std::ptrdiff_t>(Posizione(lista, r)), r);
  // Equal texts keep the order they came in.
  EXPECT_EQ(lista, (std::vector<std::string>{"", "Azotemia", "glicemia", "Glicemia", "GLICEMIA", "sodio",
                                             "Zinco", "\xC8sterasi"}));
}

// Salva ends every line with CRLF, the last one too; an empty list gives an empty file.
TEST(EsamiFrequenti, SavingWritesCrLfAndFailureKeepsTheOldFile) {
  const fs::path dir = CartellaProva("frequenti-");
  const std::string file = (dir / "Esami_Frequenti.lst").string();
  const std::string voce = Riga("glicemia", "mg/dl", "70-110");
  Salva(file, {"", "Azotemia", voce, "Sodio"});
  EXPECT_EQ(Leggi(file), "\r\nAzotemia\r\n" + voce + "\r\nSodio\r\n");
  // The full padding is kept on save; the next load trims it.
  EXPECT_EQ(Carica(file), (std::vector<std::string>{"", "Azotemia", Testo::Trim(voce), "Sodio"}));

  Salva(file, {});
  EXPECT_EQ(Leggi(file), "");

  Salva(file, {"Glicemia"});
  // The next write fails, so Salva throws, and the file must still hold the old content with no
  // temporary file left in the folder.
  FileIo::FallisciProssimeScritture(1);
  EXPECT_THROW(Salva(file, {"Azotemia", "Sodio"}), FileIo::EFileIo);
  EXPECT_EQ(Leggi(file), "Glicemia\r\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);  // no temporary left
  fs::remove_all(dir);
}
