#include "core/referti/Referto.h"

#include <poppler-document.h>
#include <poppler-global.h>
#include <poppler-image.h>
#include <poppler-page-renderer.h>
#include <poppler-page.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

#include "core/esami/Esami.h"
#include "core/referti/Inchiostro.h"
#include "core/referti/Leggibilita.h"
#include "core/referti/Ocr.h"
#include "core/referti/Parole.h"
#include "core/referti/Rigature.h"
#include "core/referti/Testi.h"

namespace {

// Scanned pages are read at the resolution OCR is trained for.
constexpr double kDpiOcr = 300;

// Text pages are drawn at this resolution to see the colour of their words:
// enough pixels for a 6-point character's strokes.
constexpr double kDpiColore = 150;

// A page's picture is kept within what an A3 sheet takes at that resolution:
// a file may declare a page of any size.
constexpr double kMassimoPixel = 20e6;
// In colour, four bytes a pixel: an A3 page at 150 dpi.
constexpr double kMassimoPixelColore = 4.5e6;

void Silenzio(const std::string&, void*) {}

// The resolution for a page's picture: `dpi`, less for a page larger than
// A3 at 300 dpi; 0 for a page with no area.
double DpiEntro(double dpi, const poppler::rectf& pagina, double massimoPixel = kMassimoPixel) {
  const double pollici2 = (pagina.width() / 72) * (pagina.height() / 72);
  if (!(pollici2 > 0) || !std::isfinite(pollici2)) return 0;
  return std::min(dpi, std::sqrt(massimoPixel / pollici2));
}

// Marks the words of a text page printed in red and gives the page's ruling
// lines (page `n`), from one picture. The page is drawn without smoothing, so
// a glyph's pixels carry its colour unmixed.
void Colori(poppler::page& pagina, int n, std::vector<TParolaReferto>::iterator da,
            std::vector<TParolaReferto>::iterator a, std::vector<TSegmento>& rigature) {
  const double dpi = DpiEntro(kDpiColore, pagina.page_rect(), kMassimoPixelColore);
  if (dpi <= 0) return;
  poppler::page_renderer renderer;
  renderer.set_render_hints(0);
  renderer.set_image_format(poppler::image::format_argb32);
  renderer.set_paper_color(0xffffffff);
  const poppler::image img = renderer.render_page(&pagina, dpi, dpi);
  if (!img.is_valid() || img.format() != poppler::image::format_argb32 || img.bytes_per_row() % 4) return;
  Inchiostro::TImmagine immagine;
  immagine.pixel = reinterpret_cast<const std::uint32_t*>(img.const_data());
  immagine.larghezza = img.width();
  immagine.altezza = img.height();
  immagine.passo = img.bytes_per_row() / 4;
  const double k = dpi / 72;
  for (auto p = da; p != a; ++p)
    p->rosso = Inchiostro::Rosso(immagine, p->x0 * k, p->y0 * k, p->x1 * k, p->y1 * k);
  // The rules a producer drew are the table's cells, whatever its text layer says.
  for (const Rigature::TSegmento& s : Rigature::Trova(immagine, dpi))
    rigature.push_back({n, s.x0, s.y0, s.x1, s.y1});
}

std::string Utf8Di(const poppler::ustring& u) {
  const poppler::byte_array b = u.to_utf8();
  return std::string(b.begin(), b.end());
}

}  // namespace

