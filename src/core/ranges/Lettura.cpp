#include "core/ranges/Lettura.h"

#include <algorithm>
#include <charconv>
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
  std::string s = Testo::MinuscoleAscii(testo);
  for (char& c : s) {
    switch (static_cast<unsigned char>(c)) {
      case 0xE0: case 0xC0: case 0xE1: case 0xC1: c = 'a'; break;
      case 0xE8: case 0xE9: case 0xC8: case 0xC9: c = 'e'; break;
      case 0xEC: case 0xED: case 0xCC: case 0xCD: c = 'i'; break;
      case 0xF2: case 0xF3: case 0xD2: case 0xD3: c = 'o'; break;
      case 0xF9: case 0xFA: case 0xD9: case 0xDA: c = 'u'; break;
      case 0x96: case 0x97: c = '-'; break;
      case 0x92: case 0x60: case 0xB4: c = '\''; break;
      default: break;
    }
  }
  return s;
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
std::string Citazione(const std::string& originale, size_t a, size_t b) {
  return Compatto(originale, a, b);
}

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
      case TIndizio::Decimale: r.decimale = true; break;
      case TIndizio::Migliaia: r.migliaia = true; break;
      case TIndizio::Ambiguo: r.ambiguo = true; break;
      case TIndizio::Nessuno: break;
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
    case TVerso::Sotto: r.max = Finito(v, false); break;
    case TVerso::SottoUguale: r.max = Finito(v, true); break;
    case TVerso::Sopra: r.min = Finito(v, false); break;
    case TVerso::SopraUguale: r.min = Finito(v, true); break;
  }
  return r;
}

struct TPrefisso {
  const char* testo;
  TVerso verso;
};

// Longest first, so "<=" is not read as "<".
const TPrefisso kSimboli[] = {
    {"<=", TVerso::SottoUguale}, {"=<", TVerso::SottoUguale}, {"\xE2\x89\xA4", TVerso::SottoUguale},
    {"<", TVerso::Sotto},        {">=", TVerso::SopraUguale}, {"=>", TVerso::SopraUguale},
    {"\xE2\x89\xA5", TVerso::SopraUguale}, {">", TVerso::Sopra},
};
const TPrefisso kParolePrefisso[] = {
    {"inferiore o uguale a", TVerso::SottoUguale}, {"minore o uguale a", TVerso::SottoUguale},
    {"superiore o uguale a", TVerso::SopraUguale}, {"maggiore o uguale a", TVerso::SopraUguale},
    {"inferiore a", TVerso::Sotto},                {"inferiori a", TVerso::Sotto},
    {"minore di", TVerso::Sotto},                  {"minore a", TVerso::Sotto},
    {"fino a", TVerso::SottoUguale},               {"sino a", TVerso::SottoUguale},
    {"superiore a", TVerso::Sopra},                {"superiori a", TVerso::Sopra},
    {"maggiore di", TVerso::Sopra},                {"maggiore a", TVerso::Sopra},
    {"oltre", TVerso::Sopra},
};

enum class TTipo { Numero, Titolo };

std::optional<double> ValoreTipo(const std::string& s, size_t& i, size_t fine, TScala scala, TTipo tipo,
                                 bool segno) {
  return tipo == TTipo::Titolo ? Titolo(s, i, fine) : Numero(s, i, fine, scala, segno);
}

