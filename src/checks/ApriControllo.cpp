/*
 * Routes a code to one of two check dialogs. The trimmed code, converted to code page 1252, is
 * classified by Instradamento. The chosen dialog runs modally as a local object and is gone on
 * return.
 */
#include "checks/ApriControllo.h"

#include "checks/CodFisc.h"
#include "checks/PartitaIVA.h"
#include "core/checks/Instradamento.h"
#include "platform/Piattaforma.h"
#include "platform/TestoCampi.h"

void ApriControllo(QWidget* genitore, const QString& codice) {
  const QString rifilato = TestoCampi::Rifila(codice);
  if (Instradamento(Piattaforma::A1252(rifilato)) == TControllo::PartitaIva) {
    TfrmPartitaIva f(genitore, rifilato);
    Piattaforma::EseguiModale(&f);
  } else {
    TfrmCodFisc f(genitore, rifilato);
    Piattaforma::EseguiModale(&f);
  }
}
