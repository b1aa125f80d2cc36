#pragma once
// Column roles: what each column of a table holds, from its heading under
// its usual names, and for each word of a table's line the column it is
// read in. Columns under headings the reading does not know (earlier
// results, dates, methods, notes) are kept apart and their words ignored.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/referti/Linee.h"

namespace LetturaParole {

enum class TColonna { Esame, Risultato, Um, Riferimento, Segnalazione, Altra };

// A column's heading as tables print it, in folded words.
struct TNomeColonna {
  TColonna colonna;
  std::vector<const char*> parole;
};

// The headings the reading knows, longer names first where one begins another.
const std::vector<TNomeColonna>& NomiColonne();

// A run of column names filling folded words [da, a): each name's first word
// and its column; none when a word is no part of a name.
std::optional<std::vector<std::pair<size_t, TColonna>>> NomiIn(const std::vector<std::string>& w, size_t da,
                                                               size_t a);

struct TColonne;

// The column of each word of a line under the table's columns `c`; none for
// prose running across the table.
std::optional<std::vector<TColonna>> ColonneDi(const TLinea& l, const TColonne& c);

}  // namespace LetturaParole
