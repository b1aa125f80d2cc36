/*
 * Byte-level helpers for Windows-1252 text: trimming, ASCII case changes, a digits test, letter
 * folding and conversion of single bytes to and from code points. Folding rests on kLettere, a
 * 256-entry table built at compile time that maps each letter byte to its plain lower-case letter.
 * Piega walks a string byte by byte through that table, and its option bits decide what happens to
 * the bytes that are not letters.
 */
#include "core/common/Testo.h"

namespace Testo {
namespace {
// Code points of bytes 0x80..0x9F; 0 marks the five bytes the code page leaves undefined.
constexpr char32_t kAlti[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// The folded letter of each byte; 0 for no letter.
struct TLettere {
  char t[256] = {};
  constexpr TLettere() {
    for (int b = 'a'; b <= 'z'; ++b) t[b] = static_cast<char>(b);
    for (int b = 'A'; b <= 'Z'; ++b) t[b] = static_cast<char>(b - 'A' + 'a');
    const struct {
      int da, a;
      char v;
    } accentate[] = {{0xC0, 0xC5, 'a'}, {0xC7, 0xC7, 'c'}, {0xC8, 0xCB, 'e'}, {0xCC, 0xCF, 'i'},
                     {0xD0, 0xD0, 'd'}, {0xD1, 0xD1, 'n'}, {0xD2, 0xD6, 'o'}, {0xD8, 0xD8, 'o'},
                     {0xD9, 0xDC, 'u'}, {0xDD, 0xDD, 'y'}, {0x8A, 0x8A, 's'}, {0x8E, 0x8E, 'z'},
                     {0x9F, 0x9F, 'y'}};
    // Small forms lie 0x20 above the capitals (0x10 for S, Z), and ÿ stands alone.
    for (const auto& l : accentate)
      for (int b = l.da; b <= l.a; ++b) {
        t[b] = l.v;
        // A capital at 0xC8 also fills 0xE8 with 'e', and 0x8A also fills 0x9A. 0x9F is skipped,
        // so 0xAF stays 0, and 0xFF is set after the loop.
        if (b != 0x9F) t[b + (b < 0xC0 ? 0x10 : 0x20)] = l.v;
      }
    t[0xFF] = 'y';
  }
};
constexpr TLettere kLettere;
}  // namespace

std::string Trim(const std::string& s) {
  std::size_t a = 0, b = s.size();
  while (a < b && static_cast<unsigned char>(s[a]) <= 32) ++a;
  while (b > a && static_cast<unsigned char>(s[b - 1]) <= 32) --b;
  return s.substr(a, b - a);
}

std::string MaiuscoleAscii(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

std::string MinuscoleAscii(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// An empty text counts as digits only, so callers that care must test for emptiness first.
bool SoloCifre(const std::string& s) {
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

char LetteraPiegata(unsigned char c) { return kLettere.t[c]; }

std::string Piega(const std::string& s, unsigned opzioni) {
  std::string r;
  r.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char ch = s[i];
    const unsigned char c = static_cast<unsigned char>(ch);
    if ((opzioni & kPiegaUtf8) && c >= 0xC2 && c <= 0xF4) {
      const std::size_t seguono = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : 1;
      std::size_t k = 1;
      while (k <= seguono && i + k < s.size() && (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80) ++k;
      // With kPiegaUtf8, a lead byte followed by all its continuation bytes is copied whole. For
      // C3 A9, seguono is 1, k ends at 2, and both bytes pass unchanged, where the table would
      // have folded 0xC3 to 'a'. A cut-short sequence falls through to single-byte handling.
      if (k > seguono) {
        r.append(s, i, k);
        i += seguono;
        continue;
      }
    }
    if (const char l = LetteraPiegata(c)) {
      r.push_back(l);
    } else if (opzioni & kPiegaChiave) {
      // With kPiegaChiave, a byte that is not a letter is dropped unless it is a digit, '%', '#',
      // '+' or one of the bytes spelled out below.
      if ((c >= '0' && c <= '9') || c == '%' || c == '#' || c == '+')
        r.push_back(ch);
      else if (c == 0xC6 || c == 0xE6)
        r += "ae";
      else if (c == 0x8C || c == 0x9C)
        r += "oe";
      else if (c == 0xDE || c == 0xFE)
        r += "th";
      else if (c == 0xDF)
        r += "ss";
      else if (c == 0xB5)
        r.push_back('u');
      else if (c == 0xB9)
        r.push_back('1');
      else if (c == 0xB2 || c == 0xB3)
        r.push_back(static_cast<char>('2' + (c - 0xB2)));
    } else if ((opzioni & kPiegaSegni) && (c == 0x96 || c == 0x97)) {
      // The sign options act only without kPiegaChiave, which drops these bytes in the branch
      // above.
      r.push_back('-');
    } else if ((opzioni & kPiegaSegni) && (c == 0x92 || c == 0x60 || c == 0xB4)) {
      r.push_back('\'');
    } else {
      r.push_back(ch);
    }
  }
  // Trailing colons are removed after folding: "Glucosio::" becomes "glucosio".
  if (opzioni & kPiegaDuePunti)
    while (!r.empty() && r.back() == ':') r.pop_back();
  return r;
}

char32_t DaCp1252(unsigned char b) {
  if (b >= 0x80 && b <= 0x9F) {
    // Undefined bytes map to the C1 control of the same value, as Windows does.
    char32_t u = kAlti[b - 0x80];
    return u ? u : b;
  }
  return b;
}

unsigned char ACp1252(char32_t c) {
  // Bytes below 0x80 and from 0xA0 up share their code points. A c of 0 returns here, so it never
  // matches the table's 0 markers.
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<unsigned char>(c);
  for (int i = 0; i < 32; ++i)
    if (kAlti[i] == c) return static_cast<unsigned char>(0x80 + i);
  // The five undefined bytes come back as themselves, so DaCp1252 followed by ACp1252 returns
  // every byte unchanged. Anything else gives '?'.
  if (c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D) return static_cast<unsigned char>(c);
  return '?';
}

}  // namespace Testo
