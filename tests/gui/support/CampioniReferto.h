#pragma once
// Laboratory reports written as PDFs by the tests, in the layouts laboratories
// use, each with what a reading must find in it.
#include <QString>
#include <vector>

#include "core/referti/Referto.h"

// A text at x points from the left edge; a line's texts share its height.
struct TTestoCampione {
  double x;
  QString testo;
  bool grassetto = false;
};
using TLineaCampione = std::vector<TTestoCampione>;

struct TCampioneReferto {
  std::vector<std::vector<TLineaCampione>> pagine;
  bool scansione = false;  // every page a picture, no text layer
  TReferto atteso;         // Windows-1252, as the reading gives it
};

// Column headings, sections, a star beside the values out of range.
TCampioneReferto CampioneColonne();
// An unnamed H / L column, two pages with the patient's header repeated.
TCampioneReferto CampioneSegnalazioni();
// "name value unit (reference)" lines, qualitative urine results.
TCampioneReferto CampioneUrine();
// A scanned page: headings and rows in a picture.
TCampioneReferto CampioneScansione();

// Writes the sample as an A4 PDF; false when the file cannot be written.
bool ScriviCampione(const TCampioneReferto& campione, const QString& file);
