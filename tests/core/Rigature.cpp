// The ruling lines of a page's picture: a table's grid is found where it is
// drawn, and what only looks like a line (underlined words, dashes, a row of
// heavy text, shading) is not taken for one.
#include "core/referti/Rigature.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr double kDpi = 150;
// An A4 page at 150 dpi.
constexpr int kLargo = 1240, kAlto = 1754;

// A grey page drawn in memory; coordinates in points, as the rules come back.
struct TPagina {
  std::vector<unsigned char> pixel = std::vector<unsigned char>(static_cast<size_t>(kLargo) * kAlto, 255);
  double gradi = 0;  // everything drawn is turned by this much about the page's centre

  void Punto(double xp, double yp, double& x, double& y) const {
    const double k = kDpi / 72, a = gradi * M_PI / 180;
    const double cx = kLargo / 2.0, cy = kAlto / 2.0, dx = xp * k - cx, dy = yp * k - cy;
    x = cx + dx * std::cos(a) - dy * std::sin(a);
    y = cy + dx * std::sin(a) + dy * std::cos(a);
  }
  // A stroke of `spessore` points from one point to another, in grey `tono`.
  void Linea(double x0, double y0, double x1, double y1, double spessore, unsigned char tono = 0) {
    double a0, b0, a1, b1;
    Punto(x0, y0, a0, b0);
    Punto(x1, y1, a1, b1);
    const double r = spessore * kDpi / 72 / 2, lx = a1 - a0, ly = b1 - b0, l2 = lx * lx + ly * ly;
    for (int y = std::max(0, int(std::min(b0, b1) - r - 1));
         y <= std::min(kAlto - 1, int(std::max(b0, b1) + r + 1)); ++y)
      for (int x = std::max(0, int(std::min(a0, a1) - r - 1));
           x <= std::min(kLargo - 1, int(std::max(a0, a1) + r + 1)); ++x) {
        const double px = x + 0.5, py = y + 0.5;
        const double t = l2 > 0 ? std::clamp(((px - a0) * lx + (py - b0) * ly) / l2, 0.0, 1.0) : 0;
        const double ex = a0 + t * lx - px, ey = b0 + t * ly - py;
        if (ex * ex + ey * ey <= r * r + 0.25) pixel[static_cast<size_t>(y) * kLargo + x] = tono;
      }
  }
  // A word of `lettere` letters 6 points wide whose baseline starts at (x, y):
  // stems and bars of a 10-point face, a descender now and then.
  void Parola(double x, double y, int lettere) {
    for (int i = 0; i < lettere; ++i) {
      const double l = x + 6 * i;
      Linea(l + 1, y - 7, l + 1, y, 0.9);
      Linea(l + 4, y - 5, l + 4, y, 0.9);
      Linea(l + 1, y - 5, l + 4, y - 5, 0.9);
      if (i % 3 == 1) Linea(l + 4, y, l + 4, y + 2.5, 0.9);
    }
  }
  // A heading in heavy letters blurred together: their middles run into one
  // band, thin as a rule, with the letters' stems close above and below it.
  void ParolaPesante(double x, double y, double lunghezza) {
    Linea(x, y - 2.5, x + lunghezza, y - 2.5, 2.5);
    for (double l = x; l < x + lunghezza; l += 2.2) Linea(l, y - 7, l, y + 1.5, 1.2);
  }
  std::vector<Rigature::TSegmento> Rigature() const {
    return Rigature::Trova(pixel.data(), kLargo, kAlto, kLargo, kDpi);
  }
};

// The rules found, in a stable order: horizontal ones first, top down, then
// vertical ones left to right.
std::vector<Rigature::TSegmento> Ordinate(std::vector<Rigature::TSegmento> v) {
  std::sort(v.begin(), v.end(), [](const auto& a, const auto& b) {
    if (a.orizzontale != b.orizzontale) return a.orizzontale;
    return a.orizzontale ? a.y0 < b.y0 : a.x0 < b.x0;
  });
  return v;
}

// A ruled table: rules at `righe` (points down the page) from x 60 to 520 and
// at `colonne` from the first row's rule to the last, words in the cells.
void Tabella(TPagina& p, const std::vector<double>& righe, const std::vector<double>& colonne,
             double spessore) {
  for (double y : righe) p.Linea(60, y, 520, y, spessore);
  for (double x : colonne) p.Linea(x, righe.front(), x, righe.back(), spessore);
  for (size_t r = 0; r + 1 < righe.size(); ++r)
    for (double x : {66.0, 236.0, 346.0, 436.0}) p.Parola(x, righe[r + 1] - 6, 5);
}

