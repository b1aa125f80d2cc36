#include "core/trends/Andamento.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "core/archive/Archivio.h"
#include "core/archive/Scheda.h"
#include "core/common/Testo.h"
#include "core/esami/Gruppi.h"
#include "core/lists/Righe.h"
#include "core/ranges/Lettura.h"
#include "core/ranges/Unita.h"

namespace {
std::string Piegato(const std::string& s) { return Testo::MinuscoleAscii(Testo::Trim(s)); }
}  // namespace

std::vector<TScheda> SchedeAndamento(const TArchivio& archivio, const std::string& codFisc,
                                     const std::string& esame) {
  return SchedeAndamento(archivio, codFisc, esame, Esami::RaggruppamentoCorrente());
}

std::vector<TScheda> SchedeAndamento(const TArchivio& archivio, const std::string& codFisc,
                                     const std::string& esame, const Esami::TRaggruppamento& gruppi) {
  const std::string cf = Piegato(codFisc);
  std::vector<TScheda> schede;
  if (cf.empty() || Piegato(esame).empty()) return schede;
  const std::string gruppo = gruppi.Gruppo(esame);
  archivio.Scorri([&](const TScheda& s, int) {
    if (Piegato(s.Leggi(Campo::CodFisc)) == cf && gruppi.Gruppo(s.Leggi(Campo::Esame)) == gruppo)
      schede.push_back(s);
  });
  return schede;
}

namespace {
// Bounds converted from another unit carry the factor's rounding.
bool Vicini(double a, double b) {
  return std::abs(a - b) <= 1e-9 * std::max({1.0, std::abs(a), std::abs(b)});
}
bool StessiEstremi(const TIntervalloValori& x, const TIntervalloValori& y) {
  auto uguali = [](const TEstremo& a, const TEstremo& b) {
    return a.finito == b.finito && (!a.finito || (Vicini(a.valore, b.valore) && a.incluso == b.incluso));
  };
  return uguali(x.min, y.min) && uguali(x.max, y.max);
}

struct TLetto {
  TPuntoAndamento punto;
  std::optional<TIntervalloValori> riferimento;  // in the record's unit
  bool assegnato = false;
};

// The reference in the series' unit; none when a finite bound does not convert.
std::optional<TIntervalloValori> InUnita(const std::string& esame, TIntervalloValori r, const std::string& da,
                                         const std::string& a) {
  for (TEstremo* e : {&r.min, &r.max}) {
    if (!e->finito) continue;
    const std::optional<double> v = Converti(esame, e->valore, da, a);
    if (!v) return std::nullopt;
    e->valore = *v;
  }
  return r;
}

// The decimals a bound is written with: those of the number in the reference
// text that stands for it ("3,90" has two), else the fewest that write the
// value (the reference was in another unit, or its number not found).
int Decimali(const std::string& testo, double valore) {
  for (size_t i = 0; i < testo.size();) {
    if (!std::isdigit(static_cast<unsigned char>(testo[i]))) {
      ++i;
      continue;
    }
    size_t j = i;
    while (j < testo.size() && (std::isdigit(static_cast<unsigned char>(testo[j])) ||
                                ((testo[j] == ',' || testo[j] == '.') && j + 1 < testo.size() &&
                                 std::isdigit(static_cast<unsigned char>(testo[j + 1])))))
      ++j;
    const std::string numero = testo.substr(i, j - i);
    i = j;
    const std::optional<double> letto = LeggiNumero(numero);
    if (!letto || !Vicini(*letto, valore)) continue;
    const size_t virgola = numero.find_last_of(numero.find(',') != std::string::npos ? "," : ".");
    // A point that groups thousands ("4.000" read as 4000) writes no decimals.
    if (virgola == std::string::npos || (numero[virgola] == '.' && std::floor(valore) == valore &&
                                         std::stod(numero.substr(0, virgola)) != valore))
      return 0;
    return static_cast<int>(numero.size() - virgola - 1);
  }
  int d = 0;
  while (d < 9 && !Vicini(std::round(valore * std::pow(10.0, d)) / std::pow(10.0, d), valore)) ++d;
  return d;
}

bool Arrotondato(double v, int decimali, double scritto) {
  const double f = std::pow(10.0, decimali);
  return Vicini(std::round(v * f) / f, scritto);
}

// Whether two records' references are the same band: in one unit, the same
// bounds; in two, the same at the precision they are written with (one of
// them, converted and rounded to the other's decimals, gives the other:
// glucose 70 - 100 mg/dL and 3,9 - 5,6 mmol/L).
bool StessaFascia(const std::string& esame, const TLetto& a, const TLetto& b) {
  const TIntervalloValori& x = *a.riferimento;
  const TIntervalloValori& y = *b.riferimento;
  if (StessaUnita(a.punto.unita, b.punto.unita)) return StessiEstremi(x, y);
  auto stesso = [&](const TEstremo& ex, const TEstremo& ey) {
    if (ex.finito != ey.finito) return false;
    if (!ex.finito) return true;
    if (ex.incluso != ey.incluso) return false;
    const std::optional<double> xy = Converti(esame, ex.valore, a.punto.unita, b.punto.unita);
    const std::optional<double> yx = Converti(esame, ey.valore, b.punto.unita, a.punto.unita);
    return (xy && Arrotondato(*xy, Decimali(b.punto.riferimento, ey.valore), ey.valore)) ||
           (yx && Arrotondato(*yx, Decimali(a.punto.riferimento, ex.valore), ex.valore));
  };
  return stesso(x.min, y.min) && stesso(x.max, y.max);
}
}  // namespace

