#include "core/referti/Riprese.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "core/common/Testo.h"
#include "core/ranges/Lettura.h"
#include "core/ranges/Riferimenti.h"
#include "core/ranges/Unita.h"
#include "core/referti/Valori.h"

namespace LetturaParole {

namespace {

// Two fields of two rows stand in one column when their starts or their
// ends lie this close (points): a table's own alignment, left or right.
constexpr double kAllineamento = 0.8;
// A block's columns are its own only where its rows read better under them
// than under the headings' places by this much a row (one field's worth of
// what its words are).
constexpr double kMargine = 1.0;
// A block with fewer columns than this says too little of its own.
constexpr size_t kMinimoColonne = 3;
// The worth of an unknown column (earlier results, methods, notes) for any
// field: less than a known heading that suits it.
constexpr double kAltra = 0.4;
// A qualitative value ("Negativo") suits a result's column, not as well as
// a number; the same word suits a reference's.
constexpr double kTestoRisultato = 0.7;
constexpr double kTestoRiferimento = 0.5;
// Two fields of a row, cut apart by a gutter or a ruling, that fall in one
// cell cost this: the reading runs together what the page sets apart.
constexpr double kScontro = 0.5;
// A column whose words are left out costs this.
constexpr double kScartata = 1.0;

// What a column of the body holds: the shares of its fields of each kind.
struct TProfilo {
  double numeri = 0, segni = 0, unita = 0, intervalli = 0, testi = 0;
};

struct TColonnaCorpo {
  double x0 = 0, x1 = 0;
  TProfilo profilo;
  size_t campi = 0;
};

bool Numero(const std::string& s) {
  if (s.empty() || !Cifra(s.front())) return false;
  const std::string valore = SenzaSegnoAttaccato(s).first;
  return !HaLettera(valore) && LeggiNumero(valore).has_value();
}

bool UnitaCampo(const std::string& s) {
  if (s.empty() || Numero(s) || s.find(' ') != std::string::npos) return false;
  return UnitaRiconosciuta(s) || (HaLettera(s) && s.find_first_of("/%^\xB5") != std::string::npos) ||
         s == "%";
}

// A reference, or one line of a reference set on two ("M: 4,50 - 5,90").
bool IntervalloCampo(const std::string& s) {
  if (!HaCifra(s)) return false;
  // Brackets enclose a reference: a piece of one cut where its dash was lost
  // or set apart ("[0.80", "1.20]") is the reference's too.
  if (s.front() == '[' || s.back() == ']') return true;
  if (Numero(s)) return false;
  if (RiferimentoRiconoscibile(Riferimento(s))) return true;
  const size_t dopo = s.find(": ");
  return dopo != std::string::npos && dopo <= 2 && RiferimentoRiconoscibile(s.substr(dopo + 2));
}

enum class TTipo { Segno, Unita, Intervallo, Numero, Testo, Altro };

TTipo Tipo(const std::string& s) {
  if (Segnalazione(s)) return TTipo::Segno;
  if (UnitaCampo(s)) return TTipo::Unita;
  if (IntervalloCampo(s)) return TTipo::Intervallo;
  if (Numero(s)) return TTipo::Numero;
  if (HaLettera(s)) return TTipo::Testo;
  return TTipo::Altro;
}

void Conta(const std::string& s, TProfilo& p) {
  switch (Tipo(s)) {
    case TTipo::Segno:
      p.segni += 1;
      break;
    case TTipo::Unita:
      p.unita += 1;
      break;
    case TTipo::Intervallo:
      p.intervalli += 1;
      break;
    case TTipo::Numero:
      p.numeri += 1;
      break;
    case TTipo::Testo:
      p.testi += 1;
      break;
    case TTipo::Altro:
      break;
  }
}

// How well a body column suits a heading's column.
double Adatta(const TProfilo& p, TColonna c) {
  switch (c) {
    case TColonna::Esame:
      return p.testi;
    case TColonna::Risultato:
      return p.numeri + kTestoRisultato * p.testi;
    case TColonna::Um:
      return p.unita;
    case TColonna::Riferimento:
      return p.intervalli + kTestoRiferimento * p.testi;
    case TColonna::Segnalazione:
      return p.segni;
    case TColonna::Altra:
      return kAltra * (p.numeri + p.testi + p.intervalli);
  }
  return 0;
}

// Whether a blank between two words of a field may be the edge of two
// columns set one blank apart (fixed-width cells): after a closing bracket;
// beside a flag; before a unit written with signs ("mg/dL"); between a
// number and a number or a unit; between a unit and a value or a reference
// after it. A unit runs on in words ("mOsm/kg acqua"), and a unit of letters
// only ("INR", "U") may end an exam's name.
bool Bordo(const std::string& sinistra, const std::string& destra) {
  const auto segnata = [](const std::string& w) {
    return UnitaCampo(w) &&
           w.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") != std::string::npos;
  };
  const auto valore = [](const std::string& w) {
    return !w.empty() && (Cifra(w.front()) || w.front() == '<' || w.front() == '>' || w == "M:" || w == "F:");
  };
  const char ultimo = sinistra.empty() ? ' ' : sinistra.back();
  return ultimo == ']' || ultimo == ')' || Segnalazione(sinistra) || Segnalazione(destra) ||
         (Numero(sinistra) && (Numero(destra) || UnitaCampo(destra))) || segnata(destra) ||
         (segnata(sinistra) && valore(destra));
}

// The body's columns of a block's rows: the stretches its rows' words cover,
// one under the other. Two such stretches that a field of a row runs across
// are one column, unless the words on either side of the gap are of kinds
// no field runs on between (a unit and a value, two values): a table set
// one blank apart.
// `altre`: the block's lines that are no rows; of them only fields of values
// count (the line of a reference set on two around its row's), never a
// section's title or a wrapped name that may run across the columns.
std::vector<TColonnaCorpo> ColonneCorpo(const std::vector<TLinea>& linee, std::vector<size_t> righe,
                                        const std::vector<size_t>& altre, const std::vector<double>& rigate) {
  std::vector<std::pair<double, double>> parole;
  for (size_t i : altre) {
    if (std::find(righe.begin(), righe.end(), i) != righe.end()) continue;
    const TLinea& l = linee[i];
    for (const TCampo& c : Campi(l)) {
      const TTipo tipo = Tipo(Unisci(l.parole, c.da, c.a));
      if (tipo == TTipo::Intervallo || tipo == TTipo::Numero || tipo == TTipo::Unita)
        for (size_t j = c.da; j < c.a; ++j) parole.emplace_back(l.parole[j].x0, l.parole[j].x1);
    }
  }
  for (size_t i : righe)
    for (const TParolaReferto& p : linee[i].parole) parole.emplace_back(p.x0, p.x1);
  std::sort(parole.begin(), parole.end());
  std::vector<std::pair<double, double>> tratti;
  for (const auto& [x0, x1] : parole) {
    if (tratti.empty() || x0 >= tratti.back().second)
      tratti.emplace_back(x0, x1);
    else
      tratti.back().second = std::max(tratti.back().second, x1);
  }
  const auto tratto = [&](double x0) {
    size_t k = 0;
    while (k + 1 < tratti.size() && tratti[k + 1].first <= x0) ++k;
    return k;
  };
  // unito[k]: stretches k and k + 1 are one column.
  std::vector<bool> unito(tratti.size(), false);
  for (size_t i : righe) {
    const TLinea& l = linee[i];
    for (const TCampo& c : Campi(l))
      for (size_t j = c.da + 1; j < c.a; ++j) {
        const size_t a = tratto(l.parole[j - 1].x0), b = tratto(l.parole[j].x0);
        const bool rigata = std::any_of(rigate.begin(), rigate.end(), [&](double x) {
          return x >= l.parole[j - 1].x1 - kAllineamento && x <= l.parole[j].x0 + kAllineamento;
        });
        if (a != b && !rigata && !Bordo(l.parole[j - 1].testo, l.parole[j].testo))
          for (size_t k = a; k < b; ++k) unito[k] = true;
      }
    // A word set apart by leaders only runs on from where its run of printed
    // words begins ("x...... y"): one column with it.
    for (size_t j = 1; j < l.parole.size(); ++j) {
      if (!l.stacco[j] || !(l.catena[j] < l.parole[j].x0 - kAllineamento)) continue;
      const size_t a = tratto(l.catena[j]), b = tratto(l.parole[j].x0);
      for (size_t k = a; k < b; ++k) unito[k] = true;
    }
  }
  std::vector<TColonnaCorpo> colonne;
  for (size_t k = 0; k < tratti.size(); ++k) {
    if (k == 0 || !unito[k - 1]) colonne.push_back({tratti[k].first, tratti[k].second, {}, 0});
    colonne.back().x1 = tratti[k].second;
  }
  // What each column holds: the words of each row that lie in it.
  for (size_t i : righe) {
    const TLinea& l = linee[i];
    for (TColonnaCorpo& k : colonne) {
      std::string testo;
      for (const TParolaReferto& p : l.parole)
        if (p.x0 >= k.x0 && p.x0 < k.x1) testo += (testo.empty() ? "" : " ") + p.testo;
      if (testo.empty()) continue;
      Conta(testo, k.profilo);
      ++k.campi;
    }
  }
  for (TColonnaCorpo& k : colonne) {
    const double n = std::max<double>(1, static_cast<double>(k.campi));
    k.profilo = {k.profilo.numeri / n, k.profilo.segni / n, k.profilo.unita / n, k.profilo.intervalli / n,
                 k.profilo.testi / n};
  }
  return colonne;
}

// A line's fields with their bounds and kinds, found once per line.
struct TCampoTipo {
  double x0 = 0, x1 = 0;
  TTipo tipo = TTipo::Altro;
};
using TCampiTipo = std::vector<TCampoTipo>;

// Two numbers read by OCR one blank apart are two columns' (a value and the
// first bound of its reference set close: a range has its dash between): the
// field is cut there. OCR's fields are parted by the line's tallest box, which
// a dash or bracket grown over a rule's remains makes too tall, and run
// together where the text layer's blanks part them.
TCampiTipo CampiTipo(const TLinea& l) {
  TCampiTipo v;
  for (const TCampo& c : Campi(l)) {
    size_t da = c.da;
    for (size_t j = c.da + 1; j <= c.a; ++j) {
      if (j < c.a && !(l.parole[j].ocr && Numero(l.parole[j - 1].testo) && Numero(l.parole[j].testo)))
        continue;
      v.push_back({l.parole[da].x0, l.parole[j - 1].x1, Tipo(Unisci(l.parole, da, j))});
      da = j;
    }
  }
  return v;
}

// Whether row `riga` is set in the columns of the rows `righe`: at least two
// of its fields after the first (or its only one) start or end where a field
// of theirs of the same kind does (a column holds one kind of thing).
bool Allineata(const std::vector<TCampiTipo>& campiDi, const std::vector<size_t>& righe, size_t riga) {
  const TCampiTipo& campi = campiDi[riga];
  size_t allineati = 0;
  for (size_t k = 1; k < campi.size(); ++k) {
    const bool trovato = std::any_of(righe.begin(), righe.end(), [&](size_t i) {
      const TCampiTipo& loro = campiDi[i];
      return std::any_of(loro.begin() + 1, loro.end(), [&](const TCampoTipo& c) {
        return (std::fabs(c.x0 - campi[k].x0) <= kAllineamento ||
                std::fabs(c.x1 - campi[k].x1) <= kAllineamento) &&
               c.tipo == campi[k].tipo;
      });
    });
    allineati += trovato;
  }
  return allineati >= std::min<size_t>(2, campi.size() - 1);
}

// The body's columns given to the headings' cells in order, each to one cell,
// or left out; a column of flags may go with the cell before it (flags set
// beside their values). The best total worth, and each column's cell
// (cells.size() when left out).
std::pair<double, std::vector<size_t>> PerOrdine(const std::vector<TColonnaCorpo>& corpo, const TColonne& c) {
  const size_t n = corpo.size(), m = c.celle.size();
  constexpr double kNiente = -1e300;
  // migliore[i][j]: the best worth of the first i columns given within the first j cells.
  std::vector<std::vector<double>> migliore(n + 1, std::vector<double>(m + 1, kNiente));
  std::vector<std::vector<int>> mossa(n + 1, std::vector<int>(m + 1, -1));
  migliore[0][0] = 0;
  for (size_t i = 0; i <= n; ++i)
    for (size_t j = 0; j <= m; ++j) {
      const double v = migliore[i][j];
      if (v == kNiente) continue;
      auto prova = [&](size_t a, size_t b, double w, int come) {
        if (w > migliore[a][b]) migliore[a][b] = w, mossa[a][b] = come;
      };
      if (j < m) prova(i, j + 1, v, 0);              // cell j left empty
      if (i < n) prova(i + 1, j, v - kScartata, 1);  // column i left out
      // A column is given only to a cell it suits at all.
      if (i < n && j < m && Adatta(corpo[i].profilo, c.celle[j].colonna) > 0)
        prova(i + 1, j + 1, v + Adatta(corpo[i].profilo, c.celle[j].colonna), 2);
      if (i < n && j > 0 && mossa[i][j] == 2 && c.celle[j - 1].colonna == TColonna::Risultato)
        prova(i + 1, j, v + corpo[i].profilo.segni, 3);  // flags beside their values
    }
  std::vector<size_t> cella(n, m);
  size_t i = n, j = m;
  while (i > 0 || j > 0) {
    switch (mossa[i][j]) {
      case 0:
        --j;
        break;
      case 1:
        --i;
        break;
      case 2:
        cella[--i] = --j;
        break;
      case 3:
        cella[--i] = j - 1;
        break;
      default:
        return {kNiente, cella};
    }
  }
  return {migliore[n][m], cella};
}

// How well the rows `righe` read under the columns `c`: for each field as
// the columns cut it, how well what it holds suits the cell it falls in; a
// field in a cell another field of its row took already costs kScontro
// (they would run together), unless it is a flag. On average over the rows.
double Lettura(const std::vector<TLinea>& linee, const std::vector<size_t>& righe, const TColonne& c) {
  double totale = 0;
  for (size_t i : righe) {
    const TLinea& l = linee[i];
    std::vector<bool> presa(c.celle.size(), false);
    for (const TCampo& intero : Campi(l))
      for (const TCampo& campo : PerCorridoi(l, intero, c)) {
        const size_t cella = CellaDi(c, l.parole[campo.da].x0, l.parole[campo.a - 1].x1);
        if (cella >= c.celle.size()) continue;
        // Flags at either end of a field are read apart from it ("mg/dL H").
        TProfilo p;
        size_t da = campo.da, a = campo.a;
        while (a - da > 1 && Segnalazione(l.parole[da].testo)) ++da, p.segni += 1;
        while (a - da > 1 && Segnalazione(l.parole[a - 1].testo)) --a, p.segni += 1;
        const double segni = p.segni;
        p.segni = 0;
        Conta(Unisci(l.parole, da, a), p);
        totale += segni;
        if (p.segni > 0)
          totale += p.segni;
        else if (!presa[cella])
          totale += Adatta(p, c.celle[cella].colonna);
        else
          totale -= kScontro;
        presa[cella] = presa[cella] || p.segni == 0;
      }
  }
  return totale / static_cast<double>(std::max<size_t>(1, righe.size()));
}

}  // namespace

void Riprese(const std::vector<TLinea>& linee, const std::vector<bool>& candidata,
             std::vector<const TColonne*>& sotto, std::deque<TColonne>& nuove, std::vector<size_t>& blocco,
             const std::vector<TSegmento>& rigature) {
  // Blocks: rows one after the other under the same headings, on one page,
  // set in one another's columns; the lines between that are no rows (the
  // rest of a wrapped cell, a section's title) go with the block above.
  struct TBlocco {
    std::vector<size_t> righe, linee;
    std::vector<size_t> spostate;  // lines that go with the next block's first row
  };
  std::vector<TBlocco> blocchi;
  std::vector<TCampiTipo> campiDi(linee.size());
  const TColonne* ultime = nullptr;
  for (size_t i = 0; i < linee.size(); ++i) {
    const TLinea& l = linee[i];
    if (!sotto[i]) {
      ultime = nullptr;
      continue;
    }
    const bool riga = candidata[i] && !Nota(l) && Campi(l).size() >= 2;
    const bool stesso =
        ultime == sotto[i] && !blocchi.empty() && linee[blocchi.back().linee.back()].pagina == l.pagina;
    if (riga) campiDi[i] = CampiTipo(l);
    if (!stesso || (riga && !blocchi.back().righe.empty() && !Allineata(campiDi, blocchi.back().righe, i)))
      blocchi.emplace_back();
    ultime = sotto[i];
    blocchi.back().linee.push_back(i);
    if (riga) blocchi.back().righe.push_back(i);
  }
  // A line that is no row goes with the row nearest to it, above or below (a
  // reference set on two lines around its row's), the one above when as near.
  // A section's title after a block's last row (one field in capitals, no
  // figure, no brackets: a wrapped name's rest in capitals often ends in an
  // acronym in brackets) begins the next block, with the lines after it.
  for (TBlocco& b : blocchi) {
    if (b.righe.empty()) continue;
    std::vector<size_t> proprie;
    bool titolo = false;
    for (size_t i : b.linee) {
      if (std::find(b.righe.begin(), b.righe.end(), i) != b.righe.end() || i < b.righe.front()) {
        proprie.push_back(i);
        continue;
      }
      // After the block's last row: the next block's first row may be nearer.
      const size_t ultima = b.righe.back();
      if (i < ultima) {
        proprie.push_back(i);
        continue;
      }
      size_t dopo = i + 1;
      while (dopo < linee.size() && sotto[dopo] &&
             !(candidata[dopo] && !Nota(linee[dopo]) && Campi(linee[dopo]).size() >= 2))
        ++dopo;
      const bool seguono =
          dopo < linee.size() && sotto[dopo] == sotto[i] && linee[dopo].pagina == linee[i].pagina;
      const std::string testo = Unisci(linee[i].parole, 0, linee[i].parole.size());
      // No title after lines that leave a bracket open: a name in capitals
      // wrapped over several lines ("(CALCOLATO," / "FORMULA DI" / "FRIEDEWALD)").
      int aperte = 0;
      for (size_t k = ultima; k < i; ++k)
        for (const auto& p : linee[k].parole)
          aperte += static_cast<int>(std::count(p.testo.begin(), p.testo.end(), '(')) -
                    static_cast<int>(std::count(p.testo.begin(), p.testo.end(), ')'));
      titolo = titolo || (Campi(linee[i]).size() == 1 && HaLettera(testo) && !HaCifra(testo) &&
                          testo.find_first_of("()") == std::string::npos && aperte <= 0 &&
                          testo == Testo::MaiuscoleAscii(testo));
      // A line set where the names begin is the rest of the name above, however near the next row.
      const bool nome =
          std::fabs(linee[i].parole.front().x0 - linee[ultima].parole.front().x0) <= kAllineamento;
      const bool piuVicina =
          seguono && !nome &&
          linee[dopo].Centro() - linee[i].Centro() < linee[i].Centro() - linee[ultima].Centro();
      if (seguono && (titolo || piuVicina))
        b.spostate.push_back(i);
      else
        proprie.push_back(i);
    }
    b.linee = std::move(proprie);
  }
  for (size_t k = 0; k + 1 < blocchi.size(); ++k)
    if (!blocchi[k].spostate.empty()) {
      auto& l = blocchi[k + 1].linee;
      l.insert(l.begin(), blocchi[k].spostate.begin(), blocchi[k].spostate.end());
    }
  blocco.assign(linee.size(), blocchi.size());
  for (size_t k = 0; k < blocchi.size(); ++k)
    for (size_t i : blocchi[k].linee) blocco[i] = k;
  for (const TBlocco& b : blocchi) {
    if (b.righe.empty()) continue;
    const TColonne& c = *sotto[b.righe.front()];
    // The vertical rulings across the block's rows (a grid may draw each
    // row's cells apart).
    std::vector<double> rigate;
    for (const TSegmento& r : rigature) {
      if (std::fabs(r.x1 - r.x0) > kAllineamento) continue;
      const bool attraverso = std::any_of(b.righe.begin(), b.righe.end(), [&](size_t i) {
        return r.pagina == linee[i].pagina && std::min(r.y0, r.y1) <= linee[i].Centro() &&
               std::max(r.y0, r.y1) >= linee[i].Centro();
      });
      if (attraverso) rigate.push_back((r.x0 + r.x1) / 2);
    }
    const std::vector<TColonnaCorpo> corpo = ColonneCorpo(linee, b.righe, b.linee, rigate);
    if (corpo.size() < kMinimoColonne) continue;
    // A block whose every column lies under one heading, between its start
    // and the next one's, is set under the headings: its words are read where
    // they stand.
    // Rows enough to show columns of their own show them one per heading.
    std::vector<size_t> perBanda(c.celle.size(), 0);
    const bool sottoIntestazioni = std::all_of(corpo.begin(), corpo.end(), [&](const TColonnaCorpo& k) {
      for (size_t j = 0; j < c.celle.size(); ++j) {
        const double fine = j + 1 < c.celle.size() ? c.celle[j + 1].x0 : std::max(c.celle[j].x1, kMassimo);
        if (k.x0 >= c.celle[j].x0 - kAllineamento && k.x1 <= fine) {
          perBanda[j] += k.profilo.segni < 1;
          return true;
        }
      }
      return false;
    });
    if (sottoIntestazioni && (b.righe.size() == 1 ||
                              std::all_of(perBanda.begin(), perBanda.end(), [](size_t n) { return n <= 1; })))
      continue;
    const std::vector<size_t> cella = PerOrdine(corpo, c).second;
    if (std::count(cella.begin(), cella.end(), c.celle.size())) continue;
    TColonne proprie;
    proprie.celle = c.celle;
    proprie.perOrdine = true;
    proprie.rigate = rigate;
    for (size_t k = 0; k < corpo.size(); ++k) {
      proprie.blocchi.push_back({{corpo[k].x0, corpo[k].x1}, cella[k]});
      if (k > 0) proprie.corridoi.emplace_back(corpo[k - 1].x1, corpo[k].x0);
    }
    const double prima = Lettura(linee, b.righe, c), dopo = Lettura(linee, b.righe, proprie);
    if (dopo < prima + kMargine) continue;
    nuove.push_back(std::move(proprie));
    for (size_t i : b.linee) sotto[i] = &nuove.back();
  }
}

}  // namespace LetturaParole
