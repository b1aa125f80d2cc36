#include "core/common/FileIo.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace FileIo {
namespace {
int gScrittureDaFallire = 0;
int gCopieDaFallire = 0;

std::string Errore(const std::string& cosa, const std::string& path) {
  return cosa + " " + path + ": " + std::strerror(errno);
}
}  // namespace

void FallisciProssimeScritture(int n) { gScrittureDaFallire = n; }
void FallisciProssimeCopie(int n) { gCopieDaFallire = n; }

bool LeggiFile(const std::string& path, std::string& contenuto) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return false;
    throw EFileIo(Errore("open", path));
  }
  contenuto.clear();
  char buf[8192];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      std::string msg = Errore("read", path);
      ::close(fd);
      throw EFileIo(msg);
    }
    if (n == 0) break;
    contenuto.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return true;
}

namespace {
// Writes everything or throws.
void ScriviTutto(int fd, const char* dati, std::size_t n, const std::string& path) {
  std::size_t scritti = 0;
  while (scritti < n) {
    ssize_t k = ::write(fd, dati + scritti, n - scritti);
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
  }

  std::string tmp = path + ".XXXXXX";
  int fd = ::mkstemp(tmp.data());
  if (fd < 0) throw EFileIo(Errore("mkstemp", path));
  try {
    if (::fchmod(fd, modo) != 0) throw EFileIo(Errore("fchmod", tmp));
    riempi(fd, tmp);
    if (::fsync(fd) != 0) throw EFileIo(Errore("fsync", tmp));
  } catch (...) {
    ::close(fd);
    ::unlink(tmp.c_str());
    throw;
  }
  if (::close(fd) != 0) {
    std::string msg = Errore("close", tmp);
    ::unlink(tmp.c_str());
    throw EFileIo(msg);
  }
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    std::string msg = Errore("rename", path);
    ::unlink(tmp.c_str());
    throw EFileIo(msg);
  }
}
}  // namespace

void ScriviFileAtomico(const std::string& destinazione, const std::string& contenuto, mode_t modo) {
  Sostituisci(Reale(destinazione), modo, [&](int fd, const std::string& tmp) {
    if (gScrittureDaFallire > 0) {
      --gScrittureDaFallire;
      errno = EIO;
      throw EFileIo(Errore("write", tmp));
    }
    ScriviTutto(fd, contenuto.data(), contenuto.size(), tmp);
  });
}

void ScriviFileAtomicoAPezzi(const std::string& destinazione,
                             const std::function<void(const TScriviPezzo&)>& produci, mode_t modo) {
  Sostituisci(Reale(destinazione), modo, [&](int fd, const std::string& tmp) {
    if (gScrittureDaFallire > 0) {
      --gScrittureDaFallire;
      errno = EIO;
      throw EFileIo(Errore("write", tmp));
    }
    produci([&](const std::string& pezzo) { ScriviTutto(fd, pezzo.data(), pezzo.size(), tmp); });
  });
}

void CopiaFileAtomico(const std::string& origine, const std::string& destinazione, mode_t modo) {
  const std::string path = Reale(destinazione);
  int in = ::open(origine.c_str(), O_RDONLY | O_CLOEXEC);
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
    const bool fallisci = gCopieDaFallire > 0;
    if (fallisci) --gCopieDaFallire;
    char buf[65536];
    for (;;) {
      ssize_t n = ::read(in, buf, sizeof buf);
      if (n < 0) {
        if (errno == EINTR) continue;
        throw EFileIo(Errore("read", origine));
      }
      if (n == 0) break;
      // The injected failure strikes after the first block is written.
      ScriviTutto(fd, buf, static_cast<std::size_t>(fallisci ? (n + 1) / 2 : n), tmp);
      if (fallisci) {
        errno = EIO;
        throw EFileIo(Errore("write", tmp));
      }
    }
    if (fallisci) {
      errno = EIO;
      throw EFileIo(Errore("write", tmp));
    }
  });
}

}  // namespace FileIo
