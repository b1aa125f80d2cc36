#include "core/referti/Parole.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>
#include <initializer_list>
#include <map>
#include <optional>
#include <tuple>
#include <utility>

#include "core/checks/Identificativi.h"
#include "core/common/Testo.h"
#include "core/ranges/Riferimenti.h"
#include "core/ranges/Unita.h"
#include "core/referti/CampiReferto.h"
#include "core/referti/Testi.h"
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
  // Where the run of printed words a blank apart that word i belongs to
  // begins: leaders set a field apart, yet its words still run on from there.
  std::vector<double> catena;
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

using Testi::Piega;

std::string Unisci(const std::vector<TParolaReferto>& parole, size_t da, size_t a) {
  std::string r;
  for (size_t i = da; i < a; ++i) {
    if (!r.empty()) r += ' ';
    r += parole[i].testo;
  }
  return r;
}

// ---- Lines -----------------------------------------------------------------

// Dot, underscore, ellipsis and middle dot: the leaders that join a name to its value.
bool Guida(unsigned char c) { return c == '.' || c == '_' || c == 0x85 || c == 0xB7; }

// A word cut at its runs of leaders ("CPK.......145", "Glucosio.....",
// "....95"): three points at least, or an ellipsis, so that "U.M.", "Sig." and
// "1.005" keep theirs. Each piece keeps its share of the word's box; `dopo`
// tells a piece that follows leaders.
struct TPezzoParola {
  TParolaReferto parola;
  bool dopo = false;
};
std::vector<TPezzoParola> SenzaGuida(const TParolaReferto& p) {
  std::vector<TPezzoParola> pezzi;
  const std::string& s = p.testo;
  const double perCarattere = (p.x1 - p.x0) / static_cast<double>(s.size());
  size_t inizio = 0, i = 0;
  bool dopo = false;
  auto pezzo = [&](size_t da, size_t a) {
    if (a <= da) return;
    TPezzoParola t{p, dopo};
    t.parola.testo = s.substr(da, a - da);
    t.parola.x0 = p.x0 + perCarattere * static_cast<double>(da);
    t.parola.x1 = p.x0 + perCarattere * static_cast<double>(a);
    pezzi.push_back(std::move(t));
  };
  while (i < s.size()) {
    if (!Guida(static_cast<unsigned char>(s[i]))) {
      ++i;
      continue;
    }
    size_t j = i, peso = 0;
    while (j < s.size() && Guida(static_cast<unsigned char>(s[j])))
      peso += static_cast<unsigned char>(s[j++]) == 0x85 ? 3 : 1;
    if (peso >= 3 || j - i == s.size()) {
      pezzo(inizio, i);
      dopo = true;
      inizio = j;
    }
    i = j;
  }
  pezzo(inizio, s.size());
  // Leaders closing the word (or the word all leaders): a gap before the next one.
  if (inizio == s.size()) pezzi.push_back({TParolaReferto(), true});
  return pezzi;
}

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
    // Leaders are a gap between fields, never a word of one.
    std::vector<TParolaReferto> senza;
    std::vector<bool> forzato;
    bool guida = false;
    double catena = 0, fine = 0;
    for (size_t k = 0; k < l.parole.size(); ++k) {
      const TParolaReferto& p = l.parole[k];
      if (k == 0 || p.x0 - fine > soglia) catena = p.x0;
      fine = k == 0 ? p.x1 : std::max(fine, p.x1);
      for (const auto& pezzo : SenzaGuida(p)) {
        guida = guida || pezzo.dopo;
        if (pezzo.parola.testo.empty()) continue;
        senza.push_back(pezzo.parola);
        forzato.push_back(guida);
        l.catena.push_back(catena);
        guida = false;
      }
    }
    l.parole = std::move(senza);
    l.stacco.assign(l.parole.size(), false);
    for (size_t i = 1; i < l.parole.size(); ++i)
      l.stacco[i] = forzato[i] || l.parole[i].x0 - l.parole[i - 1].x1 > soglia;
    for (const auto& p : l.parole) l.piegate.push_back(Piega(p.testo));
  }
  linee.erase(std::remove_if(linee.begin(), linee.end(), [](const TLinea& l) { return l.parole.empty(); }),
              linee.end());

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

// The fields of a line: runs of words a blank apart, [da, a).
struct TCampo {
  size_t da = 0, a = 0;
};
std::vector<TCampo> Campi(const TLinea& l) {
  std::vector<TCampo> c;
  for (size_t i = 0; i < l.parole.size(); ++i) {
    if (i == 0 || l.stacco[i]) c.push_back({i, i});
    c.back().a = i + 1;
  }
  return c;
}

bool InElenco(const std::string& piegata, std::initializer_list<const char*> elenco) {
  for (const char* p : elenco)
    if (piegata == p) return true;
  return false;
}

// ---- The laboratory's flags ------------------------------------------------------

bool Segnalazione(const std::string& s) {
  return InElenco(s, {"H", "L", "HH", "LL", "*", "**", "***", "!", "!!", "+"}) ||
         InElenco(Piega(s), {"critico", "critica", "(critico)", "(critica)"});
}

bool Critica(const std::string& s) {
  return InElenco(s, {"HH", "LL", "!!"}) ||
         InElenco(Piega(s), {"critico", "critica", "(critico)", "(critica)"});
}

