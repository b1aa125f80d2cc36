// A page's picture cleaned before reading: a photographed sheet found on its
// desk and set flat, uneven light evened out, a slanted scan straightened and
// its rules wiped, and every point brought back to where it lay.
#include "core/referti/Pulizia.h"

#include <gtest/gtest.h>
#include <leptonica/allheaders.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace {

constexpr double kDpi = 150;
// A sheet of A5 at 150 dpi.
constexpr int kLargo = 874, kAlto = 1240;

struct TPix {
  PIX* p = nullptr;
  explicit TPix(PIX* pix) : p(pix) {}
  ~TPix() {
    if (p) pixDestroy(&p);
  }
  TPix(const TPix&) = delete;
  TPix& operator=(const TPix&) = delete;
};

void Rettangolo(PIX* p, int x, int y, int w, int h, l_uint32 grigio) {
  BOX* b = boxCreate(x, y, w, h);
  pixSetInRectArbitrary(p, b, grigio);
  boxDestroy(&b);
}

// A white sheet with a black square (the mark, 40 pixels at (200, 300)) and
// a horizontal rule across it at y = 700.
PIX* Foglio() {
  PIX* f = pixCreate(kLargo, kAlto, 8);
  pixSetAllArbitrary(f, 255);
  Rettangolo(f, 200, 300, 40, 40, 0);
  Rettangolo(f, 80, 700, kLargo - 160, 3, 0);
  // Lines of small strokes, as text.
  for (int riga = 0; riga < 12; ++riga)
    for (int x = 80; x < kLargo - 100; x += 9) Rettangolo(f, x, 420 + riga * 20, 3, 12, 30);
  return f;
}

std::vector<unsigned char> Byte(PIX* p) {
  const int w = pixGetWidth(p), h = pixGetHeight(p), wpl = pixGetWpl(p);
  std::vector<unsigned char> v(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) v[static_cast<size_t>(y) * w + x] = GET_DATA_BYTE(pixGetData(p) + y * wpl, x);
  return v;
}

PTA* Punti(const std::vector<double>& xy) {
  PTA* p = ptaCreate(4);
  for (size_t i = 0; i + 1 < xy.size(); i += 2)
    ptaAddPt(p, static_cast<float>(xy[i]), static_cast<float>(xy[i + 1]));
  return p;
}

// A phone's photo of the sheet: on a desk of grey `scrivania`, its corners at
// `angoli` (top left, top right, bottom right, bottom left), lit from the top
// left and dimmer by `caloLuce` at the far corner.
struct TFoto {
  int largo = 1100, alto = 1500;
  std::vector<double> angoli = {120, 140, 980, 110, 1010, 1380, 90, 1350};
  std::vector<unsigned char> pixel;
  double coefficienti[8] = {};  // from the sheet to the photo

  TFoto(int scrivania, double caloLuce, const std::function<void(PIX*)>& disegna = {}) {
    TPix foglio(Foglio());
    if (disegna) disegna(foglio.p);
    TPix tela(pixCreate(largo, alto, 8));
    pixSetAllArbitrary(tela.p, static_cast<l_uint32>(scrivania));
    pixRasterop(tela.p, 0, 0, kLargo, kAlto, PIX_SRC, foglio.p, 0, 0);
    PTA* daFoglio = Punti({0, 0, kLargo, 0, kLargo, kAlto, 0, kAlto});
    PTA* inFoto = Punti(angoli);
    TPix foto(pixProjectivePtaGray(tela.p, inFoto, daFoglio, static_cast<l_uint8>(scrivania)));
    l_float32* c = nullptr;
    getProjectiveXformCoeffs(daFoglio, inFoto, &c);
    for (int i = 0; i < 8; ++i) coefficienti[i] = c[i];
    LEPT_FREE(c);
    ptaDestroy(&daFoglio);
    ptaDestroy(&inFoto);
    pixel = Byte(foto.p);
    for (int y = 0; y < alto; ++y)
      for (int x = 0; x < largo; ++x) {
        unsigned char& v = pixel[static_cast<size_t>(y) * largo + x];
        v = static_cast<unsigned char>(v * (1 - caloLuce * std::hypot(x, y) / std::hypot(largo, alto)));
      }
  }
  void SullaFoto(double x, double y, double& u, double& v) const {
    const double d = coefficienti[6] * x + coefficienti[7] * y + 1;
    u = (coefficienti[0] * x + coefficienti[1] * y + coefficienti[2]) / d;
    v = (coefficienti[3] * x + coefficienti[4] * y + coefficienti[5]) / d;
  }
};

