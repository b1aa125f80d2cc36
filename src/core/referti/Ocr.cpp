#include "core/referti/Ocr.h"

#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

#include <algorithm>
#include <filesystem>

#include "core/referti/Testi.h"

namespace Ocr {

namespace {
std::string& Cartella() {
  static std::string c;
  return c;
}
}  // namespace

void ImpostaDati(const std::string& cartella) { Cartella() = cartella; }
const std::string& Dati() { return Cartella(); }

struct TLettore::TDati {
  tesseract::TessBaseAPI api;
  bool pronto = false;
};

TLettore::TLettore() : d_(std::make_unique<TDati>()) {
  const std::string& cartella = Cartella();
  // Tesseract complains on the terminal about missing data: look first.
  if (!cartella.empty() && !std::filesystem::exists(std::filesystem::path(cartella) / "ita.traineddata"))
    return;
  d_->pronto =
      d_->api.Init(cartella.empty() ? nullptr : cartella.c_str(), "ita", tesseract::OEM_LSTM_ONLY) == 0;
}

TLettore::~TLettore() {
  if (d_->pronto) d_->api.End();
}

bool TLettore::Pronto() const { return d_->pronto; }

void TLettore::Leggi(const unsigned char* pixel, int largo, int alto, int bytePerRiga, double dpi, int pagina,
                     std::vector<TParolaReferto>& parole) {
  if (!d_->pronto || largo <= 0 || alto <= 0) return;
  auto& api = d_->api;
  api.SetImage(pixel, largo, alto, 1, bytePerRiga);
  // Tesseract takes nothing below 70 dpi for a resolution.
  api.SetSourceResolution(std::max(70, static_cast<int>(dpi)));
  if (api.Recognize(nullptr) != 0) return;
  std::unique_ptr<tesseract::ResultIterator> it(api.GetIterator());
  const double scala = 72.0 / dpi;
  if (it) {
    do {
      std::unique_ptr<char[]> testo(it->GetUTF8Text(tesseract::RIL_WORD));
      int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
      if (!testo || !it->BoundingBox(tesseract::RIL_WORD, &x0, &y0, &x1, &y1)) continue;
      TParolaReferto p;
      if (!Testi::ParolaDaUtf8(testo.get(), p.testo)) continue;
      p.x0 = x0 * scala;
      p.y0 = y0 * scala;
      p.x1 = x1 * scala;
      p.y1 = y1 * scala;
      p.pagina = pagina;
      p.ocr = true;
      parole.push_back(std::move(p));
    } while (it->Next(tesseract::RIL_WORD));
  }
  api.Clear();
}

}  // namespace Ocr
