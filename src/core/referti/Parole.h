#pragma once
// The rows and data of a laboratory report found in its words and their
// positions, whichever way the words were read (text layer or OCR). Plain
// C++: the same reading runs on any list of words.
#include <string>
#include <vector>

#include "core/referti/Referto.h"

struct TParolaReferto {
  std::string testo;  // Windows-1252, no blanks inside
  // The word's box in points, y growing downwards from the top of its page.
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  int pagina = 0;
  bool ocr = false;        // read from a picture: its row is marked daVerificare
  bool grassetto = false;  // printed in a bold face (where the PDF names its font)
  bool rosso = false;      // printed in red (seen on the page's picture)
  // The printed line the word belongs to, as OCR found it (unique within a
  // report); -1 when the line is to be found from the words' heights.
  int riga = -1;
};

// A ruling line drawn on a page, in points, y growing downwards: vertical
// when x0 == x1, horizontal when y0 == y1.
struct TSegmento {
  int pagina = 0;
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// Fills the report's data and appends its rows, reading the words page by
// page in the order of their pages. True when at least one row was found.
// Any list of words is accepted: boxes that are not numbers are left out.
// `rigature`: the ruling lines found on the pages' pictures, where they were
// looked for; a vertical one across a table's body parts two columns.
bool LeggiParole(const std::vector<TParolaReferto>& parole, TReferto& referto,
                 const std::vector<TSegmento>& rigature = {});

// A date as reports write it ("5/3/2024", "05-03-2024", "05.03.2024",
// "5 marzo 2024" as one text, "2024-03-05") in dd/mm/yyyy; empty when it is
// not a calendar date with a four-digit year.
std::string NormalizzaData(const std::string& testo);
