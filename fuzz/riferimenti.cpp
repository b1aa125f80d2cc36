// A result read against its reference values: both are free text on the
// record, so any bytes may reach the reading. Result, reference, the record's
// unit and exam, cut at NULs; the first byte of the exam picks the patient.
// The reading must not change when letters change case or blanks are added
// where a person might add them, and what it reports must be sane numbers.
#include "core/ranges/Riferimenti.h"

#include <algorithm>
#include <cmath>

#include "Bersaglio.h"
#include "core/common/Testo.h"
#include "core/ranges/Lettura.h"
#include "core/ranges/Unita.h"

namespace {
void Sensato(const TIntervalloValori& i) {
  for (const TEstremo& e : {i.min, i.max}) VERIFICA(!e.finito || std::isfinite(e.valore));
  if (i.min.finito && i.max.finito) VERIFICA(i.min.valore <= i.max.valore);
}

bool Cifra(char c) { return c >= '0' && c <= '9'; }

// Every blank doubled.
std::string BianchiDoppi(const std::string& s) {
  std::string r;
  for (char c : s) {
    r += c;
    if (c == ' ') r += ' ';
  }
  return r;
}

// Blanks around ";" and around a "-" that follows a digit ("3-5" as "3 - 5").
std::string BianchiAttorno(const std::string& s) {
  std::string r;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == ';' || (s[i] == '-' && i > 0 && Cifra(s[i - 1]))) {
      r += ' ';
      r += s[i];
      r += ' ';
    } else {
      r += s[i];
    }
  }
  return r;
}

TContesto Paziente(unsigned char scelta, const std::string& unita, const std::string& esame) {
  TContesto c;
  c.unita = unita;
  c.esame = esame;
  switch (scelta % 4) {
    case 1:
      c.sesso = TSesso::Femmina, c.eta = 38, c.etaMesi = 460, c.etaGiorni = 14000;
      break;
    case 2:
      c.sesso = TSesso::Maschio, c.eta = 6, c.etaMesi = 75, c.etaGiorni = 2290;
      break;
    case 3:
      c.sesso = TSesso::Femmina, c.eta = 0, c.etaMesi = 0, c.etaGiorni = 12;
      break;
    default:
      break;
  }
  return c;
}

void Lettura(const TLettura& l) {
  if (l.valore) Sensato(*l.valore);
  if (l.intervallo) Sensato(*l.intervallo);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dati, std::size_t n) {
  const std::vector<std::string> p = Bersaglio::Pezzi(Bersaglio::Testo(dati, n), '\0', 4);
  const std::string risultato = p[0];
  const std::string riferimento = p.size() > 1 ? p[1] : std::string();
  const std::string unita = p.size() > 2 ? p[2] : std::string();
  const std::string esame = p.size() > 3 ? p[3] : std::string();
  if (const auto v = LeggiNumero(risultato)) VERIFICA(std::isfinite(*v));
  if (const auto r = LeggiRisultato(risultato)) Sensato(*r);
  if (const auto r = LeggiRiferimento(riferimento)) Sensato(*r);
  RiferimentoRiconoscibile(riferimento);
  if (const auto v = Converti(esame, 1.5, unita, riferimento)) VERIFICA(std::isfinite(*v));
  // A unit is the same as itself and as its canonical spelling, which spells itself; sameness is symmetric.
  const std::string canonica = UnitaCanonica(unita);
  VERIFICA(StessaUnita(unita, unita) && StessaUnita(unita, canonica) && StessaUnita(canonica, unita));
  VERIFICA(UnitaCanonica(canonica) == canonica);
  VERIFICA(StessaUnita(unita, riferimento) == StessaUnita(riferimento, unita));

  const TContesto contesto = Paziente(esame.empty() ? 0 : static_cast<unsigned char>(esame[0]), unita, esame);
  const TLettura l = Leggi(risultato, riferimento, contesto);
  Lettura(l);
  VERIFICA(ValutaRisultato(risultato, riferimento) == Leggi(risultato, riferimento, TContesto{}).valutazione);
  // The same texts in capitals, with doubled blanks, with blanks around separators read alike.
  for (auto muta :
       {+[](const std::string& s) { return Testo::MaiuscoleAscii(s); }, &BianchiDoppi, &BianchiAttorno}) {
    const TLettura m = Leggi(muta(risultato), muta(riferimento), contesto);
    Lettura(m);
    VERIFICA(m.valutazione == l.valutazione);
  }
  return 0;
}
