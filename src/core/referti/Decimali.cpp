#include "core/referti/Decimali.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace Decimali {

namespace {

// A figure's ink stands at least this share of the box's height.
constexpr double kFigura = 0.5;
// A point or a comma begins below this share of the box's height from its
// top, and is at least this share and at most that share of it tall or wide
// (a speck of noise is smaller, a figure larger).
constexpr double kInizioSegno = 0.55;
constexpr double kSegnoMinimo = 0.1, kSegnoMassimo = 0.45;
// A comma's tail reaches below the figures' foot by this share of the height,
// and is looked for down to that share below the box (OCR's box may leave
// out a mark it did not read).
constexpr double kCoda = 0.08, kSottoRiquadro = 0.25;

struct TMacchia {
  int x0, y0, x1, y1;  // inclusive
};

}  // namespace

std::string Ritrovato(const std::string& parola, const std::function<bool(int x, int y)>& inchiostro, int x0,
                      int y0, int x1, int y1) {
  const int W = x1 - x0, alto = y1 - y0;
  const int H = alto + static_cast<int>(kSottoRiquadro * alto);
  // Where the word's figures stand in it: a word of figures, separators and
  // a range's dash only ("34", "2.0-44").
  std::vector<size_t> cifre;
  for (size_t i = 0; i < parola.size(); ++i) {
    if (parola[i] >= '0' && parola[i] <= '9')
      cifre.push_back(i);
    else if (!std::strchr(".,-", parola[i]))
      return parola;
  }
  if (cifre.size() < 2 || W <= 0 || alto <= 0) return parola;
  // The box's marks: its pieces of ink, each joined through its neighbours.
  std::vector<int> segno(static_cast<size_t>(W) * static_cast<size_t>(H), -1);
  std::vector<TMacchia> macchie;
  std::vector<int> pila;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      const size_t i = static_cast<size_t>(y) * static_cast<size_t>(W) + static_cast<size_t>(x);
      if (segno[i] >= 0 || !inchiostro(x0 + x, y0 + y)) continue;
      const int n = static_cast<int>(macchie.size());
      macchie.push_back({x, y, x, y});
      segno[i] = n;
      pila.assign(1, static_cast<int>(i));
      while (!pila.empty()) {
        const int k = pila.back();
        pila.pop_back();
        const int kx = k % W, ky = k / W;
        TMacchia& m = macchie.back();
        m.x0 = std::min(m.x0, kx);
        m.x1 = std::max(m.x1, kx);
        m.y0 = std::min(m.y0, ky);
        m.y1 = std::max(m.y1, ky);
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) {
            const int nx = kx + dx, ny = ky + dy;
            if (nx < 0 || ny < 0 || nx >= W || ny >= H) continue;
            const size_t j = static_cast<size_t>(ny) * static_cast<size_t>(W) + static_cast<size_t>(nx);
            if (segno[j] < 0 && inchiostro(x0 + nx, y0 + ny)) {
              segno[j] = n;
              pila.push_back(static_cast<int>(j));
            }
          }
      }
    }
  std::vector<TMacchia> figure, segni;
  for (const TMacchia& m : macchie) {
    const int alta = m.y1 - m.y0 + 1, larga = m.x1 - m.x0 + 1;
    if (alta >= kFigura * alto)
      figure.push_back(m);
    else if (m.y0 >= kInizioSegno * alto && alta >= kSegnoMinimo * alto && larga >= kSegnoMinimo * alto &&
             alta <= kSegnoMassimo * alto && larga <= kSegnoMassimo * alto)
      segni.push_back(m);
  }
  // One figure a piece of ink, as many as the word's: else the picture does
  // not show which figures the mark stands between.
  if (figure.size() != cifre.size()) return parola;
  std::sort(figure.begin(), figure.end(), [](const TMacchia& a, const TMacchia& b) { return a.x0 < b.x0; });
  std::vector<int> piedi;
  for (const TMacchia& f : figure) piedi.push_back(f.y1);
  std::nth_element(piedi.begin(), piedi.begin() + static_cast<long>(piedi.size() / 2), piedi.end());
  const int piede = piedi[piedi.size() / 2];
  size_t dopo = 0;  // where in the word the mark goes
  char separatore = 0;
  for (const TMacchia& s : segni) {
    // A point or comma begins above the foot: what begins below is the next
    // line's ink.
    if (s.y0 >= piede) continue;
    for (size_t k = 0; k + 1 < figure.size(); ++k) {
      if (s.x0 <= figure[k].x1 || s.x1 >= figure[k + 1].x0) continue;
      // A mark between figures the reading set something between is that.
      if (cifre[k + 1] != cifre[k] + 1) continue;
      if (dopo > 0) return parola;  // marks in two places
      dopo = cifre[k] + 1;
      separatore = s.y1 - piede >= kCoda * alto ? ',' : '.';
    }
  }
  if (dopo == 0) return parola;
  // A number has one separator at most.
  size_t da = dopo, a = dopo;
  while (da > 0 && parola[da - 1] != '-') --da;
  while (a < parola.size() && parola[a] != '-') ++a;
  if (std::any_of(parola.begin() + static_cast<long>(da), parola.begin() + static_cast<long>(a),
                  [](char c) { return c == '.' || c == ','; }))
    return parola;
  return parola.substr(0, dopo) + separatore + parola.substr(dopo);
}

}  // namespace Decimali
