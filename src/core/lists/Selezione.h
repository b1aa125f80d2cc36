#pragma once
// Which archived records a list shows, and which record a list line stands
// for. Each scan reads the whole archive once, in archive order.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/archive/Scheda.h"

class TArchivio;

// One filter of the search: the text typed for a record field.
struct TFiltro {
  Campo campo;
  std::string testo;
};

// The active filters: those whose trimmed text is not empty, trimmed and with
// the letters A..Z lowered.
std::vector<TFiltro> FiltriAttivi(const std::vector<TFiltro>& digitati);
// Every active filter occurs in its field, letters A..Z folded on both sides.
bool Corrisponde(const TScheda& scheda, const std::vector<TFiltro>& attivi);
// The record is marked alarming: its flag is exactly "Sì".
bool Allarmante(const TScheda& scheda);

// The result line of every record that `scelta` accepts, in archive order.
std::vector<std::string> RigheScelte(const TArchivio& archivio,
                                     const std::function<bool(const TScheda&)>& scelta);

// Calls `trovata` with each record, and its number, whose result line equals
// `riga` once both are trimmed; the last call is the last such record.
void CercaRiga(const TArchivio& archivio, const std::string& riga,
               const std::function<void(const TScheda&, int)>& trovata);
