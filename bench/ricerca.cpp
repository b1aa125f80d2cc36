// A search reads the whole archive and fills the list in one click: over
// 100 000 records it must take a fraction of a second, not freeze the screen.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <QPushButton>
#include <filesystem>

#include "core/archive/Archivio.h"
#include "core/common/Percorsi.h"
#include "core/lists/Selezione.h"
#include "lists/TrovaAnalisi.h"
#include "widgets/Elenchi.h"

namespace fs = std::filesystem;

namespace {
constexpr int kRecord = 100000;

// One archive for every benchmark: a quarter of the patients match "ross".
const fs::path& Archivio() {
  static const fs::path dir = [] {
    fs::path d = fs::temp_directory_path() / ("sorbatel-bench-ricerca-" + std::to_string(::getpid()));
    fs::remove_all(d);
    fs::create_directories(d);
    Percorsi::ImpostaCartella(d.string());
    const char* pazienti[] = {"Rossi Mario", "Bianchi Anna", "Verdi Giuseppe", "Esposito Carla"};
    const char* esami[] = {"Glicemia", "Colesterolo totale", "Emocromo completo", "Creatinina",
                           "Trigliceridi"};
    auto a = ApriArchivio();
    for (int i = 0; i < kRecord; ++i) {
      TScheda s;
      s.Scrivi(Campo::Paziente, pazienti[i % 4]);
      s.Scrivi(Campo::CodFisc, "RSSMRA80A01H501U");
      s.Scrivi(Campo::Data, "04/03/2021");
      s.Scrivi(Campo::Esame, esami[i % 5]);
      s.Scrivi(Campo::Risultato, std::to_string(i));
      s.Scrivi(Campo::UM, "mg/dl");
      s.Scrivi(Campo::Rife, "70-110");
      s.Scrivi(Campo::Esito, "NELLA NORMA");
      s.Scrivi(Campo::Note, "Prelievo a digiuno, nessuna terapia in corso.");
      s.Scrivi(Campo::Allarme, i % 10 ? kAllarmeNo : kAllarmeSi);
      a->Accoda(s);
    }
    a->Chiudi();
    return d;
  }();
  return dir;
}

std::vector<std::string> Scegli(const std::vector<TFiltro>& filtri) {
  const auto attivi = FiltriAttivi(filtri);
  auto a = ApriArchivio();
  auto righe = RigheScelte(*a, [&attivi](const TScheda& s) { return Corrisponde(s, attivi); });
  a->Chiudi();
  return righe;
}
}  // namespace

// The core scan alone: open, read every record, test the filters, build the
// matching lines, close.
static void BM_ScansioneConFiltro(benchmark::State& state) {
  Archivio();
  for (auto _ : state)
    benchmark::DoNotOptimize(Scegli({{Campo::Paziente, "ross"}, {Campo::Note, "digiuno"}}));
  state.SetItemsProcessed(state.iterations() * kRecord);
}
BENCHMARK(BM_ScansioneConFiltro)->Unit(benchmark::kMillisecond);

static void BM_ScansioneSenzaFiltro(benchmark::State& state) {
  Archivio();
  for (auto _ : state) benchmark::DoNotOptimize(Scegli({}));
  state.SetItemsProcessed(state.iterations() * kRecord);
}
BENCHMARK(BM_ScansioneSenzaFiltro)->Unit(benchmark::kMillisecond);

// Handing 100 000 lines to the list and laying them out.
static void BM_RiempiElenco(benchmark::State& state) {
  Archivio();
  const std::vector<std::string> righe = Scegli({});
  TElencoRighe elenco;
  elenco.resize(813, 296);
  elenco.show();
  for (auto _ : state) {
    elenco.Imposta(righe);
    QApplication::processEvents();
    elenco.Svuota();
  }
}
BENCHMARK(BM_RiempiElenco)->Unit(benchmark::kMillisecond);

// The whole click on Cerca with no filter: every record listed and shown.
static void BM_CercaDalloSchermo(benchmark::State& state) {
  Archivio();
  TfrmTrovaAnalisi f;
  f.show();
  auto* cerca = f.findChild<QPushButton*>("btnCerca");
  for (auto _ : state) {
    cerca->click();
    QApplication::processEvents();
  }
  if (f.findChild<TElencoRighe*>("lstRecords")->Conta() != kRecord)
    state.SkipWithError("not every record listed");
}
BENCHMARK(BM_CercaDalloSchermo)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  fs::remove_all(Archivio());
  return 0;
}