// The middle of the ink in a box of a black and white picture.
bool Centro(PIX* b, int x0, int y0, int x1, int y1, double& cx, double& cy) {
  double sx = 0, sy = 0, n = 0;
  for (int y = std::max(0, y0); y < std::min(y1, pixGetHeight(b)); ++y)
    for (int x = std::max(0, x0); x < std::min(x1, pixGetWidth(b)); ++x)
      if (GET_DATA_BIT(pixGetData(b) + y * pixGetWpl(b), x)) sx += x, sy += y, ++n;
  if (n == 0) return false;
  cx = sx / n;
  cy = sy / n;
  return true;
}

}  // namespace

TEST(Pulizia, ThePhotographedSheetsCornersAreFoundUnderAnyLight) {
  for (int scrivania : {40, 110})
    for (double calo : {0.0, 0.45}) {
      const TFoto foto(scrivania, calo);
      double angoli[8];
      ASSERT_TRUE(Pulizia::AngoliFoglio(foto.pixel.data(), foto.largo, foto.alto, foto.largo, angoli))
          << scrivania << " " << calo;
      for (int i = 0; i < 8; ++i) EXPECT_NEAR(angoli[i], foto.angoli[static_cast<size_t>(i)], 6) << i;
    }
}

// A scan's paper reaches its edges; a dark picture with a small light patch,
// or a light one with a dark frame only at one side, is no sheet on a desk.
TEST(Pulizia, NoSheetIsFoundInAScanOrAPatchOfLight) {
  TPix foglio(Foglio());
  const auto scansione = Byte(foglio.p);
  double angoli[8];
  EXPECT_FALSE(Pulizia::AngoliFoglio(scansione.data(), kLargo, kAlto, kLargo, angoli));
  std::vector<unsigned char> macchia(static_cast<size_t>(kLargo) * kAlto, 60);
  for (int y = 500; y < 700; ++y)
    for (int x = 300; x < 500; ++x) macchia[static_cast<size_t>(y) * kLargo + x] = 230;
  EXPECT_FALSE(Pulizia::AngoliFoglio(macchia.data(), kLargo, kAlto, kLargo, angoli));
  auto lato = scansione;
  for (int y = 0; y < kAlto; ++y)
    for (int x = 0; x < 150; ++x) lato[static_cast<size_t>(y) * kLargo + x] = 50;
  EXPECT_FALSE(Pulizia::AngoliFoglio(lato.data(), kLargo, kAlto, kLargo, angoli));
}

