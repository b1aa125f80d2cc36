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
// Whether the records can name the file: every character of the name (the
// file system's UTF-8) has a Windows-1252 byte. A name that cannot be held
// would be stored with "?" and name no file. The name as the records hold
// it goes to `nome1252` when given.
bool NomeConservabile(const std::string& nome, std::string* nome1252 = nullptr);
// Copies `origine` into the folder as `nome`, replacing a file of that name
// in one step; throws on failure, leaving any previous file whole.
void Copia(const std::string& origine, const std::string& nome);

}  // namespace Allegati
