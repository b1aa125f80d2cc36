#include "core/archive/Archivio.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <type_traits>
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

void TArchivio::LeggiByte(long long posizione, unsigned char* byte, std::size_t quanti) const {
  std::size_t letti = 0;
  while (letti < quanti) {
    ssize_t r = ::pread(fd_, byte + letti, quanti - letti, posizione + static_cast<long long>(letti));
    if (r < 0) {
      if (errno == EINTR) continue;
      Fallisci("read", path_);
    }
    if (r == 0) throw EArchivio("short read " + path_);
    letti += static_cast<std::size_t>(r);
  }
}

TScheda TArchivio::Leggi(int n) const {
  if (n < 1 || n > Conta()) throw EArchivio("record " + std::to_string(n) + " outside " + path_);
  TScheda s;
  LeggiByte((n - 1) * kDim, s.Byte().data(), s.Byte().size());
  return s;
}

void TArchivio::LeggiBlocco(int primo, int quante, std::vector<TScheda>& schede) const {
  // The records lie end to end in the vector exactly as in the file.
  static_assert(sizeof(TScheda) == TScheda::kDimensione && std::is_trivially_copyable_v<TScheda>);
  if (primo < 1 || quante < 0 || primo - 1 + quante > Conta())
    throw EArchivio("records " + std::to_string(primo) + "+" + std::to_string(quante) + " outside " + path_);
  schede.resize(static_cast<std::size_t>(quante));
  LeggiByte((primo - 1) * kDim, reinterpret_cast<unsigned char*>(schede.data()),
            static_cast<std::size_t>(quante) * TScheda::kDimensione);
}

void TArchivio::Scorri(const std::function<void(const TScheda&, int)>& visita) const {
  // A megabyte at a time: one system call per block instead of two per
  // record keeps a scan of a large archive quick.
  constexpr int kPerBlocco = 420;
  const int conta = Conta();
  std::vector<TScheda> blocco;
  for (int primo = 1; primo <= conta; primo += kPerBlocco) {
    const int quante = std::min(kPerBlocco, conta - primo + 1);
    LeggiBlocco(primo, quante, blocco);
    for (int i = 0; i < quante; ++i) visita(blocco[static_cast<std::size_t>(i)], primo + i);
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
