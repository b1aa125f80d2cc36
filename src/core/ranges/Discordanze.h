#pragma once
// Records whose alarm mark and result disagree, for a review of the marks:
// the mark is the user's, the reading only a hint, so neither corrects the
// other.
#include <string>

#include "core/ranges/Riferimenti.h"

class TScheda;

enum class TDiscordanza {
  Nessuna,
  FuoriNonAllarmante,   // the result reads above, below or outside its reference; not marked alarming
  AllarmanteNellaNorma  // marked alarming; the result reads within its reference
};

// The record read with its patient, unit and exam (LeggiScheda), or with a
// reading the caller already has.
TDiscordanza Discordanza(const TScheda& scheda);
TDiscordanza Discordanza(const TScheda& scheda, TValutazione valutazione);

// Above, below or outside the reference values.
bool FuoriRiferimento(TValutazione valutazione);

// Records whose outcome ("NELLA NORMA", "FUORI NORMA": the laboratory's
// verdict an import wrote, or the person's) and the reading of the result
// disagree. The outcome stands, as the laboratory knows its own method; the
// disagreement is only shown.
enum class TDiscordanzaEsito {
  Nessuna,
  NellaNormaMaFuori,  // outcome "NELLA NORMA"; the result reads above, below or outside
  FuoriNormaMaNella   // outcome "FUORI NORMA"; the result reads within
};
TDiscordanzaEsito DiscordanzaEsito(const TScheda& scheda, TValutazione valutazione);
TDiscordanzaEsito DiscordanzaEsito(const std::string& esito, TValutazione valutazione);
