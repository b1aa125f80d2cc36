/*
 * Unit texts are read into a scale factor and a map from dimension symbols to their powers, so
 * different spellings of one unit compare equal and values can move between units. Normalizzata
 * folds a spelling into one word; Leggi peels off a leading power of ten, splits the rest at
 * slashes and reads each part through Parte, which uses Atomo for the symbol and Potenza for its
 * power. Converti multiplies by the ratio of scales when the dimensions match, and otherwise
 * bridges them only for exams it knows: by ion charge (Eq and mol), by molar mass (g and mol) or
 * by the glycated haemoglobin formula. MassimoAbituale gives the usual upper value of a cell count
 * in a given count unit.
 */
#include "core/ranges/Unita.h"

#include <cmath>
#include <cstring>
#include <map>
#include <vector>

#include "core/common/Testo.h"

namespace {

// The micro sign as its single Windows-1252 byte, used both as a prefix and as the canonical micro
// spelling.
constexpr char kMicro[] = "\xB5";

bool Cifra(char c) { return c >= '0' && c <= '9'; }
// Only lowercase letters count, since every text is folded with MinuscoleAscii before it is
// scanned.
bool Lettera(char c) { return (c >= 'a' && c <= 'z') || static_cast<unsigned char>(c) == 0xB5; }

// A unit read: its factor against the plain symbols and the powers of the
// symbols; two units are the same when both match.
struct TLetta {
  // Factor to the base symbols: "mg/dL" is 1e-3 / 1e-1 = 1e-2 grams per litre.
  double scala = 1;
  // Symbol to power, e.g. {g: 1, L: -1}; zero powers are erased in Leggi, so "mmol/mol" leaves an
  // empty map with scale 1e-3.
  std::map<std::string, int> dim;
  std::string testo;       // canonical spelling
  bool conteggio = false;  // a count per volume, spelled "10^n/L"
};

struct TSimbolo {
  const char* scritto;
  const char* canonico;
  const char* dim;  // empty: no dimension (a count)
  double scala;
};

// Symbols that take no prefix, tried first.
const TSimbolo kSpeciali[] = {
    {"%", "%", "%", 1},
    {"mmhg", "mmHg", "mmHg", 1},
    {"ratio", "ratio", "ratio", 1},
    {"inr", "INR", "INR", 1},
    {"min", "min", "s", 60},
    {"h", "h", "s", 3600},
    {"ora", "h", "s", 3600},
    {"ore", "h", "s", 3600},
    {"s", "s", "s", 1},
    {"sec", "s", "s", 1},
    {"die", "die", "s", 86400},
    {"gg", "die", "s", 86400},
    {"cellule", "", "", 1},
    {"cell", "", "", 1},
    {"cells", "", "", 1},
    {"copie", "copie", "copie", 1},
    {"cp", "copie", "copie", 1},
    {"ufc", "UFC", "UFC", 1},
    {"cfu", "UFC", "UFC", 1},
    {"gpl", "GPL", "GPL", 1},
    {"mpl", "MPL", "MPL", 1},
    {"cc", "mL", "L", 1e-3},
};

// Symbols that take a prefix.
const TSimbolo kBasi[] = {
    {"g", "g", "g", 1},       {"l", "L", "L", 1},       {"mol", "mol", "mol", 1}, {"eq", "Eq", "Eq", 1},
    {"ui", "UI", "UI", 1},    {"iu", "UI", "UI", 1},    {"u", "U", "U", 1},       {"ua", "UA", "UA", 1},
    {"kat", "kat", "kat", 1}, {"osm", "Osm", "Osm", 1}, {"m", "m", "m", 1},
};

struct TPrefisso {
  const char* scritto;
  const char* canonico;
  double scala;
};
const TPrefisso kPrefissi[] = {
    {"mc", kMicro, 1e-6}, {kMicro, kMicro, 1e-6}, {"u", kMicro, 1e-6}, {"k", "k", 1e3},   {"d", "d", 1e-1},
    {"c", "c", 1e-2},     {"m", "m", 1e-3},       {"n", "n", 1e-9},    {"p", "p", 1e-12}, {"f", "f", 1e-15},
};

struct TAtomo {
  std::string canonico;
  std::string dim;
  double scala = 1;
};

std::optional<TAtomo> Atomo(const std::string& lettere) {
  for (const auto& s : kSpeciali)
    if (lettere == s.scritto) return TAtomo{s.canonico, s.dim, s.scala};
  for (const auto& b : kBasi)
    if (lettere == b.scritto) return TAtomo{b.canonico, b.dim, b.scala};
  for (const auto& p : kPrefissi) {
    const size_t n = std::strlen(p.scritto);
    // A prefix must be followed by a base, so a bare "m" or "u" never reaches this loop; "u" has
    // already matched the base U, and "ul" reads as micro plus L, giving µL.
    if (lettere.size() <= n || lettere.compare(0, n, p.scritto) != 0) continue;
    const std::string resto = lettere.substr(n);
    for (const auto& b : kBasi)
      if (resto == b.scritto) return TAtomo{std::string(p.canonico) + b.canonico, b.dim, p.scala * b.scala};
  }
  return std::nullopt;
}

// Digits of a power: "3", "^3", "³", "²".
bool Potenza(const std::string& s, size_t& i, int& potenza) {
  // Bytes 0xB2 and 0xB3 are the Windows-1252 superscript two and three.
  if (i < s.size() && static_cast<unsigned char>(s[i]) == 0xB2) {
    ++i;
    potenza = 2;
    return true;
  }
  if (i < s.size() && static_cast<unsigned char>(s[i]) == 0xB3) {
    ++i;
    potenza = 3;
    return true;
  }
  size_t j = i;
  if (j < s.size() && s[j] == '^') ++j;
  bool negativo = false;
  if (j < s.size() && s[j] == '-') {
    negativo = true;
    ++j;
  }
  // Exactly one digit: "m2" gives 2, while "m23" fails rather than being read as a power of 23.
  if (j >= s.size() || !Cifra(s[j]) || (j + 1 < s.size() && Cifra(s[j + 1]))) return false;
  potenza = (s[j] - '0') * (negativo ? -1 : 1);
  i = j + 1;
  return true;
}

// One part between slashes: [number] symbol [power].
bool Parte(const std::string& s, int segno, TLetta& u, std::string& scritto) {
  size_t i = 0;
  double moltiplicatore = 1;
  std::string numero;
  // A comma or point is taken only between digits, never first, so "1,73m2" yields the multiplier
  // 1.73.
  while (i < s.size() &&
         (Cifra(s[i]) || ((s[i] == ',' || s[i] == '.') && i > 0 && i + 1 < s.size() && Cifra(s[i + 1])))) {
    numero += s[i] == '.' ? ',' : s[i];
    ++i;
  }
  if (!numero.empty()) {
    std::string punto = numero;
    for (char& c : punto)
      if (c == ',') c = '.';
    moltiplicatore = std::atof(punto.c_str());
    // The negated comparison also rejects a NaN multiplier; zero and anything above a million make
    // the part unreadable.
    if (!(moltiplicatore > 0) || moltiplicatore > 1e6) return false;
  }
  size_t j = i;
  if (j < s.size() && s[j] == '%') {
    ++j;
  } else {
    while (j < s.size() && Lettera(s[j])) ++j;
  }
  if (j == i) return false;
  const auto a = Atomo(s.substr(i, j - i));
  if (!a) return false;
  int potenza = 1;
  if (j < s.size() && !Potenza(s, j, potenza)) return false;
  if (j != s.size() || potenza == 0) return false;
  TAtomo atomo = *a;
  // For "mm3": (1e-3)^3 = 1e-9 cubic metres, times 1000 gives 1e-6 litres, which is the
  // microlitre.
  double scala = std::pow(atomo.scala, potenza);
  std::string canonico = atomo.canonico;
  if (atomo.dim == "m" && potenza == 3) {
    // A cubic length is a volume: mm3 is the microlitre.
    scala *= 1000;
    atomo.dim = "L";
    potenza = 1;
    if (canonico == "mm")
      canonico = std::string(kMicro) + "L";
    else if (canonico == "cm")
      canonico = "mL";
    else if (canonico == "dm")
      canonico = "L";
    else
      canonico += "3";
  } else if (potenza != 1) {
    canonico += std::to_string(potenza);
  }
  // Denominator parts come with segno -1, so their factor divides: "ml/min" is 1e-3 / 60.
  u.scala *= std::pow(moltiplicatore * scala, segno);
  if (!atomo.dim.empty()) u.dim[atomo.dim] += segno * potenza;
  scritto = numero + canonico;
  return true;
}

// Drops every byte up to and including space, control bytes too, and folds ASCII case; it is also
// the fallback spelling for units that cannot be read.
std::string Compatta(const std::string& unita) {
  std::string s;
  for (char c : unita)
    if (static_cast<unsigned char>(c) > 32) s += c;
  return Testo::MinuscoleAscii(s);
}

// A unit as one word: blanks out, letters folded, the points of abbreviations
// out ("U. I./l", "m.U.I./ml"; a point between digits stays), " per " as "/"
// ("mL/min per 1,73 m2"), counts in words as powers ("mila/µL", "x 1000/mm3"),
// "mq" as "m2", and the old "mg%" as mg per 100 mL.
std::string Normalizzata(const std::string& unita) {
  std::string t = " " + Testo::MinuscoleAscii(unita) + " ";
  // The text is padded with blanks so that " per " also matches at either end; the padding is
  // removed by Compatta on the next line.
  for (size_t p; (p = t.find(" per ")) != std::string::npos;) t.replace(p, 5, "/");
  std::string s = Compatta(t);
  std::string r;
  for (size_t i = 0; i < s.size(); ++i) {
    // Only a point after a letter and not before a digit is dropped, so "u.i./l" becomes "ui/l"
    // but "1.73" keeps its point.
    if (s[i] == '.' && i > 0 && Lettera(s[i - 1]) && (i + 1 == s.size() || !Cifra(s[i + 1]))) continue;
    r += s[i];
  }
  struct TSostituzione {
    const char* da;
    const char* a;
  };
  static const TSostituzione kParole[] = {
      {"milioni/", "10^6/"}, {"migliaia/", "10^3/"}, {"mila/", "10^3/"}, {"x1000/", "10^3/"},
      {"1000/", "10^3/"},    {"x10000/", "10^4/"},   {"x100/", "10^2/"},
  };
  // Only a word at the very start is replaced, and only the first one that matches: "mila/µl"
  // becomes "10^3/µl".
  for (const auto& w : kParole) {
    const size_t n = std::strlen(w.da);
    if (r.compare(0, n, w.da) == 0) {
      r = w.a + r.substr(n);
      break;
    }
  }
  // "mq" becomes "m2" only as a whole trailing symbol, as in "1,73mq", and not at the end of a
  // longer word.
  if (r.size() >= 2 && r.compare(r.size() - 2, 2, "mq") == 0 && (r.size() == 2 || !Lettera(r[r.size() - 3])))
    r.replace(r.size() - 2, 2, "m2");
  // The old percent means per 100 mL, the same scale as per dL.
  if (r == "mg%")
    r = "mg/dl";
  else if (r == "g%")
    r = "g/dl";
  return r;
}

std::optional<TLetta> Leggi(const std::string& unita) {
  const std::string s = Normalizzata(unita);
  // An empty text, or one over 40 bytes after normalising, is never read as a unit.
  if (s.empty() || s.size() > 40) return std::nullopt;
  TLetta u;
  size_t i = 0;
  int esponente = 0;
  bool fattore = false;
  {
    size_t j = i;
    // The optional sign before the ten may be "x", "*" or the Windows-1252 multiplication sign
    // 0xD7.
    if (j < s.size() && (s[j] == 'x' || s[j] == '*' || static_cast<unsigned char>(s[j]) == 0xD7)) ++j;
    if (s.compare(j, 2, "10") == 0) {
      size_t k = j + 2;
      int p = 0;
      bool letto = false;
      if (k < s.size() &&
          (static_cast<unsigned char>(s[k]) == 0xB3 || static_cast<unsigned char>(s[k]) == 0xB2)) {
        p = static_cast<unsigned char>(s[k]) == 0xB3 ? 3 : 2;
        ++k;
        letto = true;
      } else if (k < s.size() && (s[k] == '^' || s[k] == '*' || s[k] == 'e')) {
        ++k;
        const size_t inizio = k;
        while (k < s.size() && Cifra(s[k]) && k - inizio < 2) ++k;
        if (k > inizio) {
          p = std::atoi(s.substr(inizio, k - inizio).c_str());
          letto = true;
        }
      }
      // The power is kept only when a slash, a letter or the end follows it. Otherwise parsing
      // restarts at 0, so in "100ml" the "100" is read as a multiplier by Parte.
      if (letto && (k == s.size() || s[k] == '/' || Lettera(s[k]))) {
        esponente = p;
        fattore = true;
        i = k;
      }
    }
  }
  std::vector<std::string> parti;
  size_t inizio = i;
  // Runs to k == s.size() inclusive so that the last part is also pushed; "10^9/l" splits into an
  // empty numerator and "l".
  for (size_t k = i; k <= s.size(); ++k) {
    if (k == s.size() || s[k] == '/') {
      parti.push_back(s.substr(inizio, k - inizio));
      inizio = k + 1;
    }
  }
  std::string numeratore;
  for (size_t p = 0; p < parti.size(); ++p) {
    if (parti[p].empty()) {
      // Only the numerator may be missing ("/µL", "10^9/L").
      if (p != 0 || parti.size() < 2) return std::nullopt;
      continue;
    }
    std::string scritto;
    if (!Parte(parti[p], p == 0 ? 1 : -1, u, scritto)) return std::nullopt;
    if (p == 0)
      numeratore = scritto;
    else
      u.testo += "/" + scritto;
  }
  if (fattore && parti.size() == 1 && parti[0].empty()) return std::nullopt;
  u.scala *= std::pow(10.0, esponente);
  for (auto it = u.dim.begin(); it != u.dim.end();) it = it->second == 0 ? u.dim.erase(it) : std::next(it);
  // Counts per volume: one spelling for every factor.
  if (u.dim.size() == 1 && u.dim.count("L") && u.dim.at("L") == -1 && numeratore.empty()) {
    const double n = std::log10(u.scala);
    if (std::fabs(n - std::round(n)) < 1e-9) {
      const long e = std::lround(n);
      u.testo = e == 0 ? "/L" : "10^" + std::to_string(e) + "/L";
      u.conteggio = true;
      return u;
    }
  }
  // Units that are not counts keep the power of ten read first, then the numerator and the slash
  // parts in their canonical spellings.
  u.testo = (fattore ? "10^" + std::to_string(esponente) : std::string()) + numeratore + u.testo;
  return u;
}

bool StessaLetta(const TLetta& a, const TLetta& b) {
  // The scales are compared by their ratio, not by a difference, so units with very small factors
  // still match.
  return a.dim == b.dim && std::fabs(a.scala / b.scala - 1) < 1e-9;
}

std::string Piegato(const std::string& testo) { return Testo::Piega(Testo::Trim(testo)); }

bool Contiene(const std::string& s, const char* parola) { return s.find(parola) != std::string::npos; }

enum class TEsame { Altro, Glicata, Molare };

// Equivalents per mole of an ion: 1 for sodium, potassium, chloride, lithium,
// bicarbonate; 2 for calcium and magnesium; none for other exams.
std::optional<int> Valenza(const std::string& esame) {
  std::string e = Testo::MinuscoleAscii(Testo::Trim(esame));
  // An exam name with any of these words, or with a slash, gets no charge and so no Eq/mol
  // conversion.
  for (const char* no : {"clearance", "rapporto", "/"})
    if (e.find(no) != std::string::npos) return std::nullopt;
  for (const char* x : {"sodio", "natremia", "potassio", "kaliemia", "potassiemia", "cloro", "cloruri",
                        "cloremia", "litio", "litiemia", "bicarbonat"})
    if (e.find(x) != std::string::npos) return 1;
  for (const char* x : {"calcio", "calcemia", "magnesio", "magnesemia"})
    if (e.find(x) != std::string::npos) return 2;
  return std::nullopt;
}

// Which conversions an exam allows, and its molar mass (g/mol).
TEsame EsameDi(const std::string& esame, double& massaMolare) {
  // Glycated haemoglobin is recognised before the exclusions, so it wins even for a name that also
  // holds "/" or "rapporto".
  const std::string e = Piegato(esame);
  if (Contiene(e, "glicat") || Contiene(e, "glicosilat") || Contiene(e, "hba1c") || Contiene(e, "a1c") ||
      Contiene(e, "glicoemoglobin"))
    return TEsame::Glicata;
  struct TVoce {
    const char* nome;
    double massa;
  };
  // Exclusions first: an exam named by one of these is another quantity.
  for (const char* no : {"clearance", "rapporto", "azoto ureico", "bun", "/"})
    if (Contiene(e, no)) return TEsame::Altro;
  // Names are matched as substrings in this order, first match wins: "colesterolo HDL" takes
  // 386.65. Calcium is also in Valenza, but that path only bridges Eq and mol, and this one only g
  // and mol.
  const TVoce voci[] = {
      {"glicemi", 180.16},   {"glucosio", 180.16},    {"colesterol", 386.65}, {"triglicerid", 885.7},
      {"creatinin", 113.12}, {"acido urico", 168.11}, {"uricemia", 168.11},   {"azotemia", 60.06},
      {"urea", 60.06},       {"bilirubin", 584.66},   {"calcio", 40.08},      {"calcemia", 40.08},
  };
  for (const auto& v : voci)
    if (Contiene(e, v.nome)) {
      massaMolare = v.massa;
      return TEsame::Molare;
    }
  return TEsame::Altro;
}

// True only for an amount per litre: exactly two dimensions, the numerator to the power 1 and L to
// the power -1.
bool Dimensione(const TLetta& u, const char* numeratore) {
  return u.dim.size() == 2 && u.dim.count(numeratore) && u.dim.at(numeratore) == 1 && u.dim.count("L") &&
         u.dim.at("L") == -1;
}

}  // namespace

