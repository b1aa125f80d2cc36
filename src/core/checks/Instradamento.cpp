/*
 * Routes the trimmed field text: blank, digits only (any length) to VAT, otherwise fiscal code.
 */
#include "core/checks/Instradamento.h"

#include "core/common/Testo.h"

TControllo Instradamento(const std::string& testo) {
  std::string t = Testo::Trim(testo);
  if (t.empty()) return TControllo::CodFiscVuoto;
  return Testo::SoloCifre(t) ? TControllo::PartitaIva : TControllo::CodFisc;
}
