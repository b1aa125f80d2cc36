#pragma once
// The list report "Riepilogo dati": a title on the first page, the lines in
// one memo that runs on over as many pages as it needs, and the print date
// once after the last line; at the foot of every page the title again with
// the page's number. A4 landscape.
#include <QString>
#include <QStringList>

#include "reports/Report.h"

class TRiepilogoDati {
 public:
  // Pitch of a memo line: Courier New 8 pt, about 3.392 mm.
  static constexpr double kAltezzaRiga = 12.822;
  // Room left under the memo inside its band.
  static constexpr double kMargineBanda = 10;

  TRiepilogoDati();

  // Sets the title, the footer and the lines with the memo's and the band's
  // heights, replacing whatever the last print set.
  void Prepara(const QString& titolo, const QStringList& righe);
  // Prepares the report afresh and prints it after the print dialog; false
  // when the user cancelled.
  bool Stampa(const QString& titolo, const QStringList& righe);

  const Report::TReport& Modello() const { return report_; }

 private:
  Report::TReport report_;
};
