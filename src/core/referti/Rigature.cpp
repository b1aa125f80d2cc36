#include "core/referti/Rigature.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

namespace Rigature {

namespace {

// Lengths below are in inches, turned into pixels at the picture's resolution.

// A run of ink at least this long may be part of a rule: a letter's longest
// stroke (the bar of a 14-point "T") is shorter.
constexpr double kTratto = 0.15;
// A gap in a run no wider than this is a rule thinned by blur or JPEG, not
// two dashes: dashed and dotted lines (gaps of a few points) stay apart.
constexpr double kVuoto = 0.6 / 72;
// The shortest horizontal rule: longer than a word underlined in a row.
constexpr double kLunghezzaOrizzontale = 0.75;
// The shortest vertical rule: taller than any letter or bracket, shorter than
// the border of one ruled cell holding two lines.
constexpr double kLunghezzaVerticale = 0.3;
// A shorter vertical run (down to a long stroke, kTratto) is a rule when both
// its ends meet a horizontal rule, within this: the side of a ruled cell one
// line high, drawn as a box of its own. No letter runs from rule to rule.
constexpr double kIncontro = 1.5 / 72;
// A band of ink thicker than this (4 points) is a filled area or a heading
// set in heavy letters, not a rule.
constexpr double kSpessoreMassimo = 4.0 / 72;
// A rule drawn on a page scanned askew leans by no more than this (degrees).
constexpr double kSbiecoMassimo = 5;
// Along a rule, the paper on each side is mostly bare; a band with more ink
// than this share on both sides runs through a line of text.
constexpr double kFiancoPieno = 0.5;
// Grey levels (0 black) darker than this are ink: rules in any dark colour,
// red ones too; shaded rows and light fills are paper.
constexpr int kSogliaInchiostro = 160;

struct TComponente {
  long pixel = 0, inchiostro = 0;
  int xMin = 0, xMax = 0, yMin = 0, yMax = 0;
  double sx = 0, sy = 0, sxx = 0, sxy = 0;
  std::vector<int> punti;  // indexes into the picture, to mark what belongs to it
};

// The horizontal rules of `m` (a vertical pass runs on the picture turned
// over its diagonal).
// `corta`: when given, a run between the long stroke and `lunghezzaMinima` is
// taken too if it says yes to it (the segment in the picture's pixels).
std::vector<TSegmento> Orizzontali(const TMaschera& m, double dpi, double lunghezzaMinima,
                                   std::vector<unsigned char>* dellaRiga,
                                   const std::function<bool(const TSegmento&)>& corta = nullptr) {
  const int W = m.largo, H = m.alto;
  const int tratto = std::max(3, static_cast<int>(std::lround(kTratto * dpi)));
  const int vuoto = std::max(0, static_cast<int>(std::lround(kVuoto * dpi)));
  const int lunghezza = std::max(tratto, static_cast<int>(std::lround(lunghezzaMinima * dpi)));
  const double spessoreMassimo = std::max(2.0, kSpessoreMassimo * dpi);
  if (dellaRiga) dellaRiga->assign(static_cast<size_t>(W) * H, 0);

  // Pixels on a long run. A row is taken together with the one below, so that
  // a thin rule stepping down a pixel (a slanted scan) stays one run.
  std::vector<unsigned char> lunga(static_cast<size_t>(W) * H, 0);
  for (int y = 0; y < H; ++y) {
    auto inchiostro = [&](int x) { return m.Inchiostro(x, y) || (y + 1 < H && m.Inchiostro(x, y + 1)); };
    int x = 0;
    while (x < W) {
      if (!inchiostro(x)) {
        ++x;
        continue;
      }
      const int inizio = x;
      int ultimo = x;
      for (++x; x < W; ++x) {
        if (inchiostro(x))
          ultimo = x;
        else if (x - ultimo > vuoto)
          break;
      }
      if (ultimo - inizio + 1 >= tratto)
        std::fill(lunga.begin() + static_cast<long>(y) * W + inizio,
                  lunga.begin() + static_cast<long>(y) * W + ultimo + 1, 1);
      x = ultimo + 1;
    }
  }

  std::vector<TSegmento> segmenti;
  std::vector<int> pila;
  const double pendenzaMassima = std::tan(kSbiecoMassimo * M_PI / 180);
  for (int inizio = 0; inizio < W * H; ++inizio) {
    if (lunga[inizio] != 1) continue;
    TComponente c;
    c.xMin = c.xMax = inizio % W;
    c.yMin = c.yMax = inizio / W;
    lunga[inizio] = 2;
    pila.assign(1, inizio);
    while (!pila.empty()) {
      const int i = pila.back();
      pila.pop_back();
      const int x = i % W, y = i / W;
      ++c.pixel;
      if (m.Inchiostro(x, y)) {
        ++c.inchiostro;
        c.sx += x;
        c.sy += y;
        c.sxx += double(x) * x;
        c.sxy += double(x) * y;
        if (dellaRiga) c.punti.push_back(i);
      }
      c.xMin = std::min(c.xMin, x);
      c.xMax = std::max(c.xMax, x);
      c.yMin = std::min(c.yMin, y);
      c.yMax = std::max(c.yMax, y);
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          const int xx = x + dx, yy = y + dy;
          if (xx < 0 || yy < 0 || xx >= W || yy >= H) continue;
          const int j = yy * W + xx;
          if (lunga[j] == 1) {
            lunga[j] = 2;
            pila.push_back(j);
          }
        }
    }
    const int esteso = c.xMax - c.xMin + 1;
    if ((esteso < lunghezza && !corta) || c.inchiostro == 0) continue;
    const double spessore = double(c.inchiostro) / esteso;
    if (spessore > spessoreMassimo) continue;
    // The middle line by least squares over the inked pixels.
    const double n = static_cast<double>(c.inchiostro);
    const double varianza = c.sxx - c.sx * c.sx / n;
    const double pendenza = varianza > 0 ? (c.sxy - c.sx * c.sy / n) / varianza : 0;
    if (std::fabs(pendenza) > pendenzaMassima) continue;
    const double quota = c.sy / n - pendenza * c.sx / n;
    // Both flanks inked over most of the length: a line of text, not a rule.
    const double distanza = spessore / 2 + 2;
    int sopra = 0, sotto = 0, campioni = 0;
    for (int x = c.xMin; x <= c.xMax; ++x) {
      const double yc = quota + pendenza * x;
      const int ys = static_cast<int>(std::lround(yc - distanza)),
                yi = static_cast<int>(std::lround(yc + distanza));
      ++campioni;
      if (ys >= 0 && m.Inchiostro(x, ys)) ++sopra;
      if (yi < H && m.Inchiostro(x, yi)) ++sotto;
    }
    if (sopra > kFiancoPieno * campioni && sotto > kFiancoPieno * campioni) continue;
    TSegmento s;
    s.x0 = c.xMin;
    s.x1 = c.xMax + 1;
    s.y0 = quota + pendenza * c.xMin + 0.5;
    s.y1 = quota + pendenza * (c.xMax + 1) + 0.5;
    s.spessore = spessore;
    s.orizzontale = true;
    if (esteso < lunghezza && !corta(s)) continue;
    segmenti.push_back(s);
    if (dellaRiga)
      for (int i : c.punti) (*dellaRiga)[static_cast<size_t>(i)] = 1;
  }
  return segmenti;
}

std::vector<TSegmento> InPunti(std::vector<TSegmento> segmenti, double dpi) {
  const double k = 72 / dpi;
  for (TSegmento& s : segmenti) {
    s.x0 *= k;
    s.y0 *= k;
    s.x1 *= k;
    s.y1 *= k;
    s.spessore *= k;
  }
  return segmenti;
}

}  // namespace

