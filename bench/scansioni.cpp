// The scanned sample reports read by OCR against their truth written by hand:
// rows exact and report fields exact per scan, as a Markdown table.
#include "support/Scansioni.h"

#include <chrono>
#include <cstdio>

#include "core/referti/Referto.h"

// Reads each scan named by VeritaScansioni from the folder given (else the tests' scans), prints
// one row per scan, and returns 0 whatever the scores.
int main(int argc, char** argv) {
  const std::filesystem::path cartella =
      argc > 1 ? std::filesystem::path(argv[1]) : std::filesystem::path(SORBATEL_TEST_DATA) / "scansioni";
  std::printf("| Scansione | Righe esatte | Campi esatti | Righe inventate | Tempo (s) |\n");
  std::printf("|---|---:|---:|---:|---:|\n");
  int righe = 0, esatte = 0, campi = 0, campiEsatti = 0, inventate = 0;
  for (const auto& v : VeritaScansioni(cartella)) {
    TReferto r;
    // The time covers the reading alone; the comparison with the truth is left out.
    const auto inizio = std::chrono::steady_clock::now();
    LeggiReferto((cartella / (v.nome + ".pdf")).string(), r);
    const double secondi = std::chrono::duration<double>(std::chrono::steady_clock::now() - inizio).count();
    const TConfronto c = Confronta(r, v.atteso);
    std::printf("| %s | %d / %d | %d / %d | %d | %.1f |\n", v.nome.c_str(), c.righeEsatte, c.righe,
                c.campiEsatti, c.campi, c.inventate, secondi);
    // What was missed or invented goes to stderr, so stdout stays a plain table.
    for (const auto& d : c.differenze) std::fprintf(stderr, "%s: %s\n", v.nome.c_str(), d.c_str());
    righe += c.righe;
    esatte += c.righeEsatte;
    campi += c.campi;
    campiEsatti += c.campiEsatti;
    inventate += c.inventate;
  }
  // With no expected rows the percentage is printed as 0 rather than divided by zero; 45 of 50
  // rows gives "45 / 50 (90 %)".
  std::printf("| **totale** | %d / %d (%.0f %%) | %d / %d | %d | |\n", esatte, righe,
              righe ? 100.0 * esatte / righe : 0.0, campiEsatti, campi, inventate);
  return 0;
}
