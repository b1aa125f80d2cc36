#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "core/checks/Identificativi.h"
#include "core/referti/Parole.h"
#include "core/referti/Testi.h"
#include "core/summary/Intervallo.h"

namespace {

// Words as a 10-point text layer gives them: each text split at its blanks,
// 5.5 points a character, one blank between words.
struct TTesto {
  double x;
  std::string testo;
  bool grassetto = false;
  bool rosso = false;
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
          w.grassetto = t.grassetto;
          w.rosso = t.rosso;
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
         (riga.segnoLab.empty() ? "" : "|" + riga.segnoLab) + (riga.critico ? "|!" : "") +
         (riga.daVerificare ? "|?" : "") + "\n";
  return s;
}

}  // namespace

TEST(RigheReferto, WordsOfTheTextLayerInTheCodePage) {
  const struct {
    const char* utf8;
    const char* parola;  // empty: no word
  } casi[] = {
      {"75\xE2\x86\x91", "75H"},  // an arrow beside a value is the laboratory's flag
      {"\xE2\x86\x93", "L"},
      {"\xE2\x96\xB2", "H"},
      {"\xE2\x96\xBC\xE2\x96\xBC", "LL"},
      {"\xE2\x89\xA4"
       "5",
       "<=5"},
      {"\xCE\xBCg/L", "\xB5g/L"},
      {"\xEF\xAC\x81"
       "brinogeno",
       "fibrinogeno"},
      {"\xE2\x88\x92"
       "2,0",
       "-2,0"},
      {" ", ""},
      {"\xFF", ""},  // not UTF-8
  };
  for (const auto& c : casi) {
    std::string p;
    EXPECT_EQ(Testi::ParolaDaUtf8(c.utf8, p), *c.parola != '\0') << c.utf8;
    if (*c.parola) {
      EXPECT_EQ(p, c.parola);
    }
  }
  for (const char* grassetto : {"ABCDEF+DejaVuSans-Bold", "Arial-BoldMT", "Helvetica,Bold",
                                "NimbusSans-Black", "Arial,Bd", "SegoeUI-Semibold"})
    EXPECT_TRUE(Testi::FontGrassetto(grassetto)) << grassetto;
  for (const char* normale : {"ABCDEF+DejaVuSans", "Times-Roman", "Arial-ItalicMT", "Bdoni", ""})
    EXPECT_FALSE(Testi::FontGrassetto(normale)) << normale;
}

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
      {"Emoglobina 11,2 L g/dL (13,5 - 17,5)", "Emoglobina|11,2|g/dL|13,5 - 17,5|L\n"},
      {"Colesterolo: 245* mg/dL < 200", "Colesterolo|245|mg/dL|< 200|*\n"},
      {"Potassio 6,8 HH mmol/L 3,5 - 5,1", "Potassio|6,8|mmol/L|3,5 - 5,1|HH|!\n"},
      {"Acido urico 7,9H mg/dL rif. 3,5 - 7,2", "Acido urico|7,9|mg/dL|3,5 - 7,2|H\n"},
      {"Azotemia 48 mg/dL vn: 15-50", "Azotemia|48|mg/dL|15-50\n"},
      {"Glucosio 95 mg/dL V.R.: 70 - 110", "Glucosio|95|mg/dL|70 - 110\n"},
      {"TSH 2,35 \xB5UI/mL [0,35 - 4,94]", "TSH|2,35|\xB5UI/mL|0,35 - 4,94\n"},
      {"Ferro 45 \xB5g/dL v.n.60-160", "Ferro|45|\xB5g/dL|60-160\n"},
      {"Troponina 48 !! ng/L < 14", "Troponina|48|ng/L|< 14|!!|!\n"},
      {"CPK.......145 U/L", "CPK|145|U/L|\n"},
      {"Globuli bianchi: 11,2 x10^3/\xB5L (4,0-10,0) H", "Globuli bianchi|11,2|x10^3/\xB5L|4,0-10,0|H\n"},
      {"Vitamina A 12 L", ""},  // a flag after a bare number says no more than the number
      {"Fosfatasi alcalina ........ 80 U/L v.n. 40 - 130", "Fosfatasi alcalina|80|U/L|40 - 130\n"},
      {"Glucosio 95 mg/dL v.n.", "Glucosio|95|mg/dL|\n"},  // a prefix with nothing after it
      {"Sangue occulto non rilevabile (assente)", "Sangue occulto|non rilevabile||assente\n"},
      {"Bilirubina tracce", "Bilirubina|tracce||\n"},
      {"Sangue occulto 12", ""},                  // a bare number: no unit, no reference
      {"Via Roma 12 Milano", ""},                 // an address
      {"Lungarno Pacinotti 9 - 56126 Pisa", ""},  // a town of four letters is no unit
      {"Corso Italia 3 - 00100 Roma", ""},
      {"Tempo di protrombina 12,1 sec", "Tempo di protrombina|12,1|sec|\n"},  // a unit of letters
      {"Nota: ripetere tra 3 mesi", ""},                                      // a note
      {"Pagina 1 di 2", ""},
      {"Colore giallo paglierino", "Colore|giallo paglierino||\n"},  // a colour begins the value
      {"Aspetto lievemente torbido (limpido)", "Aspetto|lievemente torbido||limpido\n"},
      {"Urine raccolte al mattino, colore giallo", ""},
      {"Glucosio 95 mg/dL (70 - 110", ""},
      {"EMATOLOGIA", ""},
  };
  for (const auto& c : casi) {
    TReferto r;
    EXPECT_EQ(LeggiParole(Parole({{{{50, c.linea}}}}), r), *c.riga != '\0') << c.linea;
    EXPECT_EQ(Righe(r), c.riga) << c.linea;
  }
}

TEST(RigheReferto, ValuesSetApartByGapsOrLeaders) {
  const struct {
    TLinea linea;
    const char* riga;  // empty: not a row
  } casi[] = {
      {{{50, "Colore"}, {230, "giallo paglierino"}}, "Colore|giallo paglierino||\n"},
      {{{50, "Aspetto ............"}, {230, "lievemente torbido"}}, "Aspetto|lievemente torbido||\n"},
      {{{50, "Leucociti"}, {230, "1-2 per campo"}}, "Leucociti|1-2 per campo||\n"},
      {{{50, "Emazie ____"}, {230, "rari"}}, "Emazie|rari||\n"},
      {{{50, "Proteine"}, {230, "30"}, {260, "H"}, {320, "mg/dL"}, {400, "v.n. < 15"}},
       "Proteine|30|mg/dL|< 15|H\n"},
      {{{50, "Glucosio"}, {230, "assente"}, {400, "(assente)"}}, "Glucosio|assente||assente\n"},
      // Words that are no result, and numbers with nothing saying they are one.
      {{{50, "Laboratorio Analisi"}, {300, "Via Roma 10"}}, ""},
      {{{50, "Reparto"}, {230, "Medicina generale"}}, ""},
      {{{50, "Telefono"}, {230, "02 1234567"}}, ""},
      {{{50, "Campione"}, {230, "emolizzato"}}, ""},
  };
  for (const auto& c : casi) {
    TReferto r;
    EXPECT_EQ(LeggiParole(Parole({{c.linea}}), r), *c.riga != '\0') << c.linea[0].testo;
    EXPECT_EQ(Righe(r), c.riga) << c.linea[0].testo;
  }
}

TEST(RigheReferto, WrappedHeadingsExtraColumnsFlagsAndNotesOverTwoPages) {
  const std::vector<TLinea> p1 = {
      {{50, "Paziente: ROSSI MARIO"}},
      // Headings wrapped over two lines; a column the reading leaves out.
      {{300, "Unit\xE0 di"}, {360, "Valori di"}, {450, "Risultato"}},
      {{50, "Esame"},
       {200, "Risultato"},
       {255, "Flag"},
       {300, "misura"},
       {360, "riferimento"},
       {450, "precedente"}},
      // Numbers set to the right of their column.
      {{50, "Emoglobina"}, {215, "11,4"}, {260, "L"}, {300, "g/dL"}, {360, "12,0 - 16,0"}, {465, "12,9"}},
      {{50, "Piastrine"}, {226, "98"}, {260, "L"}, {300, "10^9/L"}, {360, "150 - 450"}, {470, "160"}},
      {{60, "Aggregati piastrinici presenti nel vetrino osservato al microscopio"}},
      {{50, "PT - INR"}, {215, "1,05"}, {360, "0,80 - 1,20"}, {465, "1,10"}},
      {{50, "Glicemia", false}, {215, "126", true}, {300, "mg/dL"}, {360, "60 - 110"}},
  };
  const std::vector<TLinea> p2 = {
      // The second page goes on under the first page's headings.
      {{50, "Sodio"}, {220, "131"}, {260, "L"}, {300, "mmol/L"}, {360, "136 - 145"}, {470, "138"}},
      {{50, "Troponina I"}, {226, "48"}, {258, "HH"}, {300, "ng/L"}, {360, "< 14"}},
      {{60, "Metodo: immunochimico in chemiluminescenza"}},
      {{50, "Colore"}, {215, "giallo"}},
      {{50, "Emazie"}, {215, "rare"}},
      {{50, "Tel. 02 1234"}, {215, "Fax 02 5678"}},  // a footer in the columns: no row
      {{300, "Il Dirigente Biologo"}},
      {{300, "Dott. Luca Moretti"}},
      {{250, "Pagina 2 di 2"}},
  };
  TReferto r;
  ASSERT_TRUE(LeggiParole(Parole({p1, p2}), r));
  EXPECT_EQ(Righe(r),
            "Emoglobina|11,4|g/dL|12,0 - 16,0|L\n"
            "Piastrine|98|10^9/L|150 - 450|L\n"
            "PT - INR|1,05||0,80 - 1,20\n"
            "Glicemia|126|mg/dL|60 - 110|*\n"
            "Sodio|131|mmol/L|136 - 145|L\n"
            "Troponina I|48|ng/L|< 14|HH|!\n"
            "Colore|giallo||\n"
            "Emazie|rare||\n");
  EXPECT_EQ(r.firmatario, "Dott. Luca Moretti");
  // Each row knows its words' boxes, on its own page.
  ASSERT_EQ(r.righe[0].riquadri.size(), 7u);  // name, value, flag, unit, reference: not the earlier result
  for (const auto& q : r.righe[0].riquadri) EXPECT_LT(q.x1, 450);
  EXPECT_EQ(r.righe[4].riquadri.front().pagina, 1);
}

TEST(RigheReferto, NumbersSetRightUnderAHeadingSetInTheMiddle) {
  // The values overlap no heading's words and lie nearer the units' heading:
  // the body's own columns, in order, put them under their heading. A stray
  // footer line across the columns does not join them.
  const std::vector<TLinea> pagina = {
      {{50, "Analisi"}, {200, "Risultato"}, {305, "Unit\xE0"}, {390, "Valori di riferimento"}},
      {{50, "Glucosio"}, {283, "99"}, {305, "mg/dL"}, {390, "70 - 100"}},
      {{50, "Emoglobina glicata"}, {277.5, "5,9"}, {305, "%"}, {390, "< 6,0"}},
      {{50, "Microalbuminuria"}, {283, "12"}, {305, "mg/L"}, {390, "< 20"}},
      {{50, "Tel. 02 555"}, {250, "Fax 02 556 1235"}},
      {{50, "Creatinina"}, {272, "0,94"}, {305, "mg/dL"}, {390, "0,67 - 1,17"}},
  };
  TReferto r;
  ASSERT_TRUE(LeggiParole(Parole({pagina}), r));
  EXPECT_EQ(Righe(r),
            "Glucosio|99|mg/dL|70 - 100\n"
            "Emoglobina glicata|5,9|%|< 6,0\n"
            "Microalbuminuria|12|mg/L|< 20\n"
            "Creatinina|0,94|mg/dL|0,67 - 1,17\n");
}

TEST(RigheReferto, WordsRunOnPastTheirHeadingStayInTheirColumn) {
  // A unit longer than its heading spills towards the next column, a blank
  // between its words: that blank is no gutter between two columns, and the
  // spilt word stays in its cell whether the next column has words below its
  // heading or none.
  const TLinea intestazione = {{50, "Esame"}, {200, "Risultato"}, {280, "U.M."}, {360, "Riferimento"}};
  const struct {
    std::vector<TLinea> righe;
    const char* atteso;
  } casi[] = {
      {{{{50, "Osmolalit\xE0"}, {200, "290"}, {280, "mOsm/kg acqua"}, {360, "275 - 295"}}},
       "Osmolalit\xE0|290|mOsm/kg acqua|275 - 295\n"},
      {{{{50, "Glucosio"}, {200, "95"}, {280, "mg/dL"}, {360, "70 - 110"}},
        {{50, "Osmolalit\xE0"}, {200, "290"}, {280, "mOsm/kg acqua"}, {360, "(275 - 295)"}}},
       "Glucosio|95|mg/dL|70 - 110\nOsmolalit\xE0|290|mOsm/kg acqua|275 - 295\n"},
      // No reference in the body: the spilt words take no column of their own,
      // nor does the rest of a word past its leaders.
      {{{{50, "Glucosio"}, {200, "95"}, {280, "mg/dL"}},
        {{50, "Osmolalit\xE0"}, {200, "290"}, {280, "mOsm/kg acqua"}}},
       "Glucosio|95|mg/dL|\nOsmolalit\xE0|290|mOsm/kg acqua|\n"},
      {{{{50, "Glucosio"}, {200, "95"}, {280, "mg/dL"}},
        {{50, "Osmolalit\xE0"}, {200, "290"}, {280, "mOsm/kg\205acqua"}}},  // an ellipsis
       "Glucosio|95|mg/dL|\nOsmolalit\xE0|290|mOsm/kg acqua|\n"},
      {{{{50, "Glucosio"}, {200, "95"}, {280, "mg/dL"}},
        {{50, "Osmolalit\xE0"}, {200, "290"}, {280, "mOsm/kg\205 acqua"}}},
       "Glucosio|95|mg/dL|\nOsmolalit\xE0|290|mOsm/kg acqua|\n"},
      {{{{50, "Glucosio"}, {200, "95"}, {280, "mg/dL"}},
        {{50, "Osmolalit\xE0"}, {200, "290"}, {280, "mOsm ... acqua"}}},
       "Glucosio|95|mg/dL|\nOsmolalit\xE0|290|mOsm acqua|\n"},
  };
  for (const auto& c : casi) {
    std::vector<TLinea> pagina = {intestazione};
    pagina.insert(pagina.end(), c.righe.begin(), c.righe.end());
    TReferto r;
    ASSERT_TRUE(LeggiParole(Parole({pagina}), r));
    EXPECT_EQ(Righe(r), c.atteso);
  }
}