TLetturaReferto LeggiReferto(const std::string& percorso, TReferto& referto,
                             const TAvanzamento& avanzamento) {
  referto = TReferto();
  // poppler reports a damaged file on the terminal; the outcome says it here.
  poppler::set_debug_error_function(Silenzio, nullptr);
  std::unique_ptr<poppler::document> doc(poppler::document::load_from_file(percorso));
  if (!doc) return TLetturaReferto::NonLeggibile;
  if (doc->is_locked()) return TLetturaReferto::Cifrato;

  std::vector<TParolaReferto> parole;
  std::vector<TSegmento> rigature;     // ruling lines of the pages, from their pictures
  std::unique_ptr<Ocr::TLettore> ocr;  // loaded at the first page without text
  bool ocrMancante = false;
  const int pagine = doc->pages();
  referto.pagine = std::max(pagine, 0);
  for (int n = 0; n < pagine; ++n) {
    if (avanzamento) avanzamento(n + 1, pagine);
    std::unique_ptr<poppler::page> pagina(doc->create_page(n));
    if (!pagina) continue;
    const size_t prima = parole.size();
    std::vector<std::string> testi;  // the page's words as the text layer gives them
    // The fonts' names tell a bold face; the colours come from the page's picture.
    for (const poppler::text_box& box : pagina->text_list(poppler::page::text_list_include_font)) {
      TParolaReferto p;
      testi.push_back(Utf8Di(box.text()));
      if (!Testi::ParolaDaUtf8(testi.back(), p.testo)) continue;
      if (box.has_font_info()) p.grassetto = Testi::FontGrassetto(box.get_font_name());
      const poppler::rectf r = box.bbox();
      p.x0 = r.left();
      p.y0 = r.top();
      p.x1 = r.right();
      p.y1 = r.bottom();
      p.pagina = n;
      parole.push_back(std::move(p));
    }
    // A text layer of glyph soup is no text: the page is read as a picture.
    if (parole.size() != prima && !Leggibilita::Esamina(testi).leggibile) {
      parole.resize(prima);
      referto.testoIllegibile = true;
    }
    if (parole.size() != prima) {
      Colori(*pagina, n, parole.begin() + static_cast<long>(prima), parole.end(), rigature);
      continue;
    }
    // No text layer, or none to trust: a scanned page.
    ++referto.pagineImmagine;
    if (ocrMancante) continue;
    if (!ocr) {
      ocr = std::make_unique<Ocr::TLettore>();
      if (!ocr->Pronto()) {
        ocrMancante = referto.ocrMancante = true;
        continue;
      }
    }
    poppler::page_renderer renderer;
    renderer.set_render_hints(poppler::page_renderer::antialiasing |
                              poppler::page_renderer::text_antialiasing);
    renderer.set_image_format(poppler::image::format_gray8);
    const double dpi = DpiEntro(kDpiOcr, pagina->page_rect());
    if (dpi <= 0) continue;
    const poppler::image img = renderer.render_page(pagina.get(), dpi, dpi);
    if (!img.is_valid() || img.format() != poppler::image::format_gray8) continue;
    ocr->Leggi(reinterpret_cast<const unsigned char*>(img.const_data()), img.width(), img.height(),
               img.bytes_per_row(), dpi, n, parole);
    // The page's rules, wiped before reading, tell the table's columns.
    for (const Rigature::TSegmento& s : ocr->Rigature(n)) rigature.push_back({n, s.x0, s.y0, s.x1, s.y1});
    referto.letturaOcr = true;
  }

  if (!LeggiParole(parole, referto, rigature)) return TLetturaReferto::NienteRiconosciuto;
  // A unit read from a picture is mended to the laboratory unit it stands for,
  // a result's stray speck and a reference's blanks set right, an exam's name
  // a letter misread from a known one put right; a text layer's stay as
  // printed.
  // Its words' boxes go back onto the page as the file shows it, for the
  // review's picture.
  const auto daImmagine = [&](const TRigaReferto& r) {
    return ocr && !r.riquadri.empty() && ocr->HaLetto(r.riquadri.front().pagina);
  };
  for (TRigaReferto& r : referto.righe) {
    if (!daImmagine(r)) continue;
    r.risultato = Ocr::RiparaRisultato(r.risultato);
    r.um = Ocr::RiparaUnita(r.um);
    r.riferimento = Ocr::RiparaRiferimento(r.riferimento);
    r.esame =
        Ocr::RiparaNome(r.esame, [](const std::string& n) { return Esami::Dizionario().Cerca(n) >= 0; });
    for (TRiquadro& q : r.riquadri) ocr->SullaPagina(q);
  }
  // A number read from a picture with the decimal separator the report does
  // not print takes the one it prints (OCR reads a blurred comma as a point
  // and back).
  if (ocr) {
    std::vector<std::string> numeri;
    for (const TRigaReferto& r : referto.righe) {
      numeri.push_back(r.risultato);
      numeri.push_back(r.riferimento);
    }
    const char separatore = Ocr::SeparatoreDecimale(numeri);
    for (TRigaReferto& r : referto.righe)
      if (daImmagine(r)) {
        r.risultato = Ocr::UnSeparatore(r.risultato, separatore);
        r.riferimento = Ocr::UnSeparatore(r.riferimento, separatore);
      }
  }
  return TLetturaReferto::Letto;
}

std::string TestoNienteRiconosciuto(const TReferto& r) {
  std::string causa;
  if (r.strutturato)
    causa = "il documento strutturato non contiene risultati di esami";
  else if (r.ocrMancante)
    causa = std::string(r.pagineImmagine > 1 ? "le pagine sono immagini" : "la pagina \xE8 un'immagine") +
            " e la lettura dei testi in italiano (tesseract-ocr-ita) non \xE8 installata";
  else if (r.testoIllegibile)
    causa = "il testo del PDF non \xE8 leggibile e, letto come immagine, non mostra una tabella di esami";
  else if (r.pagine > 0 && r.pagineImmagine == r.pagine)
    causa =
        r.pagine > 1
            ? "le pagine sono immagini e nella loro lettura non \xE8 stata trovata una tabella di esami"
            : "la pagina \xE8 un'immagine e nella sua lettura non \xE8 stata trovata una tabella di esami";
  else if (r.pagine > 1)
    causa = "nelle " + std::to_string(r.pagine) + " pagine lette non \xE8 stata trovata una tabella di esami";
  else if (r.pagine == 1)
    causa = "nella pagina non \xE8 stata trovata una tabella di esami";
  else
    causa = "il documento non ha pagine";
  return "nel referto non \xE8 stato riconosciuto nessun esame: " + causa;
}

std::string TestoLettura(TLetturaReferto lettura, const TReferto& referto, bool soloPdf) {
  switch (lettura) {
    case TLetturaReferto::NonLeggibile:
      return soloPdf ? "non \xE8 un PDF leggibile, o \xE8 danneggiato"
                     : "non \xE8 un referto leggibile (PDF o CDA), o \xE8 danneggiato";
    case TLetturaReferto::Cifrato:
      return "il PDF \xE8 protetto da password";
    case TLetturaReferto::NienteRiconosciuto:
      return TestoNienteRiconosciuto(referto);
    case TLetturaReferto::Letto:
      break;
  }
  return "";
}
