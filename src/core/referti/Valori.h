#pragma once
// Rows and values: a result row read from a line, either under a table's
// columns or, without headings, by its pattern (name, value, flag, unit,
// reference). Both ways share the reading of a value, of the laboratory's
// flags beside it and of a reference.
#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/referti/Colonne.h"
#include "core/referti/Linee.h"
#include "core/referti/Referto.h"

namespace LetturaParole {

// Flags a laboratory glues to the end of a value ("245*", "5,6H"), longer
// ones first where one ends another.
extern const char* const kSegniAttaccati[7];
// Prefixes glued to a reference ("v.n.70-110", "rif.:<5"), folded, longer
// ones first where one begins another.
extern const char* const kPrefissiAttaccati[9];

// A laboratory's flag standing as a word of its own ("H", "**", "critico").
bool Segnalazione(const std::string& s);
// A flag glued to the end of a value: the value and the flag apart, when
// the rest is a number (or a value in words with a star).
std::pair<std::string, std::string> SenzaSegnoAttaccato(const std::string& s);
// Adds a flag to the row's own (critical ones mark the row critical).
void Segna(TRigaReferto& r, const std::string& segno);

// The text of a reference without its brackets or its prefix: "(70 - 110)",
// "v.n. 70 - 110", "V.R.: < 200".
std::string Riferimento(std::string s);

// Methods, notes, comments, advice, signatures, legal text and page numbers:
// lines that are not rows, whatever the columns.
bool Nota(const TLinea& l);

struct TLettura {
  TRigaReferto riga;
  std::vector<const TParolaReferto*> usate;
  bool grassetto = false;  // its value in bold, its name not
  bool rosso = false;      // its value in red
  // The name's and the reference's words as printed, before their
  // punctuation and brackets were taken off (the line below may carry them on).
  std::string testoEsame, testoRiferimento;
  bool nomeSeguito = false;  // the name went on on the line below
};

// The row of a line under the columns `c`; `nome` the words of an exam's name
// wrapped onto the lines around a value set in the middle of its row.
std::optional<TLettura> RigaInColonne(const TLinea& l, const TColonne& c,
                                      const std::vector<const TParolaReferto*>& nome = {});

// A line `l` under the row read from line `riga` under the columns `c` that
// carries on its cells: the rest of an exam's name wrapped in its cell, the
// second line of a reference set on two. `fineNomi`: where the widest name
// of the table ends. True when the row took it.
bool Prosegui(const TLinea& riga, const TColonne& c, double fineNomi, const TLinea& l, TLettura& lettura);

// A line `l` right above a row read under the columns `c` without a
// reference, that holds the first line of the row's reference set on two
// lines around the row's own (`dopo` the line below the row, if any). True
// when the row took it.
bool Precede(const TColonne& c, const TLinea& l, const TLinea* dopo, TLettura& lettura);

// The row of a line read by its pattern, without headings.
std::optional<TLettura> RigaPerSchema(const TLinea& l);

}  // namespace LetturaParole
