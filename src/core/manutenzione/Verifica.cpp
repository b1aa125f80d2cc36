/*
 * Finds faults in an archive file that the program itself never writes. DifettiScheda checks one
 * record's raw length bytes and its alarm and date fields. VerificaArchivio runs it on each record
 * the archive's scan hands over, counting faults through a wrapper that also forwards them to the
 * caller. It then reports any bytes left after the last whole record as a fault of record 0.
 */
#include "core/manutenzione/Verifica.h"

#include "core/archive/Archivio.h"
#include "core/archive/Scheda.h"
#include "core/common/Testo.h"
#include "core/summary/Intervallo.h"

void DifettiScheda(const TScheda& scheda, int numero, const std::function<void(const TDifetto&)>& difetto) {
  for (int i = 0; i < kNumCampi; ++i) {
    const TCampoInfo& info = InfoCampo(static_cast<Campo>(i));
    // The first byte at each field's offset is that field's stored length.
    const unsigned lunghezza = scheda.Byte()[info.offset];
    if (lunghezza > info.capacita)
      difetto({numero, std::string(info.nome) + ": lunghezza " + std::to_string(lunghezza) +
                           " oltre la capienza del campo (" + std::to_string(info.capacita) + ")"});
  }
  const std::string allarme = scheda.Leggi(Campo::Allarme);
  if (allarme != kAllarmeSi && allarme != kAllarmeNo)
    difetto({numero, "Allarme: \"" + allarme + "\" non \xE8 n\xE9 \"" + kAllarmeSi + "\" n\xE9 \"" +
                         kAllarmeNo + "\""});
  for (Campo c : {Campo::DataRef, Campo::Data}) {
    const std::string data = scheda.Leggi(c);
    if (!DataValida(data))
      difetto({numero, std::string(InfoCampo(c).nome) + ": \"" + data + "\" non \xE8 una data gg/mm/aaaa"});
  }
}

int VerificaArchivio(const TArchivio& archivio, long long lunghezzaFile,
                     const std::function<void(const TDifetto&)>& difetto) {
  int trovati = 0;
  // The tail fault also goes through this wrapper, so the count returned includes it.
  auto conta = [&](const TDifetto& d) {
    ++trovati;
    difetto(d);
  };
  archivio.Scorri([&](const TScheda& s, int n) { DifettiScheda(s, n, conta); });
  const long long dimensione = static_cast<long long>(TScheda::kDimensione);
  // For example, a file two records long plus 5 bytes gives a tail of 5, reported after record 2.
  const long long coda = lunghezzaFile % dimensione;
  if (coda != 0)
    conta({0, "coda incompleta di " + std::to_string(coda) + " byte dopo la scheda " +
                  std::to_string(lunghezzaFile / dimensione) +
                  " (la prossima scheda aggiunta la sovrascrive)"});
  return trovati;
}