std::string UnitaCanonica(const std::string& unita) {
  if (const auto u = Leggi(unita)) return u->testo;
  return Compatta(unita);
}

bool UnitaRiconosciuta(const std::string& unita) { return Leggi(unita).has_value(); }

bool StessaUnita(const std::string& a, const std::string& b) {
  const auto ua = Leggi(a), ub = Leggi(b);
  if (ua && ub) return StessaLetta(*ua, *ub);
  if (ua || ub) return false;
  return Compatta(a) == Compatta(b);
}

std::optional<double> Converti(const std::string& esame, double valore, const std::string& da,
                               const std::string& a) {
  const auto ud = Leggi(da), ua = Leggi(a);
  if (!ud || !ua) {
    // When neither unit can be read, the value passes through only if the compacted spellings are
    // equal; when just one can be read, there is no conversion.
    if (!ud && !ua && Compatta(da) == Compatta(a)) return valore;
    return std::nullopt;
  }
  if (ud->dim == ua->dim) return valore * ud->scala / ua->scala;
  // Example: 5 mEq/L of magnesium (z = 2) gives 5 x 1e-3 / 2 / 1e-3 = 2.5 mmol/L.
  if (const auto z = Valenza(esame)) {
    // Equivalents and moles per volume, by the ion's charge.
    if (Dimensione(*ud, "Eq") && Dimensione(*ua, "mol")) return valore * ud->scala / *z / ua->scala;
    if (Dimensione(*ud, "mol") && Dimensione(*ua, "Eq")) return valore * ud->scala * *z / ua->scala;
  }
  double massa = 0;
  const TEsame tipo = EsameDi(esame, massa);
  // Example: creatinine at 1 mg/dL is 1e-2 g/L; dividing by 113.12 gives 8.84e-5 mol/L, which is
  // 88.4 in µmol/L.
  if (tipo == TEsame::Molare) {
    // Grams per litre and moles per litre, by the molar mass.
    if (Dimensione(*ud, "g") && Dimensione(*ua, "mol")) return valore * ud->scala / massa / ua->scala;
    if (Dimensione(*ud, "mol") && Dimensione(*ua, "g")) return valore * ud->scala * massa / ua->scala;
  }
  if (tipo == TEsame::Glicata) {
    // NGSP percent and IFCC mmol/mol: mmol/mol = (% - 2.15) x 10.929.
    const bool percento = ud->dim.size() == 1 && ud->dim.count("%") && ud->scala == 1;
    const bool percentoA = ua->dim.size() == 1 && ua->dim.count("%") && ua->scala == 1;
    // 6.5 % gives (6.5 - 2.15) x 10.929 = 47.5 mmol/mol, since the 1e-3 cancels the 1e-3 scale of
    // mmol/mol. In the reverse direction, 48 mmol/mol gives 48 / 10.929 + 2.15, about 6.54 %.
    if (percento && ua->dim.empty()) return (valore - 2.15) * 10.929 * 1e-3 / ua->scala;
    if (percentoA && ud->dim.empty()) return valore * ud->scala * 1e3 / 10.929 + 2.15;
  }
  return std::nullopt;
}

