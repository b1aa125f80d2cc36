#include "core/common/Testo.h"

#include <gtest/gtest.h>

TEST(Testo, TrimRemovesCodes32AndBelowOnly) {
  EXPECT_EQ(Testo::Trim(""), "");
  EXPECT_EQ(Testo::Trim(" \t\r\n\x01"), "");
  EXPECT_EQ(Testo::Trim("\x1F a b \x20"), "a b");
  EXPECT_EQ(Testo::Trim("\xA0x\xA0"), "\xA0x\xA0");  // no-break space is above 32
}

TEST(Testo, UpperCaseFoldsAsciiOnly) {
  EXPECT_EQ(Testo::MaiuscoleAscii("abc xyz \xE0\xEC 1"), "ABC XYZ \xE0\xEC 1");
}

TEST(Testo, Cp1252RoundTripAndSubstitute) {
  for (int b = 0; b < 256; ++b) EXPECT_EQ(Testo::ACp1252(Testo::DaCp1252(static_cast<unsigned char>(b))), b);
  EXPECT_EQ(Testo::DaCp1252(0x80), U'\u20AC');
  EXPECT_EQ(Testo::DaCp1252(0xEC), U'\u00EC');
  EXPECT_EQ(Testo::ACp1252(U'\u20AC'), 0x80);
  EXPECT_EQ(Testo::ACp1252(U'\u0100'), '?');
  EXPECT_EQ(Testo::ACp1252(U'\U0001F600'), '?');
}

// The fold once had five copies, each with its own coverage (report words,
// range reading, units, demo fiscal codes, exam keys); every letter one of
// them folded is folded for all, so no reader loses a case.
TEST(Testo, FoldCoversEveryLetterAnyCopyFolded) {
  const struct {
    const char* testo;
    const char* piegato;
  } casi[] = {
      {"ABC xyz", "abc xyz"},
      {"\xC0\xE0\xC1\xE1\xC4\xE4\xC5\xE5", "aaaaaaaa"},  // À à Á á Ä ä Å å
      {"\xC8\xE8\xC9\xE9\xCA\xEB", "eeeeee"},            // È è É é Ê ë
      {"\xCC\xEC\xCD\xED\xCE\xEF", "iiiiii"},            // Ì ì Í í Î ï
      {"\xD2\xF2\xD3\xF3\xD6\xF6\xD8\xF8", "oooooooo"},  // Ò ò Ó ó Ö ö Ø ø
      {"\xD9\xF9\xDA\xFA\xDC\xFC", "uuuuuu"},            // Ù ù Ú ú Ü ü
      {"\xC7\xE7\xD1\xF1\xD0\xF0", "ccnndd"},            // Ç ç Ñ ñ Ð ð
      {"\xDD\xFD\xFF\x9F", "yyyy"},                      // Ý ý ÿ Ÿ
      {"\x8A\x9A\x8E\x9E", "sszz"},                      // Š š Ž ž
      // Not letters of one byte's worth: they stay as they are.
      {"\xB5g \xC6\xE6\x8C\xDF \xD7\xF7 \x96\x92 10\xB3 %+#:",
       "\xB5g \xC6\xE6\x8C\xDF \xD7\xF7 \x96\x92 10\xB3 %+#:"},
  };
  for (const auto& c : casi) EXPECT_EQ(Testo::Piega(c.testo), c.piegato) << c.testo;
}

TEST(Testo, FoldOptionsEachReadersOwn) {
  const struct {
    const char* testo;
    unsigned opzioni;
    const char* piegato;
  } casi[] = {
      // Range reading: dashes and apostrophes made plain.
      {"5\x96"
       "10 \x97 l\x92uomo l`a l\xB4"
       "b",
       Testo::kPiegaSegni, "5-10 - l'uomo l'a l'b"},
      // A UTF-8 "≤" or "è" among Windows-1252 letters stays whole; a lone lead byte folds.
      {"\xE2\x89\xA4 200 \xC0 \xC3\xA8 \xC3", Testo::kPiegaUtf8, "\xE2\x89\xA4 200 a \xC3\xA8 a"},
      {"\xE2\x89\xA4 \xE2\x89", Testo::kPiegaLettere, "a\x89\xA4 a\x89"},
      // Report words: a label's colons dropped, only at the end.
      {"Data:Prelievo::", Testo::kPiegaDuePunti, "data:prelievo"},
      {":", Testo::kPiegaDuePunti, ""},
      // Exam keys: letters, digits and the signs that tell quantities apart.
      {"Vitamina B12 (25-OH) %", Testo::kPiegaChiave, "vitaminab1225oh%"},
      {"HbA1c #+ \xC6\x9C\xDE\xDF", Testo::kPiegaChiave, "hba1c#+aeoethss"},
      {"\xB5g/m\xB3 x10\xB9\xB2", Testo::kPiegaChiave, "ugm3x1012"},
      {"\x96\x92:", Testo::kPiegaChiave, ""},
  };
  for (const auto& c : casi) EXPECT_EQ(Testo::Piega(c.testo, c.opzioni), c.piegato) << c.testo;
}

// Range reading keeps positions: without the key option one byte gives one byte.
TEST(Testo, FoldIsByteForByte) {
  std::string tutti;
  for (int b = 1; b < 256; ++b) tutti.push_back(static_cast<char>(b));
  for (unsigned o : {0u, unsigned{Testo::kPiegaSegni | Testo::kPiegaUtf8}})
    EXPECT_EQ(Testo::Piega(tutti, o).size(), tutti.size());
  for (int b = 0; b < 256; ++b) {
    const char l = Testo::LetteraPiegata(static_cast<unsigned char>(b));
    EXPECT_TRUE(l == 0 || (l >= 'a' && l <= 'z')) << b;
  }
}
