#include "core/referti/Ruoli.h"

#include <algorithm>
#include <cmath>

#include "core/ranges/Unita.h"
#include "core/referti/Colonne.h"
#include "core/referti/Valori.h"

namespace LetturaParole {

namespace {

// A word that begins this share of the line's height or more before the word
// left of it ends was drawn over it (kerning overlaps far less).
constexpr double kSovrapposta = 0.2;
// A word's edge and a heading's meet within this (points): rounding of boxes.
constexpr double kScartoBordo = 0.5;

}  // namespace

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
      {TColonna::Riferimento, {"valori", "di", "rif."}},
      {TColonna::Riferimento, {"val.", "di", "rif."}},
      {TColonna::Riferimento, {"valori", "rif."}},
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

std::optional<std::vector<TColonna>> ColonneDi(const TLinea& l, const TColonne& c) {
  if (l.parole.size() > kMassimoParoleRiga) return std::nullopt;
  std::vector<TColonna> di(l.parole.size());
  TColonna prima = TColonna::Altra;
  std::optional<size_t> cellaPrima, chiusaIn;
  for (const TCampo& intero : Campi(l)) {
    // Words in brackets in one field are one cell's, however far past its
    // heading they run.
    bool parentesi = false;
    size_t cellaParentesi = 0;
    // A field over two columns is read word by word: two columns set too
    // close ("mL/min [> 90]", a note beside its unit), or prose running across
    // the table from the exam's column, which is no row.
    bool esame = false, altro = false;
    // Unless the name stops where the next column's words begin, at its
    // heading's left edge: a name run on up to its value, a blank from it.
    bool allineata = true;
    std::optional<size_t> primaAltra;
    for (const TCampo& campo : PerCorridoi(l, intero, c)) {
      const double x0 = l.parole[campo.da].x0, x1 = l.parole[campo.a - 1].x1;
      // A ruling between two pieces of the field bounds two cells: what lies
      // on either side of it is no prose running across.
      if (campo.da > intero.da) {
        const double fine = l.parole[campo.da - 1].x1;
        if (std::any_of(c.rigate.begin(), c.rigate.end(), [&](double x) { return x >= fine && x <= x0; })) {
          if (esame && altro) return std::nullopt;
          esame = altro = false;
        }
      }
      size_t cella = CellaDi(c, x0, x1);
      // A second field in a cell that runs on under the next heading is the
      // next column's, pushed left by a heading wider than its column
      // ("UNITA' DI MISURA" over "10^6/uL  [ 4.50 - 5.90 ]").
      const auto inizio = CellaSotto(c, x0, l.parole[campo.da].x1);
      const bool spinto = campo.a - campo.da > 1 && inizio && inizio == cellaPrima &&
                          *inizio + 1 < c.celle.size() && x1 > c.celle[*inizio + 1].x0;
      if (spinto) cella = *inizio + 1;
      // Words set apart by leaders only, where nothing puts them under
      // another heading, lie where the run of printed words they end does;
      // never across a ruling, which bounds a cell.
      const double catena = l.catena[campo.da];
      const bool rigata =
          std::any_of(c.rigate.begin(), c.rigate.end(), [&](double x) { return catena < x && x <= x0; });
      if (catena < x0 && !rigata && !CellaCerta(c, x0, x1)) cella = CellaDi(c, catena, x1);
      // A flag standing alone right after the value is the laboratory's,
      // whichever column its place is nearer to.
      if (campo.a - campo.da == 1 && prima == TColonna::Risultato && Segnalazione(l.parole[campo.da].testo) &&
          l.parole[campo.da].testo != "+") {
        di[campo.da] = prima = TColonna::Segnalazione;
        continue;
      }
      // A cell closed by its bracket takes no more words: a field after it
      // that would fall in it is the next column's (an earlier result set
      // under the end of a heading run into its own).
      if (chiusaIn && cella == *chiusaIn && l.parole[campo.da].testo.front() != '[' &&
          !(campo.a - campo.da == 1 && Segnalazione(l.parole[campo.da].testo)) && cella + 1 < c.celle.size())
        cella = cella + 1;
      prima = c.celle[cella].colonna;
      cellaPrima = cella;
      bool chiusa = false;
      for (size_t i = campo.da; i < campo.a; ++i) {
        const auto sotto = CellaSotto(c, l.parole[i].x0, l.parole[i].x1);
        const bool propria = sotto && (spinto ? *sotto > cella : campo.a - campo.da > 1);
        // A word drawn over the bracket's text is another cell's, run into by
        // a reference too wide for its own (a method overprinted by "16.0]"):
        // it lies where it is, and closes no bracket.
        if (parentesi && i > campo.da && l.parole[i - 1].x1 - l.parole[i].x0 >= kSovrapposta * l.alto) {
          di[i] = c.celle[CellaDi(c, l.parole[i].x0, l.parole[i].x1)].colonna;
          continue;
        }
        size_t k = parentesi ? cellaParentesi : propria ? *sotto : cella;
        // What follows a closing bracket in the same field is the next
        // column's ("]10^6/uL", "]1.10"): the bracket bounds its cell, and the
        // glued word stands where the next column begins, whatever the
        // body's columns, run together by such references, say.
        if (chiusa)
          k = chiusaIn && *chiusaIn + 1 < c.celle.size() ? *chiusaIn + 1
                                                         : CellaDi(c, l.parole[i].x0, l.parole[i].x1);
        di[i] = c.celle[k].colonna;
        const std::string& t = l.parole[i].testo;
        // A flag right after a closing bracket is the laboratory's.
        if (chiusa && Segnalazione(t) && t != "+") di[i] = TColonna::Segnalazione;
        if (!parentesi && t.front() == '[' && t.back() != ']')
          parentesi = true, cellaParentesi = k;
        else if (parentesi && t.back() == ']')
          parentesi = false, chiusa = true, chiusaIn = cellaParentesi;
        if (Segnalazione(l.parole[i].testo)) continue;
        // A unit the reading knows, under the unit's heading, begins its cell
        // even one blank after the widest name: no prose runs on from there.
        if (di[i] == TColonna::Um && i > intero.da && di[i - 1] == TColonna::Esame && UnitaRiconosciuta(t) &&
            t.find('/') != std::string::npos) {
          if (esame && altro) return std::nullopt;
          esame = altro = false;
        }
        (di[i] == TColonna::Esame ? esame : altro) = true;
        if (di[i] != TColonna::Esame && !primaAltra) {
          primaAltra = i;
          allineata = std::fabs(l.parole[i].x0 - c.celle[k].x0) <= kScartoBordo;
        } else if (di[i] == TColonna::Esame && primaAltra) {
          allineata = false;
        }
      }
    }
    if (esame && altro && !allineata) return std::nullopt;
  }
  return di;
}

}  // namespace LetturaParole
