#pragma once
// The attachment folder: one flat folder beside the program where the files
// attached to records are kept under their own names. Files are only ever
// added or replaced here. Names and paths are the file system's own text.
#include <string>

namespace Allegati {

// The folder's path, with its trailing separator.
std::string Cartella();
// Creates the folder with any missing parents; throws when it cannot.
void CreaCartella();
// Cartella() + nome.
std::string Percorso(const std::string& nome);
// Whether something of that name is already in the folder.
bool Esiste(const std::string& nome);
// A bare file name: not empty, no folder part, neither "." nor "..". Only
// such a name may be handed on as a file of the folder.
bool NomeSemplice(const std::string& nome);
// Copies `origine` into the folder as `nome`, replacing a file of that name
// in one step; throws on failure, leaving any previous file whole.
void Copia(const std::string& origine, const std::string& nome);

}  // namespace Allegati
