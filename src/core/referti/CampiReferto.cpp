/*
 * Turns a header's two-digit-year date into dd/mm/yyyy and joins a surname and a name into the
 * patient text.
 */
#include "core/referti/CampiReferto.h"

#include <algorithm>
#include <cstdlib>

#include "core/common/Testo.h"

namespace CampiReferto {

namespace {

bool Cifre(const std::string& s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Gregorian rule: 2000 is a leap year, 1900 is not.
bool Bisestile(int a) { return (a % 4 == 0 && a % 100 != 0) || a % 400 == 0; }

}  // namespace

std::string DataDueCifre(const std::string& testo, int anno) {
  if (anno < 100) return {};
  const std::string s = Testo::Trim(testo);
  const size_t a = s.find_first_of("/-.");
  if (a == std::string::npos) return {};
  // The second separator must repeat the first, so "04/11-24" is refused.
  const size_t b = s.find(s[a], a + 1);
  if (b == std::string::npos) return {};
  const std::string g = s.substr(0, a), m = s.substr(a + 1, b - a - 1), y = s.substr(b + 1);
  if (!Cifre(g) || !Cifre(m) || y.size() != 2 || !Cifre(y) || g.size() > 2 || m.size() > 2) return {};
  const int giorno = std::atoi(g.c_str()), mese = std::atoi(m.c_str());
  int intero = (anno / 100) * 100 + std::atoi(y.c_str());
  // With `anno` 2024, "12/05/24" stays 2024 while "12/05/99" gives 2099, past 2024, so 1999.
  if (intero > anno) intero -= 100;
  // February allows 29 here; the next check refuses it once the full year is known not to be leap.
  static const int kGiorni[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (mese < 1 || mese > 12 || giorno < 1 || giorno > kGiorni[mese - 1]) return {};
  if (mese == 2 && giorno == 29 && !Bisestile(intero)) return {};
  // Day and month are already 1..31 and 1..12, so two digits always suffice.
  auto due = [](int v) {
    return std::string(1, static_cast<char>('0' + v / 10)) + static_cast<char>('0' + v % 10);
  };
  return due(giorno) + "/" + due(mese) + "/" + std::to_string(intero);
}

std::string Paziente(const std::string& cognome, const std::string& nome) {
  const std::string c = Testo::Trim(cognome), n = Testo::Trim(nome);
  return c.empty() || n.empty() ? std::string() : c + " " + n;
}

}  // namespace CampiReferto