TEST(RigheReferto, BoldValuesAreTheLaboratorysMarkUnlessTheTableIsBold) {
  const TLinea intestazione = {{50, "Esame"}, {200, "Risultato"}, {280, "U.M."}};
  const struct {
    bool primo, secondo;  // each row's value in bold
    const char* righe;
  } casi[] = {
      {true, false, "Glucosio|126|mg/dL||*\nUrea|30|mg/dL|\n"},
      {false, false, "Glucosio|126|mg/dL|\nUrea|30|mg/dL|\n"},
      {true, true, "Glucosio|126|mg/dL|\nUrea|30|mg/dL|\n"},  // every value: the table's style
  };
  for (const auto& c : casi) {
    const std::vector<TLinea> pagina = {intestazione,
                                        {{50, "Glucosio"}, {200, "126", c.primo}, {280, "mg/dL"}},
                                        {{50, "Urea"}, {200, "30", c.secondo}, {280, "mg/dL"}}};
    TReferto r;
    ASSERT_TRUE(LeggiParole(Parole({pagina}), r));
    EXPECT_EQ(Righe(r), c.righe);
  }
}

TEST(RigheReferto, RedValuesAreTheLaboratorysMarkUnlessEveryValueIsRed) {
  const TLinea intestazione = {{50, "Esame"}, {200, "Risultato"}, {280, "U.M."}};
  const struct {
    bool nome, primo, secondo;  // the first row's name in red, each row's value in red
    const char* righe;
  } casi[] = {
      {false, true, false, "Glucosio|126|mg/dL||*\nUrea|30|mg/dL|\n"},
      {true, true, false, "Glucosio|126|mg/dL||*\nUrea|30|mg/dL|\n"},  // the whole row in red
      {true, false, false, "Glucosio|126|mg/dL|\nUrea|30|mg/dL|\n"},   // only the name
      {false, true, true, "Glucosio|126|mg/dL|\nUrea|30|mg/dL|\n"},    // every value: the style
  };
  for (const auto& c : casi) {
    // In a table under headings...
    const std::vector<TLinea> tabella = {
        intestazione,
        {{50, "Glucosio", false, c.nome}, {200, "126", false, c.primo}, {280, "mg/dL"}},
        {{50, "Urea"}, {200, "30", false, c.secondo}, {280, "mg/dL"}}};
    TReferto r;
    ASSERT_TRUE(LeggiParole(Parole({tabella}), r));
    EXPECT_EQ(Righe(r), c.righe);
    // ...and in lines read by their pattern.
    const std::vector<TLinea> righe = {
        {{50, "Glucosio", false, c.nome}, {200, "126", false, c.primo}, {280, "mg/dL"}},
        {{50, "Urea"}, {200, "30", false, c.secondo}, {280, "mg/dL"}}};
    TReferto s;
    ASSERT_TRUE(LeggiParole(Parole({righe}), s));
    EXPECT_EQ(Righe(s), c.righe);
  }
  // A red flag stays what it says.
  TReferto r;
  ASSERT_TRUE(LeggiParole(Parole({{intestazione,
                                   {{50, "Glucosio"}, {200, "126 H", false, true}, {280, "mg/dL"}},
                                   {{50, "Urea"}, {200, "30"}, {280, "mg/dL"}}}}),
                          r));
  EXPECT_EQ(Righe(r), "Glucosio|126|mg/dL||H\nUrea|30|mg/dL|\n");
  // A table carried over a page break under its headings printed again is
  // one table: two red values on its first page are still flags.
  TReferto t;
  ASSERT_TRUE(LeggiParole(Parole({{intestazione,
                                   {{50, "TSH"}, {200, "0,08", false, true}, {280, "uUI/mL"}},
                                   {{50, "FT4"}, {200, "8,1", false, true}, {280, "pg/mL"}}},
                                  {intestazione,
                                   {{50, "FT3"}, {200, "3,1"}, {280, "pg/mL"}},
                                   {{50, "Glucosio"}, {200, "87"}, {280, "mg/dL"}}}}),
                          t));
  EXPECT_EQ(Righe(t), "TSH|0,08|uUI/mL||*\nFT4|8,1|pg/mL||*\nFT3|3,1|pg/mL|\nGlucosio|87|mg/dL|\n");
}

TEST(RigheReferto, AnExamNameWrappedAroundItsValue) {
  // Cells set in the middle of their rows: the value's line stands between
  // the lines of its exam's name; a section's title is no part of a name.
  const std::vector<TLinea> pagina = {
      {{50, "Esame"}, {200, "Risultato"}, {280, "U.M."}, {360, "Riferimento"}},
      {{50, "Glucosio"}, {200, "95"}, {280, "mg/dL"}, {360, "70 - 110"}},
      {{50, "Colesterolo HDL"}},
      {{200, "52"}, {280, "mg/dL"}, {360, "> 40"}},
      {{50, "(metodo diretto)"}},
      {{50, "ENZIMI"}},
      {{50, "Fosfatasi"}},
      {{200, "80"}, {280, "U/L"}, {360, "40 - 130"}},
      {{50, "alcalina"}},
      {{200, "12"}, {280, "U/L"}},  // a value with no name near it: no row
  };
  TReferto r;
  ASSERT_TRUE(LeggiParole(Parole({pagina}), r));
  EXPECT_EQ(Righe(r),
            "Glucosio|95|mg/dL|70 - 110\n"
            "Colesterolo HDL (metodo diretto)|52|mg/dL|> 40\n"
            "Fosfatasi alcalina|80|U/L|40 - 130\n");
}

TEST(RigheReferto, CellsCarriedOnOnTheLinesBelowTheirRow) {
  // Cells set at the top of their rows: a name wrapped in its cell and a
  // reference set on two lines go on below the row's line; a title or a note
  // under the row does not.
  const TLinea intestazione = {{50, "Esame"}, {200, "Risultato"}, {260, "U.M."}, {330, "Riferimento"}};
  struct TCaso {
    std::vector<TLinea> righe;
    const char* atteso;
  } casi[] = {
      // The next word would not have fitted beside "di": the cell wrapped.
      {{{{50, "Antigene di"}, {200, "Negativo"}, {330, "Negativo"}},
        {{50, "superficie del virus"}},
        {{50, "B (HBsAg)"}},
        {{50, "Glucosio"}, {200, "95"}, {260, "mg/dL"}, {330, "70 - 110"}}},
       "Antigene di superficie del virus B (HBsAg)|Negativo||Negativo\nGlucosio|95|mg/dL|70 - 110\n"},
      // A section's title that would have fitted beside the name.
      {{{{50, "Glucosio"}, {200, "95"}, {260, "mg/dL"}, {330, "70 - 110"}},
        {{50, "Emocromo"}},
        {{50, "Emoglobina"}, {200, "14,2"}, {260, "g/dL"}, {330, "12 - 16"}}},
       "Glucosio|95|mg/dL|70 - 110\nEmoglobina|14,2|g/dL|12 - 16\n"},
      // A title in capitals, or in bold, under a name that is neither.
      {{{{50, "Colesterolo LDL (calc.)"}, {200, "95"}, {260, "mg/dL"}, {330, "< 115"}},
        {{50, "METABOLISMO"}},
        {{50, "Glucosio"}, {200, "95"}, {260, "mg/dL"}, {330, "70 - 110"}}},
       "Colesterolo LDL (calc.)|95|mg/dL|< 115\nGlucosio|95|mg/dL|70 - 110\n"},
      {{{{50, "Colesterolo LDL (calc.)"}, {200, "95"}, {260, "mg/dL"}, {330, "< 115"}},
        {{50, "Metabolismo", true}},
        {{50, "Glucosio"}, {200, "95"}, {260, "mg/dL"}, {330, "70 - 110"}}},
       "Colesterolo LDL (calc.)|95|mg/dL|< 115\nGlucosio|95|mg/dL|70 - 110\n"},
      // Men's and women's ranges on two lines of one cell.
      {{{{50, "Emoglobina"}, {200, "14,2"}, {260, "g/dL"}, {330, "M: 13,5 - 17,5"}},
        {{330, "F: 12,0 - 16,0"}},
        {{50, "Ferritina"}, {200, "87"}, {260, "ng/mL"}, {330, "[ M: 30 - 400"}},
        {{330, "F: 13 - 150 ]"}}},
       "Emoglobina|14,2|g/dL|M: 13,5 - 17,5 F: 12,0 - 16,0\nFerritina|87|ng/mL|M: 30 - 400 F: 13 - 150\n"},
      // A narrow cell that breaks each range after its dash: four lines.
      {{{{50, "Globuli rossi"}, {200, "3,95"}, {260, "10^6/uL"}, {330, "M: 4,50 -"}},
        {{330, "5,90"}},
        {{330, "F: 3,80 -"}},
        {{330, "5,20"}},
        {{50, "Piastrine"}, {200, "56"}, {260, "10^3/uL"}, {330, "150 -"}},
        {{330, "400"}}},
       "Globuli rossi|3,95|10^6/uL|M: 4,50 - 5,90 F: 3,80 - 5,20\nPiastrine|56|10^3/uL|150 - 400\n"},
      // A line under the reference that does not read as one with it.
      {{{{50, "Emoglobina"}, {200, "14,2"}, {260, "g/dL"}, {330, "13,5 - 17,5"}}, {{330, "vedi commento"}}},
       "Emoglobina|14,2|g/dL|13,5 - 17,5\n"},
  };
  for (const auto& c : casi) {
    std::vector<TLinea> pagina = {intestazione};
    pagina.insert(pagina.end(), c.righe.begin(), c.righe.end());
    TReferto r;
    ASSERT_TRUE(LeggiParole(Parole({pagina}), r)) << c.atteso;
    EXPECT_EQ(Righe(r), c.atteso);
  }
}

TEST(RigheReferto, HeadingsGluedWhereOneFillsItsColumn) {
  // "RIFERIMENTOPREC.", "MISURAVALORE": headings printed as wide as their
  // columns run into each other; each keeps its own column, also where the
  // line below sets a date across two of them.
  const std::vector<TLinea> pagina = {
      {{50, "ESAME"}, {200, "UNIT\xC0 DI MISURAVALORE"}, {360, "RIFERIMENTOPREC."}},
      {{410, "10/02/25"}},  // the earlier result's date, set under its column
      {{50, "GLUCOSIO"}, {200, "mg/dL"}, {290, "95"}, {360, "70 - 110"}, {420, "92"}},
      {{50, "DIURESI"}, {200, "mL"}, {290, "1200"}, {420, "1100"}},
  };
  TReferto r;
  ASSERT_TRUE(LeggiParole(Parole({pagina}), r));
  EXPECT_EQ(Righe(r), "GLUCOSIO|95|mg/dL|70 - 110\nDIURESI|1200|mL|\n");
}

// Read by OCR, headings drawn over one another come as one word with a letter
// misread at the join ("riferimentdJ.M."): its pieces are still the headings
// they differ from by one letter, the unit's column found. Words too short to
// tell ("di" misread) or as near two headings' words stay as read; a page's
// own text never takes a misread heading.
TEST(RigheReferto, OcrHeadingsGluedAndMisreadByOneLetter) {
  const auto pagina = [](const std::string& riferimento) {
    return std::vector<TLinea>{
        {{50, "Test"}, {160, "Valore"}, {230, "Valori di " + riferimento}, {420, "Precedente"}},
        {{50, "Ferritina"}, {160, "473"}, {230, "30 - 400"}, {330, "ng/mL"}, {420, "401"}},
    };
  };
  const std::pair<std::string, std::string> casi[] = {
      {"riferimentdJ.M.", "Ferritina|473|ng/mL|30 - 400|?\n"},
      {"riferimentoU.M.", "Ferritina|473|ng/mL|30 - 400|?\n"},
      {"rlferimentoJ.M.", "Ferritina|473|ng/mL|30 - 400|?\n"},
  };
  for (const auto& [testata, attese] : casi) {
    SCOPED_TRACE(testata);
    TReferto r;
    ASSERT_TRUE(LeggiParole(Parole({pagina(testata)}, true), r));
    EXPECT_EQ(Righe(r), attese);
  }
  // The same misread heading on a text layer is no heading: the unit is lost.
  TReferto r;
  ASSERT_TRUE(LeggiParole(Parole({pagina("riferimentdJ.M.")}), r));
  EXPECT_EQ(Righe(r).find("|ng/mL|"), std::string::npos) << Righe(r);
}

