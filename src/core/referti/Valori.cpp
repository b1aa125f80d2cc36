#include "core/referti/Valori.h"

#include <algorithm>
#include <cstring>
#include <tuple>

#include "core/common/Testo.h"
#include "core/ranges/Lettura.h"
#include "core/ranges/Riferimenti.h"
#include "core/ranges/Unita.h"
#include "core/referti/Testi.h"
#include "core/summary/Intervallo.h"

namespace LetturaParole {

const char* const kSegniAttaccati[7] = {"**", "*", "HH", "LL", "H", "L", "!!"};
const char* const kPrefissiAttaccati[9] = {"v.n.:", "v.n.",  "vn:",  "v.r.:", "v.r.",
                                           "vr:",   "rif.:", "rif.", "rif:"};

namespace {

// A blank's width where a line shows none between words of one field, in
// line heights (a proportional font's blank is about a quarter of its size).
constexpr double kBlankStimato = 0.3;
// A result is at most this many words ("1-2 per campo", "giallo paglierino").
constexpr size_t kMassimoParoleValore = 4;
// An exam's name read by its pattern, without headings, is at most this many words.
constexpr size_t kMassimoParoleNome = 8;

// A word written with a capital initial and small letters after it.
bool Capitalizzata(const std::string& w) {
  auto piccola = [](unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 0xDF && c != 0xF7); };
  auto grande = [](unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7);
  };
  return w.size() >= 3 && grande(static_cast<unsigned char>(w[0])) &&
         piccola(static_cast<unsigned char>(w[1])) && piccola(static_cast<unsigned char>(w[2]));
}

bool Critica(const std::string& s) {
  return InElenco(s, {"HH", "LL", "!!"}) ||
         InElenco(Testi::Piega(s), {"critico", "critica", "(critico)", "(critica)"});
}

// The text of a reference without its brackets or its prefix: "(70 - 110)",
// "[70 - 110]", "v.n. 70 - 110", "V.R.: < 200", "rif. 0,5 - 1,2".
std::string SenzaParentesi(const std::string& s) {
  if (s.size() >= 2 && ((s.front() == '(' && s.back() == ')') || (s.front() == '[' && s.back() == ']')))
    return Testo::Trim(s.substr(1, s.size() - 2));
  // A bracket never closed (or never opened) on the reference's lines: its
  // other half went to a line or a cell of its own ("[ M: 4.50 - 5.90 F: 3.80
  // - 5.20", "]" wrapped alone). The range inside is whole.
  if (!s.empty() && (s.front() == '(' || s.front() == '[') &&
      s.find(s.front() == '(' ? ')' : ']') == std::string::npos)
    return Testo::Trim(s.substr(1));
  if (!s.empty() && (s.back() == ')' || s.back() == ']') &&
      s.find(s.back() == ')' ? '(' : '[') == std::string::npos)
    return Testo::Trim(s.substr(0, s.size() - 1));
  return s;
}

// The prefixes that announce a reference, folded; a colon may follow any.
bool PrefissoRiferimento(const std::string& piegata) {
  return InElenco(piegata, {"v.n.", "v.n", "vn", "v.r.", "v.r", "vr", "rif.", "rif", "riferimento", "v.rif.",
                            "val.rif.", "v.ref.", "valori", "normali", "intervallo", "di"});
}

// The length of a prefix glued to a reference ("v.n.70-110", "vn:<5").
size_t PrefissoAttaccato(const std::string& piegata) {
  for (const char* p : kPrefissiAttaccati) {
    const size_t n = std::strlen(p);
    if (piegata.size() > n && piegata.compare(0, n, p) == 0) return n;
  }
  return 0;
}

