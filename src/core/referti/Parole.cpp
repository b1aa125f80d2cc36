#include "core/referti/Parole.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <optional>
#include <utility>

#include "core/checks/Identificativi.h"
#include "core/common/Testo.h"
#include "core/ranges/Riferimenti.h"
#include "core/summary/Intervallo.h"

namespace {

// Boxes beyond this are no page's: they are left out rather than trusted.
constexpr double kMassimo = 1e6;
// Lines longer than this are prose, never a row or a header.
constexpr size_t kMassimoParoleRiga = 24;

struct TLinea {
  int pagina = 0;
  double y0 = 0, y1 = 0;
  double alto = 0;                     // the tallest word's height
  std::vector<TParolaReferto> parole;  // left to right
  std::vector<bool> stacco;            // stacco[i]: a column gap before word i
  std::vector<std::string> piegate;
  bool ripetuta = false;  // the same text at the same height on another page
  double Centro() const { return (y0 + y1) / 2; }
};

bool Lettera(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= 0xC0 && c != 0xD7 && c != 0xF7);
}
bool Cifra(char c) { return c >= '0' && c <= '9'; }
bool HaLettera(const std::string& s) {
  return std::any_of(s.begin(), s.end(), [](char c) { return Lettera(static_cast<unsigned char>(c)); });
}
bool HaCifra(const std::string& s) { return std::any_of(s.begin(), s.end(), Cifra); }

// Lower case with the accents of Windows-1252 letters taken off, for matching
// the words the reading looks for.
std::string Piega(const std::string& s) {
  std::string r;
  r.reserve(s.size());
  for (char ch : s) {
    const unsigned char c = static_cast<unsigned char>(ch);
    char o = ch;
    if (c >= 'A' && c <= 'Z')
      o = static_cast<char>(c + 32);
    else if ((c >= 0xC0 && c <= 0xC5) || (c >= 0xE0 && c <= 0xE5))
      o = 'a';
    else if ((c >= 0xC8 && c <= 0xCB) || (c >= 0xE8 && c <= 0xEB))
      o = 'e';
    else if ((c >= 0xCC && c <= 0xCF) || (c >= 0xEC && c <= 0xEF))
      o = 'i';
    else if ((c >= 0xD2 && c <= 0xD6) || (c >= 0xF2 && c <= 0xF6))
      o = 'o';
    else if ((c >= 0xD9 && c <= 0xDC) || (c >= 0xF9 && c <= 0xFC))
      o = 'u';
    r.push_back(o);
  }
  // A label's colon belongs to no word of it.
  while (!r.empty() && r.back() == ':') r.pop_back();
  return r;
}

std::string Unisci(const std::vector<TParolaReferto>& parole, size_t da, size_t a) {
  std::string r;
  for (size_t i = da; i < a; ++i) {
    if (!r.empty()) r += ' ';
    r += parole[i].testo;
  }
  return r;
}

// ---- Lines -----------------------------------------------------------------

