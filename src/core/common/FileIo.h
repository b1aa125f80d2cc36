#pragma once
// Whole-file reads and writes that never leave a half-written file behind.
#include <sys/types.h>

#include <cerrno>
#include <functional>
#include <stdexcept>
#include <string>

namespace FileIo {

// Test seam for the core's file access: makes one kind of system call fail,
// as a full disk or a failing device would.
enum class TChiamata { Apri, Leggi, Scrivi, Fsync, Rinomina, Chiudi, Blocca };

// From now on the n-th call (counting from 1) of kind `chiamata` fails with
// `errore`; n = 0 cancels the failure planned for that kind.
void FallisciChiamata(TChiamata chiamata, int n, int errore = EIO);
// Cancels every planned failure.
void NessunGuasto();
// For the core's file access, just before the real call: true, with errno
// set, when a planned failure strikes this call.
bool Guasto(TChiamata chiamata);

// The system calls of the core's file access, each open to a planned failure.
// A failing write first writes half of what it was given, as a device that
// fills up in the middle of a write does.
int Apri(const char* path, int flag, mode_t modo = 0);
int ApriTemporaneo(std::string& modello);  // mkstemp
ssize_t Leggi(int fd, void* dati, std::size_t n);
ssize_t LeggiA(int fd, void* dati, std::size_t n, off_t posizione);
ssize_t Scrivi(int fd, const void* dati, std::size_t n);
ssize_t ScriviA(int fd, const void* dati, std::size_t n, off_t posizione);
int Sincronizza(int fd);
int SincronizzaDati(int fd);  // fdatasync
// Syncs the folder holding `path`, so that a file just created there stays.
int SincronizzaCartella(const std::string& path);

// The mode a new file takes: `modo` less the process's umask.
mode_t ModoNuovo(mode_t modo);
int Rinomina(const char* da, const char* a);
int Chiudi(int fd);

class EFileIo : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads the whole file; false when it does not exist. Other failures throw.
bool LeggiFile(const std::string& path, std::string& contenuto);

// Writes to a temporary file in the same folder, flushes it and renames it over
// `path`, so a failure leaves the old file as it was. New files get `modo`
// less the umask, as any file the user's programs create; an existing file
// keeps its permissions, and one marked read-only (no write bit at all) is not
// written. A link is followed to its target. Temporary files of ours that a
// crash left in the folder are removed first.
void ScriviFileAtomico(const std::string& path, const std::string& contenuto, mode_t modo = 0666);

// The same for content too large to hold whole: `produci` hands it over in
// pieces through the function it is given. An exception from `produci` also
// leaves the old file as it was.
using TScriviPezzo = std::function<void(const std::string& pezzo)>;
void ScriviFileAtomicoAPezzi(const std::string& path, const std::function<void(const TScriviPezzo&)>& produci,
                             mode_t modo = 0666);

// Shorthand kept for callers of the seam above: with n > 0 the next atomic
// write fails after creating the temporary file; 0 cancels.
inline void FallisciProssimeScritture(int n) { FallisciChiamata(TChiamata::Scrivi, n > 0 ? 1 : 0); }

// Copies `origine` over `destinazione` the same way: into a temporary file in
// the destination's folder, then renamed into place, so a failed copy never
// leaves a truncated file over a good one. Copying a file onto itself leaves
// it as it is. Permissions as for ScriviFileAtomico.
void CopiaFileAtomico(const std::string& origine, const std::string& destinazione, mode_t modo = 0666);

// Shorthand as above: with n > 0 the next copy fails after writing part of the file.
inline void FallisciProssimeCopie(int n) { FallisciChiamata(TChiamata::Scrivi, n > 0 ? 1 : 0); }

}  // namespace FileIo
