#pragma once
// A result read against its reference values as a clinician reads it: with
// what the record knows of the patient (sex and age from the fiscal code, at
// the sampling date), the record's unit and the exam. A mark is given only
// when the reference, read with that knowledge, decides it; any part of the
// reference that is not understood makes the whole reading not assessable.
// Texts are Windows-1252 bytes.
#include <optional>
#include <string>

#include "core/ranges/Riferimenti.h"
#include "core/summary/Intervallo.h"

class TScheda;

enum class TSesso { Ignoto, Maschio, Femmina };

// What a personal fiscal code says of its holder.
struct TDatiCodFisc {
  TSesso sesso = TSesso::Ignoto;
  TData nascita;
};

// Sex and birth date of a valid personal fiscal code (check character right,
// the letters that replace digits in namesakes' codes read back as digits);
// the century is the latest that does not put the birth after `alla`. None
// for a VAT number, a temporary code or an invalid code.
std::optional<TDatiCodFisc> LeggiDatiCodFisc(const std::string& codice, const TData& alla);

// Whole years from `nascita` to `alla` (none when `alla` is earlier).
std::optional<int> EtaAnni(const TData& nascita, const TData& alla);

// What the record knows that the reading may use.
struct TContesto {
  TSesso sesso = TSesso::Ignoto;
  std::optional<int> eta;  // whole years at the sampling date
  std::string unita;       // the record's unit, as typed
  std::string esame;       // the exam's name, for the known conversions
};

// The context of a record: sex and age from its fiscal code at its sampling
// date, its unit and exam.
TContesto ContestoScheda(const TScheda& scheda);
TContesto ContestoDi(const std::string& codFisc, const std::string& dataPrelievo, const std::string& unita,
                     const std::string& esame);

// The reading of one result.
struct TLettura {
  TValutazione valutazione = TValutazione::NonValutabile;
  // The part of the reference used, in words, for the hint ("valori per
  // donne 11,5 - 15,5", "fascia \"ottimale\" 25 - 80"); empty when the whole
  // reference was one plain form.
  std::string parte;
  // Why the reading says nothing, or what it did besides reading ("convertito
  // da mmol/L a mg/dL"); empty when there is nothing to add.
  std::string nota;
  // The result's value in the record's unit, at the scale settled with the
  // reference; none when the result is not a number.
  std::optional<TIntervalloValori> valore;
  // The reference interval that decided, in the record's unit; none for
  // qualitative, graded or unreadable references.
  std::optional<TIntervalloValori> intervallo;
  bool convertito = false;  // a unit conversion was applied
};

TLettura Leggi(const std::string& risultato, const std::string& riferimento, const TContesto& contesto);
TLettura LeggiScheda(const TScheda& scheda);
