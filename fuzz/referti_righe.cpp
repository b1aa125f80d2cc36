// The row detector of laboratory reports, on word lists of two kinds.
//
// Free words, one a line: "page x0 y0 x1 y1 text [ocr|bold|red]", numbers in
// C notation, the text in UTF-8 as a PDF's text layer or OCR gives it
// (ligatures included) and made into the archive's code page as the readers
// do. Checked: every field of a row is made of given words (the mark "*" may
// also come from a word in bold or red); rows from OCR words only; the same
// rows whatever order the pages come in the list.
//
// After a line "%%", a table: one row a line, "exam|result|unit|reference",
// words a blank apart, laid out by this target under a heading line in four
// columns (a line that could read as a new heading line is left out).
// Checked: each row found is a line of the table read in order, and each
// field holds only words of its own column's cell.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "Bersaglio.h"
#include "core/referti/Linee.h"
#include "core/referti/Parole.h"
#include "core/referti/Ruoli.h"
#include "core/referti/Testi.h"
#include "core/referti/Valori.h"

namespace {

std::vector<std::string> Pezzi(const std::string& linea, char separatore) {
  std::vector<std::string> pezzi;
  std::size_t i = 0;
  while (i <= linea.size()) {
    const std::size_t fine = std::min(linea.find(separatore, i), linea.size());
    pezzi.push_back(linea.substr(i, fine - i));
    i = fine + 1;
  }
  return pezzi;
}

// The blank-separated words of a text, blanks being any byte up to 32 as
// the detector reads them.
std::vector<std::string> Parole(const std::string& testo) {
  std::vector<std::string> parole;
  std::string parola;
  for (char c : testo + ' ') {
    if (static_cast<unsigned char>(c) > 32) {
      parola += c;
    } else if (!parola.empty()) {
      parole.push_back(parola);
      parola.clear();
    }
  }
  return parole;
}

double Numero(const std::string& s) { return std::strtod(s.c_str(), nullptr); }

bool Uguali(const TReferto& a, const TReferto& b) {
  if (a.paziente != b.paziente || a.codFisc != b.codFisc || a.dataPrelievo != b.dataPrelievo ||
      a.dataReferto != b.dataReferto || a.numero != b.numero || a.righe.size() != b.righe.size())
    return false;
  for (std::size_t i = 0; i < a.righe.size(); ++i) {
    const TRigaReferto &x = a.righe[i], &y = b.righe[i];
    if (x.esame != y.esame || x.risultato != y.risultato || x.um != y.um || x.riferimento != y.riferimento ||
        x.daVerificare != y.daVerificare)
      return false;
  }
  return true;
}

// The forms a word of a cell may take in its field, by the detector's own
// documented changes: pieces of a word cut at its leaders ("CPK.....145"), a
// flag glued to a value ("6,1*", "55H"), the brackets around a reference and
// the prefix glued to it ("(> 40)", "v.n.:70"), the punctuation closing a
// name. Nothing else: a word of another cell is a fault.
std::vector<std::string> Forme(const std::string& origine) {
  auto guida = [](char c) { return LetturaParole::Guida(static_cast<unsigned char>(c)); };
  std::vector<std::string> forme{origine};
  // The pieces between leaders (or the word's ends), whatever run of leaders
  // the detector takes for a gap.
  for (std::size_t i = 0; i < origine.size(); ++i)
    if (i == 0 || guida(origine[i - 1]))
      for (std::size_t j = i + 1; j <= origine.size(); ++j)
        if ((j == origine.size() || guida(origine[j])) && j - i < origine.size())
          forme.push_back(origine.substr(i, j - i));
  // A closing bracket glued to more ("110]Peso") ends a field: the two sides
  // are read as words of their own.
  for (std::size_t i = 0; i + 1 < origine.size(); ++i)
    if (origine[i] == ']' || origine[i] == ')') {
      forme.push_back(origine.substr(0, i + 1));
      forme.push_back(origine.substr(i + 1));
    }
  for (std::size_t k = 0; k < forme.size(); ++k) {  // each form shorter than its source
    const std::string f = forme[k];
    std::vector<std::string> nuove;
    for (const char* segno : LetturaParole::kSegniAttaccati) {
      const std::size_t n = std::strlen(segno);
      if (f.size() > n && f.compare(f.size() - n, n, segno) == 0) nuove.push_back(f.substr(0, f.size() - n));
    }
    if (!f.empty() && std::strchr("([", f.front())) nuove.push_back(f.substr(1));
    if (!f.empty() && std::strchr(")]", f.back())) nuove.push_back(f.substr(0, f.size() - 1));
    if (!f.empty() && std::strchr(",;:", f.front())) nuove.push_back(f.substr(1));
    if (!f.empty() && std::strchr(",;:", f.back())) nuove.push_back(f.substr(0, f.size() - 1));
    std::string piegata;
    for (char c : f) piegata += (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
    for (const char* prefisso : LetturaParole::kPrefissiAttaccati)
      if (piegata.size() > std::strlen(prefisso) && piegata.compare(0, std::strlen(prefisso), prefisso) == 0)
        nuove.push_back(f.substr(std::strlen(prefisso)));
    for (const std::string& n : nuove)
      if (!n.empty() && std::find(forme.begin(), forme.end(), n) == forme.end()) forme.push_back(n);
  }
  return forme;
}

bool DaParola(const std::string& w, const std::string& origine) {
  const std::vector<std::string> forme = Forme(origine);
  return std::find(forme.begin(), forme.end(), w) != forme.end();
}

void ParoleLibere(const std::string& testo) {
  std::vector<TParolaReferto> parole;
  for (const std::string& linea : Pezzi(testo, '\n')) {
    const std::vector<std::string> p = Pezzi(linea, ' ');
    if (p.size() < 6) continue;
    TParolaReferto w;
    if (!Testi::ParolaDaUtf8(p[5], w.testo)) continue;  // as the readers leave such a word out
    w.pagina = std::atoi(p[0].c_str()) % 1000;
    w.x0 = Numero(p[1]);
    w.y0 = Numero(p[2]);
    w.x1 = Numero(p[3]);
    w.y1 = Numero(p[4]);
    w.ocr = p.size() > 6 && p[6] == "ocr";
    w.grassetto = p.size() > 6 && p[6] == "bold";
    w.rosso = p.size() > 6 && p[6] == "red";
    parole.push_back(w);
  }
  if (parole.size() > 2000) return;  // the checks below compare every pair

  TReferto referto;
  LeggiParole(parole, referto);
  bool ocr = false, evidenziate = false;
  for (const TParolaReferto& w : parole) {
    ocr = ocr || w.ocr;
    evidenziate = evidenziate || w.grassetto || w.rosso;
  }
  for (const TRigaReferto& r : referto.righe) {
    VERIFICA(!r.daVerificare || ocr);
    for (const std::string* campo : {&r.esame, &r.risultato, &r.um, &r.riferimento, &r.segnoLab})
      for (const std::string& w : Parole(*campo)) {
        bool trovata = campo == &r.segnoLab && w == "*" && evidenziate;
        for (std::size_t i = 0; i < parole.size() && !trovata; ++i)
          trovata = parole[i].testo.find(w) != std::string::npos;
        VERIFICA(trovata);
      }
  }

  // The pages in the opposite order in the list, and numbered from elsewhere:
  // the same report.
  std::map<int, std::vector<TParolaReferto>> perPagina;
  for (const TParolaReferto& w : parole) perPagina[w.pagina].push_back(w);
  std::vector<TParolaReferto> rovescio;
  for (auto it = perPagina.rbegin(); it != perPagina.rend(); ++it)
    for (TParolaReferto w : it->second) {
      w.pagina += 7;
      rovescio.push_back(w);
    }
  TReferto altro;
  LeggiParole(rovescio, altro);
  VERIFICA(Uguali(referto, altro));
}

// A word the detector takes for the heading of the exams' column ("Esame",
// "TEST:", "Analisi"), folded as it folds words. A line holding one, even as
// a piece of a word between leaders, may be a new line of headings with its
// own columns: no row of this table.
bool NomeColonnaEsami(const std::string& w) {
  const std::string f = Testi::Piega(w);
  for (const auto& nome : LetturaParole::NomiColonne())
    if (nome.colonna == LetturaParole::TColonna::Esame && nome.parole.size() == 1 && f == nome.parole.front())
      return true;
  return false;
}

// Column starts and the room each gives its words, in points.
constexpr double kInizi[] = {50, 250, 350, 450};
constexpr double kFine = 600;
constexpr double kStacco = 12;  // between the last word of a column and the next column
constexpr double kLettera = 6;  // width of a character
constexpr double kBlank = 3;    // between the words of a cell
constexpr double kAltezza = 12;

void Tabella(const std::string& testo) {
  std::vector<TParolaReferto> parole;
  auto posa = [&](const std::string& t, double x, double y) {
    TParolaReferto w;
    w.testo = t;
    w.x0 = x;
    w.x1 = x + kLettera * static_cast<double>(t.size());
    w.y0 = y;
    w.y1 = y + kAltezza;
    parole.push_back(w);
  };
  const char* const intestazione[] = {"Esame", "Risultato", "U.M.", "Riferimento"};
  for (int c = 0; c < 4; ++c) posa(intestazione[c], kInizi[c], 100);

  // What each line put in each column.
  std::vector<std::vector<std::vector<std::string>>> celle;
  for (const std::string& linea : Pezzi(testo, '\n')) {
    if (celle.size() >= 200) break;
    std::vector<std::string> campi = Pezzi(linea, '|');
    campi.resize(4);
    // The words a column has room for, each cut to 12 characters.
    std::vector<std::vector<std::string>> riga(4);
    for (int c = 0; c < 4; ++c) {
      const double spazio = (c < 3 ? kInizi[c + 1] : kFine) - kStacco - kInizi[c];
      double usato = 0;
      for (std::string w : Parole(campi[c])) {
        w = w.substr(0, 12);
        const double largo = kLettera * static_cast<double>(w.size());
        if (usato + largo > spazio) break;
        riga[c].push_back(w);
        usato += largo + kBlank;
      }
    }
    bool comeIntestazione = false;
    for (const auto& paroleColonna : riga)
      for (const std::string& w : paroleColonna)
        for (const std::string& f : Forme(w)) comeIntestazione = comeIntestazione || NomeColonnaEsami(f);
    if (comeIntestazione) continue;
    // A value with a digit keeps the line from reading as a heading line.
    bool cifra = false;
    for (const std::string& w : riga[1])
      for (char ch : w) cifra = cifra || (ch >= '0' && ch <= '9');
    if (!cifra) {
      riga[1].insert(riga[1].begin(), "1");
      double usato = 0;
      std::size_t entrano = 0;
      while (entrano < riga[1].size() && usato + kLettera * static_cast<double>(riga[1][entrano].size()) <=
                                             kInizi[2] - kStacco - kInizi[1])
        usato += kLettera * static_cast<double>(riga[1][entrano++].size()) + kBlank;
      riga[1].resize(entrano);
    }
    const double y = 120 + 16 * static_cast<double>(celle.size());
    for (int c = 0; c < 4; ++c) {
      double x = kInizi[c];
      for (const std::string& w : riga[c]) {
        posa(w, x, y);
        x += kLettera * static_cast<double>(w.size()) + kBlank;
      }
    }
    celle.push_back(riga);
  }

  TReferto referto;
  LeggiParole(parole, referto);
  VERIFICA(referto.righe.size() <= celle.size());
  // Each row is a later line than the row before it; every word of a field
  // comes from that line's cell of the same column.
  std::size_t linea = 0;
  for (const TRigaReferto& r : referto.righe) {
    const std::string* campi[] = {&r.esame, &r.risultato, &r.um, &r.riferimento};
    bool spiegata = false;
    for (; linea < celle.size() && !spiegata; ++linea) {
      spiegata = true;
      for (int c = 0; c < 4 && spiegata; ++c)
        for (const std::string& w : Parole(*campi[c])) {
          bool trovata = false;
          for (const std::string& origine : celle[linea][c]) trovata = trovata || DaParola(w, origine);
          spiegata = spiegata && trovata;
        }
    }
    VERIFICA(spiegata);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dati, std::size_t n) {
  const std::string testo = Bersaglio::Testo(dati, n);
  const std::size_t separatore = testo.find("\n%%\n");
  ParoleLibere(testo.substr(0, separatore));
  if (separatore != std::string::npos) Tabella(testo.substr(separatore + 4));
  return 0;
}