std::vector<TLinea> Linee(const std::vector<TParolaReferto>& tutte) {
  std::vector<TParolaReferto> parole;
  for (TParolaReferto p : tutte) {
    p.testo = Testo::Trim(p.testo);
    if (p.testo.empty()) continue;
    const double v[] = {p.x0, p.y0, p.x1, p.y1};
    if (!std::all_of(std::begin(v), std::end(v),
                     [](double d) { return std::isfinite(d) && std::fabs(d) < kMassimo; }))
      continue;
    // Blanks inside a word would split it later; a word is what has none.
    std::replace_if(
        p.testo.begin(), p.testo.end(), [](char c) { return static_cast<unsigned char>(c) <= 32; }, ' ');
    if (p.x1 < p.x0) std::swap(p.x0, p.x1);
    if (p.y1 < p.y0) std::swap(p.y0, p.y1);
    parole.push_back(std::move(p));
  }
  // Words OCR put on one printed line stay together, at the line's mean height:
  // a word's own box rises and falls with its letters.
  std::map<int, std::pair<double, int>> perRiga;
  for (const auto& p : parole)
    if (p.riga >= 0) {
      auto& [somma, quante] = perRiga[p.riga];
      somma += (p.y0 + p.y1) / 2;
      ++quante;
    }
  auto centroDi = [&](const TParolaReferto& p) {
    if (p.riga < 0) return (p.y0 + p.y1) / 2;
    const auto& [somma, quante] = perRiga.at(p.riga);
    return somma / quante;
  };
  std::stable_sort(parole.begin(), parole.end(), [&](const TParolaReferto& a, const TParolaReferto& b) {
    if (a.pagina != b.pagina) return a.pagina < b.pagina;
    const double ca = centroDi(a), cb = centroDi(b);
    if (ca != cb) return ca < cb;
    return a.riga < b.riga;
  });

  std::vector<TLinea> linee;
  int rigaPrecedente = -1;
  for (auto& p : parole) {
    // The text layer's boxes span the font's whole height; OCR's hug the ink,
    // about three quarters of it.
    const double centro = centroDi(p), alto = (p.y1 - p.y0) * (p.ocr ? 1.3 : 1.0);
    const bool stessaRiga = p.riga >= 0 && p.riga == rigaPrecedente;
    rigaPrecedente = p.riga;
    if (!linee.empty()) {
      TLinea& l = linee.back();
      const double tolleranza = 0.4 * std::max(alto, l.alto);
      if (l.pagina == p.pagina && (stessaRiga || std::fabs(centro - l.Centro()) <= tolleranza)) {
        l.y0 = std::min(l.y0, p.y0);
        l.y1 = std::max(l.y1, p.y1);
        l.alto = std::max(l.alto, alto);
        l.parole.push_back(std::move(p));
        continue;
      }
    }
    TLinea l;
    l.pagina = p.pagina;
    l.y0 = p.y0;
    l.y1 = p.y1;
    l.alto = alto;
    l.parole.push_back(std::move(p));
    linee.push_back(std::move(l));
  }

  for (auto& l : linee) {
    std::stable_sort(l.parole.begin(), l.parole.end(),
                     [](const TParolaReferto& a, const TParolaReferto& b) { return a.x0 < b.x0; });
    // Words of one field stand a blank apart; fields stand wider apart.
    const double soglia = std::max(0.6 * l.alto, 1.0);
    l.stacco.assign(l.parole.size(), false);
    for (size_t i = 1; i < l.parole.size(); ++i) l.stacco[i] = l.parole[i].x0 - l.parole[i - 1].x1 > soglia;
    for (const auto& p : l.parole) l.piegate.push_back(Piega(p.testo));
  }

  // Page headers and footers: the same text at about the same height on
  // another page.
  std::map<std::string, std::vector<size_t>> perTesto;
  for (size_t i = 0; i < linee.size(); ++i)
    perTesto[Unisci(linee[i].parole, 0, linee[i].parole.size())].push_back(i);
  for (const auto& [testo, indici] : perTesto) {
    if (indici.size() < 2) continue;
    for (size_t a = 0; a < indici.size(); ++a)
      for (size_t b = a + 1; b < indici.size() && b < a + 64; ++b) {
        TLinea& la = linee[indici[a]];
        TLinea& lb = linee[indici[b]];
        if (la.pagina != lb.pagina && std::fabs(la.Centro() - lb.Centro()) <= std::max(la.alto, lb.alto)) {
          la.ripetuta = lb.ripetuta = true;
        }
      }
  }
  return linee;
}

enum class TColonna { Esame, Risultato, Um, Riferimento, Segnalazione, Altra };

struct TColonne {
  std::vector<std::pair<double, TColonna>> inizi;  // left edge of each heading, left to right
};

// A line of column headings (further down).
std::optional<TColonne> Intestazione(const TLinea& l);

// ---- Labels of the report's data ---------------------------------------------

enum class TDato { Paziente, CodFisc, Prelievo, Referto, Numero };

struct TEtichetta {
  TDato dato;
  std::vector<const char*> parole;  // folded
};

