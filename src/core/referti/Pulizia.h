#pragma once
// The picture of a scanned or photographed page made fit for reading: the
// sheet found on the desk and set flat, its paper evened out, black and
// white, upright and straight, its ruling lines found and wiped. What was
// done is kept, to bring a point read on the cleaned page back onto the
// picture as it came.
#include <functional>
#include <memory>
#include <vector>

#include "core/referti/Rigature.h"

struct Pix;

namespace Pulizia {

// Where a point of the cleaned picture lies on the picture as it came: undoes
// the slant's rotation about the centre, the quarter turns, then the sheet's
// perspective.
struct TRitorno {
  int largo = 0, alto = 0;  // the picture as it came
  // The sheet set flat: the picture of largoFoglio x altoFoglio pixels whose
  // point (x, y) lies on the picture as it came at
  // ((a x + b y + c) / (g x + h y + 1), (d x + e y + f) / (g x + h y + 1)).
  bool prospettiva = false;
  double coefficienti[8] = {1, 0, 0, 0, 1, 0, 0, 0};
  int largoFoglio = 0, altoFoglio = 0;
  int quarti = 0;     // clockwise quarter turns applied to the sheet
  double angolo = 0;  // then a rotation by this many radians, clockwise, about the centre
  void Punto(double x, double y, double& xo, double& yo) const;
};

// A page cleaned. The pictures are Leptonica's, owned here.
struct TPagina {
  TPagina();
  ~TPagina();
  TPagina(const TPagina&) = delete;
  TPagina& operator=(const TPagina&) = delete;
  Pix* grigia = nullptr;   // grey, paper white, rules wiped
  Pix* binaria = nullptr;  // the same in black and white (1 ink)
  // Whether the paper's light was evened out.
  bool uniformata = false;
  // The picture to read: the grey one, its paper made white (grain, stripes
  // and shading gone), for scans and photos alike; the black and white one
  // breaks thin, faint strokes, and a paper left grey gives Tesseract's own
  // threshold specks to read.
  Pix* DaLeggere() const;
  TRitorno ritorno;
  // The table's ruling lines found (and wiped), in pixels of the cleaned
  // picture; lines along the picture's edge are wiped but not given.
  std::vector<Rigature::TSegmento> rigature;
};

// The clockwise quarter turns that set a page upright, given its grey and its
// black and white picture; 0 when unsure.
using TOrientamento = std::function<int(Pix* grigia, Pix* binaria)>;

// Cleans an 8-bit grey picture (0 black) taken at `dpi`. False when the
// picture cannot be held.
bool Pulisci(const unsigned char* pixel, int largo, int alto, int bytePerRiga, double dpi,
             const TOrientamento& orientamento, TPagina& pagina);

// The four corners of a sheet lying on a darker desk (top left, top right,
// bottom right, bottom left; x and y in pixels); false when the picture shows
// no such sheet: a scan, whose paper reaches its edges, or a sheet too small
// or too misshapen to be a page.
bool AngoliFoglio(const unsigned char* pixel, int largo, int alto, int bytePerRiga, double angoli[8]);

}  // namespace Pulizia