TEST(RigheReferto, ReferenceOnTwoLinesAroundItsRow) {
  // Cells set in the middle of their rows: a reference on two lines stands
  // one line above and one below its row's line, nearer to it than to the
  // rows around; the row above does not take the first of them.
  struct TRiga {
    double y;
    TLinea linea;
  };
  const TRiga righe[] = {
      {60, {{50, "Esame"}, {200, "Risultato"}, {260, "U.M."}, {330, "Riferimento"}}},
      {82, {{50, "Bilirubina totale"}, {200, "0,50"}, {260, "mg/dL"}, {330, "0,30 - 1,20"}}},
      {96, {{330, "M: 30 - 400"}}},
      {102, {{50, "Ferritina"}, {200, "67"}, {260, "ng/mL"}}},
      {108, {{330, "F: 13 - 150"}}},
      {124, {{50, "Sodio"}, {200, "140"}, {260, "mmol/L"}, {330, "136 - 145"}}},
  };
  std::vector<TParolaReferto> parole;
  for (const auto& riga : righe)
    for (TParolaReferto w : Parole({{riga.linea}})) {
      w.y0 += riga.y - 60;
      w.y1 += riga.y - 60;
      parole.push_back(w);
    }
  TReferto r;
  ASSERT_TRUE(LeggiParole(parole, r));
  EXPECT_EQ(Righe(r),
            "Bilirubina totale|0,50|mg/dL|0,30 - 1,20\n"
            "Ferritina|67|ng/mL|M: 30 - 400 F: 13 - 150\n"
            "Sodio|140|mmol/L|136 - 145\n");
}

TEST(RigheReferto, FlagColumnWithoutHeadingBesideTheUnit) {
  // The laboratory's flag set in a column of its own, without a heading,
  // just left or right of the unit or right of the reference: "H mg/dL" is
  // never a unit, "70 - 110 H" never a reference.
  struct TCaso {
    TLinea riga;
    const char* atteso;
  } casi[] = {
      {{{50, "Glucosio"}, {200, "126"}, {252, "H mg/dL"}, {340, "70 - 110"}},
       "Glucosio|126|mg/dL|70 - 110|H\n"},
      {{{50, "Glucosio"}, {200, "46"}, {260, "mg/dL L"}, {340, "70 - 110"}},
       "Glucosio|46|mg/dL|70 - 110|L\n"},
      {{{50, "Glucosio"}, {200, "95"}, {260, "mg/dL"}, {340, "70 - 110"}}, "Glucosio|95|mg/dL|70 - 110\n"},
      // or just right of the reference, or just left of it
      {{{50, "Glucosio"}, {200, "126"}, {260, "mg/dL"}, {340, "70 - 110 H"}},
       "Glucosio|126|mg/dL|70 - 110|H\n"},
      {{{50, "Glucosio"}, {200, "126"}, {260, "mg/dL"}, {340, "H 70 - 110"}},
       "Glucosio|126|mg/dL|70 - 110|H\n"},
      {{{50, "Colesterolo"}, {200, "211"}, {260, "mg/dL"}, {340, "* < 200"}},
       "Colesterolo|211|mg/dL|< 200|*\n"},
      {{{50, "Colesterolo"}, {200, "211"}, {260, "mg/dL"}, {340, "< 200 *"}},
       "Colesterolo|211|mg/dL|< 200|*\n"},
      {{{50, "Leucociti"}, {200, "+"}, {260, "+ /campo"}},
       "Leucociti|+|+ /campo|\n"},  // a plus is no flag here
  };
  for (const auto& c : casi) {
    const std::vector<TLinea> pagina = {
        {{50, "Esame"}, {200, "Risultato"}, {260, "U.M."}, {340, "Riferimento"}}, c.riga};
    TReferto r;
    ASSERT_TRUE(LeggiParole(Parole({pagina}), r)) << c.atteso;
    EXPECT_EQ(Righe(r), c.atteso);
  }
  // A lone letter under the unit's heading, past the reference: a flag in
  // red (no unit is printed so), else a litre.
  for (const bool rosso : {true, false}) {
    const std::vector<TLinea> pagina = {
        {{50, "Esame"}, {200, "Valore"}, {260, "Valori normali"}, {380, "U.M."}},
        {{50, "aPTT ratio"}, {200, "0,67"}, {260, "0,80 - 1,20"}, {380, "L", false, rosso}},
        {{50, "Fibrinogeno"}, {200, "302"}, {260, "200 - 400"}, {380, "mg/dL"}}};
    TReferto r;
    ASSERT_TRUE(LeggiParole(Parole({pagina}), r));
    EXPECT_EQ(Righe(r), rosso ? "aPTT ratio|0,67||0,80 - 1,20|L\nFibrinogeno|302|mg/dL|200 - 400\n"
                              : "aPTT ratio|0,67|L|0,80 - 1,20\nFibrinogeno|302|mg/dL|200 - 400\n");
  }
}

TEST(RigheReferto, AWordDrawnOverAReferenceIsItsOwnColumns) {
  // A reference too wide for its cell runs under the method's word, drawn
  // over its last number, and its closing bracket lands inside that word:
  // the method is no part of the reference.
  const std::vector<TLinea> pagina = {
      {{50, "Esame"},
       {200, "Risultato"},
       {260, "U.M."},
       {310, "Riferimento"},
       {458, "Metodo"},
       {540, "Prec."}},
      {{50, "Emoglobina"},
       {200, "16.6"},
       {260, "g/dL"},
       {310, "[ M: 13.5 - 17.5 F: 12.0 - 16.0"},
       {458, "Fotometria"},
       {465, "]"},
       {540, "17.3"}},
      {{50, "MCV"},
       {200, "93.9"},
       {260, "fL"},
       {310, "[ 80.0 - 100.0 ]"},
       {458, "Citometria"},
       {540, "95.0"}},
  };
  TReferto r;
  ASSERT_TRUE(LeggiParole(Parole({pagina}), r));
  EXPECT_EQ(Righe(r), "Emoglobina|16.6|g/dL|M: 13.5 - 17.5 F: 12.0 - 16.0\nMCV|93.9|fL|80.0 - 100.0\n");
}

TEST(RigheReferto, HeadingWordsBrokenOverTwoLinesOfTheirCell) {
  // A word processor breaks a heading in a narrow cell mid-word
  // ("Risultat" / "o"); the cells set in the middle stand on the line between.
  const std::vector<TLinea> pagina = {
      {{120, "Risultat"}, {420, "Unit\xE0 di"}},
      {{50, "Descrizione"}, {180, "Valori normali"}, {300, "Flag"}, {330, "Note"}},
      {{120, "o"}, {420, "misura"}},
      {{50, "Glucosio"}, {120, "117"}, {180, "70 - 100"}, {300, "H"}, {330, "ripetuto"}, {420, "mg/dL"}},
      {{50, "Sodio"}, {120, "139"}, {180, "136 - 145"}, {420, "mmol/L"}},
  };
  TReferto r;
  ASSERT_TRUE(LeggiParole(Parole({pagina}), r));
  EXPECT_EQ(Righe(r), "Glucosio|117|mg/dL|70 - 100|H\nSodio|139|mmol/L|136 - 145\n");
}

TEST(RigheReferto, RulingsBetweenCellsPartWordsSetCloseTogether) {
  // A grid ruled cell by cell, its headings set in the middle of their cells
  // and its words against the rules: a result set right in its cell and the
  // reference set left in the next are one blank apart, and words say nothing
  // of where one ends. The rulings found on the page's picture part them;
  // page points, the rules at x 48, 190, 320.4 and 520.
  auto destra = [](double x, const char* t) { return TTesto{x - 5.5 * std::strlen(t), t}; };
  const std::vector<TLinea> pagina = {
      {{100, "Esame"}, {230, "Risultato"}, {386, "Valori attesi"}},
      {{52, "Nitriti"}, destra(318.8, "Assenti"), {322, "Assenti"}},
      {{52, "Proteine"}, destra(318.8, "Tracce"), {322, "Assenti"}},
      {{52, "Emoglobina"}, destra(318.8, "Presente"), {322, "Assente"}},
      {{52, "Colore"}, destra(318.8, "Giallo"), {322, "Giallo paglierino"}},
  };
  const std::vector<TParolaReferto> parole = Parole({pagina});
  std::vector<TSegmento> rigature;
  for (double x : {48.0, 190.0, 320.4, 520.0}) rigature.push_back({0, x, 45, x, 130});
  for (double y : {45.0, 64.0, 80.0, 96.0, 112.0, 130.0}) rigature.push_back({0, 48, y, 520, y});
  const char* atteso =
      "Nitriti|Assenti||Assenti\n"
      "Proteine|Tracce||Assenti\n"
      "Emoglobina|Presente||Assente\n"
      "Colore|Giallo||Giallo paglierino\n";
  TReferto r;
  ASSERT_TRUE(LeggiParole(parole, r, rigature));
  EXPECT_EQ(Righe(r), atteso);
  // Without them the same words are read otherwise: the rulings are what parts them.
  TReferto s;
  LeggiParole(parole, s);
  EXPECT_NE(Righe(s), atteso) << Righe(s);
}

TEST(RigheReferto, HeadingsRunIntoTheNextRuledCellStayInTheirOwn) {
  // A grid ruled cell by cell whose headings are wider than their cells: the
  // reference's heading runs over the earlier result's, which runs over the
  // notes'. Their words overlap on the page; the rulings say which cell each
  // begins in (rules at x 36, 116, 160, 180, 265, 355, 420, 470).
  const std::vector<TLinea> pagina = {
      {{38, "ANALISI"},
       {118, "VALORE"},
       {162, "FLAG"},
       {182, "VALORI DI RIFERIMENTO"},
       {267, "PRECEDENTE 29/03/2025"},
       {357, "NOTE"},
       {422, "U.M."}},
      {{38, "CREATININA"},
       {118, "0,61"},
       {182, "0,70 - 1,20"},
       {267, "0,66"},
       {357, "emolisi"},
       {422, "mg/dL"}},
      {{38, "FERRITINA"}, {118, "228"}, {162, "H"}, {182, "30 - 150"}, {267, "205"}, {422, "ng/mL"}},
      {{38, "AZOTEMIA"}, {118, "20"}, {182, "15 - 50"}, {267, "20"}, {357, "ripetuto"}, {422, "mg/dL"}},
  };
  const std::vector<TParolaReferto> parole = Parole({pagina});
  std::vector<TSegmento> rigature;
  for (double x : {36.0, 116.0, 160.0, 180.0, 265.0, 355.0, 420.0, 470.0})
    rigature.push_back({0, x, 45, x, 100});
  for (double y : {45.0, 64.0, 80.0, 100.0}) rigature.push_back({0, 36, y, 470, y});
  const char* atteso =
      "CREATININA|0,61|mg/dL|0,70 - 1,20\n"
      "FERRITINA|228|ng/mL|30 - 150|H\n"
      "AZOTEMIA|20|mg/dL|15 - 50\n";
  TReferto r;
  ASSERT_TRUE(LeggiParole(parole, r, rigature));
  EXPECT_EQ(Righe(r), atteso);
  TReferto s;
  LeggiParole(parole, s);
  EXPECT_NE(Righe(s), atteso) << Righe(s);
}

TEST(RigheReferto, SectionsSetAnewUnderHeadingsPrintedOnce) {
  // A word processor sets each section as a table of its own, its columns as
  // wide as its own words, under headings printed once above the first: the
  // later sections' columns stand elsewhere (the unit and the reference one
  // blank apart, the earlier result under the reference's heading). Their
  // own alignment and what they hold give them to the headings, in order.
  const std::vector<TLinea> pagina = {
      {{40, "Descrizione"},
       {110, "Risultato"},
       {180, "Unit\xE0 di misura"},
       {280, "Valori normali"},
       {400, "Prec."}},
      {{40, "Glucosio"}, {110, "67"}, {180, "mg/dL"}, {280, "70 - 100"}, {400, "72"}},
      {{40, "Azotemia"}, {110, "45"}, {180, "mg/dL"}, {280, "15 - 50"}, {400, "50"}},
      {{40, "ENZIMI"}},
      {{40, "AST"}, {130, "36"}, {150, "U/L < 40"}, {260, "38"}},
      {{40, "ALT"}, {130, "52"}, {143, "H"}, {150, "U/L < 41"}, {260, "34"}},
      {{40, "Gamma GT"}, {130, "31"}, {150, "U/L 10 - 71"}, {260, "35"}},
      {{40, "COAGULAZIONE"}},
      {{40, "PT INR"}, {118, "1,11"}, {180, "0,80 - 1,20"}, {245, "1,19"}},
      {{40, "Fibrinogeno"}, {118, "362"}, {145, "mg/dL"}, {180, "200 - 400"}, {245, "392"}},
  };
  TReferto r;
  ASSERT_TRUE(LeggiParole(Parole({pagina}), r));
  EXPECT_EQ(Righe(r),
            "Glucosio|67|mg/dL|70 - 100\n"
            "Azotemia|45|mg/dL|15 - 50\n"
            "AST|36|U/L|< 40\n"
            "ALT|52|U/L|< 41|H\n"
            "Gamma GT|31|U/L|10 - 71\n"
            "PT INR|1,11||0,80 - 1,20\n"
            "Fibrinogeno|362|mg/dL|200 - 400\n");
}

