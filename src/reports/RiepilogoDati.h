#pragma once
// The list report "Riepilogo dati".
#include <QString>
#include <QStringList>

class TRiepilogoDati {
 public:
  // Sets the title, the footer and the lines, prepares the report afresh and
  // prints it after the print dialog.
  void Stampa(const QString& titolo, const QStringList& righe);
};
