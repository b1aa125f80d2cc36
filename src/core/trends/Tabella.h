#pragma once
// The doctor's table of a summary's records: one row per exam and unit, one
// column per sampling date, each result read against its reference values
// with its own record's context. Plain data, laid out into pages by the
// printout.
#include <string>
#include <vector>

#include "core/ranges/Riferimenti.h"

class TScheda;
namespace Esami {
class TRaggruppamento;
}

// One result in a cell, with its own reading.
struct TRisultatoTabella {
  std::string risultato;  // as stored
  TValutazione valutazione = TValutazione::NonValutabile;
  bool operator==(const TRisultatoTabella& r) const {
    return risultato == r.risultato && valutazione == r.valutazione;
  }
};

struct TCellaTabella {
  // The day's results of the row, in archive order; none where the exam was
  // not done.
  std::vector<TRisultatoTabella> risultati;
  bool Vuota() const { return risultati.empty(); }
};

struct TRigaTabella {
  // As the exam's records (those of every row of it) write it when they all
  // write one name (folded), else the exam's name (see Esami::NomeComune).
  std::string esame;
  // The names the row gathers, as the first record of each writes it (one
  // per name once folded), in the order met: more than one when the row
  // joins a history from several laboratories.
  std::vector<std::string> nomi;
  std::string unita;                 // as the row's first record writes it
  std::string riferimento;           // every reference met, joined by "; "
  std::vector<TCellaTabella> celle;  // one per column
};

struct TTabellaMedico {
  std::vector<std::string> date;  // dd/mm/yyyy, by date
  // By exam (the rows' name folded); an exam's rows by the first date of each.
  std::vector<TRigaTabella> righe;
};

// The table of the records (all of one patient). Exams are the same when
// their names are one exam's (the dictionary's and the person's joins and
// separations, those of the program folder unless given), units when they
// are the same unit (a missing unit is a unit of its own): results in
// different units never share a row. A record whose sampling date is not a
// date has no column and is left out.
TTabellaMedico TabellaMedico(const std::vector<TScheda>& schede);
TTabellaMedico TabellaMedico(const std::vector<TScheda>& schede, const Esami::TRaggruppamento& gruppi);

// The columns of each page: the first column and how many, `perPagina` at most.
std::vector<std::pair<int, int>> ColonnePerPagina(int colonne, int perPagina);
