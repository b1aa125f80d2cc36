#pragma once
// Table structure: where a table's columns lie on its page. Found from its
// heading cells (over one to three lines: a heading cell may wrap) and from
// the body's own alignment: the gutters that no word of the table's rows
// covers and the blocks of words set one under the other. Ruling lines
// drawn on the page, where the caller found them, are gutters too.
#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

#include "core/referti/Linee.h"
#include "core/referti/Ruoli.h"

namespace LetturaParole {

// A heading cell and the stretch of the page its column takes.
struct TCella {
  double x0 = 0, x1 = 0;
  TColonna colonna = TColonna::Altra;
};

struct TColonne {
  std::vector<TCella> celle;  // left to right
  // The body's gutters: stretches between the headings' cells that no word of
  // the table's rows covers. A run of words across one is two columns' words.
  std::vector<std::pair<double, double>> corridoi;
  // The body's own columns, where its rows' words lie one under the other,
  // each with the heading's cell it stands under (numbers set right under a
  // heading set in the middle overlap no heading's words).
  std::vector<std::pair<std::pair<double, double>, size_t>> blocchi;
  // The body's columns were given to the headings by their order (a
  // fixed-width page whose headings run past their columns): a word lies in
  // the heading's column its body column was given, wherever the heading is.
  bool perOrdine = false;
  // Where vertical rulings cross the body: a cell's bound whatever the words
  // on either side say.
  std::vector<double> rigate;
};

// The column headings starting at line i, over one to three lines, with the
// number of lines they take. Vertical rulings crossing the heading lines
// bound its cells: a heading's words belong to the ruled cell they begin in,
// however far past it they run.
std::optional<std::pair<TColonne, size_t>> Intestazione(const std::vector<TLinea>& linee, size_t i,
                                                        const std::vector<TSegmento>& rigature = {});

// The body's gutters and blocks under the headings `c`, from the table's
// lines [da, a). Vertical rulings crossing the body part its columns as a
// gutter does (none where the page was not looked at for them).
void Corridoi(const std::vector<TLinea>& linee, size_t da, size_t a, TColonne& c,
              const std::vector<TSegmento>& rigature = {});

// The cell a stretch [x0, x1] overlaps most, if any.
std::optional<size_t> CellaSotto(const TColonne& c, double x0, double x1);
// The cell a stretch [x0, x1] falls in: the one it overlaps most; or else the
// one in the same band between the body's gutters (a note set left in its
// column, under a heading set in the middle); or else the nearest.
size_t CellaDi(const TColonne& c, double x0, double x1);
// The cell a stretch [x0, x1] is known to lie in: the heading's cell it
// overlaps, or the body's column under a cell it lies in.
std::optional<size_t> CellaCerta(const TColonne& c, double x0, double x1);
// A field cut where it runs across one of the body's gutters between two
// columns, or across a vertical ruling.
std::vector<TCampo> PerCorridoi(const TLinea& l, const TCampo& campo, const TColonne& c);

}  // namespace LetturaParole
