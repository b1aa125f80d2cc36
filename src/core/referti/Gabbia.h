#pragma once
// Reports read in a cage: a document from outside (a PDF, a CDA document) is
// read by a small helper program, sorbatel-lettore, in a process of its own
// with bounded memory and time, which hands back only the plain data read. A
// document built to exhaust the reader (a stream inflating to gigabytes, a
// page that takes minutes) ends that process, never the program, and is
// reported as too large or damaged, with nothing changed.
//
// The helper is started with posix_spawn, not a bare fork: the screens'
// process has threads, and a fresh program image inherits none of their
// locks nor any of the program's memory. It gets the document as its
// standard input and a pipe as its standard output; its messages (poppler's,
// Tesseract's, Leptonica's) go nowhere.
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "core/referti/PagineReferto.h"
#include "core/referti/Referto.h"

namespace Gabbia {

// The reader's limits. Address space rather than resident memory is what a
// process can bound on Linux; a normal report needs a few hundred megabytes,
// OCR included, so this keeps every process of ours well below 2 GB resident.
inline constexpr std::size_t kMemoria = std::size_t(1536) * 1024 * 1024;
// CPU seconds, and the wall-clock seconds after which the program ends the
// reader itself (a process sleeping or blocked spends no CPU): a scanned
// report of several pages reads in well under this, and a document that
// would take longer ends within a minute.
inline constexpr int kSecondiCpu = 45;
inline constexpr int kSecondiMassimi = 50;
// A document file larger than this is not even handed to the reader.
inline constexpr long long kDimensioneFile = 256ll * 1024 * 1024;

// What the person is told when the reader ends beyond its limits (or breaks)
// (Windows-1252).
inline constexpr const char* kMessaggio =
    "Attenzione: il file \xE8 troppo grande o danneggiato per essere letto.";

struct TLimiti {
  std::size_t memoria = kMemoria;
  int secondiCpu = kSecondiCpu;
  int secondiMassimi = kSecondiMassimi;
};

// The helper program: by default sorbatel-lettore in the running program's
// own folder; tests point it at the build's.
void ImpostaLettore(const std::string& percorso);
const std::string& Lettore();
// Starts a helper ahead of need (one at most, ending with the program), so
// that the next document does not wait for a process to start and read its
// fonts' configuration: the screens call it while the person is choosing
// the file, and between the review's drawings.
void Prepara();
// Tests lower the limits to end their bombs sooner.
void ImpostaLimiti(const TLimiti& limiti);
const TLimiti& Limiti();

}  // namespace Gabbia

// As LeggiDocumento, in the cage. A document the reader could not finish
// within its limits gives NonLeggibile with `motivo` = Gabbia::kMessaggio.
// `avanzamento` is told each page as the reader begins it (on the calling
// thread); `annulla` set to true by another thread ends the reader within a
// tenth of a second: NonLeggibile, nothing read, `motivo` empty.
TLetturaReferto LeggiDocumentoIsolato(const std::string& percorso, TReferto& referto, std::string& motivo,
                                      const TAvanzamento& avanzamento = TAvanzamento(),
                                      const std::atomic<bool>* annulla = nullptr);
// As LeggiReferto (a PDF read from its pages only), in the cage; `motivo` as above.
TLetturaReferto LeggiRefertoIsolato(const std::string& percorso, TReferto& referto, std::string& motivo);

// The pages of a report's PDF as TPagineReferto gives them, measured and
// drawn in the cage. A drawing that ends beyond the limits leaves the
// document undrawn from then on.
class TPagineIsolate {
 public:
  explicit TPagineIsolate(const std::string& percorso);
  ~TPagineIsolate();
  TPagineIsolate(const TPagineIsolate&) = delete;
  TPagineIsolate& operator=(const TPagineIsolate&) = delete;

  int Pagine() const;
  bool Misura(int n, double& largo, double& alto) const;
  bool Disegna(int n, double dpi, TImmaginePagina& immagine) const;

 private:
  struct TDati;
  std::unique_ptr<TDati> d_;
};

namespace Gabbia {

// The helper's own side (its main calls this): closes every descriptor but
// the three standard ones, takes no new privileges, sets its limits, reads
// the document on its standard input as the arguments ask and writes the
// answer on its standard output. 0 when the answer was written.
int Lettore(int argc, char** argv);

// Within the helper, around reading an embedded file: the address space may
// grow by at most `byte` more while it lives (beyond it an allocation fails
// with std::bad_alloc), whatever size the file declares. Does nothing
// outside the helper.
class TTetto {
 public:
  explicit TTetto(std::size_t byte);
  ~TTetto();
  TTetto(const TTetto&) = delete;
  TTetto& operator=(const TTetto&) = delete;

 private:
  bool attivo_ = false;
  unsigned long long prima_ = 0;
};

}  // namespace Gabbia