// Words that say what a qualitative result is.
bool Qualitativo(const std::string& piegata) {
  static const char* const kParole[] = {
      "assente",  "assenti",    "presente",    "presenti",   "tracce",      "traccia",    "negativo",
      "negativa", "negativi",   "negative",    "positivo",   "positiva",    "positivi",   "positive",
      "normale",  "normali",    "rari",        "rare",       "raro",        "rara",       "scarsi",
      "scarse",   "numerosi",   "numerose",    "alcuni",     "alcune",      "limpido",    "limpida",
      "torbido",  "torbida",    "opalescente", "lievemente", "leggermente", "debolmente", "giallo",
      "gialla",   "paglierino", "paglierina",  "ambrato",    "ambrata",     "arancio",    "arancione",
      "rosso",    "rossa",      "bruno",       "bruna",      "marrone",     "incolore",   "chiaro",
      "chiara",   "scuro",      "scura",       "verde",      "rosa",        "ematico",    "velato",
      "velata",   "+",          "++",          "+++",        "++++",        "non",        "rilevabile",
      "rilevato", "rilevabili", "dosabile",    "per",        "campo",       "/campo",     "c.m.",
      "x",        "reattivo",   "reattiva",    "debole",     "forte"};
  for (const char* p : kParole)
    if (piegata == p) return true;
  return false;
}

// A result in one word, that the reading can tell from the name without a gap.
bool Esito(const std::string& piegata) {
  static const char* const kParole[] = {
      "assente",  "assenti",  "presente", "presenti", "tracce",   "traccia",  "negativo",
      "negativa", "negativi", "positivo", "positiva", "positivi", "normale",  "normali",
      "rari",     "rare",     "scarsi",   "scarse",   "numerosi", "numerose", "limpido",
      "torbido",  "+",        "++",       "+++",      "++++"};
  for (const char* p : kParole)
    if (piegata == p) return true;
  return false;
}

// A colour or a clarity, that begins a value in words.
bool Aspetto(const std::string& piegata) {
  return InElenco(
      piegata,
      {"giallo",  "gialla",  "paglierino",  "paglierina", "ambrato", "ambrata",    "arancio",     "arancione",
       "rosso",   "rossa",   "bruno",       "bruna",      "marrone", "incolore",   "limpido",     "limpida",
       "torbido", "torbida", "opalescente", "velato",     "velata",  "lievemente", "leggermente", "ematico"});
}

// A word of a qualitative value: one of the words above, or a count ("1-2", "3")
// that a word of them goes with.
bool ParolaQualitativa(const std::string& piegata) {
  return Qualitativo(piegata) || (!piegata.empty() && !HaLettera(piegata) && HaCifra(piegata));
}

bool UnitaPlausibile(const std::string& s) {
  if (s.empty() || s.size() > 16 || s.front() == '(' || s.back() == ')') return false;
  if (s.find_first_of("/%^\xB5\xB0") != std::string::npos) return true;
  if (!HaLettera(s)) return false;
  // A short word of letters ("fL", "pg", "sec", "mmHg"); longer ones are prose.
  const bool soloLettere =
      std::all_of(s.begin(), s.end(), [](char c) { return Lettera(static_cast<unsigned char>(c)); });
  return !soloLettere || s.size() <= 4;
}

bool Preposizione(const std::string& piegata) {
  static const char* const kParole[] = {"a",   "al", "alla", "di",  "del", "della", "da",
                                        "dal", "in", "con",  "per", "tra", "fra",   "e",
                                        "o",   "il", "la",   "lo",  "le",  "entro", "dopo"};
  for (const char* p : kParole)
    if (piegata == p) return true;
  return false;
}

bool InizioRiferimento(const std::string& piegata) {
  if (piegata.empty()) return false;
  const unsigned char c = static_cast<unsigned char>(piegata.front());
  if (Cifra(c) || c == '<' || c == '>' || (c == '-' && piegata.size() > 1)) return true;
  static const char* const kParole[] = {"da",        "tra",    "fino",     "inferiore",
                                        "superiore", "minore", "maggiore", "oltre"};
  for (const char* p : kParole)
    if (piegata == p) return true;
  return false;
}

