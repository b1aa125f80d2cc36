/*
 * Moves the list selection to the next line containing the typed key, letters A..Z folded on both
 * sides, wrapping past the end; the screen's last key decides whether the scan starts over.
 */
#include "core/lists/Trova.h"

#include "core/common/Testo.h"

std::string ChiaveRicerca(const std::string& digitato) { return Testo::MinuscoleAscii(digitato); }

TEsitoTrova TrovaInElenco(const std::vector<std::string>& righe, int selezionata, const std::string& digitato,
                          std::string& ultimaRicerca) {
  TEsitoTrova esito;
  const int n = static_cast<int>(righe.size());
  if (n == 0) {
    esito.listaVuota = true;
    return esito;
  }
  if (selezionata < 0 || selezionata >= n) selezionata = 0;
  esito.selezione = selezionata;

  const std::string chiave = ChiaveRicerca(digitato);
  auto corrisponde = [&](int i) {
    return !chiave.empty() &&
           Testo::MinuscoleAscii(righe[static_cast<std::size_t>(i)]).find(chiave) != std::string::npos;
  };
  const bool continua = chiave == ultimaRicerca;
  const int inizio = continua ? selezionata : 0;
  int i = inizio;
  bool trovata = !continua && corrisponde(i);
  while (!trovata) {
    i = (i + 1) % n;
    trovata = corrisponde(i);
    if (i == inizio) break;
  }
  if (trovata) esito.selezione = i;
  ultimaRicerca = chiave;
  return esito;
}
