#include "core/archive/Archivio.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <type_traits>
#include <vector>

#include "core/common/FileIo.h"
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
    while (FileIo::Guasto(FileIo::TChiamata::Blocca) || ::flock(fd_, LOCK_EX) != 0) {
      if (errno == EINTR) continue;
      // Some file systems (network shares, some FUSE mounts) refuse locks
      // altogether. The lock only guards against a second instance writing at
      // the same moment; refusing every save there would be far worse, so the
      // write goes on unlocked, as it would on a system without locks.
      if (errno == ENOLCK || errno == EOPNOTSUPP || errno == ENOTSUP) {
        bloccato_ = false;
        return;
      }
      throw EArchivio(std::string("flock: ") + std::strerror(errno));
    }
  }
  ~TBlocco() {
    if (bloccato_) ::flock(fd_, LOCK_UN);
  }

 private:
  int fd_;
  bool bloccato_ = true;
};
}  // namespace

TArchivio::TArchivio(const std::string& path) : path_(path) {
  fd_ = FileIo::Apri(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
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
    ssize_t r = FileIo::LeggiA(fd_, byte + letti, quanti - letti, posizione + static_cast<long long>(letti));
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

void TArchivio::Scrivi(long long posizione, const unsigned char* byte, std::size_t quanti) {
  std::size_t scritti = 0;
  while (scritti < quanti) {
    ssize_t r =
        FileIo::ScriviA(fd_, byte + scritti, quanti - scritti, posizione + static_cast<long long>(scritti));
    if (r < 0) {
      if (errno == EINTR) continue;
      Fallisci("write", path_);
    }
    scritti += static_cast<std::size_t>(r);
  }
}

void TArchivio::Sovrascrivi(int n, const TScheda& s) {
  TBlocco blocco(fd_);
  // Writing past the end would pad the file with empty records.
  if (n < 1 || n > Conta()) throw EArchivio("record " + std::to_string(n) + " outside " + path_);
  ScriviAlPosto(n, s);
}

int TArchivio::Accoda(const TScheda& s) {
  TBlocco blocco(fd_);
  return ScriviInFondo(s.Byte().data(), s.Byte().size());
}

int TArchivio::AccodaTutte(const std::vector<TScheda>& schede) {
  // The records lie end to end in the vector exactly as in the file.
  static_assert(sizeof(TScheda) == TScheda::kDimensione && std::is_trivially_copyable_v<TScheda>);
  TBlocco blocco(fd_);
  if (schede.empty()) return Conta() + 1;
  return ScriviInFondo(reinterpret_cast<const unsigned char*>(schede.data()),
                       schede.size() * TScheda::kDimensione);
}

int TArchivio::Salva(std::optional<int> n, const TScheda& s) {
  TBlocco blocco(fd_);
  // A record number past the end (the file shrank since the record was
  // shown) no longer names a record: the record is appended instead.
  if (n && *n >= 1 && *n <= Conta()) {
    ScriviAlPosto(*n, s);
    return *n;
  }
  return ScriviInFondo(s.Byte().data(), s.Byte().size());
}

void TArchivio::ScriviAlPosto(int n, const TScheda& s) {
  // A write that fails half way would leave a record that is neither the old
  // one nor the new: the old bytes are put back, as far as the device allows.
  TScheda vecchia;
  LeggiByte((n - 1) * kDim, vecchia.Byte().data(), vecchia.Byte().size());
  try {
    Scrivi((n - 1) * kDim, s.Byte().data(), s.Byte().size());
    Registra(false);
  } catch (const EArchivio&) {
    try {
      Scrivi((n - 1) * kDim, vecchia.Byte().data(), vecchia.Byte().size());
    } catch (const EArchivio&) {
    }
    throw;
  }
}

int TArchivio::ScriviInFondo(const unsigned char* byte, std::size_t quanti) {
  struct stat st {};
  if (::fstat(fd_, &st) != 0) Fallisci("fstat", path_);
  const int n = static_cast<int>(st.st_size / kDim) + 1;
  // The incomplete tail the record goes over, kept to be put back.
  std::string coda(static_cast<std::size_t>(st.st_size % kDim), '\0');
  LeggiByte((n - 1) * kDim, reinterpret_cast<unsigned char*>(coda.data()), coda.size());
  try {
    Scrivi((n - 1) * kDim, byte, quanti);
    Registra(st.st_size == 0);
  } catch (const EArchivio&) {
    // What was half written is cut off again, leaving the file as it was.
    if (::ftruncate(fd_, st.st_size) == 0) (void)::pwrite(fd_, coda.data(), coda.size(), (n - 1) * kDim);
    throw;
  }
  return n;
}

void TArchivio::Registra(bool primaScheda) {
  // The record is on the device before the user is told it is saved; only
  // the data and the size are needed to read it back.
  if (FileIo::SincronizzaDati(fd_) != 0) Fallisci("fdatasync", path_);
  // An empty archive may have been created just now (it is created when
  // opened): its folder entry must reach the device as well.
  if (primaScheda && FileIo::SincronizzaCartella(path_) != 0) Fallisci("fsync of the folder of", path_);
}

void TArchivio::Chiudi() {
  if (fd_ < 0) return;
  int fd = fd_;
  fd_ = -1;
  if (FileIo::Chiudi(fd) != 0) Fallisci("close", path_);
}

std::unique_ptr<TArchivio> ApriArchivio() {
  return std::make_unique<TArchivio>(Percorsi::File(Percorsi::kArchivio));
}
