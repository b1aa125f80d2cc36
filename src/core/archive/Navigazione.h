#pragma once
// What a browsing command of the record screen does, decided from the number
// shown on screen and the archive's record count alone, so the rule can be
// checked without widgets or files.
#include <optional>
#include <string>

enum class TComandoNavigazione { Primo, Indietro, Avanti, Ultimo };

struct TPassoNavigazione {
  enum class Azione { Nessuna, Mostra, ArchivioVuoto };
  Azione azione = Azione::Nessuna;
  int numero = 0;                // the record to show, with Mostra
  bool svuotaPosizione = false;  // with ArchivioVuoto: the position label is emptied

  bool operator==(const TPassoNavigazione& o) const {
    return azione == o.azione && numero == o.numero && svuotaPosizione == o.svuotaPosizione;
  }
};

// The record number held by the position label: its trimmed text made only of
// digits and at least 1; anything else (empty included) means a new record.
std::optional<int> PosizioneDaTesto(const std::string& testo);

// `posizione` is the record on screen (none for a new record), `conta` the
// number of records in the archive.
TPassoNavigazione Naviga(TComandoNavigazione comando, std::optional<int> posizione, int conta);
