#include "core/referti/Pulizia.h"

#include <leptonica/allheaders.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "core/referti/Pix.h"

namespace Pulizia {

namespace {

// ---- Tuning: lengths in inches, turned into pixels at the picture's resolution.

// The sheet is looked for on the picture shrunk to about this many pixels
// along its longer side: enough to place a corner within a point or two.
constexpr int kLatoRicerca = 600;
// A desk is darker than the sheet by at least this many grey levels (the
// means of the two sides of the split); less is a scan's shading.
constexpr double kContrastoScrivania = 40;
// At least this share of each side of the picture is desk around a
// photographed sheet (a corner may catch something light); a scan's paper
// runs out to its edges.
constexpr double kBordoScuro = 0.5;
// The sheet covers at least this share of the picture, and fills at least
// this share of the four-sided shape its corners make (a sheet is flat and
// straight-edged; a lit blob of desk is not).
constexpr double kFoglioMinimo = 0.25, kRiempimento = 0.8;
// The light region is worn back by this share of the picture's longer side
// before the sheet is told apart: bridges to other light things are narrower.
constexpr double kErosione = 0.01;
// Specks smaller than this each way are noise the evening out made visible,
// not a full stop (which is larger at any print size).
constexpr double kPuntino = 0.008;
// The edge of a sheet set flat is wiped over this width: what is left of the
// desk along it would read as a rule or as letters.
constexpr double kBordoFoglio = 0.08;
// The paper's level is found by closing the picture (grey levels) over
// squares this wide, wider than any letter's stroke, on the picture reduced
// to about this resolution; the paper is then set to kCarta.
constexpr double kChiusura = 0.2, kDpiSfondo = 75;
constexpr int kCarta = 240;
// Paper whose level, leaving out the darkest and lightest share kQuotaLuce
// of the page, varies by less than kLuceUniforme grey levels is evenly lit.
constexpr double kQuotaLuce = 0.05;
constexpr int kLuceUniforme = 40;
// Black and white by Sauvola's local threshold: the half width of the window
// it measures over, and how far below the local mean ink lies (Leptonica's
// usual weight).
constexpr double kFinestra = 0.05;
constexpr float kPesoSauvola = 0.34f;
// A slant below this (degrees) is left alone: straightening blurs the letters
// more than it helps. Above the largest a sheet takes in a scanner, the
// finding is noise.
constexpr double kSbiecoMinimo = 0.1, kSbiecoMassimo = 6;
// The grey page's paper made white before Tesseract's own global threshold
// sees it: the paper's level is the commonest light grey, its noise the width
// of that peak down to this share of its height; everything lighter than the
// paper less twice that width (at least kSottoCarta levels) goes white, the
// rest is stretched to fill the scale. Pale stripes, shading and the paper's
// grain read as specks and dashes otherwise.
constexpr double kCodaPicco = 0.125;
constexpr int kSottoCarta = 10;

// A rule wiped from the grey page takes this much paper each side with it
// (inches, about a point): the grey a scanner's blur and JPEG leave along its
// edges, which Tesseract reads as bars beside the cells' words.
constexpr double kBordoRiga = 1.0 / 72;

// Rules are looked for also on a second black and white page whose local
// threshold lies nearer the paper's level (a weight this much lower), where
// the grey page, its paper made white, is darker than kGrigioRiga (an eighth
// dark): the usual threshold keeps a blurred thin pale rule only
// where two cross, and a grid's rules left on the page
// are read as letters. The local threshold parts a blurred word's letters,
// which a global one near the paper runs into a bar as long as a rule; the
// grey level leaves out the edges of pale stripes behind rows, which the
// local threshold alone takes for rules.
constexpr float kPesoRighe = 0.15f;
constexpr int kGrigioRiga = 224;
// A line along a photographed sheet's edge, within this (inches), over half
// its side or more, is the desk's edge left beside the sheet, no table's
// rule: taken for one, it bounds every heading in one cell. It is wiped all
// the same.
constexpr double kBordoRigature = 0.4;

int Pixel(double pollici, double dpi, int minimo) {
  return std::max(minimo, static_cast<int>(std::lround(pollici * dpi)));
}

// The 8 coefficients of the projective map taking (0,0), (w,0), (w,h), (0,h)
// onto the four corners `a`; false when they make no such map.
bool Proiezione(const double a[8], double w, double h, double c[8]) {
  const double da[4][2] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
  double m[8][9] = {};
  for (int i = 0; i < 4; ++i) {
    const double x = da[i][0], y = da[i][1], u = a[2 * i], v = a[2 * i + 1];
    double* r = m[2 * i];
    r[0] = x, r[1] = y, r[2] = 1, r[6] = -u * x, r[7] = -u * y, r[8] = u;
    r = m[2 * i + 1];
    r[3] = x, r[4] = y, r[5] = 1, r[6] = -v * x, r[7] = -v * y, r[8] = v;
  }
  for (int k = 0; k < 8; ++k) {
    int p = k;
    for (int i = k + 1; i < 8; ++i)
      if (std::fabs(m[i][k]) > std::fabs(m[p][k])) p = i;
    if (std::fabs(m[p][k]) < 1e-12) return false;
    std::swap(m[p], m[k]);
    for (int i = 0; i < 8; ++i) {
      if (i == k) continue;
      const double f = m[i][k] / m[k][k];
      for (int j = k; j < 9; ++j) m[i][j] -= f * m[k][j];
    }
  }
  for (int k = 0; k < 8; ++k) c[k] = m[k][8] / m[k][k];
  return true;
}

void Proietta(const double c[8], double x, double y, double& u, double& v) {
  const double d = c[6] * x + c[7] * y + 1;
  u = (c[0] * x + c[1] * y + c[2]) / d;
  v = (c[3] * x + c[4] * y + c[5]) / d;
}

// The sheet between `angoli` set flat, with its edge wiped.
PIX* Raddrizza(PIX* grigia, const double angoli[8], double dpi, TRitorno& ritorno) {
  auto lato = [&](int i, int j) {
    return std::hypot(angoli[2 * i] - angoli[2 * j], angoli[2 * i + 1] - angoli[2 * j + 1]);
  };
  const int w = static_cast<int>(std::lround(std::max(lato(0, 1), lato(3, 2))));
  const int h = static_cast<int>(std::lround(std::max(lato(0, 3), lato(1, 2))));
  double c[8];
  if (w < 2 || h < 2 || !Proiezione(angoli, w, h, c)) return nullptr;
  PIX* piano = pixCreate(w, h, 8);
  if (!piano) return nullptr;
  pixSetResolution(piano, pixGetXRes(grigia), pixGetYRes(grigia));
  const int W = pixGetWidth(grigia), H = pixGetHeight(grigia), wplS = pixGetWpl(grigia),
            wplD = pixGetWpl(piano);
  const l_uint32* s = pixGetData(grigia);
  l_uint32* d = pixGetData(piano);
  const int bordo = Pixel(kBordoFoglio, dpi, 1);
  for (int y = 0; y < h; ++y) {
    l_uint32* riga = d + static_cast<size_t>(y) * wplD;
    for (int x = 0; x < w; ++x) {
      int valore = 255;
      if (x >= bordo && y >= bordo && x < w - bordo && y < h - bordo) {
        double u = 0, v = 0;
        Proietta(c, x + 0.5, y + 0.5, u, v);
        u -= 0.5;
        v -= 0.5;
        const int x0 = static_cast<int>(std::floor(u)), y0 = static_cast<int>(std::floor(v));
        if (x0 >= 0 && y0 >= 0 && x0 + 1 < W && y0 + 1 < H) {
          const double fx = u - x0, fy = v - y0;
          const l_uint32* r0 = s + static_cast<size_t>(y0) * wplS;
          const l_uint32* r1 = r0 + wplS;
          const double a = GET_DATA_BYTE(r0, x0) * (1 - fx) + GET_DATA_BYTE(r0, x0 + 1) * fx;
          const double b = GET_DATA_BYTE(r1, x0) * (1 - fx) + GET_DATA_BYTE(r1, x0 + 1) * fx;
          valore = static_cast<int>(std::lround(a * (1 - fy) + b * fy));
        }
      }
      SET_DATA_BYTE(riga, x, valore);
    }
  }
  ritorno.prospettiva = true;
  std::copy(c, c + 8, ritorno.coefficienti);
  ritorno.largoFoglio = w;
  ritorno.altoFoglio = h;
  return piano;
}

// Paper evened out to kCarta, then black and white, ink lying `peso` below
// the local mean (scaled by the local contrast).
PIX* Binaria(PIX* grigia, double dpi, float peso = kPesoSauvola) {
  const int finestra = Pixel(kFinestra, dpi, 2);
  PIX* binaria = nullptr;
  const int lato = std::min(pixGetWidth(grigia), pixGetHeight(grigia));
  if (lato < 2 * finestra + 3) return pixThresholdToBinary(grigia, kCarta / 2);
  if (pixSauvolaBinarizeTiled(grigia, finestra, peso, 1, 1, nullptr, &binaria) != 0) return nullptr;
  const int puntino = Pixel(kPuntino, dpi, 2);
  PIX* pulita = pixSelectBySize(binaria, puntino, puntino, 8, L_SELECT_IF_EITHER, L_SELECT_IF_GTE, nullptr);
  if (pulita) {
    pixDestroy(&binaria);
    binaria = pulita;
  }
  return binaria;
}

PIX* Uniforma(PIX* grigia, double dpi, bool foto) {
  const int riduzione = std::clamp(static_cast<int>(std::lround(dpi / kDpiSfondo)), 2, 16);
  const int chiusura = Pixel(kChiusura, dpi / riduzione, 3) | 1;
  if (pixGetWidth(grigia) / riduzione < chiusura || pixGetHeight(grigia) / riduzione < chiusura)
    return nullptr;
  // A scan's paper lit evenly is left alone: evening it out only sharpens its
  // noise. A photo's is always evened out: a light falling off by less than
  // the limit still leaves part of the sheet grey after the paper is made
  // white, and Tesseract read that part as lines of nonsense.
  PIX* mappa = nullptr;
  if (pixGetBackgroundGrayMapMorph(grigia, nullptr, riduzione, chiusura, &mappa) != 0 || !mappa)
    return nullptr;
  long istogramma[256] = {}, n = 0;
  const int w = pixGetWidth(mappa), h = pixGetHeight(mappa), wpl = pixGetWpl(mappa);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      ++istogramma[GET_DATA_BYTE(pixGetData(mappa) + static_cast<size_t>(y) * wpl, x)];
      ++n;
    }
  pixDestroy(&mappa);
  int scuro = 0, chiaro = 255;
  for (long somma = 0; scuro < 255 && (somma += istogramma[scuro]) < kQuotaLuce * n;) ++scuro;
  for (long somma = 0; chiaro > 0 && (somma += istogramma[chiaro]) < kQuotaLuce * n;) --chiaro;
  if (chiaro - scuro < kLuceUniforme && !foto) return nullptr;
  return pixBackgroundNormMorph(grigia, nullptr, riduzione, chiusura, kCarta);
}

void CartaBianca(PIX* grigia) {
  long istogramma[256] = {};
  const int w = pixGetWidth(grigia), h = pixGetHeight(grigia), wpl = pixGetWpl(grigia);
  const l_uint32* dati = pixGetData(grigia);
  // Every other pixel of every other row: the levels' shares, at a quarter of the cost.
  for (int y = 0; y < h; y += 2)
    for (int x = 0; x < w; x += 2) ++istogramma[GET_DATA_BYTE(dati + static_cast<size_t>(y) * wpl, x)];
  int carta = 128;
  for (int v = 128; v < 256; ++v)
    if (istogramma[v] > istogramma[carta]) carta = v;
  if (istogramma[carta] == 0) return;
  int fine = carta;
  while (fine > 0 && istogramma[fine] >= kCodaPicco * istogramma[carta]) --fine;
  const int bianco = carta - std::max(kSottoCarta, 2 * (carta - fine));
  if (bianco <= 64) return;  // a dark page: nothing to tell paper by
  pixGammaTRC(grigia, grigia, 1.0f, 0, bianco);
}

}  // namespace

