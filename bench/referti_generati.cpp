// The generated reports (tests/generati/genera.py) read against the truth they
// were drawn from: rows exact, fields exact, invented rows and time, by
// producer and kind and by layout feature, as Markdown tables for
// bench/RESULTS.md. What a reading missed or invented goes to stderr.
// Usage: bench_referti_generati folder
#include <chrono>
#include <cstdio>
#include <map>

#include "core/referti/Referto.h"
#include "support/RefertiGenerati.h"

namespace {

void Riga(const std::string& nome, const generati::TPunteggio& p) {
  using generati::Percento;
  std::printf("| %s | %d | %d / %d (%s) | %d / %d (%s) | %d (%s) | %.1f |\n", nome.c_str(), p.referti,
              p.righeEsatte, p.righe, Percento(p.righeEsatte, p.righe).c_str(), p.campiEsatti, p.campi,
              Percento(p.campiEsatti, p.campi).c_str(), p.inventate, Percento(p.inventate, p.lette).c_str(),
              p.referti ? p.secondi / p.referti : 0.0);
}

void Tabella(const char* titolo, const std::map<std::string, generati::TPunteggio>& gruppi,
             const generati::TPunteggio* totale) {
  std::printf("| %s | Referti | Righe esatte | Campi esatti | Righe inventate (su lette) | s / referto |\n",
              titolo);
  std::printf("|---|---:|---:|---:|---:|---:|\n");
  for (const auto& [nome, p] : gruppi) Riga(nome, p);
  if (totale) Riga("**totale**", *totale);
  std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "uso: %s cartella\n", argv[0]);
    return 1;
  }
  bool buoni = false;
  const auto tutti = generati::Generati(argv[1], buoni);
  if (!buoni || tutti.empty()) {
    std::fprintf(stderr, "nessun referto generato leggibile in %s\n", argv[1]);
    return 1;
  }
  std::map<std::string, generati::TPunteggio> perProduttore, perTipo, perTratto;
  generati::TPunteggio totale;
  for (const auto& g : tutti) {
    TReferto r;
    const auto inizio = std::chrono::steady_clock::now();
    LeggiReferto(g.pdf, r);
    std::vector<std::string> differenze;
    generati::TPunteggio p = generati::Confronta(r, g, &differenze);
    p.secondi = std::chrono::duration<double>(std::chrono::steady_clock::now() - inizio).count();
    for (const auto& d : differenze) std::fprintf(stderr, "%s: %s\n", g.nome.c_str(), d.c_str());
    perProduttore[g.produttore + " / " + g.tipo].Somma(p);
    perTipo[g.tipo].Somma(p);
    // Features are measured on text pages, where the picture's losses do not mix in.
    if (g.tipo == "testo")
      for (const auto& t : g.tratti) perTratto[t].Somma(p);
    totale.Somma(p);
  }
  Tabella("Produttore / tipo", perProduttore, nullptr);
  Tabella("Tipo", perTipo, &totale);
  Tabella("Tratto (solo testo)", perTratto, nullptr);
  return 0;
}
