// sorbatel-cli: maintenance commands for an installation folder.
//
//   sorbatel-cli [--dir CARTELLA] init-password [--password TESTO]
//
// init-password stores TESTO (by default the installation's initial password)
// as the access password of the folder's store, replacing only that value.
// CARTELLA defaults to the folder of this executable.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "Impostazioni.h"
#include "core/access/Accesso.h"
#include "core/common/Percorsi.h"

namespace {
int Uso() {
  std::fprintf(stderr, "uso: sorbatel-cli [--dir CARTELLA] init-password [--password TESTO]\n");
  return 2;
}

std::string CartellaEseguibile() {
  std::string path(4096, '\0');
  ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size());
  if (n <= 0 || static_cast<std::size_t>(n) >= path.size()) return ".";
  path.resize(static_cast<std::size_t>(n));
  std::size_t barra = path.rfind('/');
  return barra == std::string::npos ? std::string(".") : path.substr(0, barra + 1);
}

int InitPassword(const std::string& cartella, const std::string& utf8) {
  std::string password;
  if (!Accesso::DaUtf8(utf8, password)) {
    std::fprintf(stderr, "sorbatel-cli: la password contiene caratteri non ammessi\n");
    return 1;
  }
  std::string normale = Accesso::FormaNormale(password);
  if (normale.empty()) {
    std::fprintf(stderr, "sorbatel-cli: la password non può essere vuota\n");
    return 1;
  }
  if (!Accesso::EntroGamma(normale)) {
    std::fprintf(stderr, "sorbatel-cli: la password non può superare i %zu caratteri\n",
                 Accesso::kLunghezzaMassima);
    return 1;
  }
  Percorsi::ImpostaCartella(cartella);
  try {
    Accesso::SalvaPassword(password);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "sorbatel-cli: scrittura di %s non riuscita: %s\n",
                 Percorsi::File(Percorsi::kPassword).c_str(), e.what());
    return 1;
  }
  return 0;
}
}  // namespace

int main(int argc, char* argv[]) {
  std::string cartella;
  bool cartellaData = false;
  int i = 1;
  if (i + 1 < argc && std::strcmp(argv[i], "--dir") == 0) {
    cartella = argv[i + 1];
    cartellaData = true;
    i += 2;
  }
  if (i >= argc || std::strcmp(argv[i], "init-password") != 0) return Uso();
  ++i;
  std::string password = Impostazioni::kPasswordIniziale;
  if (i + 1 < argc && std::strcmp(argv[i], "--password") == 0) {
    password = argv[i + 1];
    i += 2;
  }
  if (i != argc) return Uso();
  return InitPassword(cartellaData ? cartella : CartellaEseguibile(), password);
}