void TRitorno::Punto(double x, double y, double& xo, double& yo) const {
  const int larg = prospettiva ? largoFoglio : largo, alt = prospettiva ? altoFoglio : alto;
  const bool girata = quarti % 2 == 1;
  const double w = girata ? alt : larg, h = girata ? larg : alt;
  const double cx = w / 2, cy = h / 2, c = std::cos(angolo), s = std::sin(angolo);
  // Inverse of a clockwise rotation (y grows downwards).
  const double dx = x - cx, dy = y - cy;
  const double xr = cx + c * dx + s * dy, yr = cy - s * dx + c * dy;
  switch (quarti) {
    case 1:
      xo = yr;
      yo = alt - xr;
      break;
    case 2:
      xo = larg - xr;
      yo = alt - yr;
      break;
    case 3:
      xo = larg - yr;
      yo = xr;
      break;
    default:
      xo = xr;
      yo = yr;
  }
  if (prospettiva) {
    const double px = xo, py = yo;
    Proietta(coefficienti, px, py, xo, yo);
  }
}

TPagina::TPagina() = default;
Pix* TPagina::DaLeggere() const { return grigia; }
TPagina::~TPagina() {
  if (grigia) pixDestroy(&grigia);
  if (binaria) pixDestroy(&binaria);
}

