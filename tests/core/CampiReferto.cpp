// The report's own data in the forms its header prints them: a name on two
// labels, blanks before colons, abbreviated labels, two-digit years.
#include "core/referti/CampiReferto.h"

#include <gtest/gtest.h>

#include "core/referti/Parole.h"

TEST(CampiReferto, ATwoDigitYearTakesTheLatestCenturyNotAfterTheYearOfReading) {
  const struct {
    const char* testo;
    int anno;
    const char* data;  // empty: not a date
  } casi[] = {
      {"04/11/24", 2026, "04/11/2024"},
      {"4-3-26", 2026, "04/03/2026"},
      {"31.12.27", 2026, "31/12/1927"},  // a year on would be the future
      {"01/01/99", 2026, "01/01/1999"},
      {"05/01/00", 2026, "05/01/2000"},
      {"29/02/24", 2026, "29/02/2024"},
      {"29/02/25", 2026, ""},
      {"31/04/24", 2026, ""},
      {"13/13/24", 2026, ""},
      {"04/11/2024", 2026, ""},  // four digits are another reader's
      {"04/11/4", 2026, ""},
      {"04/11-24", 2026, ""},
      {"a4/11/24", 2026, ""},
      {"04/11/24", 0, ""},
  };
  for (const auto& c : casi) EXPECT_EQ(CampiReferto::DataDueCifre(c.testo, c.anno), c.data) << c.testo;
  EXPECT_EQ(CampiReferto::Paziente(" ROSSI ", "MARIO"), "ROSSI MARIO");
  EXPECT_EQ(CampiReferto::Paziente("ROSSI", ""), "");
  EXPECT_EQ(CampiReferto::Paziente("", "MARIO"), "");
}

namespace {

// Lines of fields as a 10-point text layer gives them: 5.5 points a
// character, one blank between words; each field starts at its own x.
using TCampi = std::vector<std::pair<double, std::string>>;

std::vector<TParolaReferto> Parole(const std::vector<TCampi>& linee) {
  std::vector<TParolaReferto> parole;
  double y = 60;
  for (const auto& linea : linee) {
    for (const auto& [x0, testo] : linea) {
      double x = x0;
      size_t i = 0;
      while (i < testo.size()) {
        const size_t fine = std::min(testo.find(' ', i), testo.size());
        TParolaReferto w;
        w.testo = testo.substr(i, fine - i);
        w.x0 = x;
        w.x1 = x + 5.5 * w.testo.size();
        w.y0 = y - 9;
        w.y1 = y + 2.6;
        parole.push_back(w);
        x = w.x1 + 3.2;
        i = fine + 1;
      }
    }
    y += 16;
  }
  return parole;
}

// A table after the header, so that the report has a row.
const std::vector<TCampi> kTabella = {
    {{50, "Esame"}, {250, "Risultato"}, {330, "U.M."}, {400, "Valori di riferimento"}},
    {{50, "Glucosio"}, {250, "104"}, {330, "mg/dL"}, {400, "70 - 100"}}};

}  // namespace

TEST(CampiReferto, HeaderLabelsInTheirManyForms) {
  const struct {
    const char* caso;
    std::vector<TCampi> testata;
    const char *paziente, *prelievo, *referto, *numero;
  } casi[] = {
      {"surname and name on two labels, abbreviated acceptance, two-digit years",
       {{{50, "Cognome: LOMBARDI"}, {320, "Nome: ANNA MARIA"}},
        {{50, "Nato il 24/02/54"}, {320, "C.F. LMBNMR54B64G273X"}},
        {{50, "Data Accett. 12/06/24"}, {320, "Data Referto 13/06/24"}},
        {{50, "N. Accett. 2024/9676"}}},
       "LOMBARDI ANNA MARIA",
       "12/06/2024",
       "13/06/2024",
       "2024/9676"},
      {"blanks before the colons, in capitals",
       {{{50, "COGNOME E NOME : BRUNO ANDREA"}, {320, "NATO IL : 02/11/1943"}},
        {{50, "DATA PRELIEVO : 09/10/25"}, {320, "DATA REFERTO : 10/10/25"}},
        {{50, "REFERTO N. : 598771"}}},
       "BRUNO ANDREA",
       "09/10/2025",
       "10/10/2025",
       "598771"},
      // A two-digit year's century from the report's own four-digit dates,
      // whatever the clock says; a birth date's is no report's.
      {"a report printed in 1915",
       {{{50, "Data prelievo: 10/03/15"}, {320, "Data stampa: 12/03/1915"}}},
       "",
       "10/03/1915",
       "12/03/1915",
       ""},
      {"a report dated after the clock's year",
       {{{50, "Data prelievo: 05/01/27"}, {320, "Data referto: 07/01/2027"}}},
       "",
       "05/01/2027",
       "07/01/2027",
       ""},
      {"a birth date in four digits",
       {{{50, "Nato il 24/02/1954"}, {320, "Data prelievo: 12/06/24"}}},
       "",
       "12/06/2024",
       "",
       ""},
      {"a surname without its name is no patient",
       {{{50, "Cognome: ROSSI"}, {320, "Data prelievo: 01/02/2025"}}},
       "",
       "01/02/2025",
       "",
       ""},
      {"the full label wins over the two halves",
       {{{50, "Paziente: VERDI LUCA"}}, {{50, "Cognome: VERDI"}, {320, "Nome: GIAN LUCA"}}},
       "VERDI LUCA",
       "",
       "",
       ""},
  };
  for (const auto& c : casi) {
    std::vector<TCampi> linee = c.testata;
    linee.push_back({});
    linee.insert(linee.end(), kTabella.begin(), kTabella.end());
    TReferto r;
    EXPECT_TRUE(LeggiParole(Parole(linee), r)) << c.caso;
    EXPECT_EQ(r.paziente, c.paziente) << c.caso;
    EXPECT_EQ(r.dataPrelievo, c.prelievo) << c.caso;
    EXPECT_EQ(r.dataReferto, c.referto) << c.caso;
    EXPECT_EQ(r.numero, c.numero) << c.caso;
  }
}