// A flag glued to the end of a value ("245*", "5,6H", an arrow the text
// layer gives as "75H"): the value and the flag apart, when the rest is a number.
std::pair<std::string, std::string> SenzaSegnoAttaccato(const std::string& s) {
  for (const char* segno : {"**", "*", "HH", "LL", "H", "L", "!!"}) {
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

enum class TColonna { Esame, Risultato, Um, Riferimento, Segnalazione, Altra };

// A heading cell and the stretch of the page its column takes.
struct TCella {
  double x0 = 0, x1 = 0;
  TColonna colonna = TColonna::Altra;
};

struct TColonne {
  std::vector<TCella> celle;  // left to right
  // The body's gutters: stretches between the headings' cells that no word of
  // the table's rows covers. A run of words across one is two columns' words.
  std::vector<std::pair<double, double>> corridoi;
  // The body's own columns, where its rows' words lie one under the other,
  // each with the heading's cell it stands under (numbers set right under a
  // heading set in the middle overlap no heading's words).
  std::vector<std::pair<std::pair<double, double>, size_t>> blocchi;
};

// The column headings starting at line i, over one to three lines (a heading
// cell may wrap), with the number of lines they take.
std::optional<std::pair<TColonne, size_t>> Intestazione(const std::vector<TLinea>& linee, size_t i);

// ---- Labels of the report's data ---------------------------------------------

// Cognome and Nome: a name printed on two labels, joined when both are there.
enum class TDato { Paziente, Cognome, Nome, CodFisc, Prelievo, Referto, Numero };

struct TEtichetta {
  TDato dato;
  int rango;                        // where two labels give the same datum, the lower rank wins
  std::vector<const char*> parole;  // folded
};

// Longer labels first where one begins another.
const std::vector<TEtichetta>& Etichette() {
  static const std::vector<TEtichetta> e = {
      {TDato::Paziente, 0, {"cognome", "e", "nome"}},
      {TDato::Paziente, 0, {"nome", "e", "cognome"}},
      {TDato::Paziente, 0, {"cognome", "nome"}},
      {TDato::Paziente, 0, {"paziente"}},
      {TDato::Paziente, 0, {"nominativo"}},
      {TDato::Paziente, 0, {"assistito"}},
      {TDato::Paziente, 0, {"assistita"}},
      {TDato::Paziente, 0, {"assistito/a"}},
      {TDato::Paziente, 0, {"sig./sig.ra"}},
      {TDato::Paziente, 0, {"sig.ra/sig."}},
      {TDato::Paziente, 0, {"sig.ra"}},
      {TDato::Paziente, 0, {"sig."}},
      {TDato::Cognome, 0, {"cognome"}},
      {TDato::Nome, 0, {"nome"}},
      {TDato::CodFisc, 0, {"codice", "fiscale"}},
      {TDato::CodFisc, 0, {"cod.", "fiscale"}},
      {TDato::CodFisc, 0, {"cod.", "fisc."}},
      {TDato::CodFisc, 0, {"cod.fisc."}},
      {TDato::CodFisc, 0, {"c.f."}},
      {TDato::Prelievo, 0, {"data", "del", "prelievo"}},
      {TDato::Prelievo, 0, {"data", "di", "prelievo"}},
      {TDato::Prelievo, 0, {"data", "prelievo"}},
      {TDato::Prelievo, 0, {"prelevato", "il"}},
      {TDato::Prelievo, 0, {"prelievo", "del"}},
      {TDato::Prelievo, 1, {"data", "di", "accettazione"}},
      {TDato::Prelievo, 1, {"data", "accettazione"}},
      {TDato::Prelievo, 1, {"accettazione", "del"}},
      {TDato::Prelievo, 1, {"accettato", "il"}},
      {TDato::Prelievo, 1, {"data", "accett."}},
      {TDato::Prelievo, 1, {"data", "acc."}},
      {TDato::Referto, 0, {"data", "del", "referto"}},
      {TDato::Referto, 0, {"data", "referto"}},
      {TDato::Referto, 0, {"data", "di", "refertazione"}},
      {TDato::Referto, 0, {"data", "refertazione"}},
      {TDato::Referto, 0, {"refertato", "il"}},
      {TDato::Referto, 1, {"data", "di", "validazione"}},
      {TDato::Referto, 1, {"data", "validazione"}},
      {TDato::Referto, 1, {"validato", "il"}},
      {TDato::Referto, 2, {"data", "di", "stampa"}},
      {TDato::Referto, 2, {"data", "stampa"}},
      {TDato::Referto, 2, {"stampato", "il"}},
      {TDato::Numero, 0, {"n.", "referto"}},
      {TDato::Numero, 0, {"n\xB0", "referto"}},
      {TDato::Numero, 0, {"nr.", "referto"}},
      {TDato::Numero, 0, {"numero", "referto"}},
      {TDato::Numero, 0, {"referto", "n."}},
      {TDato::Numero, 0, {"referto", "n\xB0"}},
      {TDato::Numero, 0, {"referto", "nr."}},
      {TDato::Numero, 0, {"referto", "n"}},
      {TDato::Numero, 1, {"n.", "richiesta"}},
      {TDato::Numero, 1, {"n\xB0", "richiesta"}},
      {TDato::Numero, 1, {"nr.", "richiesta"}},
      {TDato::Numero, 1, {"richiesta", "n."}},
      {TDato::Numero, 1, {"richiesta", "n\xB0"}},
      {TDato::Numero, 1, {"n.", "accettazione"}},
      {TDato::Numero, 1, {"n\xB0", "accettazione"}},
      {TDato::Numero, 1, {"accettazione", "n."}},
      {TDato::Numero, 1, {"accettazione", "n\xB0"}},
      {TDato::Numero, 1, {"n.", "accett."}},
      {TDato::Numero, 1, {"n.", "acc."}},
      {TDato::Numero, 2, {"id", "campione"}},
      {TDato::Numero, 2, {"n.", "campione"}},
  };
  return e;
}

// The label starting at word i, with the number of its words.
std::optional<std::pair<const TEtichetta*, size_t>> EtichettaIn(const TLinea& l, size_t i) {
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
    if (uguale) return std::make_pair(&e, n);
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
  if (sotto.pagina != l.pagina || sotto.y0 - l.y1 > 2 * std::max(l.alto, 1.0) || Intestazione(linee, li + 1))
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

// The year the report is read in, from the clock.
int AnnoCorrente() {
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  ::localtime_r(&t, &tm);
  return tm.tm_year + 1900;
}

// `anno`: the year the report is read in, the century of a two-digit year.
std::string DataDa(const std::vector<TParolaReferto>& valore, int anno) {
  // "5 marzo 2024" spans three words.
  for (size_t n : {size_t{3}, size_t{1}}) {
    if (valore.size() < n) continue;
    const std::string d = NormalizzaData(SenzaPunteggiatura(Unisci(valore, 0, n)));
    if (!d.empty()) return d;
  }
  return valore.empty() ? std::string() : CampiReferto::DataDueCifre(SenzaPunteggiatura(valore[0].testo), anno);
}

// A person's name at the start of a label's value: it ends where the birth
// date or sex begins.
std::string NomeInValore(const std::vector<TParolaReferto>& valore) {
  static const char* const kDopoNome[] = {"nato", "nata", "nato/a", "n.", "sesso", "eta",
                                          "eta'", "data", "del",    "il", "(m)",   "(f)"};
  size_t fine = 0;
  for (; fine < valore.size(); ++fine) {
    const std::string w = Piega(valore[fine].testo);
    if (HaCifra(w) ||
        std::any_of(std::begin(kDopoNome), std::end(kDopoNome), [&](const char* d) { return w == d; }))
      break;
  }
  const std::string nome = fine == 0 ? std::string() : SenzaPunteggiatura(Unisci(valore, 0, fine));
  return HaLettera(nome) && !HaCifra(nome) ? nome : std::string();
}

void LeggiDati(const std::vector<TLinea>& linee, int anno, TReferto& referto) {
  int rangoPrelievo = 99, rangoReferto = 99, rangoNumero = 99;
  std::string cognome, nome;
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
      const int rango = e->first->rango;
      switch (e->first->dato) {
        case TDato::Paziente:
          if (referto.paziente.empty()) referto.paziente = NomeInValore(valore);
          break;
        case TDato::Cognome:
          if (cognome.empty()) cognome = NomeInValore(valore);
          break;
        case TDato::Nome:
          if (nome.empty()) nome = NomeInValore(valore);
          break;
        case TDato::CodFisc:
          break;
        case TDato::Prelievo:
          // The sampling date wins over the acceptance date.
          if (rango < rangoPrelievo) {
            const std::string d = DataDa(valore, anno);
            if (!d.empty()) {
              referto.dataPrelievo = d;
              rangoPrelievo = rango;
            }
          }
          break;
        case TDato::Referto:
          // The report's own date wins over its validation's, that over the printing's.
          if (rango < rangoReferto) {
            const std::string d = DataDa(valore, anno);
            if (!d.empty()) {
              referto.dataReferto = d;
              rangoReferto = rango;
            }
          }
          break;
        case TDato::Numero:
          if (rango < rangoNumero && !valore.empty()) {
            const std::string n = SenzaPunteggiatura(valore.front().testo);
            if (HaCifra(n)) {
              referto.numero = n;
              rangoNumero = rango;
            }
          }
          break;
      }
      i += e->second - 1;
    }
  }
  if (referto.paziente.empty()) referto.paziente = CampiReferto::Paziente(cognome, nome);
}

// ---- The signer ----------------------------------------------------------------

bool Titolo(const std::string& piegata) {
  return InElenco(piegata, {"dott.", "dott.ssa", "dr.", "dr.ssa", "prof.", "prof.ssa", "dott", "dssa"});
}

// A person's name from word i on: a title and the words with a capital
// initial that follow it in the same field, up to four.
std::string NomeDa(const TLinea& l, size_t i) {
  std::string nome;
  size_t parole = 0;
  for (size_t k = i; k < l.parole.size(); ++k) {
    if (k > i && l.stacco[k]) break;
    std::string w = l.parole[k].testo;
    const bool virgola = !w.empty() && (w.back() == ',' || w.back() == ';');
    w = SenzaPunteggiatura(w);
    if (w.empty()) continue;
    const unsigned char c = static_cast<unsigned char>(w.front());
    const bool maiuscola = (c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7);
    if (!Titolo(Piega(w)) && (!maiuscola || HaCifra(w))) break;
    if (!Titolo(Piega(w)) && ++parole > 4) break;
    if (!nome.empty()) nome += ' ';
    nome += w;
    if (virgola) break;
  }
  return parole > 0 ? nome : std::string();
}

// Who signed the report: after "Firmato digitalmente da" anywhere, or a
// director's or a doctor's name on the lines after the last row (a letterhead
// names its director before the results).
std::string Firmatario(const std::vector<TLinea>& linee, size_t dopo) {
  for (const auto& l : linee)
    for (size_t i = 0; i + 3 < l.parole.size(); ++i)
      if (l.piegate[i] == "firmato" && l.piegate[i + 1] == "digitalmente" && l.piegate[i + 2] == "da") {
        size_t k = i + 3;
        while (k < l.parole.size() && l.piegate[k].empty()) ++k;
        if (k < l.parole.size()) {
          // The name may follow without the field's gap: "da: Mario Rossi".
          TLinea resto = l;
          resto.stacco[k] = false;
          const std::string n = NomeDa(resto, k);
          if (!n.empty()) return n;
        }
      }
  for (size_t li = dopo; li < linee.size(); ++li) {
    const TLinea& l = linee[li];
    for (size_t i = 0; i < l.parole.size(); ++i) {
      if (Titolo(l.piegate[i])) {
        const std::string n = NomeDa(l, i);
        if (!n.empty()) return n;
      }
      // "Il Dirigente Biologo: Mario Rossi", without a title.
      if (InElenco(l.piegate[i], {"dirigente", "direttore", "responsabile"})) {
        size_t k = i + 1;
        while (k < l.parole.size() &&
               InElenco(l.piegate[k], {"", "medico", "biologo", "sanitario", "del", "laboratorio", "di"}))
          ++k;
        if (k < l.parole.size() && (Titolo(l.piegate[k]) || l.parole[k - 1].testo.back() == ':')) {
          TLinea resto = l;
          resto.stacco[k] = false;
          const std::string n = NomeDa(resto, k);
          if (!n.empty()) return n;
        }
      }
    }
  }
  return {};
}

// ---- Column headings -------------------------------------------------------------

struct TNomeColonna {
  TColonna colonna;
  std::vector<const char*> parole;
};

const std::vector<TNomeColonna>& NomiColonne() {
  static const std::vector<TNomeColonna> n = {
      {TColonna::Riferimento, {"valori", "di", "riferimento"}},
      {TColonna::Riferimento, {"intervallo", "di", "riferimento"}},
      {TColonna::Riferimento, {"intervalli", "di", "riferimento"}},
      {TColonna::Riferimento, {"range", "di", "riferimento"}},
      {TColonna::Riferimento, {"valori", "riferimento"}},
      {TColonna::Riferimento, {"valori", "normali"}},
      {TColonna::Riferimento, {"valori", "attesi"}},
      {TColonna::Riferimento, {"limiti", "di", "riferimento"}},
      {TColonna::Riferimento, {"val.", "rif."}},
      {TColonna::Riferimento, {"riferimento"}},
      {TColonna::Riferimento, {"riferimenti"}},
      {TColonna::Riferimento, {"intervallo"}},
      {TColonna::Riferimento, {"v.r."}},
      {TColonna::Riferimento, {"v.n."}},
      {TColonna::Riferimento, {"range"}},
      {TColonna::Riferimento, {"rif."}},
      {TColonna::Um, {"unita", "di", "misura"}},
      {TColonna::Um, {"u.m."}},
      {TColonna::Um, {"u.d.m."}},
      {TColonna::Um, {"udm"}},
      {TColonna::Um, {"u.m"}},
      {TColonna::Um, {"um"}},
      {TColonna::Um, {"unita"}},
      {TColonna::Um, {"unita'"}},
      {TColonna::Esame, {"esame"}},
      {TColonna::Esame, {"esami"}},
      {TColonna::Esame, {"analisi"}},
      {TColonna::Esame, {"prestazione"}},
      {TColonna::Esame, {"prestazioni"}},
      {TColonna::Esame, {"parametro"}},
      {TColonna::Esame, {"parametri"}},
      {TColonna::Esame, {"test"}},
      {TColonna::Esame, {"determinazione"}},
      {TColonna::Esame, {"descrizione"}},
      {TColonna::Esame, {"indagine"}},
      {TColonna::Esame, {"indagini"}},
      {TColonna::Risultato, {"risultato", "attuale"}},
      {TColonna::Risultato, {"risultato"}},
      {TColonna::Risultato, {"risultati"}},
      {TColonna::Risultato, {"esito"}},
      {TColonna::Risultato, {"valore"}},
      {TColonna::Segnalazione, {"flag"}},
      {TColonna::Segnalazione, {"segnalazione"}},
      {TColonna::Segnalazione, {"h/l"}},
  };
  return n;
}

// A run of column names at words [da, a) of folded words: each name's first word.
std::optional<std::vector<std::pair<size_t, TColonna>>> NomiIn(const std::vector<std::string>& w, size_t da,
                                                               size_t a) {
  std::vector<std::pair<size_t, TColonna>> trovati;
  size_t i = da;
  while (i < a) {
    const TNomeColonna* trovato = nullptr;
    for (const auto& h : NomiColonne()) {
      const size_t n = h.parole.size();
      if (i + n > a) continue;
      bool uguale = true;
      for (size_t k = 0; k < n && uguale; ++k) uguale = w[i + k] == h.parole[k];
      if (uguale) {
        trovato = &h;
        break;
      }
    }
    if (!trovato) return std::nullopt;
    trovati.emplace_back(i, trovato->colonna);
    i += trovato->parole.size();
  }
  return trovati;
}

// The headings of lines [i, i + n): their fields gathered into cells where
// they lie one above the other, each cell a known column or one that is read
// and left out ("Precedente", "Metodo", a date under a title).
std::optional<TColonne> IntestazioneSu(const std::vector<TLinea>& linee, size_t i, size_t n) {
  struct TPezzo {
    double x0, x1;
    size_t linea;
    std::vector<const TParolaReferto*> parole;
    std::vector<std::string> piegate;
  };
  std::vector<TPezzo> pezzi;
  for (size_t k = i; k < i + n; ++k) {
    const TLinea& l = linee[k];
    if (l.parole.size() > kMassimoParoleRiga) return std::nullopt;
    for (const TCampo& c : Campi(l)) {
      TPezzo p{l.parole[c.da].x0, l.parole[c.a - 1].x1, k, {}, {}};
      for (size_t j = c.da; j < c.a; ++j) {
        p.parole.push_back(&l.parole[j]);
        p.piegate.push_back(l.piegate[j]);
      }
      pezzi.push_back(std::move(p));
    }
  }
  std::sort(pezzi.begin(), pezzi.end(), [](const TPezzo& a, const TPezzo& b) { return a.x0 < b.x0; });
  // Cells: pieces whose spans overlap, from any of the lines.
  std::vector<std::vector<const TPezzo*>> celle;
  double fine = 0;
  for (const auto& p : pezzi) {
    if (celle.empty() || p.x0 >= fine) {
      celle.emplace_back();
      fine = p.x1;
    }
    celle.back().push_back(&p);
    fine = std::max(fine, p.x1);
  }
  if (n > 1) {
    // The first and the last line of a wrapped heading hold a piece of a
    // wrapped cell (the one between may hold cells set in the middle): a line
    // of its own is a row or a title, not part of the heading.
    for (size_t k : {i, i + n - 1}) {
      const bool sola = std::none_of(celle.begin(), celle.end(), [&](const auto& cella) {
        return cella.size() > 1 &&
               std::any_of(cella.begin(), cella.end(), [&](const TPezzo* p) { return p->linea == k; });
      });
      if (sola) return std::nullopt;
    }
  }

  TColonne c;
  bool viste[static_cast<int>(TColonna::Altra) + 1] = {};
  int altre = 0;
  for (auto& cella : celle) {
    std::stable_sort(cella.begin(), cella.end(),
                     [](const TPezzo* a, const TPezzo* b) { return a->linea < b->linea; });
    std::vector<std::string> w;
    std::vector<const TParolaReferto*> parole;
    for (const TPezzo* p : cella) {
      w.insert(w.end(), p->piegate.begin(), p->piegate.end());
      parole.insert(parole.end(), p->parole.begin(), p->parole.end());
    }
    std::vector<TCella> trovate;
    const auto nomi = NomiIn(w, 0, w.size());
    if (nomi && (cella.size() == 1 || nomi->size() == 1)) {
      // One name, or names side by side in one field ("Risultato U.M.").
      for (size_t k = 0; k < nomi->size(); ++k) {
        const size_t fineNome = k + 1 < nomi->size() ? (*nomi)[k + 1].first : w.size();
        TCella t{parole[(*nomi)[k].first]->x0, parole[fineNome - 1]->x1, (*nomi)[k].second};
        if (nomi->size() == 1)
          for (const auto* p : cella) t.x0 = std::min(t.x0, p->x0), t.x1 = std::max(t.x1, p->x1);
        trovate.push_back(t);
      }
    } else {
      std::string testo;
      for (const auto* p : parole) testo += p->testo;
      if (++altre > 4 || w.size() > 6 || !HaLettera(testo)) return std::nullopt;
      TCella t{cella.front()->x0, cella.front()->x1, TColonna::Altra};
      for (const auto* p : cella) t.x0 = std::min(t.x0, p->x0), t.x1 = std::max(t.x1, p->x1);
      trovate.push_back(t);
    }
    for (const auto& t : trovate) {
      const int indice = static_cast<int>(t.colonna);
      if (t.colonna != TColonna::Altra && viste[indice]) return std::nullopt;
      viste[indice] = true;
      c.celle.push_back(t);
    }
  }
  if (!viste[static_cast<int>(TColonna::Esame)] || !viste[static_cast<int>(TColonna::Risultato)])
    return std::nullopt;
  return c;
}

std::optional<std::pair<TColonne, size_t>> Intestazione(const std::vector<TLinea>& linee, size_t i) {
  // The widest reading first: a heading wrapped on two lines also reads, wrongly,
  // as its first line alone.
  for (size_t n = 3; n >= 1; --n) {
    if (i + n > linee.size()) continue;
    bool vicine = true;
    for (size_t k = i + 1; k < i + n && vicine; ++k)
      vicine = linee[k].pagina == linee[i].pagina &&
               linee[k].Centro() - linee[k - 1].Centro() <= 1.6 * std::max(linee[k].alto, linee[k - 1].alto);
    if (!vicine) continue;
    if (auto c = IntestazioneSu(linee, i, n)) return std::make_pair(std::move(*c), n);
  }
  return std::nullopt;
}

// ---- Lines that are not rows -----------------------------------------------------

// Methods, notes, comments, advice, signatures, legal text and page numbers.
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

// ---- References -------------------------------------------------------------------

// The text of a reference without its brackets or its prefix: "(70 - 110)",
// "[70 - 110]", "v.n. 70 - 110", "V.R.: < 200", "rif. 0,5 - 1,2".
std::string SenzaParentesi(const std::string& s) {
  if (s.size() >= 2 && ((s.front() == '(' && s.back() == ')') || (s.front() == '[' && s.back() == ']')))
    return Testo::Trim(s.substr(1, s.size() - 2));
  return s;
}

// The prefixes that announce a reference, folded; a colon may follow any.
bool PrefissoRiferimento(const std::string& piegata) {
  return InElenco(piegata, {"v.n.", "v.n", "vn", "v.r.", "v.r", "vr", "rif.", "rif", "riferimento", "v.rif.",
                            "val.rif.", "v.ref.", "valori", "normali", "intervallo", "di"});
}

// The length of a prefix glued to a reference ("v.n.70-110", "vn:<5").
size_t PrefissoAttaccato(const std::string& piegata) {
  for (const char* p : {"v.n.:", "v.n.", "vn:", "v.r.:", "v.r.", "vr:", "rif.:", "rif.", "rif:"}) {
    const size_t n = std::strlen(p);
    if (piegata.size() > n && piegata.compare(0, n, p) == 0) return n;
  }
  return 0;
}

std::string Riferimento(std::string s) {
  s = Testo::Trim(s);
  std::string p = Piega(s);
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
    p = Piega(s);
  }
  return SenzaParentesi(s);
}

