#pragma once
// The spreadsheet export: the archive as grid rows, and grid rows as the
// file Analisi_Cliniche.xls, an HTML table with the spreadsheet's XML head
// that spreadsheet programs open as a worksheet. Text is Windows-1252 bytes.
#include <array>
#include <functional>
#include <string>
#include <vector>

class TArchivio;
class TScheda;

namespace Esportazione {

// Exported columns: every record field from the patient to the alarm flag,
// in record order (grid columns 1 to 14; column 0 is the row number).
inline constexpr int kColonne = 14;
using TCelle = std::array<std::string, kColonne>;

// The grid's cells of a record: its fields from the patient to the alarm
// flag, trimmed. Attachments are not shown.
TCelle CelleScheda(const TScheda& scheda);

// Calls `riga` with each record's number (from 1) and cells, in archive
// order, reading many records at a time; an archive failure stops the scan
// by throwing, after the rows already handed over.
void RigheArchivio(const TArchivio& archivio,
                   const std::function<void(int numero, const TCelle& celle)>& riga);

// The rows the export grid starts with, and still has for an empty archive.
inline constexpr int kRigheIniziali = 10;

// Writes the file as the export screen does from its grid unedited: one row
// per record, or kRigheIniziali empty rows when the archive is empty. The
// rows go to the file as they are read, so a large archive is never held
// whole; a read or write failure throws and leaves any earlier file as it was.
void ScriviArchivio(const std::string& path, const TArchivio& archivio);

// The whole file, one single line: the head, the heading row and one row per
// grid row, each cell trimmed and with & < > escaped.
std::string Documento(const std::vector<TCelle>& righe);

// A cell's text as the file holds it: trimmed, with & < > escaped.
std::string Cella(const std::string& testo);
// A text typed into the grid, as code points, as the file holds it: trimmed,
// & < > escaped, each character Windows-1252 lacks as a numeric character
// reference (&#NNNN;), which spreadsheet programs show as the character.
std::string CellaDigitata(const std::u32string& testo);

// Writes the file from the rows `righe` hands to the function it is given,
// in order: cells as the archive holds them (pronte false), or cells already
// as the file holds them (Cella, CellaDigitata). As ScriviArchivio, the rows
// go out as they come, and a failure throws leaving any earlier file whole.
using TRiga = std::function<void(const TCelle& celle, bool pronte)>;
void ScriviRighe(const std::string& path, const std::function<void(const TRiga&)>& righe);

// The grid's file when it shows the archive's first `schede` records: each
// record's row, read in blocks, or the cells `modificata` gives for its
// number and record (ready, as for ScriviRighe) when it gives any. An archive that no
// longer holds `schede` records, or any read failure, throws and leaves any
// earlier file whole.
void ScriviRigheArchivio(const std::string& path, const TArchivio& archivio, int schede,
                         const std::function<const TCelle*(int numero, const TScheda& scheda)>& modificata);

// Writes Documento(righe) to `path` in one piece: a failure throws
// FileIo::EFileIo and leaves any earlier file as it was.
void Scrivi(const std::string& path, const std::vector<TCelle>& righe);

}  // namespace Esportazione
