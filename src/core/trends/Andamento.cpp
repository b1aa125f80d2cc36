#include "core/trends/Andamento.h"

#include <algorithm>

#include "core/archive/Archivio.h"
#include "core/archive/Scheda.h"
#include "core/common/Testo.h"
#include "core/lists/Righe.h"

namespace {
std::string Piegato(const std::string& s) { return Testo::MinuscoleAscii(Testo::Trim(s)); }
}  // namespace

std::vector<TScheda> SchedeAndamento(const TArchivio& archivio, const std::string& codFisc,
                                     const std::string& esame) {
  const std::string cf = Piegato(codFisc);
  const std::string es = Piegato(esame);
  std::vector<TScheda> schede;
  if (cf.empty() || es.empty()) return schede;
  archivio.Scorri([&](const TScheda& s, int) {
    if (Piegato(s.Leggi(Campo::CodFisc)) == cf && Piegato(s.Leggi(Campo::Esame)) == es) schede.push_back(s);
  });
  return schede;
}

TDatiAndamento DatiAndamento(const std::vector<TScheda>& schede, const std::string& inizio,
                             const std::string& fine) {
  TDatiAndamento d;
  d.inizio = LeggiData(Testo::Trim(inizio));
  d.fine = LeggiData(Testo::Trim(fine));
  if (!schede.empty()) d.esame = schede.front().Leggi(Campo::Esame);

  struct TEscluso {
    std::optional<TData> data;
    TValoreEscluso valore;
  };
  std::vector<TEscluso> esclusi;
  std::vector<std::string> unita;          // as met, one per folded spelling
  std::vector<std::string> riferimenti;    // of the plotted points
  for (const TScheda& s : schede) {
    const std::string dataTesto = s.Leggi(Campo::Data);
    const std::string risultato = s.Leggi(Campo::Risultato);
    const std::optional<TData> data = LeggiData(dataTesto);
    const std::optional<TIntervalloValori> valore = LeggiRisultato(risultato);
    if (!data || !valore) {
      esclusi.push_back({data, {dataTesto, risultato}});
      continue;
    }
    TPuntoAndamento p;
    p.data = *data;
    p.dataTesto = dataTesto;
    p.risultato = risultato;
    p.aperto = !valore->Puntuale();
    p.valore = valore->min.finito ? valore->min.valore : valore->max.valore;
    const std::string rife = s.Leggi(Campo::Rife);
    const TValutazione v = ValutaRisultato(risultato, rife);
    p.unita = s.Leggi(Campo::UM);
    p.riferimento = rife;
    p.valutazione = v;
    p.rosso = v == TValutazione::Superiore || v == TValutazione::Inferiore || v == TValutazione::Difforme ||
              s.Leggi(Campo::Allarme) == kAllarmeSi;
    d.punti.push_back(p);
    riferimenti.push_back(rife);
    const std::string um = s.Leggi(Campo::UM);
    if (!um.empty() && std::none_of(unita.begin(), unita.end(),
                                    [&](const std::string& u) { return Piegato(u) == Piegato(um); }))
      unita.push_back(um);
  }
  std::stable_sort(d.punti.begin(), d.punti.end(), [](const TPuntoAndamento& a, const TPuntoAndamento& b) {
    return a.data.Numero() < b.data.Numero();
  });
  std::stable_sort(esclusi.begin(), esclusi.end(), [](const TEscluso& a, const TEscluso& b) {
    if (!a.data || !b.data) return a.data && !b.data;
    return a.data->Numero() < b.data->Numero();
  });
  for (const TEscluso& e : esclusi) d.esclusi.push_back(e.valore);

  for (size_t i = 0; i < unita.size(); ++i) d.unita += (i ? ", " : "") + unita[i];
  d.unitaDiverse = unita.size() > 1;

  // The band only when every plotted point's reference reads to the same bounds.
  for (const std::string& r : riferimenti) {
    const std::optional<TIntervalloValori> letto = LeggiRiferimento(r);
    if (!letto) {
      d.fascia.reset();
      d.notaFascia = kNotaRiferimentiIllegibili;
      break;
    }
    if (d.fascia && *d.fascia != *letto) {
      d.fascia.reset();
      d.notaFascia = kNotaRiferimentiDiversi;
      break;
    }
    d.fascia = letto;
  }
  return d;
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
