#pragma once
// The check of the code in a screen's fiscal-code field, as both the record
// screen and the summary request open it.
#include <QString>

class QWidget;

// Opens modally, over `genitore`, the VAT-number check when the trimmed
// `codice` reads as a VAT number and the fiscal-code check otherwise, the
// code already in its field.
void ApriControllo(QWidget* genitore, const QString& codice);
