#pragma once
// Find-next over the lines of a list, with wrap-around. The same key again
// continues from the selected line; a different key starts from the top.
#include <string>
#include <vector>

struct TEsitoTrova {
  bool listaVuota = false;  // nothing to search: the screen says so
  int selezione = -1;       // the line to select afterwards (-1: none)
};

// The typed text as a key: letters A..Z lowered, nothing else changed or trimmed.
std::string ChiaveRicerca(const std::string& digitato);

// `righe` are the list's lines, `selezionata` the selected one (-1: none),
// `digitato` the find field as typed. `ultimaRicerca` is the screen's last
// key; it takes the new key unless the list is empty.
TEsitoTrova TrovaInElenco(const std::vector<std::string>& righe, int selezionata, const std::string& digitato,
                          std::string& ultimaRicerca);
