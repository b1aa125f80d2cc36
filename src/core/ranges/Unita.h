#pragma once
// Units of measure as laboratories write them. Texts are Windows-1252 bytes.
//
// A unit is read as an optional power of ten ("x10^3", "10*3", "10e3",
// "10³") and parts joined by "/", each an optional number ("24h",
// "1,73m2") and one known symbol with an optional prefix (k d c m µ u mc n p
// f) and power ("mm3", "m²"): g, L, mol, Eq, UI (= IU), U, UA, kat, Osm, m,
// h, min, s, mmHg, %, ratio and a few words of count ("cellule", "copie").
// Blanks inside are ignored and letters are folded. Anything else is not a
// unit the reading knows, and a reference that writes it is not assessable.
#include <optional>
#include <string>

// A unit's canonical spelling: spellings that differ only by case, by
// "µ"/"u"/"mc", by "x10^3"/"10^3"/"10*3" and such give the same text, and so
// do "10^3/µL" and "10^9/L" (same factor; counts per volume are all written
// "10^n/L", so "/mm3" and "/µL" are "10^6/L"). Empty for an empty unit; a
// text that is not a known unit gives itself trimmed, folded and without blanks.
std::string UnitaCanonica(const std::string& unita);

// Whether the text is a unit the reading knows (see above).
bool UnitaRiconosciuta(const std::string& unita);

// Whether two units are the same unit: the same symbols at the same overall
// factor ("mg/dL" and "mg/100mL"), or for units not known the same canonical text.
bool StessaUnita(const std::string& a, const std::string& b);

// A value of `esame` in unit `da` expressed in unit `a`, where one
// well-known factor (or, for HbA1c, formula) converts them for that exam;
// none otherwise. The same unit converts to itself. Units of the same kind
// differing by a factor only (g/dL and g/L, mg/L and mg/dL, U/L and mU/mL)
// convert for every exam; mass and amount of substance (mg/dL and mmol/L or
// µmol/L) only for the exams whose molar mass is known here: glucose,
// cholesterol (total, HDL, LDL), triglycerides, creatinine, urea (azotemia),
// uric acid, bilirubin, calcium; HbA1c between % and mmol/mol by the IFCC
// formula. The exam is named as Italian reports do ("Glicemia", "Colesterolo
// HDL", "Emoglobina glicata (HbA1c)").
std::optional<double> Converti(const std::string& esame, double valore, const std::string& da,
                               const std::string& a);

// The usual upper value of a count-per-volume exam (white cells and their
// kinds, platelets, red cells) in `unita`, a count per volume; none for other
// exams or units. It tells at which scale a reference written without unit is
// ("4.000 - 11.000" white cells are per µL), never a mark by itself.
std::optional<double> MassimoAbituale(const std::string& esame, const std::string& unita);
