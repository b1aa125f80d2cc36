#pragma once
// The record card "Scheda Esame Clinico": one A4 portrait page with the
// thirteen fields of a test record in framed rows and the print date under
// them.
#include <QString>
#include <QStringList>

#include "reports/Report.h"

class TSchedaEsame {
 public:
  // The value memos, top to bottom, named as the record screen's fields.
  static const QStringList& Campi();
  // Their row labels, in the same order.
  static const QStringList& Etichette();

  TSchedaEsame();

  // Sets the thirteen values (in the order of Campi; missing ones print
  // empty) and the print date in `txtCalce`.
  void Prepara(const QStringList& valori);
  // Prepares the card and prints it after the print dialog; false when the
  // user cancelled.
  bool Stampa(const QStringList& valori);

  const Report::TReport& Modello() const { return report_; }

 private:
  Report::TReport report_;
};
