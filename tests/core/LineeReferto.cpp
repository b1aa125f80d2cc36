#include <gtest/gtest.h>

#include <cstring>

#include "core/referti/Linee.h"

namespace {

using LetturaParole::Linee;
using LetturaParole::TLinea;

TParolaReferto Parola(const std::string& testo, double x0, double x1, double y0, double y1, int pagina = 0) {
  TParolaReferto p;
  p.testo = testo;
  p.x0 = x0;
  p.x1 = x1;
  p.y0 = y0;
  p.y1 = y1;
  p.pagina = pagina;
  return p;
}

// The fields of a line as "a b|c": words a blank apart joined by blanks,
// fields by bars.
std::string ComeCampi(const TLinea& l) {
  std::string s;
  for (size_t i = 0; i < l.parole.size(); ++i)
    s += (i == 0 ? "" : l.stacco[i] ? "|" : " ") + l.parole[i].testo;
  return s;
}

TEST(LineeReferto, WordsOfALineWhoseBaselineDrifts) {
  // A scan skewed by a degree: the words of one printed line sink a little
  // from left to right, yet stay one line; the next line stays apart.
  std::vector<TParolaReferto> parole;
  for (int k = 0; k < 6; ++k)
    parole.push_back(Parola("Glucosio", 50 + 60.0 * k, 100 + 60.0 * k, 100 + 1.0 * k, 110 + 1.0 * k));
  parole.push_back(Parola("Urea", 50, 80, 116, 126));
  const auto linee = Linee(parole);
  ASSERT_EQ(linee.size(), 2u);
  EXPECT_EQ(linee[0].parole.size(), 6u);
  EXPECT_EQ(linee[1].parole.front().testo, "Urea");
}

TEST(LineeReferto, FixedWidthPagesKeepOneBlankInsideAField) {
  // The same text, one character 6 points wide, boxes 6.3 points tall: in
  // one fixed-width font one blank parts words of a field, two part fields;
  // in a proportional font of that height the same gap parts fields.
  auto pagina = [](bool fissa) {
    std::vector<TParolaReferto> parole;
    for (int riga = 0; riga < 12; ++riga) {
      const double y = 100 + 11.0 * riga;
      // "PROTEINA C REATTIVA  4.3": blanks of one character, then two.
      const char* testi[] = {"PROTEINA", "C", "REATTIVA", "4.3"};
      const int inizi[] = {0, 9, 11, 21};
      for (int k = 0; k < 4; ++k) {
        const std::string t = testi[k];
        // A proportional font: widths per character far apart word by word.
        const double largo = fissa ? 6.0 * t.size() : (4.0 + k) * t.size();
        parole.push_back(Parola(t, 50 + 6.0 * inizi[k], 50 + 6.0 * inizi[k] + largo, y - 5, y + 1.3));
      }
    }
    return Linee(parole);
  };
  const auto fissa = pagina(true);
  ASSERT_EQ(fissa.size(), 12u);
  EXPECT_EQ(ComeCampi(fissa[0]), "PROTEINA C REATTIVA|4.3");
  EXPECT_GT(fissa[0].passo, 0);
  const auto proporzionale = pagina(false);
  EXPECT_EQ(proporzionale[0].passo, 0);
}

// OCR's box of a word in a 10-point font: it hugs the ink, which leaves a
// blank side to each letter, wider for narrow signs than for capitals.
double LatoVuoto(char c) {
  if (std::strchr(".,:;", c)) return 0.5;
  if (std::strchr("()[]1Ii*-", c)) return 0.22;
  return 0.05;
}

// A page of lines printed from `x` points, read by OCR: in a fixed-width
// font each character one `passo` wide; in a proportional one of the same
// size each as wide as its letter.
std::vector<TParolaReferto> PaginaOcr(const std::vector<std::string>& righe, bool fissa, double passo) {
  // A sans-serif font's widths, thousandths of its size (a fixed-width
  // font's characters are 600 wide).
  auto largo = [&](char c) {
    static const std::string lettere = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    static const int maiuscole[] = {667, 667, 722, 722, 667, 611, 778, 722, 278, 500, 667, 556, 833,
                                    722, 778, 667, 778, 722, 667, 611, 722, 667, 944, 667, 667, 611};
    int mille = 556;  // digits, lowercase
    if (const auto k = lettere.find(c); c != 0 && k != std::string::npos) mille = maiuscole[k];
    if (std::strchr(" .,:;/[]()", c)) mille = 278;
    if (std::strchr("il", c)) mille = 222;
    if (std::strchr("m", c)) mille = 833;
    if (c == '*') mille = 389;
    return (fissa ? 600 : mille) * passo / 600;
  };
  std::vector<TParolaReferto> parole;
  for (size_t r = 0; r < righe.size(); ++r) {
    const std::string& s = righe[r];
    // Each line a little off the others, as a scan set right leaves it.
    double x = 50 + 0.3 * static_cast<double>(r % 3);
    const double y = 100 + 11.0 * static_cast<double>(r);
    for (size_t i = 0; i < s.size();) {
      if (s[i] == ' ') {
        x += largo(' ');
        ++i;
        continue;
      }
      const size_t fine = std::min(s.find(' ', i), s.size());
      TParolaReferto w = Parola(s.substr(i, fine - i), x, x, y - 4.5, y);
      for (size_t k = i; k < fine; ++k) x += largo(s[k]);
      w.x0 += LatoVuoto(s[i]) * largo(s[i]);
      w.x1 = x - LatoVuoto(s[fine - 1]) * largo(s[fine - 1]);
      w.ocr = true;
      w.riga = static_cast<int>(r);
      parole.push_back(w);
      i = fine;
    }
  }
  return parole;
}

TEST(LineeReferto, FixedWidthPagesReadByOcr) {
  // OCR's boxes are narrower than the characters' cells, by a different
  // amount for each letter, and the page is scaled by the scan: the pitch is
  // found from where the words begin, and one blank stays inside a field.
  // The same lines in a proportional font are no fixed-width page.
  const std::vector<std::string> righe = {
      "LABORATORIO ANALISI CLINICHE SAN MARCO",
      "COGNOME E NOME : COSTA PIETRO          NATO IL : 01/04/84",
      "DATA PRELIEVO : 26/12/24               DATA REFERTO : 27/12/24",
      "ANALISI                   RISULTATO    U.M.     PREC.   INTERVALLO DI RIFERIMENTO",
      "SODIO                           147 *  mmol/L   166     [ 136 - 145 ]",
      "POTASSIO                        3.0 *  mmol/L   3.3     [ 3.5 - 5.1 ]",
      "CALCIO TOTALE SIERICO           9.7    mg/dL    10.3    [ 8.6 - 10.2 ]",
      "PROTEINA C REATTIVA             4.0    mg/L     4.3     [ < 5.0 ]",
      "ANTIGENE DI SUPERFICIE DEL POSITIVO *           NEGATIVO [ NEGATIVO ]",
      "                                       Dott. Enrico Sartori",
  };
  const struct {
    bool fissa;
    double passo;
    const char* calcio;  // the fields of the calcium line
  } casi[] = {
      {true, 5.1, "CALCIO TOTALE SIERICO|9.7|mg/dL|10.3|[ 8.6 - 10.2 ]"},
      {true, 5.4, "CALCIO TOTALE SIERICO|9.7|mg/dL|10.3|[ 8.6 - 10.2 ]"},
      {true, 4.8, "CALCIO TOTALE SIERICO|9.7|mg/dL|10.3|[ 8.6 - 10.2 ]"},
      {false, 5.4, nullptr},
  };
  for (const auto& caso : casi) {
    SCOPED_TRACE(std::to_string(caso.passo) + (caso.fissa ? " fixed" : " proportional"));
    const auto linee = Linee(PaginaOcr(righe, caso.fissa, caso.passo));
    ASSERT_EQ(linee.size(), righe.size());
    if (!caso.fissa) {
      EXPECT_EQ(linee[0].passo, 0);
      continue;
    }
    EXPECT_NEAR(linee[0].passo, caso.passo, 0.01 * caso.passo);
    EXPECT_EQ(ComeCampi(linee[6]), caso.calcio);
    EXPECT_EQ(ComeCampi(linee[9]), "Dott. Enrico Sartori");  // one blank after a point
  }
}

TEST(LineeReferto, LinesOfOneCellFollowAtThePagesLeading) {
  // Boxes far shorter than the leading (6.3 points tall, 11 apart): the
  // lines of a wrapped cell still follow one another; a blank line between
  // them parts them, and so does another page.
  std::vector<TParolaReferto> parole;
  const double righe[] = {100, 111, 122, 133, 144, 166};
  for (double y : righe) parole.push_back(Parola("ANALISI", 50, 92, y - 5, y + 1.3));
  parole.push_back(Parola("ANALISI", 50, 92, 106, 112.3, 1));
  const auto linee = Linee(parole);
  ASSERT_EQ(linee.size(), 7u);
  EXPECT_TRUE(LetturaParole::Seguente(linee[0], linee[1], 1.6));
  EXPECT_TRUE(LetturaParole::Seguente(linee[3], linee[4], 1.6));
  EXPECT_FALSE(LetturaParole::Seguente(linee[4], linee[5], 1.6));  // a blank line between
  EXPECT_FALSE(LetturaParole::Seguente(linee[1], linee[0], 1.6));  // upwards
  EXPECT_FALSE(LetturaParole::Seguente(linee[5], linee[6], 1.6));  // another page
}

}  // namespace
