/*
 * One file-local pointer holds the record screen that Attuale returns and Imposta sets.
 */
#include "platform/SchedaAperta.h"

namespace SchedaAperta {
namespace {
ISchedaAperta* gScheda = nullptr;
}

ISchedaAperta* Attuale() { return gScheda; }
void Imposta(ISchedaAperta* scheda) { gScheda = scheda; }

}  // namespace SchedaAperta
