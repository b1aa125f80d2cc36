#include "core/trends/Tabella.h"

#include <algorithm>
#include <map>
#include <optional>

#include "core/archive/Scheda.h"
#include "core/common/Testo.h"
#include "core/ranges/Lettura.h"
#include "core/ranges/Unita.h"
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
  // (folded exam, canonical unit) -> row
  std::map<std::pair<std::string, std::string>, size_t> indice;
  std::vector<size_t> primaColonna;  // of each row, for the order of an exam's rows
  for (const TScheda& s : schede) {
    const auto d = LeggiData(s.Leggi(Campo::Data));
    if (!d) continue;
    const size_t colonna = std::lower_bound(numeri.begin(), numeri.end(), d->Numero()) - numeri.begin();
    const auto chiave = std::make_pair(Piegato(s.Leggi(Campo::Esame)), UnitaCanonica(s.Leggi(Campo::UM)));
    auto it = indice.find(chiave);
    if (it == indice.end()) {
      it = indice.emplace(chiave, t.righe.size()).first;
      TRigaTabella r;
      r.esame = s.Leggi(Campo::Esame);
      r.unita = s.Leggi(Campo::UM);
      r.celle.resize(t.date.size());
      t.righe.push_back(r);
      primaColonna.push_back(colonna);
    }
    TRigaTabella& r = t.righe[it->second];
    AggiungiDistinto(r.riferimento, s.Leggi(Campo::Rife));
    primaColonna[it->second] = std::min(primaColonna[it->second], colonna);
    r.celle[colonna].risultati.push_back({s.Leggi(Campo::Risultato), LeggiScheda(s).valutazione});
  }
  std::vector<size_t> ordine(t.righe.size());
  for (size_t i = 0; i < ordine.size(); ++i) ordine[i] = i;
  std::stable_sort(ordine.begin(), ordine.end(), [&](size_t a, size_t b) {
    const std::string ea = Piegato(t.righe[a].esame), eb = Piegato(t.righe[b].esame);
    return ea != eb ? ea < eb : primaColonna[a] < primaColonna[b];
  });
  std::vector<TRigaTabella> righe;
  righe.reserve(ordine.size());
  for (size_t i : ordine) righe.push_back(std::move(t.righe[i]));
  t.righe = std::move(righe);
  return t;
}

std::vector<std::pair<int, int>> ColonnePerPagina(int colonne, int perPagina) {
  std::vector<std::pair<int, int>> pagine;
  perPagina = std::max(perPagina, 1);
  for (int i = 0; i < colonne; i += perPagina) pagine.emplace_back(i, std::min(perPagina, colonne - i));
  if (pagine.empty()) pagine.emplace_back(0, 0);
  return pagine;
}