void AttesoVicino(const Rigature::TSegmento& s, double x0, double y0, double x1, double y1,
                  const std::string& cosa) {
  const double tolleranza = 2;  // points: a pixel or so at 150 dpi, and a rule's ends
  EXPECT_NEAR(s.x0, x0, tolleranza) << cosa;
  EXPECT_NEAR(s.y0, y0, tolleranza) << cosa;
  EXPECT_NEAR(s.x1, x1, tolleranza) << cosa;
  EXPECT_NEAR(s.y1, y1, tolleranza) << cosa;
}

}  // namespace

TEST(Rigature, AGridIsFoundRuleByRuleWithItsEndsAndThickness) {
  const std::vector<double> righe = {100, 122, 144, 166, 188}, colonne = {60, 230, 340, 430, 520};
  for (double spessore : {0.5, 1.0, 2.0}) {
    TPagina p;
    Tabella(p, righe, colonne, spessore);
    const auto s = Ordinate(p.Rigature());
    ASSERT_EQ(s.size(), righe.size() + colonne.size()) << spessore;
    for (size_t i = 0; i < righe.size(); ++i) {
      EXPECT_TRUE(s[i].orizzontale);
      AttesoVicino(s[i], 60, righe[i], 520, righe[i], "riga " + std::to_string(i));
      EXPECT_NEAR(s[i].spessore, spessore, 1.0);
    }
    for (size_t i = 0; i < colonne.size(); ++i) {
      const auto& v = s[righe.size() + i];
      EXPECT_FALSE(v.orizzontale);
      AttesoVicino(v, colonne[i], righe.front(), colonne[i], righe.back(), "colonna " + std::to_string(i));
    }
  }
}

// A slanted scan: at one degree, and at three, where a rule one pixel thin
// steps down a row every nineteen pixels, shorter than a run the search takes.
TEST(Rigature, ARuleLeaningByOneOrThreeDegreesIsOneRuleFollowingItsSlant) {
  for (double gradi : {1.0, 3.0}) {
    TPagina p;
    p.gradi = gradi;
    const std::vector<double> righe = {300, 330, 360}, colonne = {60, 520};
    Tabella(p, righe, colonne, 0.5);
    const auto s = Ordinate(p.Rigature());
    ASSERT_EQ(s.size(), 5u) << gradi;
    for (size_t i = 0; i < righe.size(); ++i) {
      double x0, y0, x1, y1;
      p.Punto(60, righe[i], x0, y0);
      p.Punto(520, righe[i], x1, y1);
      const double k = 72 / kDpi;
      AttesoVicino(s[i], x0 * k, y0 * k, x1 * k, y1 * k, "riga " + std::to_string(i));
    }
  }
}

// Near misses on one page: none of these is a rule, and a real rule drawn
// beside them is still found alone.
TEST(Rigature, UnderlinedWordsDashesHeavyTextAndShadingAreNotRules) {
  TPagina p;
  // Words underlined, the line touching their descenders.
  for (double x : {60.0, 160.0, 260.0}) {
    p.Parola(x, 100, 7);
    p.Linea(x, 102, x + 42, 102, 0.8);
  }
  // Dashed and dotted lines across the page.
  for (double x = 60; x < 520; x += 7) p.Linea(x, 150, x + 4, 150, 1);
  for (double x = 60; x < 520; x += 3) p.Linea(x, 170, x + 0.8, 170, 1);
  // A heading in heavy letters whose strokes run together.
  p.ParolaPesante(60, 220, 240);
  // A shaded row and a light grey band.
  for (double y = 260; y < 272; y += 0.5) p.Linea(60, y, 520, y, 0.6, 225);
  p.Linea(60, 300, 520, 300, 1, 200);
  // A filled black block: no rule, however long.
  for (double y = 330; y < 345; y += 0.5) p.Linea(60, y, 520, y, 0.6);
  // Tall letters and brackets: no vertical rule.
  for (double x = 60; x < 500; x += 20) p.Linea(x, 380, x, 393, 1);
  // The one rule.
  p.Linea(60, 420, 520, 420, 0.8);

  const auto s = p.Rigature();
  ASSERT_EQ(s.size(), 1u);
  EXPECT_TRUE(s[0].orizzontale);
  AttesoVicino(s[0], 60, 420, 520, 420, "la riga");
}

TEST(Rigature, ATableRuledOnlyAcrossHasNoVerticalRules) {
  TPagina p;
  const std::vector<double> righe = {100, 122, 144, 166};
  Tabella(p, righe, {}, 1);
  const auto s = p.Rigature();
  EXPECT_EQ(s.size(), righe.size());
  for (const auto& r : s) EXPECT_TRUE(r.orizzontale);
}

