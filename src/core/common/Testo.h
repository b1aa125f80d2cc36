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

// Windows-1252 <-> Unicode code points.
char32_t DaCp1252(unsigned char b);
// The byte for a code point, or '?' when the code page lacks it.
unsigned char ACp1252(char32_t c);

}  // namespace Testo
