#include "core/referti/Accorcia.h"

#include <cctype>
#include <cstring>
#include <vector>

#include "core/archive/Scheda.h"
#include "core/common/Testo.h"

namespace {
constexpr char kPuntini = '\x85';  // "…" in Windows-1252

bool Separatore(char c) { return c == '-' || c == ':' || c == ';'; }
bool Lettera(char c) {
  const auto b = static_cast<unsigned char>(c);
  return std::isalpha(b) || (b >= 0xC0 && b != 0xD7 && b != 0xF7);
}
bool Cifra(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// Blanks beside ":" and ";", and around the dash of a range between two
// numbers, say nothing: "M: 13 - 17" is "M:13-17". A dash that may be a
// sign ("-3 - +3", "5 - -2") keeps its blanks.
std::string SenzaSpaziSeparatori(const std::string& s) {
  std::string r;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != ' ') {
      r += s[i];
      continue;
    }
    std::size_t j = i;
    while (j < s.size() && s[j] == ' ') ++j;
    if (j < s.size() && s[j] == '-' && !r.empty() && Cifra(r.back())) {
      std::size_t k = j + 1;
      while (k < s.size() && s[k] == ' ') ++k;
      if (k > j + 1 && k < s.size() && Cifra(s[k])) {
        r += '-';
        i = k - 1;
        continue;
      }
    }
    const bool dopo = !r.empty() && (r.back() == ':' || r.back() == ';');
    const bool prima = j < s.size() && (s[j] == ':' || s[j] == ';');
    if (!dopo && !prima && !r.empty() && j < s.size()) r += ' ';
    i = j - 1;
  }
  return r;
}

// Words that belong to how a bound is said, not to a band's name.
bool ParolaDiConfronto(const std::string& parola) {
  static const char* const kParole[] = {"fino",      "sino",      "oltre",     "inferiore",
                                        "inferiori", "superiore", "superiori", "minore",
                                        "maggiore",  "uguale",    "compreso",  "compresi"};
  const std::string p = Testo::Piega(parola);
  for (const char* k : kParole)
    if (p == k) return true;
  return false;
}

// The last word naming a band: four letters or more, then maybe a colon,
// then a number or a comparator. Its start and the end of what goes with it
// (blanks and the colon); none when there is no such word.
bool UltimaParolaDiFascia(const std::string& s, std::size_t& inizio, std::size_t& fine) {
  bool trovata = false;
  for (std::size_t i = 0; i < s.size();) {
    if (!Lettera(s[i])) {
      ++i;
      continue;
    }
    const std::size_t a = i;
    while (i < s.size() && (Lettera(s[i]) || s[i] == '\'' || s[i] == '.')) ++i;
    const std::string parola = s.substr(a, i - a);
    std::size_t j = i;
    while (j < s.size() && s[j] == ' ') ++j;
    if (j < s.size() && s[j] == ':') ++j;
    while (j < s.size() && s[j] == ' ') ++j;
    const bool numero =
        j < s.size() && (Cifra(s[j]) || s[j] == '<' || s[j] == '>' ||
                         ((s[j] == '-' || s[j] == '+') && j + 1 < s.size() && Cifra(s[j + 1])));
    std::size_t lettere = 0;
    for (char c : parola) lettere += Lettera(c);
    if (numero && lettere >= 4 && !ParolaDiConfronto(parola)) {
      inizio = a;
      fine = j;
      trovata = true;
    }
  }
  return trovata;
}
}  // namespace

std::string Accorciato(const std::string& testo, std::size_t capacita, bool fasce) {
  if (testo.size() <= capacita) return testo;
  std::string t = SenzaSpaziSeparatori(testo);
  if (t.size() <= capacita) return t;
  if (capacita == 0) return std::string();
  // Band names go before numbers: the numbers are what the field is for.
  std::size_t inizio = 0, fine = 0;
  while (fasce && UltimaParolaDiFascia(t, inizio, fine)) {
    t.erase(inizio, fine - inizio);
    if (t.size() + 1 <= capacita) return t + kPuntini;
  }
  // The end, at a blank or separator when one is near enough.
  std::size_t taglio = capacita - 1;
  for (std::size_t i = capacita - 1; i > capacita / 2; --i)
    if (t[i] == ' ' || t[i] == ';') {
      taglio = i;
      break;
    }
  t.resize(taglio);
  while (!t.empty() && (t.back() == ' ' || Separatore(t.back()) || t.back() == ',')) t.pop_back();
  return t + kPuntini;
}

void AccorciaRiga(TRigaReferto& riga) {
  const struct {
    std::string* testo;
    std::string* intero;
    Campo campo;
    bool fasce;
  } campi[] = {{&riga.risultato, &riga.risultatoIntero, Campo::Risultato, false},
               {&riga.um, &riga.umIntera, Campo::UM, false},
               {&riga.riferimento, &riga.riferimentoIntero, Campo::Rife, true}};
  for (const auto& c : campi) {
    const std::size_t capacita = InfoCampo(c.campo).capacita;
    if (c.testo->size() <= capacita) continue;
    *c.intero = *c.testo;
    *c.testo = Accorciato(*c.testo, capacita, c.fasce);
  }
}
