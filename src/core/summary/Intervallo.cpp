/*
 * Reads and checks dates written as "dd/mm/yyyy", builds them from a day, a month name and a year,
 * and checks two of them as an interval. Controlla reads the start first and builds or reads the
 * end only when the start is a real date. MessaggioIntervallo then turns the interval's outcome
 * into a warning text, or an empty one for a valid interval.
 */
#include "core/summary/Intervallo.h"

#include <cstdio>
#include <functional>
#include <utility>

#include "core/common/Testo.h"

namespace {
// Reads `quante` digits starting at `da` into `valore` and fails at the first non-digit, so "07"
// gives 7; the caller must keep the range inside `s`.
bool Cifre(const std::string& s, std::size_t da, std::size_t quante, int& valore) {
  valore = 0;
  for (std::size_t i = da; i < da + quante; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    valore = valore * 10 + (s[i] - '0');
  }
  return true;
}

// Expects `mese` in 1..12; a year divisible by 100 but not by 400 is not leap, so February of 1900
// has 28 days and of 2000 has 29.
int GiorniDelMese(int mese, int anno) {
  static constexpr int kGiorni[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool bisestile = (anno % 4 == 0 && anno % 100 != 0) || anno % 400 == 0;
  return mese == 2 && bisestile ? 29 : kGiorni[mese - 1];
}
}  // namespace

std::optional<TData> LeggiData(const std::string& testo) {
  // The length and slash checks come first so that every index Cifre reads exists.
  if (testo.size() != 10 || testo[2] != '/' || testo[5] != '/') return std::nullopt;
  TData d;
  if (!Cifre(testo, 0, 2, d.giorno) || !Cifre(testo, 3, 2, d.mese) || !Cifre(testo, 6, 4, d.anno))
    return std::nullopt;
  // Year 0 is no calendar year.
  if (d.anno < 1 || d.mese < 1 || d.mese > 12 || d.giorno < 1 || d.giorno > GiorniDelMese(d.mese, d.anno))
    return std::nullopt;
  return d;
}

bool DataValida(const std::string& testo) { return LeggiData(testo).has_value(); }

// Matches the trimmed name against each month's name regardless of ASCII case and gives "/03/" for
// the third; empty when none matches.
std::string PezzoMese(const std::string& mese) {
  const std::string cercato = Testo::MinuscoleAscii(Testo::Trim(mese));
  for (int i = 0; i < 12; ++i) {
    if (Testo::MinuscoleAscii(kNomiMesi[i]) != cercato) continue;
    char pezzo[8];
    std::snprintf(pezzo, sizeof pezzo, "/%02d/", i + 1);
    return pezzo;
  }
  return {};
}

// Accepts only two digits from 01 to 31 whatever the month, so "7" and "32" are refused.
bool GiornoSelezionabile(const std::string& giorno) {
  const std::string g = Testo::Trim(giorno);
  int n = 0;
  return g.size() == 2 && Cifre(g, 0, 2, n) && n >= 1 && n <= 31;
}

// An unknown month gives an empty text, which Controlla then reports as a date that does not
// exist; day and year are checked only there.
std::string CostruisciData(const std::string& giorno, const std::string& mese, const std::string& anno) {
  const std::string pezzo = PezzoMese(mese);
  if (pezzo.empty()) return {};
  return Testo::Trim(giorno) + pezzo + Testo::Trim(anno);
}

namespace {
// The first fault ends the checking: a refused start leaves the end empty.
TIntervallo Controlla(std::string inizio, const std::function<std::string()>& fine) {
  TIntervallo r;
  r.inizio = std::move(inizio);
  const std::optional<TData> dInizio = LeggiData(r.inizio);
  if (!dInizio) {
    r.esito = TEsitoIntervallo::InizioInesistente;
    return r;
  }
  r.fine = fine();
  const std::optional<TData> dFine = LeggiData(r.fine);
  if (!dFine)
    r.esito = TEsitoIntervallo::FineInesistente;
  else if (dInizio->Numero() > dFine->Numero())
    r.esito = TEsitoIntervallo::Invertito;
  return r;
}

const char* const kDataValida =
    "Per poter visualizzare il riepilogo \xE8 necessario indicare una data valida.";
}  // namespace

TIntervallo CostruisciIntervallo(const std::string& giornoInizio, const std::string& meseInizio,
                                 const std::string& annoInizio, const std::string& giornoFine,
                                 const std::string& meseFine, const std::string& annoFine) {
  // The end's date is built only if the start is accepted.
  return Controlla(CostruisciData(giornoInizio, meseInizio, annoInizio),
                   [&] { return CostruisciData(giornoFine, meseFine, annoFine); });
}

TIntervallo ControllaIntervallo(const std::string& inizio, const std::string& fine) {
  return Controlla(inizio, [&] { return fine; });
}

std::string MessaggioIntervallo(const TIntervallo& intervallo) {
  const std::string inizio = Testo::Trim(intervallo.inizio);
  const std::string fine = Testo::Trim(intervallo.fine);
  switch (intervallo.esito) {
    case TEsitoIntervallo::InizioInesistente:
      return "Attenzione: la data " + inizio + " di inizio intervallo non esiste.\n\r\n\r" + kDataValida;
    case TEsitoIntervallo::FineInesistente:
      return "Attenzione: la data " + fine + " di fine intervallo non esiste.\n\r\n\r" + kDataValida;
    case TEsitoIntervallo::Invertito:
      return "Attenzione: la data di fine intervallo (" + fine +
             ") non pu\xF2 essere anteriore a quella di inizio intervallo (" + inizio +
             ").\n\r\n\rPer poter visualizzare il riepilogo \xE8 necessario indicare un intervallo di tempo "
             "valido.";
    case TEsitoIntervallo::Valido:
      break;
  }
  // A valid interval gives an empty message.
  return {};
}
