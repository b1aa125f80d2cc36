#pragma once
// Units of measure as laboratories write them. Texts are Windows-1252 bytes.
#include <optional>
#include <string>

// A unit's canonical spelling: spellings that differ only by case, by
// "µ"/"u"/"mc", by "x10^3"/"10^3"/"10*3" and such give the same text, and so
// do "10^3/µL" and "10^9/L" (same factor). Empty for an empty unit.
std::string UnitaCanonica(const std::string& unita);

// Whether two units are the same unit.
bool StessaUnita(const std::string& a, const std::string& b);

// A value of `esame` in unit `da` expressed in unit `a`, where one
// well-known factor (or, for HbA1c, formula) converts them for that exam;
// none otherwise. The same unit converts to itself.
std::optional<double> Converti(const std::string& esame, double valore, const std::string& da,
                               const std::string& a);
