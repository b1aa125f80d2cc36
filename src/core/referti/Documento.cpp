#include "core/referti/Documento.h"

#include <poppler-document.h>
#include <poppler-embedded-file.h>
#include <poppler-global.h>

#include <fstream>
#include <memory>
#include <new>

#include "core/referti/Cda.h"
#include "core/referti/Gabbia.h"

namespace {

// What reading an embedded file allocates besides its bytes.
constexpr std::size_t kMargineIncorporato = 16u * 1024 * 1024;

void Silenzio(const std::string&, void*) {}

// A CDA laboratory report among the PDF's embedded files, read into
// `referto`; false when there is none that reads. A file declaring itself
// larger than a CDA may be is not even fetched.
bool CdaIncorporato(const std::string& percorso, TReferto& referto) {
  poppler::set_debug_error_function(Silenzio, nullptr);
  std::unique_ptr<poppler::document> doc(poppler::document::load_from_file(percorso));
  if (!doc || doc->is_locked() || !doc->has_embedded_files()) return false;
  for (poppler::embedded_file* f : doc->embedded_files()) {
    if (!f || !f->is_valid() || f->size() > static_cast<int>(Cda::kDimensioneMassima)) continue;
    // The declared size may be missing or false: in the reader's cage the
    // bytes inflated are capped all the same (poppler gathers them in a
    // buffer it doubles, hence room for a few times a CDA's largest), and a
    // file beyond the cap is not a CDA.
    poppler::byte_array dati;
    try {
      const Gabbia::TTetto tetto(4 * Cda::kDimensioneMassima + kMargineIncorporato);
      dati = f->data();
    } catch (const std::bad_alloc&) {
      continue;
    }
    if (dati.size() > Cda::kDimensioneMassima) continue;
    const std::string byte(dati.begin(), dati.end());
    if (!Cda::SembraXml(byte.substr(0, 64))) continue;
    TReferto letto;
    if (Cda::Leggi(byte, letto) == Cda::TEsito::Letto) {
      referto = std::move(letto);
      return true;
    }
  }
  return false;
}

}  // namespace

const char* OrigineReferto(const TReferto& referto) {
  if (referto.strutturato) return "CDA";
  return referto.letturaOcr ? "OCR" : "testo";
}

TLetturaReferto LeggiDocumento(const std::string& percorso, TReferto& referto, std::string& motivo,
                               const TAvanzamento& avanzamento) {
  referto = TReferto();
  motivo.clear();
  std::ifstream f(percorso, std::ios::binary);
  if (!f) return TLetturaReferto::NonLeggibile;
  char inizio[64];
  f.read(inizio, sizeof inizio);
  if (Cda::SembraXml(std::string(inizio, static_cast<std::size_t>(f.gcount())))) {
    // The size is checked before anything is read.
    f.clear();
    f.seekg(0, std::ios::end);
    const std::streamoff dimensione = f.tellg();
    std::string byte;
    Cda::TEsito esito = Cda::TEsito::TroppoGrande;
    if (dimensione >= 0 && static_cast<unsigned long long>(dimensione) <= Cda::kDimensioneMassima) {
      byte.resize(static_cast<std::size_t>(dimensione));
      f.seekg(0);
      f.read(&byte[0], dimensione);
      esito = f ? Cda::Leggi(byte, referto) : Cda::TEsito::NonValido;
    }
    if (esito == Cda::TEsito::Letto) return TLetturaReferto::Letto;
    motivo = Cda::Messaggio(esito);
    return TLetturaReferto::NonLeggibile;
  }
  f.close();
  if (CdaIncorporato(percorso, referto)) return TLetturaReferto::Letto;
  return LeggiReferto(percorso, referto, avanzamento);
}
