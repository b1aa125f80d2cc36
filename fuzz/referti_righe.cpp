// The row detector of laboratory reports on arbitrary word lists. One word a
// line: "page x0 y0 x1 y1 text [ocr|bold]", numbers in C notation; anything else
// in a line is taken as it comes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/referti/Parole.h"

namespace {

std::vector<std::string> Pezzi(const std::string& linea) {
  std::vector<std::string> pezzi;
  size_t i = 0;
  while (i <= linea.size()) {
    const size_t fine = std::min(linea.find(' ', i), linea.size());
    pezzi.push_back(linea.substr(i, fine - i));
    i = fine + 1;
  }
  return pezzi;
}

double Numero(const std::string& s) { return std::strtod(s.c_str(), nullptr); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dati, size_t n) {
  const std::string testo(reinterpret_cast<const char*>(dati), n);
  std::vector<TParolaReferto> parole;
  size_t i = 0;
  while (i < testo.size()) {
    const size_t fine = std::min(testo.find('\n', i), testo.size());
    const std::vector<std::string> p = Pezzi(testo.substr(i, fine - i));
    i = fine + 1;
    if (p.size() < 6) continue;
    TParolaReferto w;
    w.pagina = std::atoi(p[0].c_str());
    w.x0 = Numero(p[1]);
    w.y0 = Numero(p[2]);
    w.x1 = Numero(p[3]);
    w.y1 = Numero(p[4]);
    w.testo = p[5];
    w.ocr = p.size() > 6 && p[6] == "ocr";
    w.grassetto = p.size() > 6 && p[6] == "bold";
    parole.push_back(w);
  }
  TReferto referto;
  LeggiParole(parole, referto);
  return 0;
}
