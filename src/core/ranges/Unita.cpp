#include "core/ranges/Unita.h"

#include "core/common/Testo.h"

// Placeholder until the full unit table lands.
std::string UnitaCanonica(const std::string& unita) { return Testo::MinuscoleAscii(Testo::Trim(unita)); }

bool StessaUnita(const std::string& a, const std::string& b) { return UnitaCanonica(a) == UnitaCanonica(b); }

std::optional<double> Converti(const std::string&, double valore, const std::string& da, const std::string& a) {
  if (StessaUnita(da, a)) return valore;
  return std::nullopt;
}