// Longer labels first where one begins another.
const std::vector<TEtichetta>& Etichette() {
  static const std::vector<TEtichetta> e = {
      {TDato::Paziente, {"cognome", "e", "nome"}},
      {TDato::Paziente, {"paziente"}},
      {TDato::Paziente, {"sig./sig.ra"}},
      {TDato::Paziente, {"sig.ra/sig."}},
      {TDato::Paziente, {"sig.ra"}},
      {TDato::Paziente, {"sig."}},
      {TDato::CodFisc, {"codice", "fiscale"}},
      {TDato::CodFisc, {"cod.", "fiscale"}},
      {TDato::CodFisc, {"c.f."}},
      {TDato::Prelievo, {"data", "del", "prelievo"}},
      {TDato::Prelievo, {"data", "prelievo"}},
      {TDato::Prelievo, {"data", "accettazione"}},
      {TDato::Referto, {"data", "del", "referto"}},
      {TDato::Referto, {"data", "referto"}},
      {TDato::Referto, {"data", "stampa"}},
      {TDato::Numero, {"n.", "referto"}},
      {TDato::Numero, {"n\xB0", "referto"}},
      {TDato::Numero, {"referto", "n."}},
      {TDato::Numero, {"referto", "n\xB0"}},
      {TDato::Numero, {"referto", "n"}},
      {TDato::Numero, {"accettazione", "n."}},
      {TDato::Numero, {"accettazione", "n\xB0"}},
  };
  return e;
}

// The label starting at word i, with the number of its words.
std::optional<std::pair<TDato, size_t>> EtichettaIn(const TLinea& l, size_t i) {
  for (const auto& e : Etichette()) {
    const size_t n = e.parole.size();
    if (i + n > l.piegate.size()) continue;
    bool uguale = true;
    for (size_t k = 0; k < n && uguale; ++k) {
      uguale = l.piegate[i + k] == e.parole[k];
      // A label may run into its colon's word: "prelievo:" is folded already,
      // "Paziente:ROSSI" is not a label.
      if (uguale && k > 0 && l.stacco[i + k]) uguale = false;
    }
    if (uguale) return std::make_pair(e.dato, n);
  }
  return std::nullopt;
}

bool HaEtichetta(const TLinea& l) {
  for (size_t i = 0; i < l.parole.size(); ++i)
    if (EtichettaIn(l, i)) return true;
  return false;
}

std::string SenzaPunteggiatura(std::string s) {
  while (!s.empty() && std::strchr(",;:", s.back())) s.pop_back();
  while (!s.empty() && std::strchr(",;:", s.front())) s.erase(s.begin());
  return s;
}

// The words that follow a label: on its line up to the next gap or label, or
// else the field right below it.
std::vector<TParolaReferto> ValoreDi(const std::vector<TLinea>& linee, size_t li, size_t inizio,
                                     size_t fine) {
  const TLinea& l = linee[li];
  std::vector<TParolaReferto> valore;
  size_t i = fine;
  while (i < l.parole.size() && l.piegate[i].empty()) ++i;  // a colon standing alone
  const size_t primo = i;
  for (; i < l.parole.size(); ++i) {
    if (i > primo && l.stacco[i]) break;
    if (EtichettaIn(l, i)) break;
    valore.push_back(l.parole[i]);
  }
  if (!valore.empty() || li + 1 >= linee.size()) return valore;
  // Labels above their values, as in a boxed header.
  const TLinea& sotto = linee[li + 1];
  if (sotto.pagina != l.pagina || sotto.y0 - l.y1 > 2 * std::max(l.alto, 1.0) || Intestazione(sotto))
    return valore;
  const double x0 = l.parole[inizio].x0, tolleranza = std::max(l.alto, 1.0);
  for (size_t k = 0; k < sotto.parole.size(); ++k) {
    if (std::fabs(sotto.parole[k].x0 - x0) > tolleranza) continue;
    if (EtichettaIn(sotto, k)) break;
    for (size_t j = k; j < sotto.parole.size(); ++j) {
      if (j > k && (sotto.stacco[j] || EtichettaIn(sotto, j))) break;
      valore.push_back(sotto.parole[j]);
    }
    break;
  }
  return valore;
}

std::string DataDa(const std::vector<TParolaReferto>& valore) {
  // "5 marzo 2024" spans three words.
  for (size_t n : {size_t{3}, size_t{1}}) {
    if (valore.size() < n) continue;
    const std::string d = NormalizzaData(SenzaPunteggiatura(Unisci(valore, 0, n)));
    if (!d.empty()) return d;
  }
  return {};
}

