// Text from the command line, whatever bytes it holds: read as UTF-8 into
// the archive's Windows-1252, or as a password into bytes.
#include "core/common/Utf8.h"

#include <algorithm>

#include "Bersaglio.h"
#include "core/access/Accesso.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dati, std::size_t n) {
  const std::string utf8 = Bersaglio::Testo(dati, n);
  std::string byte;
  if (Utf8::A1252(utf8, byte)) {
    VERIFICA(byte.size() <= utf8.size());
    // Unless a character became '?', the bytes are the text again.
    if (std::count(byte.begin(), byte.end(), '?') == std::count(utf8.begin(), utf8.end(), '?'))
      VERIFICA(Utf8::Da1252(byte) == utf8);
  }
  std::string password;
  if (Accesso::DaUtf8(utf8, password)) {
    VERIFICA(password.size() <= utf8.size());
    std::string indietro;  // the bytes as code points 0..255, back to UTF-8
    for (unsigned char b : password) {
      if (b < 0x80) {
        indietro += static_cast<char>(b);
      } else {
        indietro += static_cast<char>(0xC0 | (b >> 6));
        indietro += static_cast<char>(0x80 | (b & 0x3F));
      }
    }
    VERIFICA(indietro == utf8);
  }
  return 0;
}
