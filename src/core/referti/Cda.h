#pragma once
// A laboratory report as a structured HL7 CDA R2 document (the Italian
// "Referto di Medicina di Laboratorio" of the Fascicolo Sanitario
// Elettronico): every value read exactly from the document's entries, with
// no layout to guess. Texts come out as Windows-1252 bytes.
//
// The document is outside bytes: it is read only from memory, with no DTD
// processing, no entity but the five predefined ones and character
// references, nothing ever loaded from a file or the network; a document
// declaring a DTD is refused outright.
#include <cstddef>
#include <string>

#include "core/referti/Referto.h"

namespace Cda {

// Larger documents are refused before any parsing.
inline constexpr std::size_t kDimensioneMassima = 5u * 1024 * 1024;

enum class TEsito {
  Letto,         // a laboratory report with at least one result
  TroppoGrande,  // over kDimensioneMassima
  NonValido,     // not well-formed XML, or nested beyond reason
  Dtd,           // declares a DTD (entities, external files): never read
  NonReferto,    // XML, but not a CDA laboratory report
  NessunEsame    // a laboratory report without any result
};

// Reads the document's bytes into `referto` (emptied first). On Letto the
// report is marked strutturato and its rows are in document order.
TEsito Leggi(const std::string& byte, TReferto& referto);

// What to tell the person for an outcome other than Letto (Windows-1252).
std::string Messaggio(TEsito esito);

// Whether bytes look like an XML document rather than a PDF: after an
// optional byte-order mark and blanks, the first character is '<'.
bool SembraXml(const std::string& inizio);

// A UCUM unit in the form Italian reports print it ("10*3/uL" as
// "10^3/µL", "u[IU]/mL" as "µUI/mL", "ug/dL" as "µg/dL", "1" as nothing);
// UTF-8 in, Windows-1252 out; units it does not know stay as given.
std::string UnitaStampata(const std::string& ucum);

// An HL7 decimal ("6.40", "-0.5", "1e3") with a decimal comma and the digits
// as given ("6,40"); empty for anything that is not a plain decimal.
std::string DecimaleStampato(const std::string& valore);

}  // namespace Cda
