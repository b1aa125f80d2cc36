#pragma once
// A result read against its reference values as a clinician reads it: with
// what the record knows of the patient (sex and age from the fiscal code, at
// the sampling date), the record's unit and the exam. A mark is given only
// when the reference, read with that knowledge, decides it; any part of the
// reference that is not understood makes the whole reading not assessable.
// Texts are Windows-1252 bytes.
//
// The reading, folded for case and accents and with any spacing:
// - Split by sex: markers "M", "F", "U", "D", "(M)", "maschi", "uomini",
//   "femmine", "donne" (and singulars), each followed or preceded by its part,
//   either order, parts apart by ";", ",", "/", line breaks or blanks. Each sex
//   at most once; every part must read. Unknown sex: not assessable.
// - Split by age: "adulti" (18 years on), "bambini" (1 to 11 years),
//   "neonati" (the first 27 days), or a band in years, months or days
//   ("0-12 anni", "> 65 anni", "fino a 14 anni", "età 18-50:", "0-6 mesi"),
//   read on whole years (months, days) at the sampling date: "0-12 anni"
//   holds 12, "> 65 anni" starts at 66. No band, two bands or an unknown age:
//   not assessable. Sex and age splits may nest.
// - Graded: named bands ("< 10 carenza; 10 - 30 insufficienza; 30 - 100
//   sufficienza", "ottimale < 200"). A name of normal words gives within, of
//   deficit words below, of excess words above (see Classe in the source);
//   other names, a result in no band or in two, and bands overlapping by more
//   than a shared end: not assessable.
// - Titres "1:40", "1/40" compare by their dilution; two numbers with a slash
//   ("120/80" against "< 140/90") part by part; any other shape: not assessable.
// - Units: a unit after the reference (or after each band) and after the
//   result is brought to the record's unit (see Unita.h); when none can be,
//   not assessable.
// - A point before exactly three digits ("2.500") is read as a decimal point
//   when the same text, or else the other one, writes decimals with a point
//   ("0.5", "12.25"), as a thousands point when it groups thousands
//   ("1.500.000", "1.500,5"); when nothing settles it both readings are tried
//   and must agree (the numbers reported are then the thousands reading).
// - An open result "< 1" against a reference of non-negative values is read
//   from 0.
// - Qualitative words by family: assente, negativo, non rilevabile and the
//   like against presente, positivo, tracce, rari, scarsi, numerosi, "+".
// - One band named as the normal values ("valori normali", "v.n.",
//   "desiderabile") is the reference itself. A bare "m" or "u" with no other
//   sex named is a unit ("5 - 40 U").
// - Bounds with their kind ("<= 21", "> 0 e <= 21"), "max"/"min", signed
//   ends ("-3 / +3"), a cut-off ("cut-off 1,0": on it, not assessable),
//   cut-offs computed from the age ("et\xE0/2"), ages in days and months
//   ("primi 10 gg"), decades printed bare after a band with its measure,
//   sex words ("sesso femminile"), a woman's life stages (a mark only when
//   every stage agrees; from 60 the menopause's band), abnormal bands with
//   no side ("borderline", "diabete") placed against the normal band, the
//   measure's name or a date note after a range ("(INR)", "in uso dal ...").
// - Results in words ("minore di 2"), grouped by blanks ("2 350"), as a
//   range over fields ("3-6"), or a word with its index ("Positivo 3,2").
// - Counts of known exams (white and red cells, platelets) read at the
//   scale their usual size settles; a value that cannot be one of them is
//   set aside.
// Anything else in a reference makes it not assessable. A reference that
// writes no unit is taken to be in the record's unit.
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

// Whole months and days from `nascita` to `alla` (none when `alla` is earlier).
std::optional<int> EtaMesi(const TData& nascita, const TData& alla);
std::optional<int> EtaGiorni(const TData& nascita, const TData& alla);

// What the record knows that the reading may use.
struct TContesto {
  TSesso sesso = TSesso::Ignoto;
  std::optional<int> eta;        // whole years at the sampling date
  std::optional<int> etaMesi;    // whole months at the sampling date
  std::optional<int> etaGiorni;  // days of life at the sampling date
  std::string unita;             // the record's unit, as typed
  std::string esame;             // the exam's name, for the known conversions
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
  // The result cannot be a value of this exam in the record's unit (a count
  // a thousand times off): the reading at this scale is set aside.
  bool implausibile = false;
};

TLettura Leggi(const std::string& risultato, const std::string& riferimento, const TContesto& contesto);

// Whether the text is a reference in one of the forms read above (whatever
// the patient), as the report reader needs to tell a reference cell.
bool RiferimentoRiconoscibile(const std::string& testo);
TLettura LeggiScheda(const TScheda& scheda);
