#include "core/referti/Gabbia.h"

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <new>
#include <utility>

#include "core/referti/Documento.h"
#include "core/referti/Ocr.h"
#include "core/referti/Scambio.h"

extern char** environ;

// Under AddressSanitizer the address space cannot be bounded (its shadow
// memory alone reserves terabytes): the helper bounds its resident memory
// through the sanitizer's own option instead.
#if defined(__SANITIZE_ADDRESS__)
#define SORBATEL_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SORBATEL_ASAN 1
#endif
#endif

namespace Gabbia {

namespace {

constexpr const char* kNomeLettore = "sorbatel-lettore";
// Told when the helper is not where it should be: an installation fault, not the document's.
constexpr const char* kMessaggioManca =
    "Attenzione: il programma che legge i referti (sorbatel-lettore) non \xE8 stato trovato: reinstallare il "
    "programma.";
// Bounds of an answer: a report's data is a few kilobytes; a page's picture
// at most the pixels the exchange allows.
constexpr std::size_t kRispostaReferto = 64u * 1024 * 1024;
constexpr std::size_t kRispostaMisure = 1024 * 1024;
constexpr std::size_t kRispostaImmagine = static_cast<std::size_t>(Scambio::kMassimoPixel) * 4 + 1024;

std::string& PercorsoLettore() {
  static std::string p = [] {
    char b[4096];
    const ssize_t n = ::readlink("/proc/self/exe", b, sizeof b - 1);
    std::string cartella = n > 0 ? std::string(b, static_cast<std::size_t>(n)) : std::string();
    cartella = cartella.substr(0, cartella.rfind('/') + 1);
    return cartella + kNomeLettore;
  }();
  return p;
}

TLimiti& LimitiCorrenti() {
  static TLimiti l;
  return l;
}

// The address space the helper was given; 0 outside it.
std::size_t gMemoriaGabbia = 0;

// The document for the reader: a regular file, open read-only; -1 for anything
// else (missing, a folder, a device, a pipe). `troppoGrande` for a file above
// kDimensioneFile.
int ApriDocumento(const std::string& percorso, bool& troppoGrande) {
  troppoGrande = false;
  // Non-blocking, so that a pipe chosen by mistake is not waited for.
  const int fd = ::open(percorso.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return -1;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return -1;
  }
  if (st.st_size > kDimensioneFile) {
    troppoGrande = true;
    ::close(fd);
    return -1;
  }
  return fd;
}

enum class TFine {
  Risposta,    // ended well, its answer read
  Niente,      // ended well with nothing to say (a page not drawn)
  Oltre,       // beyond its limits, broken, or an answer too large
  NonAvviato   // the helper could not be started
};

TFine Esegui(const std::vector<std::string>& argomenti, int documento, std::size_t massimo, std::string& risposta) {
  risposta.clear();
  const TLimiti& limiti = LimitiCorrenti();
  std::vector<std::string> a = {PercorsoLettore(), "--memoria", std::to_string(limiti.memoria), "--cpu",
                                std::to_string(limiti.secondiCpu)};
  if (!Ocr::Dati().empty()) a.insert(a.end(), {"--ocr", Ocr::Dati()});
  a.insert(a.end(), argomenti.begin(), argomenti.end());
  std::vector<char*> argv;
  for (std::string& s : a) argv.push_back(&s[0]);
  argv.push_back(nullptr);

  int tubo[2];
  if (::pipe2(tubo, O_CLOEXEC) != 0) return TFine::NonAvviato;
  const int nulla = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  posix_spawn_file_actions_t azioni;
  ::posix_spawn_file_actions_init(&azioni);
  ::posix_spawn_file_actions_adddup2(&azioni, documento, 0);
  ::posix_spawn_file_actions_adddup2(&azioni, tubo[1], 1);
  if (nulla >= 0)
    ::posix_spawn_file_actions_adddup2(&azioni, nulla, 2);
  else
    ::posix_spawn_file_actions_addclose(&azioni, 2);
  // Signals as a fresh program has them, whatever the caller ignores or blocks.
  posix_spawnattr_t attributi;
  ::posix_spawnattr_init(&attributi);
  sigset_t tutti, nessuno;
  sigfillset(&tutti);
  sigemptyset(&nessuno);
  ::posix_spawnattr_setsigdefault(&attributi, &tutti);
  ::posix_spawnattr_setsigmask(&attributi, &nessuno);
  ::posix_spawnattr_setflags(&attributi, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  pid_t pid = -1;
  const int avvio = ::posix_spawn(&pid, argv[0], &azioni, &attributi, argv.data(), environ);
  ::posix_spawnattr_destroy(&attributi);
  ::posix_spawn_file_actions_destroy(&azioni);
  ::close(tubo[1]);
  if (nulla >= 0) ::close(nulla);
  if (avvio != 0) {
    ::close(tubo[0]);
    return TFine::NonAvviato;
  }

  using Orologio = std::chrono::steady_clock;
  const Orologio::time_point scadenza = Orologio::now() + std::chrono::seconds(limiti.secondiMassimi);
  auto restano = [&] {
    return std::chrono::duration_cast<std::chrono::milliseconds>(scadenza - Orologio::now()).count();
  };
  bool oltre = false;
  std::vector<char> blocco(1 << 16);
  for (;;) {
    const long long ms = restano();
    if (ms <= 0) {
      oltre = true;
      break;
    }
    pollfd p{tubo[0], POLLIN, 0};
    const int n = ::poll(&p, 1, static_cast<int>(std::min<long long>(ms, 1000)));
    if (n < 0 && errno != EINTR) {
      oltre = true;
      break;
    }
    if (n <= 0) continue;
    const ssize_t letti = ::read(tubo[0], blocco.data(), blocco.size());
    if (letti < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      oltre = true;
      break;
    }
    if (letti == 0) break;
    if (risposta.size() + static_cast<std::size_t>(letti) > massimo) {
      oltre = true;
      break;
    }
    risposta.append(blocco.data(), static_cast<std::size_t>(letti));
  }
  ::close(tubo[0]);

  // Its output closed, the helper is ending: waited for until the same deadline.
  int stato = 0;
  bool finito = false;
  while (!oltre) {
    const pid_t w = ::waitpid(pid, &stato, WNOHANG);
    if (w == pid) {
      finito = true;
      break;
    }
    if (w < 0 && errno != EINTR) break;
    if (restano() <= 0) {
      oltre = true;
      break;
    }
    ::usleep(500);
  }
  if (!finito) {
    ::kill(pid, SIGKILL);
    while (::waitpid(pid, &stato, 0) < 0 && errno == EINTR) {
    }
    risposta.clear();
    return TFine::Oltre;
  }
  if (!WIFEXITED(stato)) return TFine::Oltre;
  if (WEXITSTATUS(stato) == 0) return TFine::Risposta;
  risposta.clear();
  return WEXITSTATUS(stato) == 1 ? TFine::Niente : TFine::Oltre;
}

TLetturaReferto LeggiIsolato(const char* modo, const std::string& percorso, TReferto& referto, std::string& motivo) {
  referto = TReferto();
  motivo.clear();
  bool troppoGrande = false;
  const int fd = ApriDocumento(percorso, troppoGrande);
  if (fd < 0) {
    if (troppoGrande) motivo = kMessaggio;
    return TLetturaReferto::NonLeggibile;
  }
  std::string risposta;
  const TFine fine = Esegui({modo}, fd, kRispostaReferto, risposta);
  ::close(fd);
  TLetturaReferto lettura = TLetturaReferto::NonLeggibile;
  if (fine == TFine::NonAvviato) {
    motivo = kMessaggioManca;
  } else if (fine != TFine::Risposta || !Scambio::Referto(risposta, lettura, referto, motivo)) {
    referto = TReferto();
    lettura = TLetturaReferto::NonLeggibile;
    motivo = kMessaggio;
  }
  return lettura;
}

// ---- The helper's side ------------------------------------------------------

void ChiudiDescrittori() {
  if (::close_range(3, ~0u, 0) == 0) return;
  rlimit l{};
  const rlim_t massimo = ::getrlimit(RLIMIT_NOFILE, &l) == 0 ? std::min<rlim_t>(l.rlim_cur, 1 << 16) : 1024;
  for (rlim_t fd = 3; fd < massimo; ++fd) ::close(static_cast<int>(fd));
}

bool ScriviTutto(const std::string& s) {
  std::size_t fatto = 0;
  while (fatto < s.size()) {
    const ssize_t n = ::write(1, s.data() + fatto, s.size() - fatto);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    fatto += static_cast<std::size_t>(n);
  }
  return true;
}

// The virtual size of this process in bytes; 0 when unknown.
unsigned long long MemoriaUsata() {
  std::ifstream f("/proc/self/statm");
  unsigned long long pagine = 0;
  if (!(f >> pagine)) return 0;
  return pagine * static_cast<unsigned long long>(::sysconf(_SC_PAGESIZE));
}

template <class T>
bool Numero(const char* s, T& n) {
  const char* fine = s + std::strlen(s);
  const auto r = std::from_chars(s, fine, n);
  return r.ec == std::errc() && r.ptr == fine;
}

}  // namespace

void ImpostaLettore(const std::string& percorso) { PercorsoLettore() = percorso; }
const std::string& Lettore() { return PercorsoLettore(); }
void ImpostaLimiti(const TLimiti& limiti) { LimitiCorrenti() = limiti; }
const TLimiti& Limiti() { return LimitiCorrenti(); }

TTetto::TTetto(std::size_t byte) {
  if (gMemoriaGabbia == 0) return;
  const unsigned long long usata = MemoriaUsata();
  rlimit l{};
  if (usata == 0 || ::getrlimit(RLIMIT_AS, &l) != 0) return;
  prima_ = l.rlim_cur;
  l.rlim_cur = std::min<unsigned long long>(prima_, usata + byte);
  attivo_ = ::setrlimit(RLIMIT_AS, &l) == 0;
}

TTetto::~TTetto() {
  rlimit l{};
  if (!attivo_ || ::getrlimit(RLIMIT_AS, &l) != 0) return;
  l.rlim_cur = prima_;
  ::setrlimit(RLIMIT_AS, &l);
}

int Lettore(int argc, char** argv) {
  ChiudiDescrittori();
  // Nothing this process runs may gain privileges (a set-uid program).
  ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0);
  // No network: a namespace of its own where the system allows one to a user
  // (otherwise the reader goes on without: it never opens a connection).
  ::unshare(CLONE_NEWUSER | CLONE_NEWNET);

