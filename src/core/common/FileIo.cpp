#include "core/common/FileIo.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace FileIo {
namespace {

std::string Errore(const std::string& cosa, const std::string& path) {
  return cosa + " " + path + ": " + std::strerror(errno);
}

std::string Cartella(const std::string& path) {
  const std::size_t barra = path.rfind('/');
  return barra == std::string::npos ? "." : barra == 0 ? "/" : path.substr(0, barra);
}
}  // namespace

namespace {
struct TGuasto {
  int mancano = 0;  // calls left before the failing one; 0: none planned
  int errore = EIO;
};
TGuasto gGuasti[static_cast<int>(TChiamata::Blocca) + 1];
}  // namespace

void FallisciChiamata(TChiamata chiamata, int n, int errore) {
  gGuasti[static_cast<int>(chiamata)] = {n > 0 ? n : 0, errore};
}

void NessunGuasto() {
  for (TGuasto& g : gGuasti) g = {};
}

bool Guasto(TChiamata chiamata) {
  TGuasto& g = gGuasti[static_cast<int>(chiamata)];
  if (g.mancano == 0 || --g.mancano > 0) return false;
  errno = g.errore;
  return true;
}

int Apri(const char* path, int flag, mode_t modo) {
  return Guasto(TChiamata::Apri) ? -1 : ::open(path, flag, modo);
}

int ApriTemporaneo(std::string& modello) { return Guasto(TChiamata::Apri) ? -1 : ::mkstemp(modello.data()); }

ssize_t Leggi(int fd, void* dati, std::size_t n) {
  return Guasto(TChiamata::Leggi) ? -1 : ::read(fd, dati, n);
}

ssize_t LeggiA(int fd, void* dati, std::size_t n, off_t posizione) {
  return Guasto(TChiamata::Leggi) ? -1 : ::pread(fd, dati, n, posizione);
}

namespace {
// Half of a failing write reaches the file before the failure is reported.
template <typename F>
ssize_t ScriviConGuasto(std::size_t n, F scrivi) {
  if (!Guasto(TChiamata::Scrivi)) return scrivi(n);
  const int errore = errno;
  if (n / 2 > 0) scrivi(n / 2);
  errno = errore;
  return -1;
}
}  // namespace

ssize_t Scrivi(int fd, const void* dati, std::size_t n) {
  return ScriviConGuasto(n, [&](std::size_t k) { return ::write(fd, dati, k); });
}

ssize_t ScriviA(int fd, const void* dati, std::size_t n, off_t posizione) {
  return ScriviConGuasto(n, [&](std::size_t k) { return ::pwrite(fd, dati, k, posizione); });
}

int Sincronizza(int fd) { return Guasto(TChiamata::Fsync) ? -1 : ::fsync(fd); }

int SincronizzaDati(int fd) { return Guasto(TChiamata::Fsync) ? -1 : ::fdatasync(fd); }

