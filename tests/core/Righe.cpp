/*
 * Tests for the fixed-width line built from a record: Incolonna pads with blanks or cuts to a
 * width counted in bytes, and RigaScheda lays out a TScheda's fields in columns. Grezzo writes
 * field bytes straight into the record so that leading and trailing blanks reach RigaScheda
 * untouched, and each TCaso pairs such raw fields with the line expected.
 */
#include "core/lists/Righe.h"

#include <gtest/gtest.h>

#include "core/archive/Scheda.h"

namespace {
// Stores the bytes as they are, blanks included, as a file written elsewhere may hold them.
void Grezzo(TScheda& s, Campo c, const std::string& testo) {
  const TCampoInfo& info = InfoCampo(c);
  auto& b = s.Byte();
  // Each field is length-prefixed: the byte at the field's offset holds the count, and the
  // characters follow it.
  b[info.offset] = static_cast<unsigned char>(testo.size());
  for (std::size_t i = 0; i < testo.size(); ++i)
    b[info.offset + 1 + i] = static_cast<unsigned char>(testo[i]);
}

// One raw value per field of the line, in the order they are written, then the whole line
// expected.
struct TCaso {
  const char* nome;
  std::string paziente, data, esame, risultato, um, rife, esito;
  std::string atteso;
};

std::string Blank(std::size_t n) { return std::string(n, ' '); }
}  // namespace

TEST(Righe, IncolonnaFillsOrCuts) {
  EXPECT_EQ(Incolonna("abc", 5), "abc  ");
  EXPECT_EQ(Incolonna("abcdef", 3), "abc");
  EXPECT_EQ(Incolonna("", 2), "  ");
  EXPECT_EQ(Incolonna("abc", 0), "");
  EXPECT_EQ(Incolonna("\xF2\x80", 3), "\xF2\x80 ");  // one byte, one character
}

TEST(Righe, RigaSchedaLayout) {
  const std::string nome30 = "ABCDEFGHIJKLMNOPQRSTUVWXYZ1234";
  const std::string esame120(120, 'e');
  // Widths traced: 20 for the date part, plus 28, 24, 20, 21 and 2, gives 115; with the 25-wide
  // name that is 140, the length with an empty outcome.
  const std::string fisso =  // the common tail of most rows: "x" in every other column
      "  Data: 01/02/2024  " + Incolonna("Glicemia", 28) + "  Valore: " + Incolonna("95", 14) +
      "  UM: " + Incolonna("mg/dl", 14) + "  Rif. " + Incolonna("70-110", 14) + "  ";
  const TCaso casi[] = {
      {"name of 30 keeps 25", nome30, "01/02/2024", "Glicemia", "95", "mg/dl", "70-110", "NELLA NORMA",
       nome30.substr(0, 25) + fisso + "NELLA NORMA"},
      {"name of 11 padded by 14", "Rossi Mario", "01/02/2024", "Glicemia", "95", "mg/dl", "70-110", "X",
       "Rossi Mario" + Blank(14) + fisso + "X"},
      {"blanks around fields removed, inner blanks kept", "  Rossi  Mario ", "01/02/2024", "Glicemia  ",
       " 95 ", "mg/dl", "70-110", "  FUORI NORMA  ", "Rossi  Mario" + Blank(13) + fisso + "FUORI NORMA"},
      {"empty outcome: 140 characters", "Rossi Mario", "01/02/2024", "Glicemia", "95", "mg/dl", "70-110", "",
       "Rossi Mario" + Blank(14) + fisso},
      {"long outcome not cut", "R", "01/02/2024", "Glicemia", "95", "mg/dl", "70-110", std::string(50, 'o'),
       "R" + Blank(24) + fisso + std::string(50, 'o')},
      {"exam of 120 cut to 28", "R", "", esame120, "", "", "", "",
       "R" + Blank(24) + "  Data: " + Blank(10) + "  " + std::string(28, 'e') + "  Valore: " + Blank(14) +
           "  UM: " + Blank(14) + "  Rif. " + Blank(14) + "  "},
      {"Windows-1252 letters count as one", "Nicol\xF2 \x80", "01/02/2024", "Glicemia", "95", "mg/dl",
       "70-110", "\x80", "Nicol\xF2 \x80" + Blank(17) + fisso + "\x80"},
  };
  for (const TCaso& c : casi) {
    TScheda s;
    Grezzo(s, Campo::Paziente, c.paziente);
    Grezzo(s, Campo::Data, c.data);
    Grezzo(s, Campo::Esame, c.esame);
    Grezzo(s, Campo::Risultato, c.risultato);
    Grezzo(s, Campo::UM, c.um);
    Grezzo(s, Campo::Rife, c.rife);
    Grezzo(s, Campo::Esito, c.esito);
    // Fields outside the line change nothing.
    s.Scrivi(Campo::CodFisc, "RSSMRA80A01H501U");
    s.Scrivi(Campo::Note, "nota");
    const std::string riga = RigaScheda(s);
    EXPECT_EQ(riga, c.atteso) << c.nome;
    // The name is always padded or cut to 25 bytes, so the date label starts at byte 25 whatever
    // the name's length.
    EXPECT_EQ(riga.substr(25, 8), "  Data: ") << c.nome;
  }
}
