#include "core/ranges/Discordanze.h"

#include "core/archive/Scheda.h"
#include "core/lists/Selezione.h"

bool FuoriRiferimento(TValutazione v) {
  return v == TValutazione::Superiore || v == TValutazione::Inferiore || v == TValutazione::Difforme;
}

TDiscordanza Discordanza(const TScheda& s) {
  const TValutazione v = ValutaRisultato(s.Leggi(Campo::Risultato), s.Leggi(Campo::Rife));
  const bool allarmante = Allarmante(s);
  if (!allarmante && FuoriRiferimento(v)) return TDiscordanza::FuoriNonAllarmante;
  if (allarmante && v == TValutazione::Nella) return TDiscordanza::AllarmanteNellaNorma;
  return TDiscordanza::Nessuna;
}