// The row in words [0, fine) of the line, the reference (if any) already
// taken from the words after `fine`.
std::optional<TLettura> RigaDaSchema(const TLinea& l, size_t fine, const std::string& rif) {
  const auto& t = l.parole;
  const auto& piegate = l.piegate;
  for (size_t r = 1; r < fine; ++r) {
    size_t dopo = r + 1;
    std::string valore = t[r].testo, segno;
    bool numerico = false;
    if ((valore == "<" || valore == ">" || valore == "<=" || valore == ">=") && r + 1 < fine) {
      valore += " " + t[r + 1].testo;
      dopo = r + 2;
    }
    std::tie(valore, segno) = SenzaSegnoAttaccato(valore);
    const unsigned char primo = static_cast<unsigned char>(valore.front());
    if ((Cifra(primo) || primo == '<' || primo == '>' || primo == '+' || primo == '-') &&
        LeggiRisultato(valore) && !HaLettera(valore) &&
        !(dopo < fine && !l.stacco[dopo] && InElenco(piegate[dopo], {"per", "x"}))) {
      numerico = true;
    } else if (l.stacco[r] && (Qualitativo(piegate[r]) || (ParolaQualitativa(piegate[r]) && dopo < fine &&
                                                           !l.stacco[dopo] && Qualitativo(piegate[dopo])))) {
      // Set apart from the name, a value in words ("giallo paglierino",
      // "1-2 per campo") runs on in its field.
      while (dopo < fine && !l.stacco[dopo] && ParolaQualitativa(piegate[dopo])) ++dopo;
      valore = Unisci(t, r, dopo);
    } else if (Esito(piegate[r])) {
      numerico = false;
    } else if (r <= 3 && Aspetto(piegate[r])) {
      // A colour or a clarity tells where the name ends: "Colore giallo paglierino".
      while (dopo < fine && !l.stacco[dopo] && Qualitativo(piegate[dopo])) ++dopo;
      valore = Unisci(t, r, dopo);
    } else if (piegate[r] == "non" && r + 1 < fine &&
               InElenco(piegate[r + 1], {"rilevabile", "rilevato", "dosabile", "rilevabili"})) {
      valore += " " + t[r + 1].testo;
      dopo = r + 2;
    } else {
      continue;
    }
    size_t k = dopo;
    std::string segni = segno;
    while (k < fine && Segnalazione(t[k].testo) && (numerico || t[k].testo != "+")) {
      segni += (segni.empty() ? "" : " ") + t[k].testo;
      ++k;
    }
    if (fine - k > 2) continue;
    bool unitaBuona = true;
    for (size_t u = k; u < fine; ++u) unitaBuona = unitaBuona && UnitaPlausibile(t[u].testo);
    if (!unitaBuona) continue;
    const std::string unita = Unisci(t, k, fine);
    // A bare number could be anything: a unit or a reference says it is a
    // result. Without a reference, a word of letters only must be a unit the
    // reading knows: "Via Roma 5 - 56126 Pisa" is an address.
    if (numerico && rif.empty() &&
        (unita.empty() ||
         (!UnitaRiconosciuta(unita) && unita.find_first_of("/%^\xB5\xB0") == std::string::npos)))
      continue;
    const std::string nome = Unisci(t, 0, r);
    // A name ending in a preposition is prose ("ripetere tra 3 mesi"), unless
    // a gap or leaders part it from the value ("Antistreptolisina O ..... 310").
    if (!HaLettera(nome) || r > kMassimoParoleNome || (Preposizione(piegate[r - 1]) && !l.stacco[r]))
      return std::nullopt;
    // The name's words run together: a gap inside it is two fields of something else.
    for (size_t j = 1; j < r; ++j)
      if (l.stacco[j]) return std::nullopt;
    TLettura lettura;
    TRigaReferto& riga = lettura.riga;
    riga.esame = SenzaPunteggiatura(nome);
    riga.risultato = valore;
    riga.um = unita;
    riga.riferimento = rif;
    if (!segni.empty()) {
      size_t i = 0;
      while (i < segni.size()) {
        const size_t f = std::min(segni.find(' ', i), segni.size());
        Segna(riga, segni.substr(i, f - i));
        i = f + 1;
      }
    }
    // As in a table: a value in bold where its name is not, or in red.
    if (riga.segnoLab.empty()) {
      const auto inizioNome = t.begin(), inizioValore = t.begin() + static_cast<long>(r),
                 oltre = t.begin() + static_cast<long>(dopo);
      lettura.grassetto =
          std::all_of(inizioValore, oltre, [](const TParolaReferto& p) { return p.grassetto; }) &&
          std::none_of(inizioNome, inizioValore, [](const TParolaReferto& p) { return p.grassetto; });
      lettura.rosso = std::all_of(inizioValore, oltre, [](const TParolaReferto& p) { return p.rosso; });
      if (lettura.grassetto || lettura.rosso) Segna(riga, "*");
    }
    for (const auto& p : t) lettura.usate.push_back(&p);
    return lettura;
  }
  return std::nullopt;
}

