/*
 * Places and checks attachment files in one folder under the program's path. Names are tested for
 * being bare and storable in the records' code page before files are copied in under them.
 */
#include "core/attachments/Allegati.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "core/common/FileIo.h"
#include "core/common/Percorsi.h"
#include "core/common/Utf8.h"

namespace Allegati {

std::string Cartella() { return Percorsi::File(Percorsi::kAllegati) + "/"; }

void CreaCartella() {
  std::error_code e;
  std::filesystem::create_directories(Cartella(), e);
  // is_directory confirms the path ended up a folder and not some other kind of file.
  if (e || !std::filesystem::is_directory(Cartella(), e))
    throw FileIo::EFileIo("create_directories " + Cartella() + ": " + e.message());
}

std::string Percorso(const std::string& nome) { return Cartella() + nome; }

bool Esiste(const std::string& nome) {
  std::error_code e;
  // symlink_status does not follow links, so a dangling link still counts as taken.
  return std::filesystem::exists(std::filesystem::symlink_status(Percorso(nome), e));
}

bool NomeSemplice(const std::string& nome) {
  // Names may come from an archive written elsewhere, with either separator.
  return !nome.empty() && nome != "." && nome != ".." && nome.find('/') == std::string::npos &&
         nome.find('\\') == std::string::npos;
}

bool NomeConservabile(const std::string& nome, std::string* nome1252) {
  std::string byte;
  if (!Utf8::A1252(nome, byte)) return false;
  // A '?' the name did not have stands for a character the code page lacks.
  if (std::count(byte.begin(), byte.end(), '?') != std::count(nome.begin(), nome.end(), '?')) return false;
  // Reached only when the counts match: a name with one '?' must keep exactly one after
  // conversion.
  if (nome1252) *nome1252 = byte;
  return true;
}

void Copia(const std::string& origine, const std::string& nome) {
  if (!NomeSemplice(nome)) throw FileIo::EFileIo("not a file name: " + nome);
  FileIo::CopiaFileAtomico(origine, Percorso(nome));
}

}  // namespace Allegati
