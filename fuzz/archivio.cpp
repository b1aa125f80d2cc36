// The whole-archive scans over a file of any bytes and any length: every
// screen that reads the archive in file order goes through one of these.
#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "Bersaglio.h"
#include "core/archive/Archivio.h"
#include "core/common/Testo.h"
#include "core/lists/Righe.h"
#include "core/lists/Selezione.h"
#include "core/manutenzione/Verifica.h"
#include "core/output/Esportazione.h"
#include "core/summary/Riepilogo.h"
#include "core/trends/Andamento.h"

namespace {
// One archive file for the whole run, on a memory file system when there is one.
const std::string& Percorso() {
  static const std::string percorso = [] {
    std::string modello = (access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") + std::string("/sorbatel-fuzz-XXXXXX");
    const int fd = mkstemp(modello.data());
    if (fd < 0) std::abort();
    close(fd);
    std::atexit([] { unlink(Percorso().c_str()); });
    return modello;
  }();
  return percorso;
}

void Scrivi(const std::string& percorso, const std::uint8_t* dati, std::size_t n) {
  const int fd = open(percorso.c_str(), O_WRONLY | O_TRUNC);
  if (fd < 0 || (n > 0 && write(fd, dati, n) != static_cast<ssize_t>(n)) || close(fd) != 0) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dati, std::size_t n) {
  Scrivi(Percorso(), dati, n);
  TArchivio archivio(Percorso());
  const int conta = archivio.Conta();
  VERIFICA(conta == static_cast<int>(n / TScheda::kDimensione));

  int visitate = 0;
  archivio.Scorri([&](const TScheda& s, int numero) {
    VERIFICA(numero == ++visitate);
    VERIFICA(std::memcmp(s.Byte().data(), dati + (numero - 1) * TScheda::kDimensione, TScheda::kDimensione) == 0);
  });
  VERIFICA(visitate == conta);

  // Every line a list shows leads back to its record, the first of equal lines.
  const std::vector<std::string> righe = RigheScelte(archivio, [](const TScheda&) { return true; });
  VERIFICA(static_cast<int>(righe.size()) == conta);
  for (std::size_t i = 0; i < righe.size(); ++i) {
    int primo = 0;
    CercaRiga(archivio, righe[i], [&](const TScheda&, int numero) {
      if (!primo) primo = numero;
    });
    VERIFICA(primo >= 1 && primo <= static_cast<int>(i) + 1);
  }
  (void)RigheScelte(archivio, Allarmante);

  int difetti = 0;
  VerificaArchivio(archivio, static_cast<long long>(n), [&](const TDifetto&) { ++difetti; });

  int esportate = 0;
  Esportazione::RigheArchivio(archivio, [&](int, const Esportazione::TCelle&) { ++esportate; });
  VERIFICA(esportate == conta);

  // A summary and a trend of the first record's patient and exam.
  if (conta > 0) {
    const TScheda prima = archivio.Leggi(1);
    const std::string codFisc = prima.Leggi(Campo::CodFisc);
    const std::string esame = prima.Leggi(Campo::Esame);
    for (const std::string& e : {esame, std::string()}) {
      try {
        (void)RigheRiepilogo(archivio, {codFisc, e, prima.Leggi(Campo::DataRef), prima.Leggi(Campo::Data)});
      } catch (const EDataRiepilogo&) {
      }
    }
    const std::vector<TScheda> schede = SchedeAndamento(archivio, codFisc, esame);
    (void)DatiAndamento(schede, prima.Leggi(Campo::DataRef), prima.Leggi(Campo::Data));
    if (!righe.empty()) (void)EsameDellaRiga(archivio, codFisc, righe.front());
  }
  archivio.Chiudi();
  return 0;
}
