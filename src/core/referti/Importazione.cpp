/*
 * Turns a read report into archive records: TestoCampo maps each record field to the report's or
 * the row's text, and SchedaDaRiga, RequisitoMancanteReferto and RigheGiaInArchivio all go through
 * it, so the checks, the duplicate search and the stored records see the same texts. The outcome
 * field is derived: the laboratory's own mark first, else the result read against its reference.
 * ImportaReferto chains the checks, the attachment copy and one append of every record, so a
 * failure before the append stores nothing. TestoReferto and CampoCsv build the command line's
 * UTF-8 view of the same report.
 */
#include "core/referti/Importazione.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <map>

#include "core/archive/Archivio.h"
#include "core/attachments/Allegati.h"
#include "core/common/FileIo.h"
#include "core/common/Testo.h"
#include "core/common/Utf8.h"
#include "core/esami/Gruppi.h"
#include "core/ranges/Lettura.h"
#include "core/summary/Intervallo.h"

namespace {
// A row's result read with what the report says of the patient and the
// sampling date, and the row's own unit and exam.
TLettura LetturaRiga(const TReferto& r, const TRigaReferto& riga) {
  // The result is read in the report's context: fiscal code and sampling date trimmed, plus the
  // row's own unit and exam.
  return Leggi(riga.risultato, riga.riferimento,
               ContestoDi(Testo::Trim(r.codFisc), Testo::Trim(r.dataPrelievo), riga.um, riga.esame));
}

// The text a record's field takes from the report and the row, untrimmed:
// the checks and the record read the same texts.
std::string TestoCampo(const TReferto& r, const TRigaReferto& riga, Campo c) {
  switch (c) {
    case Campo::Paziente:
      return r.paziente;
    case Campo::CodFisc:
      return r.codFisc;
    case Campo::NumRef:
      return r.numero;
    case Campo::DataRef:
      return r.dataReferto;
    case Campo::Data:
      return r.dataPrelievo;
    case Campo::Esame:
      return riga.esame;
    case Campo::Risultato:
      return riga.risultato;
    case Campo::UM:
      return riga.um;
    case Campo::Rife:
      return riga.riferimento;
    case Campo::Esito:
      // The laboratory's mark wins; the result is read against its reference only when the mark
      // gives nothing. A row marked "H" therefore stores "FUORI NORMA" even if the result reads as
      // within its range.
      if (!EsitoDelLaboratorio(riga.segnoLab).empty()) return EsitoDelLaboratorio(riga.segnoLab);
      return EsitoDaValutazione(LetturaRiga(r, riga).valutazione);
    case Campo::Firmatario:
      return r.firmatario;
    default:
      return std::string();
  }
}
}  // namespace

std::string EsitoDaValutazione(TValutazione v) {
  // NonValutabile falls out of the switch to the empty text, so such a record carries no outcome.
  switch (v) {
    case TValutazione::Inferiore:
    case TValutazione::Superiore:
    case TValutazione::Difforme:
      return "FUORI NORMA";
    case TValutazione::Nella:
      return "NELLA NORMA";
    case TValutazione::NonValutabile:
      break;
  }
  return std::string();
}

namespace {
// An antibiogram's verdict on an antibiotic: the isolate's, not the patient's.
const char* Sensibilita(const std::string& segnoLab) {
  // Only the exact upper-case marks match; "s" is not an antibiogram verdict and ends as "FUORI
  // NORMA" in EsitoDelLaboratorio.
  if (segnoLab == "S") return "Sensibile";
  if (segnoLab == "I") return "Intermedio";
  if (segnoLab == "R") return "Resistente";
  return nullptr;
}
}  // namespace

std::string EsitoDelLaboratorio(const std::string& segnoLab) {
  if (segnoLab.empty()) return std::string();
  if (const char* s = Sensibilita(segnoLab)) return s;
  // Any other non-empty mark, known or not ("*", "A", "HH"), counts as out of range.
  return segnoLab == "N" ? "NELLA NORMA" : "FUORI NORMA";
}

bool VerdettoDiscorde(const std::string& segnoLab, TValutazione v) {
  if (segnoLab.empty() || v == TValutazione::NonValutabile || Sensibilita(segnoLab)) return false;
  if (segnoLab == "N") return v != TValutazione::Nella;
  if (segnoLab == "H" || segnoLab == "HH") return v == TValutazione::Nella || v == TValutazione::Inferiore;
  if (segnoLab == "L" || segnoLab == "LL") return v == TValutazione::Nella || v == TValutazione::Superiore;
  // Marks without a direction (A, AA, "*") disagree only with a reading within the range; "A"
  // against Superiore is not a disagreement.
  return v == TValutazione::Nella;
}

