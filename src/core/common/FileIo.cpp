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

std::string Errore(const std::string& cosa, const std::string& path) {
  return cosa + " " + path + ": " + std::strerror(errno);
}
}  // namespace

void FallisciProssimeScritture(int n) { gScrittureDaFallire = n; }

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

void ScriviFileAtomico(const std::string& destinazione, const std::string& contenuto, mode_t modo) {
  // A link is followed, so the file it points to is replaced, not the link.
  std::string path = destinazione;
  if (char* reale = ::realpath(destinazione.c_str(), nullptr)) {
    path = reale;
    std::free(reale);
  }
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
  auto fallisci = [&](const std::string& msg) {
    ::close(fd);
    ::unlink(tmp.c_str());
    throw EFileIo(msg);
  };
  if (gScrittureDaFallire > 0) {
    --gScrittureDaFallire;
    errno = EIO;
    fallisci(Errore("write", tmp));
  }
  if (::fchmod(fd, modo) != 0) fallisci(Errore("fchmod", tmp));
  std::size_t scritti = 0;
  while (scritti < contenuto.size()) {
    ssize_t n = ::write(fd, contenuto.data() + scritti, contenuto.size() - scritti);
    if (n < 0) {
      if (errno == EINTR) continue;
      fallisci(Errore("write", tmp));
    }
    scritti += static_cast<std::size_t>(n);
  }
  if (::fsync(fd) != 0) fallisci(Errore("fsync", tmp));
  if (::close(fd) != 0) {
    ::unlink(tmp.c_str());
    throw EFileIo(Errore("close", tmp));
  }
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    std::string msg = Errore("rename", path);
    ::unlink(tmp.c_str());
    throw EFileIo(msg);
  }
}

}  // namespace FileIo
