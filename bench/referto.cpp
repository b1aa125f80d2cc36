// Reading a laboratory's PDF report: a three-page report with a text layer
// must take well under a second, a scanned page a few seconds.
#include "core/referti/Referto.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QGuiApplication>
#include <filesystem>

#include "core/referti/Documento.h"
#include "core/referti/Gabbia.h"
#include "support/CampioniReferto.h"

namespace fs = std::filesystem;

static std::string Scrivi(const TCampioneReferto& c, const std::string& nome) {
  const fs::path dir = fs::temp_directory_path() / ("sorbatel-bench-referto-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string file = (dir / nome).string();
  if (!ScriviCampione(c, QString::fromStdString(file))) std::abort();
  return file;
}

static void LetturaTrePagine(benchmark::State& state) {
  // The column layout three times over: 21 rows, about 300 words.
  // (each page one line lower, or its rows would be taken for a running header).
  TCampioneReferto c = CampioneColonne();
  const auto pagina = c.pagine[0];
  c.pagine.clear();
  for (int n = 0; n < 3; ++n) {
    c.pagine.push_back(pagina);
    c.pagine.back().insert(c.pagine.back().begin(), n, TLineaCampione{});
  }
  const std::string file = Scrivi(c, "tre-pagine.pdf");
  for (auto _ : state) {
    TReferto r;
    if (LeggiReferto(file, r) != TLetturaReferto::Letto || r.righe.size() != 21)
      state.SkipWithError("lettura");
  }
}
BENCHMARK(LetturaTrePagine)->Unit(benchmark::kMillisecond);

// The same report through the door the screens and the command line use:
// read in this process, and in the reader's cage; the difference is the
// cage's cost (a process started, the document opened again, the answer
// sent back).
// CPU seconds of the child processes ended so far.
static double CpuFigli() {
  rusage u{};
  ::getrusage(RUSAGE_CHILDREN, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

enum class TModo { Processo, Gabbia, GabbiaPronta };
static void TrePagine(benchmark::State& state, TModo modo) {
  TCampioneReferto c = CampioneColonne();
  const auto pagina = c.pagine[0];
  c.pagine.clear();
  for (int n = 0; n < 3; ++n) {
    c.pagine.push_back(pagina);
    c.pagine.back().insert(c.pagine.back().begin(), n, TLineaCampione{});
  }
  const std::string file = Scrivi(c, "tre-pagine.pdf");
  const double figliPrima = CpuFigli();
  for (auto _ : state) {
    if (modo == TModo::GabbiaPronta) {
      // As the screen does: the helper started while the file is chosen
      // (two seconds, enough for it to get ready on a busy machine).
      state.PauseTiming();
      Gabbia::Prepara();
      ::sleep(2);
      state.ResumeTiming();
    }
    TReferto r;
    std::string motivo;
    const TLetturaReferto l =
        modo == TModo::Processo ? LeggiDocumento(file, r, motivo) : LeggiDocumentoIsolato(file, r, motivo);
    if (l != TLetturaReferto::Letto || r.righe.size() != 21) state.SkipWithError("lettura");
  }
  // The reader's processes' CPU, a helper started ahead included with its preparation.
  state.counters["cpu_lettore_ms"] =
      benchmark::Counter((CpuFigli() - figliPrima) * 1000, benchmark::Counter::kAvgIterations);
}
// Only a helper's preparation (started, made ready, then ended unused): its
// CPU, to be told apart from the reading's in the line above.
static void PreparazioneLettore(benchmark::State& state) {
  const double figliPrima = CpuFigli();
  for (auto _ : state) {
    Gabbia::Prepara();
    ::sleep(2);
    Gabbia::ImpostaLettore(Gabbia::Lettore());
  }
  state.counters["cpu_lettore_ms"] =
      benchmark::Counter((CpuFigli() - figliPrima) * 1000, benchmark::Counter::kAvgIterations);
}
BENCHMARK(PreparazioneLettore)->Unit(benchmark::kMillisecond)->Iterations(5);

static void DocumentoTrePagine(benchmark::State& state) { TrePagine(state, TModo::Processo); }
static void DocumentoTrePagineInGabbia(benchmark::State& state) { TrePagine(state, TModo::Gabbia); }
static void DocumentoTrePagineInGabbiaPronta(benchmark::State& state) {
  TrePagine(state, TModo::GabbiaPronta);
}
BENCHMARK(DocumentoTrePagine)->Unit(benchmark::kMillisecond);
BENCHMARK(DocumentoTrePagineInGabbia)->Unit(benchmark::kMillisecond);
BENCHMARK(DocumentoTrePagineInGabbiaPronta)->Unit(benchmark::kMillisecond)->Iterations(10);

static void LetturaPaginaScansionata(benchmark::State& state) {
  const std::string file = Scrivi(CampioneScansione(), "scansione.pdf");
  for (auto _ : state) {
    TReferto r;
    if (LeggiReferto(file, r) != TLetturaReferto::Letto || r.righe.size() != 5)
      state.SkipWithError("lettura");
  }
}
BENCHMARK(LetturaPaginaScansionata)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) {
  // The samples are drawn with Qt's fonts; nothing is shown.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  Gabbia::ImpostaLettore(SORBATEL_LETTORE);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  fs::remove_all(fs::temp_directory_path() / ("sorbatel-bench-referto-" + std::to_string(::getpid())));
  return 0;
}
