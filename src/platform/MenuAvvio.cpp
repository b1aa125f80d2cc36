/*
 * Holds a single callback in a function-local static; Imposta replaces it, and Mostra runs it only
 * once it has been set.
 */
#include "platform/MenuAvvio.h"

#include <utility>

namespace MenuAvvio {
namespace {
std::function<void()>& Azione() {
  static std::function<void()> mostra;
  return mostra;
}
}  // namespace

void Mostra() {
  if (Azione()) Azione()();
}

void Imposta(std::function<void()> mostra) { Azione() = std::move(mostra); }
}  // namespace MenuAvvio
