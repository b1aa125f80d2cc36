#pragma once
// Text helpers shared by every subsystem. Archive and list text is
// Windows-1252: one byte is one character, held in std::string.
#include <string>

namespace Testo {

// Removes leading and trailing characters whose code is 32 or less.
std::string Trim(const std::string& s);
// Turns only the ASCII letters a..z into A..Z.
std::string MaiuscoleAscii(std::string s);
// Turns only the ASCII letters A..Z into a..z.
std::string MinuscoleAscii(std::string s);
// True when the text is made only of the digits 0..9 (also for an empty text).
bool SoloCifre(const std::string& s);

// The plain small letter a letter of the code page folds to, without case or
// accent: "A", "\xC0", "\xE1", "\xC4" give 'a'; "\xC7" 'c', "\xD1" 'n', "\xD8" 'o',
// "\xD0" 'd', "\xDD" "\xFF" "\x9F" 'y', "\x8A" 's', "\x8E" 'z'. 0 for any other
// byte, the ligatures (\xC6 \x8C \xDE \xDF) among them.
char LetteraPiegata(unsigned char c);

// What a fold does beyond the letters, one reader's need each.
enum TPiega : unsigned {
  kPiegaLettere = 0,
  // En and em dash to "-"; the typographic apostrophe, the backtick and the
  // acute accent to "'".
  kPiegaSegni = 1,
  // Trailing colons dropped: a label's colon belongs to no word of it.
  kPiegaDuePunti = 2,
  // Only letters, digits and "%", "#", "+" kept (they tell quantities apart);
  // the ligatures spelled out ("ae", "oe", "th", "ss"), the micro sign as "u",
  // superscript digits as digits. The fold is then no longer byte for byte.
  kPiegaChiave = 4,
  // A UTF-8 character written among the bytes stays whole: "≤" and "≥",
  // which the code page lacks, reach a reference that way (their first byte
  // would otherwise fold as "â").
  kPiegaUtf8 = 8,
};

// The text folded for matching: every letter as LetteraPiegata gives it, any
// other byte as it is (byte for byte, so positions stay those of the
// original), and what `opzioni` add.
std::string Piega(const std::string& s, unsigned opzioni = kPiegaLettere);

// Windows-1252 <-> Unicode code points.
char32_t DaCp1252(unsigned char b);
// The byte for a code point, or '?' when the code page lacks it.
unsigned char ACp1252(char32_t c);

}  // namespace Testo
