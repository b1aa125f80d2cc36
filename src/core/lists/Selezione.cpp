#include "core/lists/Selezione.h"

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
  for (const TFiltro& f : attivi)
    if (Testo::MinuscoleAscii(scheda.Leggi(f.campo)).find(f.testo) == std::string::npos) return false;
  return true;
}

bool Allarmante(const TScheda& scheda) { return Testo::Trim(scheda.Leggi(Campo::Allarme)) == kAllarmeSi; }

std::vector<std::string> RigheScelte(const TArchivio& archivio, const std::function<bool(const TScheda&)>& scelta) {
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
