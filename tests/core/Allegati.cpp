/*
 * Tests which names may stand for a file in the attachments folder, which names survive conversion
 * to the records' single-byte encoding, how the folder is built under the configured data folder,
 * and how FileIo's copy replaces a destination only whole. Each folder test works in a fresh
 * folder from CartellaProva, points Percorsi at it, and removes it at the end. FileIo's failure
 * seam is armed for exactly one copy, so the call after it runs normally.
 */
#include "core/attachments/Allegati.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/common/FileIo.h"
#include "core/common/Percorsi.h"
#include "support/CartellaProva.h"

namespace fs = std::filesystem;

namespace {
// Writes the bytes as given, in binary mode; the temporary stream is flushed and closed at the end
// of the statement, so a read that follows sees the whole content.
void Scrivi(const fs::path& p, const std::string& byte) { std::ofstream(p, std::ios::binary) << byte; }

// Reads the whole file as raw bytes, with no line-end translation, so the comparisons below are
// byte for byte.
std::string Leggi(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// Counts the entries directly inside a folder, so the copy tests can check that no temporary file
// is left beside the destination.
std::size_t Voci(const fs::path& dir) {
  return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
}
}  // namespace

// Names made only of three dots, names starting with a dot, and names with blanks are accepted.
// The empty name, '.', '..', and these cases with a forward slash, a backslash or a drive prefix
// are refused, so none of them can point outside the folder.
TEST(Allegati, OnlyBareNamesAreFilesOfTheFolder) {
  for (const char* buono : {"referto.pdf", "scan 01.jpg", "...", ".nascosto", "senza estensione"})
    EXPECT_TRUE(Allegati::NomeSemplice(buono)) << buono;
  for (const char* cattivo : {"", ".", "..", "../unins000.dll", "/etc/passwd", "sotto/file.pdf",
                              "C:\\referto.pdf", "..\\Registro_Analisi_Cliniche.pro"})
    EXPECT_FALSE(Allegati::NomeSemplice(cattivo)) << cattivo;
}

// The records hold names in Windows-1252; a name with a character it lacks
// would come back with "?" and name no file.
TEST(Allegati, NamesTheRecordsCanHold) {
  // Each pair is a name as given and the exact bytes it must be stored as. A literal '?' passes
  // unchanged, so a refusal has to come from a character the encoding lacks, not from a '?' in the
  // result.
  const std::pair<const char*, const char*> buoni[] = {
      {"referto.pdf", "referto.pdf"},
      {"perch\xC3\xA9 5\xE2\x82\xAC.pdf", "perch\xE9 5\x80.pdf"},
      {"chi?.pdf", "chi?.pdf"},
      {"\xE2\x80\x93 \xC5\xBD.pdf", "\x96 \x8E.pdf"}};
  for (const auto& [nome, atteso] : buoni) {
    std::string byte;
    // On success the converted bytes come back through the out pointer; the refusals below call
    // the form without a pointer.
    EXPECT_TRUE(Allegati::NomeConservabile(nome, &byte)) << nome;
    EXPECT_EQ(byte, atteso);
  }
  // Refused: names with characters outside the records' encoding, and one input that is not valid
  // UTF-8 at all, as its own comment marks.
  for (const char* cattivo : {"referto \xE2\x9C\x93.pdf", "\xD0\xB0\xD0\xBD.pdf",
                              "\xC5\x81\xC3\xB3"
                              "d\xC5\xBA.pdf",
                              "esami \xF0\x9F\xA9\xB8.pdf", "latin1 \xE9.pdf" /* not UTF-8 */})
    EXPECT_FALSE(Allegati::NomeConservabile(cattivo)) << cattivo;
}

TEST(Allegati, FolderCreatedWithParentsThenFilesCopiedIn) {
  const fs::path dir = CartellaProva("allegati-");
  Percorsi::ImpostaCartella((dir / "non" / "ancora").string());
  // Cartella() is the configured folder plus the fixed subfolder and a trailing slash, and it
  // gives this before the folder exists. CreaCartella then builds the missing parents, and calling
  // it a second time does not fail.
  EXPECT_EQ(Allegati::Cartella(), (dir / "non" / "ancora" / "Documenti_Allegati").string() + "/");
  Allegati::CreaCartella();
  Allegati::CreaCartella();  // already there: fine
  EXPECT_TRUE(fs::is_directory(dir / "non" / "ancora" / "Documenti_Allegati"));

  Scrivi(dir / "referto.pdf", "prima");
  // Esiste and Percorso resolve a bare name inside the attachments folder; the source file lies
  // outside it, in the test folder's root.
  EXPECT_FALSE(Allegati::Esiste("referto.pdf"));
  Allegati::Copia((dir / "referto.pdf").string(), "referto.pdf");
  EXPECT_TRUE(Allegati::Esiste("referto.pdf"));
  EXPECT_EQ(Leggi(Allegati::Percorso("referto.pdf")), "prima");
  // A destination name that is not bare throws before anything is written, so no file appears one
  // level up.
  EXPECT_THROW(Allegati::Copia((dir / "referto.pdf").string(), "../fuori.pdf"), FileIo::EFileIo);
  EXPECT_FALSE(fs::exists(dir / "non" / "ancora" / "fuori.pdf"));

  // A file where the folder should be: it cannot be created.
  Percorsi::ImpostaCartella((dir / "referto.pdf").string());
  // With the data folder pointed at a regular file, the subfolder cannot be made, and CreaCartella
  // throws FileIo's exception.
  EXPECT_THROW(Allegati::CreaCartella(), FileIo::EFileIo);
  fs::remove_all(dir);
}

TEST(FileIo, AtomicCopy) {
  const fs::path dir = CartellaProva("copia-");
  const fs::path origine = dir / "nuovo.pdf", dest = dir / "dest" / "referto.pdf";
  fs::create_directory(dir / "dest");
  // 200000 copies of one letter, unlike the short 'vecchio' content, so a copy that is skipped or
  // partial shows in the comparison.
  std::string grande(200000, 'n');
  Scrivi(origine, grande);

  FileIo::CopiaFileAtomico(origine.string(), dest.string());  // new file
  EXPECT_EQ(Leggi(dest), grande);
  Scrivi(dest, "vecchio");
  FileIo::CopiaFileAtomico(origine.string(), dest.string());  // replaced
  EXPECT_EQ(Leggi(dest), grande);

  // A copy failing half-way leaves the old file whole and no temporary behind.
  Scrivi(dest, "vecchio");
  // Arms the seam for one copy. The throw must leave the old content in place and exactly one
  // entry in the destination folder, so the temporary was removed.
  FileIo::FallisciProssimeCopie(1);
  EXPECT_THROW(FileIo::CopiaFileAtomico(origine.string(), dest.string()), FileIo::EFileIo);
  EXPECT_EQ(Leggi(dest), "vecchio");
  EXPECT_EQ(Voci(dir / "dest"), 1u);
  FileIo::CopiaFileAtomico(origine.string(), dest.string());  // the seam fired once
  EXPECT_EQ(Leggi(dest), grande);

  // A missing source or a folder as source: nothing is created.
  EXPECT_THROW(FileIo::CopiaFileAtomico((dir / "manca").string(), (dir / "dest" / "x").string()),
               FileIo::EFileIo);
  // A folder as source is refused like a missing file; the count staying at one shows neither
  // failure left a file named x.
  EXPECT_THROW(FileIo::CopiaFileAtomico((dir / "dest").string(), (dir / "dest" / "x").string()),
               FileIo::EFileIo);
  EXPECT_EQ(Voci(dir / "dest"), 1u);

  // Onto itself: left as it is.
  FileIo::CopiaFileAtomico(dest.string(), dest.string());
  // Copying a file onto itself keeps its content instead of truncating it first.
  EXPECT_EQ(Leggi(dest), grande);

  // A read-only destination is not replaced.
  Scrivi(dest, "protetto");
  ::chmod(dest.c_str(), 0444);
  // The destination made read-only with mode 0444 makes the copy throw, and the old bytes stay,
  // even though the folder itself remains writable.
  EXPECT_THROW(FileIo::CopiaFileAtomico(origine.string(), dest.string()), FileIo::EFileIo);
  EXPECT_EQ(Leggi(dest), "protetto");
  fs::remove_all(dir);
}
