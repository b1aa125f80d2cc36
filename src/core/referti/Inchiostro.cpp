#include "core/referti/Inchiostro.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Inchiostro {

namespace {

// Ink is a pixel this much darker than the box's paper (luma, 0-255).
constexpr int kStaccoInchiostro = 60;
// Red: the red channel leads the other two by this much at least (0-255)...
constexpr int kCroma = 60;
// ...with a hue within this many degrees of pure red (orange is 30°, crimson -15°).
constexpr double kTinta = 20;
// The share of inked pixels that must be red, and the fewest inked pixels
// that tell anything.
constexpr double kQuota = 0.6;
constexpr int kMinimoInchiostro = 4;

int Luma(std::uint32_t p) {
  const int r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
  return (r * 299 + g * 587 + b * 114) / 1000;
}

bool PixelRosso(std::uint32_t p) {
  const int r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
  const int c = r - std::min(g, b);
  if (r < g || r < b || c < kCroma) return false;
  const double tinta = 60.0 * (g - b) / c;
  return std::fabs(tinta) <= kTinta;
}

}  // namespace

bool Rosso(const TImmagine& img, double x0, double y0, double x1, double y1) {
  if (!img.pixel || img.larghezza <= 0 || img.altezza <= 0 || img.passo < img.larghezza) return false;
  if (!(x0 < x1) || !(y0 < y1)) return false;  // also NaN
  auto taglia = [](double v, int massimo) {
    return static_cast<int>(std::clamp(std::floor(v), 0.0, static_cast<double>(massimo)));
  };
  const int a0 = taglia(x0, img.larghezza), a1 = taglia(std::ceil(x1), img.larghezza);
  const int b0 = taglia(y0, img.altezza), b1 = taglia(std::ceil(y1), img.altezza);
  if (a0 >= a1 || b0 >= b1) return false;

  // The paper is the box's lighter pixels: the 90th percentile of luma.
  std::vector<int> luma;
  luma.reserve(static_cast<size_t>(a1 - a0) * static_cast<size_t>(b1 - b0));
  for (int y = b0; y < b1; ++y)
    for (int x = a0; x < a1; ++x) luma.push_back(Luma(img.pixel[static_cast<size_t>(y) * img.passo + x]));
  const size_t k = luma.size() * 9 / 10;
  std::nth_element(luma.begin(), luma.begin() + static_cast<long>(k), luma.end());
  const int carta = luma[k];

  int inchiostro = 0, rossi = 0;
  for (int y = b0; y < b1; ++y)
    for (int x = a0; x < a1; ++x) {
      const std::uint32_t p = img.pixel[static_cast<size_t>(y) * img.passo + x];
      if (Luma(p) > carta - kStaccoInchiostro) continue;
      ++inchiostro;
      rossi += PixelRosso(p);
    }
  return inchiostro >= kMinimoInchiostro && rossi >= kQuota * inchiostro;
}

}  // namespace Inchiostro
