#pragma once
// Which check the button beside a fiscal-code field opens.
#include <string>

enum class TControllo { CodFiscVuoto, PartitaIva, CodFisc };

// Applied to the trimmed text of the field: blank opens the fiscal-code check
// empty, digits only open the VAT-number check, anything else the fiscal-code check.
TControllo Instradamento(const std::string& testo);
