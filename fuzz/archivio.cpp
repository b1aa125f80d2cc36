// The whole-archive scans over a file of any bytes and any length: every
// screen that reads the archive in file order goes through one of these,
// and what they return is checked against the file's own bytes.
#include "core/archive/Archivio.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "Bersaglio.h"
#include "core/common/Testo.h"
#include "core/lists/Righe.h"
#include "core/lists/Selezione.h"
#include "core/manutenzione/Verifica.h"
#include "core/output/Esportazione.h"
#include "core/summary/Intervallo.h"
#include "core/summary/Riepilogo.h"
#include "core/trends/Andamento.h"

namespace {
// One archive file for the whole run, on a memory file system when there is one.
const std::string& Percorso() {
  static const std::string percorso = [] {
    std::string modello =
        (access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") + std::string("/sorbatel-fuzz-XXXXXX");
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

  // The scan hands over each whole record once, in order, byte for byte.
  std::vector<TScheda> schede;
  archivio.Scorri([&](const TScheda& s, int numero) {
    VERIFICA(numero == static_cast<int>(schede.size()) + 1);
    VERIFICA(std::memcmp(s.Byte().data(), dati + (numero - 1) * TScheda::kDimensione, TScheda::kDimensione) ==
             0);
    schede.push_back(s);
  });
  VERIFICA(static_cast<int>(schede.size()) == conta);

  // The lists show one line per chosen record, in file order, and no other:
  // compared with the lines of the records just read one by one.
  const std::vector<std::string> righe = RigheScelte(archivio, [](const TScheda&) { return true; });
  VERIFICA(static_cast<int>(righe.size()) == conta);
  for (int i = 0; i < conta; ++i) VERIFICA(righe[i] == RigaScheda(schede[i]));
  std::vector<std::string> allarmanti;
  for (const TScheda& s : schede)
    if (Allarmante(s)) allarmanti.push_back(RigaScheda(s));
  VERIFICA(RigheScelte(archivio, Allarmante) == allarmanti);
  // Every line a list shows leads back to its record, the first of equal
  // lines (equal once trimmed), and to no record with another line.
  for (std::size_t i = 0; i < righe.size(); ++i) {
    const std::string cercata = Testo::Trim(righe[i]);
    int primo = 0;
    CercaRiga(archivio, righe[i], [&](const TScheda& s, int numero) {
      if (!primo) primo = numero;
      VERIFICA(Testo::Trim(RigaScheda(s)) == cercata && s.Byte() == schede[numero - 1].Byte());
    });
    VERIFICA(primo >= 1 && primo <= static_cast<int>(i) + 1 && Testo::Trim(righe[primo - 1]) == cercata);
  }

  // The check reports each damaged record, under its own number, and only
  // those; a length byte past its field's room is read from the file's bytes.
  std::set<int> attesi;
  for (int numero = 1; numero <= conta; ++numero) {
    const std::uint8_t* byte = dati + (numero - 1) * TScheda::kDimensione;
    const TScheda& s = schede[numero - 1];
    bool guasta = false;
    for (int c = 0; c < kNumCampi; ++c) {
      const TCampoInfo& info = InfoCampo(static_cast<Campo>(c));
      guasta = guasta || byte[info.offset] > info.capacita;
    }
    const std::string allarme = s.Leggi(Campo::Allarme);
    guasta = guasta || (allarme != kAllarmeSi && allarme != kAllarmeNo) ||
             !DataValida(s.Leggi(Campo::Data)) || !DataValida(s.Leggi(Campo::DataRef));
    if (guasta) attesi.insert(numero);
  }
  std::set<int> segnalati;
  int difetti = 0;
  bool coda = false;
  const int trovati = VerificaArchivio(archivio, static_cast<long long>(n), [&](const TDifetto& d) {
    ++difetti;
    VERIFICA(d.scheda >= 0 && d.scheda <= conta && !d.descrizione.empty());
    if (d.scheda == 0)
      coda = true;
    else
      segnalati.insert(d.scheda);
  });
  VERIFICA(trovati == difetti);
  VERIFICA(segnalati == attesi);
  VERIFICA(coda == (n % TScheda::kDimensione != 0));

  // The export hands over each record once, in order.
  int esportate = 0;
  Esportazione::RigheArchivio(
      archivio, [&](int numero, const Esportazione::TCelle&) { VERIFICA(numero == ++esportate); });
  VERIFICA(esportate == conta);

  // A summary and a trend of the first record's patient and exam: never more
  // lines or records than the archive holds.
  if (conta > 0) {
    const TScheda& prima = schede.front();
    const std::string codFisc = prima.Leggi(Campo::CodFisc);
    const std::string esame = prima.Leggi(Campo::Esame);
    for (const std::string& e : {esame, std::string()}) {
      try {
        const auto riepilogo =
            RigheRiepilogo(archivio, {codFisc, e, prima.Leggi(Campo::DataRef), prima.Leggi(Campo::Data)});
        VERIFICA(static_cast<int>(riepilogo.size()) <= conta);
      } catch (const EDataRiepilogo&) {
      }
    }
    const std::vector<TScheda> andamento = SchedeAndamento(archivio, codFisc, esame);
    VERIFICA(static_cast<int>(andamento.size()) <= conta);
    for (const TScheda& s : andamento)
      VERIFICA(
          std::any_of(schede.begin(), schede.end(), [&](const TScheda& t) { return t.Byte() == s.Byte(); }));
    (void)DatiAndamento(andamento, prima.Leggi(Campo::DataRef), prima.Leggi(Campo::Data));
    if (const auto trovato = EsameDellaRiga(archivio, codFisc, righe.front()))
      VERIFICA(std::any_of(schede.begin(), schede.end(),
                           [&](const TScheda& t) { return t.Leggi(Campo::Esame) == *trovato; }));
  }
  archivio.Chiudi();
  return 0;
}
