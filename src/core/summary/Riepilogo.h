#pragma once
// The results summary: one patient's records, optionally of one exam,
// sampled within an interval, in archive order. Shared by the summary view
// and the command-line companion.
#include <stdexcept>
#include <string>
#include <vector>

class TArchivio;
class TScheda;

// A record the criteria select has a sampling date that is not a date, or
// the interval's own dates are not dates.
class EDataRiepilogo : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct TRichiestaRiepilogo {
  std::string codFisc;     // as typed; required by the request screen
  std::string esame;       // as typed; blank means every exam
  std::string dataInizio;  // dd/mm/yyyy
  std::string dataFine;    // dd/mm/yyyy, both bounds included
};

// What the request screen says of the fiscal code typed for a request
// (Windows-1252): blank, or not 16 characters long; empty when it will do.
std::string MessaggioCodFisc(const std::string& codFisc);

// How many criteria the request gives: the fiscal code and the exam, each
// when not blank once trimmed.
int ContaCriteri(const TRichiestaRiepilogo& richiesta);

// The result line of each record that satisfies every given criterion (its
// CodFisc, resp. Esame, contains the trimmed text, letters A..Z folded; an
// Esame also when it is the same exam as the text, by the dictionary and the
// person's joins and separations of the program folder) and
// whose sampling date lies within the interval. The archive is read once,
// record by record; a record's date is read only once its criteria hold.
// Throws EArchivio when the archive cannot be read and EDataRiepilogo for a
// date that is not one: a summary is whole or not given at all.
std::vector<std::string> RigheRiepilogo(const TArchivio& archivio, const TRichiestaRiepilogo& richiesta);

// The records behind those lines, in the same order, on the same terms.
std::vector<TScheda> SchedeRiepilogo(const TArchivio& archivio, const TRichiestaRiepilogo& richiesta);
