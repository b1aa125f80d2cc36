// One archive record as any other tool or a damaged disk may leave it: every
// reader of a record must take it without fault, and what a reader gets back
// must survive being written into a record again.
#include "core/archive/Scheda.h"

#include <algorithm>
#include <cstring>

#include "Bersaglio.h"
#include "core/common/Testo.h"
#include "core/common/Utf8.h"
#include "core/lists/Righe.h"
#include "core/lists/Selezione.h"
#include "core/manutenzione/Verifica.h"
#include "core/output/Esportazione.h"
#include "core/trends/Andamento.h"
#include "core/trends/Tabella.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dati, std::size_t n) {
  TScheda s;
  std::memcpy(s.Byte().data(), dati, std::min(n, TScheda::kDimensione));

  TScheda copia;
  for (int i = 0; i < kNumCampi; ++i) {
    const Campo c = static_cast<Campo>(i);
    const std::string testo = s.Leggi(c);
    VERIFICA(testo.size() <= InfoCampo(c).capacita);
    VERIFICA(Testo::Trim(testo) == testo);
    // The record screen shows the text as Unicode and stores it back: every
    // byte, the five the code page leaves undefined included, comes back.
    std::string indietro;
    VERIFICA(Utf8::A1252(Utf8::Da1252(testo), indietro) && indietro == testo);
    copia.Scrivi(c, testo);
  }
  for (int i = 0; i < kNumCampi; ++i)
    VERIFICA(copia.Leggi(static_cast<Campo>(i)) == s.Leggi(static_cast<Campo>(i)));

  const std::string riga = RigaScheda(s);
  VERIFICA(riga.size() >= 140);
  VERIFICA(Allarmante(s) == Allarmante(copia));
  const Esportazione::TCelle celle = Esportazione::CelleScheda(s);
  VERIFICA(!Esportazione::Documento({celle}).empty());
  int difetti = 0;
  DifettiScheda(s, 1, [&](const TDifetto&) { ++difetti; });
  DifettiScheda(copia, 1, [&](const TDifetto&) { --difetti; });
  VERIFICA(difetti >= 0);  // a rewritten record has no fault the original lacked

  const TTabellaMedico tabella = TabellaMedico({s, copia});
  for (const TRigaTabella& r : tabella.righe) VERIFICA(r.celle.size() == tabella.date.size());
  const TDatiAndamento andamento = DatiAndamento({s, copia}, s.Leggi(Campo::DataRef), s.Leggi(Campo::Data));
  VERIFICA(andamento.punti.size() + andamento.esclusi.size() == 2);
  return 0;
}