  std::size_t memoria = kMemoria;
  rlim_t cpu = kSecondiCpu;
  std::vector<std::string> resto;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--memoria" && i + 1 < argc) {
      if (!Numero(argv[++i], memoria)) return 2;
    } else if (a == "--cpu" && i + 1 < argc) {
      if (!Numero(argv[++i], cpu)) return 2;
    } else if (a == "--ocr" && i + 1 < argc) {
      Ocr::ImpostaDati(argv[++i]);
    } else {
      resto.push_back(a);
    }
  }
  // No core dump of a document's contents; CPU time, then the address space.
  rlimit l{0, 0};
  ::setrlimit(RLIMIT_CORE, &l);
  l = {cpu, cpu + 5};
  ::setrlimit(RLIMIT_CPU, &l);
#ifndef SORBATEL_ASAN
  l = {memoria, memoria};
  if (::setrlimit(RLIMIT_AS, &l) == 0) gMemoriaGabbia = memoria;
#endif

  if (resto.empty()) return 2;
  // The document is the standard input, opened by the caller.
  const std::string documento = "/proc/self/fd/0";
  std::string risposta;
  try {
    const std::string& modo = resto[0];
    if (modo == "documento" || modo == "pdf") {
      TReferto referto;
      std::string motivo;
      const TLetturaReferto lettura =
          modo == "pdf" ? LeggiReferto(documento, referto) : LeggiDocumento(documento, referto, motivo);
      risposta = Scambio::Referto(lettura, referto, motivo);
    } else if (modo == "misure") {
      const TPagineReferto pagine(documento);
      std::vector<std::pair<double, double>> misure;
      const int n = std::min(pagine.Pagine(), static_cast<int>(Scambio::kMassimePagine));
      for (int i = 0; i < n; ++i) {
        double largo = 0, alto = 0;
        if (!pagine.Misura(i, largo, alto)) largo = alto = 0;
        misure.emplace_back(largo, alto);
      }
      risposta = Scambio::Misure(misure);
    } else if (modo == "disegna" && resto.size() == 3) {
      int n = 0;
      double dpi = 0;
      if (!Numero(resto[1].c_str(), n) || !Numero(resto[2].c_str(), dpi)) return 2;
      TImmaginePagina immagine;
      if (!TPagineReferto(documento).Disegna(n, dpi, immagine)) return 1;
      risposta = Scambio::Immagine(immagine);
    } else {
      return 2;
    }
  } catch (...) {
    // Out of memory within the limits, or the reader broke.
    return 3;
  }
  return ScriviTutto(risposta) ? 0 : 4;
}

}  // namespace Gabbia

