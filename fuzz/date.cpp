// The date checks: a dd/mm/yyyy text as the archive, the command line or a
// summary request hands it over, and an interval built from its selectors.
#include <cstdio>

#include "Bersaglio.h"
#include "core/summary/Intervallo.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dati, std::size_t n) {
  const std::string testo = Bersaglio::Testo(dati, n);
  if (const auto d = LeggiData(testo)) {
    // A date that is read is the text it was read from.
    char scritta[16];
    std::snprintf(scritta, sizeof scritta, "%02d/%02d/%04d", d->giorno, d->mese, d->anno);
    VERIFICA(testo == scritta);
    VERIFICA(d->mese >= 1 && d->mese <= 12 && d->giorno >= 1 && d->giorno <= 31 && d->anno >= 1);
  }
  VERIFICA(DataValida(testo) == LeggiData(testo).has_value());

  // Day, month name and year of the start, then of the end.
  const std::vector<std::string> p = Bersaglio::Pezzi(testo, '|', 6);
  auto pezzo = [&](std::size_t i) { return i < p.size() ? p[i] : std::string(); };
  for (std::size_t i = 0; i < p.size(); ++i) {
    (void)GiornoSelezionabile(p[i]);
    const std::string mese = PezzoMese(p[i]);
    VERIFICA(mese.empty() || mese.size() == 4);
  }
  const TIntervallo costruito =
      CostruisciIntervallo(pezzo(0), pezzo(1), pezzo(2), pezzo(3), pezzo(4), pezzo(5));
  const TIntervallo dato = ControllaIntervallo(pezzo(0), pezzo(1));
  for (const TIntervallo& i : {costruito, dato}) {
    VERIFICA(MessaggioIntervallo(i).empty() == (i.esito == TEsitoIntervallo::Valido));
    if (i.esito == TEsitoIntervallo::Valido)
      VERIFICA(DataValida(i.inizio) && DataValida(i.fine) && LeggiData(i.inizio)->Numero() <= LeggiData(i.fine)->Numero());
    if (i.esito == TEsitoIntervallo::InizioInesistente) VERIFICA(i.fine.empty());
  }
  return 0;
}
