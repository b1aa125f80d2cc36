/*
 * Builds the fixed-width result line of an archived record, each field trimmed and fitted to its
 * column, with the outcome added whole so the line's length varies with it.
 */
#include "core/lists/Righe.h"

#include "core/archive/Scheda.h"
#include "core/common/Testo.h"

// Cutting before padding gives exactly `larghezza` characters: "Rossi" at 3 gives "Ros", at 7
// "Rossi  ".
std::string Incolonna(const std::string& testo, std::size_t larghezza) {
  std::string colonna = testo.substr(0, larghezza);
  colonna.resize(larghezza, ' ');
  return colonna;
}

std::string RigaScheda(const TScheda& s) {
  auto colonna = [&](Campo c, std::size_t larghezza) {
    return Incolonna(Testo::Trim(s.Leggi(c)), larghezza);
  };
  std::string riga;
  riga.reserve(200);
  riga += colonna(Campo::Paziente, 25);
  riga += "  Data: ";
  riga += colonna(Campo::Data, 10);
  riga += "  ";
  riga += colonna(Campo::Esame, 28);
  riga += "  Valore: ";
  riga += colonna(Campo::Risultato, 14);
  riga += "  UM: ";
  riga += colonna(Campo::UM, 14);
  riga += "  Rif. ";
  riga += colonna(Campo::Rife, 14);
  riga += "  ";
  riga += Testo::Trim(s.Leggi(Campo::Esito));
  return riga;
}
