#include <gtest/gtest.h>

#include <random>

#include "core/checks/Identificativi.h"
#include "core/referti/Parole.h"
#include "core/summary/Intervallo.h"

namespace {

// Words as a 10-point text layer gives them: each text split at its blanks,
// 5.5 points a character, one blank between words.
struct TTesto {
  double x;
  std::string testo;
};
using TLinea = std::vector<TTesto>;

std::vector<TParolaReferto> Parole(const std::vector<std::vector<TLinea>>& pagine, bool ocr = false) {
  std::vector<TParolaReferto> parole;
  for (size_t p = 0; p < pagine.size(); ++p) {
    double y = 60;
    for (const auto& linea : pagine[p]) {
      for (const auto& t : linea) {
        double x = t.x;
        size_t i = 0;
        while (i < t.testo.size()) {
          const size_t fine = std::min(t.testo.find(' ', i), t.testo.size());
          TParolaReferto w;
          w.testo = t.testo.substr(i, fine - i);
          w.x0 = x;
          w.x1 = x + 5.5 * w.testo.size();
          w.y0 = y - 9;
          w.y1 = y + 2.6;
          w.pagina = static_cast<int>(p);
          w.ocr = ocr;
          parole.push_back(w);
          x = w.x1 + 3.2;
          i = fine + 1;
        }
      }
      y += 16;
    }
  }
  return parole;
}

std::string Righe(const TReferto& r) {
  std::string s;
  for (const auto& riga : r.righe)
    s += riga.esame + "|" + riga.risultato + "|" + riga.um + "|" + riga.riferimento +
         (riga.daVerificare ? "|?" : "") + "\n";
  return s;
}

}  // namespace

TEST(RigheReferto, DatesAsReportsWriteThem) {
  const struct {
    const char* testo;
    const char* attesa;
  } casi[] = {
      {"5/3/2024", "05/03/2024"},
      {"05-03-2024", "05/03/2024"},
      {"05.03.2024", "05/03/2024"},
      {"5 Marzo 2024", "05/03/2024"},
      {"29 febbraio 2024", "29/02/2024"},
      {"2024-03-05", "05/03/2024"},
      {"31/04/2024", ""},  // no such day
      {"29/02/2023", ""},
      {"05/03/24", ""},  // a two-digit year would be a guess
      {"05/03-2024", ""},
      {"5 marzo", ""},
      {"123/03/2024", ""},
      {"05/03/20245", ""},
      {"", ""},
  };
  for (const auto& c : casi) EXPECT_EQ(NormalizzaData(c.testo), c.attesa) << c.testo;
}

TEST(RigheReferto, LinesReadByTheirPattern) {
  const struct {
    const char* linea;
    const char* riga;  // empty: not a row
  } casi[] = {
      {"Glucosio 95 mg/dL 70 - 110", "Glucosio|95|mg/dL|70 - 110\n"},
      {"Creatinina < 0,5 mg/dL", "Creatinina|< 0,5|mg/dL|\n"},
      {"Vitamina B12 350 pg/mL (200 - 900)", "Vitamina B12|350|pg/mL|200 - 900\n"},
      {"Emoglobina 11,2 L g/dL (13,5 - 17,5)", "Emoglobina|11,2|g/dL|13,5 - 17,5\n"},
      {"Colesterolo: 245* mg/dL < 200", "Colesterolo|245|mg/dL|< 200\n"},
      {"Sangue occulto non rilevabile (assente)", "Sangue occulto|non rilevabile||assente\n"},
      {"Bilirubina tracce", "Bilirubina|tracce||\n"},
      {"Sangue occulto 12", ""},          // a bare number: no unit, no reference
      {"Via Roma 12 Milano", ""},         // an address
      {"Nota: ripetere tra 3 mesi", ""},  // a note
      {"Pagina 1 di 2", ""},
      {"Colore giallo paglierino", ""},  // a result the reading cannot tell from the name
      {"Glucosio 95 mg/dL (70 - 110", ""},
      {"EMATOLOGIA", ""},
  };
  for (const auto& c : casi) {
    TReferto r;
    EXPECT_EQ(LeggiParole(Parole({{{{50, c.linea}}}}), r), *c.riga != '\0') << c.linea;
    EXPECT_EQ(Righe(r), c.riga) << c.linea;
  }
}