int SincronizzaCartella(const std::string& path) {
  const int fd = ::open(Cartella(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return -1;
  const int r = Sincronizza(fd);
  const int errore = errno;
  ::close(fd);
  errno = errore;
  return r;
}

mode_t ModoNuovo(mode_t modo) {
  // The umask is read from the kernel's status line: setting it to read it
  // back would change it, for a moment, for every thread of the process.
  mode_t maschera = 0;
  bool letta = false;
  std::ifstream stato("/proc/self/status");
  for (std::string riga; !letta && std::getline(stato, riga);)
    if (riga.compare(0, 6, "Umask:") == 0) {
      maschera = static_cast<mode_t>(std::strtoul(riga.c_str() + 6, nullptr, 8));
      letta = true;
    }
  if (!letta) {
    maschera = ::umask(022);
    ::umask(maschera);
  }
  return modo & ~maschera & 07777;
}

int Rinomina(const char* da, const char* a) { return Guasto(TChiamata::Rinomina) ? -1 : ::rename(da, a); }

int Chiudi(int fd) {
  if (!Guasto(TChiamata::Chiudi)) return ::close(fd);
  // The descriptor is released all the same, as a real failing close does.
  const int errore = errno;
  ::close(fd);
  errno = errore;
  return -1;
}

bool LeggiFile(const std::string& path, std::string& contenuto) {
  int fd = Apri(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return false;
    throw EFileIo(Errore("open", path));
  }
  contenuto.clear();
  char buf[8192];
  for (;;) {
    ssize_t n = Leggi(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      std::string msg = Errore("read", path);
      ::close(fd);
      throw EFileIo(msg);
    }
    if (n == 0) break;
    contenuto.append(buf, static_cast<std::size_t>(n));
  }
  Chiudi(fd);  // everything is read: a failing close loses nothing
  return true;
}

namespace {
// Writes everything or throws.
void ScriviTutto(int fd, const char* dati, std::size_t n, const std::string& path) {
  std::size_t scritti = 0;
  while (scritti < n) {
    ssize_t k = Scrivi(fd, dati + scritti, n - scritti);
    if (k < 0) {
      if (errno == EINTR) continue;
      throw EFileIo(Errore("write", path));
    }
    scritti += static_cast<std::size_t>(k);
  }
}

// The path a write really replaces: a link is followed, so the file it points
// to is replaced, not the link.
std::string Reale(const std::string& destinazione) {
  std::string path = destinazione;
  if (char* reale = ::realpath(destinazione.c_str(), nullptr)) {
    path = reale;
    std::free(reale);
  }
  return path;
}

// Our temporary files: a short name, so that a file whose name is near the
// file system's limit still has room for one beside it.
constexpr char kPrefissoTemporaneo[] = ".sorbatel-";
constexpr std::size_t kLunghezzaTemporaneo = sizeof kPrefissoTemporaneo - 1 + 6;

// Temporary files of ours that a crash left behind. A writer holds a lock on
// its temporary file until it is renamed, so one that can be locked is
// nobody's; removing it is a courtesy, and any failure here is ignored.
void RimuoviAvanzi(const std::string& cartella) {
  DIR* d = ::opendir(cartella.c_str());
  if (!d) return;
  const int dfd = ::dirfd(d);
  while (const dirent* voce = ::readdir(d)) {
    const std::string nome = voce->d_name;
    if (nome.size() != kLunghezzaTemporaneo ||
        nome.compare(0, sizeof kPrefissoTemporaneo - 1, kPrefissoTemporaneo) != 0)
      continue;
    const int fd = ::openat(dfd, nome.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && st.st_nlink > 0 &&
        ::flock(fd, LOCK_EX | LOCK_NB) == 0)
      ::unlinkat(dfd, nome.c_str(), 0);
    ::close(fd);
  }
  ::closedir(d);
}

// A new temporary file beside `path`, locked against RimuoviAvanzi; its name
// in `tmp`.
int NuovoTemporaneo(const std::string& path, std::string& tmp) {
  for (;;) {
    tmp = Cartella(path) + "/" + kPrefissoTemporaneo + "XXXXXX";
    const int fd = ApriTemporaneo(tmp);
    if (fd < 0) return fd;
    // Where locks are refused the file goes unlocked; RimuoviAvanzi cannot
    // lock it either, and leaves it alone.
    (void)::flock(fd, LOCK_EX);
    struct stat st {};
    // Another writer's clean-up took it between its creation and the lock.
    if (::fstat(fd, &st) == 0 && st.st_nlink == 0) {
      ::close(fd);
      continue;
    }
    return fd;
  }
}

// Fills a temporary file in the same folder through `riempi`, flushes it and
// renames it over `path`; any failure removes the temporary file and throws.
template <typename F>
void Sostituisci(const std::string& path, mode_t modo, F riempi) {
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) {
    // The rename below would replace a read-only file, and root may write
    // anything: a file with no write permission at all is refused outright.
    if ((st.st_mode & 0222) == 0 || ::access(path.c_str(), W_OK) != 0) {
      errno = EACCES;
      throw EFileIo(Errore("write", path));
    }
    modo = st.st_mode & 07777;
  } else {
    modo = ModoNuovo(modo);
  }

  RimuoviAvanzi(Cartella(path));
  std::string tmp;
  int fd = NuovoTemporaneo(path, tmp);
  if (fd < 0) throw EFileIo(Errore("mkstemp", path));
  // The lock lives as long as a descriptor of the file is open: this one
  // keeps it from the close below to the rename.
  struct TBlocco {
    int fd;
    ~TBlocco() {
      if (fd >= 0) ::close(fd);
    }
  } blocco{::fcntl(fd, F_DUPFD_CLOEXEC, 0)};
  try {
    if (::fchmod(fd, modo) != 0) throw EFileIo(Errore("fchmod", tmp));
    riempi(fd, tmp);
    if (Sincronizza(fd) != 0) throw EFileIo(Errore("fsync", tmp));
  } catch (...) {
    ::close(fd);
    ::unlink(tmp.c_str());
    throw;
  }
  if (Chiudi(fd) != 0) {
    std::string msg = Errore("close", tmp);
    ::unlink(tmp.c_str());
    throw EFileIo(msg);
  }
  if (Rinomina(tmp.c_str(), path.c_str()) != 0) {
    std::string msg = Errore("rename", path);
    ::unlink(tmp.c_str());
    throw EFileIo(msg);
  }
}
}  // namespace

void ScriviFileAtomico(const std::string& destinazione, const std::string& contenuto, mode_t modo) {
  Sostituisci(Reale(destinazione), modo, [&](int fd, const std::string& tmp) {
    ScriviTutto(fd, contenuto.data(), contenuto.size(), tmp);
  });
}

void ScriviFileAtomicoAPezzi(const std::string& destinazione,
                             const std::function<void(const TScriviPezzo&)>& produci, mode_t modo) {
  Sostituisci(Reale(destinazione), modo, [&](int fd, const std::string& tmp) {
    produci([&](const std::string& pezzo) { ScriviTutto(fd, pezzo.data(), pezzo.size(), tmp); });
  });
}

void CopiaFileAtomico(const std::string& origine, const std::string& destinazione, mode_t modo) {
  const std::string path = Reale(destinazione);
  int in = Apri(origine.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) throw EFileIo(Errore("open", origine));
  struct Chiudi {
    int fd;
    ~Chiudi() { ::close(fd); }
  } chiudi{in};

  struct stat da {};
  struct stat a {};
  if (::fstat(in, &da) != 0) throw EFileIo(Errore("stat", origine));
  if (!S_ISREG(da.st_mode)) {
    errno = EINVAL;
    throw EFileIo(Errore("copy", origine));
  }
  // The file already is the destination: there is nothing to copy.
  if (::stat(path.c_str(), &a) == 0 && a.st_dev == da.st_dev && a.st_ino == da.st_ino) return;

  Sostituisci(path, modo, [&](int fd, const std::string& tmp) {
    char buf[65536];
    for (;;) {
      ssize_t n = Leggi(in, buf, sizeof buf);
      if (n < 0) {
        if (errno == EINTR) continue;
        throw EFileIo(Errore("read", origine));
      }
      if (n == 0) break;
      ScriviTutto(fd, buf, static_cast<std::size_t>(n), tmp);
    }
  });
}

}  // namespace FileIo
