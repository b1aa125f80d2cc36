#pragma once
// Shared by the fuzz targets: a check that stops the run like a crash does
// (so libFuzzer keeps the input), and the input cut into texts.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#define VERIFICA(condizione)                                                               \
  do {                                                                                     \
    if (!(condizione)) {                                                                   \
      std::fprintf(stderr, "%s:%d: does not hold: %s\n", __FILE__, __LINE__, #condizione); \
      std::abort();                                                                        \
    }                                                                                      \
  } while (0)

namespace Bersaglio {

inline std::string Testo(const std::uint8_t* dati, std::size_t n) {
  return std::string(reinterpret_cast<const char*>(dati), n);
}

// The text cut at each `separatore`; the last piece takes the rest, so there
// are at most `quanti` pieces (fewer when the text has fewer separators).
inline std::vector<std::string> Pezzi(const std::string& testo, char separatore, std::size_t quanti) {
  std::vector<std::string> pezzi;
  std::size_t inizio = 0;
  while (pezzi.size() + 1 < quanti) {
    const std::size_t fine = testo.find(separatore, inizio);
    if (fine == std::string::npos) break;
    pezzi.push_back(testo.substr(inizio, fine - inizio));
    inizio = fine + 1;
  }
  pezzi.push_back(testo.substr(inizio));
  return pezzi;
}

}  // namespace Bersaglio
