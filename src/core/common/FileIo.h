#pragma once
// Whole-file reads and writes that never leave a half-written file behind.
#include <functional>
#include <stdexcept>
#include <string>
#include <sys/types.h>

namespace FileIo {

class EFileIo : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads the whole file; false when it does not exist. Other failures throw.
bool LeggiFile(const std::string& path, std::string& contenuto);

// Writes to a temporary file in the same folder, flushes it and renames it over
// `path`, so a failure leaves the old file as it was. New files get `modo`;
// an existing file keeps its permissions, and one marked read-only (no write
// bit at all) is not written. A link is followed to its target.
void ScriviFileAtomico(const std::string& path, const std::string& contenuto, mode_t modo = 0644);

// The same for content too large to hold whole: `produci` hands it over in
// pieces through the function it is given. An exception from `produci` also
// leaves the old file as it was.
using TScriviPezzo = std::function<void(const std::string& pezzo)>;
void ScriviFileAtomicoAPezzi(const std::string& path, const std::function<void(const TScriviPezzo&)>& produci,
                             mode_t modo = 0644);

// Test seam: the next `n` atomic writes fail after creating the temporary file.
void FallisciProssimeScritture(int n);

// Copies `origine` over `destinazione` the same way: into a temporary file in
// the destination's folder, then renamed into place, so a failed copy never
// leaves a truncated file over a good one. Copying a file onto itself leaves
// it as it is. Permissions as for ScriviFileAtomico.
void CopiaFileAtomico(const std::string& origine, const std::string& destinazione, mode_t modo = 0644);

// Test seam: the next `n` atomic copies fail after writing part of the file.
void FallisciProssimeCopie(int n);

}  // namespace FileIo