TLetturaReferto LeggiDocumentoIsolato(const std::string& percorso, TReferto& referto, std::string& motivo) {
  return Gabbia::LeggiIsolato("documento", percorso, referto, motivo);
}

TLetturaReferto LeggiRefertoIsolato(const std::string& percorso, TReferto& referto, std::string& motivo) {
  return Gabbia::LeggiIsolato("pdf", percorso, referto, motivo);
}

// ---- Pages ------------------------------------------------------------------

struct TPagineIsolate::TDati {
  int fd = -1;
  std::vector<std::pair<double, double>> misure;
  bool guasto = false;  // a drawing ended beyond the limits: no more tries
};

TPagineIsolate::TPagineIsolate(const std::string& percorso) : d_(std::make_unique<TDati>()) {
  bool troppoGrande = false;
  d_->fd = Gabbia::ApriDocumento(percorso, troppoGrande);
  if (d_->fd < 0) return;
  std::string risposta;
  if (Gabbia::Esegui({"misure"}, d_->fd, Gabbia::kRispostaMisure, risposta) != Gabbia::TFine::Risposta ||
      !Scambio::Misure(risposta, d_->misure)) {
    d_->misure.clear();
    d_->guasto = true;
  }
}

TPagineIsolate::~TPagineIsolate() {
  if (d_->fd >= 0) ::close(d_->fd);
}

