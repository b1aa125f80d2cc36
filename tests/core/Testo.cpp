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
