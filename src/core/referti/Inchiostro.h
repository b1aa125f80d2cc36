#pragma once
// The colour a word is printed in, read from its page's picture: a text
// layer names fonts but not colours, and laboratories mark values in red.
#include <cstdint>

namespace Inchiostro {

// A page's picture: pixels 0xAARRGGBB, one uint32_t each, rows top down
// `passo` pixels apart.
struct TImmagine {
  const std::uint32_t* pixel = nullptr;
  int larghezza = 0, altezza = 0, passo = 0;
};

// True when the ink inside the box (in pixels, clipped to the picture) is
// red: most of the pixels set apart from the box's paper have a red hue and
// enough colour to tell. Black, grey, brown, orange, pink paper under black
// ink, too few inked pixels: false.
bool Rosso(const TImmagine& img, double x0, double y0, double x1, double y1);

}  // namespace Inchiostro
