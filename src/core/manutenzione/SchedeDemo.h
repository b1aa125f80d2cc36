#pragma once
// Plausible records for trying the program and for benchmarks: Italian
// patients with valid fiscal codes, real exams with their units and
// reference values, dates spread over years, about one in ten alarming.
// The same seed always gives the same records, on every machine.
#include <cstdint>
#include <vector>

#include "core/archive/Scheda.h"

class TSchedeDemo {
 public:
  explicit TSchedeDemo(std::uint64_t seme);
  TScheda Prossima();

 private:
  struct TPaziente;
  std::uint64_t Numero();
  // 0 .. n - 1
  int Fino(int n) { return static_cast<int>(Numero() % static_cast<std::uint64_t>(n)); }
  TPaziente Paziente(int indice) const;

  std::uint64_t seme_;
  std::uint64_t stato_;
};

// Appends `quante` demo records made from `seme` to the archive.
class TArchivio;
void AccodaSchedeDemo(TArchivio& archivio, int quante, std::uint64_t seme);

// A household's archive that looks real: five people of a family (both sexes,
// a child, an elderly man) with valid personal fiscal codes, each with
// periodic panels of the same exams over years; values drift slowly, a few
// fall outside their reference, references split by sex or graded where
// laboratories print them so; three of them change laboratory once, and the
// second prints its exams under other names ("HGB", "GLU - Glucosio") and a
// few in other units. Always the same records.
std::vector<TScheda> SchedeFamiglia();
void AccodaSchedeFamiglia(TArchivio& archivio);