int TPagineIsolate::Pagine() const { return static_cast<int>(d_->misure.size()); }

bool TPagineIsolate::Misura(int n, double& largo, double& alto) const {
  largo = alto = 0;
  if (n < 0 || n >= Pagine()) return false;
  largo = d_->misure[static_cast<std::size_t>(n)].first;
  alto = d_->misure[static_cast<std::size_t>(n)].second;
  return largo > 0 && alto > 0;
}

bool TPagineIsolate::Disegna(int n, double dpi, TImmaginePagina& immagine) const {
  immagine = TImmaginePagina();
  if (d_->guasto || n < 0 || n >= Pagine() || !(dpi > 0) || !std::isfinite(dpi)) return false;
  // Numbers written without the locale (the screens' process has the person's, with a decimal comma).
  char testo[64];
  const auto r = std::to_chars(testo, testo + sizeof testo, dpi);
  std::string risposta;
  const Gabbia::TFine fine = Gabbia::Esegui({"disegna", std::to_string(n), std::string(testo, r.ptr)}, d_->fd,
                                            Gabbia::kRispostaImmagine, risposta);
  if (fine == Gabbia::TFine::Risposta && Scambio::Immagine(risposta, immagine)) return true;
  if (fine != Gabbia::TFine::Niente) d_->guasto = true;
  immagine = TImmaginePagina();
  return false;
}
