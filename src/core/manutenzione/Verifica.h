#pragma once
// The check of a whole archive: what a damaged file, or one written by
// another tool, can hold that the program itself never writes.
#include <functional>
#include <string>

class TArchivio;
class TScheda;

struct TDifetto {
  int scheda;               // record number from 1; 0 for the file as a whole
  std::string descrizione;  // Windows-1252
};

// Calls `difetto` for each fault of the record: a length byte above its
// field's capacity, an alarm flag that is neither "Sì" nor "No", a report or
// sampling date that is not a real dd/mm/yyyy date.
void DifettiScheda(const TScheda& scheda, int numero, const std::function<void(const TDifetto&)>& difetto);

// Reads every record of the archive once, in file order, then looks at the
// bytes after the last whole record (`lunghezzaFile` is the file's length).
// Returns how many faults were found. Throws EArchivio when it cannot read.
int VerificaArchivio(const TArchivio& archivio, long long lunghezzaFile,
                     const std::function<void(const TDifetto&)>& difetto);
