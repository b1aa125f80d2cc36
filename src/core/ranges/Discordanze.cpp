/*
 * Compares two judgements of a record with the reading of its result against its reference: the
 * user's alarm mark, and the outcome text.
 */
#include "core/ranges/Discordanze.h"

#include "core/archive/Scheda.h"
#include "core/common/Testo.h"
#include "core/lists/Selezione.h"
#include "core/ranges/Lettura.h"

bool FuoriRiferimento(TValutazione v) {
  return v == TValutazione::Superiore || v == TValutazione::Inferiore || v == TValutazione::Difforme;
}

TDiscordanza Discordanza(const TScheda& s, TValutazione v) {
  const bool allarmante = Allarmante(s);
  if (!allarmante && FuoriRiferimento(v)) return TDiscordanza::FuoriNonAllarmante;
  if (allarmante && v == TValutazione::Nella) return TDiscordanza::AllarmanteNellaNorma;
  // A reading of NonValutabile, or a mark that agrees with the reading, gives Nessuna.
  return TDiscordanza::Nessuna;
}

TDiscordanza Discordanza(const TScheda& s) { return Discordanza(s, LeggiScheda(s).valutazione); }

TDiscordanzaEsito DiscordanzaEsito(const TScheda& s, TValutazione v) {
  return DiscordanzaEsito(s.Leggi(Campo::Esito), v);
}

TDiscordanzaEsito DiscordanzaEsito(const std::string& testo, TValutazione v) {
  // Trimmed and upper-cased, so " nella norma " matches; any other outcome text gives Nessuna.
  const std::string esito = Testo::MaiuscoleAscii(Testo::Trim(testo));
  if (esito == "NELLA NORMA" && FuoriRiferimento(v)) return TDiscordanzaEsito::NellaNormaMaFuori;
  if (esito == "FUORI NORMA" && v == TValutazione::Nella) return TDiscordanzaEsito::FuoriNormaMaNella;
  return TDiscordanzaEsito::Nessuna;
}
