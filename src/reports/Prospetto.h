#pragma once
// The doctor's table "Tabella dei risultati": an A4 landscape page per block
// of the table, one row per exam and unit with its reference, one column per
// sampling date, the results marked above (▲), below (▼) or outside (●) their
// reference; two results of one day stand one under the other, each with its
// own mark. Columns that do not fit go on to further pages, and rows that do
// not fit too, the headings repeated on each; every page carries the title,
// the print date and "Pagina x di y".
#include <QString>

#include "core/trends/Tabella.h"
#include "reports/Report.h"

struct TTitoloProspetto {
  QString paziente;
  QString codFisc;
  QString inizio;  // dd/mm/yyyy
  QString fine;    // dd/mm/yyyy
};

class TProspetto {
 public:
  // Widths of the row headings and of a date column, in report units.
  static constexpr double kLarghezzaEsame = 68 * Report::kUnitaPerMm;
  static constexpr double kLarghezzaData = 23 * Report::kUnitaPerMm;

  TProspetto();

  // How many date columns one page holds.
  static int DatePerPagina();

  // Lays the table out on pages, replacing whatever the last print set.
  void Prepara(const TTabellaMedico& tabella, const TTitoloProspetto& titolo);
  // Prepares the table and prints it after the print dialog; false when the
  // user cancelled or the printer could not be opened.
  bool Stampa(const TTabellaMedico& tabella, const TTitoloProspetto& titolo);

  const Report::TReport& Modello() const { return report_; }

 private:
  Report::TReport report_;
};