TEST(RigheReferto, ABracketedReferenceCutInTwoStaysInItsBlock) {
  // A section set anew, read by OCR: a bracketed reference whose dash was
  // read glued to its first number stands as two fields ("[0.80-", "1.20]"),
  // each still a piece of the reference. The rows without a unit stay in
  // their section's columns, and their values under the result's heading.
  const std::vector<TLinea> pagina = {
      {{40, "Descrizione"}, {112, "U.M."}, {152, "Risultato"}, {196, "Intervallo di riferimento"}},
      {{40, "Piastrine"}, {112, "10^3/uL"}, {152, "334"}, {196, "[ 150 - 400 ]"}},
      {{40, "COAGULAZIONE"}},
      {{40, "PT INR"}, {220, "0.93"}, {256, "[0.80-"}, {300, "1.20]"}},
      {{40, "aPTT ratio"}, {220, "0.65"}, {256, "[0.80-"}, {300, "1.20]"}},
      {{40, "Fibrinogeno"}, {183, "mg/dL"}, {220, "303"}, {256, "[200-400]"}},
      {{40, "FT3"}, {183, "pg/mL"}, {220, "5.3"}, {256, "[2.0-4.4]"}},
  };
  TReferto r;
  ASSERT_TRUE(LeggiParole(Parole({pagina}, true), r));
  EXPECT_EQ(Righe(r),
            "Piastrine|334|10^3/uL|150 - 400|?\n"
            "PT INR|0.93||0.80- 1.20|?\n"
            "aPTT ratio|0.65||0.80- 1.20|?\n"
            "Fibrinogeno|303|mg/dL|200-400|?\n"
            "FT3|5.3|pg/mL|2.0-4.4|?\n");
}

TEST(RigheReferto, AValueOneBlankBeforeItsReferenceInASectionSetAnew) {
  // Sections set anew in narrow cells, read by OCR: a row whose value stands
  // one blank before its reference reads as one field of both. Two numbers
  // one blank apart are still two columns' when the rows of the section are
  // told by their alignment: the row stays in its section, and so does the
  // row after it, which would otherwise make a section of its own read under
  // the headings' places.
  const std::vector<TLinea> pagina = {
      {{40, "Test"}, {199, "Unit\xE0"}, {228, "Risultato"}, {280, "Rif."}, {310, "Metodo"}},
      {{40, "Sodio"}, {170, "mmol/L"}, {208, "146"}, {234, "136 - 145"}, {335, "ISE"}},
      {{40, "Cloro"}, {170, "mmol/L"}, {208, "103"}, {234, "98 - 107"}, {335, "ISE"}},
      {{40, "COAGULAZIONE"}},
      {{40, "PT INR"}, {208, "0,92"}, {234, "0,80 - 1,20"}, {335, "Citometria"}},
      {{40, "Fibrinogeno"}, {170, "mg/dL"}, {208, "381"}, {234, "200-400"}, {335, "Impedenza"}},
  };
  TReferto r;
  ASSERT_TRUE(LeggiParole(Parole({pagina}, true), r));
  EXPECT_EQ(Righe(r),
            "Sodio|146|mmol/L|136 - 145|?\n"
            "Cloro|103|mmol/L|98 - 107|?\n"
            "PT INR|0,92||0,80 - 1,20|?\n"
            "Fibrinogeno|381|mg/dL|200-400|?\n");
}

TEST(RigheReferto, ASectionsTitleUnderAnAcronymIsNoRestOfItsName) {
  // An exam named by an acronym ("PCR") is in capitals in any table; the
  // section's title set under it in capitals is no rest of its name where
  // the table's names are mostly not in capitals. In a table of names in
  // capitals, a line in capitals under a row still carries its name on.
  const std::vector<TLinea> pagina = {
      {{40, "Descrizione"}, {110, "Esito"}, {170, "Unit\xE0"}, {230, "Intervallo di riferimento"}},
      {{40, "SIEROLOGIA"}},
      {{40, "Anti-HCV"}, {110, "Negativo"}, {230, "Negativo"}},
      {{40, "PCR"}, {110, "2.6"}, {170, "mg/L"}, {230, "< 5.0"}},
      {{40, "COAGULAZIONE"}},
      {{40, "PT INR"}, {110, "1.32"}, {230, "0.80 - 1.20"}},
      {{40, "aPTT ratio"}, {110, "1.12"}, {230, "0.80 - 1.20"}},
      {{40, "Fibrinogeno"}, {110, "344"}, {170, "mg/dL"}, {230, "200 - 400"}},
  };
  TReferto r;
  ASSERT_TRUE(LeggiParole(Parole({pagina}), r));
  EXPECT_EQ(Righe(r),
            "Anti-HCV|Negativo||Negativo\n"
            "PCR|2.6|mg/L|< 5.0\n"
            "PT INR|1.32||0.80 - 1.20\n"
            "aPTT ratio|1.12||0.80 - 1.20\n"
            "Fibrinogeno|344|mg/dL|200 - 400\n");
  const std::vector<TLinea> maiuscole = {
      {{40, "DESCRIZIONE"}, {110, "ESITO"}, {170, "UNITA"}, {230, "RIFERIMENTO"}},
      {{40, "ANTI-HCV"}, {110, "NEGATIVO"}, {230, "NEGATIVO"}},
      {{40, "PCR ALTA"}, {110, "2.6"}, {170, "mg/L"}, {230, "< 5.0"}},
      {{40, "SENSIBILITA"}},
      {{40, "FIBRINOGENO"}, {110, "344"}, {170, "mg/dL"}, {230, "200 - 400"}},
  };
  TReferto m;
  ASSERT_TRUE(LeggiParole(Parole({maiuscole}), m));
  EXPECT_EQ(Righe(m),
            "ANTI-HCV|NEGATIVO||NEGATIVO\n"
            "PCR ALTA SENSIBILITA|2.6|mg/L|< 5.0\n"
            "FIBRINOGENO|344|mg/dL|200 - 400\n");
}

TEST(RigheReferto, RulesOfAGridBoundItsCellsAcrossAndDown) {
  // Every cell ruled: a name filling its cell stands as close to the result
  // beyond its rule as words of one field, and a section's title under a row
  // whose name fills its cell reads as that name wrapped. The rules say
  // otherwise: a field ends at a vertical one, a cell never wraps over a
  // horizontal one (rules at x 38, 138.5, 170, 215, 280; lines 16 points apart).
  const std::vector<TLinea> pagina = {
      {{40, "Esame"}, {140, "Risultato"}, {172, "U.M."}, {217, "Riferimento"}},
      {{40, "Colesterolo totale"}, {140, "188"}, {172, "mg/dL"}, {217, "< 200"}},
      {{40, "FT3"}, {140, "4,2"}, {172, "pg/mL"}, {217, "2,0 - 4,4"}},
      {{40, "IMMUNOEMATOLOGIA"}},
      {{40, "MCV"}, {140, "89,8"}, {172, "fL"}, {217, "80,0 - 100,0"}},
  };
  const std::vector<TParolaReferto> parole = Parole({pagina});
  std::vector<TSegmento> rigature;
  for (double x : {38.0, 138.5, 170.0, 215.0, 280.0}) rigature.push_back({0, x, 48, x, 128});
  for (double y : {48.0, 64.0, 80.0, 96.0, 112.0, 128.0}) rigature.push_back({0, 38, y, 280, y});
  const char* atteso =
      "Colesterolo totale|188|mg/dL|< 200\n"
      "FT3|4,2|pg/mL|2,0 - 4,4\n"
      "MCV|89,8|fL|80,0 - 100,0\n";
  TReferto r;
  ASSERT_TRUE(LeggiParole(parole, r, rigature));
  EXPECT_EQ(Righe(r), atteso);
  TReferto s;
  LeggiParole(parole, s);
  EXPECT_NE(Righe(s), atteso) << Righe(s);
}

TEST(RigheReferto, ATablesFrameAloneDoesNotMakeItsHeadingsOneCell) {
  // Only the frame's sides cross the heading line (its cells' sides were not
  // found there, or are not printed): the headings stay apart by their gaps.
  const std::vector<TLinea> pagina = {
      {{40, "Test"}, {140, "Unit\xE0"}, {190, "Risultato"}, {240, "Rif."}, {300, "Metodo"}},
      {{40, "Sodio"}, {140, "mmol/L"}, {190, "146"}, {240, "136 - 145"}, {300, "ISE indiretto"}},
      {{40, "Potassio"}, {140, "mmol/L"}, {190, "3,8"}, {240, "3,5 - 5,1"}, {300, "ISE indiretto"}},
      {{40, "PT INR"}, {190, "0,92"}, {240, "0,80 - 1,20"}, {300, "Coagulometria"}},
  };
  std::vector<TSegmento> rigature;
  for (double x : {38.0, 380.0}) rigature.push_back({0, x, 48, x, 112});
  for (double x : {138.0, 188.0, 238.0, 298.0}) rigature.push_back({0, x, 64, x, 112});  // the body's only
  for (double y : {48.0, 64.0, 80.0, 96.0, 112.0}) rigature.push_back({0, 38, y, 380, y});
  TReferto r;
  ASSERT_TRUE(LeggiParole(Parole({pagina}, true), r, rigature));
  EXPECT_EQ(Righe(r),
            "Sodio|146|mmol/L|136 - 145|?\nPotassio|3,8|mmol/L|3,5 - 5,1|?\nPT INR|0,92||0,80 - 1,20|?\n");
}

TEST(RigheReferto, AUnitOneBlankAfterTheWidestNameBeginsItsCell) {
  // The widest name fills its column and its unit follows one blank after
  // it, as one field: a unit the reading knows, under the unit's heading,
  // is no prose running across the table.
  const std::vector<TLinea> pagina = {
      {{40, "Esame"}, {139.9, "Unit\xE0"}, {175, "Risultato"}, {230, "Valori di riferimento"}},
      {{40, "Colesterolo totale mg/dL"}, {175, "135"}, {230, "< 200"}},
      {{40, "Sodio"}, {139.9, "mmol/L"}, {175, "140"}, {230, "136 - 145"}},
  };
  TReferto r;
  ASSERT_TRUE(LeggiParole(Parole({pagina}), r));
  EXPECT_EQ(Righe(r), "Colesterolo totale|135|mg/dL|< 200\nSodio|140|mmol/L|136 - 145\n");
}

TEST(RigheReferto, HeadingsSideBySideInOneRuledCellOfAScan) {
  // A grid of pale rules scanned: only some of its sides are found, and the
  // headings between two found rules stand in one ruled cell, apart on one
  // line. Each is still a cell of its own; the rows read as under rules all
  // found.
  const std::vector<TLinea> pagina = {
      {{38, "Test"}, {150, "Unit\xE0"}, {200, "Risultato"}, {260, "Rif."}, {330, "Metodo"}},
      {{38, "Sodio"}, {150, "mmol/L"}, {200, "146"}, {260, "136 - 145"}, {330, "ISE indiretto"}},
      {{38, "Potassio"}, {150, "mmol/L"}, {200, "3,8"}, {260, "3,5 - 5,1"}, {330, "ECLIA"}},
  };
  const char* atteso =
      "Sodio|146|mmol/L|136 - 145|?\n"
      "Potassio|3,8|mmol/L|3,5 - 5,1|?\n";
  const struct {
    std::vector<double> lati;  // the vertical rules found
  } casi[] = {{{36, 400}}, {{36, 198, 400}}, {{36, 148, 198, 258, 328, 400}}};
  for (const auto& caso : casi) {
    std::vector<TSegmento> rigature;
    for (double x : caso.lati) rigature.push_back({0, x, 45, x, 100});
    for (double y : {45.0, 64.0, 100.0}) rigature.push_back({0, 36, y, 400, y});
    TReferto r;
    LeggiParole(Parole({pagina}, true), r, rigature);
    EXPECT_EQ(Righe(r), atteso) << caso.lati.size() << " lati";
  }
}

TEST(RigheReferto, RulingsBetweenScannedHeadingsReadAsBars) {
  // A scanned grid whose short rules between the headings were too short to
  // be found and wiped: OCR reads each as a bracket or bar glued to the
  // heading after it, or as a word of its own ("I", "|", "f"). Its headings
  // still name their columns.
  const struct {
    std::vector<TLinea> intestazione;
  } casi[] = {
      {{{{38, "Test"},
         {150, "[Unit\xE0"},
         {200, "[Valore"},
         {240, "Flag"},
         {262, "I"},
         {270, "Metodo"},
         {330, "Riferimento"}}}},
      {{{{38, "Test"},
         {150, "|Unit\xE0"},
         {200, "Valore|"},
         {240, "Flag"},
         {262, "|"},
         {270, "Metodo"},
         {330, "Riferimento"}}}},
      {{{{38, "[Test"},
         {150, "Unit\xE0"},
         {200, "Valore"},
         {240, "Flag"},
         {262, "f"},
         {270, "Metodo"},
         {330, "Riferimento"}}}},
  };
  for (const auto& caso : casi) {
    std::vector<TLinea> pagina = caso.intestazione;
    pagina.push_back({{38, "Sodio"}, {150, "mmol/L"}, {200, "146"}, {270, "ISE"}, {330, "136 - 145"}});
    pagina.push_back(
        {{38, "Potassio"}, {150, "mmol/L"}, {200, "3,8"}, {240, "L"}, {270, "ECLIA"}, {330, "3,5 - 5,1"}});
    std::vector<TSegmento> rigature = {{0, 36, 45, 36, 100}, {0, 400, 45, 400, 100}};
    for (double y : {45.0, 64.0, 100.0}) rigature.push_back({0, 36, y, 400, y});
    TReferto r;
    LeggiParole(Parole({pagina}, true), r, rigature);
    EXPECT_EQ(Righe(r),
              "Sodio|146|mmol/L|136 - 145|?\n"
              "Potassio|3,8|mmol/L|3,5 - 5,1|L|?\n")
        << caso.intestazione.front()[1].testo;
  }
}

