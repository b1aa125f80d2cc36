#pragma once
// The ruling lines of a page found in its picture: long straight runs of ink,
// horizontal or vertical, as a table's rules and cell borders are drawn. Any
// producer draws its grid this way, whatever the text layer says about it.
#include <cstddef>
#include <vector>

#include "core/referti/Inchiostro.h"

namespace Rigature {

// One rule, from (x0, y0) to (x1, y1) along its middle: left to right for a
// horizontal one, top to bottom for a vertical one. Units: those of the
// picture's caller (points on the page, or pixels for TrovaInPixel).
struct TSegmento {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  double spessore = 0;
  bool orizzontale = true;
};

// A picture of ink: one byte a pixel, non-zero where inked, rows top down.
struct TMaschera {
  int largo = 0, alto = 0;
  std::vector<unsigned char> pixel;
  bool Inchiostro(int x, int y) const { return pixel[static_cast<size_t>(y) * largo + x] != 0; }
};

// The rules of an ink picture taken at `dpi`, in pixels. When `dellaRiga` is
// given, it is set to the size of the picture with the pixels that belong to
// a rule marked: what to wipe to leave the text alone.
std::vector<TSegmento> TrovaInPixel(const TMaschera& inchiostro, double dpi,
                                    std::vector<unsigned char>* dellaRiga = nullptr);

// The rules of an 8-bit grey picture (0 black) taken at `dpi`, in points.
std::vector<TSegmento> Trova(const unsigned char* grigi, int largo, int alto, int bytePerRiga, double dpi);
// The same from the colour picture a text page is drawn in, in points.
std::vector<TSegmento> Trova(const Inchiostro::TImmagine& immagine, double dpi);

}  // namespace Rigature
