/*
 * Checks a record's fields in a fixed order and reports the first that fails, with its message.
 * The caller supplies each field's text through a function, so no record or widget is needed.
 */
#include "core/archive/Requisiti.h"

#include "core/common/Testo.h"

namespace {
const std::string kManca = "Attenzione: per salvare la scheda \xE8 necessario indicare ";
}  // namespace

std::optional<TRequisitoMancante> RequisitoMancante(const std::function<std::string(Campo)>& testo,
                                                    bool conEsito) {
  // Rows run in table order. The fiscal code is tested first for presence, then for length, so an
  // empty code gets the first message and a 15-character one the second.
  const struct {
    Campo campo;
    std::string messaggio;
    bool soloLunghezza;  // the 16-character count of the fiscal code
  } controlli[] = {
      {Campo::Paziente, kManca + "il nome del paziente.", false},
      {Campo::CodFisc, kManca + "il codice fiscale del paziente.", false},
      {Campo::CodFisc, "Attenzione: il codice fiscale deve essere composto da 16 caratteri alfanumerici.",
       true},
      {Campo::NumRef, kManca + "il numero del referto.", false},
      {Campo::DataRef, kManca + "la data del referto.", false},
      {Campo::Data, kManca + "la data del prelievo.", false},
      {Campo::Esame, kManca + "l'esame clinico effettuato.", false},
      {Campo::Risultato, kManca + "il risultato dell'esame clinico.", false},
      {Campo::Esito, kManca + "l'esito dell'esame clinico.", false},
  };
  for (const auto& c : controlli) {
    if (c.campo == Campo::Esito && !conEsito) continue;
    const std::string t = Testo::Trim(testo(c.campo));
    if (c.soloLunghezza ? t.size() != 16 : t.empty()) return TRequisitoMancante{c.campo, c.messaggio};
  }
  return std::nullopt;
}