std::optional<TLettura> RigaPerSchemaFino(const TLinea& l, const size_t n) {
  const auto& t = l.parole;
  if (n < 2 || n > kMassimoParoleRiga) return std::nullopt;
  // A reference announced by its prefix: "v.n. 70 - 110", "rif.: < 5", "vn:3-5".
  for (size_t j = 2; j + 1 < n; ++j) {
    const std::string& w = l.piegate[j];
    const bool prefisso =
        (PrefissoRiferimento(w) && !InElenco(w, {"valori", "normali", "intervallo", "riferimento", "di"})) ||
        (w == "valori" && InElenco(l.piegate[j + 1], {"normali", "di", "riferimento"}));
    if (prefisso || PrefissoAttaccato(w)) {
      const std::string rif = Riferimento(Unisci(t, j, n));
      if (rif.empty()) return std::nullopt;
      return RigaDaSchema(l, j, rif);
    }
  }
  if (PrefissoAttaccato(l.piegate[n - 1]))
    if (const std::string rif = Riferimento(t[n - 1].testo); !rif.empty()) return RigaDaSchema(l, n - 1, rif);
  // A prefix with nothing after it announces no reference.
  if (PrefissoRiferimento(l.piegate[n - 1]) &&
      !InElenco(l.piegate[n - 1], {"valori", "normali", "intervallo", "riferimento", "di"}))
    return RigaDaSchema(l, n - 1, "");
  // The reference: in brackets at the end, or a range closing the line, or none.
  const char chiusa = t[n - 1].testo.back();
  if (chiusa == ')' || chiusa == ']') {
    const char aperta = chiusa == ')' ? '(' : '[';
    size_t j = n;
    while (j > 0 && t[j - 1].testo.front() != aperta) --j;
    if (j == 0) return std::nullopt;
    const std::string rif = SenzaParentesi(Unisci(t, j - 1, n));
    if (rif.empty() || j - 1 < 2) return std::nullopt;
    return RigaDaSchema(l, j - 1, rif);
  }
  for (size_t lunghezza = std::min<size_t>(5, n - 2); lunghezza >= 1; --lunghezza) {
    const size_t da = n - lunghezza;
    if (!InizioRiferimento(l.piegate[da])) continue;
    const std::string rif = Unisci(t, da, n);
    if (!LeggiRiferimento(rif)) continue;
    if (auto r = RigaDaSchema(l, da, rif)) return r;
  }
  return RigaDaSchema(l, n, "");
}

}  // namespace

bool Segnalazione(const std::string& s) {
  return InElenco(s, {"H", "L", "HH", "LL", "*", "**", "***", "!", "!!", "+"}) ||
         InElenco(Testi::Piega(s), {"critico", "critica", "(critico)", "(critica)"});
}

std::pair<std::string, std::string> SenzaSegnoAttaccato(const std::string& s) {
  for (const char* segno : kSegniAttaccati) {
    const size_t n = std::strlen(segno);
    if (s.size() <= n || s.compare(s.size() - n, n, segno) != 0) continue;
    const std::string resto = s.substr(0, s.size() - n);
    if (LeggiRisultato(resto) && !HaLettera(resto)) return {resto, segno};
    // "Positivo*": a star on a value in words.
    if (segno[0] == '*' && resto.size() > 1 && std::all_of(resto.begin(), resto.end(), [](char c) {
          return Lettera(static_cast<unsigned char>(c));
        }))
      return {resto, segno};
  }
  return {s, ""};
}
void Segna(TRigaReferto& r, const std::string& segno) {
  if (segno.empty()) return;
  if (!r.segnoLab.empty()) r.segnoLab += ' ';
  r.segnoLab += segno;
  r.critico = r.critico || Critica(segno);
}

