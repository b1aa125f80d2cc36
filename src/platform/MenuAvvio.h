#pragma once
// The start menu as the screens it opens see it: leaving the record screen
// or the summary's request shows the menu again, without either knowing the
// menu's screen.
#include <functional>

namespace MenuAvvio {
// Shows the start menu; nothing before the program set it.
void Mostra();
void Imposta(std::function<void()> mostra);
}  // namespace MenuAvvio