void LeggiDati(const std::vector<TLinea>& linee, TReferto& referto) {
  bool prelievoDaAccettazione = false, refertoDaStampa = false;
  for (size_t li = 0; li < linee.size(); ++li) {
    const TLinea& l = linee[li];
    for (size_t i = 0; i < l.parole.size(); ++i) {
      // The fiscal code is a sixteen-character word with a right check character.
      std::string cf = Testo::MaiuscoleAscii(SenzaPunteggiatura(l.parole[i].testo));
      if (cf.size() > 16 && cf.compare(0, 3, "CF:") == 0) cf.erase(0, 3);
      if (referto.codFisc.empty() && ControllaCodFisc(cf)) referto.codFisc = cf;

      const auto e = EtichettaIn(l, i);
      if (!e) continue;
      const std::vector<TParolaReferto> valore = ValoreDi(linee, li, i, i + e->second);
      const bool accettazione = l.piegate[i + e->second - 1] == "accettazione";
      const bool stampa = l.piegate[i + e->second - 1] == "stampa";
      switch (e->first) {
        case TDato::Paziente:
          if (referto.paziente.empty()) {
            // The name ends where the birth date or sex begins.
            static const char* const kDopoNome[] = {"nato", "nata", "nato/a", "n.", "sesso",
                                                    "eta",  "eta'", "data",   "del"};
            size_t fine = 0;
            for (; fine < valore.size(); ++fine) {
              const std::string w = Piega(valore[fine].testo);
              if (HaCifra(w) || std::any_of(std::begin(kDopoNome), std::end(kDopoNome),
                                            [&](const char* d) { return w == d; }))
                break;
            }
            const std::string nome = fine == 0 ? std::string() : SenzaPunteggiatura(Unisci(valore, 0, fine));
            if (HaLettera(nome) && !HaCifra(nome)) referto.paziente = nome;
          }
          break;
        case TDato::CodFisc:
          break;
        case TDato::Prelievo:
          // The sampling date wins over the acceptance date.
          if (referto.dataPrelievo.empty() || (prelievoDaAccettazione && !accettazione)) {
            const std::string d = DataDa(valore);
            if (!d.empty()) {
              referto.dataPrelievo = d;
              prelievoDaAccettazione = accettazione;
            }
          }
          break;
        case TDato::Referto:
          if (referto.dataReferto.empty() || (refertoDaStampa && !stampa)) {
            const std::string d = DataDa(valore);
            if (!d.empty()) {
              referto.dataReferto = d;
              refertoDaStampa = stampa;
            }
          }
          break;
        case TDato::Numero:
          if (referto.numero.empty() && !valore.empty()) {
            const std::string n = SenzaPunteggiatura(valore.front().testo);
            if (HaCifra(n)) referto.numero = n;
          }
          break;
      }
      i += e->second - 1;
    }
  }
}

// ---- Rows --------------------------------------------------------------------

struct TIntestazione {
  TColonna colonna;
  std::vector<const char*> parole;
};

const std::vector<TIntestazione>& Intestazioni() {
  static const std::vector<TIntestazione> i = {
      {TColonna::Riferimento, {"valori", "di", "riferimento"}},
      {TColonna::Riferimento, {"intervallo", "di", "riferimento"}},
      {TColonna::Riferimento, {"valori", "riferimento"}},
      {TColonna::Riferimento, {"riferimento"}},
      {TColonna::Riferimento, {"intervallo"}},
      {TColonna::Um, {"unita", "di", "misura"}},
      {TColonna::Um, {"u.m."}},
      {TColonna::Um, {"u.m"}},
      {TColonna::Um, {"unita"}},
      {TColonna::Esame, {"esame"}},
      {TColonna::Esame, {"esami"}},
      {TColonna::Esame, {"analisi"}},
      {TColonna::Esame, {"test"}},
      {TColonna::Risultato, {"risultato"}},
      {TColonna::Risultato, {"risultati"}},
      {TColonna::Risultato, {"esito"}},
      {TColonna::Risultato, {"valore"}},
      {TColonna::Segnalazione, {"flag"}},
      {TColonna::Segnalazione, {"segnalazione"}},
      {TColonna::Segnalazione, {"h/l"}},
  };
  return i;
}