std::string Riferimento(std::string s) {
  s = Testo::Trim(s);
  std::string p = Testi::Piega(s);
  bool tolto = true;
  while (tolto) {
    tolto = false;
    const size_t n = PrefissoAttaccato(p);
    if (n) {
      s = Testo::Trim(s.substr(n));
      tolto = true;
    } else {
      const size_t spazio = p.find(' ');
      const std::string primo = p.substr(0, spazio);
      if (spazio != std::string::npos && PrefissoRiferimento(primo)) {
        s = Testo::Trim(s.substr(spazio + 1));
        tolto = true;
      }
    }
    while (!s.empty() && s.front() == ':') s = Testo::Trim(s.substr(1));
    p = Testi::Piega(s);
  }
  return SenzaParentesi(s);
}
bool Nota(const TLinea& l) {
  static const char* const kInizi[] = {
      "nota",        "note",     "n.b.",   "nb",       "commento", "commenti", "pagina",    "pag.",
      "pag",         "page",     "metodo", "metodi",   "metodica", "firmato",  "documento", "referto",
      "il",          "la",       "lo",     "i",        "gli",      "le",       "si",        "ai",
      "per",         "in",       "dott.",  "dott.ssa", "dr.",      "dr.ssa",   "prof.",     "prof.ssa",
      "legenda",     "segue",    "fine",   "*",        "(*)",      "validato", "stampato",  "consigliato",
      "consigliata", "campione", "emolisi"};
  const std::string& primo = l.piegate.front();
  for (const char* p : kInizi)
    if (primo == p) return true;
  return !primo.empty() && (primo.front() == '(' || primo.front() == '[');
}

