// Browsing and saving touch one record each, whatever the archive's size:
// the figures below should stay flat as the archive grows.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>

#include "core/archive/Archivio.h"
#include "core/common/Percorsi.h"

namespace fs = std::filesystem;

static fs::path PreparaArchivio(int record) {
  fs::path dir = fs::temp_directory_path() / ("sorbatel-bench-" + std::to_string(::getpid()) + "-" +
                                             std::to_string(record));
  fs::remove_all(dir);
  fs::create_directories(dir);
  Percorsi::ImpostaCartella(dir.string());
  auto a = ApriArchivio();
  TScheda s;
  s.Scrivi(Campo::Paziente, "Rossi Mario");
  s.Scrivi(Campo::Esame, "Emocromo completo");
  for (int i = 0; i < record; ++i) a->Accoda(s);
  a->Chiudi();
  return dir;
}

// One browse command: open, count, read one record, close.
static void BM_SfogliaUnRecord(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  fs::path dir = PreparaArchivio(n);
  for (auto _ : state) {
    auto a = ApriArchivio();
    benchmark::DoNotOptimize(a->Leggi(a->Conta() / 2 + 1));
    a->Chiudi();
  }
  fs::remove_all(dir);
}
BENCHMARK(BM_SfogliaUnRecord)->Arg(10)->Arg(1000)->Arg(100000);

// One save of a shown record: open, overwrite, close.
static void BM_SovrascriviUnRecord(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  fs::path dir = PreparaArchivio(n);
  TScheda s;
  s.Scrivi(Campo::Paziente, "Bianchi Anna");
  for (auto _ : state) {
    auto a = ApriArchivio();
    a->Sovrascrivi(n / 2 + 1, s);
    a->Chiudi();
  }
  fs::remove_all(dir);
}
BENCHMARK(BM_SovrascriviUnRecord)->Arg(10)->Arg(100000);

BENCHMARK_MAIN();
