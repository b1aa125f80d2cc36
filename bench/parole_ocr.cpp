// What OCR reads on a scanned or photographed report, line by line, for
// comparing by eye with its truth when a row is lost: the words as the reading
// gives them to the table reader (cleaned page, doubtful words read again).
// Usage: bench_parole_ocr file.pdf ... (with SORBATEL_PAGINA_PULITA=prefix,
// each cleaned page is also written to prefix-<file>-<page>.png, as read;
// with SORBATEL_RIQUADRI set, each word is followed by its box in points,
// left-right and top-bottom, and the page's rules are listed).
#include <leptonica/allheaders.h>
#include <poppler-document.h>
#include <poppler-image.h>
#include <poppler-page-renderer.h>
#include <poppler-page.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/common/Utf8.h"
#include "core/referti/Ocr.h"
#include "core/referti/Pulizia.h"

int main(int argc, char** argv) {
  constexpr double kDpi = 300;
  Ocr::TLettore lettore;
  if (!lettore.Pronto()) {
    std::fprintf(stderr, "Tesseract: manca la lingua italiana\n");
    return 1;
  }
  const bool riquadri = std::getenv("SORBATEL_RIQUADRI") != nullptr;
  for (int i = 1; i < argc; ++i) {
    std::unique_ptr<poppler::document> doc(poppler::document::load_from_file(argv[i]));
    if (!doc) continue;
    std::printf("== %s\n", argv[i]);
    for (int n = 0; n < doc->pages(); ++n) {
      std::unique_ptr<poppler::page> pagina(doc->create_page(n));
      poppler::page_renderer renderer;
      renderer.set_render_hints(poppler::page_renderer::antialiasing |
                                poppler::page_renderer::text_antialiasing);
      renderer.set_image_format(poppler::image::format_gray8);
      const poppler::image img = renderer.render_page(pagina.get(), kDpi, kDpi);
      if (!img.is_valid()) continue;
      if (const char* prefisso = std::getenv("SORBATEL_PAGINA_PULITA")) {
        Pulizia::TPagina pulita;
        if (Pulizia::Pulisci(reinterpret_cast<const unsigned char*>(img.const_data()), img.width(),
                             img.height(), img.bytes_per_row(), kDpi, nullptr, pulita)) {
          const std::string png = std::string(prefisso) + "-" +
                                  std::filesystem::path(argv[i]).stem().string() + "-" + std::to_string(n) +
                                  ".png";
          pixWrite(png.c_str(), pulita.DaLeggere(), IFF_PNG);
        }
      }
      std::vector<TParolaReferto> parole;
      lettore.Leggi(reinterpret_cast<const unsigned char*>(img.const_data()), img.width(), img.height(),
                    img.bytes_per_row(), kDpi, n, parole);
      int riga = -2;
      for (const auto& p : parole) {
        if (p.riga != riga) std::printf("\n%3d %5.0f |", p.riga, p.y0);
        riga = p.riga;
        std::printf(" %s", Utf8::Da1252(p.testo).c_str());
        if (riquadri) std::printf("[%.1f-%.1f %.1f-%.1f]", p.x0, p.x1, p.y0, p.y1);
      }
      std::printf("\n");
      if (riquadri)
        for (const auto& r : lettore.Rigature(n))
          std::printf("rigatura %.1f %.1f %.1f %.1f\n", r.x0, r.y0, r.x1, r.y1);
    }
  }
  return 0;
}
