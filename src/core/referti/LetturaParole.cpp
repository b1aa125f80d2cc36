// The steps of reading a report from its words, one after the other: lines
// (Linee), the table's structure (Colonne, Riprese) and its columns' roles (Ruoli),
// rows and values (Valori), the report's own fields (DatiReferto).
#include <algorithm>
#include <cmath>
#include <deque>
#include <map>
#include <optional>
#include <utility>

#include "core/common/Testo.h"
#include "core/esami/Esami.h"
#include "core/referti/Colonne.h"
#include "core/referti/DatiReferto.h"
#include "core/referti/Linee.h"
#include "core/referti/Parole.h"
#include "core/referti/Riprese.h"
#include "core/referti/Ruoli.h"
#include "core/referti/Valori.h"

using namespace LetturaParole;

namespace {

// An exam's name wrapped over lines of its cell: its lines follow one
// another at most this many line heights apart, centre to centre ...
constexpr double kPassoNome = 1.4;
// ... in one font size (heights within this share of each other) ...
constexpr double kAltezzaNome = 0.25;
// ... and over a few lines, never a page of them.
constexpr int kMassimoLineeNome = 8;
// A line is nearer the line after it when its distance to it is less than
// this share of its distance to the line before.
constexpr double kPiuVicina = 0.9;
// Lines of a name gathered onto one value's line, at most.
constexpr size_t kMassimoPezziNome = 6;
// A ruling is horizontal when its ends lie within this of one height (points).
constexpr double kSpessoreRiga = 1.0;

// Whether a horizontal ruling lies between lines a and b (a above b) across
// the words of b: a cell's text never wraps over its rule.
bool RigaTra(const TLinea& a, const TLinea& b, const std::vector<TSegmento>& rigature) {
  if (b.parole.empty()) return false;
  const double x0 = b.parole.front().x0, x1 = b.parole.back().x1;
  return std::any_of(rigature.begin(), rigature.end(), [&](const TSegmento& s) {
    if (s.pagina != b.pagina || std::fabs(s.y1 - s.y0) > kSpessoreRiga) return false;
    const double y = (s.y0 + s.y1) / 2;
    return y > a.Centro() && y < b.Centro() && std::min(s.x0, s.x1) < x1 && std::max(s.x0, s.x1) > x0;
  });
}

}  // namespace