TEST(RigheReferto, AnEarlierResultsColumnHeadedByItsDateAlone) {
  // The earlier result's heading read as its date alone (its title lost by
  // the scan, or never printed): a column read and left out, as under
  // "Precedente 11/07/2023".
  const std::vector<TLinea> pagina = {
      {{48, "Descrizione"},
       {160, "Valore"},
       {200, "Unit\xE0 di misura"},
       {300, "11/07/2023"},
       {380, "Valori normali"}},
      {{48, "Sodio"}, {160, "139"}, {200, "mmol/L"}, {300, "143"}, {380, "136 - 145"}},
      {{48, "Potassio"}, {160, "4,7"}, {200, "mmol/L"}, {300, "4,1"}, {380, "3,5 - 5,1"}},
      {{48, "Cloro"}, {160, "111"}, {200, "mmol/L"}, {300, "109"}, {380, "98 - 107"}},
  };
  TReferto r;
  LeggiParole(Parole({pagina}, true), r);
  EXPECT_EQ(Righe(r),
            "Sodio|139|mmol/L|136 - 145|?\n"
            "Potassio|4,7|mmol/L|3,5 - 5,1|?\n"
            "Cloro|111|mmol/L|98 - 107|?\n");
}

TEST(RigheReferto, ValuesSetRightUnderAHeadingSetLeftThenFlags) {
  // Values set right, far past their heading set left, then the flags in a
  // column no heading names, as OCR boxes them on a scanned page: the
  // values' column is the result's however near the reference's heading its
  // short values end. A two-sex reference wider than the other rows' stays
  // whole, and the unit set at its heading's edge right after it is the unit.
  const struct {
    const char* testo;
    double x0, x1, y0, y1;
  } righe[][12] = {
      {{"Analisi", 48.5, 86.9, 149.3, 161.8},
       {"Esito", 168.0, 196.3, 149.3, 161.8},
       {"Rif.", 317.0, 334.6, 149.3, 161.5},
       {"Unit\xE0", 438.5, 467.8, 150.0, 158.6},
       {"di", 471.6, 481.9, 150.2, 158.6},
       {"misura", 486.2, 523.9, 150.5, 158.6}},
      {{"Acido", 49.7, 76.6, 187.2, 195.4},
       {"urico", 80.6, 104.6, 187.2, 195.4},
       {"6,3", 247.9, 262.8, 187.2, 195.8},
       {"3,5", 317.3, 331.9, 187.0, 195.8},
       {"-", 336.0, 338.6, 191.3, 192.7},
       {"7,2", 343.0, 357.6, 187.0, 195.8},
       {"mg/dl", 438.5, 469.4, 187.2, 197.0}},
      {{"Aspartato", 48.7, 97.9, 200.9, 212.4},
       {"18", 251.8, 263.0, 201.6, 209.5},
       {"<", 317.5, 324.0, 203.3, 208.8},
       {"40", 328.3, 340.6, 201.6, 209.5},
       {"U/L", 438.5, 454.3, 201.8, 210.0}},
      {{"Bilirubina", 50.2, 96.2, 239.5, 247.7},
       {"totale", 100.1, 128.6, 239.5, 247.7},
       {"1,36", 242.4, 263.0, 239.5, 248.2},
       {"H", 271.9, 279.4, 239.5, 247.4},
       {"0,30", 316.8, 338.4, 239.5, 248.2},
       {"-", 342.5, 345.1, 243.6, 245.0},
       {"1,20", 349.9, 370.6, 239.5, 248.2},
       {"mg/dL", 438.5, 469.4, 239.5, 249.6}},
      {{"Ferritina", 49.2, 90.2, 252.7, 265.2},
       {"4", 257.3, 262.8, 254.6, 262.1},
       {"L", 271.9, 277.7, 254.4, 262.6},
       {"M:", 317.0, 327.6, 254.4, 262.1},
       {"30", 332.4, 343.9, 254.4, 262.3},
       {"-", 348.2, 350.6, 258.5, 259.9},
       {"400", 354.5, 373.2, 254.4, 262.3},
       {"F:", 377.3, 384.0, 254.4, 262.1},
       {"13", 389.3, 400.3, 254.4, 262.3},
       {"-", 404.6, 407.0, 258.5, 259.9},
       {"150", 411.8, 429.6, 254.4, 262.3},
       {"ng/mL", 438.5, 469.4, 254.6, 264.5}},
      {{"Anti-HCV", 49.7, 94.3, 314.4, 326.4},
       {"Positivo", 225.6, 263.3, 315.4, 323.5},
       {"*", 271.9, 276.5, 315.6, 320.2},
       {"Negativo", 317.0, 361.2, 315.4, 325.4}},
      {{"Colesterolo", 49.7, 105.6, 364.8, 373.0},
       {"HDL", 109.4, 129.6, 364.8, 373.0},
       {"43", 251.0, 263.0, 364.8, 373.0},
       {">", 317.5, 324.0, 366.7, 372.0},
       {"40", 328.3, 340.6, 364.8, 372.7},
       {"mg/dl", 438.5, 469.4, 364.8, 374.9}},
      {{"Trigliceridi", 49.7, 100.1, 377.8, 390.2},
       {"129", 245.5, 263.0, 379.2, 387.4},
       {"<", 317.5, 324.0, 381.1, 386.4},
       {"150", 329.3, 346.8, 379.2, 387.4},
       {"mg/dL", 438.5, 469.4, 379.2, 389.3}},
  };
  std::vector<TParolaReferto> parole;
  for (size_t k = 0; k < std::size(righe); ++k)
    for (const auto& w : righe[k]) {
      if (!w.testo) break;
      TParolaReferto p;
      p.testo = w.testo;
      p.x0 = w.x0, p.x1 = w.x1, p.y0 = w.y0, p.y1 = w.y1;
      p.ocr = true;
      p.riga = static_cast<int>(k);
      parole.push_back(p);
    }
  TReferto r;
  LeggiParole(parole, r);
  EXPECT_EQ(Righe(r),
            "Acido urico|6,3|mg/dl|3,5 - 7,2|?\n"
            "Aspartato|18|U/L|< 40|?\n"
            "Bilirubina totale|1,36|mg/dL|0,30 - 1,20|H|?\n"
            "Ferritina|4|ng/mL|M: 30 - 400 F: 13 - 150|L|?\n"
            "Anti-HCV|Positivo||Negativo|*|?\n"
            "Colesterolo HDL|43|mg/dl|> 40|?\n"
            "Trigliceridi|129|mg/dL|< 150|?\n");
}

TEST(RigheReferto, ANameInCapitalsWrappedOverFourLinesIsNoTitle) {
  // A table in capitals carried on over a page without its headings, as OCR
  // boxes it: a name wrapped over four lines of its cell after its section's
  // last row. A line in capitals after one that leaves a bracket open is the
  // name's rest ("FORMULA DI"), not the next section's title.
  const struct {
    int pagina;
    struct {
      const char* testo;
      double x0, x1, y0, y1;
    } parole[10];
  } righe[] = {
      {0,
       {{"DESCRIZIONE", 48.5, 117.8, 162.7, 169.9},
        {"ESITO", 168.5, 198.5, 162.7, 169.9},
        {"VALORI", 229.9, 269.3, 162.7, 169.9},
        {"NORMALI", 272.4, 321.4, 163.0, 170.2},
        {"FLAG", 327.1, 354.2, 163.0, 170.2},
        {"U.M.", 363.4, 384.2, 163.0, 170.2}}},
      {0,
       {{"SODIO", 48.5, 78.5, 201.6, 208.8},
        {"141", 169.7, 181.4, 201.8, 208.8},
        {"136", 231.1, 244.6, 201.8, 209.0},
        {"-", 247.7, 250.1, 205.9, 206.9},
        {"145", 254.6, 267.4, 201.8, 208.8},
        {"mmol/L", 363.4, 394.8, 201.8, 209.0}}},
      {0,
       {{"POTASSIO", 48.5, 95.5, 218.9, 226.1},
        {"5,9", 168.5, 180.2, 219.1, 226.6},
        {"3,5", 230.2, 241.7, 219.1, 226.8},
        {"-", 245.0, 247.4, 223.2, 224.2},
        {"5,1", 251.0, 261.6, 219.1, 226.8},
        {"H", 327.4, 333.8, 219.1, 226.1},
        {"mmol/L", 363.4, 394.8, 219.4, 226.3}}},
      {0,
       {{"CLORO", 48.2, 81.6, 236.6, 243.8},
        {"102", 169.7, 182.6, 236.9, 243.8},
        {"98", 229.9, 239.3, 236.9, 243.8},
        {"-", 242.6, 245.0, 241.0, 241.9},
        {"107", 249.6, 262.6, 236.9, 243.8},
        {"mmol/L", 363.4, 394.8, 236.9, 244.1}}},
      {0,
       {{"CALCIO", 48.2, 85.0, 253.9, 261.1},
        {"TOTALE", 87.8, 126.5, 253.9, 261.1},
        {"9,2", 168.2, 180.2, 254.2, 261.8},
        {"8,6", 230.2, 241.9, 254.2, 261.6},
        {"-", 245.0, 247.7, 258.2, 259.2},
        {"10,2", 252.2, 267.6, 254.2, 261.6},
        {"mg/dL", 363.4, 389.3, 254.4, 263.5}}},
      {0, {{"SIERICO", 48.2, 86.4, 268.8, 276.0}}},
      {0, {{"LIPIDI", 47.3, 78.2, 289.9, 297.1}}},
      {1,
       {{"COLESTEROLO", 48.0, 118.8, 168.7, 175.9},
        {"TOTALE", 121.7, 160.1, 168.7, 175.9},
        {"113", 169.4, 182.4, 168.7, 175.7},
        {"<", 230.4, 234.5, 169.9, 175.0},
        {"200", 238.1, 252.5, 168.7, 175.7},
        {"mg/dL", 363.1, 389.0, 168.7, 177.8}}},
      {1,
       {{"COLESTEROLO", 48.2, 118.8, 186.5, 193.7},
        {"HDL", 121.9, 141.8, 186.5, 193.7},
        {"67", 168.2, 177.4, 186.5, 193.7},
        {">", 230.2, 234.2, 187.7, 192.5},
        {"40", 237.8, 247.7, 186.5, 193.4},
        {"mg/dL", 363.1, 389.0, 186.5, 195.6}}},
      {1,
       {{"TRIGLICERIDI", 48.0, 113.5, 202.8, 214.1},
        {"61", 168.2, 176.4, 204.0, 210.7},
        {"<", 230.4, 234.5, 205.0, 210.0},
        {"150", 239.0, 252.5, 203.8, 211.0},
        {"mg/dL", 363.1, 389.0, 203.8, 212.9}}},
      {1,
       {{"COLESTEROLO", 48.0, 118.8, 221.5, 228.7},
        {"LDL", 121.9, 140.6, 221.5, 228.7},
        {"68", 168.2, 177.4, 221.5, 228.5},
        {"<", 230.4, 234.5, 222.7, 227.8},
        {"115", 239.3, 252.0, 221.5, 228.7},
        {"mg/dL", 363.1, 389.0, 221.5, 230.6}}},
      {1, {{"(CALCOLATO,", 48.2, 113.8, 235.9, 244.3}}},
      {1, {{"FORMULA", 48.2, 96.5, 250.3, 257.5}, {"DI", 99.8, 109.2, 250.3, 257.5}}},
      {1, {{"FRIEDEWALD)", 48.5, 115.7, 264.7, 272.9}}},
      {1, {{"SIEROLOGIA", 47.0, 110.9, 286.1, 293.5}}},
      {1,
       {{"ANTIGENE", 48.2, 98.4, 302.6, 309.8},
        {"DI", 101.3, 111.1, 302.6, 309.6},
        {"NEGATIVO", 168.5, 219.4, 302.6, 309.8},
        {"NEGATIVO", 229.9, 281.0, 302.6, 309.8}}},
  };
  std::vector<TParolaReferto> parole;
  for (size_t k = 0; k < std::size(righe); ++k)
    for (const auto& w : righe[k].parole) {
      if (!w.testo) break;
      TParolaReferto p;
      p.testo = w.testo;
      p.x0 = w.x0, p.x1 = w.x1, p.y0 = w.y0, p.y1 = w.y1;
      p.pagina = righe[k].pagina;
      p.ocr = true;
      p.riga = static_cast<int>(k);
      parole.push_back(p);
    }
  TReferto r;
  LeggiParole(parole, r);
  const std::string righeLette = Righe(r);
  EXPECT_NE(righeLette.find("COLESTEROLO LDL (CALCOLATO, FORMULA DI FRIEDEWALD)|68|mg/dL|< 115|?\n"),
            std::string::npos)
      << righeLette;
}

