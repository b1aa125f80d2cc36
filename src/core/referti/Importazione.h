#pragma once
// A laboratory report, as read and as the person reviewed it, turned into
// archive records: one per row, all appended together or none. Texts are
// Windows-1252 bytes, file names and paths the file system's own.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "core/archive/Requisiti.h"
#include "core/archive/Scheda.h"
#include "core/ranges/Riferimenti.h"
#include "core/referti/Referto.h"

// The description the copied report gets in the records.
inline constexpr const char* kDescrizioneReferto = "Referto del laboratorio";

// The outcome stored for a reading of the result: "FUORI NORMA" below, above
// or differing, "NELLA NORMA" within, empty when nothing can be said.
std::string EsitoDaValutazione(TValutazione v);

// The outcome the laboratory's own verdict gives: "NELLA NORMA" for "N",
// an antibiogram's "Sensibile", "Intermedio", "Resistente" for "S", "I",
// "R", "FUORI NORMA" for any other mark (H, L, A, HH, LL, AA, "*", ...),
// empty when it gave none.
std::string EsitoDelLaboratorio(const std::string& segnoLab);

// Whether the laboratory's verdict and our reading of the result against its
// reference disagree: one within and the other outside, or pointing opposite
// ways (H or HH against below, L or LL against above); never when either
// says nothing, nor for an antibiogram's S, I, R (breakpoints, not the
// patient's reference).
bool VerdettoDiscorde(const std::string& segnoLab, TValutazione v);

// The record of one row: the report's data and signer, the row's texts, the
// outcome the laboratory gave or else that of the result read against its
// reference, Allarme "Sì" for a critical row (the review lets the person
// untick it) and "No" otherwise, and the copied report in the first attachment slot (File01 =
// `nomeFile`, Desc01 the description above; both empty without a name).
TScheda SchedaDaRiga(const TReferto& referto, const TRigaReferto& riga, const std::string& nomeFile);
std::vector<TScheda> SchedeDaReferto(const TReferto& referto, const std::string& nomeFile);

// The record screen's save checks on every row's record, the report's data
// first; the outcome is not asked for, since it is derived. The two dates,
// typed rather than picked, must also be real dd/mm/yyyy dates (after the
// report's data, before the rows). The row (0-based) and the failing check;
// none when every row may be stored. A report without rows passes: the
// caller decides what importing nothing means.
struct TRequisitoRiga {
  std::size_t riga;
  TRequisitoMancante requisito;
};
std::optional<TRequisitoRiga> RequisitoMancanteReferto(const TReferto& referto);

// For each row of the report, whether the archive already holds it: a record
// with the same fiscal code, sampling date, exam and result (as the records
// would store them, letters A..Z folded). Throws on a failing archive.
class TArchivio;
std::vector<bool> RigheGiaInArchivio(const TReferto& referto, const TArchivio& archivio);

// Whether the attachment folder's file `nome` holds exactly the bytes of
// `origine` (false when either cannot be read).
bool AllegatoUguale(const std::string& origine, const std::string& nome);

// The import with every row ticked and no one to ask, as the command line
// runs it: the checks above; the report at `pdf` copied into the attachment
// folder under its own name, or the folder's file of that name kept when it
// holds the same bytes (one of another content is never replaced); then all
// rows appended at once. Returns an empty text on success, otherwise what
// stopped it (Windows-1252), with nothing appended. Throws on a failing file
// or archive, the archive left as it was.
std::string ImportaReferto(const TReferto& referto, const std::string& pdf);

// The joins an imported structured report's LOINC codes teach: each row's
// name joins its code's exam where nothing else settled it (see
// Esami::TRaggruppamento::ImparaLoinc), saved in the program folder's names
// file. How many were learned; throws when that file cannot be read or
// written (the import itself stands).
int ImparaNomiEsami(const TReferto& referto);

// What the command line prints of a report, in UTF-8: its data one a line,
// an empty line, then the rows as CSV with semicolons under the header
// "Esame;Risultato;U.M.;Valori di riferimento;Segnalazione". The last
// column holds the result's mark against its reference and "da verificare"
// for values read from an image. Every line ends with "\n".
std::string TestoReferto(const TReferto& referto);

// One CSV field: as it is, or between double quotes (inner ones doubled) when
// it holds a semicolon, a double quote or a line break.
std::string CampoCsv(const std::string& campo);
