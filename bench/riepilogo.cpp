// Building a summary reads the archive once, record by record: the time grows
// with the archive, and 100 000 records must still open without a visible pause.
#include "core/summary/Riepilogo.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "core/archive/Archivio.h"
#include "core/common/Percorsi.h"

namespace fs = std::filesystem;

// `record` records over the year 2024; one in `ogni` is the requested patient's.
static fs::path PreparaArchivio(int record, int ogni) {
  fs::path dir = fs::temp_directory_path() / ("sorbatel-bench-riep-" + std::to_string(::getpid()) + "-" +
                                              std::to_string(record) + "-" + std::to_string(ogni));
  fs::remove_all(dir);
  fs::create_directories(dir);
  Percorsi::ImpostaCartella(dir.string());
  auto a = ApriArchivio();
  TScheda s;
  s.Scrivi(Campo::Paziente, "Rossi Mario");
  s.Scrivi(Campo::Risultato, "92");
  s.Scrivi(Campo::UM, "mg/dl");
  s.Scrivi(Campo::Rife, "70 - 110");
  s.Scrivi(Campo::Esito, "NELLA NORMA");
  for (int i = 0; i < record; ++i) {
    char data[16];
    std::snprintf(data, sizeof data, "%02d/%02d/2024", i % 28 + 1, i / 28 % 12 + 1);
    s.Scrivi(Campo::Data, data);
    s.Scrivi(Campo::CodFisc, i % ogni == 0 ? "RSSMRA80A01H501U" : "BNCNNA85M41F205X");
    s.Scrivi(Campo::Esame, i % 2 ? "Glicemia" : "Emocromo completo");
    a->Accoda(s);
  }
  a->Chiudi();
  return dir;
}

// Open, select over the whole year, close: what the view does when shown.
static void BM_Riepilogo(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const int ogni = static_cast<int>(state.range(1));
  const std::string esame = state.range(2) ? "glic" : "";
  fs::path dir = PreparaArchivio(n, ogni);
  std::size_t righe = 0;
  for (auto _ : state) {
    auto a = ApriArchivio();
    auto r = RigheRiepilogo(*a, {"RSSMRA80A01H501U", esame, "01/01/2024", "31/12/2024"});
    a->Chiudi();
    righe = r.size();
    benchmark::DoNotOptimize(r);
  }
  state.counters["righe"] = static_cast<double>(righe);
  fs::remove_all(dir);
}
// Args: records, one patient's record in every `ogni`, exam given.
BENCHMARK(BM_Riepilogo)
    ->Args({1000, 1, 0})
    ->Args({100000, 1, 0})
    ->Args({100000, 1, 1})
    ->Args({100000, 100, 0})
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