// ---- Rows read by their columns ---------------------------------------------------

size_t CellaVicina(const TColonne& c, double x0, double x1);

// The cell a stretch [x0, x1] overlaps most, if any.
std::optional<size_t> CellaSotto(const TColonne& c, double x0, double x1) {
  std::optional<size_t> migliore;
  double sopra = 0;
  for (size_t k = 0; k < c.celle.size(); ++k) {
    const double s = std::min(x1, c.celle[k].x1) - std::max(x0, c.celle[k].x0);
    if (s > sopra) {
      sopra = s;
      migliore = k;
    }
  }
  return migliore;
}

// The cell a stretch [x0, x1] falls in: the one it overlaps most; or else the
// one in the same band between the body's gutters (a note set left in its
// column, under a heading set in the middle); or else the nearest.
size_t CellaDi(const TColonne& c, double x0, double x1) {
  if (const auto sotto = CellaSotto(c, x0, x1)) return *sotto;
  double sopra = 0;
  size_t blocco = c.celle.size();
  for (const auto& [b, cella] : c.blocchi) {
    const double s = std::min(x1, b.second) - std::max(x0, b.first);
    if (s > sopra) sopra = s, blocco = cella;
  }
  if (blocco < c.celle.size()) return blocco;
  double sinistra = -kMassimo, destra = kMassimo;
  for (const auto& [g0, g1] : c.corridoi) {
    if (g1 <= x0 + 0.5) sinistra = std::max(sinistra, g1);
    if (g0 >= x1 - 0.5) destra = std::min(destra, g0);
  }
  if (!c.corridoi.empty())
    if (const auto banda = CellaSotto(c, sinistra, destra)) return *banda;
  return CellaVicina(c, x0, x1);
}

