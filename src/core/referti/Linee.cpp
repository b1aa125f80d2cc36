#include "core/referti/Linee.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <utility>

#include "core/common/Testo.h"
#include "core/referti/Ruoli.h"
#include "core/referti/Testi.h"

namespace LetturaParole {

namespace {

// The text layer's boxes span the font's whole height; OCR's hug the ink,
// about three quarters of it: an OCR box's height times this is the font's.
constexpr double kAltezzaOcr = 1.3;
// Two words are on one line when their centres lie within this share of the
// taller one's height (a baseline shifted by a slight skew stays in).
constexpr double kStessaLinea = 0.4;
// The words of an OCR line whose usual band tells a word lying off it.
constexpr size_t kMinimoBanda = 3;
// Words of one field stand a blank apart, fields wider: a gap wider than this
// share of the line's height parts two fields.
constexpr double kStaccoCampi = 0.6;
// A page is fixed-width when, of its words of kCaratteriPasso characters or
// more (at least kParolePasso of them), a share kQuotaPasso is as wide per
// character as the median word, within kScartoPasso of it: proportional
// fonts give "il" and "MM" widths far apart.
constexpr size_t kCaratteriPasso = 3;
constexpr size_t kParolePasso = 20;
constexpr double kQuotaPasso = 0.8;
constexpr double kScartoPasso = 0.04;
// On such a page, a gap wider than this many characters parts two fields.
constexpr double kBlankFissi = 1.5;
// The same read by OCR, whose boxes hug the ink: one blank between two
// words' ink is a character and the blank sides of the letters each side of
// it, up to nearly half a character each after a point or before a "1";
// two blanks are two characters at least.
constexpr double kBlankFissiOcr = 1.85;
// OCR's boxes hug the ink, not the characters' cells: a word's box loses
// the blank sides of its first and last letters, which differ letter by
// letter ("1", "(", "." far narrower than "M"), and the scan's blur adds to
// them. On a page read by OCR the pitch is the one at which words begin a
// whole number of characters apart along their lines: at least
// kQuotaPassoOcr of the words of letters (kCaratteriPasso or more, on lines
// of two such words or more, at least kParolePasso of them on the page) begin
// within kFaseOcr of a character of the line's grid and are as wide as their
// characters within kLarghezzaOcr of a character. A proportional font puts
// about half its words on any grid, and fewer at their characters' width.
constexpr double kFaseOcr = 0.25;
constexpr double kLarghezzaOcr = 0.75;
constexpr double kQuotaPassoOcr = 0.8;
// The pitch is looked for from kPassoOcrMinimo to kPassoOcrMassimo times the
// median width per character of those words, in steps of kPassoOcrRicerca
// (relative): a step moves a word 80 characters along the line by a sixth of
// a character at most.
constexpr double kPassoOcrMinimo = 0.95;
constexpr double kPassoOcrMassimo = 1.15;
constexpr double kPassoOcrRicerca = 0.002;
constexpr double kGiro = 6.283185307179586;
// Distances between lines' centres that count for the leading, in line
// heights: closer ones are one line split, farther ones a blank line.
constexpr double kMinimoInterlinea = 0.5;
constexpr double kMassimoInterlinea = 3.0;
// The quantile of those distances taken as the leading.
constexpr double kQuantileInterlinea = 0.25;
// Two lines of one text stand at most this many leadings apart.
constexpr double kScartoInterlinea = 1.15;

}  // namespace

bool Lettera(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= 0xC0 && c != 0xD7 && c != 0xF7);
}
bool Cifra(char c) { return c >= '0' && c <= '9'; }
bool HaLettera(const std::string& s) {
  return std::any_of(s.begin(), s.end(), [](char c) { return Lettera(static_cast<unsigned char>(c)); });
}
bool HaCifra(const std::string& s) { return std::any_of(s.begin(), s.end(), Cifra); }

std::string Unisci(const std::vector<TParolaReferto>& parole, size_t da, size_t a) {
  std::string r;
  for (size_t i = da; i < a; ++i) {
    if (!r.empty()) r += ' ';
    r += parole[i].testo;
  }
  return r;
}

// ---- Lines -----------------------------------------------------------------

