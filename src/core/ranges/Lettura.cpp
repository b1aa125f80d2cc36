#include "core/ranges/Lettura.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <vector>

#include "core/archive/Scheda.h"
#include "core/checks/Identificativi.h"
#include "core/common/Testo.h"
#include "core/ranges/Unita.h"

namespace {

// ---------------------------------------------------------------- dates

bool Bisestile(int a) { return (a % 4 == 0 && a % 100 != 0) || a % 400 == 0; }

int GiorniDelMese(int mese, int anno) {
  static const int kGiorni[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return mese == 2 && Bisestile(anno) ? 29 : kGiorni[mese - 1];
}

// Days since a fixed origin, for differences.
long NumeroGiorno(const TData& d) {
  int a = d.anno;
  const int m = d.mese;
  a -= m <= 2;
  const long era = (a >= 0 ? a : a - 399) / 400;
  const long ae = a - era * 400;
  const long gda = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d.giorno - 1;
  const long gde = ae * 365 + ae / 4 - ae / 100 + gda;
  return era * 146097 + gde;
}

// ---------------------------------------------------------------- text

bool Cifra(char c) { return c >= '0' && c <= '9'; }
bool Spazio(char c) { return static_cast<unsigned char>(c) <= 32; }
bool Lettera(char c) { return (c >= 'a' && c <= 'z') || static_cast<unsigned char>(c) == 0xB5; }
bool Alfanumerico(char c) { return Lettera(c) || Cifra(c); }

void SaltaSpazi(const std::string& s, size_t& i, size_t fine) {
  while (i < fine && Spazio(s[i])) ++i;
}

// Letters folded, accented vowels to plain, dashes to "-", apostrophes to
// "'": byte for byte, so positions stay those of the original text.
std::string Piega(const std::string& testo) {
  return Testo::Piega(testo, Testo::kPiegaSegni | Testo::kPiegaUtf8);
}

// The words of a folded text, blanks collapsed.
std::string Compatto(const std::string& s, size_t a, size_t b) {
  std::string r;
  for (size_t i = a; i < b; ++i) {
    if (Spazio(s[i])) {
      if (!r.empty() && r.back() != ' ') r += ' ';
    } else {
      r += s[i];
    }
  }
  while (!r.empty() && r.back() == ' ') r.pop_back();
  return r;
}

// The original text of a part, blanks collapsed, for the hint.
std::string Citazione(const std::string& originale, size_t a, size_t b) { return Compatto(originale, a, b); }

// A word sequence ("fino a") at i, any blanks between the words, the last
// not followed by a letter; i moved past it and the blanks after.
bool Parole(const std::string& s, size_t& i, size_t fine, const char* parole) {
  size_t j = i;
  const char* p = parole;
  while (*p) {
    const char* q = std::strchr(p, ' ');
    const size_t n = q ? static_cast<size_t>(q - p) : std::strlen(p);
    if (j + n > fine || s.compare(j, n, p, n) != 0) return false;
    j += n;
    if (j < fine && Lettera(s[j])) return false;
    if (q) {
      if (j >= fine || !Spazio(s[j])) return false;
      SaltaSpazi(s, j, fine);
      p = q + 1;
    } else {
      p += n;
    }
  }
  SaltaSpazi(s, j, fine);
  i = j;
  return true;
}

// ---------------------------------------------------------------- numbers

enum class TScala { Decimale, Migliaia };  // how "2.500" is read

enum class TIndizio { Nessuno, Decimale, Migliaia, Ambiguo };

// What a number's digits say of the point: "0.5", "12.25" write decimals
// with it; "1.500.000", "1.500,5" group thousands; "2.500" could be either.
TIndizio IndizioDi(const std::string& corpo) {
  const size_t punti = std::count(corpo.begin(), corpo.end(), '.');
  if (punti == 0) return TIndizio::Nessuno;
  if (punti > 1 || corpo.find(',') != std::string::npos) return TIndizio::Migliaia;
  const size_t p = corpo.find('.');
  const std::string intera = corpo.substr(0, p);
  const bool zero = intera.find_first_not_of('0') == std::string::npos;
  if (corpo.size() - p - 1 == 3 && !zero && intera.size() <= 3) return TIndizio::Ambiguo;
  return TIndizio::Decimale;
}

std::optional<double> DaTesto(const std::string& normale) {
  double v = 0;
  const auto [fine, errore] = std::from_chars(normale.data(), normale.data() + normale.size(), v);
  if (errore != std::errc() || fine != normale.data() + normale.size()) return std::nullopt;
  return v;
}

// Thousands groups after the first: three digits each.
bool Gruppi(const std::string& testo, std::string& cifre) {
  size_t p = testo.find('.');
  if (p == 0 || p > 3) return false;
  cifre = testo.substr(0, p);
  while (p != std::string::npos) {
    const size_t q = testo.find('.', p + 1);
    const std::string gruppo = testo.substr(p + 1, (q == std::string::npos ? testo.size() : q) - p - 1);
    if (gruppo.size() != 3) return false;
    cifre += gruppo;
    p = q;
  }
  return true;
}

std::optional<double> ValoreDi(const std::string& corpo, TScala scala) {
  const size_t virgola = corpo.find(',');
  if (virgola != std::string::npos) {
    if (corpo.find(',', virgola + 1) != std::string::npos) return std::nullopt;
    const std::string decimali = corpo.substr(virgola + 1);
    if (decimali.find('.') != std::string::npos) return std::nullopt;
    const std::string prima = corpo.substr(0, virgola);
    std::string intera = prima;
    if (prima.find('.') != std::string::npos && !Gruppi(prima, intera)) return std::nullopt;
    if (intera.empty()) return std::nullopt;
    return DaTesto(intera + "." + decimali);
  }
  const size_t punti = std::count(corpo.begin(), corpo.end(), '.');
  if (punti == 0) return DaTesto(corpo);
  if (punti > 1) {
    std::string intera;
    if (!Gruppi(corpo, intera) || intera.find_first_not_of('0') == std::string::npos) return std::nullopt;
    return DaTesto(intera);
  }
  const size_t p = corpo.find('.');
  const std::string intera = corpo.substr(0, p);
  const std::string dopo = corpo.substr(p + 1);
  if (intera.empty()) return std::nullopt;
  const bool zero = intera.find_first_not_of('0') == std::string::npos;
  if (dopo.size() == 3 && !zero) {
    // A long integer part before a point and three digits: neither reading is safe.
    if (intera.size() > 3) return std::nullopt;
    if (scala == TScala::Migliaia) return DaTesto(intera + dopo);
  }
  return DaTesto(intera + "." + dopo);
}

// The digits of a number at i: digits, "." and "," each between digits.
size_t FineNumero(const std::string& s, size_t i, size_t fine) {
  size_t j = i;
  while (j < fine) {
    if (Cifra(s[j])) {
      ++j;
    } else if ((s[j] == '.' || s[j] == ',') && j + 1 < fine && Cifra(s[j + 1]) && j > i) {
      ++j;
    } else {
      break;
    }
  }
  return j;
}

// What the numbers of a text say of its points.
struct TIndizi {
  bool decimale = false, migliaia = false, ambiguo = false;
};

TIndizi IndiziDi(const std::string& s) {
  TIndizi r;
  size_t i = 0;
  while (i < s.size()) {
    if (!Cifra(s[i])) {
      ++i;
      continue;
    }
    const size_t j = FineNumero(s, i, s.size());
    switch (IndizioDi(s.substr(i, j - i))) {
      case TIndizio::Decimale:
        r.decimale = true;
        break;
      case TIndizio::Migliaia:
        r.migliaia = true;
        break;
      case TIndizio::Ambiguo:
        r.ambiguo = true;
        break;
      case TIndizio::Nessuno:
        break;
    }
    i = j;
  }
  return r;
}

// A number at i, with a sign when `segno`; i moved past it and the blanks after.
std::optional<double> Numero(const std::string& s, size_t& i, size_t fine, TScala scala, bool segno) {
  size_t j = i;
  bool negativo = false;
  if (segno && j < fine && (s[j] == '-' || s[j] == '+') && j + 1 < fine && Cifra(s[j + 1])) {
    negativo = s[j] == '-';
    ++j;
  }
  if (j >= fine || !Cifra(s[j])) return std::nullopt;
  if (j > 0 && (Lettera(s[j - 1]) || s[j - 1] == '^')) return std::nullopt;
  const size_t k = FineNumero(s, j, fine);
  // "10^9" belongs to a unit.
  if (k < fine && s[k] == '^') return std::nullopt;
  const auto v = ValoreDi(s.substr(j, k - j), scala);
  if (!v) return std::nullopt;
  i = k;
  SaltaSpazi(s, i, fine);
  return negativo ? -*v : *v;
}

// A titre at i: "1:40", "1/40", "1 : 40"; its dilution.
std::optional<double> Titolo(const std::string& s, size_t& i, size_t fine) {
  size_t j = i;
  if (j >= fine || s[j] != '1' || (j + 1 < fine && (Cifra(s[j + 1]) || s[j + 1] == ',' || s[j + 1] == '.')))
    return std::nullopt;
  if (j > 0 && (Alfanumerico(s[j - 1]) || s[j - 1] == '.' || s[j - 1] == ',')) return std::nullopt;
  ++j;
  SaltaSpazi(s, j, fine);
  if (j >= fine || (s[j] != ':' && s[j] != '/')) return std::nullopt;
  ++j;
  SaltaSpazi(s, j, fine);
  if (j >= fine || !Cifra(s[j])) return std::nullopt;
  size_t k = j;
  while (k < fine && Cifra(s[k])) ++k;
  if (k - j > 7 || (k < fine && (Lettera(s[k]) || s[k] == '.' || s[k] == ','))) return std::nullopt;
  const auto v = DaTesto(s.substr(j, k - j));
  if (!v || *v < 1) return std::nullopt;
  i = k;
  SaltaSpazi(s, i, fine);
  return v;
}

// ---------------------------------------------------------------- conditions

TEstremo Finito(double v, bool incluso) { return {true, v, incluso}; }

enum class TVerso { Sotto, SottoUguale, Sopra, SopraUguale };

TIntervalloValori Aperto(TVerso verso, double v) {
  TIntervalloValori r;
  switch (verso) {
    case TVerso::Sotto:
      r.max = Finito(v, false);
      break;
    case TVerso::SottoUguale:
      r.max = Finito(v, true);
      break;
    case TVerso::Sopra:
      r.min = Finito(v, false);
      break;
    case TVerso::SopraUguale:
      r.min = Finito(v, true);
      break;
  }
  return r;
}

struct TPrefisso {
  const char* testo;
  TVerso verso;
};

// Longest first, so "<=" is not read as "<".
const TPrefisso kSimboli[] = {
    {"<=", TVerso::SottoUguale},           {"=<", TVerso::SottoUguale},
    {"\xE2\x89\xA4", TVerso::SottoUguale}, {"<", TVerso::Sotto},
    {">=", TVerso::SopraUguale},           {"=>", TVerso::SopraUguale},
    {"\xE2\x89\xA5", TVerso::SopraUguale}, {">", TVerso::Sopra},
};
const TPrefisso kParolePrefisso[] = {
    {"inferiore o uguale a", TVerso::SottoUguale},
    {"minore o uguale a", TVerso::SottoUguale},
    {"superiore o uguale a", TVerso::SopraUguale},
    {"maggiore o uguale a", TVerso::SopraUguale},
    {"inferiore a", TVerso::Sotto},
    {"inferiori a", TVerso::Sotto},
    {"minore di", TVerso::Sotto},
    {"minore a", TVerso::Sotto},
    {"fino a", TVerso::SottoUguale},
    {"sino a", TVerso::SottoUguale},
    {"superiore a", TVerso::Sopra},
    {"superiori a", TVerso::Sopra},
    {"maggiore di", TVerso::Sopra},
    {"maggiore a", TVerso::Sopra},
    {"oltre", TVerso::Sopra},
    {"max.", TVerso::SottoUguale},
    {"max", TVerso::SottoUguale},
    {"massimo", TVerso::SottoUguale},
    {"min.", TVerso::SopraUguale},
    {"min", TVerso::SopraUguale},
    {"minimo", TVerso::SopraUguale},
};

// Words that open a reference's bound but never a result.
const char* const kSoloRiferimento[] = {"max",  "max.",   "massimo", "min",
                                        "min.", "minimo", "fino a",  "sino a"};

enum class TTipo { Numero, Titolo };

// A cut-off computed from the patient's age ("et\xE0 x 10", "(et\xE0 + 10)/2"):
// where a reference may hold one, and the age in years to compute it with.
struct TFormula {
  std::optional<int> eta;
  mutable bool senzaEta = false;  // a formula was met and the age is not known
};

// An arithmetic expression of the age: numbers, "eta", + - x * / and
// brackets; at least one "eta". None for anything else.
class TEspressione {
 public:
  TEspressione(const std::string& s, size_t fine, const TFormula& f) : s_(s), fine_(fine), f_(f) {}
  std::optional<double> Leggi(size_t& i) {
    size_t j = i;
    eta_ = false;
    const auto v = Somma(j);
    if (!v || !eta_) return std::nullopt;
    if (!f_.eta) {
      f_.senzaEta = true;
      return std::nullopt;
    }
    i = j;
    return v;
  }

 private:
  std::optional<double> Somma(size_t& i) {
    auto a = Prodotto(i);
    while (a && i < fine_ && (s_[i] == '+' || s_[i] == '-')) {
      const char op = s_[i++];
      SaltaSpazi(s_, i, fine_);
      const auto b = Prodotto(i);
      if (!b) return std::nullopt;
      a = op == '+' ? *a + *b : *a - *b;
    }
    return a;
  }
  std::optional<double> Prodotto(size_t& i) {
    auto a = Fattore(i);
    while (a && i < fine_ &&
           (s_[i] == '*' || s_[i] == '/' || s_[i] == 'x' || static_cast<unsigned char>(s_[i]) == 0xD7)) {
      const char op = s_[i];
      // "x" is a times sign only between blanks or before a digit.
      if (op == 'x' && i + 1 < fine_ && Lettera(s_[i + 1])) break;
      ++i;
      SaltaSpazi(s_, i, fine_);
      const auto b = Fattore(i);
      if (!b) return std::nullopt;
      if (op == '/' && *b == 0) return std::nullopt;
      a = op == '/' ? *a / *b : *a * *b;
    }
    return a;
  }
  std::optional<double> Fattore(size_t& i) {
    if (i < fine_ && s_[i] == '(') {
      ++i;
      SaltaSpazi(s_, i, fine_);
      const auto v = Somma(i);
      if (!v || i >= fine_ || s_[i] != ')') return std::nullopt;
      ++i;
      SaltaSpazi(s_, i, fine_);
      return v;
    }
    size_t j = i;
    if (Parole(s_, j, fine_, "eta'") || Parole(s_, j, fine_, "eta")) {
      eta_ = true;
      i = j;
      return f_.eta ? static_cast<double>(*f_.eta) : 0.0;
    }
    if (i >= fine_ || !Cifra(s_[i])) return std::nullopt;
    const size_t k = FineNumero(s_, i, fine_);
    const auto v = ValoreDi(s_.substr(i, k - i), TScala::Decimale);
    if (!v) return std::nullopt;
    i = k;
    SaltaSpazi(s_, i, fine_);
    return v;
  }
  const std::string& s_;
  size_t fine_;
  const TFormula& f_;
  bool eta_ = false;
};

std::optional<double> ValoreTipo(const std::string& s, size_t& i, size_t fine, TScala scala, TTipo tipo,
                                 bool segno, const TFormula* formula = nullptr) {
  if (tipo == TTipo::Titolo) return Titolo(s, i, fine);
  if (formula) {
    size_t j = i;
    if (auto v = TEspressione(s, fine, *formula).Leggi(j)) {
      i = j;
      return v;
    }
  }
  return Numero(s, i, fine, scala, segno);
}

std::optional<TIntervalloValori> Condizione(const std::string& s, size_t& i, size_t fine, TScala scala,
                                            TTipo tipo, const TFormula* formula = nullptr);

// An open condition at i: a sign or words, then a value.
std::optional<std::pair<TVerso, double>> Aperta(const std::string& s, size_t& i, size_t fine, TScala scala,
                                                TTipo tipo, const TFormula* formula) {
  for (const auto& p : kSimboli) {
    const size_t n = std::strlen(p.testo);
    if (i + n <= fine && s.compare(i, n, p.testo) == 0) {
      size_t j = i + n;
      SaltaSpazi(s, j, fine);
      const auto v = ValoreTipo(s, j, fine, scala, tipo, true, formula);
      if (!v) return std::nullopt;
      i = j;
      return std::make_pair(p.verso, *v);
    }
  }
  if (i > 0 && Lettera(s[i - 1])) return std::nullopt;
  for (const auto& p : kParolePrefisso) {
    size_t j = i;
    if (!Parole(s, j, fine, p.testo)) continue;
    const auto v = ValoreTipo(s, j, fine, scala, tipo, true, formula);
    if (!v) return std::nullopt;
    i = j;
    return std::make_pair(p.verso, *v);
  }
  return std::nullopt;
}

bool VersoSotto(TVerso v) { return v == TVerso::Sotto || v == TVerso::SottoUguale; }

// A condition at i: an open value, two open values of opposite sides joined
// by "e" ("> 0 e <= 21", as a structured report's bounds are written), a
// range "a - b", "da a a b", "tra a e b", or signed ends "-3 / +3".
std::optional<TIntervalloValori> Condizione(const std::string& s, size_t& i, size_t fine, TScala scala,
                                            TTipo tipo, const TFormula* formula) {
  if (const auto a = Aperta(s, i, fine, scala, tipo, formula)) {
    TIntervalloValori r = Aperto(a->first, a->second);
    size_t j = i;
    if (Parole(s, j, fine, "e")) {
      if (const auto b = Aperta(s, j, fine, scala, tipo, formula)) {
        if (VersoSotto(a->first) == VersoSotto(b->first)) return std::nullopt;
        const TIntervalloValori r2 = Aperto(b->first, b->second);
        if (r2.min.finito)
          r.min = r2.min;
        else
          r.max = r2.max;
        if (r.max.valore < r.min.valore) return std::nullopt;
        i = j;
      }
    }
    return r;
  }
  if (i > 0 && Lettera(s[i - 1])) return std::nullopt;
  size_t j = i;
  const char* congiunzione = nullptr;
  if (Parole(s, j, fine, "da")) {
    congiunzione = "a";
  } else if (Parole(s, j, fine, "tra") || Parole(s, j, fine, "fra") || Parole(s, j, fine, "compreso tra") ||
             Parole(s, j, fine, "compresi tra")) {
    congiunzione = "e";
  }
  const auto a = ValoreTipo(s, j, fine, scala, tipo, true, formula);
  if (!a) return std::nullopt;
  if (congiunzione) {
    if (!Parole(s, j, fine, congiunzione)) return std::nullopt;
  } else if (tipo == TTipo::Numero && *a < 0 && j < fine && s[j] == '/') {
    // Signed ends: "-3 / +3"; the second must carry its sign.
    ++j;
    SaltaSpazi(s, j, fine);
    if (j >= fine || s[j] != '+') return std::nullopt;
  } else {
    if (j >= fine || (s[j] != '-' && static_cast<unsigned char>(s[j]) != 0xF7)) return std::nullopt;
    ++j;
    SaltaSpazi(s, j, fine);
  }
  const auto b = ValoreTipo(s, j, fine, scala, tipo, true, formula);
  if (!b || *b < *a) return std::nullopt;
  i = j;
  return TIntervalloValori{Finito(*a, true), Finito(*b, true)};
}

// At most so many words make one unit written with blanks inside ("m. U. I./ml").
constexpr size_t kParoleUnita = 4;

// A unit at i (see Unita.h), written as one word or with blanks around "x"
// and "/"; i moved past it. Empty when there is none.
std::string UnitaIn(const std::string& s, const std::string& originale, size_t& i, size_t fine) {
  size_t j = i;
  SaltaSpazi(s, j, fine);
  std::vector<size_t> fini;
  size_t k = j;
  while (k < fine) {
    size_t f = k;
    while (f < fine && !Spazio(s[f]) && s[f] != ';' && s[f] != '(' && s[f] != ')') ++f;
    // A comma closing a word parts the text.
    size_t g = f;
    while (g > k && (s[g - 1] == ',')) --g;
    if (g == k) break;
    fini.push_back(g);
    if (g != f) break;
    size_t n = f;
    SaltaSpazi(s, n, fine);
    // Words of one unit: around "x" and "/", and abbreviations spaced out
    // ("U. I./l", "mL/min/1,73 m2"), a few words at most.
    const bool unisci = s.compare(k, g - k, "x") == 0 || s[g - 1] == '/' || (n < fine && s[n] == '/') ||
                        static_cast<unsigned char>(s[k]) == 0xD7 || fini.size() < kParoleUnita;
    if (!unisci) break;
    k = n;
  }
  for (auto it = fini.rbegin(); it != fini.rend(); ++it) {
    const std::string testo = originale.substr(j, *it - j);
    if (UnitaRiconosciuta(testo)) {
      i = *it;
      SaltaSpazi(s, i, fine);
      return Testo::Trim(testo);
    }
  }
  return {};
}

// ---------------------------------------------------------------- qualitative

enum class TFamiglia { Nessuna, Negativa, Positiva };

TFamiglia FamigliaDi(const std::string& parole) {
  static const char* const kNegative[] = {
      "assente",        "assenti",      "assenza",      "negativo",
      "negativa",       "negativi",     "negative",     "non rilevabile",
      "non rilevabili", "non rilevato", "non rilevata", "non rilevati",
      "non rilevate",   "neg",          "neg.",         "non reattivo",
      "non reattiva",   "non reattivi", "non reattive",
  };
  static const char* const kPositive[] = {
      "presente", "presenti", "positivo", "positiva", "positivi", "positive", "tracce",   "rari",
      "rare",     "scarsi",   "scarse",   "numerosi", "numerose", "+",        "++",       "+++",
      "++++",     "pos",      "pos.",     "reattivo", "reattiva", "reattivi", "reattive",
  };
  for (const char* p : kNegative)
    if (parole == p) return TFamiglia::Negativa;
  for (const char* p : kPositive)
    if (parole == p) return TFamiglia::Positiva;
  return TFamiglia::Nessuna;
}

// ---------------------------------------------------------------- band names

// What a band's name says: normal words within, deficit words below, excess
// words above; a name of abnormal words with no side ("borderline",
// "limite", "alterata glicemia a digiuno", "diabete") is abnormal, its side
// the band's place against the normal band. Every word must be known;
// "basso rischio" is normal; "normale o alto" (a kidney stage) is normal; a
// name mixing kinds gives nothing.
enum class TClasse { Ignota, Normale, Bassa, Alta, Anomala };

TClasse Classe(const std::string& nome) {
  static const char* const kNormali[] = {
      "normale",      "normali",      "norma",        "ottimale",    "ottimali",    "ottimo",
      "ottima",       "desiderabile", "desiderabili", "sufficiente", "sufficienti", "sufficienza",
      "adeguato",     "adeguata",     "negativo",     "v.n.",        "vn",          "v.r.",
      "vr",           "riferimento",  "range",        "negativa",    "negativi",    "negative",
      "assente",      "assenti",      "fisiologico",  "fisiologica", "neg",         "neg.",
      "non reattivo", "nonreattivo"};
  static const char* const kDeficit[] = {
      "carenza", "carente",    "carenti", "insufficienza", "insufficiente", "insufficienti",
      "deficit", "deficienza", "basso",   "bassa",         "bassi",         "basse",
      "ridotto", "ridotta",    "ridotti", "ridotte",       "diminuito",     "diminuita"};
  static const char* const kEccesso[] = {
      "elevato",  "elevata",  "elevati",  "elevate",   "alto",      "alta",    "alti",      "alte",
      "rischio",  "tossico",  "tossica",  "tossici",   "tossicita", "eccesso", "eccessivo", "positivo",
      "positiva", "positivi", "positive", "aumentato", "aumentata", "pos",     "pos."};
  static const char* const kAnomale[] = {"borderline", "limite",       "alterato",   "alterata",
                                         "alterati",   "alterate",     "patologico", "patologica",
                                         "patologici", "anomalo",      "anomala",    "diabete",
                                         "prediabete", "prediabetico", "diabetico",  "ipertensione"};
  static const char* const kNeutre[] = {"molto",      "moderato",
                                        "moderata",   "lieve",
                                        "grave",      "severa",
                                        "severo",     "valori",
                                        "valore",     "livello",
                                        "livelli",    "di",
                                        "della",      "nella",
                                        "nei",        "limiti",
                                        "fascia",     "potenzialmente",
                                        "lievemente", "moderatamente",
                                        "gravemente", "severamente",
                                        "renale",     "stadio",
                                        "classe",     "grado",
                                        "glicemia",   "glucosio",
                                        "a",          "al",
                                        "digiuno",    "tolleranza",
                                        "g1",         "g2",
                                        "g3",         "g3a",
                                        "g3b",        "g4",
                                        "g5",         "o",
                                        "e",          "zona",
                                        "fascia"};
  auto in = [](const std::string& p, const auto& elenco) {
    return std::any_of(std::begin(elenco), std::end(elenco), [&](const char* e) { return p == e; });
  };
  bool normale = false, deficit = false, eccesso = false, anomala = false, basso = false, rischio = false,
       alto = false, o = false;
  size_t i = 0;
  while (i < nome.size()) {
    size_t j = nome.find_first_of(" -", i);
    if (j == std::string::npos) j = nome.size();
    const std::string p = nome.substr(i, j - i);
    i = j + 1;
    if (p.empty()) continue;
    if (in(p, kNormali))
      normale = true;
    else if (in(p, kDeficit)) {
      deficit = true;
      basso = basso || p.compare(0, 4, "bass") == 0;
    } else if (in(p, kEccesso)) {
      eccesso = true;
      rischio = rischio || p == "rischio";
      alto = alto || p.compare(0, 3, "alt") == 0 || p.compare(0, 4, "elev") == 0;
    } else if (in(p, kAnomale)) {
      anomala = true;
    } else if (!in(p, kNeutre)) {
      return TClasse::Ignota;
    }
    o = o || p == "o";
  }
  if (basso && rischio && !normale) {
    // "basso rischio": the low-risk band is the normal one.
    bool altro = false;
    for (const char* e : {"alto", "elevato", "tossico", "eccesso", "positivo"})
      altro = altro || nome.find(e) != std::string::npos;
    if (!altro) return TClasse::Normale;
  }
  // "normale o alto": a stage that is normal or high, hence not below.
  if (normale && alto && o && !deficit && !anomala) return TClasse::Normale;
  if (normale + deficit + eccesso + anomala > 1) {
    // "borderline alto", "rischio moderato": a side given beside an abnormal word.
    if (anomala && !normale && deficit != eccesso) return deficit ? TClasse::Bassa : TClasse::Alta;
    return TClasse::Ignota;
  }
  if (normale) return TClasse::Normale;
  if (deficit) return TClasse::Bassa;
  if (eccesso) return TClasse::Alta;
  if (anomala) return TClasse::Anomala;
  return TClasse::Ignota;
}

TValutazione ValutazioneDi(TClasse c) {
  switch (c) {
    case TClasse::Normale:
      return TValutazione::Nella;
    case TClasse::Bassa:
      return TValutazione::Inferiore;
    case TClasse::Alta:
      return TValutazione::Superiore;
    case TClasse::Anomala:
    case TClasse::Ignota:
      break;
  }
  return TValutazione::NonValutabile;
}

// ---------------------------------------------------------------- references

struct TFascia {
  TIntervalloValori intervallo;
  std::string nome;
  std::string unita;
  TClasse tipo = TClasse::Ignota;
  TValutazione classe = TValutazione::NonValutabile;
};

// One reference of a single form, once sex and age are settled.
struct TFoglia {
  enum class T { Intervallo, Titolo, Rapporto, Graduato, Qualitativo } tipo = T::Intervallo;
  TIntervalloValori intervallo, secondo;
  std::vector<TFascia> fasce;
  TFamiglia famiglia = TFamiglia::Nessuna;
  bool titoli = false;  // graded bands of titres
  // A cut-off ("cut-off 1,0"): below within, above past it, on it not assessable.
  bool soglia = false;
  // The range is the negative one ("negativo < 10"), so a result "negativo" is within it.
  bool negativo = false;
  std::string unita;
  std::string testo;  // as written, for the hint
};

enum class TMisura { Anni, Mesi, Giorni };

struct TFasciaEta {
  TMisura misura = TMisura::Anni;
  TIntervalloValori intervallo;
};

// A woman's life stage a band is written for: a phase of the cycle (or
// "et\xE0 fertile"), pregnancy, menopause.
enum class TStadio { Nessuno, Fertile, Gravidanza, Menopausa };

struct TNodo {
  enum class T { Foglia, Sesso, Eta, Stadio } tipo = T::Foglia;
  TFoglia foglia;
  // Branches of a split: one per sex or age band.
  struct TRamo;
  std::vector<TRamo> rami;
};

struct TNodo::TRamo {
  TSesso sesso = TSesso::Ignoto;
  TFasciaEta eta;
  TStadio stadio = TStadio::Nessuno;
  std::string etichetta;  // "donne", "adulti", "0-12 anni", "menopausa"
  TNodo nodo;
};

const char* kSeparatori = ";,/:";

bool Separatore(char c) { return Spazio(c) || std::strchr(kSeparatori, c) != nullptr; }

void Stringi(const std::string& s, size_t& a, size_t& b) {
  while (a < b && Separatore(s[a])) ++a;
  while (b > a && Separatore(s[b - 1])) --b;
}

struct TTesti {
  const std::string& s;  // folded
  const std::string& o;  // original
  TScala scala;
  const TFormula* formula = nullptr;  // where the age may enter a cut-off
};

// Whether [a, b) is the bracketed name of what the range measures, which says
// nothing of the range: "(INR)", "(ratio)".
bool EtichettaMisura(const std::string& parole) {
  static const char* const kEtichette[] = {"inr", "ratio", "rapporto", "indice", "index", "i.n.r."};
  return std::any_of(std::begin(kEtichette), std::end(kEtichette),
                     [&](const char* e) { return parole == e; });
}

// [a, b) without what may follow a reference and says nothing of it: the
// name of the measure in brackets, a note of the date the values apply from
// ("in uso dal 01/03/2021", "(valori in vigore dal 2020)").
void TogliCoda(const std::string& s, size_t a, size_t& b) {
  while (b > a && Spazio(s[b - 1])) --b;
  if (b > a && s[b - 1] == ')') {
    const size_t aperta = s.rfind('(', b - 1);
    if (aperta != std::string::npos && aperta > a && s.find(')', aperta) == b - 1) {
      const std::string dentro = Compatto(s, aperta + 1, b - 1);
      if (EtichettaMisura(dentro)) {
        b = aperta;
        while (b > a && Spazio(s[b - 1])) --b;
      }
    }
  }
  // A date note: words naming a start, then a date of digits and "/", "-", ".".
  static const char* const kNote[] = {"in uso dal", "in uso da",         "in vigore dal",        "valido dal",
                                      "validi dal", "valori in uso dal", "valori in vigore dal", "dal"};
  for (size_t i = a; i < b; ++i) {
    if (i > a && !Spazio(s[i - 1]) && s[i - 1] != '(' && s[i - 1] != ';' && s[i - 1] != ',') continue;
    const bool parentesi = s[i] == '(';
    size_t j = i + (parentesi ? 1 : 0);
    bool nota = false;
    for (const char* n : kNote) {
      size_t k = j;
      if (Parole(s, k, b, n)) {
        j = k;
        nota = true;
        break;
      }
    }
    if (!nota || j >= b || !Cifra(s[j])) continue;
    while (j < b && (Cifra(s[j]) || s[j] == '/' || s[j] == '-' || s[j] == '.')) ++j;
    SaltaSpazi(s, j, b);
    if (parentesi) {
      if (j >= b || s[j] != ')') continue;
      ++j;
      SaltaSpazi(s, j, b);
    }
    if (j != b) continue;
    b = i;
    while (b > a && (Spazio(s[b - 1]) || s[b - 1] == ',' || s[b - 1] == ';')) --b;
    return;
  }
}

// The whole of [a, b) as one plain form, with an optional unit.
std::optional<TFoglia> FogliaSemplice(const TTesti& t, size_t a, size_t b) {
  const std::string& s = t.s;
  TFoglia f;
  f.testo = Citazione(t.o, a, b);
  const TFamiglia famiglia = FamigliaDi(Compatto(s, a, b));
  if (famiglia != TFamiglia::Nessuna) {
    f.tipo = TFoglia::T::Qualitativo;
    f.famiglia = famiglia;
    return f;
  }
  size_t i = a;
  if (auto titolo = Condizione(s, i, b, t.scala, TTipo::Titolo)) {
    if (i != b) return std::nullopt;
    f.tipo = TFoglia::T::Titolo;
    f.intervallo = *titolo;
    return f;
  }
  i = a;
  auto c = Condizione(s, i, b, t.scala, TTipo::Numero, t.formula);
  if (!c && t.formula) {
    // A cut-off of the age alone ("et\xE0/2") is an upper limit, as age-adjusted cut-offs are.
    size_t j = a;
    if (const auto v = TEspressione(s, b, *t.formula).Leggi(j)) {
      c = TIntervalloValori{{}, Finito(*v, true)};
      i = j;
    }
  }
  if (!c) return std::nullopt;
  f.intervallo = *c;
  if (i < b && s[i] == '/') {
    // Two parts with a slash: "< 140/90", "90-140/60-90" (else "/" begins a unit).
    size_t j = i + 1;
    SaltaSpazi(s, j, b);
    bool letto = false;
    if (auto secondo = Condizione(s, j, b, t.scala, TTipo::Numero)) {
      f.secondo = *secondo;
      letto = true;
    } else if (const auto v = Numero(s, j, b, t.scala, false)) {
      const bool aperto = !c->min.finito || !c->max.finito;
      if (!aperto) return std::nullopt;
      f.secondo = c->min.finito ? TIntervalloValori{Finito(*v, c->min.incluso), {}}
                                : TIntervalloValori{{}, Finito(*v, c->max.incluso)};
      letto = true;
    }
    if (letto) {
      f.tipo = TFoglia::T::Rapporto;
      i = j;
    }
  }
  f.unita = UnitaIn(s, t.o, i, b);
  if (i != b) return std::nullopt;
  return f;
}

bool Sovrapposte(const TIntervalloValori& x, const TIntervalloValori& y) {
  // Overlap by more than a shared end.
  const double xMin = x.min.finito ? x.min.valore : -1e308, xMax = x.max.finito ? x.max.valore : 1e308;
  const double yMin = y.min.finito ? y.min.valore : -1e308, yMax = y.max.finito ? y.max.valore : 1e308;
  return std::max(xMin, yMin) < std::min(xMax, yMax);
}

// Named bands: each a condition and a name, the name before or after.
std::optional<TFoglia> FogliaGraduata(const TTesti& t, size_t a, size_t b) {
  const std::string& s = t.s;
  struct TPezzo {
    bool condizione;
    TIntervalloValori intervallo;
    bool titolo = false;
    std::string testo;  // the name, or the unit of a condition
  };
  std::vector<TPezzo> pezzi;
  size_t i = a;
  auto separatore = [&](char c) { return Separatore(c) || c == '(' || c == ')'; };
  while (true) {
    while (i < b && separatore(s[i])) ++i;
    if (i >= b) break;
    size_t j = i;
    std::optional<TIntervalloValori> c;
    bool titolo = false;
    if ((c = Condizione(s, j, b, t.scala, TTipo::Titolo))) {
      titolo = true;
    } else {
      j = i;
      c = Condizione(s, j, b, t.scala, TTipo::Numero);
    }
    if (c) {
      TPezzo p{true, *c, titolo, UnitaIn(s, t.o, j, b)};
      pezzi.push_back(p);
      i = j;
      continue;
    }
    // A name: words until a condition begins.
    std::string nome;
    while (i < b && (Lettera(s[i]) || s[i] == '\'')) {
      size_t prova = i;
      if (Condizione(s, prova, b, t.scala, TTipo::Numero) || Condizione(s, prova, b, t.scala, TTipo::Titolo))
        break;
      size_t k = i;
      // Abbreviations keep their points: "v.n."; stage codes their digits: "g3a".
      while (k < b && (Lettera(s[k]) || s[k] == '\'' || s[k] == '-' || (s[k] == '.' && Lettera(s[k - 1])) ||
                       (Cifra(s[k]) && k > i && Lettera(s[k - 1]) && (k + 1 >= b || !Cifra(s[k + 1])))))
        ++k;
      if (!nome.empty()) nome += ' ';
      nome += s.substr(i, k - i);
      i = k;
      SaltaSpazi(s, i, b);
    }
    if (nome.empty()) return std::nullopt;
    pezzi.push_back(TPezzo{false, {}, false, nome});
  }
  if (pezzi.size() < 2 || pezzi.size() % 2 != 0) return std::nullopt;
  const bool nomePrima = !pezzi[0].condizione;
  TFoglia f;
  f.tipo = TFoglia::T::Graduato;
  f.testo = Citazione(t.o, a, b);
  bool titoli = false;
  for (size_t k = 0; k < pezzi.size(); k += 2) {
    const TPezzo& nome = pezzi[k + (nomePrima ? 0 : 1)];
    const TPezzo& cond = pezzi[k + (nomePrima ? 1 : 0)];
    if (nome.condizione || !cond.condizione) return std::nullopt;
    if (k == 0) titoli = cond.titolo;
    if (cond.titolo != titoli) return std::nullopt;
    TFascia fascia;
    fascia.intervallo = cond.intervallo;
    fascia.nome = nome.testo;
    fascia.unita = cond.testo;
    fascia.tipo = Classe(nome.testo);
    fascia.classe = ValutazioneDi(fascia.tipo);
    f.fasce.push_back(fascia);
  }
  // Bands none of whose names says anything are no graded reference: "4 - 10 vedi nota".
  if (std::all_of(f.fasce.begin(), f.fasce.end(), [](const TFascia& x) { return x.tipo == TClasse::Ignota; }))
    return std::nullopt;
  // An abnormal band without a side lies above or below every normal band.
  for (auto& x : f.fasce) {
    if (x.tipo != TClasse::Anomala) continue;
    bool sopra = false, sotto = false, normali = false;
    for (const auto& n : f.fasce) {
      if (n.tipo != TClasse::Normale) continue;
      normali = true;
      const TIntervalloValori& questa = x.intervallo;
      const TIntervalloValori& norma = n.intervallo;
      const bool qui = questa.min.finito && norma.max.finito && questa.min.valore >= norma.max.valore;
      const bool giu = questa.max.finito && norma.min.finito && questa.max.valore <= norma.min.valore;
      sopra = sopra || qui;
      sotto = sotto || giu;
      if (!qui && !giu) sopra = sotto = true;
    }
    if (normali && sopra != sotto) x.classe = sopra ? TValutazione::Superiore : TValutazione::Inferiore;
  }
  // One unit for all bands: written on each, on none, or on some with the others bare.
  for (const auto& x : f.fasce) {
    if (x.unita.empty()) continue;
    if (f.unita.empty())
      f.unita = x.unita;
    else if (!StessaUnita(f.unita, x.unita))
      return std::nullopt;
  }
  for (size_t x = 0; x < f.fasce.size(); ++x)
    for (size_t y = x + 1; y < f.fasce.size(); ++y)
      if (Sovrapposte(f.fasce[x].intervallo, f.fasce[y].intervallo)) return std::nullopt;
  f.titoli = titoli;
  // One band named as the normal values is the reference itself: "valori normali: 3,5 - 5,0".
  if (f.fasce.size() == 1 && f.fasce[0].classe == TValutazione::Nella) {
    f.tipo = titoli ? TFoglia::T::Titolo : TFoglia::T::Intervallo;
    f.intervallo = f.fasce[0].intervallo;
    f.negativo = FamigliaDi(f.fasce[0].nome) == TFamiglia::Negativa;
    f.fasce.clear();
  }
  return f;
}

std::optional<TFoglia> Foglia(const TTesti& t, size_t a, size_t b) {
  Stringi(t.s, a, b);
  TogliCoda(t.s, a, b);
  Stringi(t.s, a, b);
  if (a >= b) return std::nullopt;
  {
    // A cut-off: its word, then a bare value (with a sign the range is an ordinary one).
    size_t j = a;
    for (const char* p : {"valore di cut-off", "valore di cut off", "valore cut-off", "cut-off", "cut off",
                          "cutoff", "valore soglia", "soglia"}) {
      if (!Parole(t.s, j, b, p)) continue;
      if (j < b && t.s[j] == ':') {
        ++j;
        SaltaSpazi(t.s, j, b);
      }
      if (j < b && Cifra(t.s[j])) {
        size_t k = j;
        const auto v = Numero(t.s, k, b, t.scala, false);
        if (!v) return std::nullopt;
        TFoglia f;
        f.testo = Citazione(t.o, a, b);
        f.intervallo.max = Finito(*v, false);
        f.soglia = true;
        f.unita = UnitaIn(t.s, t.o, k, b);
        if (k != b) return std::nullopt;
        return f;
      }
      return FogliaSemplice(t, j, b);
    }
  }
  // One pair of parentheses around the whole.
  if (t.s[a] == '(' && t.s[b - 1] == ')' && std::count(t.s.begin() + a, t.s.begin() + b, '(') == 1) {
    ++a;
    --b;
    Stringi(t.s, a, b);
    if (a >= b) return std::nullopt;
  }
  if (auto f = FogliaSemplice(t, a, b)) return f;
  return FogliaGraduata(t, a, b);
}

// ---------------------------------------------------------------- splits

struct TMarca {
  size_t inizio = 0, fine = 0;
  TSesso sesso = TSesso::Ignoto;
  TFasciaEta eta;
  bool misura = false;  // an age band that names its measure ("anni", "mesi") or "et\xE0"
  TStadio stadio = TStadio::Nessuno;
  std::string etichetta;
  bool lettera = false;  // a bare "m", "u", "f", "d", which might be a unit
};

bool Confine(const std::string& s, size_t i) {
  if (i == 0) return true;
  const char c = s[i - 1];
  return !Alfanumerico(c) && c != '/' && c != '^' && c != '.' && c != ',' && c != '\'';
}

// A sex marker at i: "m", "(f)", "uomini:", "donne".
std::optional<TMarca> MarcaSesso(const std::string& s, size_t i, size_t fine) {
  // "17,5/F 12": a slash after a value parts the sexes; after letters it is a unit's ("mg/d").
  const bool barra = i >= 2 && s[i - 1] == '/' && (Cifra(s[i - 2]) || Spazio(s[i - 2]));
  if (!Confine(s, i) && !barra) return std::nullopt;
  struct TVoce {
    const char* parola;
    TSesso sesso;
    const char* etichetta;
  };
  static const TVoce kVoci[] = {
      {"maschi", TSesso::Maschio, "uomini"},   {"maschio", TSesso::Maschio, "uomini"},
      {"uomini", TSesso::Maschio, "uomini"},   {"uomo", TSesso::Maschio, "uomini"},
      {"m", TSesso::Maschio, "uomini"},        {"u", TSesso::Maschio, "uomini"},
      {"femmine", TSesso::Femmina, "donne"},   {"femmina", TSesso::Femmina, "donne"},
      {"donne", TSesso::Femmina, "donne"},     {"donna", TSesso::Femmina, "donne"},
      {"f", TSesso::Femmina, "donne"},         {"d", TSesso::Femmina, "donne"},
      {"maschile", TSesso::Maschio, "uomini"}, {"femminile", TSesso::Femmina, "donne"},
  };
  size_t j = i;
  const bool parentesi = j < fine && s[j] == '(';
  if (parentesi) {
    ++j;
    SaltaSpazi(s, j, fine);
  }
  // "di sesso femminile", "sesso maschile": the word "sesso" needs its sex after it.
  const bool sesso = Parole(s, j, fine, "di sesso") || Parole(s, j, fine, "sesso");
  for (const auto& v : kVoci) {
    if (sesso && std::strlen(v.parola) == 1) continue;
    const size_t n = std::strlen(v.parola);
    if (j + n > fine || s.compare(j, n, v.parola) != 0) continue;
    size_t k = j + n;
    if (k < fine && (Alfanumerico(s[k]) || s[k] == '/' || s[k] == '\'')) continue;
    if (parentesi) {
      SaltaSpazi(s, k, fine);
      if (k >= fine || s[k] != ')') continue;
      ++k;
    }
    size_t dopo = k;
    SaltaSpazi(s, dopo, fine);
    if (dopo < fine && (s[dopo] == ':' || s[dopo] == '=' || (s[dopo] == '.' && n == 1))) k = dopo + 1;
    TMarca m;
    m.inizio = i;
    m.fine = k;
    m.lettera = n == 1 && !parentesi;
    m.sesso = v.sesso;
    m.etichetta = v.etichetta;
    return m;
  }
  return std::nullopt;
}

// An age band at i: "adulti", "bambini:", "neonati", "0-12 anni",
// "> 65 anni", "fino a 14 anni", "età 18-50:", "(0-6 mesi)", "primi 10 gg".
// With `contesto`, the measure of the text's other bands, a bare band
// followed by a colon ("50-59:") is one too: decades printed once with their unit.
std::optional<TMarca> MarcaEta(const TTesti& t, size_t i, size_t fine,
                               std::optional<TMisura> contesto = std::nullopt) {
  const std::string& s = t.s;
  if (!Confine(s, i)) return std::nullopt;
  size_t j = i;
  const bool parentesi = j < fine && s[j] == '(';
  if (parentesi) {
    ++j;
    SaltaSpazi(s, j, fine);
  }
  TMarca m;
  m.inizio = i;
  struct TVoce {
    const char* parola;
    TMisura misura;
    double da, a;  // a < 0: no upper end
  };
  static const TVoce kParole[] = {
      {"adulti", TMisura::Anni, 18, -1},   {"adulto", TMisura::Anni, 18, -1},
      {"adulte", TMisura::Anni, 18, -1},   {"bambini", TMisura::Anni, 1, 11},
      {"bambino", TMisura::Anni, 1, 11},   {"bambine", TMisura::Anni, 1, 11},
      {"neonati", TMisura::Giorni, 0, 27}, {"neonato", TMisura::Giorni, 0, 27},
      {"neonata", TMisura::Giorni, 0, 27},
  };
  bool letto = false;
  for (const auto& v : kParole) {
    size_t k = j;
    if (!Parole(s, k, fine, v.parola)) continue;
    m.eta.misura = v.misura;
    m.eta.intervallo.min = Finito(v.da, true);
    if (v.a >= 0) m.eta.intervallo.max = Finito(v.a, true);
    m.etichetta = v.parola;
    if (m.etichetta.back() == 'o' || m.etichetta.back() == 'a') m.etichetta.back() = 'i';
    if (m.etichetta.back() == 'e') m.etichetta.back() = 'i';
    j = k;
    letto = true;
    break;
  }
  if (!letto) {
    size_t k = j;
    const bool eta = Parole(s, k, fine, "eta") || Parole(s, k, fine, "eta'");
    if (eta) {
      while (k < fine && (s[k] == '\'' || s[k] == ':')) ++k;
      SaltaSpazi(s, k, fine);
    }
    const size_t inizioBanda = k;
    std::optional<TIntervalloValori> c;
    {
      // "primi 10 giorni": the first ten, from birth up to the tenth excluded.
      size_t q = k;
      if (Parole(s, q, fine, "nei primi") || Parole(s, q, fine, "primi") || Parole(s, q, fine, "prime")) {
        if (const auto n = Numero(s, q, fine, TScala::Decimale, false)) {
          c = TIntervalloValori{Finito(0, true), Finito(*n, false)};
          k = q;
        } else {
          return std::nullopt;
        }
      } else {
        c = Condizione(s, k, fine, TScala::Decimale, TTipo::Numero);
      }
    }
    if (!c) return std::nullopt;
    struct TMisuraParola {
      const char* parola;
      TMisura misura;
    };
    static const TMisuraParola kMisure[] = {
        {"anni", TMisura::Anni},     {"anno", TMisura::Anni}, {"aa", TMisura::Anni},
        {"mesi", TMisura::Mesi},     {"mese", TMisura::Mesi}, {"giorni", TMisura::Giorni},
        {"giorno", TMisura::Giorni}, {"gg", TMisura::Giorni},
    };
    bool misura = false;
    for (const auto& p : kMisure)
      if (Parole(s, k, fine, p.parola)) {
        m.eta.misura = p.misura;
        misura = true;
        break;
      }
    if (!misura && !eta) {
      size_t q = k;
      SaltaSpazi(s, q, fine);
      if (!contesto || parentesi || q >= fine || s[q] != ':') return std::nullopt;
      m.eta.misura = *contesto;
    }
    m.misura = misura || eta;
    m.eta.intervallo = *c;
    m.etichetta = (eta ? "et\xE0 " : "") + Compatto(t.o, inizioBanda, k);
    j = k;
  }
  if (parentesi) {
    SaltaSpazi(s, j, fine);
    if (j >= fine || s[j] != ')') return std::nullopt;
    ++j;
  }
  size_t dopo = j;
  SaltaSpazi(s, dopo, fine);
  if (dopo < fine && s[dopo] == ':') j = dopo + 1;
  m.fine = j;
  return m;
}

// A life stage at i: "menopausa", "post-menopausa", "et\xE0 fertile", "fase
// follicolare", "picco ovulatorio", "gravidanza", "II trimestre", "in
// gravidanza (I trimestre)"; an optional "in" before and ":" after.
std::optional<TMarca> MarcaStadio(const std::string& s, size_t i, size_t fine) {
  if (!Confine(s, i)) return std::nullopt;
  size_t j = i;
  const bool parentesi = j < fine && s[j] == '(';
  if (parentesi) {
    ++j;
    SaltaSpazi(s, j, fine);
  }
  Parole(s, j, fine, "in");
  struct TVoce {
    const char* parole;
    TStadio stadio;
  };
  static const TVoce kVoci[] = {
      {"post-menopausa", TStadio::Menopausa}, {"post menopausa", TStadio::Menopausa},
      {"postmenopausa", TStadio::Menopausa},  {"menopausa", TStadio::Menopausa},
      {"pre-menopausa", TStadio::Fertile},    {"pre menopausa", TStadio::Fertile},
      {"premenopausa", TStadio::Fertile},     {"eta fertile", TStadio::Fertile},
      {"eta' fertile", TStadio::Fertile},     {"fase follicolare", TStadio::Fertile},
      {"fase ovulatoria", TStadio::Fertile},  {"picco ovulatorio", TStadio::Fertile},
      {"fase luteale", TStadio::Fertile},     {"fase luteinica", TStadio::Fertile},
      {"follicolare", TStadio::Fertile},      {"ovulatoria", TStadio::Fertile},
      {"ovulazione", TStadio::Fertile},       {"luteale", TStadio::Fertile},
      {"luteinica", TStadio::Fertile},        {"meta ciclo", TStadio::Fertile},
      {"gravidanza", TStadio::Gravidanza},    {"gravide", TStadio::Gravidanza},
  };
  TMarca m;
  m.inizio = i;
  for (const auto& v : kVoci) {
    size_t k = j;
    if (!Parole(s, k, fine, v.parole)) continue;
    m.stadio = v.stadio;
    m.etichetta = v.parole;
    j = k;
    break;
  }
  // A trimester, alone or after "gravidanza": "I trimestre", "1\xB0 trim.", "primo trimestre".
  {
    size_t k = j;
    const bool aperta = k < fine && s[k] == '(';
    if (aperta) {
      ++k;
      SaltaSpazi(s, k, fine);
    }
    bool numero = false;
    for (const char* n : {"iii", "ii", "i", "primo", "secondo", "terzo", "1", "2", "3"}) {
      size_t q = k;
      const size_t l = std::strlen(n);
      if (q + l > fine || s.compare(q, l, n) != 0) continue;
      q += l;
      if (q < fine && static_cast<unsigned char>(s[q]) == 0xB0) ++q;
      if (q < fine && Alfanumerico(s[q])) continue;
      SaltaSpazi(s, q, fine);
      if (Parole(s, q, fine, "trimestre") || Parole(s, q, fine, "trim.")) {
        k = q;
        numero = true;
        break;
      }
    }
    if (numero && aperta) {
      if (k >= fine || s[k] != ')')
        numero = false;
      else {
        ++k;
        SaltaSpazi(s, k, fine);
      }
    }
    if (numero) {
      m.stadio = TStadio::Gravidanza;
      m.etichetta = "gravidanza";
      j = k;
    }
  }
  if (m.stadio == TStadio::Nessuno) return std::nullopt;
  if (parentesi) {
    SaltaSpazi(s, j, fine);
    if (j >= fine || s[j] != ')') return std::nullopt;
    ++j;
  }
  size_t dopo = j;
  SaltaSpazi(s, dopo, fine);
  if (dopo < fine && s[dopo] == ':') j = dopo + 1;
  m.fine = j;
  return m;
}

std::optional<TNodo> Nodo(const TTesti& t, size_t a, size_t b, bool sesso, bool eta, bool stadio = true);

// The text split at its markers: each marker's part follows it (or, when
// the text begins with a value, precedes it).
std::optional<TNodo> Dividi(const TTesti& t, size_t a, size_t b, const std::vector<TMarca>& marche,
                            TNodo::T tipo, bool sesso, bool eta, bool stadio) {
  size_t x = a, y = marche.front().inizio;
  Stringi(t.s, x, y);
  const bool marcaPrima = x == y;
  if (!marcaPrima) {
    size_t p = marche.back().fine, q = b;
    Stringi(t.s, p, q);
    if (p != q) return std::nullopt;
  }
  TNodo nodo;
  nodo.tipo = tipo;
  for (size_t k = 0; k < marche.size(); ++k) {
    const size_t da = marcaPrima ? marche[k].fine : (k == 0 ? a : marche[k - 1].fine);
    const size_t fino = marcaPrima ? (k + 1 < marche.size() ? marche[k + 1].inizio : b) : marche[k].inizio;
    auto figlio = Nodo(t, da, fino, sesso, eta, stadio);
    if (!figlio) return std::nullopt;
    TNodo::TRamo ramo;
    ramo.sesso = marche[k].sesso;
    ramo.eta = marche[k].eta;
    ramo.stadio = marche[k].stadio;
    ramo.etichetta = marche[k].etichetta;
    ramo.nodo = std::move(*figlio);
    if (tipo == TNodo::T::Sesso)
      for (const auto& r : nodo.rami)
        if (r.sesso == ramo.sesso) return std::nullopt;
    nodo.rami.push_back(std::move(ramo));
  }
  return nodo;
}

// The markers found left to right, none inside another.
template <typename F>
std::vector<TMarca> Marche(size_t a, size_t b, F trova) {
  std::vector<TMarca> r;
  size_t i = a;
  while (i < b) {
    if (auto m = trova(i)) {
      r.push_back(*m);
      i = std::max(m->fine, i + 1);
    } else {
      ++i;
    }
  }
  return r;
}

std::optional<TNodo> Nodo(const TTesti& t, size_t a, size_t b, bool sesso, bool eta, bool stadio) {
  std::vector<TMarca> marcheSesso;
  if (sesso) {
    marcheSesso = Marche(a, b, [&](size_t i) { return MarcaSesso(t.s, i, b); });
    if (!marcheSesso.empty())
      if (auto n = Dividi(t, a, b, marcheSesso, TNodo::T::Sesso, false, eta, stadio)) {
        // One sex named by a bare letter alone is a unit ("5 - 40 U"), not a split.
        const bool unita = n->rami.size() == 1 && marcheSesso.front().lettera;
        if (!unita) return n;
      }
    // Only bare letters that did not split the text: read on as units.
    if (std::all_of(marcheSesso.begin(), marcheSesso.end(), [](const TMarca& m) { return m.lettera; }) &&
        marcheSesso.size() == 1)
      marcheSesso.clear();
  }
  if (eta) {
    auto marche = Marche(a, b, [&](size_t i) { return MarcaEta(t, i, b); });
    // Bands printed once with their measure, then bare ("40-49 anni: ...; 50-59: ..."):
    // read again with that measure for the bare ones.
    const auto conMisura =
        std::find_if(marche.begin(), marche.end(), [](const TMarca& m) { return m.misura; });
    if (conMisura != marche.end()) {
      const TMisura misura = conMisura->eta.misura;
      marche = Marche(a, b, [&](size_t i) { return MarcaEta(t, i, b, misura); });
    }
    if (!marche.empty()) return Dividi(t, a, b, marche, TNodo::T::Eta, sesso, false, stadio);
  }
  if (stadio) {
    const auto marche = Marche(a, b, [&](size_t i) { return MarcaStadio(t.s, i, b); });
    if (!marche.empty()) return Dividi(t, a, b, marche, TNodo::T::Stadio, sesso, eta, false);
  }
  if (!marcheSesso.empty()) return std::nullopt;
  const auto f = Foglia(t, a, b);
  if (!f) return std::nullopt;
  TNodo n;
  n.foglia = *f;
  return n;
}

// ---------------------------------------------------------------- results

struct TRisultato {
  enum class T { Nessuno, Numero, Titolo, Rapporto, Qualitativo } tipo = T::Nessuno;
  TIntervalloValori valore, secondo;
  TFamiglia famiglia = TFamiglia::Nessuna;
  std::string unita;
};

bool Segnalazione(const std::string& s, size_t& i, size_t fine) {
  static const char* const kSegni[] = {"(hh)", "(ll)", "(h)", "(l)", "hh", "ll",
                                       "h",    "l",    "***", "**",  "*",  "!"};
  for (const char* segno : kSegni) {
    const size_t n = std::strlen(segno);
    if (i + n <= fine && s.compare(i, n, segno) == 0 && (i + n == fine || !Alfanumerico(s[i + n]))) {
      i += n;
      SaltaSpazi(s, i, fine);
      return true;
    }
  }
  return false;
}

// A number grouped by blanks ("2 350", "150 000"), the whole of [a, b) or
// followed by a unit: the text with those blanks removed.
std::optional<std::string> SenzaSpaziMigliaia(const std::string& s, size_t a, size_t b) {
  size_t i = a;
  while (i < b && Cifra(s[i])) ++i;
  if (i == a || i - a > 3 || i >= b || s[i] != ' ') return std::nullopt;
  std::string r = s.substr(0, i);
  bool gruppo = false;
  while (i < b && s[i] == ' ') {
    size_t j = i;
    while (j < b && s[j] == ' ') ++j;
    if (!(j + 3 <= b && Cifra(s[j]) && Cifra(s[j + 1]) && Cifra(s[j + 2]) &&
          (j + 3 == b || !Cifra(s[j + 3]))))
      break;
    r += s.substr(j, 3);
    i = j + 3;
    gruppo = true;
  }
  if (!gruppo || (i < b && (s[i] == '.' || s[i] == ','))) return std::nullopt;
  return r + s.substr(i);
}

TRisultato LeggiRisultatoIn(const std::string& s, const std::string& o, TScala scala);

// A qualitative word with an index beside it: "Positivo 3,2", "3,2 (positivo)",
// "POS (indice 3,2)": the number read, its word kept.
TRisultato RisultatoConIndice(const std::string& s, const std::string& o, size_t a, size_t b, TScala scala) {
  TRisultato r;
  auto leggi = [&](size_t x, size_t y, TFamiglia famiglia) {
    auto bordo = [](char c) { return Separatore(c) || c == '(' || c == ')'; };
    while (x < y && bordo(s[x])) ++x;
    while (y > x && bordo(s[y - 1])) --y;
    size_t z = x;
    if (Parole(s, z, y, "indice") || Parole(s, z, y, "index")) {
      if (z < y && s[z] == ':') ++z;
      SaltaSpazi(s, z, y);
      x = z;
    }
    if (x >= y || std::count(s.begin() + x, s.begin() + y, '(') != 0) return false;
    const TRisultato n = LeggiRisultatoIn(s.substr(x, y - x), o.substr(x, y - x), scala);
    if (n.tipo != TRisultato::T::Numero) return false;
    r = n;
    r.famiglia = famiglia;
    return true;
  };
  // The word first: its longest reading.
  for (size_t k = b; k > a; --k) {
    if (k < b && !Spazio(s[k]) && s[k] != '(') continue;
    const TFamiglia f = FamigliaDi(Compatto(s, a, k));
    if (f != TFamiglia::Nessuna && leggi(k, b, f)) return r;
  }
  // The word last.
  for (size_t k = a; k < b; ++k) {
    if (k > a && !Spazio(s[k - 1]) && s[k - 1] != '(') continue;
    size_t fine = b;
    while (fine > k && (Spazio(s[fine - 1]) || s[fine - 1] == ')')) --fine;
    const TFamiglia f = FamigliaDi(Compatto(s, k, fine));
    if (f != TFamiglia::Nessuna && leggi(a, k, f)) return r;
  }
  return TRisultato{};
}

TRisultato LeggiRisultatoIn(const std::string& s, const std::string& o, TScala scala) {
  TRisultato r;
  size_t a = 0, b = s.size();
  while (a < b && Spazio(s[a])) ++a;
  while (b > a && Spazio(s[b - 1])) --b;
  if (a == b) return r;
  const std::string parole = Compatto(s, a, b);
  r.famiglia = FamigliaDi(parole);
  if (r.famiglia != TFamiglia::Nessuna) {
    r.tipo = TRisultato::T::Qualitativo;
    return r;
  }
  if (const auto senza = SenzaSpaziMigliaia(s, a, b)) {
    const auto senzaO = SenzaSpaziMigliaia(o, a, b);
    if (senzaO) return LeggiRisultatoIn(*senza, *senzaO, TScala::Migliaia);
  }
  size_t i = a;
  // A titre, open or not: "1:320", "< 1:40".
  {
    size_t j = i;
    std::optional<TVerso> verso;
    for (const auto& p : kSimboli) {
      const size_t n = std::strlen(p.testo);
      if (s.compare(j, n, p.testo) == 0) {
        verso = p.verso;
        j += n;
        SaltaSpazi(s, j, b);
        break;
      }
    }
    if (const auto v = Titolo(s, j, b)) {
      if (j == b) {
        r.tipo = TRisultato::T::Titolo;
        r.valore = verso ? Aperto(*verso, *v) : TIntervalloValori{Finito(*v, true), Finito(*v, true)};
        return r;
      }
      return r;
    }
  }
  std::optional<TVerso> verso;
  for (const auto& p : kSimboli) {
    const size_t n = std::strlen(p.testo);
    if (s.compare(i, n, p.testo) == 0) {
      verso = p.verso;
      i += n;
      SaltaSpazi(s, i, b);
      break;
    }
  }
  if (!verso) {
    // "minore di 2", "maggiore di 500", "inferiore a 0,5": an open result in words.
    for (const auto& p : kParolePrefisso) {
      size_t j = i;
      // A result is no maximum or minimum, nor a range up to a value.
      const bool soloRiferimento = std::any_of(std::begin(kSoloRiferimento), std::end(kSoloRiferimento),
                                               [&](const char* x) { return std::strcmp(p.testo, x) == 0; });
      if (soloRiferimento) continue;
      if (!Parole(s, j, b, p.testo)) continue;
      verso = p.verso;
      i = j;
      break;
    }
  }
  const auto v = Numero(s, i, b, scala, true);
  if (!v) return RisultatoConIndice(s, o, a, b, scala);
  r.valore = verso ? Aperto(*verso, *v) : TIntervalloValori{Finito(*v, true), Finito(*v, true)};
  if (!verso && *v >= 0 && i < b && s[i] == '-') {
    // A count over fields read as a range: "3-6" (per field).
    size_t j = i + 1;
    SaltaSpazi(s, j, b);
    const auto w = Numero(s, j, b, scala, false);
    if (!w || *w < *v) return TRisultato{};
    r.valore = TIntervalloValori{Finito(*v, true), Finito(*w, true)};
    i = j;
  }
  if (!verso && i < b && s[i] == '/') {
    size_t j = i + 1;
    SaltaSpazi(s, j, b);
    if (const auto w = Numero(s, j, b, scala, false)) {
      r.secondo = TIntervalloValori{Finito(*w, true), Finito(*w, true)};
      r.tipo = TRisultato::T::Rapporto;
      i = j;
    }
  }
  while (i < b && Segnalazione(s, i, b)) {
  }
  r.unita = UnitaIn(s, o, i, b);
  while (i < b && Segnalazione(s, i, b)) {
  }
  if (i != b) return RisultatoConIndice(s, o, a, b, scala);
  if (r.tipo == TRisultato::T::Nessuno) r.tipo = TRisultato::T::Numero;
  return r;
}

// ---------------------------------------------------------------- comparing

bool Contenuto(const TIntervalloValori& r, const TIntervalloValori& rif) {
  const bool sotto =
      !rif.min.finito ||
      (r.min.finito && (r.min.valore > rif.min.valore ||
                        (r.min.valore == rif.min.valore && (rif.min.incluso || !r.min.incluso))));
  const bool sopra =
      !rif.max.finito ||
      (r.max.finito && (r.max.valore < rif.max.valore ||
                        (r.max.valore == rif.max.valore && (rif.max.incluso || !r.max.incluso))));
  return sotto && sopra;
}

bool TuttoSotto(const TIntervalloValori& r, const TIntervalloValori& rif) {
  return rif.min.finito && r.max.finito &&
         (r.max.valore < rif.min.valore ||
          (r.max.valore == rif.min.valore && (!r.max.incluso || !rif.min.incluso)));
}

bool TuttoSopra(const TIntervalloValori& r, const TIntervalloValori& rif) {
  return rif.max.finito && r.min.finito &&
         (r.min.valore > rif.max.valore ||
          (r.min.valore == rif.max.valore && (!r.min.incluso || !rif.max.incluso)));
}

TValutazione Confronta(TIntervalloValori r, const TIntervalloValori& rif) {
  // "< 1" of a quantity that the reference shows never negative starts at 0.
  if (!r.min.finito && r.max.finito && rif.min.finito && rif.min.valore >= 0 && r.max.valore > 0)
    r.min = Finito(0, true);
  if (Contenuto(r, rif)) return TValutazione::Nella;
  if (TuttoSotto(r, rif)) return TValutazione::Inferiore;
  if (TuttoSopra(r, rif)) return TValutazione::Superiore;
  return TValutazione::NonValutabile;
}

// An interval's ends brought from one unit to another.
bool ConvertiIntervallo(const std::string& esame, TIntervalloValori& v, const std::string& da,
                        const std::string& a) {
  for (TEstremo* e : {&v.min, &v.max}) {
    if (!e->finito) continue;
    const auto c = Converti(esame, e->valore, da, a);
    if (!c) return false;
    e->valore = *c;
  }
  return true;
}

TLettura NonValutabile(const std::string& nota) {
  TLettura l;
  l.nota = nota;
  return l;
}

std::string Unisci(const std::vector<std::string>& etichette) {
  std::string r;
  for (const auto& e : etichette) r += (r.empty() ? "" : ", ") + e;
  return r;
}

// A converted bound printed at the precision of the one written: as many
// significant digits, never fewer than its whole digits ("3,9" mmol/L of
// glucose is "70" mg/dL, "5,6" is "101").
std::string NumeroComeOriginale(double convertito, double originale) {
  auto cifreIntere = [](double v) {
    return v == 0 ? 1 : static_cast<int>(std::floor(std::log10(std::fabs(v)))) + 1;
  };
  int decimali = 0;
  while (decimali < 6 && std::fabs(originale * std::pow(10, decimali) -
                                   std::round(originale * std::pow(10, decimali))) > 1e-6)
    ++decimali;
  const int significative = std::max(1, cifreIntere(originale) + decimali);
  const int d = std::max(0, significative - cifreIntere(convertito));
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", std::min(d, 6), convertito);
  std::string r = buf;
  for (char& x : r)
    if (x == '.') x = ',';
  return r;
}

// The ends of an interval as the hint writes them.
std::string Estremi(const TIntervalloValori& v, const TIntervalloValori& originale) {
  auto n = [](const TEstremo& e, const TEstremo& o) { return NumeroComeOriginale(e.valore, o.valore); };
  if (v.min.finito && v.max.finito) return n(v.min, originale.min) + " - " + n(v.max, originale.max);
  if (v.max.finito) return (v.max.incluso ? "<= " : "< ") + n(v.max, originale.max);
  return (v.min.incluso ? ">= " : "> ") + n(v.min, originale.min);
}

// Result magnitudes beyond these multiples of an exam's usual upper value
// cannot be a count of that exam in the record's unit: the unit, or the
// scale, was written otherwise (a white-cell count of 7 per µL, of 20 million).
constexpr double kOltreAbituale = 300;
constexpr double kSottoAbituale = 1e-3;
// A reference without unit whose upper end lies within this factor of the
// exam's usual upper value is at the record's scale.
constexpr double kScalaAbituale = 4;

TLettura ValutaFoglia(const TFoglia& f, const TRisultato& r, const TContesto& c,
                      const std::vector<std::string>& etichette) {
  TLettura l;
  const std::string per = etichette.empty() ? std::string() : "valori per " + Unisci(etichette) + " ";
  if (!etichette.empty()) l.parte = per + f.testo;
  if (r.tipo == TRisultato::T::Nessuno) {
    l.nota = "risultato non letto";
    return l;
  }
  if (f.tipo == TFoglia::T::Qualitativo) {
    if (r.tipo != TRisultato::T::Qualitativo) {
      l.nota = "risultato non qualitativo";
      return l;
    }
    l.valutazione = r.famiglia == f.famiglia ? TValutazione::Nella : TValutazione::Difforme;
    return l;
  }
  if (r.tipo == TRisultato::T::Qualitativo) {
    // A word against a cut-off or a range named negative: negative is below
    // it, positive past it. Against graded bands: the band named by the word.
    if ((f.tipo == TFoglia::T::Intervallo || f.tipo == TFoglia::T::Titolo) && (f.soglia || f.negativo)) {
      l.valutazione = r.famiglia == TFamiglia::Negativa ? TValutazione::Nella : TValutazione::Superiore;
      return l;
    }
    if (f.tipo == TFoglia::T::Graduato) {
      const TFascia* trovata = nullptr;
      int quante = 0;
      for (const auto& x : f.fasce)
        if (FamigliaDi(x.nome) == r.famiglia) {
          trovata = &x;
          ++quante;
        }
      if (quante == 1) {
        l.parte = per + "fascia \"" + trovata->nome + "\"";
        l.valutazione = trovata->classe;
        return l;
      }
    }
    l.nota = "risultato e riferimento di forma diversa";
    return l;
  }
  const bool titoli = f.tipo == TFoglia::T::Titolo || (f.tipo == TFoglia::T::Graduato && f.titoli);
  if (titoli != (r.tipo == TRisultato::T::Titolo) ||
      (f.tipo == TFoglia::T::Rapporto) != (r.tipo == TRisultato::T::Rapporto)) {
    l.nota = "risultato e riferimento di forma diversa";
    return l;
  }
  if (titoli) {
    if (f.tipo == TFoglia::T::Titolo) {
      l.valutazione = Confronta(r.valore, f.intervallo);
      return l;
    }
  }
  TIntervalloValori valore = r.valore, secondo = r.secondo;
  TIntervalloValori rif = f.intervallo, rif2 = f.secondo;
  std::vector<TFascia> fasce = f.fasce;
  std::string unita;
  if (!titoli) {
    // Units: everything in the record's unit, or else in the result's.
    unita = !Testo::Trim(c.unita).empty() ? Testo::Trim(c.unita) : !r.unita.empty() ? r.unita : f.unita;
    std::string convertito;
    if (!r.unita.empty() && !StessaUnita(r.unita, unita)) {
      if (f.tipo == TFoglia::T::Rapporto || !ConvertiIntervallo(c.esame, valore, r.unita, unita)) {
        l.nota = "unit\xE0 del risultato (" + r.unita + ") diversa da quella della scheda (" + unita + ")";
        return l;
      }
      convertito = "risultato convertito da " + UnitaCanonica(r.unita) + " a " + UnitaCanonica(unita);
    }
    if (!f.unita.empty() && !StessaUnita(f.unita, unita)) {
      bool ok = f.tipo != TFoglia::T::Rapporto && ConvertiIntervallo(c.esame, rif, f.unita, unita);
      for (auto& x : fasce) ok = ok && ConvertiIntervallo(c.esame, x.intervallo, f.unita, unita);
      if (!ok) {
        l.nota = "unit\xE0 del riferimento (" + f.unita + ") diversa da quella della scheda (" + unita + ")";
        return l;
      }
      convertito += std::string(convertito.empty() ? "" : "; ") + "riferimento convertito da " +
                    UnitaCanonica(f.unita) + " a " + UnitaCanonica(unita);
    }
    if (const auto abituale = MassimoAbituale(c.esame, unita)) {
      // A count: the result must be one of this exam in this unit ...
      const double v = valore.max.finito ? valore.max.valore : valore.min.valore;
      if (v > *abituale * kOltreAbituale || (v > 0 && v < *abituale * kSottoAbituale)) {
        l.nota = "risultato fuori scala per l'esame nell'unit\xE0 della scheda";
        l.implausibile = true;
        return l;
      }
      // ... and so must the reference: one without unit may be written per µL or per mm3.
      if (f.tipo == TFoglia::T::Intervallo) {
        const double estremo = rif.max.finito ? rif.max.valore : rif.min.valore;
        auto vicino = [&](double x) {
          return x > 0 && x / *abituale <= kScalaAbituale && *abituale / x <= kScalaAbituale;
        };
        if (estremo > 0 && !vicino(estremo)) {
          std::optional<double> trovato;
          if (f.unita.empty())
            for (double fattore : {1e3, 1e6, 1e-3, 1e-6})
              if (vicino(estremo / fattore)) trovato = fattore;
          if (!trovato) {
            l.nota = "riferimento fuori scala per l'esame";
            l.implausibile = true;
            return l;
          }
          for (TEstremo* e : {&rif.min, &rif.max})
            if (e->finito) e->valore /= *trovato;
          convertito +=
              std::string(convertito.empty() ? "" : "; ") + "riferimento letto in " + UnitaCanonica(unita);
        }
      }
    }
    if (!convertito.empty()) {
      l.convertito = true;
      l.nota = convertito;
    }
  }
  if (f.tipo == TFoglia::T::Intervallo) {
    l.valore = valore;
    l.intervallo = rif;
    l.valutazione = Confronta(valore, rif);
    // On a cut-off itself nothing is certain.
    if (f.soglia && ((valore.min.finito && valore.min.valore == rif.max.valore) ||
                     (valore.max.finito && valore.max.valore == rif.max.valore))) {
      l.valutazione = TValutazione::NonValutabile;
      l.nota = "risultato uguale al cut-off";
    }
    if (l.convertito)
      l.parte = per + f.testo + ", cio\xE8 " + Estremi(rif, f.intervallo) + " " + UnitaCanonica(unita);
  } else if (f.tipo == TFoglia::T::Rapporto) {
    const TValutazione a = Confronta(valore, rif), b = Confronta(secondo, rif2);
    if (a == TValutazione::NonValutabile || b == TValutazione::NonValutabile) return l;
    if (a == TValutazione::Nella)
      l.valutazione = b;
    else if (b == TValutazione::Nella || b == a)
      l.valutazione = a;
    return l;
  } else {
    // Graded: the one band holding the whole result.
    l.valore = titoli ? std::optional<TIntervalloValori>() : std::optional<TIntervalloValori>(valore);
    const TFascia* trovata = nullptr;
    int quante = 0;
    for (const auto& x : fasce) {
      if (Contenuto(valore, x.intervallo)) {
        trovata = &x;
        ++quante;
      }
    }
    if (quante != 1) {
      l.nota = quante == 0 ? "risultato fuori da ogni fascia" : "risultato in pi\xF9 fasce";
      return l;
    }
    l.parte = per + "fascia \"" + trovata->nome + "\"";
    l.valutazione = trovata->classe;
    if (l.valutazione == TValutazione::NonValutabile)
      l.nota = "fascia \"" + trovata->nome + "\" non classificata";
  }
  // A word beside the index must say what the number says.
  if ((r.famiglia == TFamiglia::Positiva && l.valutazione == TValutazione::Nella) ||
      (r.famiglia == TFamiglia::Negativa && l.valutazione == TValutazione::Superiore)) {
    l.valutazione = TValutazione::NonValutabile;
    l.nota = "risultato e indice discordi";
  }
  return l;
}

bool Contiene(const TFasciaEta& f, const TContesto& c, bool& nota) {
  const std::optional<int>& eta = f.misura == TMisura::Anni   ? c.eta
                                  : f.misura == TMisura::Mesi ? c.etaMesi
                                                              : c.etaGiorni;
  if (!eta) {
    nota = true;
    return false;
  }
  const TIntervalloValori punto{Finito(*eta, true), Finito(*eta, true)};
  return Contenuto(punto, f.intervallo);
}

// From this age a woman's result is read against the menopause's values,
// where the reference gives them (menopause past 60 is the rule).
constexpr int kEtaMenopausa = 60;

TLettura ValutaNodo(const TNodo& n, const TRisultato& r, const TContesto& c,
                    std::vector<std::string> etichette) {
  switch (n.tipo) {
    case TNodo::T::Foglia:
      return ValutaFoglia(n.foglia, r, c, etichette);
    case TNodo::T::Sesso: {
      if (c.sesso == TSesso::Ignoto)
        return NonValutabile("valori diversi per uomini e donne: sesso del paziente non noto");
      for (const auto& ramo : n.rami)
        if (ramo.sesso == c.sesso) {
          etichette.push_back(ramo.etichetta);
          return ValutaNodo(ramo.nodo, r, c, etichette);
        }
      return NonValutabile(c.sesso == TSesso::Femmina ? "nessun valore per donne"
                                                      : "nessun valore per uomini");
    }
    case TNodo::T::Eta: {
      const TNodo::TRamo* trovato = nullptr;
      int quanti = 0;
      bool ignota = false;
      for (const auto& ramo : n.rami)
        if (Contiene(ramo.eta, c, ignota)) {
          trovato = &ramo;
          ++quanti;
        }
      if (ignota) return NonValutabile("valori diversi per et\xE0: et\xE0 del paziente non nota");
      if (quanti == 0) return NonValutabile("nessuna fascia d'et\xE0 per il paziente");
      if (quanti > 1) return NonValutabile("fasce d'et\xE0 sovrapposte");
      etichette.push_back(trovato->etichetta);
      return ValutaNodo(trovato->nodo, r, c, etichette);
    }
    case TNodo::T::Stadio: {
      // Life stages are a woman's; pregnancy and the cycle's phase are never
      // assumed. A woman of kEtaMenopausa or more is read as past menopause.
      if (c.sesso != TSesso::Femmina)
        return NonValutabile(c.sesso == TSesso::Ignoto
                                 ? "valori per fasi della vita della donna: sesso non noto"
                                 : "valori solo per donne");
      if (c.eta && *c.eta >= kEtaMenopausa) {
        const TNodo::TRamo* menopausa = nullptr;
        int quante = 0;
        for (const auto& ramo : n.rami)
          if (ramo.stadio == TStadio::Menopausa) {
            menopausa = &ramo;
            ++quante;
          }
        if (quante == 1) {
          etichette.push_back(menopausa->etichetta);
          return ValutaNodo(menopausa->nodo, r, c, etichette);
        }
      }
      // Otherwise only a mark every stage agrees on.
      TLettura comune;
      for (size_t k = 0; k < n.rami.size(); ++k) {
        std::vector<std::string> e = etichette;
        e.push_back(n.rami[k].etichetta);
        const TLettura l = ValutaNodo(n.rami[k].nodo, r, c, e);
        if (l.valutazione == TValutazione::NonValutabile) return l;
        if (k > 0 && l.valutazione != comune.valutazione)
          return NonValutabile("valori diversi per fase del ciclo, gravidanza o menopausa: fase non nota");
        if (k == 0) comune = l;
      }
      comune.parte = (etichette.empty() ? std::string() : "valori per " + Unisci(etichette) + ", ") +
                     "stesso esito in ogni fase";
      comune.intervallo.reset();
      return comune;
    }
  }
  return {};
}

TScala ScalaDi(const TIndizi& i) { return i.decimale && !i.migliaia ? TScala::Decimale : TScala::Migliaia; }

TLettura LeggiConScala(const std::string& risultato, const std::string& riferimento, const TContesto& c,
                       TScala scalaRisultato, TScala scalaRiferimento) {
  const std::string s = Piega(riferimento);
  const std::string r = Piega(risultato);
  const TRisultato letto = LeggiRisultatoIn(r, risultato, scalaRisultato);
  TFormula formula;
  formula.eta = c.eta;
  const TTesti testi{s, riferimento, scalaRiferimento, &formula};
  const auto nodo = Nodo(testi, 0, s.size(), true, true);
  TLettura l;
  if (nodo) {
    l = ValutaNodo(*nodo, letto, c, {});
  } else {
    // A reference of free text: within when the result says the same.
    const std::string a = Compatto(r, 0, r.size()), b = Compatto(s, 0, s.size());
    if (!a.empty() && a == b)
      l.valutazione = TValutazione::Nella;
    else if (formula.senzaEta)
      l.nota = "riferimento calcolato dall'et\xE0: et\xE0 del paziente non nota";
    else
      l.nota = b.empty() ? "nessun riferimento" : "riferimento non letto";
  }
  // The value for the chart even when the reference decides nothing.
  if (!l.valore && letto.tipo == TRisultato::T::Numero) {
    TIntervalloValori v = letto.valore;
    const std::string unita = Testo::Trim(c.unita);
    if (letto.unita.empty() || unita.empty() || StessaUnita(letto.unita, unita) ||
        ConvertiIntervallo(c.esame, v, letto.unita, unita))
      l.valore = v;
  }
  return l;
}

// The scales to read each text at: a text's own points settle it, else the
// other text's; when neither does, both readings are tried.
std::vector<std::pair<TScala, TScala>> Scale(const std::string& risultato, const std::string& riferimento) {
  const TIndizi ir = IndiziDi(Piega(risultato)), irif = IndiziDi(Piega(riferimento));
  auto propria = [](const TIndizi& i) -> std::optional<TScala> {
    if (i.decimale == i.migliaia) return std::nullopt;
    return i.decimale ? TScala::Decimale : TScala::Migliaia;
  };
  const auto sr = propria(ir), srif = propria(irif);
  std::optional<TScala> scalaR = sr ? sr : srif, scalaRif = srif ? srif : sr;
  // A text writing both decimal and thousands points cannot read "2.500".
  std::vector<std::pair<TScala, TScala>> r;
  if ((ir.decimale && ir.migliaia && ir.ambiguo) || (irif.decimale && irif.migliaia && irif.ambiguo))
    return r;
  if (scalaR && scalaRif) return {{*scalaR, *scalaRif}};
  if (!ir.ambiguo && !irif.ambiguo) return {{TScala::Migliaia, TScala::Migliaia}};
  return {{TScala::Decimale, TScala::Decimale}, {TScala::Migliaia, TScala::Migliaia}};
}

}  // namespace

// ---------------------------------------------------------------- public

std::optional<TDatiCodFisc> LeggiDatiCodFisc(const std::string& codice, const TData& alla) {
  const std::string c = Testo::MaiuscoleAscii(Testo::Trim(codice));
  if (c.size() != 16 || !ControllaCodFisc(c)) return std::nullopt;
  auto lettera = [](char x) { return x >= 'A' && x <= 'Z'; };
  for (size_t k : {0, 1, 2, 3, 4, 5, 8, 11})
    if (!lettera(c[k])) return std::nullopt;
  // Namesakes' codes replace digits with these letters.
  static const char kOmocodia[] = "LMNPQRSTUV";
  auto cifra = [&](char x) -> int {
    if (x >= '0' && x <= '9') return x - '0';
    const char* p = std::strchr(kOmocodia, x);
    return p && x ? static_cast<int>(p - kOmocodia) : -1;
  };
  int cifre[16] = {};
  for (size_t k : {6, 7, 9, 10, 12, 13, 14}) {
    cifre[k] = cifra(c[k]);
    if (cifre[k] < 0) return std::nullopt;
  }
  static const char kMesi[] = "ABCDEHLMPRST";
  const char* m = std::strchr(kMesi, c[8]);
  if (!m) return std::nullopt;
  TDatiCodFisc d;
  d.nascita.mese = static_cast<int>(m - kMesi) + 1;
  int giorno = cifre[9] * 10 + cifre[10];
  d.sesso = TSesso::Maschio;
  if (giorno > 40) {
    giorno -= 40;
    d.sesso = TSesso::Femmina;
  }
  if (giorno < 1 || giorno > 31) return std::nullopt;
  d.nascita.giorno = giorno;
  const int aa = cifre[6] * 10 + cifre[7];
  d.nascita.anno = alla.anno - ((alla.anno % 100 + 100) % 100) + aa;
  if (d.nascita.Numero() > alla.Numero()) d.nascita.anno -= 100;
  if (giorno > GiorniDelMese(d.nascita.mese, d.nascita.anno)) return std::nullopt;
  return d;
}

std::optional<int> EtaAnni(const TData& nascita, const TData& alla) {
  if (alla.Numero() < nascita.Numero()) return std::nullopt;
  int anni = alla.anno - nascita.anno;
  if (alla.mese * 100 + alla.giorno < nascita.mese * 100 + nascita.giorno) --anni;
  return anni;
}

std::optional<int> EtaMesi(const TData& nascita, const TData& alla) {
  if (alla.Numero() < nascita.Numero()) return std::nullopt;
  int mesi = (alla.anno - nascita.anno) * 12 + alla.mese - nascita.mese;
  if (alla.giorno < nascita.giorno) --mesi;
  return mesi;
}

std::optional<int> EtaGiorni(const TData& nascita, const TData& alla) {
  if (alla.Numero() < nascita.Numero()) return std::nullopt;
  return static_cast<int>(NumeroGiorno(alla) - NumeroGiorno(nascita));
}

TContesto ContestoDi(const std::string& codFisc, const std::string& dataPrelievo, const std::string& unita,
                     const std::string& esame) {
  TContesto c;
  c.unita = unita;
  c.esame = esame;
  if (const auto data = LeggiData(Testo::Trim(dataPrelievo))) {
    if (const auto dati = LeggiDatiCodFisc(codFisc, *data)) {
      c.sesso = dati->sesso;
      c.eta = EtaAnni(dati->nascita, *data);
      c.etaMesi = EtaMesi(dati->nascita, *data);
      c.etaGiorni = EtaGiorni(dati->nascita, *data);
    }
  } else if (const auto dati = LeggiDatiCodFisc(codFisc, TData{31, 12, 9999})) {
    // The sex needs no date: a record still without one is read for it, the age stays unknown.
    c.sesso = dati->sesso;
  }
  return c;
}

TContesto ContestoScheda(const TScheda& s) {
  return ContestoDi(s.Leggi(Campo::CodFisc), s.Leggi(Campo::Data), s.Leggi(Campo::UM), s.Leggi(Campo::Esame));
}

TLettura Leggi(const std::string& risultato, const std::string& riferimento, const TContesto& contesto) {
  const auto scale = Scale(risultato, riferimento);
  if (scale.empty()) {
    // The reference cannot be read at one scale; the result alone may still be.
    TLettura l = NonValutabile("punti decimali e delle migliaia insieme: lettura incerta");
    const std::string r = Piega(risultato);
    const TIndizi i = IndiziDi(r);
    if (!i.ambiguo || i.decimale != i.migliaia) {
      const TRisultato letto = LeggiRisultatoIn(r, risultato, ScalaDi(i));
      const std::string unita = Testo::Trim(contesto.unita);
      if (letto.tipo == TRisultato::T::Numero &&
          (letto.unita.empty() || unita.empty() || StessaUnita(letto.unita, unita)))
        l.valore = letto.valore;
    }
    return l;
  }
  std::vector<TLettura> letture;
  letture.reserve(scale.size());
  for (const auto& [sr, srif] : scale)
    letture.push_back(LeggiConScala(risultato, riferimento, contesto, sr, srif));
  // A reading that makes the result no value of the exam is set aside when another is not.
  if (std::any_of(letture.begin(), letture.end(), [](const TLettura& x) { return !x.implausibile; }))
    letture.erase(
        std::remove_if(letture.begin(), letture.end(), [](const TLettura& x) { return x.implausibile; }),
        letture.end());
  TLettura l;
  for (size_t k = 0; k < letture.size(); ++k) {
    const TLettura& x = letture[k];
    if (k > 0 && x.valutazione != l.valutazione) {
      // The mark is uncertain, the result's own value may not be: it stays on the chart.
      TLettura incerta = NonValutabile("punto decimale o delle migliaia: lettura incerta");
      if (l.valore && x.valore && *l.valore == *x.valore && !l.convertito && !x.convertito)
        incerta.valore = x.valore;
      return incerta;
    }
    // Both readings agree: the numbers given are the thousands reading (the
    // last), as LeggiNumero reads them, so a chart of "250.000" stays whole.
    l = x;
  }
  return l;
}

TLettura LeggiScheda(const TScheda& s) {
  return Leggi(s.Leggi(Campo::Risultato), s.Leggi(Campo::Rife), ContestoScheda(s));
}

bool RiferimentoRiconoscibile(const std::string& testo) {
  const std::string s = Piega(testo);
  // Any age computes a cut-off of the age: whether it reads is what counts here.
  TFormula formula;
  formula.eta = 50;
  const TTesti t{s, testo, ScalaDi(IndiziDi(s)), &formula};
  return Nodo(t, 0, s.size(), true, true).has_value();
}

std::optional<TIntervalloValori> LeggiRisultato(const std::string& testo) {
  const std::string s = Piega(testo);
  const TRisultato r = LeggiRisultatoIn(s, testo, ScalaDi(IndiziDi(s)));
  if (r.tipo != TRisultato::T::Numero) return std::nullopt;
  return r.valore;
}

std::optional<TIntervalloValori> LeggiRiferimento(const std::string& testo) {
  const std::string s = Piega(testo);
  const TTesti t{s, testo, ScalaDi(IndiziDi(s))};
  size_t a = 0, b = s.size();
  while (a < b && Spazio(s[a])) ++a;
  while (b > a && Spazio(s[b - 1])) --b;
  if (a == b) return std::nullopt;
  const auto f = FogliaSemplice(t, a, b);
  if (!f || f->tipo != TFoglia::T::Intervallo) return std::nullopt;
  return f->intervallo;
}

TValutazione ValutaRisultato(const std::string& risultato, const std::string& riferimento) {
  return Leggi(risultato, riferimento, TContesto{}).valutazione;
}
