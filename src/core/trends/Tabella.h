#pragma once
// The doctor's table of a summary's records: one row per exam, one column per
// sampling date, each result read against its reference values. Plain data,
// laid out into pages by the printout.
#include <string>
#include <vector>

#include "core/ranges/Riferimenti.h"

class TScheda;

struct TCellaTabella {
  std::string risultato;  // as stored; several results of one day joined by " / "
  TValutazione valutazione = TValutazione::NonValutabile;  // of the only result, or the first out of range
};

struct TRigaTabella {
  std::string esame;        // as the first record writes it
  std::string unita;        // every unit met, joined by "; "
  std::string riferimento;  // every reference met, joined by "; "
  std::vector<TCellaTabella> celle;  // one per column; an empty result where the exam was not done
};

struct TTabellaMedico {
  std::vector<std::string> date;  // dd/mm/yyyy, by date
  std::vector<TRigaTabella> righe;  // by exam, letters A..Z folded
};

// The table of the records (all of one patient). Exams are the same when
// equal once trimmed and folded; a record whose sampling date is not a date
// has no column and is left out.
TTabellaMedico TabellaMedico(const std::vector<TScheda>& schede);

// The columns of each page: the first column and how many, `perPagina` at most.
std::vector<std::pair<int, int>> ColonnePerPagina(int colonne, int perPagina);