std::optional<TLettura> RigaInColonne(const TLinea& l, const TColonne& c,
                                      const std::vector<const TParolaReferto*>& nome) {
  const auto colonne = ColonneDi(l, c);
  if (!colonne) return std::nullopt;
  const std::vector<TColonna>& di = *colonne;

  TLettura lettura;
  TRigaReferto& r = lettura.riga;
  std::vector<const TParolaReferto*> campi[static_cast<int>(TColonna::Altra) + 1];
  for (size_t i = 0; i < l.parole.size(); ++i) campi[static_cast<int>(di[i])].push_back(&l.parole[i]);
  if (campi[static_cast<int>(TColonna::Esame)].empty()) campi[static_cast<int>(TColonna::Esame)] = nome;
  auto testo = [](const std::vector<const TParolaReferto*>& v) {
    std::string s;
    for (const auto* p : v) s += (s.empty() ? "" : " ") + p->testo;
    return s;
  };
  auto& valore = campi[static_cast<int>(TColonna::Risultato)];
  // A unit under the result's heading and the value beside it under the next
  // one's (a unit column set past its heading): a unit is never a result.
  auto& unita = campi[static_cast<int>(TColonna::Um)];
  if (unita.empty() && valore.size() == 1 && UnitaRiconosciuta(valore.front()->testo) &&
      !LeggiRisultato(valore.front()->testo)) {
    size_t j = static_cast<size_t>(valore.front() - l.parole.data()) + 1;
    while (j < l.parole.size() && di[j] == TColonna::Segnalazione) ++j;
    if (j < l.parole.size() && di[j] == TColonna::Altra && Cifra(l.parole[j].testo.front()) &&
        LeggiRisultato(SenzaSegnoAttaccato(l.parole[j].testo).first)) {
      unita = valore;
      valore = {&l.parole[j]};
      auto& altre = campi[static_cast<int>(TColonna::Altra)];
      altre.erase(std::remove(altre.begin(), altre.end(), &l.parole[j]), altre.end());
      for (size_t k = j + 1;
           k < l.parole.size() && Segnalazione(l.parole[k].testo) && l.parole[k].testo != "+"; ++k) {
        Segna(r, l.parole[k].testo);
        altre.erase(std::remove(altre.begin(), altre.end(), &l.parole[k]), altre.end());
      }
    }
  }
  // Flags beside the value, when a value is left without them.
  std::vector<const TParolaReferto*> resto;
  std::vector<std::string> segni;
  for (const auto* p : valore) {
    if (Segnalazione(p->testo))
      segni.push_back(p->testo);
    else
      resto.push_back(p);
  }
  if (!resto.empty() && !segni.empty()) {
    for (const auto& s : segni) Segna(r, s);
    valore = resto;
  }
  // A number read from a picture and one letter after it that is no flag
  // ("150 n", an H blurred): a flag OCR misread, left out and not guessed at;
  // the row is read, and checked by the person as every row from a picture.
  if (valore.size() == 2 && valore.back()->ocr && valore.back()->testo.size() == 1 &&
      HaLettera(valore.back()->testo) && LeggiRisultato(valore.front()->testo) &&
      !HaLettera(valore.front()->testo))
    valore.pop_back();
  // A reference under the flags' heading (a table set anew past a page
  // break, its columns elsewhere) is the reference when none is in its own
  // column: "[ < 40 ]" is no flag.
  auto& segnati = campi[static_cast<int>(TColonna::Segnalazione)];
  auto& riferimento = campi[static_cast<int>(TColonna::Riferimento)];
  if (riferimento.empty() &&
      std::any_of(segnati.begin(), segnati.end(),
                  [](const TParolaReferto* p) { return !Segnalazione(p->testo); }) &&
      RiferimentoRiconoscibile(Riferimento(testo(segnati))))
    std::swap(riferimento, segnati);
  for (const auto* p : segnati) Segna(r, p->testo);
  for (const auto* p : campi[static_cast<int>(TColonna::Um)])
    if (p->testo == "*" || p->testo == "**") Segna(r, p->testo);
  auto& um = campi[static_cast<int>(TColonna::Um)];
  um.erase(std::remove_if(um.begin(), um.end(),
                          [](const TParolaReferto* p) { return p->testo == "*" || p->testo == "**"; }),
           um.end());
  // A flag column without a heading set just left or right of the units:
  // "H mg/dL" is the flag H and the unit mg/dL, never a unit.
  while (um.size() > 1 && Segnalazione(um.front()->testo) && um.front()->testo != "+") {
    Segna(r, um.front()->testo);
    um.erase(um.begin());
  }
  while (um.size() > 1 && Segnalazione(um.back()->testo) && um.back()->testo != "+") {
    Segna(r, um.back()->testo);
    um.pop_back();
  }
  // A lone "L" or "H" in the unit's cell is a litre or a flag: printed in
  // red, as no unit is, it is the flag of a column set beside the units.
  if (um.size() == 1 && um.front()->rosso && Segnalazione(um.front()->testo) && um.front()->testo != "+") {
    Segna(r, um.front()->testo);
    um.clear();
  }

  lettura.testoEsame = testo(campi[static_cast<int>(TColonna::Esame)]);
  r.esame = SenzaPunteggiatura(lettura.testoEsame);
  r.risultato = testo(valore);
  if (valore.size() == 1) {
    const auto [v, segno] = SenzaSegnoAttaccato(r.risultato);
    r.risultato = v;
    Segna(r, segno);
  }
  r.um = testo(um);
  // Likewise a flag column set right after the reference: "< 200 *" is the
  // reference and the laboratory's flag (once, if its own column gave it too).
  auto& rif = campi[static_cast<int>(TColonna::Riferimento)];
  while (rif.size() > 1 && Segnalazione(rif.back()->testo) && rif.back()->testo != "+") {
    if (r.segnoLab != rif.back()->testo) Segna(r, rif.back()->testo);
    rif.pop_back();
  }
  // Or just left of it, before a reference that begins with a number or a
  // bound: "H 8.6 - 10.2" is the flag and the reference.
  while (rif.size() > 1 && Segnalazione(rif.front()->testo) && rif.front()->testo != "+" &&
         (Cifra(rif[1]->testo.front()) || rif[1]->testo.front() == '<' || rif[1]->testo.front() == '>')) {
    if (r.segnoLab != rif.front()->testo) Segna(r, rif.front()->testo);
    rif.erase(rif.begin());
  }
  lettura.testoRiferimento = testo(rif);
  r.riferimento = Riferimento(lettura.testoRiferimento);
  if (!HaLettera(r.esame) || r.risultato.empty() || valore.size() > kMassimoParoleValore) return std::nullopt;
  // Stars alone are no value: a title set between them ("*** ELETTROLITI ***").
  if (r.risultato.find_first_not_of("*! ") == std::string::npos) return std::nullopt;
  // A value in words is any words ("A Rh positivo"); words mixed with numbers
  // only as counts are written ("1-2 per campo"): "Fax 02 456" is no result.
  if (HaLettera(r.risultato) && HaCifra(r.risultato) && !LeggiRisultato(r.risultato) &&
      !std::all_of(valore.begin(), valore.end(), [](const TParolaReferto* p) {
        const std::string w = Testi::Piega(p->testo);
        return !HaLettera(w) || Qualitativo(w);
      }))
    return std::nullopt;
  // A value printed in bold where its exam's name is not, or in red: the
  // laboratory's mark (unless the whole table is printed so, see below).
  if (r.segnoLab.empty()) {
    lettura.grassetto =
        std::all_of(valore.begin(), valore.end(), [](const TParolaReferto* p) { return p->grassetto; }) &&
        std::none_of(campi[0].begin(), campi[0].end(), [](const TParolaReferto* p) { return p->grassetto; });
    lettura.rosso =
        std::all_of(valore.begin(), valore.end(), [](const TParolaReferto* p) { return p->rosso; });
    if (lettura.grassetto || lettura.rosso) Segna(r, "*");
  }
  for (size_t k = 0; k < static_cast<size_t>(TColonna::Altra); ++k)
    lettura.usate.insert(lettura.usate.end(), campi[k].begin(), campi[k].end());
  return lettura;
}
std::optional<TLettura> RigaPerSchema(const TLinea& l) {
  size_t n = l.parole.size();
  while (n > 3 && Segnalazione(l.parole[n - 1].testo) && l.parole[n - 1].testo != "+") --n;
  std::optional<TLettura> r = RigaPerSchemaFino(l, n);
  if (r && n < l.parole.size() && !r->riga.riferimento.empty())
    for (size_t i = n; i < l.parole.size(); ++i) Segna(r->riga, l.parole[i].testo);
  else if (n < l.parole.size())
    r = RigaPerSchemaFino(l, l.parole.size());
  return r;
}