TScheda SchedaDaRiga(const TReferto& referto, const TRigaReferto& riga, const std::string& nomeFile) {
  TScheda s;
  for (Campo c : {Campo::Paziente, Campo::CodFisc, Campo::NumRef, Campo::DataRef, Campo::Data, Campo::Esame,
                  Campo::Risultato, Campo::UM, Campo::Rife, Campo::Esito, Campo::Firmatario})
    s.Scrivi(c, TestoCampo(referto, riga, c));
  // Allarme follows the row's critical flag, whatever the outcome.
  s.Scrivi(Campo::Allarme, riga.critico ? kAllarmeSi : kAllarmeNo);
  // Without a file name both attachment fields stay unwritten, which is how RigheGiaInArchivio
  // builds its keys.
  if (!nomeFile.empty()) {
    s.Scrivi(Campo::File01, nomeFile);
    s.Scrivi(Campo::Desc01, kDescrizioneReferto);
  }
  return s;
}

std::vector<TScheda> SchedeDaReferto(const TReferto& referto, const std::string& nomeFile) {
  std::vector<TScheda> schede;
  // One record per row in the same order, so record i belongs to row i.
  schede.reserve(referto.righe.size());
  for (const TRigaReferto& riga : referto.righe) schede.push_back(SchedaDaRiga(referto, riga, nomeFile));
  return schede;
}

std::optional<TRequisitoRiga> RequisitoMancanteReferto(const TReferto& referto) {
  auto controlla = [&](std::size_t i) {
    return RequisitoMancante([&](Campo c) { return TestoCampo(referto, referto.righe[i], c); }, false);
  };
  // An empty report passes; ImportaReferto rejects it itself with its own message.
  if (referto.righe.empty()) return std::nullopt;
  // The report's data come first; they are the same on every row.
  if (const auto mancante = controlla(0);
      mancante && mancante->campo != Campo::Esame && mancante->campo != Campo::Risultato)
    return TRequisitoRiga{0, *mancante};
  // Dates are typed here, not picked from the calendar: only real ones may
  // reach the archive, or the summary would never find the records.
  const std::pair<Campo, const char*> date[] = {
      {Campo::DataRef, "Attenzione: la data del referto non \xE8 valida: indicarla nella forma gg/mm/aaaa."},
      {Campo::Data, "Attenzione: la data del prelievo non \xE8 valida: indicarla nella forma gg/mm/aaaa."}};
  // Dates are taken from row 0 only, since the report's data repeat on every row, and they are
  // trimmed before DataValida sees them.
  for (const auto& [campo, messaggio] : date)
    if (!DataValida(Testo::Trim(TestoCampo(referto, referto.righe[0], campo))))
      return TRequisitoRiga{0, TRequisitoMancante{campo, messaggio}};
  // Row 0 is checked again here, so a missing exam or result on it, skipped above, is still
  // reported as row 0.
  for (std::size_t i = 0; i < referto.righe.size(); ++i)
    if (const auto mancante = controlla(i)) return TRequisitoRiga{i, *mancante};
  return std::nullopt;
}

std::vector<bool> RigheGiaInArchivio(const TReferto& referto, const TArchivio& archivio) {
  std::vector<bool> presenti(referto.righe.size(), false);
  if (referto.righe.empty()) return presenti;
  // Compared as the records would store them, letters A..Z folded.
  auto chiave = [](const TScheda& s) {
    std::string k;
    // Each field ends with '\n', so "AB" then "C" gives a different key from "A" then "BC".
    for (Campo c : {Campo::CodFisc, Campo::Data, Campo::Esame, Campo::Risultato})
      k += Testo::MaiuscoleAscii(s.Leggi(c)) + '\n';
    return k;
  };
  // Rows with equal keys share one entry, so one stored record marks every one of them as present.
  std::map<std::string, std::vector<std::size_t>> righe;
  for (std::size_t i = 0; i < referto.righe.size(); ++i)
    righe[chiave(SchedaDaRiga(referto, referto.righe[i], std::string()))].push_back(i);
  // Every stored record is visited once; its number is ignored.
  archivio.Scorri([&](const TScheda& s, int) {
    const auto trovate = righe.find(chiave(s));
    if (trovate != righe.end())
      for (std::size_t i : trovate->second) presenti[i] = true;
  });
  return presenti;
}