std::vector<TSegmento> TrovaInPixel(const TMaschera& m, double dpi, std::vector<unsigned char>* dellaRiga) {
  if (m.largo <= 0 || m.alto <= 0 || !(dpi > 0) ||
      m.pixel.size() < static_cast<size_t>(m.largo) * static_cast<size_t>(m.alto))
    return {};
  std::vector<TSegmento> segmenti = Orizzontali(m, dpi, kLunghezzaOrizzontale, dellaRiga);

  // Vertical rules: the same search over the picture turned over its diagonal.
  TMaschera t;
  t.largo = m.alto;
  t.alto = m.largo;
  t.pixel.resize(m.pixel.size());
  for (int y = 0; y < m.alto; ++y)
    for (int x = 0; x < m.largo; ++x)
      t.pixel[static_cast<size_t>(x) * t.largo + y] = m.pixel[static_cast<size_t>(y) * m.largo + x];
  // A short one (in the turned picture: x down the page, y across) between two
  // horizontal rules.
  const double incontro = std::max(2.0, kIncontro * dpi);
  const auto traDueRighe = [&](const TSegmento& v) {
    const double x = (v.y0 + v.y1) / 2;
    const auto tocca = [&](double y) {
      return std::any_of(segmenti.begin(), segmenti.end(), [&](const TSegmento& o) {
        if (x < o.x0 - incontro || x > o.x1 + incontro) return false;
        const double yo = o.y0 + (o.y1 - o.y0) * (x - o.x0) / std::max(1.0, o.x1 - o.x0);
        return std::fabs(yo - y) <= o.spessore / 2 + incontro;
      });
    };
    return tocca(v.x0) && tocca(v.x1);
  };
  std::vector<unsigned char> dellaVerticale;
  for (TSegmento s :
       Orizzontali(t, dpi, kLunghezzaVerticale, dellaRiga ? &dellaVerticale : nullptr, traDueRighe)) {
    std::swap(s.x0, s.y0);
    std::swap(s.x1, s.y1);
    s.orizzontale = false;
    segmenti.push_back(s);
  }
  if (dellaRiga && !dellaVerticale.empty())
    for (int y = 0; y < m.alto; ++y)
      for (int x = 0; x < m.largo; ++x)
        if (dellaVerticale[static_cast<size_t>(x) * t.largo + y])
          (*dellaRiga)[static_cast<size_t>(y) * m.largo + x] = 1;
  return segmenti;
}

