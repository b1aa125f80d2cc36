#pragma once
// The fixed-width result line of a record. The line is also the only link
// from a list back to its record, so every character of it matters.
#include <cstddef>
#include <string>

class TScheda;

// The text followed by `larghezza` blanks, cut to `larghezza` characters.
std::string Incolonna(const std::string& testo, std::size_t larghezza);

// Patient, sampling date, exam, result, unit and reference values in their
// columns (140 characters), then the whole outcome.
std::string RigaScheda(const TScheda& scheda);