bool AllegatoUguale(const std::string& origine, const std::string& nome) {
  try {
    std::string a, b;
    // Both files are read whole; the second is read only if the first was, and any exception
    // counts as different.
    return FileIo::LeggiFile(origine, a) && FileIo::LeggiFile(Allegati::Percorso(nome), b) && a == b;
  } catch (const std::exception&) {
    return false;
  }
}

std::string ImportaReferto(const TReferto& referto, const std::string& pdf) {
  if (referto.righe.empty()) return "Attenzione: nel referto non \xE8 stato riconosciuto nessun esame.";
  if (const auto mancante = RequisitoMancanteReferto(referto))
    return "Riga " + std::to_string(mancante->riga + 1) + ": " + mancante->requisito.messaggio;
  const std::string nome = std::filesystem::path(pdf).filename().string();
  if (!Allegati::NomeSemplice(nome)) return "Attenzione: " + nome + " non \xE8 il nome di un file.";
  // The records name the file in the archive's code page.
  std::string nome1252;
  // The records store nome1252, while the folder and the copy use the file system's name `nome`.
  if (!Allegati::NomeConservabile(nome, &nome1252))
    return "Attenzione: il nome del file contiene caratteri che l'archivio non pu\xF2 conservare: "
           "rinominare il referto e ripetere l'importazione.";
  Allegati::CreaCartella();
  // A same-named file of other content stops the import before the archive is opened, so nothing
  // is appended and nothing is overwritten.
  if (!Allegati::Esiste(nome)) {
    Allegati::Copia(pdf, nome);
  } else if (!AllegatoUguale(pdf, nome)) {
    return "Attenzione: nella cartella dei documenti allegati \xE8 presente un altro file con lo stesso nome "
           "(" +
           nome + "): rinominare il referto e ripetere l'importazione.";
  }
  auto archivio = ApriArchivio();
  // All records go in a single append, so a report is never stored half.
  archivio->AccodaTutte(SchedeDaReferto(referto, nome1252));
  archivio->Chiudi();
  return std::string();
}

int ImparaNomiEsami(const TReferto& referto) {
  // Reports without codes leave the names file unread.
  if (std::none_of(referto.righe.begin(), referto.righe.end(),
                   [](const TRigaReferto& r) { return !r.loinc.empty(); }))
    return 0;
  Esami::TRaggruppamento gruppi = Esami::RaggruppamentoCorrente();
  int imparati = 0;
  for (const TRigaReferto& r : referto.righe)
    if (!r.loinc.empty() && gruppi.ImparaLoinc(r.esame, r.loinc)) ++imparati;
  // The names file is written only when at least one join was learned.
  if (imparati) gruppi.Scelte().Salva();
  return imparati;
}

std::string CampoCsv(const std::string& campo) {
  // A field needing quotes has its inner quotes doubled: a"b becomes "a""b", and a;b becomes
  // "a;b".
  if (campo.find_first_of(";\"\r\n") == std::string::npos) return campo;
  std::string q = "\"";
  for (char c : campo) {
    if (c == '"') q += '"';
    q += c;
  }
  return q + '"';
}

std::string TestoReferto(const TReferto& referto) {
  std::string t;
  const std::pair<const char*, const std::string*> dati[] = {{"Paziente", &referto.paziente},
                                                             {"Codice fiscale", &referto.codFisc},
                                                             {"Data prelievo", &referto.dataPrelievo},
                                                             {"Data referto", &referto.dataReferto},
                                                             {"Referto n.", &referto.numero}};
  // The report's texts are Windows-1252 and are converted to UTF-8 for printing.
  for (const auto& [nome, valore] : dati) t += std::string(nome) + ": " + Utf8::Da1252(*valore) + "\n";
  t += "\nEsame;Risultato;U.M.;Valori di riferimento;Segnalazione\n";
  for (const TRigaReferto& r : referto.righe) {
    std::string segnalazione = SegnoValutazione(LetturaRiga(referto, r).valutazione);
    // "da verificare" joins the mark after a space, or stands alone when the result has no mark.
    if (r.daVerificare) segnalazione += segnalazione.empty() ? "da verificare" : " da verificare";
    for (const std::string* campo : {&r.esame, &r.risultato, &r.um, &r.riferimento})
      t += CampoCsv(Utf8::Da1252(*campo)) + ";";
    t += CampoCsv(segnalazione) + "\n";
  }
  return t;
}
