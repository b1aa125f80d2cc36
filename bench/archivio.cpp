// Browsing and saving touch one record each, whatever the archive's size:
// the figures below should stay flat as the archive grows. A save waits for
// the record to reach the device; beside it, the same write left in the page
// cache shows what that wait costs on this machine.
#include "core/archive/Archivio.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "core/common/Percorsi.h"

namespace fs = std::filesystem;

static fs::path PreparaArchivio(int record) {
  fs::path dir = fs::temp_directory_path() /
                 ("sorbatel-bench-" + std::to_string(::getpid()) + "-" + std::to_string(record));
  fs::remove_all(dir);
  fs::create_directories(dir);
  Percorsi::ImpostaCartella(dir.string());
  auto a = ApriArchivio();
  TScheda s;
  s.Scrivi(Campo::Paziente, "Rossi Mario");
  s.Scrivi(Campo::Esame, "Emocromo completo");
  a->AccodaTutte(std::vector<TScheda>(static_cast<std::size_t>(record), s));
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

// One save of a shown record, as the record screen does it: open, overwrite
// (flushed to the device), close.
static void BM_SovrascriviUnRecord(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  fs::path dir = PreparaArchivio(n);
  TScheda s;
  s.Scrivi(Campo::Paziente, "Bianchi Anna");
  for (auto _ : state) {
    auto a = ApriArchivio();
    a->Salva(n / 2 + 1, s);
    a->Chiudi();
  }
  fs::remove_all(dir);
}
BENCHMARK(BM_SovrascriviUnRecord)->Arg(10)->Arg(100000)->UseRealTime();

// A new record saved: open, append (flushed to the device), close. The
// archive grows by one record per iteration.
static void BM_AccodaUnRecord(benchmark::State& state) {
  fs::path dir = PreparaArchivio(1000);
  TScheda s;
  s.Scrivi(Campo::Paziente, "Bianchi Anna");
  for (auto _ : state) {
    auto a = ApriArchivio();
    a->Salva(std::nullopt, s);
    a->Chiudi();
  }
  fs::remove_all(dir);
}
BENCHMARK(BM_AccodaUnRecord)->UseRealTime();

// The floor of the save above: the same open, write of one record in place
// and close, left in the page cache.
static void BM_SovrascriviSenzaAttesa(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  fs::path dir = PreparaArchivio(n);
  const std::string path = Percorsi::File(Percorsi::kArchivio);
  TScheda s;
  s.Scrivi(Campo::Paziente, "Bianchi Anna");
  for (auto _ : state) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    benchmark::DoNotOptimize(::pwrite(fd, s.Byte().data(), s.Byte().size(),
                                      static_cast<off_t>(n / 2) * static_cast<off_t>(TScheda::kDimensione)));
    ::close(fd);
  }
  fs::remove_all(dir);
}
BENCHMARK(BM_SovrascriviSenzaAttesa)->Arg(10)->Arg(100000)->UseRealTime();

BENCHMARK_MAIN();
