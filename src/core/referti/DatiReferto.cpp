#include "core/referti/DatiReferto.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <utility>

#include "core/checks/Identificativi.h"
#include "core/common/Testo.h"
#include "core/referti/CampiReferto.h"
#include "core/referti/Colonne.h"
#include "core/referti/Ocr.h"
#include "core/referti/Testi.h"
#include "core/summary/Intervallo.h"

namespace LetturaParole {

namespace {

// A value set under its label (a boxed header) lies at most this many line
// heights below it.
constexpr double kSottoEtichetta = 2.0;
// The words of a label read by OCR may stand farther apart than a field's
// blank, up to this many line heights: the boxes hug the ink, and a coarse
// scan's blur wears the letters' sides ("N.  Accett.").
constexpr double kEtichettaOcr = 1.0;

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
      if (uguale && k > 0 && l.stacco[i + k] &&
          !(l.parole[i + k].ocr && l.parole[i + k - 1].ocr &&
            l.parole[i + k].x0 - l.parole[i + k - 1].x1 <= kEtichettaOcr * l.alto))
        uguale = false;
    }
    if (uguale) return std::make_pair(&e, n);
  }
  return std::nullopt;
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
  if (sotto.pagina != l.pagina || sotto.y0 - l.y1 > kSottoEtichetta * std::max(l.alto, 1.0) ||
      Intestazione(linee, li + 1))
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

// `anno`: the year the report is read in, the century of a two-digit year.
std::string DataDa(const std::vector<TParolaReferto>& valore, int anno) {
  // "5 marzo 2024" spans three words.
  for (size_t n : {size_t{3}, size_t{1}}) {
    if (valore.size() < n) continue;
    const std::string d = NormalizzaData(SenzaPunteggiatura(Unisci(valore, 0, n)));
    if (!d.empty()) return d;
  }
  return valore.empty() ? std::string()
                        : CampiReferto::DataDueCifre(SenzaPunteggiatura(valore[0].testo), anno);
}

// A person's name at the start of a label's value: it ends where the birth
// date or sex begins.
std::string NomeInValore(const std::vector<TParolaReferto>& valore) {
  static const char* const kDopoNome[] = {"nato", "nata", "nato/a", "n.", "sesso", "eta",
                                          "eta'", "data", "del",    "il", "(m)",   "(f)"};
  size_t fine = 0;
  for (; fine < valore.size(); ++fine) {
    const std::string w = Testi::Piega(valore[fine].testo);
    if (HaCifra(w) ||
        std::any_of(std::begin(kDopoNome), std::end(kDopoNome), [&](const char* d) { return w == d; }))
      break;
  }
  const std::string nome = fine == 0 ? std::string() : SenzaPunteggiatura(Unisci(valore, 0, fine));
  return HaLettera(nome) && !HaCifra(nome) ? nome : std::string();
}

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
    if (!Titolo(Testi::Piega(w)) && (!maiuscola || HaCifra(w))) break;
    if (!Titolo(Testi::Piega(w)) && ++parole > 4) break;
    if (!nome.empty()) nome += ' ';
    nome += w;
    if (virgola) break;
  }
  return parole > 0 ? nome : std::string();
}

}  // namespace

bool HaEtichetta(const TLinea& l) {
  for (size_t i = 0; i < l.parole.size(); ++i)
    if (EtichettaIn(l, i)) return true;
  return false;
}

int AnnoCorrente() {
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  ::localtime_r(&t, &tm);
  return tm.tm_year + 1900;
}

namespace {

// The latest year of the report's own dates printed with four digits (sampled,
// accepted, reported, validated, printed): none of them is later than the
// report's printing, so a two-digit date of the report is not later either.
// Birth dates and earlier results' dates are left out: they are older.
std::optional<int> AnnoDelleDate(const std::vector<TLinea>& linee) {
  std::optional<int> anno;
  for (size_t li = 0; li < linee.size(); ++li) {
    const TLinea& l = linee[li];
    for (size_t i = 0; i < l.parole.size(); ++i) {
      const auto e = EtichettaIn(l, i);
      if (!e) continue;
      if (e->first->dato == TDato::Prelievo || e->first->dato == TDato::Referto) {
        const std::vector<TParolaReferto> valore = ValoreDi(linee, li, i, i + e->second);
        const std::string d = DataDa(valore, 0);  // four digits only
        if (!d.empty()) anno = std::max(anno.value_or(0), std::atoi(d.c_str() + 6));
      }
      i += e->second - 1;
    }
  }
  return anno;
}

}  // namespace

void LeggiDati(const std::vector<TLinea>& linee, int anno, TReferto& referto) {
  anno = AnnoDelleDate(linee).value_or(anno);
  int rangoPrelievo = 99, rangoReferto = 99, rangoNumero = 99;
  std::string cognome, nome;
  for (size_t li = 0; li < linee.size(); ++li) {
    const TLinea& l = linee[li];
    for (size_t i = 0; i < l.parole.size(); ++i) {
      // The fiscal code is a sixteen-character word with a right check character.
      std::string cf = Testo::MaiuscoleAscii(SenzaPunteggiatura(l.parole[i].testo));
      if (cf.size() > 16 && cf.compare(0, 3, "CF:") == 0) cf.erase(0, 3);
      if (l.parole[i].ocr) cf = Ocr::RiparaCodFisc(cf);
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

}  // namespace LetturaParole

std::string NormalizzaData(const std::string& testo) {
  const std::string s = Testo::Trim(testo);
  int g = 0, m = 0, a = 0;
  size_t i = 0;
  auto numero = [&](int& v, size_t minimo, size_t massimo) {
    const size_t inizio = i;
    v = 0;
    while (i < s.size() && LetturaParole::Cifra(s[i]) && i - inizio < massimo) v = v * 10 + (s[i++] - '0');
    return i - inizio >= minimo && (i >= s.size() || !LetturaParole::Cifra(s[i]));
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
    const std::string nome = Testi::Piega(s.substr(i + 1, spazio - i - 1));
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
