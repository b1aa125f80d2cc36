/*
 * Table-driven tests of `Naviga`, which turns a navigation command, the current position (`kNuova`
 * for a new record) and the archive's record count into one step: nothing, an empty-archive
 * message (with or without clearing the position), or showing a record number. A second test
 * checks `PosizioneDaTesto`, which reads a position label into a positive number or `kNuova`.
 */
#include "core/archive/Navigazione.h"

#include <gtest/gtest.h>

namespace {
using C = TComandoNavigazione;
using A = TPassoNavigazione::Azione;
// A position with no record number; the label test shows blank, zero, negative, malformed and
// out-of-range text all read as this.
constexpr std::optional<int> kNuova = std::nullopt;

struct TCaso {
  C comando;
  std::optional<int> posizione;
  int conta;
  TPassoNavigazione atteso;
};

// The third field is `svuotaPosizione`; in the table only next on an empty archive sets it.
const TPassoNavigazione kNulla{A::Nessuna, 0, false};
const TPassoNavigazione kVuoto{A::ArchivioVuoto, 0, false};
const TPassoNavigazione kVuotoSvuota{A::ArchivioVuoto, 0, true};
// Expected step showing record `n`; showing a record never clears the position.
TPassoNavigazione M(int n) { return {A::Mostra, n, false}; }

const char* Nome(C c) {
  switch (c) {
    case C::Primo:
      return "Primo";
    case C::Indietro:
      return "Indietro";
    case C::Avanti:
      return "Avanti";
    case C::Ultimo:
      return "Ultimo";
  }
  // Reached only for a value outside the four enumerators, so the failure message always has a
  // name.
  return "?";
}
}  // namespace

TEST(Navigazione, DecidesFromPositionAndCount) {
  // Cases read as (command, position, count, expected step); in the last two, next from 7 of 5
  // does nothing, while previous from 9 of 5 falls back to record 5.
  const TCaso casi[] = {
      // Empty archive: a message; only next empties the position.
      {C::Primo, kNuova, 0, kVuoto},
      {C::Ultimo, kNuova, 0, kVuoto},
      {C::Avanti, kNuova, 0, kVuotoSvuota},
      {C::Avanti, 3, 0, kVuotoSvuota},
      {C::Indietro, kNuova, 0, kVuoto},
      {C::Indietro, 3, 0, kVuoto},
      // Previous on record 1 never looks at the count.
      {C::Indietro, 1, 0, kNulla},
      {C::Indietro, 1, 5, kNulla},
      // From a new record both next and previous show record 1.
      {C::Avanti, kNuova, 5, M(1)},
      {C::Indietro, kNuova, 5, M(1)},
      {C::Primo, 4, 5, M(1)},
      {C::Ultimo, 2, 5, M(5)},
      {C::Ultimo, kNuova, 1, M(1)},
      {C::Avanti, 2, 5, M(3)},
      {C::Avanti, 4, 5, M(5)},
      {C::Avanti, 5, 5, kNulla},
      {C::Avanti, 1, 1, kNulla},
      {C::Indietro, 2, 5, M(1)},
      {C::Indietro, 3, 3, M(2)},
      {C::Indietro, 5, 5, M(4)},
      // Records gone behind the screen's back.
      {C::Avanti, 7, 5, kNulla},
      {C::Indietro, 9, 5, M(5)},
  };
  for (const TCaso& c : casi) {
    TPassoNavigazione r = Naviga(c.comando, c.posizione, c.conta);
    // `value_or(0)` prints a new record as "from 0", which no real position can be, since "0"
    // reads as new.
    EXPECT_TRUE(r == c.atteso) << Nome(c.comando) << " from " << c.posizione.value_or(0) << " of " << c.conta
                               << ": got action " << static_cast<int>(r.azione) << " record " << r.numero
                               << " empty " << r.svuotaPosizione;
  }
}

TEST(Navigazione, ReadsThePositionLabel) {
  const std::pair<std::string, std::optional<int>> casi[] = {
      {"", kNuova},  {"   ", kNuova}, {"1", 1},       {" 12 \t", 12},
      {"0", kNuova}, {"-3", kNuova},  {"2a", kNuova}, {"99999999999", kNuova}};
  // "99999999999" is past the range of `int` and reads as new rather than as a wrapped number.
  for (const auto& [testo, atteso] : casi) EXPECT_EQ(PosizioneDaTesto(testo), atteso) << "'" << testo << "'";
}
