#pragma once
// The three records behind Esportazione_tre_schede.xls: accented letters,
// characters HTML would take as markup, leading zeros, a long digit string,
// an attachment that is not exported and a record with only its alarm flag.
#include <vector>

#include "core/archive/Scheda.h"

inline std::vector<TScheda> TreSchede() {
  const char* campi[3][14] = {
      {"Nicol\xF2 Rossi", "RSSNCL80A01H501U", "000123", "10/03/2024", "09/03/2024", "Glicemia", "<5", "mg/dL",
       "70 - 110", "NELLA NORMA", "A & B", "Dr. Bianchi", "<b>", kAllarmeSi},
      {"  Anna Verdi", "VRDNNA85C41F205X", "12345678901234567890", "11/03/2024", "11/03/2024",
       "Colesterolo totale", "212,5", "mg/dL", "< 200", "FUORI NORMA", "", "", "Ripetere fra 3 mesi\t",
       kAllarmeNo},
      {"", "", "", "", "", "", "", "", "", "", "", "", "", kAllarmeNo}};
  std::vector<TScheda> schede(3);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 14; ++c) schede[r].Scrivi(static_cast<Campo>(c), campi[r][c]);
  schede[0].Scrivi(Campo::File01, "referto.pdf");
  schede[0].Scrivi(Campo::Desc01, "Referto firmato");
  return schede;
}
