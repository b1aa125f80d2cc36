#include "core/referti/Colonne.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>

#include "core/referti/DatiReferto.h"
#include "core/referti/Valori.h"

namespace LetturaParole {

namespace {

// Cells under headings the reading does not know, at most: more are a
// paragraph, not a heading line.
constexpr int kMassimoAltre = 4;
// Words in such a cell, at most ("Risultato precedente del 12/03/24").
constexpr size_t kMassimoParoleAltra = 6;
// Lines of a wrapped heading follow one another at most this many line
// heights apart (centre to centre).
constexpr double kPassoIntestazione = 1.6;
// A gutter narrower than this (points) is the blank between two words.
constexpr double kCorridoioMinimo = 1.0;
// Words shorter than this are never taken for two headings glued together.
constexpr size_t kMinimoIncollata = 6;
// A word read by OCR this long or longer may be a heading's word with one
// letter misread ("valorl" for "valori", "j.m." for "u.m."); a shorter one
// ("di", "um") is one only as printed.
constexpr size_t kMinimoSimile = 4;
// A word's edge and a gutter's meet within this (points): rounding of boxes.
constexpr double kScartoBordo = 0.5;
// A heading's word begins in the ruled cell right of a ruling it starts this
// close to (points): a cell's padding is wider, a box's rounding narrower.
constexpr double kScartoRigata = 1.0;
// A date glued to a heading has at least this many characters ("1/8/24").
constexpr size_t kMinimoData = 6;
// Two pieces of a heading read by OCR this many line heights apart or less
// may be one heading's words set apart by a coarse scan's blur.
constexpr double kVuotoIntestazioneOcr = 1.0;

// The words of the headings of columns read and left out (earlier results
// and their dates, methods, notes), folded.
const std::set<std::string>& ParoleAltre() {
  static const std::set<std::string> parole = {"prec.",    "precedente", "precedenti", "metodo",
                                               "metodica", "note",       "data"};
  return parole;
}

// A heading field that is two cells set without a gap: an earlier result's
// heading with its date ("Precedente 31/03/2023"), a notes' or a method's
// heading, run into a known heading ("Valori normali"). The known heading's
// words are a cell of their own.
std::vector<TCampo> Affiancate(const TLinea& l, const TCampo& c) {
  if (NomiIn(l.piegate, c.da, c.a)) return {c};
  for (size_t j = c.da + 1; j < c.a; ++j) {
    if (!NomiIn(l.piegate, j, c.a)) continue;
    const bool altra =
        std::all_of(l.piegate.begin() + static_cast<long>(c.da), l.piegate.begin() + static_cast<long>(j),
                    [](const std::string& w) { return HaCifra(w) || ParoleAltre().count(w); });
    if (altra) return {{c.da, j}, {j, c.a}};
    break;
  }
  // Or the other way round: "Valori di riferimento Note". An earlier result
  // is never cut from its own heading: "Risultato precedente" is one, unless
  // the line has no other result's heading (then the result's own column
  // stands beside the earlier one's, their headings run together).
  for (size_t j = c.a - 1; j > c.da; --j) {
    const auto nomi = NomiIn(l.piegate, c.da, j);
    if (!nomi) continue;
    const bool altra =
        std::all_of(l.piegate.begin() + static_cast<long>(j), l.piegate.begin() + static_cast<long>(c.a),
                    [](const std::string& w) { return HaCifra(w) || ParoleAltre().count(w); });
    const bool precedente = InElenco(l.piegate[j], {"prec.", "precedente", "precedenti"});
    bool altroRisultato = false;
    for (size_t k = 0; k < l.piegate.size(); ++k)
      if ((k < c.da || k >= c.a) && InElenco(l.piegate[k], {"risultato", "risultati", "esito", "valore"}))
        altroRisultato = true;
    if (altra && !(precedente && nomi->back().second == TColonna::Risultato && altroRisultato))
      return {{c.da, j}, {j, c.a}};
    break;
  }
  return {c};
}

const std::set<std::string>& ParoleIntestazioni();
bool Data(const std::string& w, size_t j, size_t k);

// The headings of lines [i, i + n): their fields gathered into cells where
// they lie one above the other, each cell a known column or one that is read
// and left out ("Precedente", "Metodo", a date under a title).
std::optional<TColonne> IntestazioneSu(const std::vector<TLinea>& linee, size_t i, size_t n,
                                       const std::vector<double>& rigate) {
  struct TPezzo {
    double x0, x1;
    size_t linea;
    std::vector<const TParolaReferto*> parole;
    std::vector<std::string> piegate;
    size_t riquadro = 0;  // the ruled cell it begins in: how many rulings lie left of it
  };
  // The ruled cell a word beginning at x lies in.
  const auto riquadro = [&](double x) {
    return static_cast<size_t>(
        std::count_if(rigate.begin(), rigate.end(), [&](double r) { return r <= x + kScartoRigata; }));
  };
  std::vector<TPezzo> pezzi;
  for (size_t k = i; k < i + n; ++k) {
    const TLinea& l = linee[k];
    if (l.parole.size() > kMassimoParoleRiga) return std::nullopt;
    for (const TCampo& intero : Campi(l)) {
      for (const TCampo& c : Affiancate(l, intero)) {
        // A ruling between two words of a field is the bound of two cells
        // whose headings ran into each other.
        for (size_t da = c.da; da < c.a;) {
          size_t a = da + 1;
          while (a < c.a && riquadro(l.parole[a].x0) == riquadro(l.parole[da].x0)) ++a;
          TPezzo p{l.parole[da].x0, l.parole[a - 1].x1, k, {}, {}, riquadro(l.parole[da].x0)};
          for (size_t j = da; j < a; ++j) {
            p.parole.push_back(&l.parole[j]);
            p.piegate.push_back(l.piegate[j]);
          }
          pezzi.push_back(std::move(p));
          da = a;
        }
      }
    }
  }
  std::sort(pezzi.begin(), pezzi.end(), [](const TPezzo& a, const TPezzo& b) { return a.x0 < b.x0; });
  // A heading read by OCR whose words a coarse scan set as far apart as two
  // fields ("Valori di" | "riferimento", "Unita" | "di misura"): two pieces of
  // one line, side by side in one ruled cell and kVuotoIntestazioneOcr apart
  // or less, that are one known heading together and not both headings apart, are
  // one piece.
  for (size_t k = 0; k + 1 < pezzi.size();) {
    TPezzo &a = pezzi[k], &b = pezzi[k + 1];
    const TLinea& l = linee[a.linea];
    std::vector<std::string> insieme = a.piegate;
    insieme.insert(insieme.end(), b.piegate.begin(), b.piegate.end());
    const auto nomi = NomiIn(insieme, 0, insieme.size());
    const bool ocr =
        std::all_of(a.parole.begin(), a.parole.end(), [](const TParolaReferto* p) { return p->ocr; }) &&
        std::all_of(b.parole.begin(), b.parole.end(), [](const TParolaReferto* p) { return p->ocr; });
    if (ocr && a.linea == b.linea && a.riquadro == b.riquadro && b.x0 >= a.x1 &&
        b.x0 - a.x1 <= kVuotoIntestazioneOcr * l.alto && nomi && nomi->size() == 1 &&
        !(NomiIn(a.piegate, 0, a.piegate.size()) && NomiIn(b.piegate, 0, b.piegate.size()))) {
      a.x1 = b.x1;
      a.parole.insert(a.parole.end(), b.parole.begin(), b.parole.end());
      a.piegate = std::move(insieme);
      pezzi.erase(pezzi.begin() + static_cast<long>(k) + 1);
      continue;
    }
    ++k;
  }
  // Cells: pieces whose spans overlap, from any of the lines; where rulings
  // part the heading, the pieces that begin in one ruled cell. A ruled cell
  // holds one heading: two headings side by side in one line of it, apart,
  // stand in two cells whose ruling between was not seen (pale and broken on
  // a scan).
  const auto propria = [](const TPezzo& p) {
    return NomiIn(p.piegate, 0, p.piegate.size()) ||
           std::all_of(p.piegate.begin(), p.piegate.end(),
                       [](const std::string& w) { return ParoleAltre().count(w); });
  };
  std::vector<std::vector<const TPezzo*>> celle;
  double fine = 0;
  const auto accanto = [&](const TPezzo& p) {
    return p.x0 >= fine && propria(p) &&
           std::any_of(celle.back().begin(), celle.back().end(),
                       [&](const TPezzo* q) { return q->linea == p.linea; }) &&
           std::all_of(celle.back().begin(), celle.back().end(),
                       [&](const TPezzo* q) { return q->linea != p.linea || propria(*q); });
  };
  for (const auto& p : pezzi) {
    if (celle.empty() ||
        (rigate.empty() ? p.x0 >= fine : p.riquadro != celle.back().front()->riquadro || accanto(p))) {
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
    std::vector<size_t> linea;
    for (const TPezzo* p : cella) {
      w.insert(w.end(), p->piegate.begin(), p->piegate.end());
      parole.insert(parole.end(), p->parole.begin(), p->parole.end());
      linea.insert(linea.end(), p->parole.size(), p->linea);
    }
    // A heading's word broken over two lines of its cell ("Risultat" / "o")
    // is one word again where the two halves make a heading's word.
    for (size_t k = 0; k + 1 < w.size(); ++k) {
      if (linea[k] == linea[k + 1] || ParoleIntestazioni().count(w[k]) ||
          !ParoleIntestazioni().count(w[k] + w[k + 1]))
        continue;
      w[k] += w[k + 1];
      w.erase(w.begin() + static_cast<long>(k) + 1);
      parole.erase(parole.begin() + static_cast<long>(k) + 1);
      linea.erase(linea.begin() + static_cast<long>(k) + 1);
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
      // A date alone heads an earlier result's column (its title lost, or
      // never printed); other cells without a letter are no headings.
      const bool data = w.size() == 1 && Data(w[0], 0, w[0].size());
      if (++altre > kMassimoAltre || w.size() > kMassimoParoleAltra || (!HaLettera(testo) && !data))
        return std::nullopt;
      TCella t{cella.front()->x0, cella.front()->x1, TColonna::Altra};
      for (const auto* p : cella) t.x0 = std::min(t.x0, p->x0), t.x1 = std::max(t.x1, p->x1);
      trovate.push_back(t);
    }
    if (!rigate.empty()) {
      // A heading run past its ruled cell takes none of the next one's body.
      const size_t r = cella.front()->riquadro;
      const double sinistra = r == 0 ? -kMassimo : rigate[r - 1],
                   destra = r < rigate.size() ? rigate[r] : kMassimo;
      for (auto& t : trovate) {
        t.x0 = std::max(t.x0, sinistra);
        t.x1 = std::min(t.x1, destra);
      }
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

// A word of a table's line, and whether it begins its field.
struct TParolaCorpo {
  double x0 = 0, x1 = 0;
  bool inizio = false;
  bool segno = false;  // a laboratory's flag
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
void Blocchi(std::vector<TParolaCorpo> parole, bool fisso, TColonne& c) {
  c.blocchi.clear();
  std::sort(parole.begin(), parole.end(),
            [](const TParolaCorpo& a, const TParolaCorpo& b) { return a.x0 < b.x0; });
  std::vector<bool> propri;  // a field begins in the block
  std::vector<bool> segni;   // all its words are flags
  for (const TParolaCorpo& p : parole) {
    if (c.blocchi.empty() || p.x0 >= c.blocchi.back().first.second) {
      c.blocchi.push_back({{p.x0, p.x1}, c.celle.size()});
      propri.push_back(false);
      segni.push_back(true);
    }
    auto& b = c.blocchi.back().first;
    b.second = std::max(b.second, p.x1);
    propri.back() = propri.back() || p.inizio;
    segni.back() = segni.back() && p.segno;
  }
  for (size_t i = c.blocchi.size(); i-- > 0;)
    if (!(c.blocchi[i].first.second > c.blocchi[i].first.first)) {
      c.blocchi.erase(c.blocchi.begin() + static_cast<long>(i));
      propri.erase(propri.begin() + static_cast<long>(i));
      segni.erase(segni.begin() + static_cast<long>(i));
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
  // The others of their own, by order between their neighbours. A column of
  // flags only, where no heading names one, is none of theirs: it would leave
  // the values beside it without their heading's cell (values set right
  // under a heading set left, then the flags).
  const bool intestazioneSegni = std::any_of(c.celle.begin(), c.celle.end(), [](const TCella& cella) {
    return cella.colonna == TColonna::Segnalazione;
  });
  std::vector<size_t> ordine;
  for (size_t i = 0; i < c.blocchi.size(); ++i)
    if (c.blocchi[i].second != c.celle.size() || (propri[i] && (intestazioneSegni || !segni[i])))
      ordine.push_back(i);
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
  // On a fixed-width page a heading as wide as its column or wider runs
  // past it, and the headings after it stand off their columns: where the
  // body has exactly one column of its own per heading, the k-th column is
  // the k-th heading's, whatever their places.
  if (!fisso) return;
  std::vector<size_t> proprie;
  for (size_t i = 0; i < c.blocchi.size(); ++i)
    if (propri[i] && (intestazioneSegni || !segni[i])) proprie.push_back(i);
  if (proprie.size() != c.celle.size()) return;
  bool spostate = false;
  for (size_t k = 0; k < proprie.size(); ++k) spostate = spostate || c.blocchi[proprie[k]].second != k;
  if (!spostate) return;
  for (auto& b : c.blocchi) b.second = c.celle.size();
  for (size_t k = 0; k < proprie.size(); ++k) c.blocchi[proprie[k]].second = k;
  c.perOrdine = true;
}

// The words column headings are made of, folded: those of the names the
// reading knows, and of the columns it reads and leaves out.
const std::set<std::string>& ParoleIntestazioni() {
  static const std::set<std::string> parole = [] {
    std::set<std::string> p = ParoleAltre();
    for (const auto& nome : NomiColonne()) p.insert(nome.parole.begin(), nome.parole.end());
    return p;
  }();
  return parole;
}

// Characters [j, k) of a word are a date under an earlier result's heading
// ("18/08/2024", "18.08.24").
bool Data(const std::string& w, size_t j, size_t k) {
  if (k - j < kMinimoData) return false;
  for (size_t i = j; i < k; ++i)
    if (!Cifra(w[i]) && w[i] != '/' && w[i] != '.' && w[i] != '-') return false;
  return Cifra(w[j]) && Cifra(w[k - 1]);
}

// The heading's word a piece of a word is, folded; empty when none. A word
// read by OCR may have one letter misread ("riferimentd", "j.m." where
// headings drawn over one another were read as one word): it is the one
// heading's word of its length it differs from by that letter, when it is
// long enough for one letter not to make it another word. Near two words
// (a word's singular and plural: "riferimentd"), it is the one more names
// are made of; neither when as many.
std::string ParolaIntestazione(const std::string& pezzo, bool ocr) {
  if (ParoleIntestazioni().count(pezzo)) return pezzo;
  if (!ocr || pezzo.size() < kMinimoSimile) return {};
  static const std::map<std::string, int> nomi = [] {
    std::map<std::string, int> n;
    for (const std::string& w : ParoleIntestazioni()) n[w] = 0;
    for (const auto& nome : NomiColonne())
      for (const auto& w : nome.parole) ++n[w];
    return n;
  }();
  std::string trovata;
  int volte = -1;
  bool pari = false;
  for (const auto& [w, n] : nomi) {
    if (w.size() != pezzo.size()) continue;
    size_t diverse = 0;
    for (size_t k = 0; k < w.size() && diverse < 2; ++k) diverse += w[k] != pezzo[k];
    if (diverse != 1) continue;
    if (n == volte) pari = true;
    if (n > volte) trovata = w, volte = n, pari = false;
  }
  return pari ? std::string() : trovata;
}

// A word that is headings glued together ("MISURAVALORE", "RIFERIMENTOPREC.",
// as a fixed-width printout prints a heading as wide as its column): its
// pieces, each a heading's word (as ParolaIntestazione reads it) or a date,
// at least one of them longer than two letters; none when it is not. A word
// read by OCR that is one heading's word misread is one piece.
std::vector<std::pair<size_t, std::string>> PezziIncollati(const std::string& piegata, bool ocr) {
  const size_t n = piegata.size();
  if (ParoleIntestazioni().count(piegata)) return {};
  if (n < kMinimoIncollata) {
    const std::string w = ParolaIntestazione(piegata, ocr);
    if (w.empty()) return {};
    return {{0, ""}, {n, w}};
  }
  // inizio[k]: where the last piece of a reading of the first k characters
  // begins; parola[k], that piece as a heading's word.
  std::vector<long> inizio(n + 1, -1);
  std::vector<std::string> parola(n + 1);
  inizio[0] = 0;
  for (size_t k = 2; k <= n; ++k)
    for (size_t j = 0; j + 2 <= k && inizio[k] < 0; ++j) {
      if (inizio[j] < 0) continue;
      const std::string pezzo = piegata.substr(j, k - j);
      const std::string w = Data(piegata, j, k) ? pezzo : ParolaIntestazione(pezzo, ocr);
      if (w.empty()) continue;
      inizio[k] = static_cast<long>(j);
      parola[k] = w;
    }
  if (inizio[n] < 0) return {};
  std::vector<std::pair<size_t, std::string>> tagli;
  for (size_t k = n; k > 0; k = static_cast<size_t>(inizio[k])) tagli.insert(tagli.begin(), {k, parola[k]});
  tagli.insert(tagli.begin(), {0, ""});
  bool lunga = false;
  for (size_t k = 1; k < tagli.size(); ++k) lunga = lunga || tagli[k].first - tagli[k - 1].first > 2;
  const bool letta = tagli.size() == 2 && tagli[1].second != piegata;
  return (tagli.size() > 2 && lunga) || letta ? tagli : std::vector<std::pair<size_t, std::string>>();
}

// An OCR word of one character that is no heading's word: a vertical ruling
// read as a letter or bar ("I", "f", "[", "|"); a heading names no column so.
bool RigataLetta(const TParolaReferto& p, const std::string& piegata) {
  return p.ocr && p.testo.size() == 1 && !ParoleIntestazioni().count(piegata);
}

// The line with its glued headings apart, each piece a field of its own
// with its share of the word's box, and the rulings read as words left out.
TLinea SenzaIncollate(const TLinea& l) {
  TLinea r = l;
  r.parole.clear();
  r.stacco.clear();
  r.catena.clear();
  r.piegate.clear();
  bool saltata = false;  // a ruling read as a word stood just before: the next word begins a field
  for (size_t i = 0; i < l.parole.size(); ++i) {
    const TParolaReferto& p = l.parole[i];
    if (RigataLetta(p, l.piegate[i])) {
      saltata = true;
      continue;
    }
    const auto tagli = l.piegate[i].size() == p.testo.size() ? PezziIncollati(l.piegate[i], p.ocr)
                                                             : std::vector<std::pair<size_t, std::string>>();
    if (tagli.empty()) {
      r.parole.push_back(p);
      r.stacco.push_back(!r.stacco.empty() && (l.stacco[i] || saltata));
      r.catena.push_back(l.catena[i]);
      r.piegate.push_back(l.piegate[i]);
      saltata = false;
      continue;
    }
    const double perCarattere = (p.x1 - p.x0) / static_cast<double>(p.testo.size());
    for (size_t k = 1; k < tagli.size(); ++k) {
      const size_t da = tagli[k - 1].first, a = tagli[k].first;
      TParolaReferto pezzo = p;
      pezzo.testo = p.testo.substr(da, a - da);
      pezzo.x0 = p.x0 + perCarattere * static_cast<double>(da);
      pezzo.x1 = p.x0 + perCarattere * static_cast<double>(a);
      r.parole.push_back(pezzo);
      r.stacco.push_back(k == 1 ? !r.stacco.empty() && (l.stacco[i] || saltata) : true);
      r.catena.push_back(k == 1 ? l.catena[i] : pezzo.x0);
      r.piegate.push_back(tagli[k].second);
    }
    saltata = false;
  }
  return r;
}

// Where vertical rulings cross the lines from `prima` to `ultima` (one page),
// left to right: each line's middle lies along them.
std::vector<double> RigateAttraverso(const TLinea& prima, const TLinea& ultima,
                                     const std::vector<TSegmento>& rigature) {
  std::vector<double> x;
  for (const TSegmento& s : rigature) {
    if (s.pagina != prima.pagina || std::fabs(s.x1 - s.x0) > kCorridoioMinimo) continue;
    if (std::min(s.y0, s.y1) > prima.Centro() || std::max(s.y0, s.y1) < ultima.Centro()) continue;
    x.push_back((s.x0 + s.x1) / 2);
  }
  std::sort(x.begin(), x.end());
  return x;
}

}  // namespace

std::optional<std::pair<TColonne, size_t>> Intestazione(const std::vector<TLinea>& linee, size_t i,
                                                        const std::vector<TSegmento>& rigature) {
  // The widest reading first: a heading wrapped on two lines also reads, wrongly,
  // as its first line alone, with fewer columns known.
  std::optional<std::pair<TColonne, size_t>> migliore;
  long conosciute = 0;
  for (size_t n = 3; n >= 1; --n) {
    if (i + n > linee.size()) continue;
    bool vicine = true;
    for (size_t k = i + 1; k < i + n && vicine; ++k)
      vicine = Seguente(linee[k - 1], linee[k], kPassoIntestazione);
    if (!vicine) continue;
    // Headings glued where one fills its column are read apart.
    std::vector<TLinea> staccate;
    bool incollate = false;
    for (size_t k = i; k < i + n; ++k) {
      staccate.push_back(SenzaIncollate(linee[k]));
      incollate = incollate || staccate.back().piegate != linee[k].piegate;
    }
    const std::vector<double> rigate = RigateAttraverso(linee[i], linee[i + n - 1], rigature);
    auto c = incollate ? IntestazioneSu(staccate, 0, n, rigate) : IntestazioneSu(linee, i, n, rigate);
    if (!c) continue;
    // A wider reading that merges a known heading into another column's
    // (a date under an earlier result's heading set across it) knows fewer
    // columns than a narrower one: the reading that knows most wins.
    const auto note = std::count_if(c->celle.begin(), c->celle.end(),
                                    [](const TCella& cella) { return cella.colonna != TColonna::Altra; });
    if (!migliore || note > conosciute) {
      migliore = std::make_pair(std::move(*c), n);
      conosciute = note;
    }
  }
  return migliore;
}

std::optional<size_t> CellaSotto(const TColonne& c, double x0, double x1) {
  if (c.perOrdine) {
    // The body's columns, not the headings' places, say where a word lies.
    std::optional<size_t> cella;
    double sopra = 0;
    for (const auto& [b, k] : c.blocchi) {
      const double s = std::min(x1, b.second) - std::max(x0, b.first);
      if (s > sopra && k < c.celle.size()) sopra = s, cella = k;
    }
    return cella;
  }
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
    if (g1 <= x0 + kScartoBordo) sinistra = std::max(sinistra, g1);
    if (g0 >= x1 - kScartoBordo) destra = std::min(destra, g0);
  }
  if (!c.corridoi.empty())
    if (const auto banda = CellaSotto(c, sinistra, destra)) return *banda;
  return CellaVicina(c, x0, x1);
}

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

std::vector<TCampo> PerCorridoi(const TLinea& l, const TCampo& campo, const TColonne& c) {
  std::vector<TCampo> v{{campo.da, campo.da + 1}};
  for (size_t i = campo.da + 1; i < campo.a; ++i) {
    const double a = l.parole[i - 1].x1, b = l.parole[i].x0;
    const bool rigata = std::any_of(c.rigate.begin(), c.rigate.end(),
                                    [&](double x) { return x >= a - kScartoBordo && x <= b + kScartoBordo; });
    bool taglio = std::any_of(c.corridoi.begin(), c.corridoi.end(), [&](const auto& g) {
      return g.first >= a - kScartoBordo && g.second <= b + kScartoBordo;
    });
    if (taglio && !rigata) {
      const auto prima = CellaCerta(c, l.parole[i - 1].x0, a), dopo = CellaCerta(c, b, l.parole[i].x1);
      taglio = prima && dopo && *prima != *dopo;
    }
    // A word beginning right at a heading's left edge, after a word of
    // another column, begins that column's field: a name run on up to the
    // value set a blank after it, where no gutter is left between them. Only
    // where the body's column there is that heading's: a block of rows set
    // anew may bring a word to the edge of a heading not its own.
    // The word before may lie where no column's body does (a two-sex
    // reference wider than its column's other rows): the piece it ends then
    // stands where that piece began.
    if (!taglio && !rigata)
      for (size_t k = 0; k < c.celle.size() && !taglio; ++k)
        if (std::fabs(c.celle[k].x0 - b) <= kScartoBordo && CellaCerta(c, b, l.parole[i].x1) == k) {
          auto prima = CellaCerta(c, l.parole[i - 1].x0, a);
          if (!prima) prima = CellaCerta(c, l.parole[v.back().da].x0, l.parole[v.back().da].x1);
          taglio = prima && *prima != k;
        }
    if (taglio || rigata) v.push_back({i, i});
    v.back().a = i + 1;
  }
  return v;
}

// The gutters of the body under the headings `c`, from lines [da, a): the
// stretches of the page that neither a heading's cell nor a word of a line of
// the table covers. Only lines of three fields or more count: those of one
// field, or whose fields run over two headings' cells, are prose, and a line
// of two ("Tel. ...   Fax ...") may be a footer.
void Corridoi(const std::vector<TLinea>& linee, size_t da, size_t a, TColonne& c,
              const std::vector<TSegmento>& rigature) {
  std::vector<std::pair<double, double>> coperti;
  for (const auto& t : c.celle) coperti.emplace_back(t.x0, t.x1);
  std::vector<TParolaCorpo> corpo;
  bool fisso = da < a;
  for (size_t li = da; li < a; ++li) fisso = fisso && linee[li].passo > 0;
  for (size_t li = da; li < a; ++li) {
    const TLinea& l = linee[li];
    if (l.ripetuta || l.parole.size() > kMassimoParoleRiga || Nota(l) || HaEtichetta(l)) continue;
    const std::vector<TCampo> campi = Campi(l);
    if (campi.size() < 3) continue;
    bool tabella = true;
    for (const TCampo& campo : campi) {
      // A field in brackets ("[ < 200 ]") is one cell's, however many
      // headings it runs under: headings glued on a fixed-width page stand
      // off their columns.
      if (campo.a - campo.da > 1 && l.parole[campo.da].testo.front() == '[' &&
          l.parole[campo.a - 1].testo.back() == ']')
        continue;
      std::optional<size_t> prima;
      for (size_t i = campo.da; i < campo.a && tabella; ++i) {
        const auto sotto = CellaSotto(c, l.parole[i].x0, l.parole[i].x1);
        if (sotto && prima && *sotto != *prima) tabella = false;
        if (sotto) prima = sotto;
      }
    }
    if (!tabella) continue;
    bool aperta = false;
    for (size_t i = 0; i < l.parole.size(); ++i) {
      coperti.emplace_back(l.parole[i].x0, l.parole[i].x1);
      // A field begins here only after a real gap, not after leaders alone.
      const bool inizio = (i == 0 || l.stacco[i]) && l.catena[i] >= l.parole[i].x0;
      // Words inside one field's brackets ("[ 136 - 145 ]") are one column's:
      // the body's column is the bracket's whole span, else the bracket, the
      // numbers and the closing bracket would count as columns of their own.
      const bool segno = Segnalazione(l.parole[i].testo);
      if (aperta && !l.stacco[i] && !corpo.empty()) {
        corpo.back().x1 = l.parole[i].x1;
        corpo.back().segno = false;
      } else {
        corpo.push_back({l.parole[i].x0, l.parole[i].x1, inizio, segno});
      }
      if (l.stacco[i]) aperta = false;
      for (const char ch : l.parole[i].testo) {
        if (ch == '[') aperta = true;
        if (ch == ']') aperta = false;
      }
    }
  }
  Blocchi(std::move(corpo), fisso, c);
  // Headings standing off their columns cover nothing of the body.
  if (c.perOrdine) coperti.erase(coperti.begin(), coperti.begin() + static_cast<long>(c.celle.size()));
  std::sort(coperti.begin(), coperti.end());
  c.corridoi.clear();
  c.rigate.clear();
  double fine = coperti.empty() ? 0 : coperti.front().second;
  for (const auto& [x0, x1] : coperti) {
    if (x0 > fine + kCorridoioMinimo) c.corridoi.emplace_back(fine, x0);
    fine = std::max(fine, x1);
  }
  // A vertical ruling across the body parts two columns even where their
  // words come close; one that a word runs over is no column's bound.
  if (da >= a) return;
  const int pagina = linee[da].pagina;
  const double alto = linee[da].y0;
  double basso = linee[da].y1;
  for (size_t li = da; li < a && linee[li].pagina == pagina; ++li) basso = std::max(basso, linee[li].y1);
  for (const TSegmento& s : rigature) {
    if (s.pagina != pagina || std::fabs(s.x1 - s.x0) > kCorridoioMinimo) continue;
    if (std::min(s.y0, s.y1) >= basso || std::max(s.y0, s.y1) <= alto) continue;
    const double x = (s.x0 + s.x1) / 2;
    // Only the words of the lines it crosses may run over it: another table
    // on the page, set in other columns, says nothing of this one's rules.
    const auto attraversata = [&](const TLinea& l) {
      return l.pagina == pagina && l.Centro() >= std::min(s.y0, s.y1) && l.Centro() <= std::max(s.y0, s.y1);
    };
    bool coperta = false;
    for (size_t li = da; li < a && !coperta; ++li)
      if (attraversata(linee[li]))
        coperta = std::any_of(linee[li].parole.begin(), linee[li].parole.end(),
                              [&](const TParolaReferto& p) { return p.x0 < x && x < p.x1; });
    // The headings' cells count against a ruling that reaches up to them.
    const bool finoIntestazione = std::min(s.y0, s.y1) <= alto;
    if (!coperta && (!finoIntestazione || std::none_of(c.celle.begin(), c.celle.end(), [&](const TCella& t) {
          return t.x0 < x && x < t.x1;
        }))) {
      c.corridoi.emplace_back(x, x);
      c.rigate.push_back(x);
    }
  }
  std::sort(c.corridoi.begin(), c.corridoi.end());
}

}  // namespace LetturaParole
