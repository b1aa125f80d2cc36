/*
 * Selects the summary's records. The two criteria are trimmed and folded, the interval bounds
 * become yyyymmdd numbers, and ScorriRiepilogo walks the archive once, counting how many given
 * criteria each record meets before it reads that record's sampling date. RigheRiepilogo and
 * SchedeRiepilogo share that walk and differ only in what they keep. A bad bound or a bad date on
 * a selected record throws EDataRiepilogo, so no partial list is returned.
 */
#include "core/summary/Riepilogo.h"

#include <optional>

#include "core/archive/Archivio.h"
#include "core/common/Testo.h"
#include "core/esami/Gruppi.h"
#include "core/lists/Righe.h"
#include "core/summary/Intervallo.h"

namespace {
std::string Criterio(const std::string& digitato) { return Testo::MinuscoleAscii(Testo::Trim(digitato)); }

bool Contiene(const TScheda& s, Campo c, const std::string& criterio) {
  // An empty criterion never matches, so it adds nothing to the count of satisfied criteria;
  // ContaCriteri does not require it either.
  return !criterio.empty() && Testo::MinuscoleAscii(s.Leggi(c)).find(criterio) != std::string::npos;
}

TData Estremo(const std::string& testo) {
  const std::optional<TData> d = LeggiData(Testo::Trim(testo));
  // The bounds are trimmed before reading, while record dates are read as stored.
  if (!d) throw EDataRiepilogo("interval date '" + testo + "' is not a date");
  return *d;
}
}  // namespace

std::string MessaggioCodFisc(const std::string& codFisc) {
  if (Testo::Trim(codFisc).empty()) return "Attenzione: indicare il codice fiscale del paziente.";
  // Counted as typed, blanks included.
  if (codFisc.size() != 16)
    return "Attenzione: indicare il codice fiscale del paziente utilizzando 16 caratteri alfanumerici.";
  return {};
}

int ContaCriteri(const TRichiestaRiepilogo& r) {
  // With both fields blank the count is 0, so every record passes the criteria and only the
  // interval selects.
  return (Criterio(r.codFisc).empty() ? 0 : 1) + (Criterio(r.esame).empty() ? 0 : 1);
}

namespace {
// Hands each record the request selects to `usa`, in archive order.
template <typename F>
void ScorriRiepilogo(const TArchivio& archivio, const TRichiestaRiepilogo& richiesta, F usa) {
  const std::string codFisc = Criterio(richiesta.codFisc);
  const std::string esame = Criterio(richiesta.esame);
  // A record's exam also satisfies the criterion when it is the typed name's exam.
  const Esami::TRaggruppamento gruppi =
      esame.empty() ? Esami::TRaggruppamento() : Esami::RaggruppamentoCorrente();
  // The group is looked up from the exam as typed, not from the folded criterion.
  const std::string gruppo = esame.empty() ? std::string() : gruppi.Gruppo(richiesta.esame);
  const auto stessoEsame = [&](const TScheda& s) {
    return Contiene(s, Campo::Esame, esame) ||
           (!esame.empty() && gruppi.Gruppo(s.Leggi(Campo::Esame)) == gruppo);
  };
  const int richiesti = ContaCriteri(richiesta);
  // Both bounds are read before the archive is walked, so a bad bound throws before any record is
  // read; 05/03/2024 gives 20240305.
  const int inizio = Estremo(richiesta.dataInizio).Numero();
  const int fine = Estremo(richiesta.dataFine).Numero();

  archivio.Scorri([&](const TScheda& s, int n) {
    const int soddisfatti = (Contiene(s, Campo::CodFisc, codFisc) ? 1 : 0) + (stessoEsame(s) ? 1 : 0);
    // When both criteria are given and a record matches only the code, 1 < 2 skips it without
    // reading its date.
    if (soddisfatti < richiesti) return;
    const std::optional<TData> prelievo = LeggiData(s.Leggi(Campo::Data));
    if (!prelievo) throw EDataRiepilogo("record " + std::to_string(n) + ": sampling date is not a date");
    const int giorno = prelievo->Numero();
    // Both bounds are included; an inverted interval selects nothing.
    if (giorno < inizio || giorno > fine) return;
    usa(s);
  });
}
}  // namespace

std::vector<std::string> RigheRiepilogo(const TArchivio& archivio, const TRichiestaRiepilogo& richiesta) {
  std::vector<std::string> righe;
  ScorriRiepilogo(archivio, richiesta, [&righe](const TScheda& s) { righe.push_back(RigaScheda(s)); });
  return righe;
}

std::vector<TScheda> SchedeRiepilogo(const TArchivio& archivio, const TRichiestaRiepilogo& richiesta) {
  std::vector<TScheda> schede;
  ScorriRiepilogo(archivio, richiesta, [&schede](const TScheda& s) { schede.push_back(s); });
  return schede;
}