TDatiAndamento DatiAndamento(const std::vector<TScheda>& schede, const std::string& inizio,
                             const std::string& fine) {
  return DatiAndamento(schede, inizio, fine, Esami::RaggruppamentoCorrente());
}

TDatiAndamento DatiAndamento(const std::vector<TScheda>& schede, const std::string& inizio,
                             const std::string& fine, const Esami::TRaggruppamento& gruppi) {
  TDatiAndamento d;
  d.inizio = LeggiData(Testo::Trim(inizio));
  d.fine = LeggiData(Testo::Trim(fine));
  std::vector<std::string> nomi;
  nomi.reserve(schede.size());
  for (const TScheda& s : schede) nomi.push_back(s.Leggi(Campo::Esame));
  d.esame = Esami::NomeComune(nomi, gruppi);

  struct TEscluso {
    std::optional<TData> data;
    TValoreEscluso valore;
  };
  std::vector<TEscluso> esclusi;
  std::vector<TLetto> letti;
  for (const TScheda& s : schede) {
    const std::string dataTesto = s.Leggi(Campo::Data);
    const std::string risultato = s.Leggi(Campo::Risultato);
    const std::optional<TData> data = LeggiData(dataTesto);
    // Read as the record screen reads it, so that values and marks agree with it.
    const TLettura lettura = LeggiScheda(s);
    // No value where the reading is unsure of it (a decimal or thousands point
    // that neither text settles): such results are listed, not plotted.
    if (!data || !lettura.valore) {
      esclusi.push_back({data, {dataTesto, risultato}});
      continue;
    }
    const TIntervalloValori& valore = *lettura.valore;
    TLetto l;
    TPuntoAndamento& p = l.punto;
    p.data = *data;
    p.dataTesto = dataTesto;
    p.esame = s.Leggi(Campo::Esame);
    p.risultato = risultato;
    p.aperto = !valore.Puntuale();
    p.valore = valore.min.finito ? valore.min.valore : valore.max.valore;
    const TValutazione v = lettura.valutazione;
    p.unita = s.Leggi(Campo::UM);
    p.riferimento = s.Leggi(Campo::Rife);
    p.valutazione = v;
    p.parte = lettura.parte;
    p.rosso = v == TValutazione::Superiore || v == TValutazione::Inferiore || v == TValutazione::Difforme ||
              s.Leggi(Campo::Allarme) == kAllarmeSi;
    l.riferimento = lettura.intervallo;
    letti.push_back(l);
  }
  std::stable_sort(letti.begin(), letti.end(), [](const TLetto& a, const TLetto& b) {
    return a.punto.data.Numero() < b.punto.data.Numero();
  });
  std::stable_sort(esclusi.begin(), esclusi.end(), [](const TEscluso& a, const TEscluso& b) {
    if (!a.data || !b.data) return a.data && !b.data;
    return a.data->Numero() < b.data->Numero();
  });
  for (const TEscluso& e : esclusi) d.esclusi.push_back(e.valore);

  // Series: the unit with most points left takes them and every point that
  // converts to it, until none is left.
  for (size_t restano = letti.size(); restano > 0;) {
    struct TConta {
      std::string canonica;
      int punti = 0;
      size_t ultimo = 0;
    };
    std::vector<TConta> conte;
    for (size_t i = 0; i < letti.size(); ++i) {
      if (letti[i].assegnato) continue;
      const std::string c = UnitaCanonica(letti[i].punto.unita);
      auto it = std::find_if(conte.begin(), conte.end(), [&](const TConta& x) { return x.canonica == c; });
      if (it == conte.end()) it = conte.insert(conte.end(), {c, 0, 0});
      ++it->punti;
      it->ultimo = i;
    }
    const TConta scelta = *std::max_element(conte.begin(), conte.end(), [](const TConta& a, const TConta& b) {
      return a.punti != b.punti ? a.punti < b.punti : a.ultimo < b.ultimo;
    });
    TSerieAndamento serie;
    serie.unita = letti[scelta.ultimo].punto.unita;
    const int indice = static_cast<int>(d.serie.size());
    std::vector<const TLetto*> membri;
    for (TLetto& l : letti) {
      if (l.assegnato) continue;
      TPuntoAndamento& p = l.punto;
      // The point that named the series always joins it: every round takes one.
      const bool stessa = &l == &letti[scelta.ultimo] || StessaUnita(p.unita, serie.unita);
      const std::optional<double> convertito =
          stessa ? p.valore : Converti(d.esame, p.valore, p.unita, serie.unita);
      if (!convertito) continue;
      l.assegnato = true;
      --restano;
      ++serie.punti;
      p.serie = indice;
      p.valore = *convertito;
      p.convertito = !stessa;
      membri.push_back(&l);
    }

    // The band only when every point's reference is the same band; drawn as
    // the first record written in the series' unit writes it.
    const TLetto* base = nullptr;
    for (const TLetto* l : membri)
      if (!base && !l->punto.convertito && l->riferimento) base = l;
    for (const TLetto* l : membri) {
      if (!l->riferimento || !base || !InUnita(d.esame, *l->riferimento, l->punto.unita, serie.unita)) {
        serie.notaFascia = kNotaRiferimentiIllegibili;
        break;
      }
      if (!StessaFascia(d.esame, *base, *l)) {
        serie.notaFascia = kNotaRiferimentiDiversi;
        break;
      }
    }
    if (serie.notaFascia.empty() && base)
      serie.fascia = InUnita(d.esame, *base->riferimento, base->punto.unita, serie.unita);
    d.serie.push_back(serie);
  }
  for (const TLetto& l : letti) d.punti.push_back(l.punto);
  return d;
}

