#include "core/referti/Gabbia.h"

#include <fcntl.h>
#include <malloc.h>
#include <poll.h>
#include <poppler-document.h>
#include <poppler-page-renderer.h>
#include <poppler-page.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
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

// Memory a reading keeps for reuse rather than giving it back at once: the
// most glibc serves from its heap, more than a page drawn in colour at its
// largest.
constexpr int kMemoriaTenuta = 32 * 1024 * 1024;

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
  NonAvviato,  // the helper could not be started
  Annullato    // the caller asked to stop: the helper was ended
};

// Before its answer, a reader of a report may tell the page it reads: a mark
// no answer starts with, the page (from 1) and the pages, native order.
constexpr unsigned char kMarcaAvanzamento = 0xFF;
constexpr std::size_t kLungoAvanzamento = 1 + 2 * sizeof(std::uint32_t);
// How often a reading that may be stopped looks whether it must (ms).
constexpr int kAttesaAnnullabile = 100;

struct TControllo {
  const TAvanzamento* avanzamento = nullptr;
  const std::atomic<bool>* annulla = nullptr;
};

// Signals as a fresh program has them, whatever the caller ignores or blocks.
struct TAttributi {
  posix_spawnattr_t a;
  TAttributi() {
    ::posix_spawnattr_init(&a);
    sigset_t tutti, nessuno;
    sigfillset(&tutti);
    sigemptyset(&nessuno);
    ::posix_spawnattr_setsigdefault(&a, &tutti);
    ::posix_spawnattr_setsigmask(&a, &nessuno);
    ::posix_spawnattr_setflags(&a, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  }
  ~TAttributi() { ::posix_spawnattr_destroy(&a); }
};

// A helper started ahead of need: its libraries loaded and its fonts'
// configuration read while the person is still choosing the file, it waits
// on `canale` for one document, then reads it like any other.
struct TInAttesa {
  pid_t pid = -1;
  int canale = -1;
  std::string lettore;
};

TInAttesa& Pronto() {
  static TInAttesa p;
  return p;
}

void Congeda(TInAttesa& h) {
  if (h.canale >= 0) ::close(h.canale);
  if (h.pid > 0) {
    ::kill(h.pid, SIGKILL);
    while (::waitpid(h.pid, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  h = TInAttesa();
}

bool Avvia(TInAttesa& h) {
  h = TInAttesa();
  int coppia[2];
  if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, coppia) != 0) return false;
  const int nulla = ::open("/dev/null", O_RDWR | O_CLOEXEC);
  posix_spawn_file_actions_t azioni;
  ::posix_spawn_file_actions_init(&azioni);
  ::posix_spawn_file_actions_adddup2(&azioni, coppia[1], 0);
  for (int fd : {1, 2}) {
    if (nulla >= 0)
      ::posix_spawn_file_actions_adddup2(&azioni, nulla, fd);
    else
      ::posix_spawn_file_actions_addclose(&azioni, fd);
  }
  std::string lettore = PercorsoLettore(), attesa = "--attesa";
  char* argv[] = {&lettore[0], &attesa[0], nullptr};
  const TAttributi attributi;
  pid_t pid = -1;
  const int avvio = ::posix_spawn(&pid, argv[0], &azioni, &attributi.a, argv, environ);
  ::posix_spawn_file_actions_destroy(&azioni);
  ::close(coppia[1]);
  if (nulla >= 0) ::close(nulla);
  if (avvio != 0) {
    ::close(coppia[0]);
    return false;
  }
  h.pid = pid;
  h.canale = coppia[0];
  h.lettore = lettore;
  return true;
}

// Hands a waiting helper its arguments, the document and the pipe's end that
// becomes its standard output.
bool Consegna(const TInAttesa& h, const std::vector<std::string>& argomenti, int documento, int uscita) {
  std::string dati;
  for (const std::string& a : argomenti) dati.append(a.c_str(), a.size() + 1);
  iovec v{&dati[0], dati.size()};
  alignas(cmsghdr) char controllo[CMSG_SPACE(2 * sizeof(int))] = {};
  msghdr m{};
  m.msg_iov = &v;
  m.msg_iovlen = 1;
  m.msg_control = controllo;
  m.msg_controllen = sizeof controllo;
  cmsghdr* c = CMSG_FIRSTHDR(&m);
  c->cmsg_level = SOL_SOCKET;
  c->cmsg_type = SCM_RIGHTS;
  c->cmsg_len = CMSG_LEN(2 * sizeof(int));
  const int fd[2] = {documento, uscita};
  std::memcpy(CMSG_DATA(c), fd, sizeof fd);
  ssize_t n = -1;
  do n = ::sendmsg(h.canale, &m, MSG_NOSIGNAL);
  while (n < 0 && errno == EINTR);
  return n == static_cast<ssize_t>(dati.size());
}

TFine Esegui(const std::vector<std::string>& argomenti, int documento, std::size_t massimo,
             std::string& risposta, const TControllo& controllo = TControllo()) {
  risposta.clear();
  const TLimiti& limiti = LimitiCorrenti();
  std::vector<std::string> a = {"--memoria", std::to_string(limiti.memoria), "--cpu",
                                std::to_string(limiti.secondiCpu)};
  if (!Ocr::Dati().empty()) a.insert(a.end(), {"--ocr", Ocr::Dati()});
  a.insert(a.end(), argomenti.begin(), argomenti.end());

  int tubo[2];
  if (::pipe2(tubo, O_CLOEXEC) != 0) return TFine::NonAvviato;
  // The helper waiting, else one started now (once more if that one is gone).
  TInAttesa h = std::exchange(Pronto(), TInAttesa());
  if (h.pid > 0 && (h.lettore != PercorsoLettore() || !Consegna(h, a, documento, tubo[1]))) Congeda(h);
  if (h.pid <= 0 && (!Avvia(h) || !Consegna(h, a, documento, tubo[1]))) {
    Congeda(h);
    ::close(tubo[0]);
    ::close(tubo[1]);
    return TFine::NonAvviato;
  }
  ::close(tubo[1]);
  ::close(h.canale);
  const pid_t pid = h.pid;

  using Orologio = std::chrono::steady_clock;
  const Orologio::time_point scadenza = Orologio::now() + std::chrono::seconds(limiti.secondiMassimi);
  auto restano = [&] {
    return std::chrono::duration_cast<std::chrono::milliseconds>(scadenza - Orologio::now()).count();
  };
  bool oltre = false, annullato = false;
  bool primaDellaRisposta = controllo.avanzamento != nullptr;  // progress marks may still come
  std::vector<char> blocco(1 << 16);
  for (;;) {
    const long long ms = restano();
    if (ms <= 0) {
      oltre = true;
      break;
    }
    if (controllo.annulla && controllo.annulla->load()) {
      annullato = true;
      break;
    }
    pollfd p{tubo[0], POLLIN, 0};
    const int n = ::poll(
        &p, 1, static_cast<int>(std::min<long long>(ms, controllo.annulla ? kAttesaAnnullabile : 1000)));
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
    // Progress marks are taken off the front as they come; the answer follows them.
    while (primaDellaRisposta && !risposta.empty()) {
      if (static_cast<unsigned char>(risposta[0]) != kMarcaAvanzamento) {
        primaDellaRisposta = false;
        break;
      }
      if (risposta.size() < kLungoAvanzamento) break;
      std::uint32_t pagina = 0, pagine = 0;
      std::memcpy(&pagina, risposta.data() + 1, sizeof pagina);
      std::memcpy(&pagine, risposta.data() + 1 + sizeof pagina, sizeof pagine);
      risposta.erase(0, kLungoAvanzamento);
      if (pagina >= 1 && pagina <= pagine && pagine <= Scambio::kMassimePagine)
        (*controllo.avanzamento)(static_cast<int>(pagina), static_cast<int>(pagine));
    }
  }
  ::close(tubo[0]);
  if (annullato) {
    ::kill(pid, SIGKILL);
    int fine = 0;
    while (::waitpid(pid, &fine, 0) < 0 && errno == EINTR) {
    }
    risposta.clear();
    return TFine::Annullato;
  }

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

TLetturaReferto LeggiIsolato(const char* modo, const std::string& percorso, TReferto& referto,
                             std::string& motivo, const TControllo& controllo = TControllo()) {
  referto = TReferto();
  motivo.clear();
  bool troppoGrande = false;
  const int fd = ApriDocumento(percorso, troppoGrande);
  if (fd < 0) {
    if (troppoGrande) motivo = kMessaggio;
    return TLetturaReferto::NonLeggibile;
  }
  std::string risposta;
  std::vector<std::string> argomenti = {modo};
  if (controllo.avanzamento) argomenti.emplace_back("--avanzamento");
  const TFine fine = Esegui(argomenti, fd, kRispostaReferto, risposta, controllo);
  ::close(fd);
  TLetturaReferto lettura = TLetturaReferto::NonLeggibile;
  if (fine == TFine::Annullato) {
    referto = TReferto();  // nothing read: the caller knows it stopped
  } else if (fine == TFine::NonAvviato) {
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

// What the first page of any report costs once per process, paid before the
// document comes: poppler's settings and fontconfig's configuration, read to
// find a font a page names without carrying it.
void Riscalda() {
  const std::string contenuto = "BT /F1 12 Tf 72 720 Td (Emoglobina 13,5 g/dL) Tj ET";
  const std::string oggetti[] = {
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      // NOLINTNEXTLINE(bugprone-suspicious-missing-comma): one object, two lines long
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Resources << /Font << /F1 5 0 R >> >> "
      "/Contents 4 0 R >>",
      "<< /Length " + std::to_string(contenuto.size()) + " >>\nstream\n" + contenuto + "\nendstream",
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
  };
  std::string pdf = "%PDF-1.4\n";
  std::string xref = "xref\n0 6\n0000000000 65535 f \n";
  for (std::size_t i = 0; i < 5; ++i) {
    char riga[24];
    std::snprintf(riga, sizeof riga, "%010zu 00000 n \n", pdf.size());
    xref += riga;
    pdf += std::to_string(i + 1) + " 0 obj\n" + oggetti[i] + "\nendobj\n";
  }
  const std::size_t inizio = pdf.size();
  pdf += xref + "trailer\n<< /Size 6 /Root 1 0 R >>\nstartxref\n" + std::to_string(inizio) + "\n%%EOF\n";
  std::unique_ptr<poppler::document> doc(
      poppler::document::load_from_raw_data(pdf.data(), static_cast<int>(pdf.size())));
  if (!doc) return;
  std::unique_ptr<poppler::page> pagina(doc->create_page(0));
  if (!pagina) return;
  pagina->text_list(poppler::page::text_list_include_font);
  poppler::page_renderer().render_page(pagina.get(), 10, 10);
  // Memory a page's pictures will take, touched now and kept (see mallopt above).
  std::vector<std::unique_ptr<char[]>> blocchi;
  for (int i = 0; i < 4; ++i) {
    blocchi.emplace_back(new char[kMemoriaTenuta / 4]);
    std::memset(blocchi.back().get(), 0, kMemoriaTenuta / 4);
  }
}

// A helper started ahead: made ready, then waits on its standard input (a
// socket) for the arguments, the document, which becomes its standard input,
// and the pipe for the answer, which becomes its standard output. False when
// the program went away first.
bool Attendi(std::vector<std::string>& argomenti) {
  // Started for a document already there, it reads at once.
  pollfd p{0, POLLIN, 0};
  if (::poll(&p, 1, 0) == 0) {
    try {
      Riscalda();
    } catch (...) {
      // Only time saved is lost.
    }
  }
  std::vector<char> dati(64 * 1024);
  iovec v{dati.data(), dati.size()};
  alignas(cmsghdr) char controllo[CMSG_SPACE(2 * sizeof(int))] = {};
  msghdr m{};
  m.msg_iov = &v;
  m.msg_iovlen = 1;
  m.msg_control = controllo;
  m.msg_controllen = sizeof controllo;
  ssize_t n = -1;
  do n = ::recvmsg(0, &m, MSG_CMSG_CLOEXEC);
  while (n < 0 && errno == EINTR);
  const cmsghdr* c = n > 0 ? CMSG_FIRSTHDR(&m) : nullptr;
  if (!c || c->cmsg_level != SOL_SOCKET || c->cmsg_type != SCM_RIGHTS ||
      c->cmsg_len != CMSG_LEN(2 * sizeof(int)) || (m.msg_flags & (MSG_TRUNC | MSG_CTRUNC)))
    return false;
  int fd[2];
  std::memcpy(fd, CMSG_DATA(c), sizeof fd);
  if (::dup2(fd[0], 0) < 0 || ::dup2(fd[1], 1) < 0) return false;
  ::close(fd[0]);
  ::close(fd[1]);
  argomenti.clear();
  std::size_t inizio = 0;
  for (std::size_t i = 0; i < static_cast<std::size_t>(n); ++i)
    if (dati[i] == '\0') {
      argomenti.emplace_back(dati.data() + inizio, i - inizio);
      inizio = i + 1;
    }
  return true;
}

}  // namespace

void ImpostaLettore(const std::string& percorso) {
  PercorsoLettore() = percorso;
  Congeda(Pronto());
}

void Prepara() {
  TInAttesa& h = Pronto();
  if (h.pid > 0) {
    const bool finito = ::waitpid(h.pid, nullptr, WNOHANG) != 0;  // ended by itself (and now reaped)
    if (finito) h.pid = -1;
    if (finito || h.lettore != PercorsoLettore()) Congeda(h);
  }
  if (h.pid <= 0) Avvia(h);
}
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
  // A fresh process pays a page fault the first time it touches each page of
  // memory, the larger part of a short reading's cost: memory freed (a page's
  // picture) stays with the process for the next page instead of going back.
  ::mallopt(M_MMAP_THRESHOLD, kMemoriaTenuta);
  ::mallopt(M_TRIM_THRESHOLD, 4 * kMemoriaTenuta);

  std::vector<std::string> argomenti(argv + 1, argv + argc);
  if (argomenti.size() == 1 && argomenti[0] == "--attesa" && !Attendi(argomenti)) return 2;
  // No network: a namespace of its own where the system allows one to a user
  // (otherwise the reader goes on without: it never opens a connection).
  ::unshare(CLONE_NEWUSER | CLONE_NEWNET);

  std::size_t memoria = kMemoria;
  rlim_t cpu = kSecondiCpu;
  std::vector<std::string> resto;
  for (std::size_t i = 0; i < argomenti.size(); ++i) {
    const std::string& a = argomenti[i];
    const bool valore = i + 1 < argomenti.size();
    if (a == "--memoria" && valore) {
      if (!Numero(argomenti[++i].c_str(), memoria)) return 2;
    } else if (a == "--cpu" && valore) {
      if (!Numero(argomenti[++i].c_str(), cpu)) return 2;
    } else if (a == "--ocr" && valore) {
      Ocr::ImpostaDati(argomenti[++i]);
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
      // Each page told to the program as it is begun.
      TAvanzamento avanzamento;
      if (resto.size() == 2 && resto[1] == "--avanzamento")
        avanzamento = [](int pagina, int pagine) {
          char marca[kLungoAvanzamento];
          marca[0] = static_cast<char>(kMarcaAvanzamento);
          const std::uint32_t numeri[2] = {static_cast<std::uint32_t>(pagina),
                                           static_cast<std::uint32_t>(pagine)};
          std::memcpy(marca + 1, numeri, sizeof numeri);
          ScriviTutto(std::string(marca, sizeof marca));
        };
      else if (resto.size() != 1)
        return 2;
      const TLetturaReferto lettura = modo == "pdf" ? LeggiReferto(documento, referto, avanzamento)
                                                    : LeggiDocumento(documento, referto, motivo, avanzamento);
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

TLetturaReferto LeggiDocumentoIsolato(const std::string& percorso, TReferto& referto, std::string& motivo,
                                      const TAvanzamento& avanzamento, const std::atomic<bool>* annulla) {
  Gabbia::TControllo controllo;
  if (avanzamento) controllo.avanzamento = &avanzamento;
  controllo.annulla = annulla;
  return Gabbia::LeggiIsolato("documento", percorso, referto, motivo, controllo);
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
  // The first drawing follows at once.
  if (!d_->misure.empty()) Gabbia::Prepara();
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
  if (fine == Gabbia::TFine::Risposta && Scambio::Immagine(risposta, immagine)) {
    Gabbia::Prepara();  // for the next page or zoom
    return true;
  }
  if (fine != Gabbia::TFine::Niente) d_->guasto = true;
  immagine = TImmaginePagina();
  return false;
}
