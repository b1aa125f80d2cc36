/*
 * Gathers report files from the given paths, reads each one through the isolated reader, drops the
 * rows the archive already holds, imports the rest and sums up the outcome. The expected order is
 * FileDiReferti, then LeggiFileReferto for each file, then ImportaFileReferto with the same
 * `referto`, and finally TestoRiepilogoImportazione over all the files. TFileReferto carries the
 * outcome, the counts and the reason from one step to the next.
 */
#include "core/referti/Storia.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <system_error>

#include "core/archive/Archivio.h"
#include "core/common/Percorsi.h"
#include "core/common/Testo.h"
#include "core/referti/Documento.h"
#include "core/referti/Gabbia.h"
#include "core/referti/Importazione.h"

namespace fs = std::filesystem;

namespace {

bool Referto(const fs::path& p) {
  // The extension is compared in lower case, so ".PDF" matches; a name without an extension never
  // does.
  const std::string e = Testo::MinuscoleAscii(p.extension().string());
  return e == ".pdf" || e == ".xml";
}

// A folder's report files, subfolders too; unreadable entries are passed over.
void Cartella(const fs::path& cartella, std::vector<std::string>& file) {
  std::vector<std::string> trovati;
  std::error_code ec;
  // A folder that cannot be opened leaves `ec` set and adds nothing; the walk also ends at the
  // first error while advancing.
  fs::recursive_directory_iterator it(cartella, fs::directory_options::skip_permission_denied, ec), fine;
  for (; !ec && it != fine; it.increment(ec)) {
    std::error_code e2;
    if (it->is_regular_file(e2) && Referto(it->path())) trovati.push_back(it->path().string());
  }
  // Sorting happens within each folder, and the result is appended, so the given paths keep their
  // order.
  std::sort(trovati.begin(), trovati.end());
  file.insert(file.end(), trovati.begin(), trovati.end());
}

}  // namespace

std::vector<std::string> FileDiReferti(const std::vector<std::string>& percorsi) {
  std::vector<std::string> file;
  for (const std::string& p : percorsi) {
    std::error_code ec;
    // A path whose check fails, a missing one included, is kept as a file so that its reading
    // fails and gets listed.
    if (fs::is_directory(p, ec))
      Cartella(p, file);
    else
      file.push_back(p);
  }
  return file;
}

bool FileFallito(const TFileReferto& f) {
  // NonLeggibile, Cifrato, NienteRiconosciuto, NonImportato and Interrotto count as failures.
  return f.esito != TEsitoFile::Importato && f.esito != TEsitoFile::DaImportare &&
         f.esito != TEsitoFile::GiaInArchivio && f.esito != TEsitoFile::Saltato;
}

void EsitoLettura(TFileReferto& f, TLetturaReferto lettura, const TReferto& referto,
                  const std::string& motivo) {
  // Letto returns before any reason is set, so `motivo` keeps whatever it held.
  switch (lettura) {
    case TLetturaReferto::Letto:
      f.esito = TEsitoFile::DaImportare;
      return;
    case TLetturaReferto::NonLeggibile:
      f.esito = TEsitoFile::NonLeggibile;
      break;
    case TLetturaReferto::Cifrato:
      f.esito = TEsitoFile::Cifrato;
      break;
    case TLetturaReferto::NienteRiconosciuto:
      f.esito = TEsitoFile::NienteRiconosciuto;
      break;
  }
  f.motivo =
      lettura == TLetturaReferto::NonLeggibile && !motivo.empty() ? motivo : TestoLettura(lettura, referto);
}

