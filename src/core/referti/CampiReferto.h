#pragma once
// The report's own data as its header prints them, in the forms that need
// more than a label and the word after it: a name given on two labels
// ("Cognome:" and "Nome:") and dates with a two-digit year.
#include <string>
#include <vector>

namespace CampiReferto {

// A date printed with a two-digit year ("04/11/24", "4-11-24", "04.11.24")
// in dd/mm/yyyy: the century that puts it latest without passing `anno`,
// the year it is read in, since a sampling or a report date is never in the
// future. Empty when it is not such a date or `anno` is not a year.
std::string DataDueCifre(const std::string& testo, int anno);

// The patient as the reader writes it, surname first, from a surname and a
// name read on labels of their own; empty unless both are there.
std::string Paziente(const std::string& cognome, const std::string& nome);

}  // namespace CampiReferto
