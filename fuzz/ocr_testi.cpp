// What OCR read of a unit and of a reference, mended: any bytes in, a result
// that mending again leaves as it is.
#include "Bersaglio.h"
#include "core/referti/Ocr.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dati, size_t n) {
  const std::vector<std::string> pezzi = Bersaglio::Pezzi(Bersaglio::Testo(dati, n), '\n', 2);
  const std::string unita = Ocr::RiparaUnita(pezzi[0]);
  VERIFICA(Ocr::RiparaUnita(unita) == unita);
  if (pezzi.size() > 1) {
    const std::string riferimento = Ocr::RiparaRiferimento(pezzi[1]);
    VERIFICA(Ocr::RiparaRiferimento(riferimento) == riferimento);
    VERIFICA(riferimento.size() <= pezzi[1].size() + 3);
  }
  return 0;
}