// The photo cleaned: the sheet alone, set flat, the rule wiped, the mark
// black and where it belongs once brought back onto the photo.
TEST(Pulizia, APhotoIsSetFlatAndItsPointsGoBackOntoThePhoto) {
  const TFoto foto(70, 0.4);
  Pulizia::TPagina p;
  ASSERT_TRUE(Pulizia::Pulisci(foto.pixel.data(), foto.largo, foto.alto, foto.largo, kDpi, nullptr, p));
  ASSERT_TRUE(p.ritorno.prospettiva);
  const int w = pixGetWidth(p.binaria), h = pixGetHeight(p.binaria);
  // As large as the sheet's longer edges on the photo.
  EXPECT_NEAR(w, std::hypot(1010 - 90, 1380 - 1350), 8);
  EXPECT_NEAR(h, std::hypot(980 - 1010, 110 - 1380), 8);
  // Corners of the cleaned picture fall on the sheet's corners on the photo.
  const double angoli[4][2] = {{0, 0}, {double(w), 0}, {double(w), double(h)}, {0, double(h)}};
  for (int k = 0; k < 4; ++k) {
    double u = 0, v = 0;
    p.ritorno.Punto(angoli[k][0], angoli[k][1], u, v);
    EXPECT_NEAR(u, foto.angoli[2 * k], 8) << k;
    EXPECT_NEAR(v, foto.angoli[2 * k + 1], 8) << k;
  }
  // The mark: found where the flat sheet has it, and on the photo where it was drawn.
  double cx = 0, cy = 0;
  ASSERT_TRUE(Centro(p.binaria, 150, 250, 300, 400, cx, cy));
  EXPECT_NEAR(cx, 220 * w / double(kLargo), 6);
  EXPECT_NEAR(cy, 320 * h / double(kAlto), 6);
  double u = 0, v = 0, uAtteso = 0, vAtteso = 0;
  p.ritorno.Punto(cx + 0.5, cy + 0.5, u, v);
  foto.SullaFoto(220, 320, uAtteso, vAtteso);
  EXPECT_NEAR(u, uAtteso, 4);
  EXPECT_NEAR(v, vAtteso, 4);
  // The rule found and gone; the mark and the text left.
  ASSERT_EQ(p.rigature.size(), 1u);
  EXPECT_TRUE(p.rigature[0].orizzontale);
  EXPECT_FALSE(
      Centro(p.binaria, 100, int(695 * h / double(kAlto)), w - 100, int(710 * h / double(kAlto)), cx, cy));
  EXPECT_TRUE(Centro(p.binaria, 80, 420, w - 100, 650, cx, cy));
}

// A scan turned upside down and slanted by two degrees, lit unevenly: set
// upright and straight, its rule level and wiped, the paper clean.
TEST(Pulizia, ASlantedUpsideDownScanIsStraightenedAndItsPaperIsClean) {
  TPix foglio(Foglio());
  TPix girato(pixRotateOrth(foglio.p, 2));
  const double gradi = 2;
  TPix storto(
      pixRotate(girato.p, static_cast<float>(gradi * M_PI / 180), L_ROTATE_AREA_MAP, L_BRING_IN_WHITE, 0, 0));
  auto scansione = Byte(storto.p);
  for (int y = 0; y < kAlto; ++y)
    for (int x = 0; x < kLargo; ++x) {
      unsigned char& v = scansione[static_cast<size_t>(y) * kLargo + x];
      v = static_cast<unsigned char>(v * (0.55 + 0.45 * x / kLargo));
    }
  Pulizia::TPagina p;
  int chiamate = 0;
  ASSERT_TRUE(Pulizia::Pulisci(
      scansione.data(), kLargo, kAlto, kLargo, kDpi,
      [&](PIX*, PIX*) {
        ++chiamate;
        return 2;
      },
      p));
  EXPECT_EQ(chiamate, 1);
  EXPECT_FALSE(p.ritorno.prospettiva);
  EXPECT_EQ(p.ritorno.quarti, 2);
  EXPECT_NEAR(std::fabs(p.ritorno.angolo) * 180 / M_PI, gradi, 0.2);
  ASSERT_EQ(p.rigature.size(), 1u);
  EXPECT_NEAR(p.rigature[0].y0, p.rigature[0].y1, 1.5);
  // The mark upright again, where the sheet has it, and back where the scan has it.
  double cx = 0, cy = 0;
  ASSERT_TRUE(Centro(p.binaria, 150, 250, 300, 400, cx, cy));
  EXPECT_NEAR(cx, 219.5, 4);
  EXPECT_NEAR(cy, 319.5, 4);
  // No ink on the bare paper, dim side and bright side alike.
  EXPECT_FALSE(Centro(p.binaria, 60, 20, kLargo - 60, 280, cx, cy));
  EXPECT_FALSE(Centro(p.binaria, 60, 760, kLargo - 60, kAlto - 60, cx, cy));
  double u = 0, v = 0;
  p.ritorno.Punto(219.5 + 0.5, 319.5 + 0.5, u, v);
  // On the scan: turned half a turn, then slanted about the centre.
  const double xr = kLargo - 220.0 - kLargo / 2.0, yr = kAlto - 320.0 - kAlto / 2.0, a = gradi * M_PI / 180;
  EXPECT_NEAR(u, kLargo / 2.0 + xr * std::cos(a) - yr * std::sin(a), 5);
  EXPECT_NEAR(v, kAlto / 2.0 + xr * std::sin(a) + yr * std::cos(a), 5);
}

