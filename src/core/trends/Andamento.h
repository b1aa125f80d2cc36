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

struct TPuntoAndamento {
  TData data;              // sampling date
  std::string dataTesto;   // as stored, dd/mm/yyyy
  std::string risultato;   // as stored
  double valore = 0;       // the value, or the bound of an open value
  bool aperto = false;     // "<5", ">100": drawn hollow at its bound
  bool rosso = false;      // above, below or outside its reference, or marked alarming
  std::string unita;        // as stored
  std::string riferimento;  // as stored
  TValutazione valutazione = TValutazione::NonValutabile;  // the result read against riferimento
};

struct TValoreEscluso {
  std::string data;       // as stored
  std::string risultato;  // as stored
};

struct TDatiAndamento {
  std::string esame;  // as the first record of the trend writes it
  // The unit of the values; when the records disagree, every unit met, in
  // order, joined by ", " and unitaDiverse set.
  std::string unita;
  bool unitaDiverse = false;
  std::vector<TPuntoAndamento> punti;  // by sampling date, archive order within a day
  // The band the points' references all read to; none with a note saying why.
  std::optional<TIntervalloValori> fascia;
  std::string notaFascia;
  std::vector<TValoreEscluso> esclusi;  // by date; those with no readable date last
  // The summary's interval, shaded on the chart; none when a bound is not a date.
  std::optional<TData> inizio, fine;
};

inline constexpr const char* kNotaRiferimentiIllegibili =
    "Fascia di riferimento non disegnata: i valori di riferimento di alcune schede non sono leggibili.";
inline constexpr const char* kNotaRiferimentiDiversi =
    "Fascia di riferimento non disegnata: i valori di riferimento non sono uguali in tutte le schede.";

// Every record of the patient (fiscal code) and exam, each compared trimmed
// with the letters A..Z folded, all years, in archive order. Throws EArchivio
// when the archive cannot be read.
std::vector<TScheda> SchedeAndamento(const TArchivio& archivio, const std::string& codFisc,
                                     const std::string& esame);

// What the chart shows for those records and the summary's interval.
TDatiAndamento DatiAndamento(const std::vector<TScheda>& schede, const std::string& inizio,
                             const std::string& fine);

// The exam of the first record of the patient whose result line is `riga`:
// the line keeps only the first characters of the exam, the record all of them.
std::optional<std::string> EsameDellaRiga(const TArchivio& archivio, const std::string& codFisc,
                                          const std::string& riga);
