// A result read against its reference values: both are free text on the
// record, so any bytes may reach the reading. Result, then reference, after
// the first NUL.
#include <algorithm>
#include <cmath>

#include "Bersaglio.h"
#include "core/common/Testo.h"
#include "core/ranges/Riferimenti.h"

namespace {
void Sensato(const TIntervalloValori& i) {
  for (const TEstremo& e : {i.min, i.max}) VERIFICA(!e.finito || std::isfinite(e.valore));
  if (i.min.finito && i.max.finito) VERIFICA(i.min.valore <= i.max.valore);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dati, std::size_t n) {
  const std::vector<std::string> p = Bersaglio::Pezzi(Bersaglio::Testo(dati, n), '\0', 2);
  const std::string risultato = p[0];
  const std::string riferimento = p.size() > 1 ? p[1] : std::string();
  if (const auto v = LeggiNumero(risultato)) VERIFICA(std::isfinite(*v));
  if (const auto r = LeggiRisultato(risultato)) Sensato(*r);
  if (const auto r = LeggiRiferimento(riferimento)) Sensato(*r);
  // The same texts in capitals read alike.
  VERIFICA(ValutaRisultato(risultato, riferimento) ==
           ValutaRisultato(Testo::MaiuscoleAscii(risultato), Testo::MaiuscoleAscii(riferimento)));
  return 0;
}