std::optional<double> MassimoAbituale(const std::string& esame, const std::string& unita) {
  const auto u = Leggi(unita);
  // Only count units, those Leggi spells as "10^n/L", have a usual maximum; the excluded words
  // then keep indices, volumes and percentages out.
  if (!u || !u->conteggio) return std::nullopt;
  const std::string e = Piegato(esame);
  for (const char* no :
       {"volume", "mpv", "%", "distribuzione", "rdw", "pdw", "percent", "immatur", "reticol"})
    if (Contiene(e, no)) return std::nullopt;
  struct TVoce {
    const char* nome;
    double massimo;  // usual upper value in 10^9/L
  };
  static const TVoce kVoci[] = {
      {"leucocit", 11}, {"globuli bianchi", 11}, {"wbc", 11},         {"piastrin", 450}, {"trombocit", 450},
      {"plt", 450},     {"neutrofil", 7.5},      {"linfocit", 4},     {"monocit", 1},    {"eosinofil", 0.5},
      {"basofil", 0.2}, {"globuli rossi", 6000}, {"eritrocit", 6000}, {"emazi", 6000},   {"rbc", 6000},
  };
  for (const auto& v : kVoci)
    if (Contiene(e, v.nome)) return v.massimo * 1e9 / u->scala;
  return std::nullopt;
}