bool LeggiParole(const std::vector<TParolaReferto>& parole, TReferto& referto,
                 const std::vector<TSegmento>& rigature) {
  const std::vector<TLinea> linee = Linee(parole);
  LeggiDati(linee, AnnoCorrente(), referto);

  // The first heading of each page: the lines above it are the page's header.
  std::map<int, size_t> primaIntestazione;
  std::vector<std::optional<std::pair<TColonne, size_t>>> intestazioni(linee.size());
  for (size_t i = 0; i < linee.size(); ++i) {
    intestazioni[i] = Intestazione(linee, i, rigature);
    if (!intestazioni[i]) continue;
    primaIntestazione.emplace(linee[i].pagina, i);
    i += intestazioni[i]->second - 1;
  }

  // Each table's gutters, from its rows down to the next headings.
  for (size_t i = 0; i < linee.size(); ++i) {
    if (!intestazioni[i]) continue;
    size_t fine = i + intestazioni[i]->second;
    while (fine < linee.size() && !intestazioni[fine]) ++fine;
    Corridoi(linee, i + intestazioni[i]->second, fine, intestazioni[i]->first, rigature);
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
  // Blocks of rows set anew in columns of their own, under headings printed
  // once: each table's style stays that of its headings' table.
  const std::vector<const TColonne*> tabella = sotto;
  std::deque<TColonne> riprese;
  std::vector<size_t> blocco;
  Riprese(linee, candidata, sotto, riprese, blocco, rigature);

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
      return (a < b ? Seguente(la, lb, kPassoNome) && !RigaTra(la, lb, rigature)
                    : Seguente(lb, la, kPassoNome) && !RigaTra(lb, la, rigature)) &&
             std::fabs(la.alto - lb.alto) <= kAltezzaNome * std::max(la.alto, lb.alto);
    };
    for (size_t i = 0; i < linee.size(); ++i) {
      if (tipo[i] != SoloNome) continue;
      std::optional<size_t> migliore;
      double distanza = 0;
      for (const int verso : {-1, 1}) {
        size_t k = i;
        for (int passi = 0; passi < kMassimoLineeNome; ++passi) {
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
      if (migliore && nomeDi[*migliore].size() < kMassimoPezziNome) nomeDi[*migliore].push_back(i);
    }
  }

  // Values in bold (or red) under each table's columns, or in all the rows
  // read by their pattern: when all are, that is the style, not the
  // laboratory's mark.
  struct TStile {
    std::vector<std::pair<size_t, std::pair<bool, bool>>> segnate;  // row, bold, red
    size_t righe = 0, grassetti = 0, rossi = 0;
  };
  // A table carried over a page break with its headings printed again is
  // one table: its pages share one style, told apart by their headings' roles
  // (two rows on a page, both flagged in red, are no red table).
  std::map<std::vector<int>, TStile> stili;
  auto stileDi = [&](const TColonne* c) -> TStile& {
    std::vector<int> ruoli{-1};
    if (c)
      for (const TCella& cella : c->celle) ruoli.push_back(static_cast<int>(cella.colonna));
    return stili[ruoli];
  };
  size_t dopoUltima = linee.size();
  std::vector<bool> seguito(linee.size(), false);  // a line carrying on the row above
  std::vector<bool> presa(linee.size(), false);    // a line of a name set around its value
  for (const auto& nomi : nomeDi)
    for (size_t j : nomi) presa[j] = true;
  // Where the widest exam's name of each table ends.
  std::map<const TColonne*, double> fineNomi;
  for (size_t i = 0; i < linee.size(); ++i) {
    if (!sotto[i] || !candidata[i]) continue;
    const auto di = ColonneDi(linee[i], *sotto[i]);
    if (!di) continue;
    double& fine = fineNomi.emplace(sotto[i], 0.0).first->second;
    for (size_t k = 0; k < di->size(); ++k)
      if ((*di)[k] == TColonna::Esame) fine = std::max(fine, linee[i].parole[k].x1);
  }
  // How many rows of each table have their name in capitals, how many not.
  std::map<const TColonne*, std::pair<int, int>> maiuscoleDi;
  for (size_t i = 0; i < linee.size(); ++i) {
    if (!tabella[i] || !sotto[i] || !candidata[i]) continue;
    const auto di = ColonneDi(linee[i], *sotto[i]);
    if (!di || std::find(di->begin(), di->end(), TColonna::Risultato) == di->end()) continue;
    std::string nome;
    for (size_t k = 0; k < di->size(); ++k)
      if ((*di)[k] == TColonna::Esame) nome += linee[i].parole[k].testo;
    if (!HaLettera(nome)) continue;
    auto& [maiuscole, minuscole] = maiuscoleDi[tabella[i]];
    ++(nome == Testo::MaiuscoleAscii(nome) ? maiuscole : minuscole);
  }
  // A section's title under a row: one field in capitals, no figure, no
  // brackets, in a table whose names are mostly not in capitals. It is no
  // rest of a name in capitals above it (an acronym: "PCR").
  const auto titoloSotto = [&](size_t j) {
    const TLinea& t = linee[j];
    const std::string testo = Unisci(t.parole, 0, t.parole.size());
    const auto conta = maiuscoleDi.find(tabella[j]);
    return conta != maiuscoleDi.end() && conta->second.second > conta->second.first && Campi(t).size() == 1 &&
           HaLettera(testo) && !HaCifra(testo) && testo.find_first_of("()[]") == std::string::npos &&
           testo == Testo::MaiuscoleAscii(testo);
  };
  for (size_t i = 0; i < linee.size(); ++i) {
    const TLinea& l = linee[i];
    if (!candidata[i] || seguito[i] || Nota(l)) continue;
    std::vector<const TParolaReferto*> nome;
    for (size_t j : nomeDi[i])
      for (const auto& p : linee[j].parole) nome.push_back(&p);
    std::optional<TLettura> lettura = sotto[i] ? RigaInColonne(l, *sotto[i], nome) : RigaPerSchema(l);
    if (!lettura) continue;
    if (sotto[i]) {
      // A line nearer to the line after it than to the one before belongs
      // with the line after it: a cell set in the middle of its row.
      auto piuVicinaDopo = [&](size_t j) {
        if (j + 1 >= linee.size() || linee[j + 1].pagina != linee[j].pagina) return false;
        return linee[j + 1].Centro() - linee[j].Centro() <
               kPiuVicina * (linee[j].Centro() - linee[j - 1].Centro());
      };
      // The first line of a reference set on two around the row's line.
      if (i > 0 && !seguito[i - 1] && !presa[i - 1] && sotto[i - 1] == sotto[i] && candidata[i - 1] &&
          blocco[i - 1] == blocco[i] && Seguente(linee[i - 1], l, kPassoNome) &&
          !RigaTra(linee[i - 1], l, rigature) &&
          (i < 2 || piuVicinaDopo(i - 1) || linee[i - 2].pagina != l.pagina))
        seguito[i - 1] = Precede(*sotto[i], linee[i - 1],
                                 i + 1 < linee.size() && Seguente(l, linee[i + 1], kPassoNome) &&
                                         !RigaTra(l, linee[i + 1], rigature)
                                     ? &linee[i + 1]
                                     : nullptr,
                                 *lettura);
      // Lines below that carry on the row's cells; none already taken as the
      // name of a value set in the middle of its row.
      for (size_t j = i + 1, passi = 0; j < linee.size() && passi < kMassimoLineeNome; ++j, ++passi) {
        if (presa[j] || sotto[j] != sotto[i] || blocco[j] != blocco[i] || !candidata[j] ||
            !Seguente(linee[j - 1], linee[j], kPassoNome) || RigaTra(linee[j - 1], linee[j], rigature) ||
            piuVicinaDopo(j) || titoloSotto(j) ||
            !Prosegui(l, *sotto[i], fineNomi[sotto[i]], linee[j], *lettura))
          break;
        seguito[j] = true;
      }
    }
    TRigaReferto& riga = lettura->riga;
    riga.daVerificare =
        std::any_of(l.parole.begin(), l.parole.end(), [](const TParolaReferto& p) { return p.ocr; });
    for (const TParolaReferto* p : lettura->usate)
      riga.riquadri.push_back({p->pagina, p->x0, p->y0, p->x1, p->y1});
    {
      // Rows read by their pattern make one group of their own.
      TStile& st = stileDi(tabella[i]);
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
      if (!(come.first && !stileGrassetto) && !(come.second && !stileRosso))
        referto.righe[k].segnoLab.clear();
  }
  // A row read from a picture under a name that is no exam the dictionary
  // knows, with a number and neither unit nor reference, is OCR's nonsense
  // (a blurred line, "Alamena amerntr amufcrani 21"): not put before anyone,
  // even marked for checking. A result in words ("Colore | giallo", a urine
  // test the dictionary may not know) stays.
  const auto numero = [](const std::string& v) {
    return std::any_of(v.begin(), v.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
           std::none_of(v.begin(), v.end(),
                        [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); });
  };
  referto.righe.erase(std::remove_if(referto.righe.begin(), referto.righe.end(),
                                     [&](const TRigaReferto& r) {
                                       return r.daVerificare && r.um.empty() && r.riferimento.empty() &&
                                              numero(r.risultato) && Esami::Dizionario().Cerca(r.esame) < 0;
                                     }),
                      referto.righe.end());
  referto.firmatario = Firmatario(linee, dopoUltima);
  return !referto.righe.empty();
}
