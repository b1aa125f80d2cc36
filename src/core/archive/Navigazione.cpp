/*
 * Turns a typed record number, or a navigation command with the current position and the record
 * count, into the step the record screen takes, without touching the archive.
 */
#include "core/archive/Navigazione.h"

#include <algorithm>

#include "core/common/Testo.h"

std::optional<int> PosizioneDaTesto(const std::string& testo) {
  std::string t = Testo::Trim(testo);
  // Nine digits at most, 999999999, stay within int for std::stoi.
  if (t.empty() || t.size() > 9 || !Testo::SoloCifre(t)) return std::nullopt;
  int n = std::stoi(t);
  if (n < 1) return std::nullopt;
  return n;
}

TPassoNavigazione Naviga(TComandoNavigazione comando, std::optional<int> posizione, int conta) {
  using A = TPassoNavigazione::Azione;
  const TPassoNavigazione nessuna{A::Nessuna, 0, false};
  auto mostra = [](int n) { return TPassoNavigazione{A::Mostra, n, false}; };
  switch (comando) {
    case TComandoNavigazione::Primo:
      if (conta <= 0) return {A::ArchivioVuoto, 0, false};
      return mostra(1);
    case TComandoNavigazione::Ultimo:
      if (conta <= 0) return {A::ArchivioVuoto, 0, false};
      return mostra(conta);
    case TComandoNavigazione::Avanti: {
      if (conta <= 0) return {A::ArchivioVuoto, 0, true};
      // With no position Avanti shows record 1; on the last record (n == conta) or past it, it
      // does nothing.
      int n = posizione.value_or(0);
      if (n < conta) return mostra(n + 1);
      return nessuna;
    }
    case TComandoNavigazione::Indietro: {
      // On the first record the count does not matter.
      if (posizione == 1) return nessuna;
      if (conta <= 0) return {A::ArchivioVuoto, 0, false};
      if (!posizione || *posizione == 2) return mostra(1);
      // The file may have shrunk behind our back: never ask for a record past its end.
      return mostra(std::min(*posizione - 1, conta));
    }
  }
  // Reached only for a comando outside the enumerators.
  return nessuna;
}
