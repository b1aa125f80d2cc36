#pragma once
// A word of a PDF or of OCR, UTF-8, made into the archive's Windows-1252.
#include <string>

namespace Testi {

// The word in Windows-1252. The code page has no arrows: those beside a
// value, the laboratory's flags, become its letters ("↑" and "▲" "H", "↓"
// and "▼" "L"); "≤", "≥", the minus sign, the Greek mu and the ligatures
// become what the code page can hold. False when nothing is left or the text
// is not valid UTF-8.
bool ParolaDaUtf8(const std::string& utf8, std::string& parola);

// A font's name that says a bold face ("Arial-BoldMT", "ABCDEF+DejaVuSans-Bold",
// "Helvetica,Bold", "NimbusSans-Black").
bool FontGrassetto(const std::string& nome);

// Lower case with the accents of Windows-1252 letters taken off and a
// trailing colon dropped, as the report reader matches the words it looks for.
std::string Piega(const std::string& s);

}  // namespace Testi
