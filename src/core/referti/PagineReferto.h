#pragma once
// The pages of a report's PDF drawn as pictures, for the review to show
// beside the rows read from them.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// A page drawn: 32-bit pixels 0xAARRGGBB, row after row, no padding.
struct TImmaginePagina {
  int largo = 0, alto = 0;
  double dpi = 0;  // pixels per inch: a point is dpi / 72 pixels
  std::vector<std::uint32_t> pixel;
};

class TPagineReferto {
 public:
  // Opens the PDF at `percorso` (a path in the local encoding); a file that is
  // not a readable PDF has no pages.
  explicit TPagineReferto(const std::string& percorso);
  ~TPagineReferto();
  TPagineReferto(const TPagineReferto&) = delete;
  TPagineReferto& operator=(const TPagineReferto&) = delete;

  int Pagine() const;
  // Page `n`'s width and height in points, as it is drawn and read; false for
  // a page that is not there.
  bool Misura(int n, double& largo, double& alto) const;
  // Draws page `n` (from 0) at `dpi`, kept within a bounded size whatever page
  // size the file declares; false for a page that is not there or not drawn.
  bool Disegna(int n, double dpi, TImmaginePagina& immagine) const;

 private:
  struct TDati;
  std::unique_ptr<TDati> d_;
};