// A scan's paper is grainy and a table's rows may be striped or shaded:
// Tesseract's global threshold reads these as specks and dashes. The page
// read has its paper white, stripes and grain gone, and the words as dark as
// printed.
TEST(Pulizia, ThePaperOfThePageReadIsWhiteStripesAndGrainGone) {
  TPix foglio(Foglio());
  auto scansione = Byte(foglio.p);
  unsigned seme = 24;
  for (int y = 0; y < kAlto; ++y)
    for (int x = 0; x < kLargo; ++x) {
      unsigned char& v = scansione[static_cast<size_t>(y) * kLargo + x];
      if (v < 255) continue;
      // Rows shaded every other one behind the text, a little darker than the paper.
      const bool striscia = y >= 416 && y < 656 && (y - 416) / 20 % 2 == 1;
      seme = seme * 1103515245u + 12345u;
      v = static_cast<unsigned char>((striscia ? 232 : 244) + static_cast<int>(seme >> 16) % 9 - 4);
    }
  Pulizia::TPagina p;
  ASSERT_TRUE(Pulizia::Pulisci(scansione.data(), kLargo, kAlto, kLargo, kDpi, nullptr, p));
  const auto letta = Byte(p.DaLeggere());
  int grigi = 0, scure = 0, tratti = 0;
  for (int y = 0; y < kAlto; ++y)
    for (int x = 0; x < kLargo; ++x) {
      const unsigned char v = letta[static_cast<size_t>(y) * kLargo + x];
      const unsigned char stampato = GET_DATA_BYTE(pixGetData(foglio.p) + y * pixGetWpl(foglio.p), x);
      if (stampato == 255) {
        grigi += v < 250;
      } else if (stampato == 30 && x % 9 == 1 && (y - 420) % 20 == 6) {
        ++tratti;  // the middle of a stroke
        scure += v < 100;
      }
    }
  EXPECT_LT(grigi, kLargo * kAlto / 1000) << "paper left grey";
  EXPECT_GT(tratti, 100);
  EXPECT_EQ(scure, tratti);
}

