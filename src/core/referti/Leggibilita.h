#pragma once
// Whether a page's text layer is the text printed on it. A PDF whose fonts
// carry no usable map to Unicode shows a clean page and gives "glyph soup"
// as its text: symbols, control characters, letters shifted to others. Such
// a page is read as a picture instead.
#include <string>
#include <vector>

namespace Leggibilita {

// What the check counted on a page, for the tests and the bench.
struct TEsame {
  int caratteri = 0;  // every character of the page's words
  int usuali = 0;     // letters, digits and the signs reports print
  int lettere = 0;    // Latin letters, accented ones included
  int vocali = 0;
  int parole = 0;
  int note = 0;  // words every Italian report is made of ("di", "data", "mg/dl", ...)
  bool leggibile = true;
};

// Looks at one page's words (UTF-8, as the text layer gives them). A page
// with too little text to judge is taken as readable: the check turns a page
// over to OCR only on clear evidence.
TEsame Esamina(const std::vector<std::string>& paroleUtf8);

}  // namespace Leggibilita
