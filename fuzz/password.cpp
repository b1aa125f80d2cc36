// The password store's text as a damaged or hand-edited file may hold it:
// the login reads "Valore" of "Accesso" and deciphers it; the change of
// password rewrites that one value and must leave the rest readable as it was.
#include "Bersaglio.h"
#include "core/access/Accesso.h"
#include "core/access/Crypt.h"
#include "core/access/Ini.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dati, std::size_t n) {
  const std::string testo = Bersaglio::Testo(dati, n);
  const std::string valore = Ini::LeggiValore(testo, Accesso::kSezione, Accesso::kChiave);
  try {
    (void)Crypt::DecryptFromHex(valore);
  } catch (const Crypt::EConversione&) {
  }

  const std::string nuovo = Crypt::EncryptToHex(Accesso::FormaNormale("nuova password"));
  const std::string scritto = Ini::ImpostaValore(testo, Accesso::kSezione, Accesso::kChiave, nuovo);
  VERIFICA(Ini::LeggiValore(scritto, Accesso::kSezione, Accesso::kChiave) == nuovo);
  VERIFICA(Ini::ImpostaValore(scritto, Accesso::kSezione, Accesso::kChiave, nuovo) == scritto);
  // Another key of the section and a key of another section read as before.
  for (const char* sezione : {Accesso::kSezione, "Altro"})
    VERIFICA(Ini::LeggiValore(scritto, sezione, "Chiave") == Ini::LeggiValore(testo, sezione, "Chiave"));
  return 0;
}