// A condition at i: an open value, a range "a - b", "da a a b", "tra a e b".
std::optional<TIntervalloValori> Condizione(const std::string& s, size_t& i, size_t fine, TScala scala,
                                            TTipo tipo) {
  for (const auto& p : kSimboli) {
    const size_t n = std::strlen(p.testo);
    if (i + n <= fine && s.compare(i, n, p.testo) == 0) {
      size_t j = i + n;
      SaltaSpazi(s, j, fine);
      const auto v = ValoreTipo(s, j, fine, scala, tipo, true);
      if (!v) return std::nullopt;
      i = j;
      return Aperto(p.verso, *v);
    }
  }
  if (i > 0 && Lettera(s[i - 1])) return std::nullopt;
  for (const auto& p : kParolePrefisso) {
    size_t j = i;
    if (!Parole(s, j, fine, p.testo)) continue;
    const auto v = ValoreTipo(s, j, fine, scala, tipo, true);
    if (!v) return std::nullopt;
    i = j;
    return Aperto(p.verso, *v);
  }
  size_t j = i;
  const char* congiunzione = nullptr;
  if (Parole(s, j, fine, "da")) {
    congiunzione = "a";
  } else if (Parole(s, j, fine, "tra") || Parole(s, j, fine, "fra") || Parole(s, j, fine, "compreso tra") ||
             Parole(s, j, fine, "compresi tra")) {
    congiunzione = "e";
  }
  const auto a = ValoreTipo(s, j, fine, scala, tipo, true);
  if (!a) return std::nullopt;
  if (congiunzione) {
    if (!Parole(s, j, fine, congiunzione)) return std::nullopt;
  } else {
    if (j >= fine || (s[j] != '-' && static_cast<unsigned char>(s[j]) != 0xF7)) return std::nullopt;
    ++j;
    SaltaSpazi(s, j, fine);
  }
  const auto b = ValoreTipo(s, j, fine, scala, tipo, true);
  if (!b || *b < *a) return std::nullopt;
  i = j;
  return TIntervalloValori{Finito(*a, true), Finito(*b, true)};
}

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
    const bool unisci = s.compare(k, g - k, "x") == 0 || s[g - 1] == '/' || (n < fine && s[n] == '/') ||
                        static_cast<unsigned char>(s[k]) == 0xD7;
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
      "assente",       "assenti",        "assenza",     "negativo",     "negativa",     "negativi",
      "negative",      "non rilevabile", "non rilevabili", "non rilevato", "non rilevata", "non rilevati",
      "non rilevate",
  };
  static const char* const kPositive[] = {
      "presente", "presenti", "positivo", "positiva", "positivi", "positive", "tracce", "rari",
      "rare",     "scarsi",   "scarse",   "numerosi", "numerose", "+",        "++",     "+++",
      "++++",
  };
  for (const char* p : kNegative)
    if (parole == p) return TFamiglia::Negativa;
  for (const char* p : kPositive)
    if (parole == p) return TFamiglia::Positiva;
  return TFamiglia::Nessuna;
}

// ---------------------------------------------------------------- band names

// The mark a band's name gives: normal words within, deficit words below,
// excess words above. Every word must be known; "basso rischio" is normal;
// a name mixing kinds, or of modifiers only ("borderline"), gives nothing.
TValutazione Classe(const std::string& nome) {
  static const char* const kNormali[] = {"normale",    "normali",   "norma",       "ottimale",    "ottimali",
                                         "ottimo",     "ottima",    "desiderabile", "desiderabili", "sufficiente",
                                         "sufficienti", "sufficienza", "adeguato",  "adeguata",    "negativo", "v.n.", "vn", "v.r.", "vr",
                                         "riferimento", "range",
                                         "negativa",   "negativi",  "negative",    "assente",     "assenti"};
  static const char* const kDeficit[] = {"carenza",      "carente",       "carenti", "insufficienza",
                                         "insufficiente", "insufficienti", "deficit", "deficienza",
                                         "basso",        "bassa",         "bassi",   "basse"};
  static const char* const kEccesso[] = {"elevato", "elevata", "elevati",   "elevate",   "alto",     "alta",
                                         "alti",    "alte",    "rischio",   "tossico",   "tossica",  "tossici",
                                         "tossicita", "eccesso", "eccessivo", "positivo", "positiva", "positivi",
                                         "positive", "aumentato", "aumentata"};
  static const char* const kNeutre[] = {"molto",  "moderato", "moderata", "lieve",  "grave",   "severa",
                                        "severo", "borderline", "limite", "valori", "valore",  "livello",
                                        "livelli", "di",       "della",    "nella",  "nei",     "limiti",
                                        "fascia", "potenzialmente"};
  auto in = [](const std::string& p, const auto& elenco) {
    return std::any_of(std::begin(elenco), std::end(elenco), [&](const char* e) { return p == e; });
  };
  bool normale = false, deficit = false, eccesso = false, basso = false, rischio = false;
  size_t i = 0;
  while (i < nome.size()) {
    size_t j = nome.find(' ', i);
    if (j == std::string::npos) j = nome.size();
    const std::string p = nome.substr(i, j - i);
    i = j + 1;
    if (p.empty()) continue;
    if (in(p, kNormali)) normale = true;
    else if (in(p, kDeficit)) {
      deficit = true;
      basso = basso || p.compare(0, 4, "bass") == 0;
    } else if (in(p, kEccesso)) {
      eccesso = true;
      rischio = rischio || p == "rischio";
    } else if (!in(p, kNeutre)) return TValutazione::NonValutabile;
  }
  if (basso && rischio && !normale) {
    // "basso rischio": the low-risk band is the normal one.
    bool altro = false;
    for (const char* e : {"alto", "elevato", "tossico", "eccesso", "positivo"})
      altro = altro || nome.find(e) != std::string::npos;
    if (!altro) return TValutazione::Nella;
  }
  if (normale + deficit + eccesso != 1) return TValutazione::NonValutabile;
  if (normale) return TValutazione::Nella;
  return deficit ? TValutazione::Inferiore : TValutazione::Superiore;
}