// A line of column headings, among them the exam's and the result's. A field
// of the line that names no known column ("Metodo", "Precedenti") is a column
// whose words are left out.
std::optional<TColonne> Intestazione(const TLinea& l) {
  if (l.parole.size() > kMassimoParoleRiga) return std::nullopt;
  TColonne c;
  bool viste[static_cast<int>(TColonna::Altra) + 1] = {};
  int altre = 0;
  for (size_t campo = 0; campo < l.parole.size();) {
    size_t fineCampo = campo + 1;
    while (fineCampo < l.parole.size() && !l.stacco[fineCampo]) ++fineCampo;
    // The field as a run of headings...
    std::vector<std::pair<double, TColonna>> trovate;
    size_t i = campo;
    while (i < fineCampo) {
      const TIntestazione* trovata = nullptr;
      for (const auto& h : Intestazioni()) {
        const size_t n = h.parole.size();
        if (i + n > fineCampo) continue;
        bool uguale = true;
        for (size_t k = 0; k < n && uguale; ++k) uguale = l.piegate[i + k] == h.parole[k];
        if (uguale) {
          trovata = &h;
          break;
        }
      }
      if (!trovata) break;
      trovate.emplace_back(l.parole[i].x0, trovata->colonna);
      i += trovata->parole.size();
    }
    // ...or a column of its own that is not read.
    if (i < fineCampo) {
      const std::string testo = Unisci(l.parole, campo, fineCampo);
      if (++altre > 2 || fineCampo - campo > 3 || HaCifra(testo) || !HaLettera(testo)) return std::nullopt;
      trovate = {{l.parole[campo].x0, TColonna::Altra}};
    }
    for (const auto& t : trovate) {
      const int indice = static_cast<int>(t.second);
      if (t.second != TColonna::Altra && viste[indice]) return std::nullopt;
      viste[indice] = true;
      c.inizi.push_back(t);
    }
    campo = fineCampo;
  }
  if (!viste[static_cast<int>(TColonna::Esame)] || !viste[static_cast<int>(TColonna::Risultato)])
    return std::nullopt;
  std::sort(c.inizi.begin(), c.inizi.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  return c;
}

bool Segnalazione(const std::string& s) {
  return s == "H" || s == "L" || s == "*" || s == "**" || s == "HH" || s == "LL";
}

// A value with a star stuck to it: "12,5*".
std::string SenzaStella(const std::string& s) {
  std::string r = s;
  while (r.size() > 1 && r.back() == '*') r.pop_back();
  return r != s && LeggiRisultato(r) ? r : s;
}

// Notes, comments and page numbers are never rows.
bool Nota(const TLinea& l) {
  static const char* const kInizi[] = {"nota",   "note", "n.b.",   "nb",       "commento", "commenti",
                                       "pagina", "pag.", "metodo", "metodica", "firmato",  "il",
                                       "la",     "lo",   "i",      "gli",      "le"};
  const std::string& primo = l.piegate.front();
  for (const char* p : kInizi)
    if (primo == p) return true;
  return !primo.empty() && primo.front() == '(';
}

std::string SenzaParentesi(const std::string& s) {
  if (s.size() >= 2 && s.front() == '(' && s.back() == ')') return Testo::Trim(s.substr(1, s.size() - 2));
  return s;
}

std::optional<TRigaReferto> RigaInColonne(const TLinea& l, const TColonne& c) {
  if (l.parole.size() > kMassimoParoleRiga) return std::nullopt;
  std::vector<TColonna> di(l.parole.size());
  for (size_t i = 0; i < l.parole.size(); ++i) {
    const double centro = (l.parole[i].x0 + l.parole[i].x1) / 2;
    TColonna col = c.inizi.front().second;
    for (const auto& [x, colonna] : c.inizi)
      if (centro >= x - 1.0) col = colonna;
    di[i] = col;
  }
  // Words a blank apart that fall in two columns are prose running across
  // the table, not a row.
  for (size_t i = 1; i < l.parole.size(); ++i)
    if (!l.stacco[i] && di[i] != di[i - 1] && !Segnalazione(l.parole[i].testo) &&
        !Segnalazione(l.parole[i - 1].testo))
      return std::nullopt;

  std::vector<TParolaReferto> campi[static_cast<int>(TColonna::Altra) + 1];
  for (size_t i = 0; i < l.parole.size(); ++i) {
    const std::string& t = l.parole[i].testo;
    const TColonna col = di[i];
    if (col == TColonna::Segnalazione || col == TColonna::Altra) continue;
    if (col == TColonna::Risultato && Segnalazione(t)) continue;
    if (col == TColonna::Um && (t == "*" || t == "**")) continue;
    TParolaReferto p = l.parole[i];
    if (col == TColonna::Risultato) p.testo = SenzaStella(t);
    campi[static_cast<int>(col)].push_back(std::move(p));
  }
  auto testo = [&](TColonna col) {
    const auto& v = campi[static_cast<int>(col)];
    return Unisci(v, 0, v.size());
  };
  TRigaReferto r;
  r.esame = testo(TColonna::Esame);
  r.risultato = testo(TColonna::Risultato);
  r.um = testo(TColonna::Um);
  r.riferimento = SenzaParentesi(testo(TColonna::Riferimento));
  if (!HaLettera(r.esame) || r.risultato.empty() || campi[static_cast<int>(TColonna::Risultato)].size() > 4)
    return std::nullopt;
  return r;
}

// ---- Rows read by their pattern: name, value, flag, unit, reference ------------

bool Qualitativo(const std::string& piegata) {
  static const char* const kParole[] = {
      "assente",  "assenti",  "presente", "presenti", "tracce",   "traccia",  "negativo",
      "negativa", "negativi", "positivo", "positiva", "positivi", "normale",  "normali",
      "rari",     "rare",     "scarsi",   "scarse",   "numerosi", "numerose", "limpido",
      "torbido",  "+",        "++",       "+++",      "++++"};
  for (const char* p : kParole)
    if (piegata == p) return true;
  return false;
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

std::optional<TRigaReferto> RigaDaSchema(const std::vector<TParolaReferto>& t,
                                         const std::vector<std::string>& piegate, size_t fine,
                                         const std::string& rif) {
  for (size_t r = 1; r < fine; ++r) {
    size_t dopo = r + 1;
    std::string valore = t[r].testo;
    bool numerico = false;
    if ((valore == "<" || valore == ">" || valore == "<=" || valore == ">=") && r + 1 < fine) {
      valore += " " + t[r + 1].testo;
      dopo = r + 2;
    }
    valore = SenzaStella(valore);
    const unsigned char primo = static_cast<unsigned char>(valore.front());
    if ((Cifra(primo) || primo == '<' || primo == '>' || primo == '+' || primo == '-') &&
        LeggiRisultato(valore) && !HaLettera(valore)) {
      numerico = true;
    } else if (Qualitativo(piegate[r])) {
      numerico = false;
    } else if (piegate[r] == "non" && r + 1 < fine &&
               (piegate[r + 1] == "rilevabile" || piegate[r + 1] == "rilevato" ||
                piegate[r + 1] == "dosabile")) {
      valore += " " + t[r + 1].testo;
      dopo = r + 2;
    } else {
      continue;
    }
    size_t k = dopo;
    while (k < fine && Segnalazione(t[k].testo)) ++k;
    if (fine - k > 2) continue;
    bool unitaBuona = true;
    for (size_t u = k; u < fine; ++u) unitaBuona = unitaBuona && UnitaPlausibile(t[u].testo);
    if (!unitaBuona) continue;
    const std::string unita = Unisci(t, k, fine);
    // A bare number could be anything: a unit or a reference says it is a result.
    if (numerico && unita.empty() && rif.empty()) continue;
    const std::string nome = Unisci(t, 0, r);
    if (!HaLettera(nome) || r > 8 || Preposizione(piegate[r - 1])) return std::nullopt;
    TRigaReferto riga;
    riga.esame = nome;
    while (!riga.esame.empty() && riga.esame.back() == ':') riga.esame.pop_back();
    riga.risultato = valore;
    riga.um = unita;
    riga.riferimento = rif;
    return riga;
  }
  return std::nullopt;
}

std::optional<TRigaReferto> RigaPerSchema(const TLinea& l) {
  const auto& t = l.parole;
  const size_t n = t.size();
  if (n < 2 || n > kMassimoParoleRiga) return std::nullopt;
  // The reference: in parentheses at the end, or a range closing the line, or none.
  if (t.back().testo.back() == ')') {
    size_t j = n;
    while (j > 0 && t[j - 1].testo.front() != '(') --j;
    if (j == 0) return std::nullopt;
    const std::string rif = SenzaParentesi(Unisci(t, j - 1, n));
    if (rif.empty() || j - 1 < 2) return std::nullopt;
    return RigaDaSchema(t, l.piegate, j - 1, rif);
  }
  for (size_t lunghezza = std::min<size_t>(5, n - 2); lunghezza >= 1; --lunghezza) {
    const size_t da = n - lunghezza;
    if (!InizioRiferimento(l.piegate[da])) continue;
    const std::string rif = Unisci(t, da, n);
    if (!LeggiRiferimento(rif)) continue;
    if (auto r = RigaDaSchema(t, l.piegate, da, rif)) return r;
  }
  return RigaDaSchema(t, l.piegate, n, "");
}

}  // namespace

std::string NormalizzaData(const std::string& testo) {
  const std::string s = Testo::Trim(testo);
  int g = 0, m = 0, a = 0;
  size_t i = 0;
  auto numero = [&](int& v, size_t minimo, size_t massimo) {
    const size_t inizio = i;
    v = 0;
    while (i < s.size() && Cifra(s[i]) && i - inizio < massimo) v = v * 10 + (s[i++] - '0');
    return i - inizio >= minimo && (i >= s.size() || !Cifra(s[i]));
  };
  // yyyy-mm-dd
  if (s.size() == 10 && s[4] == '-' && s[7] == '-')
    return NormalizzaData(s.substr(8, 2) + "/" + s.substr(5, 2) + "/" + s.substr(0, 4));
  if (!numero(g, 1, 2) || i >= s.size()) return {};
  const char sep = s[i];
  if (sep == '/' || sep == '-' || sep == '.') {
    ++i;
    if (!numero(m, 1, 2) || i >= s.size() || s[i] != sep) return {};
    ++i;
  } else if (sep == ' ') {
    static const char* const kMesi[12] = {"gennaio",   "febbraio", "marzo",    "aprile",
                                          "maggio",    "giugno",   "luglio",   "agosto",
                                          "settembre", "ottobre",  "novembre", "dicembre"};
    const size_t spazio = s.find(' ', i + 1);
    if (spazio == std::string::npos) return {};
    const std::string nome = Piega(s.substr(i + 1, spazio - i - 1));
    for (int k = 0; k < 12; ++k)
      if (nome == kMesi[k]) m = k + 1;
    if (m == 0) return {};
    i = spazio + 1;
  } else {
    return {};
  }
  if (!numero(a, 4, 4) || i != s.size()) return {};
  auto due = [](int v) {
    return std::string(1, static_cast<char>('0' + v / 10)) + static_cast<char>('0' + v % 10);
  };
  const std::string uscita = due(g) + "/" + due(m) + "/" + std::to_string(a);
  return DataValida(uscita) ? uscita : std::string();
}

bool LeggiParole(const std::vector<TParolaReferto>& parole, TReferto& referto) {
  const std::vector<TLinea> linee = Linee(parole);
  LeggiDati(linee, referto);

  // The first heading line of each page: the lines above it are the page's header.
  std::map<int, size_t> primaIntestazione;
  std::vector<std::optional<TColonne>> intestazioni(linee.size());
  for (size_t i = 0; i < linee.size(); ++i) {
    intestazioni[i] = Intestazione(linee[i]);
    if (intestazioni[i]) primaIntestazione.emplace(linee[i].pagina, i);
  }

  bool trovate = false;
  std::optional<TColonne> colonne;
  for (size_t i = 0; i < linee.size(); ++i) {
    const TLinea& l = linee[i];
    if (intestazioni[i]) {
      colonne = intestazioni[i];
      continue;
    }
    const auto prima = primaIntestazione.find(l.pagina);
    if (prima != primaIntestazione.end() && i < prima->second) continue;
    if (l.ripetuta || Nota(l) || HaEtichetta(l)) continue;
    std::optional<TRigaReferto> riga = colonne ? RigaInColonne(l, *colonne) : RigaPerSchema(l);
    if (!riga) continue;
    riga->daVerificare =
        std::any_of(l.parole.begin(), l.parole.end(), [](const TParolaReferto& p) { return p.ocr; });
    for (const TParolaReferto& p : l.parole) riga->riquadri.push_back({p.pagina, p.x0, p.y0, p.x1, p.y1});
    referto.righe.push_back(std::move(*riga));
    trovate = true;
  }
  return trovate;
}
