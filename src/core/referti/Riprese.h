#pragma once
// Tables taken up again without their headings: a word processor sets each
// section of a report, or the rest of a table after a break, as a table of
// its own with its own column widths, under headings printed once above the
// first. Such a block's columns are found from its own rows' alignment and
// given to the headings' cells by their order and by what they hold.
#include <deque>
#include <vector>

#include "core/referti/Colonne.h"
#include "core/referti/Linee.h"

namespace LetturaParole {

// `sotto[i]`: the columns line i is read under (none outside tables);
// `candidata[i]`: whether line i may be a row. A block of rows whose own
// columns the headings' places misread gets columns of its own, kept in
// `nuove`, and its lines are pointed at them.
// A vertical ruling across a row is the bound of two of its columns.
void Riprese(const std::vector<TLinea>& linee, const std::vector<bool>& candidata,
             std::vector<const TColonne*>& sotto, std::deque<TColonne>& nuove,
             const std::vector<TSegmento>& rigature = {});

}  // namespace LetturaParole
