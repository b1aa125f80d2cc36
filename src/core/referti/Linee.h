#pragma once
// First step of reading a report from its words: the words of each page put
// into printed lines, left to right, with the gaps that part their fields.
// Every later step (table structure, column roles, values, report fields)
// reads these lines.
#include <cstddef>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/referti/Parole.h"

namespace LetturaParole {

// Boxes beyond this (points) are no page's: they are left out rather than trusted.
constexpr double kMassimo = 1e6;
// Lines with more words than this are prose, never a row or a header.
constexpr size_t kMassimoParoleRiga = 24;

struct TLinea {
  int pagina = 0;
  double y0 = 0, y1 = 0;
  double alto = 0;                     // the tallest word's height
  std::vector<TParolaReferto> parole;  // left to right
  std::vector<bool> stacco;            // stacco[i]: a column gap before word i
  // Where the run of printed words a blank apart that word i belongs to
  // begins: leaders set a field apart, yet its words still run on from there.
  std::vector<double> catena;
  std::vector<std::string> piegate;
  bool ripetuta = false;  // the same text at the same height on another page
  // The page's leading: the least usual distance between the centres of its
  // lines, as lines of one wrapped cell are set. Some producers' boxes are
  // far shorter than their leading, others' as tall.
  double interlinea = 0;
  // The width of a character on a fixed-width page; 0 on other pages.
  double passo = 0;
  double Centro() const { return (y0 + y1) / 2; }
};

// The words in lines, page by page, top to bottom. Words OCR gave a line
// number keep it; the others go by their heights (a text layer's baseline).
// Runs of leaders ("Glucosio.......95") become gaps; page headers and
// footers repeated on other pages are marked.
std::vector<TLinea> Linee(const std::vector<TParolaReferto>& parole);

// Whether line b follows line a as the next line of one text (a wrapped
// cell, a heading over lines): on its page, at most `passi` times the line
// height or a little more than the page's leading below it.
bool Seguente(const TLinea& a, const TLinea& b, double passi);

// The fields of a line: runs of words a blank apart, [da, a).
struct TCampo {
  size_t da = 0, a = 0;
};
std::vector<TCampo> Campi(const TLinea& l);

// Dot, underscore, ellipsis and middle dot (Windows-1252): the leaders that
// join a name to its value.
bool Guida(unsigned char c);

// Small helpers on Windows-1252 words, shared by the steps.
bool Lettera(unsigned char c);
bool Cifra(char c);
bool HaLettera(const std::string& s);
bool HaCifra(const std::string& s);
std::string Unisci(const std::vector<TParolaReferto>& parole, size_t da, size_t a);
bool InElenco(const std::string& piegata, std::initializer_list<const char*> elenco);
// A word or text without the commas, semicolons and colons around it.
std::string SenzaPunteggiatura(std::string s);

}  // namespace LetturaParole