size_t CellaVicina(const TColonne& c, double x0, double x1) {
  size_t migliore = 0;
  double sopra = 0, distanza = 1e300;
  bool sovrapposta = false;
  for (size_t k = 0; k < c.celle.size(); ++k) {
    const TCella& t = c.celle[k];
    const double s = std::min(x1, t.x1) - std::max(x0, t.x0);
    if (s > 0 && s > sopra) {
      sopra = s;
      migliore = k;
      sovrapposta = true;
    }
    const double d = std::max(t.x0 - x1, x0 - t.x1);
    if (!sovrapposta && d < distanza) {
      distanza = d;
      migliore = k;
    }
  }
  return migliore;
}

// The cell a stretch [x0, x1] is known to lie in: the heading's cell it
// overlaps, or the body's column under a cell it lies in.
std::optional<size_t> CellaCerta(const TColonne& c, double x0, double x1) {
  if (const auto sotto = CellaSotto(c, x0, x1)) return sotto;
  double sopra = 0;
  std::optional<size_t> cella;
  for (const auto& [b, k] : c.blocchi) {
    const double s = std::min(x1, b.second) - std::max(x0, b.first);
    if (s > sopra) sopra = s, cella = k < c.celle.size() ? std::optional<size_t>(k) : std::nullopt;
  }
  return cella;
}