bool AngoliFoglio(const unsigned char* pixel, int largo, int alto, int bytePerRiga, double angoli[8]) {
  if (!pixel || largo <= 0 || alto <= 0) return false;
  // The picture shrunk by averaging: letters melt into the paper.
  const int f = std::max(1, (std::max(largo, alto) + kLatoRicerca - 1) / kLatoRicerca);
  const int w = largo / f, h = alto / f;
  if (w < 8 || h < 8) return false;
  std::vector<unsigned char> piccola(static_cast<size_t>(w) * h);
  long istogramma[256] = {};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      long somma = 0;
      for (int j = 0; j < f; ++j) {
        const unsigned char* r =
            pixel + static_cast<size_t>(y * f + j) * bytePerRiga + static_cast<size_t>(x) * f;
        for (int i = 0; i < f; ++i) somma += r[i];
      }
      const int v = static_cast<int>(somma / (f * f));
      piccola[static_cast<size_t>(y) * w + x] = static_cast<unsigned char>(v);
      ++istogramma[v];
    }
  // Otsu's split between desk and sheet.
  const double n = double(w) * h;
  double totale = 0;
  for (int i = 0; i < 256; ++i) totale += double(i) * istogramma[i];
  double sottoN = 0, sottoSomma = 0, migliore = -1;
  int soglia = 128;
  double mediaScura = 0, mediaChiara = 0;
  for (int t = 0; t < 255; ++t) {
    sottoN += istogramma[t];
    sottoSomma += double(t) * istogramma[t];
    if (sottoN == 0 || sottoN == n) continue;
    const double m0 = sottoSomma / sottoN, m1 = (totale - sottoSomma) / (n - sottoN);
    const double varianza = sottoN * (n - sottoN) * (m0 - m1) * (m0 - m1);
    if (varianza > migliore) {
      migliore = varianza;
      soglia = t;
      mediaScura = m0;
      mediaChiara = m1;
    }
  }
  if (migliore < 0 || mediaChiara - mediaScura < kContrastoScrivania) return false;
  // Desk all round: along each of the picture's four sides.
  auto scura = [&](int x, int y) { return piccola[static_cast<size_t>(y) * w + x] <= soglia ? 1 : 0; };
  int lati[4] = {};
  for (int x = 0; x < w; ++x) {
    lati[0] += scura(x, 0);
    lati[2] += scura(x, h - 1);
  }
  for (int y = 0; y < h; ++y) {
    lati[1] += scura(w - 1, y);
    lati[3] += scura(0, y);
  }
  if (lati[0] < kBordoScuro * w || lati[2] < kBordoScuro * w || lati[1] < kBordoScuro * h ||
      lati[3] < kBordoScuro * h)
    return false;

  // Light pixels, worn back from the dark by a few: a lit object or a bright
  // corner touching the sheet by a narrow bridge stays apart from it.
  const int r = std::max(1, static_cast<int>(std::lround(kErosione * std::max(w, h))));
  std::vector<unsigned char> chiara(piccola.size()), riga(piccola.size());
  for (size_t i = 0; i < piccola.size(); ++i) chiara[i] = piccola[i] > soglia;
  {
    // Print on the sheet is dark too: whatever dark the desk does not reach
    // from the picture's edge is a hole in the sheet, and filled.
    std::vector<int> coda;
    std::vector<unsigned char> scrivania(piccola.size(), 0);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if ((x == 0 || y == 0 || x == w - 1 || y == h - 1) && !chiara[static_cast<size_t>(y) * w + x]) {
          scrivania[static_cast<size_t>(y) * w + x] = 1;
          coda.push_back(y * w + x);
        }
    while (!coda.empty()) {
      const int i = coda.back();
      coda.pop_back();
      const int x = i % w, y = i / w;
      const int vicini[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
      for (const auto& v : vicini) {
        if (v[0] < 0 || v[1] < 0 || v[0] >= w || v[1] >= h) continue;
        const size_t j = static_cast<size_t>(v[1]) * w + v[0];
        if (!chiara[j] && !scrivania[j]) {
          scrivania[j] = 1;
          coda.push_back(static_cast<int>(j));
        }
      }
    }
    for (size_t i = 0; i < piccola.size(); ++i) chiara[i] = !scrivania[i];
  }
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      bool tutta = true;
      for (int k = std::max(0, x - r); k <= std::min(w - 1, x + r) && tutta; ++k)
        tutta = chiara[static_cast<size_t>(y) * w + k] != 0;
      riga[static_cast<size_t>(y) * w + x] = tutta;
    }
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      bool tutta = true;
      for (int k = std::max(0, y - r); k <= std::min(h - 1, y + r) && tutta; ++k)
        tutta = riga[static_cast<size_t>(k) * w + x] != 0;
      chiara[static_cast<size_t>(y) * w + x] = tutta;
    }

  // The largest light region is the sheet; its corners, the points farthest
  // out along the diagonals (moved back out by what was worn).
  std::vector<int> etichetta(piccola.size(), 0), pila;
  int migliorEtichetta = 0;
  long migliorArea = 0;
  for (size_t inizio = 0; inizio < piccola.size(); ++inizio) {
    if (!chiara[inizio] || etichetta[inizio]) continue;
    const int e = static_cast<int>(inizio) + 1;
    long area = 0;
    etichetta[inizio] = e;
    pila.assign(1, static_cast<int>(inizio));
    while (!pila.empty()) {
      const int i = pila.back();
      pila.pop_back();
      ++area;
      const int x = i % w, y = i / w;
      const int vicini[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
      for (const auto& v : vicini) {
        if (v[0] < 0 || v[1] < 0 || v[0] >= w || v[1] >= h) continue;
        const int j = v[1] * w + v[0];
        if (chiara[static_cast<size_t>(j)] && !etichetta[static_cast<size_t>(j)]) {
          etichetta[static_cast<size_t>(j)] = e;
          pila.push_back(j);
        }
      }
    }
    if (area > migliorArea) {
      migliorArea = area;
      migliorEtichetta = e;
    }
  }
  if (migliorArea < kFoglioMinimo * n) return false;
  double estremo[4] = {-1e18, -1e18, -1e18, -1e18};
  int punto[4][2] = {};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      if (etichetta[static_cast<size_t>(y) * w + x] != migliorEtichetta) continue;
      const double misure[4] = {-double(x) - y, double(x) - y, double(x) + y, double(y) - x};
      for (int k = 0; k < 4; ++k)
        if (misure[k] > estremo[k]) {
          estremo[k] = misure[k];
          punto[k][0] = x;
          punto[k][1] = y;
        }
    }
  // The worn region fills the shape its corners make, as a sheet does.
  double area = 0;
  for (int k = 0; k < 4; ++k) {
    const int j = (k + 1) % 4;
    area += double(punto[k][0]) * punto[j][1] - double(punto[j][0]) * punto[k][1];
  }
  area = std::fabs(area) / 2;
  if (!(area > 0) || migliorArea < kRiempimento * area) return false;
  // The corners sit on the outer side of their small pixels, `r` farther out.
  const double fuori[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (int k = 0; k < 4; ++k) {
    angoli[2 * k] = (punto[k][0] + fuori[k][0] + (fuori[k][0] * 2 - 1) * r) * f;
    angoli[2 * k + 1] = (punto[k][1] + fuori[k][1] + (fuori[k][1] * 2 - 1) * r) * f;
  }
  return true;
}

