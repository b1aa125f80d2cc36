// The cipher's reading of the stored hex text, whatever the store holds.
#include "core/access/Crypt.h"

#include "Bersaglio.h"
#include "core/common/Testo.h"

namespace {
bool Esadecimale(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dati, std::size_t n) {
  const std::string hex = Bersaglio::Testo(dati, n);
  const std::string pari = hex.substr(0, hex.size() / 2 * 2);  // a last single digit does not count
  bool tuttiEsadecimali = true;
  for (char c : pari) tuttiEsadecimali = tuttiEsadecimali && Esadecimale(c);
  try {
    const std::string chiaro = Crypt::DecryptFromHex(hex);
    VERIFICA(tuttiEsadecimali);
    VERIFICA(chiaro.size() == hex.size() / 2);
    VERIFICA(Crypt::EncryptToHex(chiaro) == Testo::MaiuscoleAscii(pari));
  } catch (const Crypt::EConversione&) {
    VERIFICA(!tuttiEsadecimali);
  }
  // Any bytes, taken as a password, come back from their hex text.
  VERIFICA(Crypt::DecryptFromHex(Crypt::EncryptToHex(hex)) == hex);
  return 0;
}
