#pragma once
// Report fields: the patient, the fiscal code, the dates, the number and the
// signer, from the labels a report's header prints them under ("Paziente:",
// "Cognome e Nome :", "Cognome:" with "Nome:", "Data Prelievo", "Data
// Accett." ...), beside their values or above them in a boxed header.
#include <cstddef>
#include <vector>

#include "core/referti/Linee.h"
#include "core/referti/Referto.h"

namespace LetturaParole {

// Whether a line holds a label of the report's data.
bool HaEtichetta(const TLinea& l);

// Fills the report's data from its lines. A two-digit year takes the latest
// century not past the latest of the report's own dates printed with four
// digits, or without any not past `anno`, the year the report is read in.
void LeggiDati(const std::vector<TLinea>& linee, int anno, TReferto& referto);

// The year the report is read in, from the clock.
int AnnoCorrente();

// Who signed the report: after "Firmato digitalmente da" anywhere, or a
// director's or a doctor's name on the lines from `dopo` (the one after the
// last row) on.
std::string Firmatario(const std::vector<TLinea>& linee, size_t dopo);

}  // namespace LetturaParole
