#pragma once
// The dates of a summary request: dd/mm/yyyy texts, the Italian month names
// of the month selectors and the interval built from a day, a month and a year.
#include <optional>
#include <string>

struct TData {
  int giorno = 0;
  int mese = 0;
  int anno = 0;
  // yyyymmdd: dates compare as these numbers do.
  int Numero() const { return anno * 10000 + mese * 100 + giorno; }
};

// The date a dd/mm/yyyy text stands for (two-digit day and month, four-digit
// year, "/" between them); none when the text has another form or names a day
// the month does not have (31/04, 29/02 of a common year).
std::optional<TData> LeggiData(const std::string& testo);
bool DataValida(const std::string& testo);

// The month names of the selectors, "Gennaio" to "Dicembre".
inline constexpr const char* kNomiMesi[12] = {"Gennaio",   "Febbraio", "Marzo",    "Aprile",
                                              "Maggio",    "Giugno",   "Luglio",   "Agosto",
                                              "Settembre", "Ottobre",  "Novembre", "Dicembre"};

// The month piece of a date, "/01/" to "/12/", for a month name compared
// trimmed and with the letters A..Z folded; empty for any other text.
std::string PezzoMese(const std::string& mese);
// A day of the selector: "01" to "31" once trimmed.
bool GiornoSelezionabile(const std::string& giorno);

// Trimmed day, month piece and trimmed year joined; empty when the month is
// none of the twelve names. The result is not checked: see DataValida.
std::string CostruisciData(const std::string& giorno, const std::string& mese, const std::string& anno);

enum class TEsitoIntervallo { Valido, InizioInesistente, FineInesistente, Invertito };

struct TIntervallo {
  std::string inizio;  // built start date
  std::string fine;    // built end date; empty when the start is refused
  TEsitoIntervallo esito = TEsitoIntervallo::Valido;
};

// Builds the start date and checks it, then the end date, then their order;
// the first fault ends the building. Equal dates are an interval of one day.
TIntervallo CostruisciIntervallo(const std::string& giornoInizio, const std::string& meseInizio,
                                 const std::string& annoInizio, const std::string& giornoFine,
                                 const std::string& meseFine, const std::string& annoFine);

// The same checks on two dates given whole (dd/mm/yyyy), as the command line
// takes them.
TIntervallo ControllaIntervallo(const std::string& inizio, const std::string& fine);

// What the request screen says of a refused interval (Windows-1252, lines
// broken as in its message box); empty for a valid one.
std::string MessaggioIntervallo(const TIntervallo& intervallo);
