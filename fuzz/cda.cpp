// The structured report reader on arbitrary bytes: whatever it is given, it
// ends, and a report it reads has rows whose texts fit nothing unexpected.
#include "core/referti/Cda.h"

#include <cstddef>
#include <cstdint>
#include <utility>

#include "Bersaglio.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dati, size_t n) {
  TReferto referto;
  const Cda::TEsito esito = Cda::Leggi(Bersaglio::Testo(dati, n), referto);
  VERIFICA((esito == Cda::TEsito::Letto) == !referto.righe.empty());
  VERIFICA(referto.strutturato == (esito == Cda::TEsito::Letto));
  for (const TRigaReferto& r : referto.righe) {
    VERIFICA(!r.risultato.empty());
    // Every text fits its record's field; a shortened one keeps its whole.
    for (const auto& [testo, intero] :
         {std::make_pair(&r.risultato, &r.risultatoIntero), std::make_pair(&r.um, &r.umIntera),
          std::make_pair(&r.riferimento, &r.riferimentoIntero)}) {
      VERIFICA(testo->size() <= 50);
      VERIFICA(intero->empty() || intero->size() > 50);
    }
  }
  Cda::SembraXml(Bersaglio::Testo(dati, n));
  return 0;
}