// Each row its own ruled box, a gap between boxes: a cell's side is one line
// high, shorter than a tall rule, and is a rule since it runs from the box's
// top to its bottom; a tall letter beside it, touching neither, is not.
TEST(Rigature, TheSidesOfOneLineHighCellsAreRules) {
  TPagina p;
  const std::vector<double> colonne = {60, 230, 340, 520};
  for (double y : {100.0, 120.0, 140.0}) {
    p.Linea(60, y, 520, y, 0.5);
    p.Linea(60, y + 16, 520, y + 16, 0.5);
    for (double x : colonne) p.Linea(x, y, x, y + 16, 0.5);
    p.Parola(66, y + 12, 5);
    p.Linea(250, y + 3, 250, y + 14, 1);  // a bracket, as tall as the line
  }
  const auto s = Ordinate(p.Rigature());
  ASSERT_EQ(s.size(), 6u + 3 * colonne.size());
  for (size_t i = 6; i < s.size(); ++i) {
    EXPECT_FALSE(s[i].orizzontale);
    EXPECT_NEAR(s[i].x0, colonne[(i - 6) / 3], 2) << i;
    EXPECT_NEAR(s[i].y1 - s[i].y0, 16, 2) << i;
  }
}

// The colour picture a text page is drawn in: a red rule counts as ink, a
// pale one does not; the wipe mask covers the rules and leaves the words.
TEST(Rigature, TheColourPictureAndTheWipeMaskAgreeWithTheGreyOne) {
  TPagina p;
  Tabella(p, {100, 122, 144}, {60, 520}, 1);
  std::vector<std::uint32_t> colori(p.pixel.size());
  for (size_t i = 0; i < colori.size(); ++i)
    colori[i] = p.pixel[i] < 128 ? 0xffd01010u : 0xff000000u | p.pixel[i] * 0x010101u;
  // A pale blue stripe drawn over the colour picture only.
  for (int y = 500; y < 503; ++y)
    for (int x = 100; x < 1000; ++x) colori[static_cast<size_t>(y) * kLargo + x] = 0xffc0d0f0u;
  Inchiostro::TImmagine img;
  img.pixel = colori.data();
  img.larghezza = kLargo;
  img.altezza = kAlto;
  img.passo = kLargo;
  const auto aColori = Ordinate(Rigature::Trova(img, kDpi));
  const auto inGrigio = Ordinate(p.Rigature());
  ASSERT_EQ(aColori.size(), 5u);
  ASSERT_EQ(inGrigio.size(), 5u);
  for (size_t i = 0; i < aColori.size(); ++i)
    AttesoVicino(aColori[i], inGrigio[i].x0, inGrigio[i].y0, inGrigio[i].x1, inGrigio[i].y1, "");

  Rigature::TMaschera m;
  m.largo = kLargo;
  m.alto = kAlto;
  m.pixel.resize(p.pixel.size());
  for (size_t i = 0; i < m.pixel.size(); ++i) m.pixel[i] = p.pixel[i] < 128;
  std::vector<unsigned char> dellaRiga;
  Rigature::TrovaInPixel(m, kDpi, &dellaRiga);
  ASSERT_EQ(dellaRiga.size(), m.pixel.size());
  long rigaTolta = 0, rigaRimasta = 0, testoTolto = 0;
  const double k = kDpi / 72;
  for (int y = 0; y < kAlto; ++y)
    for (int x = 0; x < kLargo; ++x) {
      const size_t i = static_cast<size_t>(y) * kLargo + x;
      if (!m.pixel[i]) {
        EXPECT_FALSE(dellaRiga[i]);
        continue;
      }
      const bool suRiga = std::fabs(y + 0.5 - 100 * k) < 2 || std::fabs(y + 0.5 - 122 * k) < 2 ||
                          std::fabs(y + 0.5 - 144 * k) < 2 || std::fabs(x + 0.5 - 60 * k) < 2 ||
                          std::fabs(x + 0.5 - 520 * k) < 2;
      if (suRiga)
        (dellaRiga[i] ? rigaTolta : rigaRimasta)++;
      else if (dellaRiga[i])
        ++testoTolto;
    }
  EXPECT_GT(rigaTolta, 0);
  EXPECT_EQ(rigaRimasta, 0);
  EXPECT_EQ(testoTolto, 0);
}

TEST(Rigature, APictureWithNothingOrNoSizeHasNoRules) {
  TPagina p;
  EXPECT_TRUE(p.Rigature().empty());
  EXPECT_TRUE(Rigature::Trova(p.pixel.data(), 0, kAlto, kLargo, kDpi).empty());
  EXPECT_TRUE(Rigature::Trova(nullptr, kLargo, kAlto, kLargo, kDpi).empty());
  EXPECT_TRUE(Rigature::Trova(p.pixel.data(), kLargo, kAlto, kLargo, 0).empty());
  Rigature::TMaschera corta;
  corta.largo = 10;
  corta.alto = 10;
  EXPECT_TRUE(Rigature::TrovaInPixel(corta, kDpi).empty());
}
