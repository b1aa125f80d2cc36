#pragma once
// The trend of one exam for one patient across the whole archive: the points
// the chart plots, its reference band and the values it cannot plot. Built
// as plain data so that what the chart shows can be checked without drawing.
#include <optional>
#include <string>
#include <vector>

#include "core/ranges/Riferimenti.h"
#include "core/summary/Intervallo.h"

class TArchivio;
class TScheda;
namespace Esami {
class TRaggruppamento;
}

struct TPuntoAndamento {
  TData data;             // sampling date
  std::string dataTesto;  // as stored, dd/mm/yyyy
  std::string esame;      // as its record writes it
  std::string risultato;  // as stored
  // The value, or the bound of an open value, in the unit of its series
  // (converted when the record's unit differs from it).
  double valore = 0;
  bool aperto = false;      // "<5", ">100": drawn hollow at its bound
  bool rosso = false;       // above, below or outside its reference, or marked alarming
  std::string unita;        // as stored
  std::string riferimento;  // as stored
  // The result read against riferimento with what the record knows, as the
  // record screen reads it.
  TValutazione valutazione = TValutazione::NonValutabile;
  std::string parte;        // the part of riferimento that reading used, in words; empty when all of it
  int serie = 0;            // index in TDatiAndamento::serie
  bool convertito = false;  // valore comes from the record's unit by a known factor
};

// The points of one unit: those written in it and those that convert to it.
struct TSerieAndamento {
  std::string unita;  // as the most recent of its points written in it writes it
  int punti = 0;
  // The band the points' references all read to, in the series' unit; none
  // with a note saying why.
  std::optional<TIntervalloValori> fascia;
  std::string notaFascia;
};

struct TValoreEscluso {
  std::string data;       // as stored
  std::string risultato;  // as stored
};

struct TDatiAndamento {
  // As the trend's records write it when they all write one name (case,
  // accents, blanks and punctuation folded); else the name of the exam they
  // all are (see Esami::NomeComune).
  std::string esame;
  std::vector<TPuntoAndamento> punti;  // by sampling date, archive order within a day
  // The first is the unit with most points (the most recent one's on a tie),
  // every point that converts to it included; then one series per unit left,
  // built the same way. A line never joins points of different series.
  std::vector<TSerieAndamento> serie;
  std::vector<TValoreEscluso> esclusi;  // by date; those with no readable date last
  // The summary's interval, shaded on the chart; none when a bound is not a date.
  std::optional<TData> inizio, fine;
};

inline constexpr const char* kNotaRiferimentiIllegibili =
    "Fascia di riferimento non disegnata: i valori di riferimento di alcune schede non sono leggibili.";
inline constexpr const char* kNotaRiferimentiDiversi =
    "Fascia di riferimento non disegnata: i valori di riferimento non sono uguali in tutte le schede.";

// Every record of the patient (fiscal code, compared trimmed with the
// letters A..Z folded) and exam, all years, in archive order: the records of
// every name of the exam's group (the dictionary's and the person's joins
// and separations, those of the program folder unless given). Throws
// EArchivio when the archive cannot be read.
std::vector<TScheda> SchedeAndamento(const TArchivio& archivio, const std::string& codFisc,
                                     const std::string& esame);
std::vector<TScheda> SchedeAndamento(const TArchivio& archivio, const std::string& codFisc,
                                     const std::string& esame, const Esami::TRaggruppamento& gruppi);

// What the chart shows for those records and the summary's interval.
TDatiAndamento DatiAndamento(const std::vector<TScheda>& schede, const std::string& inizio,
                             const std::string& fine);
TDatiAndamento DatiAndamento(const std::vector<TScheda>& schede, const std::string& inizio,
                             const std::string& fine, const Esami::TRaggruppamento& gruppi);

// The exam of the first record of the patient whose result line is `riga`:
// the line keeps only the first characters of the exam, the record all of them.
std::optional<std::string> EsameDellaRiga(const TArchivio& archivio, const std::string& codFisc,
                                          const std::string& riga);

// The round dates for a time axis from `da` to `a`: the first day of every
// year, or of every 2, 5, 10 years on long spans; the first day of every
// month, or of every 2, 3, 6 months, on spans of three years or less. At
// most twelve.
std::vector<TData> DateTacche(const TData& da, const TData& a);
