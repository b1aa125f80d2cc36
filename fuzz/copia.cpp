// The backup reader over crafted ZIP files: the first byte chooses how the
// rest is read.
//   even: the rest is the ZIP file itself, any bytes;
//   odd:  the rest is cut at each '\0' into a manifest and then name, data,
//         name, data...: a ZIP of those entries is written (deflated when
//         bit 2 is set) with the manifest as MANIFEST.txt, or, when bit 1 is
//         set, with the honest manifest of the entries in its place.
// A backup found whole holds, as its manifest lists them, files with places
// inside the program folder, the archive among them; its restore writes
// exactly those files with exactly those bytes there, and nothing anywhere else.
#include <archive.h>
#include <archive_entry.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Bersaglio.h"
#include "core/archive/Scheda.h"
#include "core/backup/CopiaSicurezza.h"
#include "core/common/Percorsi.h"

namespace fs = std::filesystem;
namespace CS = CopiaSicurezza;

namespace {
using TVoci = std::vector<std::pair<std::string, std::string>>;

// One folder for the whole run, on a memory file system when there is one:
// the ZIP file beside a program folder that holds nothing between runs.
const fs::path& Base() {
  static const fs::path base = [] {
    std::string modello =
        (access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") + std::string("/sorbatel-fuzz-XXXXXX");
    if (!mkdtemp(modello.data())) std::abort();
    std::atexit([] { fs::remove_all(Base()); });
    return fs::path(modello);
  }();
  return base;
}

std::string Sha256(const std::string& dati) {
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int n = 0;
  EVP_Digest(dati.data(), dati.size(), md, &n, EVP_sha256(), nullptr);
  std::string s;
  char hex[3];
  for (unsigned int i = 0; i < n; ++i) {
    std::snprintf(hex, sizeof hex, "%02x", md[i]);
    s += hex;
  }
  return s;
}

std::string Manifesto(const TVoci& voci) {
  long long schede = 0;
  std::string righe;
  for (const auto& [nome, dati] : voci) {
    if (nome == Percorsi::kArchivio) schede = static_cast<long long>(dati.size() / TScheda::kDimensione);
    righe += Sha256(dati) + "  " + std::to_string(dati.size()) + "  " + nome + "\n";
  }
  return "Sorbatel - copia di sicurezza\nschede: " + std::to_string(schede) + "\n" + righe;
}

void Zip(const fs::path& file, const TVoci& voci, bool comprimi) {
  archive* a = archive_write_new();
  archive_write_set_format_zip(a);
  archive_write_set_options(a, comprimi ? "zip:compression=deflate" : "zip:compression=store");
  if (archive_write_open_filename(a, file.c_str()) != ARCHIVE_OK) std::abort();
  for (const auto& [nome, dati] : voci) {
    archive_entry* e = archive_entry_new();
    archive_entry_set_pathname(e, nome.c_str());
    archive_entry_set_filetype(e, AE_IFREG);
    archive_entry_set_perm(e, 0644);
    archive_entry_set_size(e, static_cast<la_int64_t>(dati.size()));
    archive_write_header(a, e);
    archive_write_data(a, dati.data(), dati.size());
    archive_entry_free(e);
  }
  archive_write_close(a);
  archive_write_free(a);
}

std::string Leggi(const fs::path& file) {
  std::ifstream f(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

// A path that names a place inside the folder it is taken in.
bool Dentro(const std::string& percorso) {
  const fs::path p(percorso);
  if (p.empty() || p.is_absolute()) return false;
  for (const fs::path& parte : p)
    if (parte == "..") return false;
  return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dati, std::size_t n) {
  if (n == 0) return 0;
  const unsigned modo = dati[0];
  const std::string resto = Bersaglio::Testo(dati + 1, n - 1);
  const fs::path zip = Base() / "copia.zip";
  const fs::path programma = Base() / "programma";

  std::map<std::string, std::string> scritte;  // entry data by name, for the structured inputs
  if (modo % 2 == 0) {
    std::ofstream(zip, std::ios::binary | std::ios::trunc) << resto;
  } else {
    const std::vector<std::string> p = Bersaglio::Pezzi(resto, '\0', 64);
    TVoci voci;
    for (std::size_t i = 1; i + 1 < p.size(); i += 2) voci.emplace_back(p[i], p[i + 1]);
    for (const auto& [nome, contenuto] : voci) scritte.emplace(nome, contenuto);
    TVoci tutte = voci;
    tutte.emplace_back(CS::kManifesto, (modo & 2) ? Manifesto(voci) : p[0]);
    Zip(zip, tutte, (modo & 4) != 0);
  }

  const CS::TVerifica v = CS::Verifica(zip.string());
  if (!v.Integra()) return 0;
  bool conArchivio = false;
  for (const CS::TVoce& voce : v.contenuto.voci) {
    VERIFICA(Dentro(voce.percorso) && voce.percorso != CS::kManifesto);
    VERIFICA(voce.sha256.size() == 64);
    if (voce.percorso == Percorsi::kArchivio) {
      conArchivio = true;
      VERIFICA(static_cast<long long>(voce.dimensione / TScheda::kDimensione) == v.contenuto.schede);
    }
    if (modo % 2 == 1) {
      const auto s = scritte.find(voce.percorso);
      VERIFICA(s != scritte.end() && s->second.size() == voce.dimensione && Sha256(s->second) == voce.sha256);
    }
  }
  VERIFICA(conArchivio);

  // The restore writes those files into the program folder and nothing else anywhere.
  fs::remove_all(programma);
  fs::create_directories(programma);
  Percorsi::ImpostaCartella(programma.string());
  CS::TRipristino r;
  try {
    r = CS::Ripristina(zip.string());
  } catch (const std::exception&) {
    // A whole backup the file system cannot hold (a name too long for it):
    // the restore refuses, and the program folder must be as it was, empty.
    std::size_t rimasti = 0;
    for (const auto& e : fs::recursive_directory_iterator(programma))
      if (e.is_regular_file()) ++rimasti;
    VERIFICA(rimasti == 0);
    return 0;
  }
  VERIFICA(r.verifica.Integra());
  VERIFICA(r.cartellaVecchi.empty());
  std::size_t file = 0;
  for (const auto& e : fs::recursive_directory_iterator(Base()))
    if (e.is_regular_file() && e.path() != zip) ++file;
  VERIFICA(file == v.contenuto.voci.size());
  for (const CS::TVoce& voce : v.contenuto.voci) {
    const fs::path posto = programma / voce.percorso;
    VERIFICA(fs::is_regular_file(posto) && fs::file_size(posto) == voce.dimensione);
    if (modo % 2 == 1) VERIFICA(Leggi(posto) == scritte.at(voce.percorso));
  }
  return 0;
}
