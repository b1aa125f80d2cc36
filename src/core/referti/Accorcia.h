#pragma once
// A report's text made to fit a record's field, never cut silently: the row
// keeps the whole text beside the shortened one, for the review to show.
// Texts are Windows-1252 bytes.
#include <cstddef>
#include <string>

#include "core/referti/Referto.h"

// The text in at most `capacita` characters, shortened where it harms least:
// blanks beside ":", ";" and a range's dash taken out; then, for a
// reference (`fasce`), the words that name a band before its numbers, the
// last band's first; then the end, at a blank or separator. Whatever took a
// word or a number away ends with "…", which no reading takes for a value or
// a reference, so a shortened text is never read to a wrong mark. The text
// itself when it fits.
std::string Accorciato(const std::string& testo, std::size_t capacita, bool fasce);

// The row's result, unit and reference shortened to their fields, the whole
// texts kept in the row's ...Intero fields.
void AccorciaRiga(TRigaReferto& riga);
