// sorbatel-lettore: reads one report document in a process of its own, for
// the program and the command-line companion (see core/referti/Gabbia.h).
#include <unistd.h>

#include "core/referti/Gabbia.h"

#if defined(__SANITIZE_ADDRESS__)
#define SORBATEL_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SORBATEL_ASAN 1
#endif
#endif

#ifdef SORBATEL_ASAN
// The sanitizer build cannot bound the address space: resident memory and the
// largest allocation instead. A process ended for a hostile document is not
// a leak to report.
extern "C" const char* __asan_default_options() {
  return "hard_rss_limit_mb=1536:max_allocation_size_mb=256:detect_leaks=0";
}
#endif

// Ended at once: what the libraries still hold at exit is no one's concern
// (and not for the leak checker of the sanitizer build to report).
int main(int argc, char** argv) { ::_exit(Gabbia::Lettore(argc, argv)); }
