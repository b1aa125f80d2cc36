// The colour of a word read from its page's picture: red ink is the
// laboratory's mark, and nothing that only looks warm may pass for it.
#include "core/referti/Inchiostro.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

constexpr std::uint32_t kBianco = 0xffffffff;

// A 40×20 picture of `carta` with a word-like block of strokes in `inchiostro`
// inside the box (10,5)-(30,15): every other column inked, as glyph stems are.
// `sfuma`: the strokes' edges mixed half and half with the paper, as smoothing
// draws them.
std::vector<std::uint32_t> Parola(std::uint32_t carta, std::uint32_t inchiostro, bool sfuma = false) {
  std::vector<std::uint32_t> px(40 * 20, carta);
  auto misto = [](std::uint32_t a, std::uint32_t b) {
    std::uint32_t m = 0xff000000;
    for (int s = 0; s < 24; s += 8) m |= ((((a >> s) & 0xff) + ((b >> s) & 0xff)) / 2) << s;
    return m;
  };
  for (int y = 6; y < 14; ++y)
    for (int x = 11; x < 29; x += 2) {
      px[y * 40 + x] = inchiostro;
      if (sfuma) px[y * 40 + x + 1] = misto(carta, inchiostro);
    }
  return px;
}

bool Rosso(const std::vector<std::uint32_t>& px, double x0 = 10, double y0 = 5, double x1 = 30,
           double y1 = 15) {
  Inchiostro::TImmagine img;
  img.pixel = px.data();
  img.larghezza = 40;
  img.altezza = 20;
  img.passo = 40;
  return Inchiostro::Rosso(img, x0, y0, x1, y1);
}

}  // namespace

TEST(Inchiostro, RedInksAreMarksOtherColoursAreNot) {
  struct Caso {
    const char* nome;
    std::uint32_t carta, inchiostro;
    bool rosso;
  } casi[] = {
      {"rosso puro", kBianco, 0xffff0000, true},
      {"rosso scuro", kBianco, 0xff8b0000, true},
      {"cremisi", kBianco, 0xffdc143c, true},
      {"rosso chiaro", kBianco, 0xffe06666, true},
      {"rosso su riga grigia", 0xfff2f2f2, 0xffe00000, true},
      {"nero", kBianco, 0xff000000, false},
      {"grigio", kBianco, 0xff777777, false},
      {"blu", kBianco, 0xff1f4e9c, false},
      {"arancio", kBianco, 0xffe08000, false},
      {"marrone", kBianco, 0xff8b4513, false},
      {"magenta", kBianco, 0xffc00080, false},
      {"rosa pallido, poco colore", kBianco, 0xffd8b0b0, false},
      {"nero su sfondo rosa", 0xfff6c8c8, 0xff000000, false},
      {"nero su sfondo giallo", 0xffffee88, 0xff000000, false},
  };
  for (const Caso& c : casi) {
    EXPECT_EQ(Rosso(Parola(c.carta, c.inchiostro)), c.rosso) << c.nome;
    // Smoothed edges keep the ink's hue: the reading does not change.
    EXPECT_EQ(Rosso(Parola(c.carta, c.inchiostro, true)), c.rosso) << c.nome << " (sfumato)";
  }
}

TEST(Inchiostro, TooLittleInkOrNoBoxTellsNothing) {
  // Three red pixels: a speck, not a word.
  std::vector<std::uint32_t> poco(40 * 20, kBianco);
  for (int x : {12, 14, 16}) poco[10 * 40 + x] = 0xffff0000;
  EXPECT_FALSE(Rosso(poco));
  // Blank paper, a box off the picture, an empty or reversed box, NaN.
  const auto rossa = Parola(kBianco, 0xffff0000);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_FALSE(Rosso(std::vector<std::uint32_t>(40 * 20, kBianco)));
  EXPECT_FALSE(Rosso(rossa, 50, 30, 80, 60));
  EXPECT_FALSE(Rosso(rossa, -30, -20, -1, -1));
  EXPECT_FALSE(Rosso(rossa, 20, 5, 20, 15));
  EXPECT_FALSE(Rosso(rossa, 30, 15, 10, 5));
  EXPECT_FALSE(Rosso(rossa, nan, 5, 30, 15));
  // A box running off the picture is clipped, not refused.
  EXPECT_TRUE(Rosso(rossa, 10, 5, 30, std::numeric_limits<double>::infinity()));
  EXPECT_TRUE(Rosso(rossa, -1e9, -1e9, 1e9, 1e9));
  // A box over a black word beside a red one reads the box's own ink only.
  auto due = Parola(kBianco, 0xff000000);
  for (int y = 6; y < 14; ++y) due[y * 40 + 35] = due[y * 40 + 37] = 0xffff0000;
  EXPECT_FALSE(Rosso(due));
  EXPECT_TRUE(Rosso(due, 33, 5, 40, 15));
}
