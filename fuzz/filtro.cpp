// The search filters against a record: the texts typed in the ten filter
// fields, then (after a NUL) the record's bytes as the archive holds them.
#include <algorithm>
#include <cstring>

#include "Bersaglio.h"
#include "core/common/Testo.h"
#include "core/lists/Selezione.h"

namespace {
constexpr Campo kCampiFiltro[] = {Campo::Paziente,   Campo::CodFisc,   Campo::DataRef, Campo::Data,
                                  Campo::Esame,      Campo::Risultato, Campo::Esito,   Campo::Commento,
                                  Campo::Firmatario, Campo::Note};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dati, std::size_t n) {
  const std::string testo = Bersaglio::Testo(dati, n);
  const std::size_t nul = std::min(testo.find('\0'), testo.size());
  const std::vector<std::string> digitati =
      Bersaglio::Pezzi(testo.substr(0, nul), '\n', std::size(kCampiFiltro));
  TScheda s;
  const std::string byte = nul < testo.size() ? testo.substr(nul + 1) : std::string();
  std::memcpy(s.Byte().data(), byte.data(), std::min(byte.size(), TScheda::kDimensione));

  std::vector<TFiltro> filtri;
  for (std::size_t i = 0; i < digitati.size(); ++i) filtri.push_back({kCampiFiltro[i], digitati[i]});
  const std::vector<TFiltro> attivi = FiltriAttivi(filtri);
  for (const TFiltro& f : attivi) {
    VERIFICA(!f.testo.empty() && Testo::Trim(f.testo) == f.testo &&
             Testo::MinuscoleAscii(f.testo) == f.testo);
  }
  // All filters match exactly when each one does.
  bool ciascuno = true;
  for (const TFiltro& f : attivi) {
    // The record's trimmed text, lowered, holds the filter's text.
    const bool tiene = Testo::MinuscoleAscii(s.Leggi(f.campo)).find(f.testo) != std::string::npos;
    VERIFICA(Corrisponde(s, {f}) == tiene);
    ciascuno = ciascuno && tiene;
  }
  VERIFICA(Corrisponde(s, attivi) == ciascuno);
  VERIFICA(Corrisponde(s, {}));
  // A field's own text, in any case, finds its record.
  for (Campo c : kCampiFiltro) {
    VERIFICA(Corrisponde(s, FiltriAttivi({{c, s.Leggi(c)}})));
    VERIFICA(Corrisponde(s, FiltriAttivi({{c, Testo::MaiuscoleAscii(s.Leggi(c))}})));
  }
  (void)Allarmante(s);
  return 0;
}