std::vector<TSegmento> Trova(const unsigned char* grigi, int largo, int alto, int bytePerRiga, double dpi) {
  if (!grigi || largo <= 0 || alto <= 0 || bytePerRiga < largo) return {};
  TMaschera m;
  m.largo = largo;
  m.alto = alto;
  m.pixel.resize(static_cast<size_t>(largo) * alto);
  for (int y = 0; y < alto; ++y)
    for (int x = 0; x < largo; ++x)
      m.pixel[static_cast<size_t>(y) * largo + x] =
          grigi[static_cast<size_t>(y) * bytePerRiga + x] < kSogliaInchiostro;
  return InPunti(TrovaInPixel(m, dpi), dpi);
}

std::vector<TSegmento> Trova(const Inchiostro::TImmagine& img, double dpi) {
  if (!img.pixel || img.larghezza <= 0 || img.altezza <= 0 || img.passo < img.larghezza) return {};
  TMaschera m;
  m.largo = img.larghezza;
  m.alto = img.altezza;
  m.pixel.resize(static_cast<size_t>(m.largo) * m.alto);
  for (int y = 0; y < m.alto; ++y)
    for (int x = 0; x < m.largo; ++x) {
      const std::uint32_t p = img.pixel[static_cast<size_t>(y) * img.passo + x];
      const int r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
      m.pixel[static_cast<size_t>(y) * m.largo + x] =
          (r * 299 + g * 587 + b * 114) / 1000 < kSogliaInchiostro;
    }
  return InPunti(TrovaInPixel(m, dpi), dpi);
}

}  // namespace Rigature
