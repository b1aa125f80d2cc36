#include "core/access/Ini.h"

#include <gtest/gtest.h>

#include <string>

namespace {
// Other sections, a comment, a blank line, CRLF and LF endings, and a last
// line without an ending: none of it may change when Valore is written.
const std::string kFile =
    "; installazione\r\n"
    "[Altro]\r\n"
    "Valore=non toccare\r\n"
    "\r\n"
    "[accesso]\n"
    "Utente = x \r\n"
    "  VALORE =  0A1B  \r\n"
    "Dopo=1\r\n"
    "[Fine]\r\n"
    "Ultima=senza a capo";
}  // namespace

TEST(Ini, ReadsTheFirstMatchingKeyOfTheSection) {
  EXPECT_EQ(Ini::LeggiValore(kFile, "Accesso", "Valore"), "0A1B");
  EXPECT_EQ(Ini::LeggiValore(kFile, "ALTRO", "valore"), "non toccare");
  EXPECT_EQ(Ini::LeggiValore(kFile, "Fine", "Ultima"), "senza a capo");
  EXPECT_EQ(Ini::LeggiValore("[Accesso]\r\nValore=\"AB\"\r\nValore=CD\r\n", "Accesso", "Valore"), "AB");
  EXPECT_EQ(Ini::LeggiValore("\xEF\xBB\xBF[Accesso]\nValore=AB\n", "Accesso", "Valore"), "AB");
}

TEST(Ini, MissingFileSectionOrKeyReadsEmpty) {
  const std::string casi[] = {"", "[Altro]\r\nValore=AB\r\n", "[Accesso]\r\nValor=AB\r\n",
                              "Valore=AB\r\n[Accesso]\r\n", "[Accesso\r\nValore=AB\r\n"};
  for (const std::string& t : casi) EXPECT_EQ(Ini::LeggiValore(t, "Accesso", "Valore"), "") << t;
}

TEST(Ini, WriteReplacesOnlyTheKeysLine) {
  std::string atteso = kFile;
  const std::string vecchia = "  VALORE =  0A1B  ";
  atteso.replace(atteso.find(vecchia), vecchia.size(), "Valore=FFEE");
  EXPECT_EQ(Ini::ImpostaValore(kFile, "Accesso", "Valore", "FFEE"), atteso);
}

TEST(Ini, WriteAddsMissingKeyOrSection) {
  struct {
    std::string prima, dopo;
  } casi[] = {
      {"", "[Accesso]\r\nValore=AB\r\n"},
      {"[Altro]\nX=1\n", "[Altro]\nX=1\n[Accesso]\nValore=AB\n"},
      {"[Altro]\r\nX=1", "[Altro]\r\nX=1\r\n[Accesso]\r\nValore=AB\r\n"},
      // The key joins its section after the section's last entry, not after the blank lines.
      {"[Accesso]\r\nA=1\r\n\r\n[Altro]\r\nValore=9\r\n",
       "[Accesso]\r\nA=1\r\nValore=AB\r\n\r\n[Altro]\r\nValore=9\r\n"},
      {"[Accesso]\r\n[Altro]\r\n", "[Accesso]\r\nValore=AB\r\n[Altro]\r\n"},
      {"[Accesso]", "[Accesso]\r\nValore=AB\r\n"},
  };
  for (const auto& c : casi) {
    std::string scritto = Ini::ImpostaValore(c.prima, "Accesso", "Valore", "AB");
    EXPECT_EQ(scritto, c.dopo) << c.prima;
    EXPECT_EQ(Ini::LeggiValore(scritto, "Accesso", "Valore"), "AB");
  }
}

// Stores written on other systems end their lines with CR LF, LF or a bare CR;
// each is a line end, and a rewrite keeps every line's own ending.
TEST(Ini, EveryLineEndingSeparatesLines) {
  struct {
    std::string prima, dopo;
  } casi[] = {
      {"[Altro]\rValore=99\r[Accesso]\rValore=0A1B\r", "[Altro]\rValore=99\r[Accesso]\rValore=AB\r"},
      {"[Accesso]\rValore=0A1B", "[Accesso]\rValore=AB"},
      {"[Accesso]\r\nX=1\rValore=0A1B\nY=2\r", "[Accesso]\r\nX=1\rValore=AB\nY=2\r"},
      // Added lines take the ending of the file's first line.
      {"[Altro]\rX=1\r", "[Altro]\rX=1\r[Accesso]\rValore=AB\r"},
      {"[Accesso]\rX=1", "[Accesso]\rX=1\rValore=AB\r"},
  };
  for (const auto& c : casi) {
    if (c.prima.find("0A1B") != std::string::npos) {
      EXPECT_EQ(Ini::LeggiValore(c.prima, "Accesso", "Valore"), "0A1B") << c.prima;
    }
    const std::string scritto = Ini::ImpostaValore(c.prima, "Accesso", "Valore", "AB");
    EXPECT_EQ(scritto, c.dopo) << c.prima;
    EXPECT_EQ(Ini::LeggiValore(scritto, "Accesso", "Valore"), "AB") << c.prima;
    EXPECT_EQ(Ini::LeggiValore(scritto, "Altro", "Valore"), Ini::LeggiValore(c.prima, "Altro", "Valore"));
  }
}
