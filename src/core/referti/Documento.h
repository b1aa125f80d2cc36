#pragma once
// A laboratory report file of any kind the import accepts, told by its
// content rather than its name: a structured HL7 CDA document (an XML file,
// or embedded in a PDF as the Fascicolo Sanitario Elettronico delivers it),
// else a PDF read from its page.
#include <string>

#include "core/referti/Referto.h"

// How a report was read, as the command line names it: "CDA", "OCR" (at
// least one page read from its picture) or "testo".
const char* OrigineReferto(const TReferto& referto);

// Reads the file at `percorso` (a path in the local encoding). An XML file
// is read as a CDA document; a PDF whose embedded files include a CDA
// laboratory report is read from that document (the page is left for the
// eye); any other PDF as LeggiReferto reads it. When an XML file cannot be
// read, `motivo` says why (Windows-1252) and NonLeggibile is returned;
// otherwise `motivo` is left empty. A PDF read from its pages tells each page
// to `avanzamento`.
TLetturaReferto LeggiDocumento(const std::string& percorso, TReferto& referto, std::string& motivo,
                               const TAvanzamento& avanzamento = TAvanzamento());