TEST(RigheReferto, ColumnsFromTheHeadingsInAnyOrder) {
  const std::vector<TLinea> pagina = {
      {{50, "Paziente"}, {200, "Data prelievo"}, {350, "N. referto"}},  // labels above their values
      {{50, "ROSSI MARIO"}, {200, "12/03/2024"}, {350, "4471"}},
      {{50, "Test"}, {200, "Esito"}, {280, "Riferimento"}, {420, "Unit\xE0 di misura"}, {530, "Metodo"}},
      {{50, "EMOCROMO"}},
      {{50, "Emoglobina"}, {200, "13,9"}, {280, "13,5 - 17,5"}, {420, "g/dL"}},
      {{50, "MCV"}, {200, "101 H"}, {280, "80 - 100"}, {420, "fL"}, {530, "impedenza"}},
      {{50, "Eritrociti"}, {200, "4,1 L"}, {280, "(4,5 - 5,9)"}, {420, "10^6/\xB5L"}},
      {{50, "Gruppo sanguigno"}, {200, "A Rh positivo"}},
      // Prose across the columns, and a note, are not rows.
      {{50, "Campione lievemente emolizzato: dato 12 da confermare"}},
      {{50, "N.B."}, {200, "12"}, {280, "da ripetere"}},
  };
  TReferto r;
  ASSERT_TRUE(LeggiParole(Parole({pagina}), r));
  EXPECT_EQ(r.paziente, "ROSSI MARIO");
  EXPECT_EQ(r.dataPrelievo, "12/03/2024");
  EXPECT_EQ(r.numero, "4471");
  EXPECT_EQ(Righe(r),
            "Emoglobina|13,9|g/dL|13,5 - 17,5\n"
            "MCV|101|fL|80 - 100\n"
            "Eritrociti|4,1|10^6/\xB5L|4,5 - 5,9\n"
            "Gruppo sanguigno|A Rh positivo||\n");
}

TEST(RigheReferto, RepeatedPageHeadersAreNoRowsAndOcrRowsAreToCheck) {
  const TLinea intestazione = {
      {50, "Esame"}, {200, "Risultato"}, {280, "U.M."}, {360, "Valori di riferimento"}};
  const TLinea testata = {{50, "Ambulatorio 3"}, {200, "12"}, {280, "mg/dL"}};  // looks like a row
  const std::vector<TLinea> p1 = {
      testata, intestazione, {{50, "Sodio"}, {200, "140"}, {280, "mEq/L"}, {360, "135 - 145"}}};
  const std::vector<TLinea> p2 = {testata,
                                  {{50, "Potassio"}, {200, "4,2"}, {280, "mEq/L"}, {360, "3,5 - 5,1"}}};
  TReferto r;
  ASSERT_TRUE(LeggiParole(Parole({p1, p2}, true), r));
  EXPECT_EQ(Righe(r), "Sodio|140|mEq/L|135 - 145|?\nPotassio|4,2|mEq/L|3,5 - 5,1|?\n");
}

