// sorbatel-cli: maintenance commands for an installation folder.
#include <cstdio>
#include <cstring>
#include <string>

static int Uso() {
  std::fprintf(stderr, "uso: sorbatel-cli [--dir CARTELLA] COMANDO ...\n");
  return 2;
}

int main(int argc, char* argv[]) {
  if (argc < 2 || !argv[1]) return Uso();
  return Uso();
}
