// The date checks: a dd/mm/yyyy text as the archive, the command line or a
// summary request hands it over, and an interval built from its selectors.
// Every answer is compared with a second reading through the C library's
// calendar, which shares nothing with the code under test.
#include <cstdio>
#include <ctime>
#include <optional>

#include "Bersaglio.h"
#include "core/summary/Intervallo.h"

namespace {
struct TGiorno {
  int giorno, mese, anno;
  long long secondi;  // noon of that day, UTC
};

bool Cifre(const std::string& s, std::size_t da, std::size_t n, int& valore) {
  valore = 0;
  for (std::size_t i = da; i < da + n; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    valore = valore * 10 + (s[i] - '0');
  }
  return true;
}

// The day a text names, if it is "dd/mm/yyyy" and a real day of the
// Gregorian calendar from year 1: timegm moves a day the month does not have
// into the next month, so a day is real when it comes back unchanged.
std::optional<TGiorno> Giorno(const std::string& s) {
  TGiorno g{};
  if (s.size() != 10 || s[2] != '/' || s[5] != '/' || !Cifre(s, 0, 2, g.giorno) || !Cifre(s, 3, 2, g.mese) ||
      !Cifre(s, 6, 4, g.anno) || g.anno < 1)
    return std::nullopt;
  std::tm t{};
  t.tm_mday = g.giorno;
  t.tm_mon = g.mese - 1;
  t.tm_year = g.anno - 1900;
  t.tm_hour = 12;
  g.secondi = static_cast<long long>(timegm(&t));
  if (t.tm_mday != g.giorno || t.tm_mon != g.mese - 1 || t.tm_year != g.anno - 1900) return std::nullopt;
  return g;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dati, std::size_t n) {
  const std::string testo = Bersaglio::Testo(dati, n);
  const std::optional<TData> letta = LeggiData(testo);
  const std::optional<TGiorno> attesa = Giorno(testo);
  VERIFICA(letta.has_value() == attesa.has_value());
  if (letta)
    VERIFICA(letta->giorno == attesa->giorno && letta->mese == attesa->mese && letta->anno == attesa->anno);
  VERIFICA(DataValida(testo) == attesa.has_value());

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
  // The two dates given whole: the verdict follows from the second reading alone.
  {
    const auto inizio = Giorno(pezzo(0)), fine = Giorno(pezzo(1));
    const TEsitoIntervallo atteso = !inizio                           ? TEsitoIntervallo::InizioInesistente
                                    : !fine                           ? TEsitoIntervallo::FineInesistente
                                    : inizio->secondi > fine->secondi ? TEsitoIntervallo::Invertito
                                                                      : TEsitoIntervallo::Valido;
    VERIFICA(dato.esito == atteso);
  }
  for (const TIntervallo& i : {costruito, dato}) {
    VERIFICA(MessaggioIntervallo(i).empty() == (i.esito == TEsitoIntervallo::Valido));
    if (i.esito == TEsitoIntervallo::Valido) {
      const auto inizio = Giorno(i.inizio), fine = Giorno(i.fine);
      VERIFICA(inizio && fine && inizio->secondi <= fine->secondi);
    }
    if (i.esito == TEsitoIntervallo::InizioInesistente) VERIFICA(i.fine.empty() && !Giorno(i.inizio));
    if (i.esito == TEsitoIntervallo::FineInesistente) VERIFICA(Giorno(i.inizio) && !Giorno(i.fine));
    if (i.esito == TEsitoIntervallo::Invertito) VERIFICA(Giorno(i.inizio)->secondi > Giorno(i.fine)->secondi);
  }
  return 0;
}