bool Guida(unsigned char c) { return c == '.' || c == '_' || c == 0x85 || c == 0xB7; }

namespace {

// A heading's word misread by OCR by one letter ("riferimente"), or with its
// last letter lost under the rule that ends its cell ("riferiment",
// "misur"), is the heading's word: a column whose heading is not known is
// read as none. Only words this long, and heading words longer still, are
// mended: among shorter ones one letter tells words apart.
constexpr size_t kMinimoOcrIntestazione = 5, kMinimoParolaIntestazione = 6;

// Whether a and b differ by one letter changed, added or dropped.
bool UnaLetteraDi(const std::string& a, const std::string& b) {
  if (a.size() > b.size()) return UnaLetteraDi(b, a);
  if (b.size() - a.size() > 1) return false;
  size_t i = 0;
  while (i < a.size() && a[i] == b[i]) ++i;
  if (a.size() == b.size()) return i < a.size() && a.compare(i + 1, std::string::npos, b, i + 1) == 0;
  return a.compare(i, std::string::npos, b, i + 1) == 0;
}

bool Lettere(const std::string& w) {
  return std::all_of(w.begin(), w.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

// A vertical ruling left on a scanned page, read as a bracket or bar.
bool Sbarra(char c) { return c == '[' || c == ']' || c == '|'; }

// The heading word a folded OCR word stands for, or the word itself.
std::string IntestazioneOcr(const std::string& piegata);

// The same, for a word that may carry the ruling at a cell's edge glued to it
// ("[Unita", "Valore|"): the bar is dropped only when the rest is a heading's
// word, so that a value's brackets stay as read.
std::string IntestazioneOcrRigata(const std::string& piegata) {
  size_t da = 0, a = piegata.size();
  while (da < a && Sbarra(piegata[da])) ++da;
  while (a > da && Sbarra(piegata[a - 1])) --a;
  if (da == 0 && a == piegata.size()) return IntestazioneOcr(piegata);
  const std::string resto = IntestazioneOcr(piegata.substr(da, a - da));
  return std::any_of(NomiColonne().begin(), NomiColonne().end(),
                     [&](const TNomeColonna& n) {
                       return std::any_of(n.parole.begin(), n.parole.end(),
                                          [&](const char* w) { return resto == w; });
                     })
             ? resto
             : IntestazioneOcr(piegata);
}

std::string IntestazioneOcr(const std::string& piegata) {
  static const std::vector<std::pair<std::string, TColonna>> parole = [] {
    std::vector<std::pair<std::string, TColonna>> v;
    for (const auto& nome : NomiColonne())
      for (const char* w : nome.parole) v.emplace_back(w, nome.colonna);
    return v;
  }();
  if (piegata.size() < kMinimoOcrIntestazione || !Lettere(piegata) ||
      std::any_of(parole.begin(), parole.end(), [&](const auto& w) { return w.first == piegata; }))
    return piegata;
  const std::pair<std::string, TColonna>* trovata = nullptr;
  for (const auto& w : parole) {
    if (w.first.size() < kMinimoParolaIntestazione || !Lettere(w.first) || !UnaLetteraDi(piegata, w.first))
      continue;
    // Words of two columns' headings alike: no telling ("riferimenti" and
    // "riferimento" alike are the reference's).
    if (trovata && trovata->second != w.second) return piegata;
    if (!trovata) trovata = &w;
  }
  return trovata ? trovata->first : piegata;
}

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

// The character width of each page read by OCR that is printed in one
// fixed-width font, found from where its words begin.
std::map<int, double> PassoOcr(const std::vector<TLinea>& linee) {
  struct TInizio {
    double x0 = 0, largo = 0;
    size_t caratteri = 0;
    bool lettere = false;
  };
  std::map<int, std::vector<std::vector<TInizio>>> perPagina;
  for (const auto& l : linee) {
    std::vector<TInizio> riga;
    for (const auto& p : l.parole)
      if (p.ocr && p.testo.size() >= kCaratteriPasso)
        riga.push_back({p.x0, p.x1 - p.x0, p.testo.size(), HaLettera(p.testo)});
    if (riga.size() >= 2) perPagina[l.pagina].push_back(std::move(riga));
  }
  std::map<int, double> passi;
  for (const auto& [pagina, righe] : perPagina) {
    std::vector<double> larghezze;
    for (const auto& riga : righe)
      for (const auto& i : riga)
        if (i.lettere) larghezze.push_back(i.largo / static_cast<double>(i.caratteri));
    if (larghezze.size() < kParolePasso) continue;
    std::nth_element(larghezze.begin(), larghezze.begin() + static_cast<long>(larghezze.size() / 2),
                     larghezze.end());
    const double mediana = larghezze[larghezze.size() / 2];
    if (!(mediana > 0)) continue;
    double migliore = 0, quota = 0;
    for (double passo = kPassoOcrMinimo * mediana; passo <= kPassoOcrMassimo * mediana;
         passo *= 1 + kPassoOcrRicerca) {
      size_t giuste = 0;
      for (const auto& riga : righe) {
        // The line's grid: the mean of its words' starts around a circle one
        // character round, so that a start just past it and one just before
        // it do not pull it apart.
        double seno = 0, coseno = 0;
        for (const auto& i : riga) {
          const double angolo = kGiro * i.x0 / passo;
          seno += std::sin(angolo);
          coseno += std::cos(angolo);
        }
        const double griglia = std::atan2(seno, coseno) / kGiro;
        for (const auto& i : riga) {
          if (!i.lettere) continue;
          const double fase = i.x0 / passo - griglia;
          const bool inGriglia = std::fabs(fase - std::round(fase)) <= kFaseOcr;
          const bool largo =
              std::fabs(i.largo - static_cast<double>(i.caratteri) * passo) <= kLarghezzaOcr * passo;
          giuste += inGriglia && largo;
        }
      }
      const double q = static_cast<double>(giuste) / static_cast<double>(larghezze.size());
      if (q > quota) quota = q, migliore = passo;
    }
    if (quota >= kQuotaPassoOcr) passi[pagina] = migliore;
  }
  return passi;
}

// The character width of each page printed in one fixed-width font (a
// legacy system's printout, a typewriter-like report): the pages where
// nearly all words are as wide as their characters times one width.
std::map<int, double> PassoFisso(const std::vector<TLinea>& linee) {
  std::map<int, std::vector<double>> perPagina;
  for (const auto& l : linee)
    for (const auto& p : l.parole)
      if (p.testo.size() >= kCaratteriPasso && !p.ocr)
        perPagina[l.pagina].push_back((p.x1 - p.x0) / static_cast<double>(p.testo.size()));
  std::map<int, double> passi = PassoOcr(linee);
  for (auto& [pagina, larghezze] : perPagina) {
    if (larghezze.size() < kParolePasso) continue;
    std::nth_element(larghezze.begin(), larghezze.begin() + static_cast<long>(larghezze.size() / 2),
                     larghezze.end());
    const double mediana = larghezze[larghezze.size() / 2];
    if (!(mediana > 0)) continue;
    const auto uguali = std::count_if(larghezze.begin(), larghezze.end(), [&](double w) {
      return std::fabs(w - mediana) <= kScartoPasso * mediana;
    });
    if (static_cast<double>(uguali) >= kQuotaPasso * static_cast<double>(larghezze.size()))
      passi[pagina] = mediana;
  }
  return passi;
}

}  // namespace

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
    // A closing bracket glued to the next column's word ("5.20 ]4.82", a
    // fixed-width field filled to its last character) ends its own field:
    // the word is cut after it, each piece with its characters' share.
    const size_t chiusa = p.testo.find(']');
    if (chiusa != std::string::npos && chiusa + 1 < p.testo.size() &&
        p.testo.find(' ') == std::string::npos) {
      const double perCarattere = (p.x1 - p.x0) / static_cast<double>(p.testo.size());
      TParolaReferto resto = p;
      resto.testo = p.testo.substr(chiusa + 1);
      resto.x0 = p.x0 + perCarattere * static_cast<double>(chiusa + 1);
      p.testo.erase(chiusa + 1);
      p.x1 = resto.x0;
      parole.push_back(std::move(p));
      parole.push_back(std::move(resto));
      continue;
    }
    parole.push_back(std::move(p));
  }
  // A word OCR put on a printed line whose middle lies above or below the
  // band most of the line's words share (their median top and bottom; three
  // words at least) is set apart from it, and joins the line its height
  // tells: the second line of a heading cell set beside one-line headings
  // ("Unità di" / "misura") read with them.
  {
    std::map<int, std::pair<std::vector<double>, std::vector<double>>> bande;
    for (const auto& p : parole)
      if (p.riga >= 0 && p.ocr) {
        bande[p.riga].first.push_back(p.y0);
        bande[p.riga].second.push_back(p.y1);
      }
    std::map<int, std::pair<double, double>> banda;
    for (auto& [riga, b] : bande) {
      if (b.first.size() < kMinimoBanda) continue;
      auto mediana = [](std::vector<double>& v) {
        std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
        return v[v.size() / 2];
      };
      banda[riga] = {mediana(b.first), mediana(b.second)};
    }
    for (auto& p : parole) {
      const auto b = p.riga >= 0 && p.ocr ? banda.find(p.riga) : banda.end();
      if (b == banda.end()) continue;
      const double centro = (p.y0 + p.y1) / 2;
      if (centro < b->second.first || centro > b->second.second) p.riga = -1;
    }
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
    const double centro = centroDi(p), alto = (p.y1 - p.y0) * (p.ocr ? kAltezzaOcr : 1.0);
    const bool stessaRiga = p.riga >= 0 && p.riga == rigaPrecedente;
    rigaPrecedente = p.riga;
    if (!linee.empty()) {
      TLinea& l = linee.back();
      const double tolleranza = kStessaLinea * std::max(alto, l.alto);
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

  const std::map<int, double> passi = PassoFisso(linee);
  for (auto& l : linee) {
    std::stable_sort(l.parole.begin(), l.parole.end(),
                     [](const TParolaReferto& a, const TParolaReferto& b) { return a.x0 < b.x0; });
    double soglia = std::max(kStaccoCampi * l.alto, 1.0);
    // On a fixed-width page one blank is one character's width, whatever the
    // line's height: fields stand two blanks apart at least.
    if (const auto passo = passi.find(l.pagina); passo != passi.end()) {
      const bool ocr =
          std::any_of(l.parole.begin(), l.parole.end(), [](const TParolaReferto& p) { return p.ocr; });
      soglia = std::max(soglia, (ocr ? kBlankFissiOcr : kBlankFissi) * passo->second);
      l.passo = passo->second;
    }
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
    for (const auto& p : l.parole)
      l.piegate.push_back(p.ocr ? IntestazioneOcrRigata(Testi::Piega(p.testo)) : Testi::Piega(p.testo));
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
  // Each page's leading: a low quantile of the distances between its lines
  // (rows may stand wider apart than the lines of a cell).
  std::map<int, std::vector<double>> distanze;
  for (size_t i = 1; i < linee.size(); ++i) {
    const TLinea &a = linee[i - 1], &b = linee[i];
    const double d = b.Centro() - a.Centro();
    if (a.pagina == b.pagina && d > kMinimoInterlinea * std::max(a.alto, b.alto) &&
        d < kMassimoInterlinea * std::max(a.alto, b.alto))
      distanze[a.pagina].push_back(d);
  }
  for (auto& [pagina, d] : distanze) {
    std::sort(d.begin(), d.end());
    const double interlinea = d[static_cast<size_t>(kQuantileInterlinea * static_cast<double>(d.size() - 1))];
    for (auto& l : linee)
      if (l.pagina == pagina) l.interlinea = interlinea;
  }
  return linee;
}

bool Seguente(const TLinea& a, const TLinea& b, double passi) {
  const double d = b.Centro() - a.Centro();
  return a.pagina == b.pagina && d > 0 &&
         (d <= passi * std::max(a.alto, b.alto) ||
          d <= kScartoInterlinea * std::min(a.interlinea, b.interlinea));
}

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

std::string SenzaPunteggiatura(std::string s) {
  while (!s.empty() && std::strchr(",;:", s.back())) s.pop_back();
  while (!s.empty() && std::strchr(",;:", s.front())) s.erase(s.begin());
  return s;
}

}  // namespace LetturaParole