// A grid's rules printed thin and pale, blurred on a photo: the local
// threshold of the black and white page loses them, and rules left on the
// page are read as letters. They are found and wiped; a line along the
// sheet's edge (the desk's) is no table's rule.
TEST(Pulizia, APhotosPaleThinRulesAreFoundAndWiped) {
  for (l_uint32 grigio : {120u, 185u}) {
    const TFoto foto(70, 0, [&](PIX* foglio) {
      for (int y = 760; y <= 1060; y += 60) Rettangolo(foglio, 80, y, kLargo - 160, 2, grigio);
      for (int x = 80; x <= kLargo - 80; x += 357) Rettangolo(foglio, x, 760, 2, 302, grigio);
      Rettangolo(foglio, kLargo - 25, 10, 3, kAlto - 20, grigio);
    });
    Pulizia::TPagina p;
    ASSERT_TRUE(Pulizia::Pulisci(foto.pixel.data(), foto.largo, foto.alto, foto.largo, kDpi, nullptr, p));
    ASSERT_TRUE(p.ritorno.prospettiva);
    int orizzontali = 0, verticali = 0;
    for (const auto& r : p.rigature) ++(r.orizzontale ? orizzontali : verticali);
    // The six drawn across and the black one; three down.
    EXPECT_EQ(orizzontali, 7) << grigio;
    EXPECT_EQ(verticali, 3) << grigio;
    // Nothing of the top rule left on the page read.
    const int w = pixGetWidth(p.grigia), h = pixGetHeight(p.grigia);
    const auto letta = Byte(p.DaLeggere());
    const int y = static_cast<int>(std::lround(761.0 * h / kAlto));
    int rimaste = 0;
    for (int yy = y - 6; yy <= y + 6; ++yy)
      for (int x = 120 * w / kLargo; x < (kLargo - 120) * w / kLargo; ++x)
        rimaste += letta[static_cast<size_t>(yy) * w + x] < 224;
    EXPECT_LT(rimaste, 20) << grigio;
  }
}

// A small print's grid scanned at low resolution: thin rules pale and
// blurred, which the usual local threshold loses or keeps only as dots. Left
// on the page, their remains are read as a "1" before a value or a bar in a
// unit. They are found and wiped as on a photo; a dark word crossing a sharp
// rule (a heading run past its cell) keeps its ink beyond the rule's edge.
TEST(Pulizia, AScansPaleThinRulesAreFoundAndWiped) {
  for (l_uint32 grigio : {170u, 185u}) {
    TPix foglio(Foglio());
    // A sharp rule, and the heading's letter strokes across it.
    Rettangolo(foglio.p, 500, 1100, 2, 100, 0);
    for (int x = 470; x < 540; x += 9) Rettangolo(foglio.p, x, 1140, 3, 14, 0);
    TPix sfocato(pixBlockconvGray(foglio.p, nullptr, 1, 1));
    // The pale grid, a pixel wide (its blur is its grey).
    for (int y = 760; y <= 1060; y += 60) Rettangolo(sfocato.p, 80, y, kLargo - 160, 1, grigio);
    for (int x = 80; x <= kLargo - 80; x += 357) Rettangolo(sfocato.p, x, 760, 1, 301, grigio);
    auto scansione = Byte(sfocato.p);
    unsigned seme = 25;
    for (auto& v : scansione) {
      seme = seme * 1103515245u + 12345u;
      v = static_cast<unsigned char>(
          std::clamp(v * 245 / 255 + static_cast<int>(seme >> 16) % 9 - 4, 0, 255));
    }
    Pulizia::TPagina p;
    ASSERT_TRUE(Pulizia::Pulisci(scansione.data(), kLargo, kAlto, kLargo, kDpi, nullptr, p));
    ASSERT_FALSE(p.ritorno.prospettiva);
    int orizzontali = 0, verticali = 0;
    for (const auto& r : p.rigature) ++(r.orizzontale ? orizzontali : verticali);
    // The six drawn across and the black one; three down and the sharp one.
    EXPECT_EQ(orizzontali, 7) << grigio;
    EXPECT_EQ(verticali, 4) << grigio;
    const auto letta = Byte(p.DaLeggere());
    int rimaste = 0;
    for (int y = 700; y < 1100; ++y)
      for (int x = 60; x < kLargo - 60; ++x) rimaste += letta[static_cast<size_t>(y) * kLargo + x] < 200;
    EXPECT_LT(rimaste, 20) << grigio;
    // The strokes' middles a point or more from the rule's edge stay dark.
    int tratti = 0, scuri = 0;
    for (int x = 471; x < 540; x += 9) {
      if (x > 494 && x < 508) continue;
      ++tratti;
      scuri += letta[static_cast<size_t>(1147) * kLargo + x] < 100;
    }
    EXPECT_EQ(scuri, tratti) << grigio;
  }
}