TEST(RigheReferto, ReportDataAreNeverGuessed) {
  const std::vector<TLinea> pagina = {
      // A code with a wrong check character, then a right one in lower case.
      {{50, "Rif. RSSMRA80A01H501X"}, {300, "cf: rssmra80a01h501u"}},
      {{50, "Paziente: 12345"}},                // not a name
      {{50, "Data accettazione: 10/03/2024"}},  // the sampling date wins over it
      {{50, "Data prelievo: 09/03/2024"}},
      {{50, "Data referto: 31/02/2024"}},  // no such day
      {{50, "Referto n.:"}},               // no number
      {{50, "Sig.ra Verdi Anna nata il 03/04/1980"}},
  };
  TReferto r;
  EXPECT_FALSE(LeggiParole(Parole({pagina}), r));
  EXPECT_EQ(r.codFisc, "RSSMRA80A01H501U");
  EXPECT_EQ(r.paziente, "Verdi Anna");
  EXPECT_EQ(r.dataPrelievo, "09/03/2024");
  EXPECT_EQ(r.dataReferto, "");
  EXPECT_EQ(r.numero, "");

  // A label without its value right above the table: the heading is no name.
  TReferto t;
  ASSERT_TRUE(LeggiParole(
      Parole({{{{50, "Paziente:"}}, {{50, "Esame"}, {200, "Risultato"}}, {{50, "Glucosio"}, {200, "95"}}}}),
      t));
  EXPECT_EQ(t.paziente, "");
  EXPECT_EQ(Righe(t), "Glucosio|95||\n");
}

// Random lists of words: nothing breaks, and whatever is read is made of the
// words given, never of anything else.
TEST(RigheReferto, RandomWordListsGiveOnlyWhatTheyHold) {
  std::mt19937 caso(13);
  const std::vector<std::string> vocabolario = {
      "Esame", "Risultato", "U.M.",      "Valori",     "di",      "riferimento", "Glucosio",
      "95",    "mg/dL",     "70",        "-",          "110",     "(70",         "110)",
      "<",     "H",         "L",         "*",          "assenti", "tracce",      "Paziente:",
      "ROSSI", "Data",      "prelievo:", "12/03/2024", "N.",      "referto:",    "RSSMRA80A01H501U",
      "Nota:", "\xB5g/L",   "1.020",     ":",          "",        "\x01\xFF"};
  const double speciali[] = {0, -1, 1e300, std::nan(""), std::numeric_limits<double>::infinity(), 5e5};
  for (int prova = 0; prova < 3000; ++prova) {
    std::vector<TParolaReferto> parole(caso() % 40);
    for (auto& p : parole) {
      p.testo = caso() % 8 ? vocabolario[caso() % vocabolario.size()] : std::string(caso() % 5, char(caso()));
      double* v[] = {&p.x0, &p.y0, &p.x1, &p.y1};
      for (double* d : v) *d = caso() % 20 ? (caso() % 6000) / 10.0 : speciali[caso() % 6];
      p.pagina = static_cast<int>(caso() % 3) - (caso() % 50 == 0 ? 100 : 0);
      p.ocr = caso() % 2;
    }
    TReferto r;
    const bool letto = LeggiParole(parole, r);
    ASSERT_EQ(letto, !r.righe.empty());
    auto tratto = [&](const std::string& campo) {
      // Every word of a field stands in a word given (a flag or brackets may be trimmed).
      size_t i = 0;
      while (i < campo.size()) {
        const size_t fine = std::min(campo.find(' ', i), campo.size());
        const std::string w = campo.substr(i, fine - i);
        bool c = false;
        for (const auto& p : parole) c = c || p.testo.find(w) != std::string::npos;
        if (!c) return false;
        i = fine + 1;
      }
      return true;
    };
    for (const auto& riga : r.righe) {
      ASSERT_FALSE(riga.esame.empty());
      ASSERT_FALSE(riga.risultato.empty());
      for (const std::string* campo : {&riga.esame, &riga.risultato, &riga.um, &riga.riferimento})
        ASSERT_TRUE(tratto(*campo)) << *campo;
    }
    ASSERT_TRUE(r.codFisc.empty() || ControllaCodFisc(r.codFisc));
    ASSERT_TRUE(r.dataPrelievo.empty() || DataValida(r.dataPrelievo));
    ASSERT_TRUE(r.dataReferto.empty() || DataValida(r.dataReferto));
    ASSERT_TRUE(tratto(r.paziente) && tratto(r.numero));
  }
}