// ---------------------------------------------------------------- references

struct TFascia {
  TIntervalloValori intervallo;
  std::string nome;
  std::string unita;
  TValutazione classe = TValutazione::NonValutabile;
};

// One reference of a single form, once sex and age are settled.
struct TFoglia {
  enum class T { Intervallo, Titolo, Rapporto, Graduato, Qualitativo } tipo = T::Intervallo;
  TIntervalloValori intervallo, secondo;
  std::vector<TFascia> fasce;
  TFamiglia famiglia = TFamiglia::Nessuna;
  bool titoli = false;  // graded bands of titres
  std::string unita;
  std::string testo;  // as written, for the hint
};

enum class TMisura { Anni, Mesi, Giorni };

struct TFasciaEta {
  TMisura misura = TMisura::Anni;
  TIntervalloValori intervallo;
};

struct TNodo {
  enum class T { Foglia, Sesso, Eta } tipo = T::Foglia;
  TFoglia foglia;
  // Branches of a split: one per sex or age band.
  struct TRamo;
  std::vector<TRamo> rami;
};

struct TNodo::TRamo {
  TSesso sesso = TSesso::Ignoto;
  TFasciaEta eta;
  std::string etichetta;  // "donne", "adulti", "0-12 anni"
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
};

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
  const auto c = Condizione(s, i, b, t.scala, TTipo::Numero);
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
      if (Condizione(s, prova, b, t.scala, TTipo::Numero) || Condizione(s, prova, b, t.scala, TTipo::Titolo)) break;
      size_t k = i;
      // Abbreviations keep their points: "v.n.".
      while (k < b && (Lettera(s[k]) || s[k] == '\'' || s[k] == '-' || (s[k] == '.' && Lettera(s[k - 1])))) ++k;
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
    fascia.classe = Classe(nome.testo);
    f.fasce.push_back(fascia);
  }
  // Bands none of whose names says anything are no graded reference: "4 - 10 vedi nota".
  if (std::all_of(f.fasce.begin(), f.fasce.end(),
                  [](const TFascia& x) { return x.classe == TValutazione::NonValutabile; }))
    return std::nullopt;
  // One unit for all bands: written on each, on none, or on some with the others bare.
  for (const auto& x : f.fasce) {
    if (x.unita.empty()) continue;
    if (f.unita.empty()) f.unita = x.unita;
    else if (!StessaUnita(f.unita, x.unita)) return std::nullopt;
  }
  for (size_t x = 0; x < f.fasce.size(); ++x)
    for (size_t y = x + 1; y < f.fasce.size(); ++y)
      if (Sovrapposte(f.fasce[x].intervallo, f.fasce[y].intervallo)) return std::nullopt;
  f.titoli = titoli;
  // One band named as the normal values is the reference itself: "valori normali: 3,5 - 5,0".
  if (f.fasce.size() == 1 && f.fasce[0].classe == TValutazione::Nella) {
    f.tipo = titoli ? TFoglia::T::Titolo : TFoglia::T::Intervallo;
    f.intervallo = f.fasce[0].intervallo;
    f.fasce.clear();
  }
  return f;
}