// A field cut where it runs across one of the body's gutters between two
// columns: its words on either side are known to lie in different cells. A
// gutter with no column beyond it (a blank inside a long unit spilling past
// its heading, left uncovered by the other rows) is no column's bound: the
// words run on from a cell stay in it.
std::vector<TCampo> PerCorridoi(const TLinea& l, const TCampo& campo, const TColonne& c) {
  std::vector<TCampo> v{{campo.da, campo.da + 1}};
  for (size_t i = campo.da + 1; i < campo.a; ++i) {
    const double a = l.parole[i - 1].x1, b = l.parole[i].x0;
    bool taglio = std::any_of(c.corridoi.begin(), c.corridoi.end(),
                              [&](const auto& g) { return g.first >= a - 0.5 && g.second <= b + 0.5; });
    if (taglio) {
      const auto prima = CellaCerta(c, l.parole[i - 1].x0, a), dopo = CellaCerta(c, b, l.parole[i].x1);
      taglio = prima && dopo && *prima != *dopo;
    }
    if (taglio) v.push_back({i, i});
    v.back().a = i + 1;
  }
  return v;
}

// Lines that are not rows, whatever the columns.
bool Nota(const TLinea& l);

// A word of a table's line, and whether it begins its field.
struct TParolaCorpo {
  double x0 = 0, x1 = 0;
  bool inizio = false;
};

