#include "Schermi.h"

#include <cstdio>
#include <map>
#include <string>

namespace {
std::map<std::string, Schermi::TEsecuzione>& Elenco() {
  static std::map<std::string, Schermi::TEsecuzione> elenco;
  return elenco;
}
}  // namespace

bool Schermi::Registra(const char* file, TEsecuzione esegui) {
  std::string nome(file);
  const auto barra = nome.find_last_of("/\\");
  if (barra != std::string::npos) nome.erase(0, barra + 1);
  const auto punto = nome.rfind('.');
  if (punto != std::string::npos) nome.erase(punto);
  return Elenco().emplace(nome, esegui).second;
}

// `gui_schermi <Name> [QtTest options]`: runs one class; without a known
// name, lists them and fails.
int main(int argc, char** argv) {
  const auto trovato = argc > 1 ? Elenco().find(argv[1]) : Elenco().end();
  if (trovato == Elenco().end()) {
    std::fprintf(stderr, "uso: %s <prova> [opzioni di QtTest]\nprove:", argv[0]);
    for (const auto& [nome, esegui] : Elenco()) std::fprintf(stderr, " %s", nome.c_str());
    std::fprintf(stderr, "\n");
    return 2;
  }
  // The class's name takes the program's place, so QtTest sees its own options only.
  argv[1] = argv[0];
  return trovato->second(argc - 1, argv + 1);
}