bool Pulisci(const unsigned char* pixel, int largo, int alto, int bytePerRiga, double dpi,
             const TOrientamento& orientamento, TPagina& pagina) {
  if (!pixel || largo <= 0 || alto <= 0 || !(dpi > 0)) return false;
  TPix grigia(pixCreate(largo, alto, 8));
  if (!grigia.p) return false;
  pixSetResolution(grigia.p, static_cast<int>(dpi), static_cast<int>(dpi));
  l_uint32* dati = pixGetData(grigia.p);
  const int wpl = pixGetWpl(grigia.p);
  for (int y = 0; y < alto; ++y) {
    const unsigned char* riga = pixel + static_cast<size_t>(y) * bytePerRiga;
    l_uint32* destinazione = dati + static_cast<size_t>(y) * wpl;
    for (int x = 0; x < largo; ++x) SET_DATA_BYTE(destinazione, x, riga[x]);
  }
  TRitorno& ritorno = pagina.ritorno;
  ritorno = TRitorno();
  ritorno.largo = largo;
  ritorno.alto = alto;

  // A photo: the sheet set flat.
  double angoli[8];
  if (AngoliFoglio(pixel, largo, alto, bytePerRiga, angoli))
    grigia.Sostituisci(Raddrizza(grigia.p, angoli, dpi, ritorno));
  // Uneven light evened out, then black and white.
  TPix uniforme(Uniforma(grigia.p, dpi, ritorno.prospettiva));
  pagina.uniformata = uniforme.p != nullptr;
  grigia.Sostituisci(uniforme.Cedi());
  TPix binaria(Binaria(grigia.p, dpi));
  if (!binaria.p) return false;

  // Upright, then straight.
  ritorno.quarti = orientamento ? orientamento(grigia.p, binaria.p) % 4 : 0;
  if (ritorno.quarti != 0) {
    grigia.Sostituisci(pixRotateOrth(grigia.p, ritorno.quarti));
    binaria.Sostituisci(pixRotateOrth(binaria.p, ritorno.quarti));
  }
  l_float32 gradi = 0, fiducia = 0;
  if (pixFindSkew(binaria.p, &gradi, &fiducia) == 0 && fiducia > 0 && std::fabs(gradi) >= kSbiecoMinimo &&
      std::fabs(gradi) <= kSbiecoMassimo) {
    const double radianti = gradi * M_PI / 180;
    TPix dritta(
        pixRotate(grigia.p, static_cast<l_float32>(radianti), L_ROTATE_AREA_MAP, L_BRING_IN_WHITE, 0, 0));
    if (dritta.p) {
      TPix nuovaBinaria(Binaria(dritta.p, dpi));
      if (nuovaBinaria.p) {
        grigia.Sostituisci(dritta.Cedi());
        binaria.Sostituisci(nuovaBinaria.Cedi());
        ritorno.angolo = radianti;
      }
    }
  }

  // The ruling lines found and wiped: what is left is text.
  const int W = pixGetWidth(binaria.p), H = pixGetHeight(binaria.p), wplB = pixGetWpl(binaria.p);
  Rigature::TMaschera maschera;
  maschera.largo = W;
  maschera.alto = H;
  maschera.pixel.resize(static_cast<size_t>(W) * H);
  const l_uint32* b = pixGetData(binaria.p);
  // On a scan too: a thin pale rule of a small print, scanned at low
  // resolution, is dotted on the usual page, and what is left of it after
  // wiping the pieces found reads as a leading "1" or a bar.
  const bool foto = ritorno.prospettiva;
  TPix tenue(Binaria(grigia.p, dpi, kPesoRighe)), chiara(pixCopy(nullptr, grigia.p));
  if (chiara.p) CartaBianca(chiara.p);
  const bool stesse = tenue.p && chiara.p && pixGetWidth(tenue.p) == W && pixGetHeight(tenue.p) == H;
  const l_uint32* t = stesse ? pixGetData(tenue.p) : nullptr;
  const l_uint32* g = stesse ? pixGetData(chiara.p) : nullptr;
  const int wplT = stesse ? pixGetWpl(tenue.p) : 0, wplG = stesse ? pixGetWpl(chiara.p) : 0;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x)
      maschera.pixel[static_cast<size_t>(y) * W + x] =
          GET_DATA_BIT(b + static_cast<size_t>(y) * wplB, x) ||
                  (t && GET_DATA_BIT(t + static_cast<size_t>(y) * wplT, x) &&
                   GET_DATA_BYTE(g + static_cast<size_t>(y) * wplG, x) < kGrigioRiga)
              ? 1
              : 0;
  std::vector<unsigned char> dellaRiga;
  pagina.rigature = Rigature::TrovaInPixel(maschera, dpi, &dellaRiga);
  const double margine = kBordoRigature * dpi;
  const auto delBordo = [&](const Rigature::TSegmento& r) {
    if (!foto) return false;
    if (r.orizzontale)
      return std::fabs(r.x1 - r.x0) >= W / 2.0 &&
             (std::max(r.y0, r.y1) <= margine || std::min(r.y0, r.y1) >= H - margine);
    return std::fabs(r.y1 - r.y0) >= H / 2.0 &&
           (std::max(r.x0, r.x1) <= margine || std::min(r.x0, r.x1) >= W - margine);
  };
  const size_t trovate = pagina.rigature.size();
  pagina.rigature.erase(std::remove_if(pagina.rigature.begin(), pagina.rigature.end(), delBordo),
                        pagina.rigature.end());
  const bool daCancellare = trovate > 0;
  if (daCancellare) {
    TPix riga(pixCreate(W, H, 1));
    if (riga.p) {
      l_uint32* r = pixGetData(riga.p);
      const int wplR = pixGetWpl(riga.p);
      for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
          if (dellaRiga[static_cast<size_t>(y) * W + x]) SET_DATA_BIT(r + static_cast<size_t>(y) * wplR, x);
      // The rule's ink the usual page holds has a smoothed edge in grey; what
      // only the paler page holds is that edge already. Widening that too
      // ate into a letter crossing a sharp rule (a heading run past its cell)
      // on a scan; a photo's blurred rules want all of it widened, or their
      // edges read as a leading "1" (a grid photo lost 6 rows).
      TPix netta(foto ? pixCopy(nullptr, riga.p) : pixAnd(nullptr, riga.p, binaria.p));
      pixSubtract(binaria.p, binaria.p, riga.p);
      const int bordo = 2 * std::max(1, static_cast<int>(std::lround(kBordoRiga * dpi))) + 1;
      TPix bordoRiga(netta.p ? pixDilateBrick(nullptr, netta.p, bordo, bordo) : nullptr);
      if (bordoRiga.p) pixSetMasked(grigia.p, bordoRiga.p, 255);
      pixSetMasked(grigia.p, riga.p, 255);
    }
  }
  CartaBianca(grigia.p);
  if (pagina.grigia) pixDestroy(&pagina.grigia);
  if (pagina.binaria) pixDestroy(&pagina.binaria);
  pagina.grigia = grigia.Cedi();
  pagina.binaria = binaria.Cedi();
  return true;
}

}  // namespace Pulizia
