/*
 * Builds and restores ZIP backups of the program folder's data files. Crea collects the files,
 * streams each into the ZIP while hashing it with SHA-256, and appends a manifest of hash, size
 * and path per file plus the record count. It then reads the written file back through Verifica
 * before renaming it into place. Verifica checks every entry against the manifest and collects
 * problems as text. Ripristina verifies first, writes every entry to a temporary beside its place,
 * and only then swaps files, moving replaced ones into a dated folder and undoing the swaps if one
 * fails.
 */
#include "core/backup/CopiaSicurezza.h"

#include <archive.h>
#include <archive_entry.h>
#include <dirent.h>
#include <fcntl.h>
#include <openssl/evp.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <sstream>

#include "core/archive/Scheda.h"
#include "core/common/FileIo.h"
#include "core/common/Percorsi.h"

namespace CopiaSicurezza {
namespace {

constexpr const char* kIntestazione = "Sorbatel - copia di sicurezza";
// 64 KiB: the buffer for every read and write here, and the block size given to libarchive.
constexpr std::size_t kBlocco = 1 << 16;
// A manifest is a few lines per file; anything much larger is not one.
constexpr std::size_t kMassimoManifesto = 16u << 20;

// Reads errno, so it must come before any other call that may change it.
std::string Sistema() { return std::strerror(errno); }

// --- SHA-256 through OpenSSL --------------------------------------------------

class TImpronta {
 public:
  // Each object hashes one stream; a context that cannot be made or set up throws at once.
  TImpronta() : ctx_(EVP_MD_CTX_new()) {
    if (!ctx_ || EVP_DigestInit_ex(ctx_, EVP_sha256(), nullptr) != 1) throw ECopia("SHA-256 non disponibile");
  }
  ~TImpronta() { EVP_MD_CTX_free(ctx_); }
  TImpronta(const TImpronta&) = delete;
  TImpronta& operator=(const TImpronta&) = delete;

  void Aggiungi(const void* dati, std::size_t n) {
    if (n > 0 && EVP_DigestUpdate(ctx_, dati, n) != 1) throw ECopia("SHA-256 non riuscito");
  }
  // Finalizes the digest, so it is called once per object. Each byte becomes two lowercase hex
  // digits, giving 64 characters for SHA-256, the only form Esadecimale64 accepts.
  std::string Esadecimale() {
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    if (EVP_DigestFinal_ex(ctx_, md, &n) != 1) throw ECopia("SHA-256 non riuscito");
    static const char cifre[] = "0123456789abcdef";
    std::string s;
    for (unsigned int i = 0; i < n; ++i) {
      s += cifre[md[i] >> 4];
      s += cifre[md[i] & 15];
    }
    return s;
  }

