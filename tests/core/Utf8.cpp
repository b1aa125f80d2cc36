#include "core/common/Utf8.h"

#include <gtest/gtest.h>

TEST(Utf8, ToWindows1252AsTheScreensTypeIt) {
  const struct {
    std::string utf8;
    bool valido;
    std::string atteso;
    std::string sostituito;  // each byte that begins no character made '?'
  } casi[] = {
      {"Nicol\xC3\xB2 \xE2\x82\xAC 5", true, "Nicol\xF2 \x80 5", "Nicol\xF2 \x80 5"},  // ò and the euro sign
      {"\xC2\xB5UI/mL", true, "\xB5UI/mL", "\xB5UI/mL"},
      {"\xE4\xB8\xAD \xF0\x9F\x98\x80", true, "? ?", "? ?"},  // outside the code page: '?'
      {"", true, "", ""},
      {"\xFF", false, "", "?"},
      {"\xC3", false, "", "?"},                                         // cut short
      {"\xC3\x28", false, "", "?("},                                    // not a continuation
      {"\xC0\xAF", false, "", "??"},                                    // overlong
      {"\xE0\x80\xAF", false, "", "???"},                               // overlong
      {"\xED\xA0\x80", false, "", "???"},                               // surrogate
      {"\xF4\x90\x80\x80", false, "", "????"},                          // beyond Unicode
      {"Nicol\xF2 Ross\xEC \xC3\xA8", false, "", "Nicol? Ross? \xE8"},  // Latin-1 letters among UTF-8
  };
  for (const auto& c : casi) {
    std::string byte = "x";
    EXPECT_EQ(Utf8::A1252(c.utf8, byte), c.valido) << c.utf8;
    if (c.valido) {
      EXPECT_EQ(byte, c.atteso) << c.utf8;
    }
    EXPECT_EQ(Utf8::A1252Sostituendo(c.utf8), c.sostituito) << c.utf8;
  }
}

TEST(Utf8, EveryByteGoesOutAndBack) {
  std::string tutti;
  for (int b = 1; b < 256; ++b) tutti.push_back(static_cast<char>(b));
  std::string ritorno;
  ASSERT_TRUE(Utf8::A1252(Utf8::Da1252(tutti), ritorno));
  // Also the five bytes the code page leaves undefined, as through a screen.
  EXPECT_EQ(ritorno, tutti);
  EXPECT_EQ(Utf8::Da1252("\x80\xF2"), "\xE2\x82\xAC\xC3\xB2");
}