// The body's columns from its rows' words: where they lie one under the
// other. Each goes under the heading's cell it overlaps; one that overlaps
// none, under the one cell left free between its neighbours' cells, in order,
// when it lies past that cell's start (numbers set right under a heading set
// in the middle): a column never lies wholly before its own heading, so a
// word spilt from one column is never carried over to the next one, whose
// body may well be empty. A column only of words run on from fields begun
// elsewhere (a long name or unit spilling past its heading, the rest of a
// word past its leaders) is no column of its own and takes no cell by order.
void Blocchi(std::vector<TParolaCorpo> parole, TColonne& c) {
  c.blocchi.clear();
  std::sort(parole.begin(), parole.end(),
            [](const TParolaCorpo& a, const TParolaCorpo& b) { return a.x0 < b.x0; });
  std::vector<bool> propri;  // a field begins in the block
  for (const TParolaCorpo& p : parole) {
    if (c.blocchi.empty() || p.x0 >= c.blocchi.back().first.second) {
      c.blocchi.push_back({{p.x0, p.x1}, c.celle.size()});
      propri.push_back(false);
    }
    auto& b = c.blocchi.back().first;
    b.second = std::max(b.second, p.x1);
    propri.back() = propri.back() || p.inizio;
  }
  for (size_t i = c.blocchi.size(); i-- > 0;)
    if (!(c.blocchi[i].first.second > c.blocchi[i].first.first)) {
      c.blocchi.erase(c.blocchi.begin() + static_cast<long>(i));
      propri.erase(propri.begin() + static_cast<long>(i));
    }
  // Under the heading's cell each overlaps, when just one.
  for (auto& [b, cella] : c.blocchi) {
    int sopra = 0;
    for (size_t k = 0; k < c.celle.size(); ++k)
      if (std::min(b.second, c.celle[k].x1) > std::max(b.first, c.celle[k].x0)) {
        ++sopra;
        cella = k;
      }
    if (sopra != 1) cella = c.celle.size();
  }
  // The others of their own, by order between their neighbours.
  std::vector<size_t> ordine;
  for (size_t i = 0; i < c.blocchi.size(); ++i)
    if (c.blocchi[i].second != c.celle.size() || propri[i]) ordine.push_back(i);
  for (size_t i = 0; i < ordine.size(); ++i) {
    if (c.blocchi[ordine[i]].second != c.celle.size()) continue;
    size_t j = i;
    while (j < ordine.size() && c.blocchi[ordine[j]].second == c.celle.size()) ++j;
    const size_t sinistra = i == 0 ? 0 : c.blocchi[ordine[i - 1]].second + 1;
    const size_t destra = j == ordine.size() ? c.celle.size() : c.blocchi[ordine[j]].second;
    bool dopoIntestazione = sinistra <= destra && destra - sinistra == j - i;
    for (size_t k = i; k < j && dopoIntestazione; ++k)
      dopoIntestazione = c.blocchi[ordine[k]].first.first >= c.celle[sinistra + (k - i)].x0;
    if (dopoIntestazione)
      for (size_t k = i; k < j; ++k) c.blocchi[ordine[k]].second = sinistra + (k - i);
    i = j;
  }
}

// The gutters of the body under the headings `c`, from lines [da, a): the
// stretches of the page that neither a heading's cell nor a word of a line of
// the table covers. Only lines of three fields or more count: those of one
// field, or whose fields run over two headings' cells, are prose, and a line
// of two ("Tel. ...   Fax ...") may be a footer.
void Corridoi(const std::vector<TLinea>& linee, size_t da, size_t a, TColonne& c) {
  std::vector<std::pair<double, double>> coperti;
  for (const auto& t : c.celle) coperti.emplace_back(t.x0, t.x1);
  std::vector<TParolaCorpo> corpo;
  for (size_t li = da; li < a; ++li) {
    const TLinea& l = linee[li];
    if (l.ripetuta || l.parole.size() > kMassimoParoleRiga || Nota(l) || HaEtichetta(l)) continue;
    const std::vector<TCampo> campi = Campi(l);
    if (campi.size() < 3) continue;
    bool tabella = true;
    for (const TCampo& campo : campi) {
      std::optional<size_t> prima;
      for (size_t i = campo.da; i < campo.a && tabella; ++i) {
        const auto sotto = CellaSotto(c, l.parole[i].x0, l.parole[i].x1);
        if (sotto && prima && *sotto != *prima) tabella = false;
        if (sotto) prima = sotto;
      }
    }
    if (!tabella) continue;
    for (size_t i = 0; i < l.parole.size(); ++i) {
      coperti.emplace_back(l.parole[i].x0, l.parole[i].x1);
      // A field begins here only after a real gap, not after leaders alone.
      const bool inizio = (i == 0 || l.stacco[i]) && l.catena[i] >= l.parole[i].x0;
      corpo.push_back({l.parole[i].x0, l.parole[i].x1, inizio});
    }
  }
  Blocchi(std::move(corpo), c);
  std::sort(coperti.begin(), coperti.end());
  c.corridoi.clear();
  double fine = coperti.empty() ? 0 : coperti.front().second;
  for (const auto& [x0, x1] : coperti) {
    if (x0 > fine + 1.0) c.corridoi.emplace_back(fine, x0);
    fine = std::max(fine, x1);
  }
}

