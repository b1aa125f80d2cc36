/*
 * Opens a PDF with poppler and keeps no document when loading fails or the file is locked, so
 * every query then sees zero pages. Misura gives a page's size in points, swapped for a
 * quarter-turned page. Disegna renders a page to ARGB32 on white paper, lowering the dpi so the
 * image stays within kMassimoPixel, then copies it into a packed pixel buffer.
 */
#include "core/referti/PagineReferto.h"

#include <poppler-document.h>
#include <poppler-global.h>
#include <poppler-image.h>
#include <poppler-page-renderer.h>
#include <poppler-page.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace {
// Enough for an A4 page at 600 dpi; a file may declare a page of any size.
constexpr double kMassimoPixel = 36e6;
// Discards poppler's debug and error messages.
void Silenzio(const std::string&, void*) {}
}  // namespace

struct TPagineReferto::TDati {
  std::unique_ptr<poppler::document> doc;
};

TPagineReferto::TPagineReferto(const std::string& percorso) : d_(std::make_unique<TDati>()) {
  // The handler is process-wide and is set again on each construction.
  poppler::set_debug_error_function(Silenzio, nullptr);
  d_->doc.reset(poppler::document::load_from_file(percorso));
  // A locked document is dropped, so Pagine returns 0 for it.
  if (d_->doc && d_->doc->is_locked()) d_->doc.reset();
}

TPagineReferto::~TPagineReferto() = default;

int TPagineReferto::Pagine() const { return d_->doc ? d_->doc->pages() : 0; }

bool TPagineReferto::Misura(int n, double& largo, double& alto) const {
  largo = alto = 0;
  // Pagine() is 0 without a document, so this check also covers a failed load.
  if (n < 0 || n >= Pagine()) return false;
  std::unique_ptr<poppler::page> pagina(d_->doc->create_page(n));
  if (!pagina) return false;
  const poppler::rectf r = pagina->page_rect();
  largo = r.width();
  alto = r.height();
  // A page the file turns by a quarter is drawn, and read, on its side.
  const auto verso = pagina->orientation();
  if (verso == poppler::page::landscape || verso == poppler::page::seascape) std::swap(largo, alto);
  return largo > 0 && alto > 0;
}

bool TPagineReferto::Disegna(int n, double dpi, TImmaginePagina& immagine) const {
  immagine = TImmaginePagina();
  if (n < 0 || n >= Pagine() || !(dpi > 0) || !std::isfinite(dpi)) return false;
  std::unique_ptr<poppler::page> pagina(d_->doc->create_page(n));
  if (!pagina) return false;
  // The same turn the page is read with, so that the words' boxes fall on it.
  const poppler::rectf r = pagina->page_rect();
  // Page area in square inches: an A4 page of 595 x 842 points gives about 8.26 x 11.69 = 96.6.
  const double pollici2 = (r.width() / 72) * (r.height() / 72);
  if (!(pollici2 > 0) || !std::isfinite(pollici2)) return false;
  // Keeps width times height within 36e6 pixels: for A4 the cap is sqrt(36e6 / 96.6), about 610
  // dpi, so 600 passes unchanged.
  dpi = std::min(dpi, std::sqrt(kMassimoPixel / pollici2));
  poppler::page_renderer renderer;
  renderer.set_render_hints(poppler::page_renderer::antialiasing | poppler::page_renderer::text_antialiasing |
                            poppler::page_renderer::text_hinting);
  renderer.set_image_format(poppler::image::format_argb32);
  renderer.set_paper_color(0xFFFFFFFF);
  const poppler::image img = renderer.render_page(pagina.get(), dpi, dpi);
  if (!img.is_valid() || img.format() != poppler::image::format_argb32 || img.width() <= 0 ||
      img.height() <= 0)
    return false;
  immagine.largo = img.width();
  immagine.alto = img.height();
  immagine.dpi = dpi;
  immagine.pixel.resize(static_cast<size_t>(img.width()) * img.height());
  const char* dati = img.const_data();
  // Each row copies only width * 4 bytes from a source row of bytes_per_row, which drops any
  // padding.
  for (int y = 0; y < img.height(); ++y)
    std::memcpy(&immagine.pixel[static_cast<size_t>(y) * img.width()],
                dati + static_cast<size_t>(y) * img.bytes_per_row(), static_cast<size_t>(img.width()) * 4);
  return true;
}
