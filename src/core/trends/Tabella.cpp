#include "core/trends/Tabella.h"

#include <algorithm>
#include <map>
#include <optional>

#include "core/archive/Scheda.h"
#include "core/common/Testo.h"
#include "core/summary/Intervallo.h"

namespace {
std::string Piegato(const std::string& s) { return Testo::MinuscoleAscii(Testo::Trim(s)); }

// Appends `voce` to a "; "-joined list unless it is already one of its items
// (not ", ": references hold decimal commas).
void AggiungiDistinto(std::string& elenco, const std::string& voce) {
  if (voce.empty()) return;
  const std::string cornice = "; " + elenco + "; ";
  if (cornice.find("; " + voce + "; ") != std::string::npos) return;
  elenco += (elenco.empty() ? "" : "; ") + voce;
}

bool Fuori(TValutazione v) {
  return v == TValutazione::Superiore || v == TValutazione::Inferiore || v == TValutazione::Difforme;
}
}  // namespace

TTabellaMedico TabellaMedico(const std::vector<TScheda>& schede) {
  TTabellaMedico t;
  std::map<int, std::string> giorni;  // yyyymmdd -> the date as written
  for (const TScheda& s : schede) {
    const auto d = LeggiData(s.Leggi(Campo::Data));
    if (d) giorni.emplace(d->Numero(), s.Leggi(Campo::Data));
  }
  std::vector<int> numeri;
  for (const auto& [n, testo] : giorni) {
    numeri.push_back(n);
    t.date.push_back(testo);
  }
  std::map<std::string, size_t> indice;  // folded exam -> row
  for (const TScheda& s : schede) {
    const auto d = LeggiData(s.Leggi(Campo::Data));
    if (!d) continue;
    const std::string chiave = Piegato(s.Leggi(Campo::Esame));
    auto it = indice.find(chiave);
    if (it == indice.end()) {
      it = indice.emplace(chiave, t.righe.size()).first;
      TRigaTabella r;
      r.esame = s.Leggi(Campo::Esame);
      r.celle.resize(t.date.size());
      t.righe.push_back(r);
    }
    TRigaTabella& r = t.righe[it->second];
    AggiungiDistinto(r.unita, s.Leggi(Campo::UM));
    AggiungiDistinto(r.riferimento, s.Leggi(Campo::Rife));
    const size_t colonna = std::lower_bound(numeri.begin(), numeri.end(), d->Numero()) - numeri.begin();
    TCellaTabella& c = r.celle[colonna];
    const TValutazione v = ValutaRisultato(s.Leggi(Campo::Risultato), s.Leggi(Campo::Rife));
    if (c.risultato.empty()) {
      c.risultato = s.Leggi(Campo::Risultato);
      c.valutazione = v;
    } else {
      c.risultato += " / " + s.Leggi(Campo::Risultato);
      if (!Fuori(c.valutazione) && Fuori(v)) c.valutazione = v;
    }
  }
  std::stable_sort(t.righe.begin(), t.righe.end(), [](const TRigaTabella& a, const TRigaTabella& b) {
    return Piegato(a.esame) < Piegato(b.esame);
  });
  return t;
}

std::vector<std::pair<int, int>> ColonnePerPagina(int colonne, int perPagina) {
  std::vector<std::pair<int, int>> pagine;
  perPagina = std::max(perPagina, 1);
  for (int i = 0; i < colonne; i += perPagina) pagine.emplace_back(i, std::min(perPagina, colonne - i));
  if (pagine.empty()) pagine.emplace_back(0, 0);
  return pagine;
}