 private:
  EVP_MD_CTX* ctx_;
};

// --- What a backup may hold ---------------------------------------------------

const std::string kCartellaAllegati = std::string(Percorsi::kAllegati) + "/";

// A path inside the backup belongs to the attachment folder when it starts with that folder's name
// and a slash.
bool Allegato(const std::string& p) { return p.compare(0, kCartellaAllegati.size(), kCartellaAllegati) == 0; }

// Exactly the files a backup is made of, each under its own name: anything
// else (an absolute path, "..", a subfolder, another file of the folder) is
// refused, so that a crafted backup cannot write outside the program folder
// or over the executables.
bool Ammesso(const std::string& p) {
  // The four fixed files are admitted by exact path; everything else must sit directly inside the
  // attachment folder.
  if (p == Percorsi::kArchivio || p == Percorsi::kPassword || p == Percorsi::kEsamiFrequenti ||
      p == Percorsi::kNomiEsami)
    return true;
  if (!Allegato(p)) return false;
  const std::string nome = p.substr(kCartellaAllegati.size());
  if (nome.empty() || nome == "." || nome == ".." || nome.find('/') != std::string::npos) return false;
  // A backslash is an ordinary character here, but a separator where the
  // folder may travel: no part between either separator may be "..".
  std::size_t inizio = 0;
  // Splits the name at each backslash: "a\..\b" is refused on its middle part, while "a..b" passes
  // because no part equals "..".
  for (;;) {
    const std::size_t fine = nome.find('\\', inizio);
    if (nome.compare(inizio, fine == std::string::npos ? std::string::npos : fine - inizio, "..") == 0)
      return false;
    if (fine == std::string::npos) break;
    inizio = fine + 1;
  }
  // The manifest is line based with the path last on each line, so a line break in a name would
  // split its entry.
  return nome.find('\n') == std::string::npos && nome.find('\r') == std::string::npos;
}

// The files of the program folder a backup takes, by their path inside it:
// the archive always (empty when missing), the store and the list when
// present, every regular file of the attachment folder in name order.
std::vector<std::string> FileDelProgramma() {
  // The archive leads even when absent; Crea reads it through CopiaArchivio, which then writes an
  // empty entry.
  std::vector<std::string> r = {Percorsi::kArchivio};
  struct stat st {};
  for (const char* nome : {Percorsi::kPassword, Percorsi::kEsamiFrequenti, Percorsi::kNomiEsami})
    if (::stat(Percorsi::File(nome).c_str(), &st) == 0 && S_ISREG(st.st_mode)) r.push_back(nome);
  const std::string cartella = Percorsi::File(Percorsi::kAllegati);
  DIR* d = ::opendir(cartella.c_str());
  if (!d) {
    // A missing attachment folder means no attachments, not an error.
    if (errno == ENOENT) return r;
    throw ECopia("cartella " + cartella + " non leggibile: " + Sistema());
  }
  std::vector<std::string> allegati;
  while (dirent* e = ::readdir(d)) {
    const std::string nome = e->d_name;
    if (nome == "." || nome == "..") continue;
    // Subfolders and other non-regular entries are skipped without error.
    if (::stat((cartella + "/" + nome).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    // A name that could not pass Verifica later stops the backup before any data is written. The
    // directory is closed before throwing.
    if (!Ammesso(kCartellaAllegati + nome)) {
      ::closedir(d);
      throw ECopia("il nome del documento allegato \"" + nome +
                   "\" non si pu\xC3\xB2 copiare (contiene un a capo o \"..\")");
    }
    allegati.push_back(kCartellaAllegati + nome);
  }
  ::closedir(d);
  // Sorting makes the ZIP's order, and so the manifest's, independent of the directory listing.
  std::sort(allegati.begin(), allegati.end());
  r.insert(r.end(), allegati.begin(), allegati.end());
  return r;
}

// --- Writing the ZIP ------------------------------------------------------------

struct TScrittura {
  int fd;
  std::string path;
};

// libarchive's write callback. It loops over short writes and retries on EINTR, returning the
// whole count, or -1 with the error set on the archive.
la_ssize_t ScriviZip(archive* a, void* dato, const void* buf, size_t n) {
  auto* w = static_cast<TScrittura*>(dato);
  std::size_t scritti = 0;
  while (scritti < n) {
    ssize_t k = FileIo::Scrivi(w->fd, static_cast<const char*>(buf) + scritti, n - scritti);
    if (k < 0) {
      if (errno == EINTR) continue;
      archive_set_error(a, errno, "%s", std::strerror(errno));
      return -1;
    }
    scritti += static_cast<std::size_t>(k);
  }
  return static_cast<la_ssize_t>(n);
}

// Deleters for unique_ptr, one per libarchive object kind, so every exit path frees the handle.
struct TLibera {
  void operator()(archive* a) const {
    if (a) archive_write_free(a);
  }
};
struct TLiberaLettura {
  void operator()(archive* a) const {
    if (a) archive_read_free(a);
  }
};
struct TLiberaVoce {
  void operator()(archive_entry* e) const { archive_entry_free(e); }
};
using TZip = std::unique_ptr<archive, TLibera>;
using TZipLetto = std::unique_ptr<archive, TLiberaLettura>;
using TVoceZip = std::unique_ptr<archive_entry, TLiberaVoce>;

// Adds libarchive's own error text to what was being done, or a fixed text when there is none.
[[noreturn]] void ErroreZip(archive* a, const std::string& cosa) {
  const char* e = archive_error_string(a);
  throw ECopia(cosa + ": " + (e ? e : "errore sconosciuto"));
}

// The size goes into the entry header before any data, so a file's size must be known first and
// its data must then match it exactly.
void Intestazione(archive* a, const std::string& nome, std::uint64_t dimensione, std::time_t quando) {
  TVoceZip e(archive_entry_new());
  archive_entry_set_pathname_utf8(e.get(), nome.c_str());
  archive_entry_set_filetype(e.get(), AE_IFREG);
  archive_entry_set_perm(e.get(), 0644);
  archive_entry_set_size(e.get(), static_cast<la_int64_t>(dimensione));
  archive_entry_set_mtime(e.get(), quando, 0);
  if (archive_write_header(a, e.get()) != ARCHIVE_OK) ErroreZip(a, "scrittura di " + nome);
}

void Dati(archive* a, const std::string& nome, const void* dati, std::size_t n) {
  if (n > 0 && archive_write_data(a, dati, n) != static_cast<la_ssize_t>(n))
    ErroreZip(a, "scrittura di " + nome);
}

// One file of the folder into the ZIP, read through `fd` to its end.
TVoce Copia(archive* a, const std::string& nome, int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) throw ECopia(nome + ": " + Sistema());
  // The size is taken once from fstat; the loop below checks that the data read matches it.
  TVoce v{nome, static_cast<std::uint64_t>(st.st_size), {}};
  Intestazione(a, nome, v.dimensione, st.st_mtime);
  TImpronta h;
  std::vector<char> buf(kBlocco);
  std::uint64_t letti = 0;
  for (;;) {
    ssize_t n = FileIo::Leggi(fd, buf.data(), buf.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      throw ECopia("lettura di " + nome + ": " + Sistema());
    }
    if (n == 0) break;
    letti += static_cast<std::uint64_t>(n);
    // More bytes than fstat gave means the file grew. The extra block is neither hashed nor
    // written, and the check after the loop throws.
    if (letti > v.dimensione) break;
    h.Aggiungi(buf.data(), static_cast<std::size_t>(n));
    Dati(a, nome, buf.data(), static_cast<std::size_t>(n));
  }
  // A file that shrank also ends here, so a backup never holds a copy cut or extended while it was
  // read.
  if (letti != v.dimensione) throw ECopia(nome + " \xC3\xA8 cambiato durante la copia: riprovare");
  v.sha256 = h.Esadecimale();
  return v;
}

// Closes its descriptor on scope exit. Code that closes by hand sets fd to -1 first so the close
// is not repeated.
struct TDescrittore {
  int fd = -1;
  ~TDescrittore() {
    if (fd >= 0) ::close(fd);
  }
};

// The archive is read under a shared lock: writers hold an exclusive one
// while they write a record, so no half-written record is taken.
TVoce CopiaArchivio(archive* a, long long& schede) {
  const std::string path = Percorsi::File(Percorsi::kArchivio);
  TDescrittore f;
  f.fd = FileIo::Apri(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (f.fd < 0) {
    if (errno != ENOENT) throw ECopia("apertura di " + path + ": " + Sistema());
    // No archive yet: the backup holds an empty one.
    schede = 0;
    // The record count is zero and the entry is empty; its hash is that of no input.
    Intestazione(a, Percorsi::kArchivio, 0, std::time(nullptr));
    TImpronta h;
    return {Percorsi::kArchivio, 0, h.Esadecimale()};
  }
  // Retried on EINTR. The shared lock lasts until f closes the descriptor on return, which
  // releases it.
  while (FileIo::Guasto(FileIo::TChiamata::Blocca) || ::flock(f.fd, LOCK_SH) != 0) {
    if (errno == EINTR) continue;
    // File systems without locks: as for the writers, go on unlocked.
    if (errno == ENOLCK || errno == EOPNOTSUPP || errno == ENOTSUP) break;
    throw ECopia("blocco di " + path + ": " + Sistema());
  }
  TVoce v = Copia(a, Percorsi::kArchivio, f.fd);
  // Only whole records count: an archive of 7494 bytes counts 3, one of 5000 bytes counts 2.
  schede = static_cast<long long>(v.dimensione / TScheda::kDimensione);
  return v;
}

// A header line, then "schede: N", then one line per entry as hash, two spaces, size, two spaces,
// path; LeggiManifesto parses exactly this.
std::string Manifesto(const TContenuto& c) {
  std::ostringstream s;
  s << kIntestazione << "\n";
  s << "schede: " << c.schede << "\n";
  for (const TVoce& v : c.voci) s << v.sha256 << "  " << v.dimensione << "  " << v.percorso << "\n";
  return s.str();
}

// --- Reading the manifest -------------------------------------------------------

bool Esadecimale64(const std::string& s) {
  return s.size() == 64 && std::all_of(s.begin(), s.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
         });
}

bool Numero(const std::string& s, std::uint64_t& n) {
  // At most 19 digits, so n * 10 + digit cannot overflow 64 bits; signs, spaces and empty text are
  // refused.
  if (s.empty() || s.size() > 19) return false;
  n = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    n = n * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return true;
}

// False, with the problem added, when the text is not a manifest.
bool LeggiManifesto(const std::string& testo, TContenuto& c, std::vector<std::string>& problemi) {
  std::istringstream in(testo);
  std::string riga;
  int n = 0;
  std::set<std::string> visti;
  // Records the problem with the current line number and returns false, so each failure ends the
  // parse with one message.
  auto Difetto = [&](const std::string& perche) {
    problemi.push_back(std::string(kManifesto) + " non valido alla riga " + std::to_string(n) + ": " +
                       perche);
    return false;
  };
  while (std::getline(in, riga)) {
    ++n;
    if (n == 1) {
      if (riga != kIntestazione) return Difetto("intestazione sconosciuta");
      continue;
    }
    if (n == 2) {
      std::uint64_t schede = 0;
      // "schede: " is 8 characters; the rest must be digits only.
      if (riga.compare(0, 8, "schede: ") != 0 || !Numero(riga.substr(8), schede))
        return Difetto("manca il numero di schede");
      c.schede = static_cast<long long>(schede);
      continue;
    }
    // The hash holds no spaces, so the first double space ends it and the second ends the size;
    // the path is the remainder and may hold double spaces itself. For a 64-character hash and
    // size 2498, a is 64, b is 70 and the path starts at 72.
    const std::size_t a = riga.find("  ");
    const std::size_t b = a == std::string::npos ? a : riga.find("  ", a + 2);
    TVoce v;
    if (b == std::string::npos) return Difetto("riga incompleta");
    v.sha256 = riga.substr(0, a);
    v.percorso = riga.substr(b + 2);
    if (!Esadecimale64(v.sha256) || !Numero(riga.substr(a + 2, b - a - 2), v.dimensione))
      return Difetto("impronta o dimensione non valida");
    // The writer's rule applies, so a listed entry can be placed only where Crea could have taken
    // it from.
    if (!Ammesso(v.percorso)) return Difetto("voce non ammessa \"" + v.percorso + "\"");
    // Each path may be listed once; the set keeps those already seen.
    if (!visti.insert(v.percorso).second) return Difetto("voce ripetuta \"" + v.percorso + "\"");
    if (Allegato(v.percorso)) ++c.allegati;
    c.voci.push_back(v);
  }
  // Fewer than two lines means no record count was read.
  if (n < 2) return Difetto("file incompleto");
  return true;
}

TZipLetto ApriZip() {
  TZipLetto a(archive_read_new());
  if (!a) throw ECopia("memoria esaurita");
  // The central directory, read from the end: a cut file is seen at once.
  archive_read_support_format_zip_seekable(a.get());
  return a;
}

// Prefers the UTF-8 name, falls back to the raw one, and gives empty text when the entry has
// neither.
std::string Nome(archive_entry* e) {
  const char* n = archive_entry_pathname_utf8(e);
  if (!n) n = archive_entry_pathname(e);
  return n ? n : "";
}

// --- Restore ----------------------------------------------------------------------

std::string Ora(const char* formato) {
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  ::localtime_r(&t, &tm);
  char buf[64];
  std::strftime(buf, sizeof buf, formato, &tm);
  return buf;
}

// lstat does not follow links, so a dangling link still counts as present and is moved aside
// rather than written through.
bool Esiste(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

struct TPosto {
  std::string percorso;  // inside the folder
  std::string temporaneo;
  std::string vecchio;  // where the replaced file went; "" when there was none
  bool fatto = false;   // the new file is in place
};

// Deletes every temporary not yet renamed into place; renamed ones have an empty temporaneo and
// are left alone.
void Rimuovi(std::vector<TPosto>& posti) {
  for (TPosto& p : posti)
    if (!p.temporaneo.empty()) {
      ::unlink(p.temporaneo.c_str());
      p.temporaneo.clear();
    }
}

// Writes the entry's data into a new temporary file beside its place,
// checking it against the manifest as it goes.
std::string Prepara(archive* a, const TVoce& v) {
  const std::string posto = Percorsi::File(v.percorso);
  // The temporary sits in the same folder as its target, so the final rename does not cross
  // folders.
  std::string tmp = posto + ".XXXXXX";
  TDescrittore f;
  f.fd = FileIo::ApriTemporaneo(tmp);
  if (f.fd < 0) throw ECopia("creazione di un file accanto a " + v.percorso + ": " + Sistema());
  // Any failure inside, a hash mismatch included, removes the temporary before rethrowing.
  try {
    struct stat st {};
    // A file keeps the permissions it had; a new password store is private,
    // as the one the installation writes.
    const mode_t nuovo = v.percorso == Percorsi::kPassword ? 0600 : 0644;
    // Only the permission bits of the existing file are kept.
    const mode_t modo = ::stat(posto.c_str(), &st) == 0 ? (st.st_mode & 07777) : nuovo;
    if (::fchmod(f.fd, modo) != 0) throw ECopia(v.percorso + ": " + Sistema());
    TImpronta h;
    std::vector<char> buf(kBlocco);
    std::uint64_t totale = 0;
    for (;;) {
      la_ssize_t n = archive_read_data(a, buf.data(), buf.size());
      if (n < 0) ErroreZip(a, "lettura di " + v.percorso);
      if (n == 0) break;
      totale += static_cast<std::uint64_t>(n);
      // Data beyond the manifest's size stops the write at once.
      if (totale > v.dimensione) throw ECopia(v.percorso + " \xC3\xA8 cambiato nella copia");
      h.Aggiungi(buf.data(), static_cast<std::size_t>(n));
      std::size_t scritti = 0;
      while (scritti < static_cast<std::size_t>(n)) {
        ssize_t k = FileIo::Scrivi(f.fd, buf.data() + scritti, static_cast<std::size_t>(n) - scritti);
        if (k < 0) {
          if (errno == EINTR) continue;
          throw ECopia("scrittura di " + v.percorso + ": " + Sistema());
        }
        scritti += static_cast<std::size_t>(k);
      }
    }
    // Size and hash must both match the manifest after the last block, since a short entry shows
    // only at the end.
    if (totale != v.dimensione || h.Esadecimale() != v.sha256)
      throw ECopia(v.percorso + " \xC3\xA8 cambiato nella copia");
    if (FileIo::Sincronizza(f.fd) != 0) throw ECopia("scrittura di " + v.percorso + ": " + Sistema());
    // fd is cleared before closing so TDescrittore does not close it again if Chiudi fails.
    const int fd = f.fd;
    f.fd = -1;
    if (FileIo::Chiudi(fd) != 0) throw ECopia("scrittura di " + v.percorso + ": " + Sistema());
  } catch (...) {
    ::unlink(tmp.c_str());
    throw;
  }
  return tmp;
}

// A new folder for the replaced files; a second restore in the same second
// gets its own.
std::string CartellaVecchi() {
  // mkdir is the existence test. On EEXIST the next suffix is tried ("_2", "_3", up to 101 tries);
  // any other error ends the search.
  const std::string base = std::string(kPrefissoRipristino) + Ora("%Y-%m-%d_%H-%M-%S");
  for (int i = 1;; ++i) {
    const std::string nome = i == 1 ? base : base + "_" + std::to_string(i);
    if (::mkdir(Percorsi::File(nome).c_str(), 0755) == 0) return nome;
    if (errno != EEXIST || i > 100) throw ECopia("creazione della cartella " + nome + ": " + Sistema());
  }
}

std::string Elenco(const std::vector<std::string>& nomi) {
  std::string s;
  for (const std::string& n : nomi) s += (s.empty() ? "" : ", ") + n;
  return s;
}

}  // namespace

// The proposed file name carries the local date of `quando`.
std::string NomeProposto(std::time_t quando) {
  std::tm tm{};
  ::localtime_r(&quando, &tm);
  char buf[64];
  std::strftime(buf, sizeof buf, "Sorbatel_%Y-%m-%d.zip", &tm);
  return buf;
}

TContenuto Crea(const std::string& destinazione) {
  // The file list is taken before anything is written, and the same list drives both the ZIP and
  // the check below.
  const std::vector<std::string> file = FileDelProgramma();
  // The new file would take the place of one it holds: the archive, say,
  // replaced by its own backup.
  struct stat d {};
  // Comparing device and inode catches the same file under another path or through a link.
  if (::stat(destinazione.c_str(), &d) == 0)
    for (const std::string& nome : file) {
      struct stat f {};
      if (::stat(Percorsi::File(nome).c_str(), &f) == 0 && f.st_dev == d.st_dev && f.st_ino == d.st_ino)
        throw ECopia(destinazione + " \xC3\xA8 un file del programma (" + nome +
                     "): scegliere un altro nome per la copia");
    }
  std::string tmp = destinazione + ".XXXXXX";
  // The ZIP is written to a temporary beside the destination, so any previous file stays until the
  // final rename.
  TScrittura w{FileIo::ApriTemporaneo(tmp), tmp};
  if (w.fd < 0) throw ECopia("creazione di " + destinazione + ": " + Sistema());
  TContenuto c;
  try {
    if (::fchmod(w.fd, 0644) != 0) throw ECopia(destinazione + ": " + Sistema());
    TZip a(archive_write_new());
    if (!a) throw ECopia("memoria esaurita");
    // One byte in the last block means the output is not padded to a whole block, so the file ends
    // where the ZIP ends.
    if (archive_write_set_format_zip(a.get()) != ARCHIVE_OK ||
        archive_write_set_bytes_per_block(a.get(), static_cast<int>(kBlocco)) != ARCHIVE_OK ||
        archive_write_set_bytes_in_last_block(a.get(), 1) != ARCHIVE_OK ||
        archive_write_open(a.get(), &w, nullptr, ScriviZip, nullptr) != ARCHIVE_OK)
      ErroreZip(a.get(), "creazione di " + destinazione);
    for (const std::string& nome : file) {
      if (nome == Percorsi::kArchivio) {
        c.voci.push_back(CopiaArchivio(a.get(), c.schede));
        continue;
      }
      TDescrittore f;
      f.fd = FileIo::Apri(Percorsi::File(nome).c_str(), O_RDONLY | O_CLOEXEC);
      if (f.fd < 0) throw ECopia("apertura di " + nome + ": " + Sistema());
      c.voci.push_back(Copia(a.get(), nome, f.fd));
      if (Allegato(nome)) ++c.allegati;
    }
    // The manifest is written last because it needs every entry's hash and the record count.
    const std::string manifesto = Manifesto(c);
    Intestazione(a.get(), kManifesto, manifesto.size(), std::time(nullptr));
    Dati(a.get(), kManifesto, manifesto.data(), manifesto.size());
    if (archive_write_close(a.get()) != ARCHIVE_OK) ErroreZip(a.get(), "scrittura di " + destinazione);
    if (FileIo::Sincronizza(w.fd) != 0) throw ECopia("scrittura di " + destinazione + ": " + Sistema());
    // As in Prepara, the descriptor is cleared before Chiudi so the catch does not close it twice.
    const int fd = w.fd;
    w.fd = -1;
    if (FileIo::Chiudi(fd) != 0) throw ECopia("scrittura di " + destinazione + ": " + Sistema());

    // Read back from the disk before it takes the name: a copy that does not
    // match its manifest never replaces an older file.
    const TVerifica v = Verifica(tmp);
    if (!v.Integra()) throw ECopia("la copia scritta non corrisponde al suo elenco: " + v.problemi.front());
    if (FileIo::Rinomina(tmp.c_str(), destinazione.c_str()) != 0)
      throw ECopia("scrittura di " + destinazione + ": " + Sistema());
  } catch (...) {
    // Any failure, from listing to verifying, removes the temporary; the destination stays as it
    // was.
    if (w.fd >= 0) ::close(w.fd);
    ::unlink(tmp.c_str());
    throw;
  }
  return c;
}

TVerifica Verifica(const std::string& file) {
  TVerifica r;
  TZipLetto a = ApriZip();
  // When the file cannot be opened as a ZIP, access tells an unreadable file from one of the wrong
  // kind.
  if (archive_read_open_filename(a.get(), file.c_str(), kBlocco) != ARCHIVE_OK) {
    // The reader's own text is in English and seldom says more.
    r.problemi.push_back(
        ::access(file.c_str(), R_OK) != 0
            ? "il file non si pu\xC3\xB2 leggere: " + Sistema()
            : std::string("non \xC3\xA8 un file ZIP completo: troncato, danneggiato o di altro tipo"));
    return r;
  }
  std::map<std::string, TVoce> trovate;  // entries of the ZIP by name
  std::vector<std::string> ordine;
  std::string manifesto;
  bool conManifesto = false;
  std::vector<char> buf(kBlocco);
  for (;;) {
    archive_entry* e = nullptr;
    const int esito = archive_read_next_header(a.get(), &e);
    if (esito == ARCHIVE_EOF) break;
    // Warnings are accepted; anything worse ends the check, since later entries cannot be reached.
    if (esito < ARCHIVE_WARN) {
      const char* m = archive_error_string(a.get());
      r.problemi.push_back(std::string("file ZIP danneggiato (") + (m ? m : "errore sconosciuto") + ")");
      return r;
    }
    const std::string nome = Nome(e);
    const bool manifestoQui = nome == kManifesto;
    // An entry that fails a test is reported and skipped without reading its data, so the check
    // goes on to report every problem.
    if (!manifestoQui && !Ammesso(nome)) {
      r.problemi.push_back("voce non ammessa \"" + nome + "\"");
      continue;
    }
    if (archive_entry_filetype(e) != AE_IFREG) {
      r.problemi.push_back("\"" + nome + "\" non \xC3\xA8 un file");
      continue;
    }
    // A repeated name keeps the first copy's size and hash; the repeat is only reported.
    if (trovate.count(nome) || (manifestoQui && conManifesto)) {
      r.problemi.push_back("voce ripetuta \"" + nome + "\"");
      continue;
    }
    TImpronta h;
    TVoce v{nome, 0, {}};
    for (;;) {
      la_ssize_t n = archive_read_data(a.get(), buf.data(), buf.size());
      if (n < 0) {
        const char* m = archive_error_string(a.get());
        r.problemi.push_back("\"" + nome + "\" illeggibile (" + (m ? m : "errore sconosciuto") + ")");
        return r;
      }
      if (n == 0) break;
      v.dimensione += static_cast<std::uint64_t>(n);
      // The manifest is gathered as text, capped at kMassimoManifesto, and not hashed, since
      // nothing lists it.
      if (manifestoQui) {
        if (manifesto.size() + static_cast<std::size_t>(n) > kMassimoManifesto) {
          r.problemi.push_back(std::string(kManifesto) + " troppo grande");
          return r;
        }
        manifesto.append(buf.data(), static_cast<std::size_t>(n));
      } else {
        h.Aggiungi(buf.data(), static_cast<std::size_t>(n));
      }
    }
    if (manifestoQui) {
      conManifesto = true;
      continue;
    }
    v.sha256 = h.Esadecimale();
    trovate[nome] = v;
    ordine.push_back(nome);
  }

  if (!conManifesto) {
    r.problemi.push_back(std::string("manca ") + kManifesto);
    return r;
  }
  // A malformed manifest ends the check, because its contents cannot be compared.
  if (!LeggiManifesto(manifesto, r.contenuto, r.problemi)) return r;
  std::set<std::string> elencate;
  bool conArchivio = false;
  for (const TVoce& m : r.contenuto.voci) {
    elencate.insert(m.percorso);
    auto i = trovate.find(m.percorso);
    if (i == trovate.end()) {
      r.problemi.push_back("manca \"" + m.percorso + "\"");
      continue;
    }
    // Only the first difference is reported for each entry: size, then hash, then the record count
    // for the archive.
    if (i->second.dimensione != m.dimensione)
      r.problemi.push_back("\"" + m.percorso + "\" ha una dimensione diversa da quella dell'elenco");
    else if (i->second.sha256 != m.sha256)
      r.problemi.push_back("\"" + m.percorso + "\" \xC3\xA8 alterato (impronta SHA-256 diversa)");
    else if (m.percorso == Percorsi::kArchivio) {
      conArchivio = true;
      // The count must equal the whole records in the archive, computed as in CopiaArchivio.
      if (static_cast<long long>(m.dimensione / TScheda::kDimensione) != r.contenuto.schede)
        r.problemi.push_back("l'archivio non contiene le " + std::to_string(r.contenuto.schede) +
                             " schede dell'elenco");
    }
  }
  // Entries found in the ZIP but not in the manifest are reported in ZIP order.
  for (const std::string& nome : ordine)
    if (!elencate.count(nome)) r.problemi.push_back("\"" + nome + "\" non \xC3\xA8 nell'elenco");
  // A manifest that does not list the archive is reported here. One that lists it when the ZIP
  // lacks it was already reported as missing above.
  if (!conArchivio && !elencate.count(Percorsi::kArchivio))
    r.problemi.push_back(std::string("manca l'archivio ") + Percorsi::kArchivio);
  return r;
}

// The backup's paths that already exist in the folder, checked with lstat; a restore would move
// these aside.
std::vector<std::string> DaSostituire(const TContenuto& contenuto) {
  std::vector<std::string> r;
  for (const TVoce& v : contenuto.voci)
    if (Esiste(Percorsi::File(v.percorso))) r.push_back(v.percorso);
  return r;
}

TRipristino Ripristina(const std::string& file) {
  TRipristino r;
  // An incomplete verification returns at once with its problems, and nothing is touched.
  r.verifica = Verifica(file);
  if (!r.verifica.Integra()) return r;
  std::map<std::string, const TVoce*> elenco;
  // Pointers into r.verifica.contenuto.voci, which is not changed after this point; each is set to
  // null once its entry is used.
  for (const TVoce& v : r.verifica.contenuto.voci) elenco[v.percorso] = &v;

  // Every new file is written beside its place first; until all of them
  // are there, nothing in the folder has changed.
  const std::string allegati = Percorsi::File(Percorsi::kAllegati);
  bool cartellaCreata = false;
  std::vector<TPosto> posti;
  try {
    TZipLetto a = ApriZip();
    if (archive_read_open_filename(a.get(), file.c_str(), kBlocco) != ARCHIVE_OK)
      ErroreZip(a.get(), "lettura della copia");
    for (;;) {
      archive_entry* e = nullptr;
      const int esito = archive_read_next_header(a.get(), &e);
      if (esito == ARCHIVE_EOF) break;
      if (esito < ARCHIVE_WARN) ErroreZip(a.get(), "lettura della copia");
      const std::string nome = Nome(e);
      if (nome == kManifesto) continue;
      auto i = elenco.find(nome);
      // An entry not in the manifest, or one met a second time, means the file differs from what
      // was just verified.
      if (i == elenco.end() || !i->second) throw ECopia("la copia \xC3\xA8 cambiata durante il ripristino");
      // The attachment folder is made only when missing, and only once; cartellaCreata records it
      // so a failure can remove it.
      if (Allegato(nome) && !cartellaCreata && !Esiste(allegati)) {
        if (::mkdir(allegati.c_str(), 0755) != 0) throw ECopia("creazione di " + allegati + ": " + Sistema());
        cartellaCreata = true;
      }
      posti.push_back({nome, Prepara(a.get(), *i->second), {}, false});
      i->second = nullptr;
    }
    // A manifest entry never met also means the file changed.
    if (posti.size() != elenco.size()) throw ECopia("la copia \xC3\xA8 cambiata durante il ripristino");
  } catch (const std::exception& e) {
    // Only temporaries were written so far, so removing them and the new folder leaves the program
    // folder as it was.
    Rimuovi(posti);
    if (cartellaCreata) ::rmdir(allegati.c_str());
    throw ECopia(std::string("Ripristino non riuscito (") + e.what() +
                 "): nessun file \xC3\xA8 stato cambiato.");
  }

  // Each replaced file moves into the folder of the old ones, and the new
  // one takes its place.
  std::string vecchi;
  std::string guasto;
  std::size_t k = 0;
  // For each file in ZIP order, the current one is moved aside, then the temporary is renamed into
  // its place.
  for (; k < posti.size(); ++k) {
    TPosto& p = posti[k];
    const std::string posto = Percorsi::File(p.percorso);
    try {
      if (Esiste(posto)) {
        // The folder of old files is made for the first file that exists, so a restore that
        // replaces nothing creates none.
        if (vecchi.empty()) vecchi = CartellaVecchi();
        const std::string dir = Percorsi::File(vecchi) + "/" + Percorsi::kAllegati;
        if (Allegato(p.percorso) && !Esiste(dir) && ::mkdir(dir.c_str(), 0755) != 0)
          throw ECopia("creazione di " + dir + ": " + Sistema());
        // The old file keeps its path inside that folder, so an attachment lands in the folder's
        // attachment subfolder.
        const std::string dove = vecchi + "/" + p.percorso;
        if (FileIo::Rinomina(posto.c_str(), Percorsi::File(dove).c_str()) != 0)
          throw ECopia("spostamento di " + p.percorso + ": " + Sistema());
        // vecchio is set only after the move succeeds, which the rollback relies on.
        p.vecchio = dove;
      }
      if (FileIo::Rinomina(p.temporaneo.c_str(), posto.c_str()) != 0)
        throw ECopia("sostituzione di " + p.percorso + ": " + Sistema());
      p.temporaneo.clear();
      p.fatto = true;
    } catch (const std::exception& e) {
      guasto = e.what();
      break;
    }
  }
  if (guasto.empty()) {
    r.cartellaVecchi = vecchi;
    for (const TPosto& p : posti) {
      r.ripristinati.push_back(p.percorso);
      // password tells the caller the password store was among the files restored.
      r.password = r.password || p.percorso == Percorsi::kPassword;
    }
    return r;
  }

  // Part way: every file goes back to what it was, the new ones out and the
  // moved ones back, so that the folder is not left half restored.
  Rimuovi(posti);
  std::vector<std::string> nuovi, soloVecchi;
  // Walks back from the failed entry k to the first, so entry k's moved file, if any, is returned
  // too.
  for (std::size_t j = k + 1; j-- > 0;) {
    TPosto& p = posti[j];
    const std::string posto = Percorsi::File(p.percorso);
    // A failed move back leaves the old file in the old folder. With the new file in place, the
    // path goes to nuovi; otherwise it goes to soloVecchi.
    if (!p.vecchio.empty()) {
      if (FileIo::Rinomina(Percorsi::File(p.vecchio).c_str(), posto.c_str()) != 0)
        (p.fatto ? nuovi : soloVecchi).push_back(p.percorso);
      else
        p.vecchio.clear();
    } else if (p.fatto && ::unlink(posto.c_str()) != 0) {
      // A new file with nothing moved aside for it could not be deleted; it stays in place and is
      // reported.
      nuovi.push_back(p.percorso);
    }
  }
  // When every step was undone, the empty folders this restore made are removed and the failure is
  // reported as no change.
  if (nuovi.empty() && soloVecchi.empty()) {
    if (!vecchi.empty()) {
      ::rmdir((Percorsi::File(vecchi) + "/" + Percorsi::kAllegati).c_str());
      ::rmdir(Percorsi::File(vecchi).c_str());
    }
    if (cartellaCreata) ::rmdir(allegati.c_str());
    throw ECopia("Ripristino non riuscito (" + guasto + "): nessun file \xC3\xA8 stato cambiato.");
  }
  // Otherwise the message lists which paths now hold the backup's file and which still sit in the
  // folder of old ones.
  std::string m = "Ripristino interrotto (" + guasto + ").";
  if (!nuovi.empty())
    m += " Ripresi dalla copia: " + Elenco(nuovi) + "; i file che avevano sostituito sono in " + vecchi + ".";
  if (!soloVecchi.empty())
    m += " Spostati in " + vecchi + " e da riportare al loro posto: " + Elenco(soloVecchi) + ".";
  m += " Tutti gli altri file sono rimasti com'erano.";
  throw ECopia(m);
}

}  // namespace CopiaSicurezza