std::vector<TData> DateTacche(const TData& da, const TData& a) {
  std::vector<TData> date;
  if (a.Numero() < da.Numero()) return date;
  const auto dentro = [&](const TData& t) { return t.Numero() >= da.Numero() && t.Numero() <= a.Numero(); };
  const int mesi = (a.anno * 12 + a.mese) - (da.anno * 12 + da.mese);
  if (mesi > 36) {
    for (int passo : {1, 2, 5, 10, 20, 50, 100}) {
      date.clear();
      for (int anno = da.anno; anno <= a.anno; ++anno)
        if (anno % passo == 0 && dentro(TData{1, 1, anno})) date.push_back(TData{1, 1, anno});
      if (date.size() <= 12) break;
    }
    return date;
  }
  for (int passo : {1, 2, 3, 6, 12}) {
    date.clear();
    for (int m = da.anno * 12 + da.mese - 1; m <= a.anno * 12 + a.mese - 1; ++m) {
      const TData t{1, m % 12 + 1, m / 12};
      if ((t.mese - 1) % passo == 0 && dentro(t)) date.push_back(t);
    }
    if (date.size() <= 12) break;
  }
  return date;
}

std::optional<std::string> EsameDellaRiga(const TArchivio& archivio, const std::string& codFisc,
                                          const std::string& riga) {
  const std::string cf = Piegato(codFisc);
  std::optional<std::string> esame;
  archivio.Scorri([&](const TScheda& s, int) {
    if (!esame && Testo::MinuscoleAscii(s.Leggi(Campo::CodFisc)).find(cf) != std::string::npos &&
        RigaScheda(s) == riga)
      esame = s.Leggi(Campo::Esame);
  });
  return esame;
}