bool Qualitativo(const std::string& piegata);

struct TLettura {
  TRigaReferto riga;
  std::vector<const TParolaReferto*> usate;
  bool grassetto = false;  // its value in bold, its name not
  bool rosso = false;      // its value in red
};

void Segna(TRigaReferto& r, const std::string& segno) {
  if (segno.empty()) return;
  if (!r.segnoLab.empty()) r.segnoLab += ' ';
  r.segnoLab += segno;
  r.critico = r.critico || Critica(segno);
}

// The column of each word of a line; none for prose running across the table.
std::optional<std::vector<TColonna>> ColonneDi(const TLinea& l, const TColonne& c) {
  if (l.parole.size() > kMassimoParoleRiga) return std::nullopt;
  std::vector<TColonna> di(l.parole.size());
  TColonna prima = TColonna::Altra;
  for (const TCampo& intero : Campi(l)) {
    // A field over two columns is read word by word: two columns set too
    // close ("mL/min [> 90]", a note beside its unit), or prose running across
    // the table from the exam's column, which is no row.
    bool esame = false, altro = false;
    for (const TCampo& campo : PerCorridoi(l, intero, c)) {
      const double x0 = l.parole[campo.da].x0, x1 = l.parole[campo.a - 1].x1;
      size_t cella = CellaDi(c, x0, x1);
      // Words set apart by leaders only, where nothing puts them under
      // another heading, lie where the run of printed words they end does.
      if (l.catena[campo.da] < x0 && !CellaCerta(c, x0, x1)) cella = CellaDi(c, l.catena[campo.da], x1);
      // A flag standing alone right after the value is the laboratory's,
      // whichever column its place is nearer to.
      if (campo.a - campo.da == 1 && prima == TColonna::Risultato && Segnalazione(l.parole[campo.da].testo) &&
          l.parole[campo.da].testo != "+") {
        di[campo.da] = prima = TColonna::Segnalazione;
        continue;
      }
      prima = c.celle[cella].colonna;
      for (size_t i = campo.da; i < campo.a; ++i) {
        const auto sotto = CellaSotto(c, l.parole[i].x0, l.parole[i].x1);
        di[i] = c.celle[campo.a - campo.da > 1 && sotto ? *sotto : cella].colonna;
        if (Segnalazione(l.parole[i].testo)) continue;
        (di[i] == TColonna::Esame ? esame : altro) = true;
      }
    }
    if (esame && altro) return std::nullopt;
  }
  return di;
}

// The row of a line under the columns `c`; `nome` the words of an exam's name
// wrapped onto the lines around a value set in the middle of its row.
std::optional<TLettura> RigaInColonne(const TLinea& l, const TColonne& c,
                                      const std::vector<const TParolaReferto*>& nome = {}) {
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
  for (const auto* p : campi[static_cast<int>(TColonna::Segnalazione)]) Segna(r, p->testo);
  for (const auto* p : campi[static_cast<int>(TColonna::Um)])
    if (p->testo == "*" || p->testo == "**") Segna(r, p->testo);
  auto& um = campi[static_cast<int>(TColonna::Um)];
  um.erase(std::remove_if(um.begin(), um.end(),
                          [](const TParolaReferto* p) { return p->testo == "*" || p->testo == "**"; }),
           um.end());

  r.esame = SenzaPunteggiatura(testo(campi[static_cast<int>(TColonna::Esame)]));
  r.risultato = testo(valore);
  if (valore.size() == 1) {
    const auto [v, segno] = SenzaSegnoAttaccato(r.risultato);
    r.risultato = v;
    Segna(r, segno);
  }
  r.um = testo(um);
  r.riferimento = Riferimento(testo(campi[static_cast<int>(TColonna::Riferimento)]));
  if (!HaLettera(r.esame) || r.risultato.empty() || valore.size() > 4) return std::nullopt;
  // A value in words is any words ("A Rh positivo"); words mixed with numbers
  // only as counts are written ("1-2 per campo"): "Fax 02 456" is no result.
  if (HaLettera(r.risultato) && HaCifra(r.risultato) && !LeggiRisultato(r.risultato) &&
      !std::all_of(valore.begin(), valore.end(), [](const TParolaReferto* p) {
        const std::string w = Piega(p->testo);
        return !HaLettera(w) || Qualitativo(w);
      }))
    return std::nullopt;
  // A value printed in bold where its exam's name is not, or in red: the
  // laboratory's mark (unless the whole table is printed so, see below).
  if (r.segnoLab.empty()) {
    lettura.grassetto =
        std::all_of(valore.begin(), valore.end(), [](const TParolaReferto* p) { return p->grassetto; }) &&
        std::none_of(campi[0].begin(), campi[0].end(), [](const TParolaReferto* p) { return p->grassetto; });
    lettura.rosso = std::all_of(valore.begin(), valore.end(), [](const TParolaReferto* p) { return p->rosso; });
    if (lettura.grassetto || lettura.rosso) Segna(r, "*");
  }
  for (size_t k = 0; k < static_cast<size_t>(TColonna::Altra); ++k)
    lettura.usate.insert(lettura.usate.end(), campi[k].begin(), campi[k].end());
  return lettura;
}

// ---- Rows read by their pattern: name, value, flag, unit, reference ------------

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
        (unita.empty() || (!UnitaRiconosciuta(unita) && unita.find_first_of("/%^\xB5\xB0") == std::string::npos)))
      continue;
    const std::string nome = Unisci(t, 0, r);
    // A name ending in a preposition is prose ("ripetere tra 3 mesi"), unless
    // a gap or leaders part it from the value ("Antistreptolisina O ..... 310").
    if (!HaLettera(nome) || r > 8 || (Preposizione(piegate[r - 1]) && !l.stacco[r])) return std::nullopt;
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

