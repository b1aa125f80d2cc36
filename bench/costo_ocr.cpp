// The cost of reading a scanned or photographed page: one plain Tesseract pass
// over the page drawn at 300 dpi, side by side with the whole reading of the
// same page (cleaning, one recognition, doubtful words read again), as a
// Markdown table with the ratio by kind of picture.
// Usage: bench_costo_ocr [folder ...] (default: the tests' scans and the
// generated sample's scans and photos).
#include <poppler-document.h>
#include <poppler-image.h>
#include <poppler-page-renderer.h>
#include <poppler-page.h>
#include <tesseract/baseapi.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/referti/Ocr.h"

namespace {

constexpr double kDpi = 300;
// Each page is read this many times each way and the fastest kept: the
// machine is shared, and the fastest is the least disturbed.
constexpr int kProve = 2;

double Secondi(const std::chrono::steady_clock::time_point& da) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - da).count();
}

// "foto" or "scansione" from a generated report's name; the tests' scans are scans.
std::string Tipo(const std::string& nome) {
  return nome.find("-foto") != std::string::npos ? "foto" : "scansione";
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::filesystem::path> pdf;
  std::vector<std::filesystem::path> cartelle;
  for (int i = 1; i < argc; ++i) cartelle.emplace_back(argv[i]);
  if (cartelle.empty()) {
    cartelle.push_back(std::filesystem::path(SORBATEL_TEST_DATA) / "scansioni");
    cartelle.push_back(std::filesystem::path(SORBATEL_TEST_DATA) / "generati");
  }
  for (const auto& c : cartelle)
    for (const auto& f : std::filesystem::directory_iterator(c)) {
      const std::string nome = f.path().filename().string();
      const bool generato = c.filename() != "scansioni";
      if (f.path().extension() != ".pdf") continue;
      if (generato && nome.find("-scansione") == std::string::npos && nome.find("-foto") == std::string::npos)
        continue;
      pdf.push_back(f.path());
    }
  std::sort(pdf.begin(), pdf.end());

  tesseract::TessBaseAPI semplice;
  std::vector<std::string> nomi = {"debug_file"}, valori = {"/dev/null"};
  if (semplice.Init(nullptr, "ita", tesseract::OEM_LSTM_ONLY, nullptr, 0, &nomi, &valori, false) != 0) {
    std::fprintf(stderr, "Tesseract: manca la lingua italiana\n");
    return 1;
  }
  Ocr::TLettore lettore;

  std::printf("| Pagina | Tipo | Tesseract da solo (s) | Lettura completa (s) | Rapporto |\n");
  std::printf("|---|---|---:|---:|---:|\n");
  std::map<std::string, std::pair<double, double>> perTipo;
  for (const auto& percorso : pdf) {
    std::unique_ptr<poppler::document> doc(poppler::document::load_from_file(percorso.string()));
    if (!doc || doc->pages() < 1) continue;
    std::unique_ptr<poppler::page> pagina(doc->create_page(0));
    poppler::page_renderer renderer;
    renderer.set_render_hints(poppler::page_renderer::antialiasing |
                              poppler::page_renderer::text_antialiasing);
    renderer.set_image_format(poppler::image::format_gray8);
    const poppler::image img = renderer.render_page(pagina.get(), kDpi, kDpi);
    if (!img.is_valid()) continue;
    const auto* pixel = reinterpret_cast<const unsigned char*>(img.const_data());
    double solo = 1e9, tutto = 1e9;
    for (int prova = 0; prova < kProve; ++prova) {
      auto inizio = std::chrono::steady_clock::now();
      semplice.SetImage(pixel, img.width(), img.height(), 1, img.bytes_per_row());
      semplice.SetSourceResolution(static_cast<int>(kDpi));
      semplice.Recognize(nullptr);
      semplice.Clear();
      solo = std::min(solo, Secondi(inizio));
      std::vector<TParolaReferto> parole;
      inizio = std::chrono::steady_clock::now();
      lettore.Leggi(pixel, img.width(), img.height(), img.bytes_per_row(), kDpi, 0, parole);
      tutto = std::min(tutto, Secondi(inizio));
    }
    const std::string nome = percorso.stem().string(), tipo = Tipo(nome);
    std::printf("| %s | %s | %.2f | %.2f | %.2f |\n", nome.c_str(), tipo.c_str(), solo, tutto, tutto / solo);
    perTipo[tipo].first += solo;
    perTipo[tipo].second += tutto;
  }
  std::printf("\n| Tipo | Tesseract da solo (s) | Lettura completa (s) | Rapporto |\n|---|---:|---:|---:|\n");
  for (const auto& [tipo, t] : perTipo)
    std::printf("| %s | %.1f | %.1f | %.2f |\n", tipo.c_str(), t.first, t.second, t.second / t.first);
  return 0;
}
