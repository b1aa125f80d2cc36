// The table of bench/RESULTS.md: each operation on archives made by
// `sorbatel-cli demo`, against a floor measured in the same run (reading the
// same file from the page cache, or writing as many bytes). Ratios, not
// absolute times, are what carries over between machines; on a shared,
// loaded machine each figure is the median of several interleaved runs.
//
//   bench_tabella SORBATEL-CLI CARTELLA-DI-LAVORO [--senza-milione]
//
// Run as `bench_tabella --schermata-esportazione CARTELLA` it only opens the
// export screen on that folder's archive, scrolls to its last row, exports and
// exits: the table measures that process's peak memory.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <QApplication>
#include <QTableView>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/Applicazione.h"
#include "app/Schermate.h"
#include "core/archive/Archivio.h"
#include "core/common/Percorsi.h"
#include "core/lists/Selezione.h"
#include "core/output/Esportazione.h"
#include "core/summary/Riepilogo.h"
#include "lists/TrovaAnalisi.h"
#include "output/ExpAnalisi.h"
#include "platform/Piattaforma.h"
#include "widgets/Elenchi.h"
#include "widgets/ImmagineAttiva.h"

namespace fs = std::filesystem;
using Orologio = std::chrono::steady_clock;

namespace {
std::string gCli;
std::string gSe;  // this program, for the export screen's own process
fs::path gLavoro;

// This process's CPU time and that of the tools it ran and waited for
// (sorbatel-cli under /usr/bin/time), in milliseconds.
double CpuMs() {
  timespec t{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  rusage figli{};
  ::getrusage(RUSAGE_CHILDREN, &figli);
  auto ms = [](const timeval& v) {
    return static_cast<double>(v.tv_sec) * 1e3 + static_cast<double>(v.tv_usec) / 1e3;
  };
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6 + ms(figli.ru_utime) +
         ms(figli.ru_stime);
}

// Wall-clock milliseconds of f; `cpu` gets the process's CPU milliseconds,
// which a loaded machine disturbs less (but which leave out waiting for the disk).
double Ms(const std::function<void()>& f, double* cpu = nullptr) {
  const double c0 = CpuMs();
  const auto t0 = Orologio::now();
  f();
  const double ms = std::chrono::duration<double, std::milli>(Orologio::now() - t0).count();
  if (cpu) *cpu = CpuMs() - c0;
  return ms;
}

double Mediana(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Runs the tool; returns its peak resident size in MB. A child's peak
// counts the pages of the process it was spawned from, so the tool runs
// under /usr/bin/time, a small process, which reports the tool's own.
double Esegui(const std::vector<std::string>& argomenti, bool silenzio = true,
              const std::string& programma = "") {
  posix_spawn_file_actions_t azioni;
  ::posix_spawn_file_actions_init(&azioni);
  if (silenzio) ::posix_spawn_file_actions_addopen(&azioni, 1, "/dev/null", O_WRONLY, 0);
  const std::string picco = (gLavoro / "picco.txt").string();
  std::vector<std::string> tutti = {
      "/usr/bin/time", "-f", "%M", "-o", picco, programma.empty() ? gCli : programma};
  tutti.insert(tutti.end(), argomenti.begin(), argomenti.end());
  std::vector<char*> argv;
  for (const std::string& a : tutti) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (::posix_spawn(&pid, argv[0], &azioni, nullptr, argv.data(), environ) != 0) {
    std::fprintf(stderr, "%s non avviato\n", argv[5]);
    std::exit(1);
  }
  ::posix_spawn_file_actions_destroy(&azioni);
  int stato = 0;
  ::waitpid(pid, &stato, 0);
  if (!WIFEXITED(stato) || WEXITSTATUS(stato) != 0) {
    std::fprintf(stderr, "%s non riuscito\n", argv[5]);
    std::exit(1);
  }
  std::FILE* f = std::fopen(picco.c_str(), "r");
  double kb = 0;
  if (!f || std::fscanf(f, "%lf", &kb) != 1) kb = 0;
  if (f) std::fclose(f);
  return kb / 1024.0;
}

fs::path Archivio(int record) {
  const fs::path dir = gLavoro / std::to_string(record);
  if (!fs::exists(dir / Percorsi::kArchivio)) {
    fs::create_directories(dir);
    Esegui({"--dir", dir.string(), "demo", "--records", std::to_string(record), "--seed", "1"});
  }
  Percorsi::ImpostaCartella(dir.string());
  return dir;
}

// Reads the file sequentially, a megabyte at a time: the floor of any scan.
void LeggiFile(const fs::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY);
  static std::vector<char> buffer(1 << 20);
  while (::read(fd, buffer.data(), buffer.size()) > 0) {
  }
  ::close(fd);
}

// Writes and syncs as many bytes as the export does, as the export does:
// a megabyte at a time.
void ScriviFile(const fs::path& path, const std::string& dati) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::size_t scritti = 0;
  while (scritti < dati.size()) {
    const std::size_t pezzo = std::min<std::size_t>(dati.size() - scritti, 1 << 20);
    scritti += static_cast<std::size_t>(::write(fd, dati.data() + scritti, pezzo));
  }
  ::fsync(fd);
  ::close(fd);
}

// The export screen on the archive of `cartella`: shown, scrolled to the
// end, the file written. Run in a process of its own for its peak memory.
int SchermataEsportazione(int argc, char** argv, const std::string& cartella) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  Percorsi::ImpostaCartella(cartella);
  Piattaforma::TRegistratore registratore;
  registratore.risposte = {Piattaforma::Risposta::Si, Piattaforma::Risposta::No};
  TfrmExpAnalisi f;
  f.show();
  QApplication::processEvents();
  f.findChild<QTableView*>("grdRecords")->scrollToBottom();
  QApplication::processEvents();
  emit f.findChild<TImmagineAttiva*>("cmdEsporta")->clicked();
  const bool scritto =
      registratore.Testi("messaggio").isEmpty() && registratore.Testi("conferma").size() == 2;
  return scritto ? 0 : 1;
}

