#pragma once
// UTF-8 text from and to the program's Windows-1252 bytes, for the terminal
// and the command line (the screens convert through Qt instead).
#include <string>

namespace Utf8 {

// The UTF-8 text as Windows-1252 bytes; a character the code page lacks
// becomes '?', as it does when typed into a screen. False when the text is
// not valid UTF-8.
bool A1252(const std::string& utf8, std::string& byte);

// The same, with every byte that does not begin a valid UTF-8 character
// made '?' as well (for outside documents that claim UTF-8 and are not).
std::string A1252Sostituendo(const std::string& utf8);

// Windows-1252 bytes as UTF-8.
std::string Da1252(const std::string& byte);

}  // namespace Utf8
