// Reading a laboratory's PDF report: a three-page report with a text layer
// must take well under a second, a scanned page a few seconds.
#include "core/referti/Referto.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QGuiApplication>
#include <filesystem>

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
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  fs::remove_all(fs::temp_directory_path() / ("sorbatel-bench-referto-" + std::to_string(::getpid())));
  return 0;
}
