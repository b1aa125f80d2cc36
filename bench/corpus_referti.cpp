// The sample reports of tests/data/referti read against their truth: rows
// exact and report fields exact per report, as a Markdown table for
// bench/RESULTS.md. Usage: bench_corpus_referti [folder]
#include <poppler-document.h>

#include <cstdio>
#include <memory>

#include "core/referti/Referto.h"
#include "support/CorpusReferti.h"

namespace {

// The program that wrote the PDF, as the file says.
std::string Produttore(const std::string& pdf) {
  std::unique_ptr<poppler::document> doc(poppler::document::load_from_file(pdf));
  if (!doc) return "?";
  for (const char* chiave : {"Producer", "Creator"}) {
    const poppler::byte_array b = doc->info_key(chiave).to_utf8();
    std::string s(b.begin(), b.end());
    // Its name and version, without the address some add in brackets.
    s = s.substr(0, s.find(" ("));
    if (!s.empty()) return s.substr(0, 40);
  }
  return "?";
}

}  // namespace

int main(int argc, char** argv) {
  const std::string cartella = argc > 1 ? argv[1] : SORBATEL_TEST_DATA "/referti";
  bool buoni = false;
  const auto campioni = corpus::Campioni(cartella, buoni);
  if (!buoni || campioni.empty()) {
    std::fprintf(stderr, "nessun campione leggibile in %s\n", cartella.c_str());
    return 1;
  }
  std::printf("| Referto | Produttore | Pagine | Righe esatte | Righe in più | Campi esatti |\n");
  std::printf("|---|---|---:|---:|---:|---:|\n");
  corpus::TPunteggio totale;
  totale.campiAttesi = 0;
  for (const auto& c : campioni) {
    TReferto r;
    LeggiReferto(c.pdf, r);
    const corpus::TPunteggio p = corpus::Confronta(r, c.atteso);
    std::unique_ptr<poppler::document> doc(poppler::document::load_from_file(c.pdf));
    std::printf("| %s | %s | %d | %d / %d | %d | %d / %d |\n", c.nome.c_str(), Produttore(c.pdf).c_str(),
                doc ? doc->pages() : 0, p.righeEsatte, p.righeAttese, p.righeInPiu, p.campiEsatti,
                p.campiAttesi);
    totale.righeEsatte += p.righeEsatte;
    totale.righeAttese += p.righeAttese;
    totale.righeInPiu += p.righeInPiu;
    totale.campiEsatti += p.campiEsatti;
    totale.campiAttesi += p.campiAttesi;
  }
  std::printf("| **totale** | | | **%d / %d** | **%d** | **%d / %d** |\n", totale.righeEsatte,
              totale.righeAttese, totale.righeInPiu, totale.campiEsatti, totale.campiAttesi);
  return totale.righeEsatte == totale.righeAttese && totale.righeInPiu == 0 &&
                 totale.campiEsatti == totale.campiAttesi
             ? 0
             : 2;
}