TEST(RigheReferto, AUnitSetUnderTheResultsHeadingIsNoResult) {
  // A unit column set past its wide heading puts the units under the
  // result's heading and the values under the earlier result's: a unit is
  // never a result, the value beside it is.
  const std::vector<TLinea> pagina = {
      {{50, "Esame"},
       {120, "Unit\xE0 di misura"},
       {200, "Esito"},
       {236, "Precedente"},
       {320, "Valori normali"}},
      {{50, "Fibrinogeno"}, {200, "mg/dL"}, {240, "177 *"}, {275, "157"}, {320, "200 - 400"}},
      {{50, "Sodio"}, {200, "mmol/L"}, {240, "140"}, {275, "142"}, {320, "136 - 145"}},
  };
  TReferto r;
  ASSERT_TRUE(LeggiParole(Parole({pagina}), r));
  EXPECT_EQ(Righe(r),
            "Fibrinogeno|177|mg/dL|200 - 400|*\n"
            "Sodio|140|mmol/L|136 - 145\n");
}

TEST(RigheReferto, AReferenceUnderTheFlagsHeadingIsNoFlag) {
  // A table carried over a page break and set anew: its references stand
  // under the flags' heading and none under their own. A flag in its place
  // stays a flag.
  const std::vector<TLinea> pagina = {
      {{50, "Analisi"}, {120, "U.M."}, {200, "Valore"}, {270, "Flag"}, {340, "Rif."}, {420, "Prec."}},
      {{50, "PCR"}, {120, "mg/L"}, {200, "6.2"}, {270, "H"}, {340, "[ < 5.0 ]"}, {420, "3.6"}},
      {{50, "AST"}, {120, "U/L"}, {200, "19"}, {265, "[ < 40 ]"}, {420, "21"}},
  };
  TReferto r;
  ASSERT_TRUE(LeggiParole(Parole({pagina}), r));
  EXPECT_EQ(Righe(r), "PCR|6.2|mg/L|< 5.0|H\nAST|19|U/L|< 40\n");
}

TEST(RigheReferto, HeadingRunIntoAnEarlierResultsHeading) {
  // Ruled cells set edge to edge: "Precedente 31/03/2023" and "Valori
  // normali" in one run of words are two columns; a name's acronym in
  // brackets on the line below is the rest of the name.
  // Also with the date glued to the next heading.
  for (const char* intestazione :
       {"Precedente 31/03/2023 Valori normali", "Precedente 31/03/2023Valori normali"}) {
    const std::vector<TLinea> pagina = {
        {{50, "Analisi"}, {200, "Esito"}, {250, "Unit\xE0"}, {300, intestazione}},
        {{50, "Volume corpuscolare medio"},
         {200, "109,7"},
         {250, "fL"},
         {300, "101,0"},
         {416, "80,0 - 100,0"}},
        {{50, "(MCV)"}},
        {{50, "Piastrine"}, {200, "250"}, {250, "10^3/uL"}, {300, "240"}, {416, "150 - 400"}},
    };
    TReferto r;
    ASSERT_TRUE(LeggiParole(Parole({pagina}), r)) << intestazione;
    EXPECT_EQ(Righe(r),
              "Volume corpuscolare medio (MCV)|109,7|fL|80,0 - 100,0\n"
              "Piastrine|250|10^3/uL|150 - 400\n")
        << intestazione;
  }

  // A notes' heading run into the reference's; an earlier result's heading
  // stays whole and its values are no result.
  const std::vector<TLinea> note = {
      {{50, "Test"},
       {170, "Esito"},
       {220, "U.M."},
       {270, "Valori di riferimento Note"},
       {450, "Risultato precedente"}},
      {{50, "Glucosio"}, {170, "95"}, {220, "mg/dL"}, {270, "70 - 110"}, {402, "digiuno"}, {450, "101"}},
  };
  TReferto s;
  ASSERT_TRUE(LeggiParole(Parole({note}), s));
  EXPECT_EQ(Righe(s), "Glucosio|95|mg/dL|70 - 110\n");

  // The result's heading run into the earlier result's, with no other
  // result's heading on the line: two columns, "Risultato" and "Precedente".
  const std::vector<TLinea> insieme = {
      {{50, "Esame"}, {200, "Unit\xE0 di misura Risultato Precedente 07/12/2023Rif."}},
      {{50, "Globuli rossi"}, {200, "10^6/uL"}, {291, "4,71"}, {330, "4,42"}, {470, "4,50 - 5,90"}},
      {{50, "Piastrine"}, {200, "10^3/uL"}, {296.5, "484"}, {330, "465"}, {470, "150 - 400"}},
  };
  TReferto u;
  ASSERT_TRUE(LeggiParole(Parole({insieme}), u));
  EXPECT_EQ(Righe(u), "Globuli rossi|4,71|10^6/uL|4,50 - 5,90\nPiastrine|484|10^3/uL|150 - 400\n");
}

// A page in one fixed-width font, 6 points a character (the first line 7.8,
// a letterhead in a larger size), boxes far shorter than the 11-point leading.
// Read by OCR (`ocr`), each box hugs its word's ink: narrower than its
// characters by the blank sides of its first and last signs.
std::vector<TParolaReferto> Fissa(const std::vector<std::string>& righe, bool ocr = false) {
  auto lato = [&](char c) {
    if (!ocr) return 0.0;
    if (std::strchr(".,:;", c)) return 2.1;
    return std::strchr("()[]1I*-", c) ? 1.3 : 0.3;
  };
  std::vector<TParolaReferto> parole;
  double y = 80;
  for (const std::string& s : righe) {
    const double passo = &s == &righe.front() ? 7.8 : 6.0;
    for (size_t i = 0; i < s.size();) {
      if (s[i] == ' ') {
        ++i;
        continue;
      }
      const size_t fine = std::min(s.find(' ', i), s.size());
      TParolaReferto w;
      w.testo = s.substr(i, fine - i);
      w.x0 = 50 + passo * i + lato(s[i]);
      w.x1 = 50 + passo * fine - lato(s[fine - 1]);
      w.y0 = y - 5;
      w.y1 = y + 1.3;
      w.ocr = ocr;
      w.riga = ocr ? static_cast<int>(&s - &righe.front()) : -1;
      parole.push_back(w);
      i = fine;
    }
    y += 11;
  }
  return parole;
}

TEST(RigheReferto, FixedWidthPrintout) {
  // A legacy system's printout in one fixed-width font: one blank inside a
  // field is as wide as a character, fields stand two blanks apart or more;
  // the headings wrap. The letterhead in a larger size does not hide it.
  TReferto r;
  ASSERT_TRUE(LeggiParole(Fissa({
                              "CENTRO DIAGNOSTICO VALLE DEL SERIO",
                              "LABORATORIO ANALISI CLINICHE     PRESIDIO OSPEDALIERO",
                              "PAZIENTE: ROSSI MARIO            DATA PRELIEVO: 05/01/2024",
                              "",
                              "ANALISI              VALORE  UNITA DI   INTERVALLO DI",
                              "                             MISURA     RIFERIMENTO",
                              "GLUCOSIO                 95  mg/dL      70 - 110",
                              "PROTEINA C REATTIVA     4.3  mg/L       < 5.0",
                              "COLESTEROLO TOTALE      211  mg/dL      < 200",
                              "VOLUME CORPUSCOLARE    85.8  fL         80.0 - 100.0",
                              "MEDIO (MCV)",
                          }),
                          r));
  EXPECT_EQ(r.paziente, "ROSSI MARIO");
  EXPECT_EQ(r.dataPrelievo, "05/01/2024");
  EXPECT_EQ(Righe(r),
            "GLUCOSIO|95|mg/dL|70 - 110\n"
            "PROTEINA C REATTIVA|4.3|mg/L|< 5.0\n"
            "COLESTEROLO TOTALE|211|mg/dL|< 200\n"
            "VOLUME CORPUSCOLARE MEDIO (MCV)|85.8|fL|80.0 - 100.0\n");

  // Headings as wide as their columns run past them ("MISURARISULTATO",
  // "FLAGPREC."): the body's columns go to the headings in their order.
  TReferto s;
  ASSERT_TRUE(LeggiParole(
      Fissa({
          "LABORATORIO ANALISI CLINICHE",
          "PAZIENTE: ROSSI MARIO                   DATA PRELIEVO: 03/12/2024",
          "ANALISI                 UNITA DI MISURARISULTATO FLAGPREC.   INTERVALLO DI RIFERIMENTO",
          "PT INR                                   0.77  L  0.78       [ 0.80 - 1.20 ]",
          "FIBRINOGENO             mg/dL             329     309        [ 200 - 400 ]",
          "APTT RATIO                               1.13     1.22       [ 0.80 - 1.20 ]",
          "GLUCOSIO                mg/dL              95     101        [ 70 - 110 ]",
      }),
      s));
  EXPECT_EQ(Righe(s),
            "PT INR|0.77||0.80 - 1.20|L\n"
            "FIBRINOGENO|329|mg/dL|200 - 400\n"
            "APTT RATIO|1.13||0.80 - 1.20\n"
            "GLUCOSIO|95|mg/dL|70 - 110\n");

  // The same with a flag column that has no heading: it is none of the
  // headings' columns.
  TReferto u;
  ASSERT_TRUE(
      LeggiParole(Fissa({
                      "LABORATORIO ANALISI CLINICHE",
                      "PAZIENTE: ROSSI MARIO                   DATA PRELIEVO: 03/12/2024",
                      "ANALISI                       ESITO            U.M.   INTERVALLO DI RIFERIMENTOPREC.",
                      "SODIO                                147   *   mmol/L    [ 136 - 145 ]    146",
                      "POTASSIO                             4.4       mmol/L    [ 3.5 - 5.1 ]    3.8",
                      "CALCIO                               9.0       mg/dL     [ 8.6 - 10.2 ]   8.8",
                      "COLESTEROLO TOTALE                   126       mg/dL     [ < 200 ]        133",
                  }),
                  u));
  EXPECT_EQ(Righe(u),
            "SODIO|147|mmol/L|136 - 145|*\n"
            "POTASSIO|4.4|mmol/L|3.5 - 5.1\n"
            "CALCIO|9.0|mg/dL|8.6 - 10.2\n"
            "COLESTEROLO TOTALE|126|mg/dL|< 200\n");

  // A heading wider than its column pushes the next column's field under it
  // ("UNITA DI MISURAVALORI NORMALI"), and a reference in brackets runs past
  // its heading up to the earlier result, glued to its closing bracket.
  TReferto v;
  ASSERT_TRUE(LeggiParole(
      Fissa({
          "LABORATORIO ANALISI CLINICHE",
          "PAZIENTE: ROSSI MARIO                   DATA PRELIEVO: 03/12/2024",
          "ESAME                          ESITO        UNITA DI MISURAVALORI NORMALI  PREC.",
          "                                                                      08/03/24",
          "GLOBULI ROSSI                      4.59     10^6/uL     [ M: 4.50 - 5.90 F: 3.80 - 5.20 ]4.82",
          "GLOBULI BIANCHI                  12.91H     10^3/uL     [ 4.00 - 10.00 ]    11.63",
          "CREATININA                         0.68     mg/dL       [ M: 0.70 - 1.20 F: 0.50 - 0.90 ]0.70",
      }),
      v));
  EXPECT_EQ(Righe(v),
            "GLOBULI ROSSI|4.59|10^6/uL|M: 4.50 - 5.90 F: 3.80 - 5.20\n"
            "GLOBULI BIANCHI|12.91|10^3/uL|4.00 - 10.00|H\n"
            "CREATININA|0.68|mg/dL|M: 0.70 - 1.20 F: 0.50 - 0.90\n");

  // The earlier result set under the end of the reference's heading run into
  // its own: the reference ends at its bracket, a flag after it is still its row's.
  TReferto w;
  ASSERT_TRUE(
      LeggiParole(Fissa({
                      "LABORATORIO ANALISI CLINICHE",
                      "PAZIENTE: ROSSI MARIO                   DATA PRELIEVO: 03/12/2024",
                      "ESAME                         UNITA DI MISURAVALORE    VALORI DI RIFERIMENTOPREC.",
                      "                                                                     25/09/24",
                      "TSH                           uUI/mL      6.46*    [ 0.27 - 4.20 ]     6.58",
                      "SODIO                         mmol/L         140   [ 136 - 145 ]       138",
                      "PT INR                                     0.68   [ 0.80 - 1.20 ] L   0.67",
                  }),
                  w));
  EXPECT_EQ(Righe(w),
            "TSH|6.46|uUI/mL|0.27 - 4.20|*\n"
            "SODIO|140|mmol/L|136 - 145\n"
            "PT INR|0.68||0.80 - 1.20|L\n");
}

