#include "core/archive/Archivio.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "core/common/Percorsi.h"

namespace {
constexpr long long kDim = static_cast<long long>(TScheda::kDimensione);

[[noreturn]] void Fallisci(const std::string& cosa, const std::string& path) {
  throw EArchivio(cosa + " " + path + ": " + std::strerror(errno));
}

// Two running instances share the file: writers hold an exclusive advisory
// lock while they decide where a record goes and write it.
class TBlocco {
 public:
  explicit TBlocco(int fd) : fd_(fd) {
    while (::flock(fd_, LOCK_EX) != 0)
      if (errno != EINTR) throw EArchivio(std::string("flock: ") + std::strerror(errno));
  }
  ~TBlocco() { ::flock(fd_, LOCK_UN); }

 private:
  int fd_;
};
}  // namespace

TArchivio::TArchivio(const std::string& path) : path_(path) {
  fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd_ < 0) Fallisci("open", path);
}

TArchivio::~TArchivio() {
  if (fd_ >= 0) ::close(fd_);
}

int TArchivio::Conta() const {
  struct stat st {};
  if (::fstat(fd_, &st) != 0) Fallisci("fstat", path_);
  return static_cast<int>(st.st_size / kDim);
}

TScheda TArchivio::Leggi(int n) const {
  if (n < 1 || n > Conta()) throw EArchivio("record " + std::to_string(n) + " outside " + path_);
  TScheda s;
  auto& b = s.Byte();
  std::size_t letti = 0;
  while (letti < b.size()) {
    ssize_t r = ::pread(fd_, b.data() + letti, b.size() - letti, (n - 1) * kDim + static_cast<long long>(letti));
    if (r < 0) {
      if (errno == EINTR) continue;
      Fallisci("read", path_);
    }
    if (r == 0) throw EArchivio("short read " + path_);
    letti += static_cast<std::size_t>(r);
  }
  return s;
}

void TArchivio::Scorri(const std::function<void(const TScheda&, int)>& visita) const {
  constexpr int kPerBlocco = 256;
  const int conta = Conta();
  std::vector<unsigned char> blocco(static_cast<std::size_t>(kPerBlocco) * TScheda::kDimensione);
  TScheda s;
  for (int primo = 1; primo <= conta; primo += kPerBlocco) {
    const int quanti = std::min(kPerBlocco, conta - primo + 1);
    const std::size_t dim = static_cast<std::size_t>(quanti) * TScheda::kDimensione;
    std::size_t letti = 0;
    while (letti < dim) {
      ssize_t r = ::pread(fd_, blocco.data() + letti, dim - letti,
                          (primo - 1) * kDim + static_cast<long long>(letti));
      if (r < 0) {
        if (errno == EINTR) continue;
        Fallisci("read", path_);
      }
      if (r == 0) throw EArchivio("short read " + path_);
      letti += static_cast<std::size_t>(r);
    }
    for (int i = 0; i < quanti; ++i) {
      std::memcpy(s.Byte().data(), blocco.data() + static_cast<std::size_t>(i) * TScheda::kDimensione,
                  TScheda::kDimensione);
      visita(s, primo + i);
    }
  }
}

void TArchivio::Scrivi(long long posizione, const TScheda& s) {
  const auto& b = s.Byte();
  std::size_t scritti = 0;
  while (scritti < b.size()) {
    ssize_t r = ::pwrite(fd_, b.data() + scritti, b.size() - scritti, posizione + static_cast<long long>(scritti));
    if (r < 0) {
      if (errno == EINTR) continue;
      Fallisci("write", path_);
    }
    scritti += static_cast<std::size_t>(r);
  }
}

void TArchivio::Sovrascrivi(int n, const TScheda& s) {
  if (n < 1) throw EArchivio("record " + std::to_string(n) + " outside " + path_);
  TBlocco blocco(fd_);
  Scrivi((n - 1) * kDim, s);
}

int TArchivio::Accoda(const TScheda& s) {
  TBlocco blocco(fd_);
  int n = Conta() + 1;
  Scrivi((n - 1) * kDim, s);
  return n;
}

void TArchivio::Chiudi() {
  if (fd_ < 0) return;
  int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) Fallisci("close", path_);
}

std::unique_ptr<TArchivio> ApriArchivio() {
  return std::make_unique<TArchivio>(Percorsi::File(Percorsi::kArchivio));
}