struct TRiga {
  std::string misura, archivio;
  double tempo, pavimento, cpu, cpuPavimento;
  std::string obiettivo;
};
std::vector<TRiga> gRighe;

// Median of `volte` runs of `op` and of `pavimento`, interleaved.
void Misura(const std::string& misura, const std::string& archivio, int volte,
            const std::function<void()>& op, const std::function<void()>& pavimento,
            const std::string& obiettivo) {
  pavimento();  // the file into the page cache
  op();
  std::vector<double> t, p, ct, cp;
  for (int i = 0; i < volte; ++i) {
    double c = 0;
    p.push_back(Ms(pavimento, &c));
    cp.push_back(c);
    t.push_back(Ms(op, &c));
    ct.push_back(c);
  }
  gRighe.push_back({misura, archivio, Mediana(t), Mediana(p), Mediana(ct), Mediana(cp), obiettivo});
  std::fprintf(stderr, "  %s, %s: %.1f ms (riferimento %.1f ms)\n", misura.c_str(), archivio.c_str(),
               gRighe.back().tempo, gRighe.back().pavimento);
}

std::vector<std::string> Cerca(const std::vector<TFiltro>& filtri) {
  const auto attivi = FiltriAttivi(filtri);
  auto a = ApriArchivio();
  auto righe = RigheScelte(*a, [&attivi](const TScheda& s) { return Corrisponde(s, attivi); });
  a->Chiudi();
  return righe;
}
// The machine's load averages as /proc/loadavg gives them ("0.52 0.61 0.70").
std::string Carico() {
  std::ifstream f("/proc/loadavg");
  std::string uno, cinque, quindici;
  if (!(f >> uno >> cinque >> quindici)) return "?";
  return uno + " " + cinque + " " + quindici;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--schermata-esportazione")
    return SchermataEsportazione(argc, argv, argv[2]);
  if (argc < 3) {
    std::fprintf(stderr, "uso: bench_tabella SORBATEL-CLI CARTELLA-DI-LAVORO [--senza-milione]\n");
    return 2;
  }
  gCli = fs::absolute(argv[1]).string();
  gSe = fs::canonical("/proc/self/exe").string();
  gLavoro = fs::absolute(argv[2]);
  const bool milione = !(argc > 3 && std::string(argv[3]) == "--senza-milione");
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");

  // The load when the run began, printed with the table: wall times depend on it.
  const std::string caricoInizio = Carico();

  // Start-up first, while nothing else has warmed Qt up.
  double avvio = 0;
  QCoreApplication::setAttribute(Qt::AA_UseSoftwareOpenGL);
  int qargc = 1;
  QApplication* app = nullptr;
  avvio = Ms([&] {
    app = new QApplication(qargc, argv);
    Applicazione::Avvia(*app);
    QApplication::processEvents();
  });

  const std::string cartellaArchivio = gLavoro.string();
  std::vector<int> dimensioni = {10000, 100000};
  if (milione) dimensioni.push_back(1000000);
  for (int n : dimensioni) {
    const fs::path dir = Archivio(n);
    const fs::path file = dir / Percorsi::kArchivio;
    const std::string nome = std::to_string(n);
    Misura(
        "ricerca che non elenca nulla", nome, n >= 1000000 ? 3 : 7,
        [] {
          Cerca({{Campo::Paziente, "nessun paziente"}});
        },
        [&] { LeggiFile(file); }, "\xE2\x89\xA4 1,5\xC3\x97 (a 100 000)");
  }

  const fs::path dir = Archivio(100000);
  const fs::path file = dir / Percorsi::kArchivio;
  std::size_t elencate = 0;
  Misura(
      "ricerca che elenca una scheda su dieci", "100000", 7,
      [&] {
        elencate = Cerca({{Campo::Esame, "colesterolo"}}).size();
      },
      [&] { LeggiFile(file); }, "");
  Misura(
      "risultati allarmanti", "100000", 7,
      [] {
        auto a = ApriArchivio();
        RigheScelte(*a, Allarmante);
      },
      [&] { LeggiFile(file); }, "");
  std::string codFisc;
  {
    auto a = ApriArchivio();
    codFisc = a->Leggi(1).Leggi(Campo::CodFisc);
  }
  std::size_t riepilogate = 0;
  Misura(
      "riepilogo di un paziente", "100000", 7,
      [&] {
        auto a = ApriArchivio();
        riepilogate = RigheRiepilogo(*a, {codFisc, "", "01/01/2010", "31/12/2025"}).size();
      },
      [&] { LeggiFile(file); }, "");
  const fs::path xls = dir / Percorsi::kEsportazione;
  const fs::path copia = dir / "pavimento.bin";
  Esportazione::ScriviArchivio(xls.string(), *ApriArchivio());
  const std::size_t byteXls = fs::file_size(xls);
  const std::string datiPavimento(byteXls, 'x');
  // The export's floor: reading the archive and writing as many bytes as
  // the file has, with the same fsync.
  auto pavimentoExport = [&] {
    LeggiFile(file);
    ScriviFile(copia, datiPavimento);
  };
  const std::string obiettivoExport = "\xE2\x89\xA4 2\xC3\x97";
  Misura(
      "esportazione (nucleo)", "100000", 5,
      [&] {
        auto a = ApriArchivio();
        Esportazione::ScriviArchivio(xls.string(), *a);
        a->Chiudi();
      },
      pavimentoExport, obiettivoExport);
  Misura(
      "esportazione (sorbatel-cli export, processo intero)", "100000", 5,
      [&] {
        Esegui({"--dir", dir.string(), "export"});
      },
      pavimentoExport, obiettivoExport);
  {
    Piattaforma::TRegistratore registratore;
    TfrmExpAnalisi f;
    f.show();
    QApplication::processEvents();
    auto* esporta = f.findChild<TImmagineAttiva*>("cmdEsporta");
    Misura(
        "esportazione dalla schermata (griglia mostrata)", "100000", 5,
        [&] {
          registratore.risposte = {Piattaforma::Risposta::Si, Piattaforma::Risposta::No};
          emit esporta->clicked();
        },
        pavimentoExport, obiettivoExport);
    if (!registratore.Testi("messaggio").isEmpty()) {
      std::fprintf(stderr, "esportazione dalla schermata non riuscita\n");
      return 1;
    }
  }
  fs::remove(copia);
  // What any sorbatel-cli command costs before its work: starting the process.
  std::vector<double> avviiCli, cpuAvviiCli;
  for (int i = 0; i < 5; ++i) {
    double c = 0;
    avviiCli.push_back(Ms([&] { Esegui({"--dir", dir.string(), "show", "1"}); }, &c));
    cpuAvviiCli.push_back(c);
  }
  const double avvioCli = Mediana(avviiCli), cpuAvvioCli = Mediana(cpuAvviiCli);
  const double memoriaSchermata = Esegui({"--schermata-esportazione", dir.string()}, true, gSe);

  // A save waits for the record to reach the device; its floor is the same
  // write left in the page cache.
  {
    auto a = ApriArchivio();
    TScheda s = a->Leggi(50000);
    a->Chiudi();
    s.Scrivi(Campo::Note, "Salvata dal banco di prova.");
    Misura(
        "salvataggio di una scheda (sovrascrittura, attende il disco)", "100000", 21,
        [&] {
          auto b = ApriArchivio();
          b->Salva(50000, s);
          b->Chiudi();
        },
        [&] {
          const int fd = ::open(file.c_str(), O_RDWR | O_CLOEXEC);
          (void)::pwrite(fd, s.Byte().data(), s.Byte().size(), 49999LL * TScheda::kDimensione);
          ::close(fd);
        },
        "");
  }

  {
    const std::vector<std::string> righe = Cerca({});
    TfrmTrovaAnalisi f;
    f.show();
    QApplication::processEvents();
    auto* elenco = f.findChild<TElencoRighe*>("lstRecords");
    Misura(
        "elenco della ricerca riempito (100 000 righe)", "100000", 5,
        [&] {
          elenco->Imposta(righe);
          QApplication::processEvents();
        },
        [&] { LeggiFile(file); }, "");
    elenco->Svuota();
  }

  double memoria = 0, memoriaTutte = 0, memoriaExport = 0;
  std::string archivioMemoria;
  if (milione) {
    const fs::path grande = Archivio(1000000);
    memoria = Esegui({"--dir", grande.string(), "search", "--paziente", "nessun paziente"});
    memoriaTutte = Esegui({"--dir", grande.string(), "search"});
    memoriaExport = Esegui({"--dir", grande.string(), "export", "--out", (gLavoro / "grande.xls").string()});
    fs::remove(gLavoro / "grande.xls");
    archivioMemoria = "1000000";
    fs::remove_all(grande);
  }

  std::printf(
      "Macchina: %u core; carico medio (1, 5, 15 minuti) all'inizio %s, alla fine %s; "
      "schede di prova: sorbatel-cli demo --seed 1.\n\n",
      std::thread::hardware_concurrency(), caricoInizio.c_str(), Carico().c_str());
  std::printf(
      "| Misura | Schede | Tempo (ms) | Riferimento (ms) | Rapporto | CPU (ms) | CPU rif. (ms) | "
      "Rapporto CPU | Obiettivo |\n");
  std::printf("|---|---:|---:|---:|---:|---:|---:|---:|---|\n");
  for (const TRiga& r : gRighe)
    std::printf("| %s | %s | %.1f | %.1f | %.2f\xC3\x97 | %.1f | %.1f | %.2f\xC3\x97 | %s |\n",
                r.misura.c_str(), r.archivio.c_str(), r.tempo, r.pavimento, r.tempo / r.pavimento, r.cpu,
                r.cpuPavimento, r.cpuPavimento > 0 ? r.cpu / r.cpuPavimento : 0.0, r.obiettivo.c_str());
  std::printf(
      "| avvio fino alla finestra di accesso mostrata (nel processo) | - | %.1f | - | - | - | - | - | |\n",
      avvio);
  std::printf(
      "| sorbatel-cli show 1 (avvio del processo e una scheda letta) | 100000 | %.1f | - | - | %.1f "
      "| - | - | |\n",
      avvioCli, cpuAvvioCli);
  std::printf(
      "| memoria di picco: schermata di esportazione (mostrata, fino in fondo, esportata) | 100000 | %.0f MB "
      "| - | - | - | - | - | decine di MB |\n",
      memoriaSchermata);
  if (milione) {
    std::printf(
        "| memoria di picco: search che non elenca nulla | %s | %.0f MB | - | - | - | - | - | < 300 MB |\n",
        archivioMemoria.c_str(), memoria);
    std::printf("| memoria di picco: search che elenca tutto | %s | %.0f MB | - | - | - | - | - | |\n",
                archivioMemoria.c_str(), memoriaTutte);
    std::printf("| memoria di picco: export | %s | %.0f MB | - | - | - | - | - | |\n",
                archivioMemoria.c_str(), memoriaExport);
  }
  std::printf(
      "\nRiferimenti: lettura sequenziale dello stesso archivio dalla cache (ricerche, riepilogo, "
      "elenco); lettura dell'archivio più scrittura con fsync dello stesso numero di byte (esportazioni, "
      "%zu byte); la stessa scrittura della scheda lasciata nella cache (salvataggio). Righe "
      "elencate: una su dieci %zu, riepilogo %zu.\n",
      byteXls, elencate, riepilogate);
  Schermate::Distruggi();
  delete app;
  return 0;
}