TEST(RigheReferto, FixedWidthPrintoutReadByOcr) {
  // A fixed-width printout scanned: OCR's boxes are narrower than the
  // characters, by a different amount for each sign, yet one blank stays
  // inside a name or a label and the columns go to their headings.
  TReferto r;
  ASSERT_TRUE(
      LeggiParole(Fissa(
                      {
                          "LABORATORIO ANALISI CLINICHE SAN MARCO",
                          "VIA ROMA 12 - 20121 MILANO - TEL. 02 1234567",
                          "COGNOME E NOME : COSTA PIETRO             NATO IL : 01/04/1984",
                          "DATA PRELIEVO : 26/12/2024                DATA REFERTO : 27/12/2024",
                          "ANALISI                   RISULTATO    U.M.     PREC.   INTERVALLO DI RIFERIMENTO",
                          "                                                16/10/24",
                          "SODIO                           147 *  mmol/L   166     [ 136 - 145 ]",
                          "POTASSIO                        3.0 *  mmol/L   3.3     [ 3.5 - 5.1 ]",
                          "CALCIO TOTALE SIERICO           9.7    mg/dL    10.3    [ 8.6 - 10.2 ]",
                          "PROTEINA C REATTIVA             4.0    mg/L     4.3     [ < 5.0 ]",
                      },
                      true),
                  r));
  EXPECT_EQ(r.paziente, "COSTA PIETRO");
  EXPECT_EQ(r.dataPrelievo, "26/12/2024");
  EXPECT_EQ(r.dataReferto, "27/12/2024");
  EXPECT_EQ(Righe(r),
            "SODIO|147|mmol/L|136 - 145|*|?\n"
            "POTASSIO|3.0|mmol/L|3.5 - 5.1|*|?\n"
            "CALCIO TOTALE SIERICO|9.7|mg/dL|8.6 - 10.2|?\n"
            "PROTEINA C REATTIVA|4.0|mg/L|< 5.0|?\n");
}

TEST(RigheReferto, FixedWidthBracketsAreOneColumn) {
  // A reference in brackets is one column of the body however its words
  // line up ("[ 136 - 145 ]" a character left or right from row to row):
  // counted word by word, its brackets made columns of their own and the
  // earlier result, set two blanks after the result, was read with it.
  const struct {
    std::vector<std::string> righe;
    const char* attese;
  } casi[] = {
      {{"LABORATORIO DI PATOLOGIA CLINICA", "COGNOME: FERRARI                            NOME: GIULIA",
        "DESCRIZIONE                   UNITA DI MISURAVALORE    PREC.     VALORI NORMALI",
        "                                                  22/01/24", "*** ELETTROLITI ***",
        "SODIO                         mmol/L         137  157       [ 136 - 145 ]",
        "CLORO                         mmol/L        111H  114       [ 98 - 107 ]",
        "ANTIGENE DI SUPERFICIE DEL              NEGATIVO            [ NEGATIVO ]", "VIRUS B (HBSAG)",
        "ANTI-HCV                                POSITIVO*            [ NEGATIVO ]",
        "PROTEINA C REATTIVA           mg/L           1.8  1.9       [ < 5.0 ]"},
       "SODIO|137|mmol/L|136 - 145\n"
       "CLORO|111|mmol/L|98 - 107|H\n"
       "ANTIGENE DI SUPERFICIE DEL VIRUS B (HBSAG)|NEGATIVO||NEGATIVO\n"
       "ANTI-HCV|POSITIVO||NEGATIVO|*\n"
       "PROTEINA C REATTIVA|1.8|mg/L|< 5.0\n"},
      // Headings glued past their columns: the references run under two
      // headings' cells and still make the body's columns.
      {{"ISTITUTO ANALISI MEDICHE ADRIATICO",
        "TEST                          VALORE    FLAGUNITA DI MISURAVALORI NORMALI      PREC.",
        "                                                                          04/10/24",
        "*** LIPIDI ***", "COLESTEROLO TOTALE                 170      mg/dL     [ < 200 ]           157",
        "COLESTEROLO HDL                     35  *   mg/dL     [ > 40 ]            39",
        "TRIGLICERIDI                       135      mg/dL     [ < 150 ]           142",
        "COLESTEROLO LDL                     61      mg/dL     [ < 115 ]           64"},
       "COLESTEROLO TOTALE|170|mg/dL|< 200\n"
       "COLESTEROLO HDL|35|mg/dL|> 40|*\n"
       "TRIGLICERIDI|135|mg/dL|< 150\n"
       "COLESTEROLO LDL|61|mg/dL|< 115\n"},
      {{"ISTITUTO ANALISI MEDICHE ADRIATICO",
        "DESCRIZIONE                 UNITA DI MISURAVALORE   VALORI NORMALI     PREC.",
        "                                                                  01/02/25", "*** SIEROLOGIA ***",
        "HBSAG                                 NEGATIVO [ NEGATIVO ]",
        "ANTI-HCV                              POSITIVO* [ NEGATIVO ]",
        "PCR                         mg/L          3.5  [ < 5.0 ]          3.9",
        "SODIO                       mmol/L        143  [ 136 - 145 ]      139",
        "CLORO                       mmol/L       109*  [ 98 - 107 ]       116"},
       "HBSAG|NEGATIVO||NEGATIVO\n"
       "ANTI-HCV|POSITIVO||NEGATIVO|*\n"
       "PCR|3.5|mg/L|< 5.0\n"
       "SODIO|143|mmol/L|136 - 145\n"
       "CLORO|109|mmol/L|98 - 107|*\n"},
  };
  for (const auto& c : casi) {
    TReferto r;
    ASSERT_TRUE(LeggiParole(Fissa(c.righe), r)) << c.attese;
    EXPECT_EQ(Righe(r), c.attese);
  }
}

TEST(RigheReferto, ABracketLeftOpenStillHoldsTheReference) {
  // A printout whose line overflows the paper wraps the closing bracket alone
  // onto the next line: the reference is the range inside all the same.
  TReferto r;
  ASSERT_TRUE(
      LeggiParole(Fissa({
                      "LABORATORIO ANALISI CLINICHE",
                      "DESCRIZIONE                  RISULTATO       UNITA DI MISURAPREC.       RIF.",
                      "                                                        14/05/23",
                      "GLOBULI ROSSI                     5.32   H    10^6/uL    5.15       [ M: 4.50 - 5.90 "
                      "F: 3.80 - 5.20",
                      " ]",
                      "EMOGLOBINA                        11.4   L    g/dL       10.8       [ M: 13.5 - 17.5 "
                      "F: 12.0 - 16.0",
                      " ]",
                      "SODIO                              144        mmol/L     143        [ 136 - 145 ]",
                  }),
                  r));
  EXPECT_EQ(Righe(r),
            "GLOBULI ROSSI|5.32|10^6/uL|M: 4.50 - 5.90 F: 3.80 - 5.20|H\n"
            "EMOGLOBINA|11.4|g/dL|M: 13.5 - 17.5 F: 12.0 - 16.0|L\n"
            "SODIO|144|mmol/L|136 - 145\n");
}

TEST(RigheReferto, AWordGluedToAClosingBracketIsTheNextColumns) {
  // A reference filling its column runs into the next column's word
  // ("]10^6/uL", "]1.10"): that word is the next column's, a unit or an
  // earlier result, though the long references run the body's columns together.
  const struct {
    std::vector<std::string> righe;
    const char* attese;
  } casi[] = {
      {{"ASST OSPEDALE CIVILE",
        "TEST                          RISULTATO     INTERVALLO DI RIFERIMENTOUNITA DI MISURAPREC.",
        "                                                                          01/03/25",
        "GLOBULI ROSSI                     5.23      [ M: 4.50 - 5.90 F: 3.80 - 5.20 ]10^6/uL   5.69",
        "EMATOCRITO                        53.0  H   [ M: 40.0 - 52.0 F: 36.0 - 46.0 ]%         49.8",
        "VOLUME CORPUSCOLARE MEDIO         90.4      [ 80.0 - 100.0 ]    fL        89.2",
        "PIASTRINE                          325      [ 150 - 400 ]       10^3/uL   307"},
       "GLOBULI ROSSI|5.23|10^6/uL|M: 4.50 - 5.90 F: 3.80 - 5.20\n"
       "EMATOCRITO|53.0|%|M: 40.0 - 52.0 F: 36.0 - 46.0|H\n"
       "VOLUME CORPUSCOLARE MEDIO|90.4|fL|80.0 - 100.0\n"
       "PIASTRINE|325|10^3/uL|150 - 400\n"},
      {{"ASST OSPEDALE CIVILE",
        "ANALISI                         VALORE    FLAGVALORI DI RIFERIMENTOPREC.       U.M.",
        "                                                                    09/06/24",
        "CREATININA                          1.02       [ M: 0.70 - 1.20 F: 0.50 - 0.90 ]1.10      mg/dL",
        "AZOTEMIA                              24       [ 15 - 50 ]          27         mg/dL",
        "GAMMA GT                              62       [ M: 10 - 71 F: 6 - 42 ]59         U/L"},
       "CREATININA|1.02|mg/dL|M: 0.70 - 1.20 F: 0.50 - 0.90\n"
       "AZOTEMIA|24|mg/dL|15 - 50\n"
       "GAMMA GT|62|U/L|M: 10 - 71 F: 6 - 42\n"},
  };
  for (const auto& c : casi) {
    TReferto r;
    ASSERT_TRUE(LeggiParole(Fissa(c.righe), r)) << c.attese;
    EXPECT_EQ(Righe(r), c.attese);
  }
}

TEST(RigheReferto, ANameRunUpToItsValueAtTheHeadingsEdge) {
  // Cells set left in a monospaced font: a long name runs up to the value a
  // blank after it, where the value's heading begins; no gutter is left
  // between the columns, yet the value starts right at its heading's edge.
  TReferto r;
  ASSERT_TRUE(LeggiParole(Fissa({
                              "Poliambulatorio Santa Rita",
                              "Descrizione     Valore Flag U.M.          Intervallo di riferimento",
                              "Globuli bianchi 7,69       10^3/uL       4,00 - 10,00",
                              "Piastrine       66    L    10^3/uL       150 - 400",
                              "Colesterolo     177        mg/dL         < 200",
                              "totale",
                              "Colesterolo HDL 47         mg/dL         > 40",
                              "Trigliceridi    57         mg/dL         < 150",
                          }),
                          r));
  EXPECT_EQ(Righe(r),
            "Globuli bianchi|7,69|10^3/uL|4,00 - 10,00\n"
            "Piastrine|66|10^3/uL|150 - 400|L\n"
            "Colesterolo totale|177|mg/dL|< 200\n"
            "Colesterolo HDL|47|mg/dL|> 40\n"
            "Trigliceridi|57|mg/dL|< 150\n");
}

TEST(RigheReferto, ReportDataUnderTheirManyLabels) {
  const struct {
    std::vector<TLinea> pagina;
    const char* dati;  // patient|fiscal code|sampling|report|number|signer
  } casi[] = {
      {{{{50, "Nominativo: BIANCHI ANNA"}}}, "BIANCHI ANNA|||||"},
      {{{{50, "Assistito: VERDI LUCA"}, {300, "Cod. Fisc.: RSSMRA80A01H501U"}}},
       "VERDI LUCA|RSSMRA80A01H501U||||"},
      {{{{50, "Prelevato il 05/03/2024 alle 8:10"}}}, "||05/03/2024|||"},
      // The sampling date wins over the acceptance's, wherever it stands.
      {{{{50, "Accettazione del 04/03/2024"}}, {{50, "Data del prelievo: 05/03/2024"}}}, "||05/03/2024|||"},
      // The report's date over its validation's, that over the printing's.
      {{{{50, "Data stampa: 08/03/2024"}}, {{50, "Data validazione: 07/03/2024"}}}, "|||07/03/2024||"},
      {{{{50, "Data validazione: 07/03/2024"}}, {{50, "Refertato il 06/03/2024"}}}, "|||06/03/2024||"},
      {{{{50, "N\xB0 richiesta: 12345"}}, {{50, "N. referto: A-9"}}}, "||||A-9|"},
      {{{{50, "ID campione: C-77"}}}, "||||C-77|"},
      {{{{50, "N. accettazione: senza"}}}, "|||||"},  // no digit: no number
  };
  for (const auto& c : casi) {
    TReferto r;
    LeggiParole(Parole({c.pagina}), r);
    EXPECT_EQ(r.paziente + "|" + r.codFisc + "|" + r.dataPrelievo + "|" + r.dataReferto + "|" + r.numero +
                  "|" + r.firmatario,
              c.dati)
        << c.pagina[0][0].testo;
  }
}

