#pragma once
// Backups of the program folder as one ZIP file: the archive, the password
// store, the frequent-exams list, the exam names the person joined or
// separated and every attached document, with a
// MANIFEST.txt giving each entry's size and SHA-256 and the archive's record
// count. Shared by the backup screen and the command line.
//
// Texts handed back (problems, messages, entry names) are UTF-8, like the
// file names they carry.
#include <cstdint>
#include <ctime>
#include <stdexcept>
#include <string>
#include <vector>

namespace CopiaSicurezza {

inline constexpr const char* kManifesto = "MANIFEST.txt";
// The folder a restore moves the files it replaces into, before its time stamp.
inline constexpr const char* kPrefissoRipristino = "Ripristino_";

// A backup that cannot be made, or a restore that did not complete; the text
// says what happened and, for a restore, where every file stands.
class ECopia : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct TVoce {
  std::string percorso;  // inside the ZIP and the program folder, e.g. "Documenti_Allegati/a.pdf"
  std::uint64_t dimensione = 0;
  std::string sha256;  // 64 lower-case hex digits
};

struct TContenuto {
  std::vector<TVoce> voci;  // in the order of the ZIP, without the manifest
  long long schede = 0;     // records of the archive
  int allegati = 0;         // files of the attachment folder
};

struct TVerifica {
  TContenuto contenuto;               // as the manifest gives it
  std::vector<std::string> problemi;  // empty: the backup is whole
  bool Integra() const { return problemi.empty(); }
};

// "Sorbatel_<yyyy-mm-dd>.zip" for the local date of `quando`.
std::string NomeProposto(std::time_t quando);

// Writes the backup of the program folder to `destinazione`: into a
// temporary file beside it, read back and checked against the manifest, then
// renamed into place. Throws ECopia; a failed backup leaves no file behind
// and an existing file of that name as it was.
TContenuto Crea(const std::string& destinazione);

// Checks every entry of the backup against its manifest; changes nothing.
TVerifica Verifica(const std::string& file);

// Program-folder files a restore of this backup would replace (those that
// exist now), in the order of the backup.
std::vector<std::string> DaSostituire(const TContenuto& contenuto);

struct TRipristino {
  TVerifica verifica;          // when not whole, nothing was changed
  std::string cartellaVecchi;  // where the replaced files went ("" if none was replaced)
  std::vector<std::string> ripristinati;
  bool password = false;  // the backup's password store replaced the folder's
};

// Verifies the whole backup first and changes nothing when anything is
// wrong. Then writes every entry beside its place, moves each file it
// replaces into Ripristino_<yyyy-mm-dd_hh-mm-ss>/ and renames the new one
// into place. A failure part way puts the moved files back; the ECopia it
// throws says whether that worked and where each file stands.
TRipristino Ripristina(const std::string& file);

}  // namespace CopiaSicurezza
