// The colour of a word on a page's picture, for any picture and any box a
// PDF may give (huge, reversed, NaN). Checked: the alpha byte never matters;
// a grey picture is never red; a box that misses the picture is never red.
#include "core/referti/Inchiostro.h"

#include <cstring>
#include <vector>

#include "Bersaglio.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dati, std::size_t n) {
  double box[4];
  if (n < 1 + sizeof box) return 0;
  const int larghezza = 1 + dati[0] % 64;
  std::memcpy(box, dati + 1, sizeof box);
  const std::size_t resto = (n - 1 - sizeof box) / 4;
  const int altezza = static_cast<int>(resto / static_cast<std::size_t>(larghezza));
  if (altezza == 0 || altezza > 64) return 0;
  std::vector<std::uint32_t> px(static_cast<std::size_t>(larghezza) * static_cast<std::size_t>(altezza));
  std::memcpy(px.data(), dati + 1 + sizeof box, px.size() * 4);

  Inchiostro::TImmagine img;
  img.pixel = px.data();
  img.larghezza = img.passo = larghezza;
  img.altezza = altezza;
  const bool rosso = Inchiostro::Rosso(img, box[0], box[1], box[2], box[3]);

  std::vector<std::uint32_t> opachi(px), grigi(px);
  for (std::uint32_t& p : opachi) p ^= 0xff000000;
  for (std::uint32_t& p : grigi) {
    const std::uint32_t v = (p >> 8) & 0xff;
    p = 0xff000000 | v << 16 | v << 8 | v;
  }
  img.pixel = opachi.data();
  VERIFICA(Inchiostro::Rosso(img, box[0], box[1], box[2], box[3]) == rosso);
  img.pixel = grigi.data();
  VERIFICA(!Inchiostro::Rosso(img, box[0], box[1], box[2], box[3]));
  img.pixel = px.data();
  VERIFICA(!Inchiostro::Rosso(img, box[0] + larghezza + 1, box[1], box[2] + larghezza + 1, box[3]) ||
           !(box[0] >= 0));
  return 0;
}