std::optional<TFoglia> Foglia(const TTesti& t, size_t a, size_t b) {
  Stringi(t.s, a, b);
  if (a >= b) return std::nullopt;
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
  };
  size_t j = i;
  const bool parentesi = j < fine && s[j] == '(';
  if (parentesi) {
    ++j;
    SaltaSpazi(s, j, fine);
  }
  for (const auto& v : kVoci) {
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
// "> 65 anni", "fino a 14 anni", "età 18-50:", "(0-6 mesi)".
std::optional<TMarca> MarcaEta(const TTesti& t, size_t i, size_t fine) {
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
      {"adulti", TMisura::Anni, 18, -1},   {"adulto", TMisura::Anni, 18, -1},  {"adulte", TMisura::Anni, 18, -1},
      {"bambini", TMisura::Anni, 1, 11},   {"bambino", TMisura::Anni, 1, 11},  {"bambine", TMisura::Anni, 1, 11},
      {"neonati", TMisura::Giorni, 0, 27}, {"neonato", TMisura::Giorni, 0, 27}, {"neonata", TMisura::Giorni, 0, 27},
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
    const auto c = Condizione(s, k, fine, TScala::Decimale, TTipo::Numero);
    if (!c) return std::nullopt;
    struct TMisuraParola {
      const char* parola;
      TMisura misura;
    };
    static const TMisuraParola kMisure[] = {
        {"anni", TMisura::Anni},     {"anno", TMisura::Anni},     {"aa", TMisura::Anni},
        {"mesi", TMisura::Mesi},     {"mese", TMisura::Mesi},     {"giorni", TMisura::Giorni},
        {"giorno", TMisura::Giorni}, {"gg", TMisura::Giorni},
    };
    bool misura = false;
    for (const auto& p : kMisure)
      if (Parole(s, k, fine, p.parola)) {
        m.eta.misura = p.misura;
        misura = true;
        break;
      }
    if (!misura && !eta) return std::nullopt;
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

std::optional<TNodo> Nodo(const TTesti& t, size_t a, size_t b, bool sesso, bool eta);

// The text split at its markers: each marker's part follows it (or, when
// the text begins with a value, precedes it).
std::optional<TNodo> Dividi(const TTesti& t, size_t a, size_t b, const std::vector<TMarca>& marche,
                            TNodo::T tipo, bool sesso, bool eta) {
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
    auto figlio = Nodo(t, da, fino, sesso, eta);
    if (!figlio) return std::nullopt;
    TNodo::TRamo ramo;
    ramo.sesso = marche[k].sesso;
    ramo.eta = marche[k].eta;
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

std::optional<TNodo> Nodo(const TTesti& t, size_t a, size_t b, bool sesso, bool eta) {
  std::vector<TMarca> marcheSesso;
  if (sesso) {
    marcheSesso = Marche(a, b, [&](size_t i) { return MarcaSesso(t.s, i, b); });
    if (!marcheSesso.empty())
      if (auto n = Dividi(t, a, b, marcheSesso, TNodo::T::Sesso, false, eta)) {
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
    const auto marche = Marche(a, b, [&](size_t i) { return MarcaEta(t, i, b); });
    if (!marche.empty()) return Dividi(t, a, b, marche, TNodo::T::Eta, sesso, false);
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
  static const char* const kSegni[] = {"(hh)", "(ll)", "(h)", "(l)", "hh", "ll", "h", "l", "***", "**", "*", "!"};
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
  const auto v = Numero(s, i, b, scala, true);
  if (!v) return r;
  r.valore = verso ? Aperto(*verso, *v) : TIntervalloValori{Finito(*v, true), Finito(*v, true)};
  if (!verso && i < b && s[i] == '/') {
    size_t j = i + 1;
    SaltaSpazi(s, j, b);
    if (const auto w = Numero(s, j, b, scala, false)) {
      r.secondo = TIntervalloValori{Finito(*w, true), Finito(*w, true)};
      r.tipo = TRisultato::T::Rapporto;
      i = j;
    }
  }
  while (i < b && Segnalazione(s, i, b)) {}
  r.unita = UnitaIn(s, o, i, b);
  while (i < b && Segnalazione(s, i, b)) {}
  if (i != b) return TRisultato{};
  if (r.tipo == TRisultato::T::Nessuno) r.tipo = TRisultato::T::Numero;
  return r;
}

// ---------------------------------------------------------------- comparing

bool Contenuto(const TIntervalloValori& r, const TIntervalloValori& rif) {
  const bool sotto = !rif.min.finito ||
                     (r.min.finito && (r.min.valore > rif.min.valore ||
                                       (r.min.valore == rif.min.valore && (rif.min.incluso || !r.min.incluso))));
  const bool sopra = !rif.max.finito ||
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

std::string NumeroTesto(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.4g", v);
  std::string r = buf;
  for (char& c : r)
    if (c == '.') c = ',';
  return r;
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
  const bool titoli = f.tipo == TFoglia::T::Titolo || (f.tipo == TFoglia::T::Graduato && f.titoli);
  if (titoli != (r.tipo == TRisultato::T::Titolo) ||
      (f.tipo == TFoglia::T::Rapporto) != (r.tipo == TRisultato::T::Rapporto) ||
      r.tipo == TRisultato::T::Qualitativo) {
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
  if (!titoli) {
    // Units: everything in the record's unit, or else in the result's.
    const std::string unita = !Testo::Trim(c.unita).empty() ? Testo::Trim(c.unita)
                              : !r.unita.empty()           ? r.unita
                                                           : f.unita;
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
    if (!convertito.empty()) {
      l.convertito = true;
      l.nota = convertito;
    }
  }
  if (f.tipo == TFoglia::T::Intervallo) {
    l.valore = valore;
    l.intervallo = rif;
    l.valutazione = Confronta(valore, rif);
    if (l.convertito) {
      const std::string estremi =
          rif.min.finito && rif.max.finito
              ? NumeroTesto(rif.min.valore) + " - " + NumeroTesto(rif.max.valore)
              : (rif.max.finito ? "< " + NumeroTesto(rif.max.valore) : "> " + NumeroTesto(rif.min.valore));
      l.parte = per + f.testo + " (" + estremi + " " + UnitaCanonica(Testo::Trim(c.unita).empty() ? r.unita : c.unita) + ")";
    }
    return l;
  }
  if (f.tipo == TFoglia::T::Rapporto) {
    const TValutazione a = Confronta(valore, rif), b = Confronta(secondo, rif2);
    if (a == TValutazione::NonValutabile || b == TValutazione::NonValutabile) return l;
    if (a == TValutazione::Nella) l.valutazione = b;
    else if (b == TValutazione::Nella || b == a) l.valutazione = a;
    return l;
  }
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
  if (l.valutazione == TValutazione::NonValutabile) l.nota = "fascia \"" + trovata->nome + "\" non classificata";
  return l;
}

bool Contiene(const TFasciaEta& f, const TContesto& c, bool& nota) {
  const std::optional<int>& eta = f.misura == TMisura::Anni ? c.eta : f.misura == TMisura::Mesi ? c.etaMesi : c.etaGiorni;
  if (!eta) {
    nota = true;
    return false;
  }
  const TIntervalloValori punto{Finito(*eta, true), Finito(*eta, true)};
  return Contenuto(punto, f.intervallo);
}

TLettura ValutaNodo(const TNodo& n, const TRisultato& r, const TContesto& c, std::vector<std::string> etichette) {
  switch (n.tipo) {
    case TNodo::T::Foglia: return ValutaFoglia(n.foglia, r, c, etichette);
    case TNodo::T::Sesso: {
      if (c.sesso == TSesso::Ignoto)
        return NonValutabile("valori diversi per uomini e donne: sesso del paziente non noto");
      for (const auto& ramo : n.rami)
        if (ramo.sesso == c.sesso) {
          etichette.push_back(ramo.etichetta);
          return ValutaNodo(ramo.nodo, r, c, etichette);
        }
      return NonValutabile(c.sesso == TSesso::Femmina ? "nessun valore per donne" : "nessun valore per uomini");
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
  }
  return {};
}

TScala ScalaDi(const TIndizi& i) { return i.decimale && !i.migliaia ? TScala::Decimale : TScala::Migliaia; }

TLettura LeggiConScala(const std::string& risultato, const std::string& riferimento, const TContesto& c,
                       TScala scalaRisultato, TScala scalaRiferimento) {
  const std::string s = Piega(riferimento);
  const std::string r = Piega(risultato);
  const TRisultato letto = LeggiRisultatoIn(r, risultato, scalaRisultato);
  const TTesti testi{s, riferimento, scalaRiferimento};
  const auto nodo = Nodo(testi, 0, s.size(), true, true);
  TLettura l;
  if (nodo) {
    l = ValutaNodo(*nodo, letto, c, {});
  } else {
    // A reference of free text: within when the result says the same.
    const std::string a = Compatto(r, 0, r.size()), b = Compatto(s, 0, s.size());
    if (!a.empty() && a == b) l.valutazione = TValutazione::Nella;
    else l.nota = b.empty() ? "nessun riferimento" : "riferimento non letto";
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
  if ((ir.decimale && ir.migliaia && ir.ambiguo) || (irif.decimale && irif.migliaia && irif.ambiguo)) return r;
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
  if (scale.empty()) return NonValutabile("punti decimali e delle migliaia insieme: lettura incerta");
  TLettura l;
  for (size_t k = 0; k < scale.size(); ++k) {
    TLettura x = LeggiConScala(risultato, riferimento, contesto, scale[k].first, scale[k].second);
    if (k > 0 && x.valutazione != l.valutazione)
      return NonValutabile("punto decimale o delle migliaia: lettura incerta");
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
  const TTesti t{s, testo, ScalaDi(IndiziDi(s))};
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
