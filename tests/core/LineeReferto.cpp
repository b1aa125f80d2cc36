#include <gtest/gtest.h>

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
