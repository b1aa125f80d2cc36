/*
 * Pins a reversible text-to-hex encoding from the outside: round trips over every byte value,
 * fixed vectors that tie the stored format, and the single-character rule against kSeme. It also
 * pins empty and odd-length input, case-insensitive reading, and the EConversione thrown on any
 * pair that is not two hex digits.
 */
#include "core/access/Crypt.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <string>

namespace {
// All 256 byte values in order, including NUL, so the round trip also covers bytes that would end
// a C string.
std::string TuttiIByte() {
  std::string s;
  for (int b = 0; b < 256; ++b) s.push_back(static_cast<char>(b));
  return s;
}
// Upper-case digits only, so lower-case output fails. An empty string passes.
bool SoloHexMaiuscolo(const std::string& h) {
  return h.find_first_not_of("0123456789ABCDEF") == std::string::npos;
}
}  // namespace

TEST(Crypt, RoundTripOverEveryByteValue) {
  const std::string tutti = TuttiIByte();
  // Every byte forwards and backwards, a prefix of 255 bytes, runs of NUL and of 0xFF, and plain
  // text.
  const std::string testi[] = {tutti,
                               std::string(tutti.rbegin(), tutti.rend()),
                               tutti.substr(0, 255),
                               std::string(255, '\0'),
                               std::string(200, '\xFF'),
                               "SORBATEL"};
  for (const std::string& t : testi) {
    std::string hex = Crypt::EncryptToHex(t);
    // Each input byte becomes exactly two digits.
    EXPECT_EQ(hex.size(), 2 * t.size());
    EXPECT_TRUE(SoloHexMaiuscolo(hex)) << hex;
    EXPECT_EQ(Crypt::DecryptFromHex(hex), t);
  }
}

TEST(Crypt, FixedVectorsPinTheStoreFormat) {
  // Worked out by hand from the seed, multiplier and addend: a change to any of
  // them, or to the key step, makes existing stores unreadable.
  EXPECT_EQ(Crypt::EncryptToHex("SORBATEL"), "CDF4E4CC0EC0E85D");
  // Four bytes, including a NUL and a 0xFF, give eight digits.
  EXPECT_EQ(Crypt::EncryptToHex(std::string("\xC0\x20\x00\xFF", 4)), "5E58FF92");
  EXPECT_EQ(Crypt::DecryptFromHex("CDF4E4CC0EC0E85D"), "SORBATEL");
  // Same text, same hex: nothing varies between calls.
  EXPECT_EQ(Crypt::EncryptToHex("SORBATEL"), Crypt::EncryptToHex("SORBATEL"));
}

TEST(Crypt, EmptyTextAndEmptyHex) {
  EXPECT_EQ(Crypt::EncryptToHex(""), "");
  EXPECT_EQ(Crypt::DecryptFromHex(""), "");
  EXPECT_EQ(Crypt::DecryptFromHex("7"), "");  // one lone digit is no pair
}

TEST(Crypt, OneCharacterIsItsCodeXorTheSeedsHighByte) {
  for (int b = 0; b < 256; ++b) {
    char atteso[3];
    // A single byte encodes as its value XOR the high byte of kSeme. Byte 0, for example, gives
    // that high byte itself in two upper-case digits.
    std::snprintf(atteso, sizeof atteso, "%02X", b ^ (Crypt::kSeme >> 8));
    EXPECT_EQ(Crypt::EncryptToHex(std::string(1, static_cast<char>(b))), atteso) << b;
  }
}

TEST(Crypt, OddLengthIgnoresTheLastDigitAndLowerCaseReadsAlike) {
  // The last byte is above 127, which tests how char values beyond ASCII are treated.
  const std::string t = "Password 1\xE8";
  const std::string hex = Crypt::EncryptToHex(t);
  std::string minuscolo = hex;
  // Converting through unsigned char keeps tolower defined for bytes above 127.
  for (char& c : minuscolo) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // The hex must contain letters, or lower-casing would prove nothing.
  ASSERT_NE(minuscolo, hex);
  EXPECT_EQ(Crypt::DecryptFromHex(minuscolo), t);
  EXPECT_EQ(Crypt::DecryptFromHex(hex + "F"), t);
  EXPECT_EQ(Crypt::DecryptFromHex(hex + "G"), t);  // the ignored digit is not even checked
}

TEST(Crypt, NonHexPairRaisesConversionError) {
  const std::string valido = Crypt::EncryptToHex("ABC");
  // Covers spaces, signs and a "0x" prefix, a bad pair at either end of valid hex, and a two-byte
  // UTF-8 letter standing in for one pair.
  const std::string cattivi[] = {"G0",
                                 "0G",
                                 "zz",
                                 " 1",
                                 "1 ",
                                 "-1",
                                 "+1",
                                 "0x",
                                 valido + "4G",
                                 "4G" + valido,
                                 valido.substr(0, 2) + "\xC3\x80" + valido.substr(4)};
  for (const std::string& h : cattivi) EXPECT_THROW(Crypt::DecryptFromHex(h), Crypt::EConversione) << h;
}
