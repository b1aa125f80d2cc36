#pragma once
// A whole history of laboratory reports imported at once: every report file
// under the paths given (folders walked, subfolders too), each read and
// imported on its own, all of one file or none of it; reports already in
// the archive are skipped, never imported twice. File paths are the file
// system's own; the reasons are Windows-1252 like the archive's texts.
#include <cstddef>
#include <string>
#include <vector>

#include "core/referti/Referto.h"

// The report files the paths name: a file as given, a folder's PDF and XML
// files (by their extension, any case), its subfolders too, in name order.
// A path that does not exist is returned as it is, so its failure is listed.
std::vector<std::string> FileDiReferti(const std::vector<std::string>& percorsi);

// What became of one file.
enum class TEsitoFile {
  Importato,           // its new rows were appended
  DaImportare,         // read, with rows not yet in the archive (a dry run imports nothing)
  GiaInArchivio,       // every row it holds is already in the archive
  NonLeggibile,        // not a report the import reads, or damaged
  Cifrato,             // a PDF protected by a password
  NienteRiconosciuto,  // readable, but no exam was recognised
  NonImportato,        // read, but the import stopped (a missing field, a name clash): `motivo`
  Saltato,             // the person chose not to import it
  Interrotto           // not read or not reviewed: the import was stopped before it
};

struct TFileReferto {
  std::string percorso;
  TEsitoFile esito = TEsitoFile::NonLeggibile;
  std::size_t schede = 0;  // records imported (or, in a dry run, that would be)
  std::size_t gia = 0;     // rows left out as already in the archive
  std::string motivo;      // why it was not imported, in words
};

// Whether the file counts as a failure: not read, or not imported.
bool FileFallito(const TFileReferto& f);

// The outcome of a file whose reading gave `lettura`, with its reason
// (TestoLettura; for a file not read, the reader's own `motivo` when it gave
// one). A file read is DaImportare.
void EsitoLettura(TFileReferto& f, TLetturaReferto lettura, const TReferto& referto,
                  const std::string& motivo);

// Reads one file as LeggiDocumento does. When it was read, the rows the
// archive already holds are left out of `referto` (`gia` counts them).
TFileReferto LeggiFileReferto(const std::string& percorso, TReferto& referto);

// Imports what LeggiFileReferto left in `referto` (ImportaReferto), and sets
// the outcome: Importato, or NonImportato with the reason. Nothing to import
// leaves GiaInArchivio. Throws on a failing archive, nothing appended.
void ImportaFileReferto(TFileReferto& file, const TReferto& referto);

// The summary of an import, Windows-1252, lines ending in "\r\n": files
// read, records imported, then each file left out with its reason.
std::string TestoRiepilogoImportazione(const std::vector<TFileReferto>& file, bool prova);