TFileReferto LeggiFileReferto(const std::string& percorso, TReferto& referto) {
  TFileReferto f;
  f.percorso = percorso;
  referto = TReferto{};
  TLetturaReferto lettura = TLetturaReferto::NonLeggibile;
  std::string motivo;
  try {
    // Only exceptions derived from std::exception are caught here; any others propagate.
    lettura = LeggiDocumentoIsolato(percorso, referto, motivo);
  } catch (const std::exception&) {
    // Whatever breaks inside a reader means the file could not be read.
    lettura = TLetturaReferto::NonLeggibile;
  }
  EsitoLettura(f, lettura, referto, motivo);
  if (lettura != TLetturaReferto::Letto) return f;
  // Rows the archive already holds are never imported twice.
  std::vector<bool> presenti(referto.righe.size(), false);
  std::error_code ec;
  // Opening creates the archive: without one nothing is in it, and a dry run writes nothing.
  if (fs::exists(Percorsi::File(Percorsi::kArchivio), ec)) {
    auto archivio = ApriArchivio();
    // The loop below indexes this result by row, so it relies on one entry per row of `referto`.
    presenti = RigheGiaInArchivio(referto, *archivio);
    archivio->Chiudi();
  }
  std::vector<TRigaReferto> nuove;
  for (std::size_t i = 0; i < referto.righe.size(); ++i) {
    if (presenti[i])
      ++f.gia;
    else
      nuove.push_back(referto.righe[i]);
  }
  referto.righe = std::move(nuove);
  f.schede = referto.righe.size();
  // If every row is already present, for example 5 of 5, the file ends with `gia` 5, `schede` 0
  // and GiaInArchivio; a report read with no rows ends the same way.
  if (referto.righe.empty()) {
    f.esito = TEsitoFile::GiaInArchivio;
    f.motivo = "gi\xE0 in archivio";
  } else {
    f.esito = TEsitoFile::DaImportare;
  }
  return f;
}

void ImportaFileReferto(TFileReferto& f, const TReferto& referto) {
  // Any other outcome is left as it is, GiaInArchivio included.
  if (f.esito != TEsitoFile::DaImportare) return;
  // An empty result means the import went through.
  const std::string fermo = ImportaReferto(referto, f.percorso);
  if (fermo.empty()) {
    f.esito = TEsitoFile::Importato;
    return;
  }
  f.esito = TEsitoFile::NonImportato;
  // Nothing of the file was appended, so it adds no records to the summary.
  f.schede = 0;
  // The summary lists reasons, not warnings.
  std::string m = fermo;
  // 12 is the length of "Attenzione: "; every occurrence is removed.
  for (size_t p; (p = m.find("Attenzione: ")) != std::string::npos;) m.erase(p, 12);
  f.motivo = m;
}

std::string TestoRiepilogoImportazione(const std::vector<TFileReferto>& file, bool prova) {
  std::size_t letti = 0, schede = 0, saltati = 0;
  for (const TFileReferto& f : file) {
    // Each true comparison adds 1: a file counts as read when reading it produced rows or led to a
    // choice.
    letti += f.esito == TEsitoFile::Importato || f.esito == TEsitoFile::DaImportare ||
             f.esito == TEsitoFile::GiaInArchivio || f.esito == TEsitoFile::NonImportato ||
             f.esito == TEsitoFile::Saltato;
    schede += f.schede;
    // Every file neither imported nor pending counts as skipped, failures included: Importato,
    // GiaInArchivio and Cifrato give `letti` 2 and `saltati` 2.
    saltati += f.esito != TEsitoFile::Importato && f.esito != TEsitoFile::DaImportare;
  }
  std::string t = "File: " + std::to_string(file.size()) + ", letti: " + std::to_string(letti) + "\r\n";
  t += std::string(prova ? "Schede da importare: " : "Schede importate: ") + std::to_string(schede) + "\r\n";
  t += "Referti saltati: " + std::to_string(saltati) + "\r\n";
  for (const TFileReferto& f : file) {
    // Imported or pending files get a line only when some of their rows were left out.
    if (f.esito == TEsitoFile::Importato || f.esito == TEsitoFile::DaImportare) {
      if (f.gia > 0)
        t += f.percorso + ": " + std::to_string(f.gia) + (f.gia == 1 ? " esame gi\xE0" : " esami gi\xE0") +
             " in archivio, non importat" + (f.gia == 1 ? "o" : "i") + "\r\n";
      continue;
    }
    t += f.percorso + ": " + f.motivo + "\r\n";
  }
  return t;
}
