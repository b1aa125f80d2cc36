/*
 * Keeps the program folder in one function-local string that always ends in '/', and joins file
 * names onto it.
 */
#include "core/common/Percorsi.h"

namespace Percorsi {
namespace {
std::string& Stato() {
  static std::string cartella = "./";
  return cartella;
}
}  // namespace

const std::string& Cartella() { return Stato(); }

void ImpostaCartella(const std::string& cartella) {
  // An empty folder becomes "./".
  std::string c = cartella.empty() ? std::string(".") : cartella;
  if (c.back() != '/') c += '/';
  Stato() = c;
}

std::string File(const std::string& nome) { return Cartella() + nome; }

}  // namespace Percorsi
