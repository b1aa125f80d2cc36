/*
 * Builds the doctor's table in two passes over the records. The first pass turns the distinct
 * sampling days into sorted columns, keyed by yyyymmdd. The second places each record in the row
 * for its exam group and canonical unit, creating that row the first time the pair is met. Rows
 * are then named by their group's common name and reordered by that name's key, then by group,
 * then by first column.
 */
#include "core/trends/Tabella.h"

#include <algorithm>
#include <map>
#include <optional>

#include "core/archive/Scheda.h"
#include "core/esami/Gruppi.h"
#include "core/ranges/Lettura.h"
#include "core/ranges/Unita.h"
#include "core/summary/Intervallo.h"

namespace {

// Appends `voce` to a "; "-joined list unless it is already one of its items
// (not ", ": references hold decimal commas).
void AggiungiDistinto(std::string& elenco, const std::string& voce) {
  if (voce.empty()) return;
  // Framing both the list and the item with "; " matches whole items only: "0 - 100" is not found
  // in "3,9 - 5,6; 70 - 100".
  const std::string cornice = "; " + elenco + "; ";
  if (cornice.find("; " + voce + "; ") != std::string::npos) return;
  elenco += (elenco.empty() ? "" : "; ") + voce;
}
}  // namespace

TTabellaMedico TabellaMedico(const std::vector<TScheda>& schede) {
  return TabellaMedico(schede, Esami::RaggruppamentoCorrente());
}

TTabellaMedico TabellaMedico(const std::vector<TScheda>& schede, const Esami::TRaggruppamento& gruppi) {
  TTabellaMedico t;
  std::map<int, std::string> giorni;  // yyyymmdd -> the date as written
  for (const TScheda& s : schede) {
    const auto d = LeggiData(s.Leggi(Campo::Data));
    // emplace keeps the first text met for a day.
    if (d) giorni.emplace(d->Numero(), s.Leggi(Campo::Data));
  }
  std::vector<int> numeri;
  for (const auto& [n, testo] : giorni) {
    numeri.push_back(n);
    t.date.push_back(testo);
  }
  // (exam's group, canonical unit) -> row
  std::map<std::pair<std::string, std::string>, size_t> indice;
  std::vector<size_t> primaColonna;                            // of each row, for the order of an exam's rows
  std::map<std::string, std::vector<std::string>> nomiGruppo;  // group -> every record's name
  std::vector<std::string> gruppoRiga;
  for (const TScheda& s : schede) {
    const auto d = LeggiData(s.Leggi(Campo::Data));
    if (!d) continue;
    // The day is always in numeri because the first pass added every readable date, so lower_bound
    // lands on its exact column.
    const size_t colonna = std::lower_bound(numeri.begin(), numeri.end(), d->Numero()) - numeri.begin();
    const std::string esame = s.Leggi(Campo::Esame);
    const std::string gruppo = gruppi.Gruppo(esame);
    const auto chiave = std::make_pair(gruppo, UnitaCanonica(s.Leggi(Campo::UM)));
    auto it = indice.find(chiave);
    if (it == indice.end()) {
      it = indice.emplace(chiave, t.righe.size()).first;
      TRigaTabella r;
      r.unita = s.Leggi(Campo::UM);
      // Cells cover every column, and they stay empty where the row has no result that day.
      r.celle.resize(t.date.size());
      t.righe.push_back(r);
      primaColonna.push_back(colonna);
      gruppoRiga.push_back(gruppo);
    }
    TRigaTabella& r = t.righe[it->second];
    nomiGruppo[gruppo].push_back(esame);
    const std::string k = Esami::Chiave(esame);
    // A name is added only when its folded key is new to the row.
    if (std::none_of(r.nomi.begin(), r.nomi.end(),
                     [&](const std::string& n) { return Esami::Chiave(n) == k; }))
      r.nomi.push_back(esame);
    AggiungiDistinto(r.riferimento, s.Leggi(Campo::Rife));
    // Records are not in date order, so the row's first column is kept as a running minimum.
    primaColonna[it->second] = std::min(primaColonna[it->second], colonna);
    r.celle[colonna].risultati.push_back({s.Leggi(Campo::Risultato), LeggiScheda(s).valutazione});
  }
  // Every row of an exam shows the same name.
  // Every row of an exam shows the same name, by which the rows are ordered.
  std::vector<std::string> ordineGruppo(t.righe.size());
  for (size_t i = 0; i < t.righe.size(); ++i) {
    t.righe[i].esame = Esami::NomeComune(nomiGruppo[gruppoRiga[i]], gruppi);
    // The '\n' separator keeps the folded name and the group from running together, so two groups
    // with one common name stay apart but adjacent.
    ordineGruppo[i] = Esami::Chiave(t.righe[i].esame) + '\n' + gruppoRiga[i];
  }
  std::vector<size_t> ordine(t.righe.size());
  for (size_t i = 0; i < ordine.size(); ++i) ordine[i] = i;
  // The sort is stable, so rows that tie keep their order of creation.
  std::stable_sort(ordine.begin(), ordine.end(), [&](size_t a, size_t b) {
    return ordineGruppo[a] != ordineGruppo[b] ? ordineGruppo[a] < ordineGruppo[b]
                                              : primaColonna[a] < primaColonna[b];
  });
  std::vector<TRigaTabella> righe;
  righe.reserve(ordine.size());
  for (size_t i : ordine) righe.push_back(std::move(t.righe[i]));
  t.righe = std::move(righe);
  return t;
}

std::vector<std::pair<int, int>> ColonnePerPagina(int colonne, int perPagina) {
  std::vector<std::pair<int, int>> pagine;
  // A perPagina below 1 is treated as 1; for example, 7 columns at 3 per page give (0,3), (3,3),
  // (6,1).
  perPagina = std::max(perPagina, 1);
  for (int i = 0; i < colonne; i += perPagina) pagine.emplace_back(i, std::min(perPagina, colonne - i));
  // Zero columns still yield one page, (0,0).
  if (pagine.empty()) pagine.emplace_back(0, 0);
  return pagine;
}