TEST(RigheReferto, OcrLabelsAndHeadingsWhoseWordsTheScanSetApart) {
  // A page read by OCR from a coarse scan: a label's words stand as far
  // apart as two fields ("N.  Accett.", "Data  Accett."), yet are one label;
  // so do a heading's ("Valori di  riferimento"), yet are one heading.
  const struct {
    const char* testo;
    double x0, x1, y0, y1;
  } righe[][8] = {
      {{"Centro", 46.3, 96.2, 54.0, 64.8},
       {"Diagnostico", 106.3, 199.2, 52.8, 67.4},
       {"Valle", 208.8, 250.8, 53.5, 64.8},
       {"del", 260.6, 284.9, 53.5, 64.6},
       {"Serio", 295.2, 336.5, 52.8, 64.6}},
      {{"Piazza", 46.1, 72.0, 69.1, 75.1},
       {"Libert\xE0", 77.8, 108.0, 68.9, 75.1},
       {"3", 113.8, 117.1, 69.4, 75.1},
       {"-", 123.6, 125.5, 72.5, 73.2},
       {"24021", 131.8, 153.4, 69.4, 75.1},
       {"Albino", 158.4, 185.0, 69.1, 75.1},
       {"(BG)", 191.5, 206.4, 69.1, 75.8}},
      {{"Cognome:", 51.6, 94.6, 91.2, 100.3},
       {"RICCI", 103.0, 130.1, 91.2, 98.6},
       {"Nome:", 218.6, 244.3, 91.2, 98.4},
       {"LUCIA", 253.4, 280.8, 91.2, 98.4}},
      {{"Nato", 51.6, 73.2, 107.5, 114.7},
       {"il", 80.4, 90.2, 107.3, 114.7},
       {"20/05/1980", 97.4, 153.4, 107.5, 115.4},
       {"C.F.", 218.6, 238.8, 107.3, 114.7},
       {"RCCLCU80E60G273H", 247.2, 337.7, 107.3, 114.7}},
      {{"Data", 51.6, 73.2, 123.4, 130.6},
       {"Accett.", 79.7, 117.4, 123.4, 130.6},
       {"11/04/2025", 126.5, 181.9, 123.1, 131.3},
       {"Data", 218.6, 240.2, 123.4, 130.6},
       {"Referto", 247.2, 286.1, 123.1, 130.6},
       {"11/04/2025", 293.5, 349.0, 123.1, 131.3}},
      {{"N.", 51.6, 60.2, 139.7, 146.6},
       {"Accett.", 68.4, 105.8, 139.7, 146.6},
       {"2025/3003", 114.5, 164.9, 139.4, 147.6}},
      {{"Test", 49.9, 71.8, 166.3, 173.5},
       {"Unit\xE0", 168.0, 195.6, 165.4, 173.3},
       {"di", 202.3, 213.1, 165.4, 173.3},
       {"misura", 219.4, 252.7, 165.4, 173.3},
       {"Valore", 286.8, 320.4, 165.8, 173.3},
       {"Valori", 424.8, 458.6, 165.4, 173.3},
       {"di", 464.9, 475.7, 165.4, 173.3},
       {"riferimento", 482.9, 544.3, 165.1, 173.3}},
      {{"ELETTROLITI", 50.2, 111.8, 187.0, 194.2}},
      {{"Potassio", 50.4, 94.6, 201.6, 209.0},
       {"mmol/L", 168.0, 201.4, 201.6, 209.8},
       {"4,8", 356.6, 372.7, 201.6, 210.0},
       {"3,5", 425.0, 441.1, 201.6, 210.0},
       {"-", 449.0, 451.4, 205.7, 206.6},
       {"5,1", 459.4, 475.4, 201.6, 210.0}},
      {{"Cloro", 50.2, 77.5, 216.0, 223.4},
       {"mmol/L", 168.0, 201.4, 216.0, 224.2},
       {"104", 357.4, 372.7, 216.0, 223.2},
       {"98", 425.0, 435.4, 216.0, 223.2},
       {"-", 443.3, 445.7, 220.1, 221.0},
       {"107", 454.3, 469.7, 216.0, 223.2}},
  };
  std::vector<TParolaReferto> parole;
  for (size_t k = 0; k < std::size(righe); ++k)
    for (const auto& w : righe[k]) {
      if (!w.testo) break;
      TParolaReferto p;
      p.testo = w.testo;
      p.x0 = w.x0, p.x1 = w.x1, p.y0 = w.y0, p.y1 = w.y1;
      p.ocr = true;
      p.riga = static_cast<int>(k);
      parole.push_back(p);
    }
  TReferto r;
  LeggiParole(parole, r);
  EXPECT_EQ(r.dataPrelievo, "11/04/2025");
  EXPECT_EQ(r.dataReferto, "11/04/2025");
  EXPECT_EQ(r.numero, "2025/3003");
  EXPECT_EQ(r.codFisc, "RCCLCU80E60G273H");
  EXPECT_EQ(Righe(r), "Potassio|4,8|mmol/L|3,5 - 5,1|?\nCloro|104|mmol/L|98 - 107|?\n");
}

TEST(RigheReferto, SignerAfterTheRowsOrDigitallySigned) {
  const TLinea riga = {{50, "Glucosio 95 mg/dL 70 - 110"}};
  const struct {
    std::vector<TLinea> prima, dopo;  // lines before and after the row
    const char* firmatario;
  } casi[] = {
      {{}, {{{50, "Firmato digitalmente da: Mario Rossi"}}}, "Mario Rossi"},
      {{{{50, "Documento firmato digitalmente da Dott. Andrea Villa ai sensi del D.Lgs. 82/2005"}}},
       {},
       "Dott. Andrea Villa"},
      {{}, {{{300, "Il Dirigente Biologo: Anna Galli"}}}, "Anna Galli"},
      {{},
       {{{300, "Il Direttore"}}, {{300, "Dott.ssa Elena Galli, specialista in biochimica clinica"}}},
       "Dott.ssa Elena Galli"},
      // A letterhead names its director before the results: no signer.
      {{{{50, "Direttore Sanitario: Dott. Carlo Neri"}}}, {}, ""},
      {{}, {{{50, "Il Direttore Sanitario"}}}, ""},
  };
  for (const auto& c : casi) {
    std::vector<TLinea> pagina = c.prima;
    pagina.push_back(riga);
    pagina.insert(pagina.end(), c.dopo.begin(), c.dopo.end());
    TReferto r;
    ASSERT_TRUE(LeggiParole(Parole({pagina}), r));
    EXPECT_EQ(Righe(r), "Glucosio|95|mg/dL|70 - 110\n") << c.firmatario;
    EXPECT_EQ(r.firmatario, c.firmatario);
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
      {{50, "Leucociti"}, {200, "1-2 per campo"}},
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
            "MCV|101|fL|80 - 100|H\n"
            "Eritrociti|4,1|10^6/\xB5L|4,5 - 5,9|L\n"
            "Gruppo sanguigno|A Rh positivo||\n"
            "Leucociti|1-2 per campo||\n");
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

TEST(RigheReferto, OcrHeadingsMisreadByOneLetterStillNameTheirColumns) {
  // A photo's heading with a letter misread, or its last letter lost under
  // the rule that ends its cell: the column is still the reference's, not
  // an unknown one whose words are dropped.
  const struct {
    const char* risultato;
    const char* riferimento;
    const char* unita;
  } casi[] = {
      {"Valore", "Valori di riferimente", "U.M."},
      {"Valore", "Valori di riferiment", "U.M."},
      {"Esito", "Intervallo di riferimenlo", "U.M."},
      // A heading read right stays as it is ("unita" is no misread "unita'").
      {"Esito", "Riferimento", "Unit\xE0 di misura"},
  };
  for (const auto& c : casi) {
    const std::vector<TLinea> pagina = {
        {{50, "Analisi"}, {200, c.risultato}, {260, c.unita}, {360, c.riferimento}},
        {{50, "Sodio"}, {200, "147"}, {260, "mmol/L"}, {360, "136 - 145"}},
        {{50, "Potassio"}, {200, "4,2"}, {260, "mmol/L"}, {360, "3,5 - 5,1"}},
    };
    TReferto r;
    ASSERT_TRUE(LeggiParole(Parole({pagina}, true), r)) << c.riferimento;
    EXPECT_EQ(Righe(r), "Sodio|147|mmol/L|136 - 145|?\nPotassio|4,2|mmol/L|3,5 - 5,1|?\n")
        << c.risultato << " / " << c.riferimento;
  }
}

TEST(RigheReferto, OcrNonsenseWithoutUnitOrReferenceIsNoRow) {
  // Blurred lines OCR made words of: a name that is no exam, a number, and
  // nothing else a row has. A known exam without unit or reference stays, as
  // does any row read from a text layer.
  const std::vector<TLinea> pagina = {
      {{50, "Esame"}, {200, "Risultato"}, {260, "U.M."}, {360, "Riferimento"}},
      {{50, "Sodio"}, {200, "140"}, {260, "mmol/L"}, {360, "136 - 145"}},
      {{50, "Alamena amerntr amufcrani"}, {200, "21"}},
      {{50, "Azotemia"}, {200, "20"}},
      {{50, "Gitai Manta"}, {200, "2,34"}, {360, "4,00 - 10,00"}},
      {{50, "Colore"}, {200, "giallo"}},  // a result in words, the exam unknown: stays
  };
  TReferto r;
  ASSERT_TRUE(LeggiParole(Parole({pagina}, true), r));
  EXPECT_EQ(
      Righe(r),
      "Sodio|140|mmol/L|136 - 145|?\nAzotemia|20|||?\nGitai Manta|2,34||4,00 - 10,00|?\nColore|giallo|||?\n");
  TReferto testo;
  ASSERT_TRUE(LeggiParole(Parole({pagina}), testo));
  EXPECT_EQ(testo.righe.size(), 5u);
}

TEST(RigheReferto, OneLetterOcrReadAfterAValueIsAFlagMisreadAndLeftOut) {
  // "150 n": the laboratory's H blurred on a photo. The row is read without a
  // flag (none is guessed); a flag read right stays.
  const std::vector<TLinea> pagina = {
      {{50, "Esame"}, {200, "Risultato"}, {280, "Riferimento"}, {380, "U.M."}},
      {{50, "Sodio"}, {200, "150 n"}, {280, "136 - 145"}, {380, "mmol/L"}},
      {{50, "Cloro"}, {200, "110 H"}, {280, "98 - 107"}, {380, "mmol/L"}},
      {{50, "Potassio"}, {200, "4,1"}, {280, "3,5 - 5,1"}, {380, "mmol/L"}},
  };
  TReferto r;
  ASSERT_TRUE(LeggiParole(Parole({pagina}, true), r));
  EXPECT_EQ(Righe(r),
            "Sodio|150|mmol/L|136 - 145|?\nCloro|110|mmol/L|98 - 107|H|?\nPotassio|4,1|mmol/L|3,5 - 5,1|?\n");
}

TEST(RigheReferto, AWordOcrPutOnALineItLiesBelowIsALineOfItsOwn) {
  // A heading cell of two lines ("Unit\xE0 di" / "misura") beside headings of
  // one, set in the middle of the row: OCR read its second line with the
  // others, and the heading line held a word no heading has.
  struct TP {
    int riga;
    double x0, x1, y0, y1;
    const char* testo;
  };
  // A photo's words as OCR gave them, the report's data above the table.
  const TP parole[] = {
      {8, 40.8, 63.8, 117.8, 125.3, "Data"},         {8, 70.8, 109.9, 117.8, 125.3, "Accett."},
      {8, 118.6, 177.4, 117.6, 125.8, "05/07/2024"}, {8, 191.5, 214.6, 117.6, 125.3, "Data"},
      {8, 221.5, 262.6, 117.4, 125.3, "Referto"},    {8, 269.3, 328.1, 117.4, 125.8, "05/07/2024"},
      {9, 41.0, 50.4, 130.1, 137.5, "N."},           {9, 58.8, 98.2, 130.1, 137.8, "Accett."},
      {9, 106.8, 141.4, 129.8, 137.5, "983951"},     {1, 261.1, 290.4, 143.3, 151.7, "Unit\xE0"},
      {1, 296.9, 308.4, 143.3, 151.7, "di"},         {2, 42.2, 83.5, 148.8, 157.2, "Analisi"},
      {2, 199.2, 252.5, 148.8, 157.2, "Risultato"},  {2, 261.1, 296.6, 154.1, 162.5, "misura"},
      {2, 340.1, 361.4, 148.8, 157.0, "Rif."},       {2, 492.0, 527.8, 149.3, 157.0, "Metodo"},
      {4, 42.5, 71.5, 182.9, 190.6, "Sodio"},        {4, 200.6, 216.0, 182.9, 190.3, "134"},
      {4, 261.1, 296.4, 182.6, 191.0, "mmol/L"},     {4, 352.8, 369.1, 182.6, 190.3, "136"},
      {4, 377.3, 379.7, 186.7, 188.2, "-"},          {4, 388.6, 404.9, 182.6, 190.6, "145"},
      {4, 492.7, 521.8, 182.6, 190.3, "ECLIA"},      {5, 42.7, 89.5, 197.0, 204.7, "Potassio"},
      {5, 199.2, 216.5, 197.0, 204.5, "4.6"},        {5, 261.1, 296.2, 196.6, 205.0, "mmol/L"},
      {5, 341.8, 369.1, 196.8, 205.7, "[3.5"},       {5, 377.5, 379.7, 201.1, 202.3, "-"},
      {5, 388.1, 404.6, 197.0, 204.5, "5.1"},        {5, 493.0, 545.3, 196.8, 206.2, "Impedenza"},
      {6, 42.5, 71.5, 210.7, 218.4, "Cloro"},        {6, 200.2, 216.2, 210.7, 218.4, "105"},
      {6, 261.1, 296.4, 210.2, 218.9, "mmol/L"},     {6, 352.1, 363.1, 210.7, 218.4, "98"},
      {6, 371.3, 373.7, 214.8, 216.0, "-"},          {6, 382.8, 398.6, 210.7, 218.2, "107"},
      {6, 493.0, 509.3, 210.7, 218.4, "ISE"},        {6, 517.0, 569.3, 210.7, 218.2, "indiretto"},
  };
  std::vector<TParolaReferto> w;
  for (const TP& p : parole) {
    TParolaReferto x;
    x.testo = p.testo;
    x.x0 = p.x0;
    x.x1 = p.x1;
    x.y0 = p.y0;
    x.y1 = p.y1;
    x.riga = p.riga;
    x.ocr = true;
    w.push_back(x);
  }
  TReferto r;
  ASSERT_TRUE(LeggiParole(w, r));
  EXPECT_EQ(Righe(r),
            "Sodio|134|mmol/L|136 - 145|?\nPotassio|4.6|mmol/L|3.5 - 5.1|?\nCloro|105|mmol/L|98 - 107|?\n");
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
