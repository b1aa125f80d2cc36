#include "core/lists/Selezione.h"

#include <algorithm>
#include <string_view>

#include "core/archive/Archivio.h"
#include "core/common/Testo.h"
#include "core/lists/Righe.h"

std::vector<TFiltro> FiltriAttivi(const std::vector<TFiltro>& digitati) {
  std::vector<TFiltro> attivi;
  for (const TFiltro& f : digitati) {
    std::string testo = Testo::MinuscoleAscii(Testo::Trim(f.testo));
    if (!testo.empty()) attivi.push_back({f.campo, std::move(testo)});
  }
  return attivi;
}

bool Corrisponde(const TScheda& scheda, const std::vector<TFiltro>& attivi) {
  // Read in place, lowered in a buffer on the stack: a search over a large
  // archive allocates nothing per record. The field's blanks at either end
  // need no trimming, since the filter's text begins and ends with no blank.
  char minuscolo[256];
  for (const TFiltro& f : attivi) {
    const TCampoInfo& info = InfoCampo(f.campo);
    const unsigned char* campo = scheda.Byte().data() + info.offset;
    const std::size_t n = std::min<std::size_t>({campo[0], info.capacita, sizeof minuscolo});
    for (std::size_t i = 0; i < n; ++i) {
      const char c = static_cast<char>(campo[1 + i]);
      minuscolo[i] = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    if (std::string_view(minuscolo, n).find(f.testo) == std::string_view::npos) return false;
  }
  return true;
}

bool Allarmante(const TScheda& scheda) { return Testo::Trim(scheda.Leggi(Campo::Allarme)) == kAllarmeSi; }

std::vector<std::string> RigheScelte(const TArchivio& archivio,
                                     const std::function<bool(const TScheda&)>& scelta) {
  std::vector<std::string> righe;
  archivio.Scorri([&](const TScheda& s, int) {
    if (scelta(s)) righe.push_back(RigaScheda(s));
  });
  return righe;
}

void CercaRiga(const TArchivio& archivio, const std::string& riga,
               const std::function<void(const TScheda&, int)>& trovata) {
  const std::string cercata = Testo::Trim(riga);
  archivio.Scorri([&](const TScheda& s, int n) {
    if (Testo::Trim(RigaScheda(s)) == cercata) trovata(s, n);
  });
}
