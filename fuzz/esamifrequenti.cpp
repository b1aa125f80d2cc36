// The frequent-exams file as it may come from another editor: plain
// Windows-1252, or text behind a UTF-8 or UTF-16 byte-order mark.
#include "core/frequent/EsamiFrequenti.h"

#include "Bersaglio.h"
#include "core/common/Testo.h"

namespace {
const std::string kMarche[] = {"", "\xEF\xBB\xBF", "\xFF\xFE", "\xFE\xFF"};

bool IniziaConMarca(const std::string& s) {
  for (std::size_t i = 1; i < std::size(kMarche); ++i)
    if (s.compare(0, kMarche[i].size(), kMarche[i]) == 0) return true;
  return false;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dati, std::size_t n) {
  const std::string contenuto = Bersaglio::Testo(dati, n);
  for (const std::string& marca : kMarche) {
    const std::vector<std::string> righe = EsamiFrequenti::Decodifica(marca + contenuto);
    std::string salvato;
    for (const std::string& r : righe) {
      VERIFICA(Testo::Trim(r) == r);
      VERIFICA(r.find_first_of("\r\n") == std::string::npos);
      salvato += r + "\r\n";
    }
    // What a save writes loads back as the same list (unless its first entry
    // itself begins with the letters of a byte-order mark).
    if (!IniziaConMarca(salvato)) VERIFICA(EsamiFrequenti::Decodifica(salvato) == righe);
  }
  return 0;
}
