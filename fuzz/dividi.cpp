// The frequent-exams line splitter, and the list's order, on any line.
#include <algorithm>

#include "Bersaglio.h"
#include "core/common/Testo.h"
#include "core/frequent/EsamiFrequenti.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dati, std::size_t n) {
  using namespace EsamiFrequenti;
  const std::vector<std::string> righe = Bersaglio::Pezzi(Bersaglio::Testo(dati, n), '\n', 64);
  for (const std::string& riga : righe) {
    const TVoce v = Dividi(riga);
    VERIFICA(v.esame.size() <= kLarghezzaEsame && v.um.size() <= kLarghezzaUM &&
             v.rife.size() <= kLarghezzaRife);
    VERIFICA(Testo::Trim(v.esame) == v.esame && Testo::Trim(v.um) == v.um && Testo::Trim(v.rife) == v.rife);
    // The line of an entry made of those fields splits into them again,
    // padded or, as a reload leaves it, trimmed (an entry always has its exam,
    // so trimming never shifts the columns).
    const std::string nuova = Riga(v.esame, v.um, v.rife);
    VERIFICA(nuova.size() == kLarghezzaRiga);
    for (const std::string& r : {nuova, Testo::Trim(nuova)}) {
      if (v.esame.empty() && r != nuova) continue;
      const TVoce w = Dividi(r);
      VERIFICA(w.esame == v.esame && w.um == v.um && w.rife == v.rife);
    }
  }

  // A new line goes after its equals in a list kept in order.
  std::vector<std::string> ordinate(righe.begin() + 1, righe.end());
  std::stable_sort(ordinate.begin(), ordinate.end(), Precede);
  const std::size_t p = Posizione(ordinate, righe.front());
  VERIFICA(p <= ordinate.size());
  VERIFICA(p == 0 || !Precede(righe.front(), ordinate[p - 1]));
  VERIFICA(p == ordinate.size() || Precede(righe.front(), ordinate[p]));
  return 0;
}
