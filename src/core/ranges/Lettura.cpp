#include "core/ranges/Lettura.h"

#include "core/archive/Scheda.h"
#include "core/ranges/Unita.h"

// Placeholder until the full reading lands: the context is not used yet.
std::optional<TDatiCodFisc> LeggiDatiCodFisc(const std::string&, const TData&) { return std::nullopt; }

std::optional<int> EtaAnni(const TData& nascita, const TData& alla) {
  if (alla.Numero() < nascita.Numero()) return std::nullopt;
  int anni = alla.anno - nascita.anno;
  if (alla.mese * 100 + alla.giorno < nascita.mese * 100 + nascita.giorno) --anni;
  return anni;
}

TContesto ContestoDi(const std::string& codFisc, const std::string& dataPrelievo, const std::string& unita,
                     const std::string& esame) {
  TContesto c;
  c.unita = unita;
  c.esame = esame;
  if (const auto data = LeggiData(dataPrelievo))
    if (const auto dati = LeggiDatiCodFisc(codFisc, *data)) {
      c.sesso = dati->sesso;
      c.eta = EtaAnni(dati->nascita, *data);
    }
  return c;
}

TContesto ContestoScheda(const TScheda& s) {
  return ContestoDi(s.Leggi(Campo::CodFisc), s.Leggi(Campo::Data), s.Leggi(Campo::UM), s.Leggi(Campo::Esame));
}

TLettura Leggi(const std::string& risultato, const std::string& riferimento, const TContesto&) {
  TLettura l;
  l.valutazione = ValutaRisultato(risultato, riferimento);
  l.valore = LeggiRisultato(risultato);
  l.intervallo = LeggiRiferimento(riferimento);
  return l;
}

TLettura LeggiScheda(const TScheda& s) {
  return Leggi(s.Leggi(Campo::Risultato), s.Leggi(Campo::Rife), ContestoScheda(s));
}
