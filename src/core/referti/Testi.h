#pragma once
// A word of a PDF or of OCR, UTF-8, made into the archive's Windows-1252.
#include <string>

namespace Testi {

// The word in Windows-1252. Arrows beside a value mark it out of range and
// are dropped (the range is read from the reference); "≤", "≥", the minus
// sign, the Greek mu and the ligatures become what the code page can hold.
// False when nothing is left or the text is not valid UTF-8.
bool ParolaDaUtf8(const std::string& utf8, std::string& parola);

}  // namespace Testi
