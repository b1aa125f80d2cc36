/*
 * Converts between UTF-8 and Windows-1252 bytes, reading UTF-8 one character at a time with a
 * strict decoder and mapping each code point through Testo's code-page functions. A1252 gives up
 * with false at the first invalid sequence, A1252Sostituendo writes '?' for each byte that does
 * not start a valid character and moves on by one byte, and Da1252 encodes each byte's code point
 * in one to three bytes.
 */
#include "core/common/Utf8.h"

#include "core/common/Testo.h"

namespace Utf8 {

namespace {
// The character that begins at i and its length in bytes; length 0 when the
// bytes there are not UTF-8.
std::size_t Carattere(const std::string& utf8, std::size_t i, char32_t& c) {
  const auto b = static_cast<unsigned char>(utf8[i]);
  std::size_t seguito = 0;
  // Lead bytes C0, C1 and F5..FF are rejected here: C0 and C1 could only start overlong two-byte
  // forms, and F5 and above start codes beyond U+10FFFF.
  if (b < 0x80) {
    c = b;
  } else if (b >= 0xC2 && b <= 0xDF) {
    seguito = 1;
    c = b & 0x1F;
  } else if (b >= 0xE0 && b <= 0xEF) {
    seguito = 2;
    c = b & 0x0F;
  } else if (b >= 0xF0 && b <= 0xF4) {
    seguito = 3;
    c = b & 0x07;
  } else {
    return 0;
  }
  // The last byte the sequence needs is at i + seguito, so a character cut off by the end of the
  // text is rejected.
  if (i + seguito >= utf8.size()) return 0;
  for (std::size_t k = 1; k <= seguito; ++k) {
    const auto t = static_cast<unsigned char>(utf8[i + k]);
    if ((t & 0xC0) != 0x80) return 0;
    c = (c << 6) | (t & 0x3F);
  }
  // Overlong forms, surrogates and codes beyond Unicode are not UTF-8.
  if ((seguito == 2 && c < 0x800) || (seguito == 3 && (c < 0x10000 || c > 0x10FFFF)) ||
      (c >= 0xD800 && c <= 0xDFFF))
    return 0;
  return seguito + 1;
}
}  // namespace

bool A1252(const std::string& utf8, std::string& byte) {
  byte.clear();
  byte.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    char32_t c = 0;
    const std::size_t n = Carattere(utf8, i, c);
    if (n == 0) return false;
    // A valid character the code page lacks still succeeds, written as the '?' ACp1252 returns.
    byte.push_back(static_cast<char>(Testo::ACp1252(c)));
    i += n;
  }
  return true;
}

std::string A1252Sostituendo(const std::string& utf8) {
  std::string byte;
  byte.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    char32_t c = 0;
    const std::size_t n = Carattere(utf8, i, c);
    byte.push_back(n == 0 ? '?' : static_cast<char>(Testo::ACp1252(c)));
    // Moving on by one byte gives the next byte its own chance: "\xC3(" becomes "?(" rather than
    // swallowing the bracket.
    i += n == 0 ? 1 : n;
  }
  return byte;
}

std::string Da1252(const std::string& byte) {
  std::string s;
  s.reserve(byte.size());
  for (unsigned char b : byte) {
    const char32_t c = Testo::DaCp1252(b);
    if (c < 0x80) {
      s.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      s.push_back(static_cast<char>(0xC0 | (c >> 6)));
      s.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      s.push_back(static_cast<char>(0xE0 | (c >> 12)));
      s.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      s.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return s;
}

}  // namespace Utf8