bool Prosegui(const TLinea& riga, const TColonne& c, double fineNomi, const TLinea& l, TLettura& lettura) {
  // A note in brackets may be the rest of a name: "(FT4)".
  if (l.ripetuta || l.parole.empty() || (Nota(l) && l.piegate.front().front() != '(')) return false;
  const auto di = ColonneDi(l, c), diRiga = ColonneDi(riga, c);
  if (!di || !diRiga) return false;
  std::vector<const TParolaReferto*> nome, rif;
  for (size_t i = 0; i < l.parole.size(); ++i) {
    if ((*di)[i] == TColonna::Esame)
      nome.push_back(&l.parole[i]);
    else if ((*di)[i] == TColonna::Riferimento)
      rif.push_back(&l.parole[i]);
    else if ((*di)[i] != TColonna::Altra)
      return false;  // a value, a unit or a flag of its own: a row, not the rest of one
  }
  if (nome.empty() && rif.empty()) return false;
  auto testo = [](const std::vector<const TParolaReferto*>& v) {
    std::string s;
    for (const auto* p : v) s += (s.empty() ? "" : " ") + p->testo;
    return s;
  };
  TRigaReferto& r = lettura.riga;
  if (!nome.empty()) {
    // A line all in brackets ("(MCV)") is no title: the rest of the name.
    const bool parentesi = nome.front()->testo.front() == '(' && nome.back()->testo.back() == ')';
    // A cell wraps a name only where its next word would not have fitted on
    // the line above: before the next column, and within the widest name of
    // the table. A line that would have fitted is a title or a note (past
    // the first line carried on, a line may break before a word that fits).
    const TParolaReferto* ultimo = nullptr;
    double limite = kMassimo, blank = kBlankStimato * riga.alto;
    for (size_t i = 0; i < riga.parole.size(); ++i) {
      if ((*diRiga)[i] == TColonna::Esame) {
        if (ultimo && !riga.stacco[i]) blank = std::min(blank, riga.parole[i].x0 - ultimo->x1);
        ultimo = &riga.parole[i];
      } else if ((*diRiga)[i] != TColonna::Altra || ultimo) {
        limite = std::min(limite, riga.parole[i].x0);
      }
    }
    if (!ultimo || lettura.testoEsame.empty()) return false;
    for (const TCella& cella : c.celle)
      if (cella.colonna != TColonna::Esame && cella.x0 > ultimo->x1) limite = std::min(limite, cella.x0);
    blank = std::max(blank, 0.0);
    const double fine = ultimo->x1 + blank + (nome.front()->x1 - nome.front()->x0);
    if (!lettura.nomeSeguito && !parentesi && fine + blank <= limite && fine <= fineNomi) return false;
    // A title set under the row is in another style: in capitals under a
    // name that is not, or in bold under one that is not (or the other way).
    auto maiuscole = [](const std::string& s) { return HaLettera(s) && s == Testo::MaiuscoleAscii(s); };
    if (!HaLettera(testo(nome)) || (!parentesi && maiuscole(testo(nome)) && !maiuscole(lettura.testoEsame)))
      return false;
    // Under a name in small letters, a line beginning with a capitalised
    // word ("Emocromo") begins a title; a wrapped name goes on in small
    // letters, brackets or an acronym ("B (HBsAg)").
    if (!lettura.nomeSeguito && !maiuscole(lettura.testoEsame) && Capitalizzata(nome.front()->testo))
      return false;
    bool grassettoRiga = true;
    for (size_t i = 0; i < riga.parole.size(); ++i)
      if ((*diRiga)[i] == TColonna::Esame) grassettoRiga = grassettoRiga && riga.parole[i].grassetto;
    if (grassettoRiga !=
        std::all_of(nome.begin(), nome.end(), [](const TParolaReferto* p) { return p->grassetto; }))
      return false;
    const std::string esame = lettura.testoEsame + " " + testo(nome);
    lettura.testoEsame = esame;
    lettura.nomeSeguito = true;
    r.esame = SenzaPunteggiatura(esame);
  }
  if (!rif.empty()) {
    // The second line of a reference set on two (men's and women's ranges):
    // taken when the two lines read as one reference.
    // A narrow cell breaks a range after its dash ("M: 4,50 -" / "5,90" /
    // "F: 3,80 -" / "5,20"): a line that ends a range left open, or leaves
    // one open for the next line, goes on with it while the whole does not
    // read as a reference yet.
    if (lettura.testoRiferimento.empty()) return false;
    const std::string aggiunto = testo(rif);
    const std::string intero = lettura.testoRiferimento + " " + aggiunto;
    const std::string letto = Riferimento(intero);
    auto aperto = [](const std::string& t) { return !t.empty() && t.back() == '-'; };
    if (!RiferimentoRiconoscibile(letto) && !aperto(lettura.testoRiferimento) && !aperto(aggiunto))
      return false;
    lettura.testoRiferimento = intero;
    r.riferimento = letto;
  }
  lettura.usate.insert(lettura.usate.end(), nome.begin(), nome.end());
  lettura.usate.insert(lettura.usate.end(), rif.begin(), rif.end());
  return true;
}

bool Precede(const TColonne& c, const TLinea& l, const TLinea* dopo, TLettura& lettura) {
  auto soloRiferimento = [&](const TLinea& t) {
    const auto di = ColonneDi(t, c);
    return !t.ripetuta && !t.parole.empty() && di &&
           std::all_of(di->begin(), di->end(), [](TColonna k) { return k == TColonna::Riferimento; });
  };
  if (!lettura.testoRiferimento.empty() || !soloRiferimento(l)) return false;
  const std::string testo = Unisci(l.parole, 0, l.parole.size());
  const std::string letto = Riferimento(testo);
  // Alone ("M: 30 - 400" may not be), or with the line below the row.
  if (!RiferimentoRiconoscibile(letto) &&
      !(dopo && soloRiferimento(*dopo) &&
        RiferimentoRiconoscibile(Riferimento(testo + " " + Unisci(dopo->parole, 0, dopo->parole.size())))))
    return false;
  lettura.testoRiferimento = testo;
  lettura.riga.riferimento = letto;
  for (const auto& p : l.parole) lettura.usate.push_back(&p);
  return true;
}

}  // namespace LetturaParole