// A flag may also close the line, after the reference: "... (4,0 - 10,0) H".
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
  LeggiDati(linee, AnnoCorrente(), referto);

  // The first heading of each page: the lines above it are the page's header.
  std::map<int, size_t> primaIntestazione;
  std::vector<std::optional<std::pair<TColonne, size_t>>> intestazioni(linee.size());
  for (size_t i = 0; i < linee.size(); ++i) {
    intestazioni[i] = Intestazione(linee, i);
    if (!intestazioni[i]) continue;
    primaIntestazione.emplace(linee[i].pagina, i);
    i += intestazioni[i]->second - 1;
  }

  // Each table's gutters, from its rows down to the next headings.
  for (size_t i = 0; i < linee.size(); ++i) {
    if (!intestazioni[i]) continue;
    size_t fine = i + intestazioni[i]->second;
    while (fine < linee.size() && !intestazioni[fine]) ++fine;
    Corridoi(linee, i + intestazioni[i]->second, fine, intestazioni[i]->first);
  }

  // Which columns each line is read under: pages without headings go on
  // under the last page's; none before the first headings.
  std::vector<const TColonne*> sotto(linee.size(), nullptr);
  std::vector<bool> candidata(linee.size(), false);
  const TColonne* colonne = nullptr;
  for (size_t i = 0; i < linee.size(); ++i) {
    const TLinea& l = linee[i];
    if (intestazioni[i]) {
      colonne = &intestazioni[i]->first;
      i += intestazioni[i]->second - 1;
      continue;
    }
    const auto prima = primaIntestazione.find(l.pagina);
    if (prima != primaIntestazione.end() && i < prima->second) continue;
    sotto[i] = colonne;
    candidata[i] = !l.ripetuta && !HaEtichetta(l);
  }

  // An exam's name wrapped over lines of its cell, with the value set in the
  // middle of the row: the lines of the name alone go to the nearest line
  // with a value and no name, through lines of the same cell.
  std::vector<std::vector<size_t>> nomeDi(linee.size());
  {
    enum TTipo { Altro, SoloNome, SoloValore };
    std::vector<TTipo> tipo(linee.size(), Altro);
    for (size_t i = 0; i < linee.size(); ++i) {
      if (!sotto[i] || !candidata[i]) continue;
      const TLinea& l = linee[i];
      const auto di = ColonneDi(l, *sotto[i]);
      if (!di) continue;
      const bool nome = std::any_of(di->begin(), di->end(), [](TColonna c) { return c == TColonna::Esame; });
      const bool valore =
          std::any_of(di->begin(), di->end(), [](TColonna c) { return c == TColonna::Risultato; });
      // A section's title in capitals is no part of a name.
      const std::string testo = Unisci(l.parole, 0, l.parole.size());
      const bool titolo = HaLettera(testo) && testo == Testo::MaiuscoleAscii(testo);
      if (nome && !valore &&
          di->size() == static_cast<size_t>(std::count(di->begin(), di->end(), TColonna::Esame)) && !titolo &&
          (!Nota(l) || l.piegate.front().front() == '('))
        tipo[i] = SoloNome;
      else if (valore && !nome && !Nota(l))
        tipo[i] = SoloValore;
    }
    auto accanto = [&](size_t a, size_t b) {
      const TLinea &la = linee[a], &lb = linee[b];
      return la.pagina == lb.pagina &&
             std::fabs(la.Centro() - lb.Centro()) <= 1.4 * std::max(la.alto, lb.alto) &&
             std::fabs(la.alto - lb.alto) <= 0.25 * std::max(la.alto, lb.alto);
    };
    for (size_t i = 0; i < linee.size(); ++i) {
      if (tipo[i] != SoloNome) continue;
      std::optional<size_t> migliore;
      double distanza = 0;
      for (const int verso : {-1, 1}) {
        size_t k = i;
        // A name wraps over a few lines, never a page of them.
        for (int passi = 0; passi < 8; ++passi) {
          const size_t j = k + verso;
          if ((verso < 0 && k == 0) || j >= linee.size() || !accanto(k, j) || tipo[j] == Altro) break;
          if (tipo[j] == SoloValore) {
            const double d = std::fabs(linee[j].Centro() - linee[i].Centro());
            if (!migliore || d < distanza) migliore = j, distanza = d;
            break;
          }
          k = j;
        }
      }
      if (migliore && nomeDi[*migliore].size() < 6) nomeDi[*migliore].push_back(i);
    }
  }

  // Values in bold (or red) under each table's columns, or in all the rows
  // read by their pattern: when all are, that is the style, not the
  // laboratory's mark.
  struct TStile {
    std::vector<std::pair<size_t, std::pair<bool, bool>>> segnate;  // row, bold, red
    size_t righe = 0, grassetti = 0, rossi = 0;
  };
  std::map<const TColonne*, TStile> stili;
  size_t dopoUltima = linee.size();
  for (size_t i = 0; i < linee.size(); ++i) {
    const TLinea& l = linee[i];
    if (!candidata[i] || Nota(l)) continue;
    std::vector<const TParolaReferto*> nome;
    for (size_t j : nomeDi[i])
      for (const auto& p : linee[j].parole) nome.push_back(&p);
    std::optional<TLettura> lettura = sotto[i] ? RigaInColonne(l, *sotto[i], nome) : RigaPerSchema(l);
    if (!lettura) continue;
    TRigaReferto& riga = lettura->riga;
    riga.daVerificare =
        std::any_of(l.parole.begin(), l.parole.end(), [](const TParolaReferto& p) { return p.ocr; });
    for (const TParolaReferto* p : lettura->usate)
      riga.riquadri.push_back({p->pagina, p->x0, p->y0, p->x1, p->y1});
    {
      // Rows read by their pattern make one group of their own.
      TStile& st = stili[sotto[i]];
      if (lettura->grassetto || lettura->rosso)
        st.segnate.push_back({referto.righe.size(), {lettura->grassetto, lettura->rosso}});
      st.grassetti += lettura->grassetto;
      st.rossi += lettura->rosso;
      ++st.righe;
    }
    referto.righe.push_back(std::move(riga));
    dopoUltima = i + 1;
  }
  for (const auto& [colonneStile, st] : stili) {
    const bool stileGrassetto = st.righe > 1 && st.grassetti == st.righe;
    const bool stileRosso = st.righe > 1 && st.rossi == st.righe;
    for (const auto& [k, come] : st.segnate)
      if (!(come.first && !stileGrassetto) && !(come.second && !stileRosso)) referto.righe[k].segnoLab.clear();
  }
  referto.firmatario = Firmatario(linee, dopoUltima);
  return !referto.righe.empty();
}
