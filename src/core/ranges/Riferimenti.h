#pragma once
// Reading a result against its reference values, as Italian laboratory
// reports write them. Texts are Windows-1252 bytes. Whatever is not
// recognised is not assessable: the reading never guesses.
#include <optional>
#include <string>

enum class TValutazione {
  NonValutabile,  // nothing can be said
  Inferiore,      // below the reference values
  Nella,          // within them
  Superiore,      // above them
  Difforme        // a qualitative result that differs from a qualitative reference
};

// One end of an interval of numbers. An end that is not finito is infinite.
struct TEstremo {
  bool finito = false;
  double valore = 0;
  bool incluso = false;
  bool operator==(const TEstremo& e) const {
    return finito == e.finito && (!finito || (valore == e.valore && incluso == e.incluso));
  }
  bool operator!=(const TEstremo& e) const { return !(*this == e); }
};

// The numbers a text stands for: a single value (both ends finite, included
// and equal), an open value ("<5", "> 100") or a range ("3,5 - 5,0", "< 200").
struct TIntervalloValori {
  TEstremo min, max;
  bool operator==(const TIntervalloValori& i) const { return min == i.min && max == i.max; }
  bool operator!=(const TIntervalloValori& i) const { return !(*this == i); }
  bool Puntuale() const { return min.finito && max.finito && min.valore == max.valore; }
};

// A number as reports write it: decimal comma or point; a point followed by
// exactly three digits, in a number with no comma and a non-zero integer part,
// groups thousands ("150.000" is 150000, "0.500" is 0.5); with a comma, points
// before it may group thousands ("1.500,5"). A sign may lead. The text
// must hold the number alone.
std::optional<double> LeggiNumero(const std::string& testo);

// A result: a number ("5,2", "3,5 g/dL", "12 *", "5,2 H") or an open value
// ("<5", "<= 5", ">100", ">= 100"), with nothing after it but flags and a
// known unit; a point before three digits read as the text's other points
// say, else as a thousands point. None for anything else. (Lettura.cpp)
std::optional<TIntervalloValori> LeggiRisultato(const std::string& testo);

// Plain reference values: "a - b" (also "a-b", "a – b", "a ÷ b", "da a a b",
// "tra a e b"), "< b", "<= b", "≤ b", "inferiore a b", "minore di b",
// "fino a b", "> a", ">= a", "≥ a", "superiore a a", "maggiore di a",
// "oltre a"; letters folded, then nothing or a known unit. "≤" and "≥" are
// read as their UTF-8 bytes: Windows-1252 has no such characters, so text
// typed on screen reaches the archive with "?" in their place and is not
// read. None for the other forms Lettura.h reads (by sex, by age, graded,
// titres), which need the patient or the result. (Lettura.cpp)
std::optional<TIntervalloValori> LeggiRiferimento(const std::string& testo);

// The result read against its reference with nothing known of the patient:
// Leggi(risultato, riferimento, TContesto{}).valutazione (see Lettura.h).
TValutazione ValutaRisultato(const std::string& risultato, const std::string& riferimento);

// The mark the screens show beside a result read against its reference, as
// UTF-8: "▲" above, "▼" below, "✓" within, "●" differing; empty when the
// result is not assessable.
const char* SegnoValutazione(TValutazione v);
// The same mark only for a result outside its reference ("▲", "▼", "●"), as
// tables and printed lists carry it: empty within and when not assessable.
const char* SegnoFuori(TValutazione v);
