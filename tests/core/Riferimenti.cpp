#include "core/ranges/Riferimenti.h"

#include <gtest/gtest.h>

#include <limits>

namespace {
using V = TValutazione;

const char* Nome(V v) {
  switch (v) {
    case V::Inferiore:
      return "below";
    case V::Nella:
      return "within";
    case V::Superiore:
      return "above";
    case V::Difforme:
      return "outside";
    case V::NonValutabile:
      break;
  }
  return "not assessable";
}
}  // namespace

// Each reference form, read with results on either side and at its ends.
TEST(Riferimenti, ValutaRisultatoTable) {
  struct TCaso {
    const char* risultato;
    const char* riferimento;
    V atteso;
  };
  const TCaso casi[] = {
      // Ranges and their separators, ends included.
      {"4,2", "3,5 - 5,0", V::Nella},
      {"3,5", "3,5 - 5,0", V::Nella},
      {"5,0", "3,5 - 5,0", V::Nella},
      {"5,1", "3,5 - 5,0", V::Superiore},
      {"3.4", "3,5 - 5,0", V::Inferiore},
      {"7", "3-5", V::Superiore},
      {"4",
       "3\x96"
       "5",
       V::Nella},  // en dash, Windows-1252 0x96
      {"2", "3 \x96 5 g/dL", V::Inferiore},
      {"4", "3 \xF7 5", V::Nella},  // division sign 0xF7
      {"12", "da 10 a 20", V::Nella},
      {"25", "Da 10 a 20 mg/dL", V::Superiore},
      {"9", "tra 10 e 20", V::Inferiore},
      {"-1,5", "-2 - 2", V::Nella},
      // One-sided references.
      {"180", "< 200", V::Nella},
      {"200", "< 200", V::Superiore},
      {"200", "<= 200", V::Nella},
      {"200", "\xE2\x89\xA4 200", V::Nella},  // "≤" as UTF-8 bytes
      {"250", "inferiore a 200", V::Superiore},
      {"150", "Minore di 200 mg/dL", V::Nella},
      {"200", "fino a 200", V::Nella},
      {"45", "> 40", V::Nella},
      {"40", "> 40", V::Inferiore},
      {"40", ">= 40", V::Nella},
      {"39", "\xE2\x89\xA5 40", V::Inferiore},  // "≥" as UTF-8 bytes
      {"60", "SUPERIORE A 40", V::Nella},
      {"30", "maggiore di 40", V::Inferiore},
      {"41", "oltre 40", V::Nella},
      // Units and flags after the result are ignored.
      {"3,5 g/dL", "3,5 - 5,0", V::Nella},
      {"12 *", "3 - 10", V::Superiore},
      {"5,2 H", "3,5 - 5,0", V::Superiore},
      {"8,1 x10^9/L", "4 - 10", V::Nella},
      // Thousands.
      {"150.000", "150.000 - 450.000", V::Nella},
      {"140.000", "150000 - 450000", V::Inferiore},
      {"0.500", "0,4 - 0,6", V::Nella},
      {"1.500.000", "< 2.000.000", V::Nella},
      {"1.500,5", "1000 - 1500", V::Superiore},
      // Open results.
      {"<5", "< 10", V::Nella},
      {"<5", "20 - 40", V::Inferiore},
      {">100", "3 - 50", V::Superiore},
      {"<5", "2 - 8", V::NonValutabile},
      {"<= 5", "< 5", V::NonValutabile},
      {"< 5", "<= 5", V::Nella},
      {">50", "> 40", V::Nella},
      // Qualitative.
      {" Negativo ", "NEGATIVO", V::Nella},
      {"positivo", "Negativo", V::Difforme},
      {"Presente", "assente", V::Difforme},
      {"tracce", "negativo", V::Difforme},
      {"+", "Negativo", V::Difforme},
      {"dubbio", "negativo", V::NonValutabile},
      {"positivo", "presente", V::Nella},  // one family of words
      {"positivo", "< 10", V::NonValutabile},
      {"5", "negativo", V::NonValutabile},
      // Nothing is guessed.
      {"", "3 - 5", V::NonValutabile},
      {"4", "", V::NonValutabile},
      {"", "", V::NonValutabile},
      {"4", "vedi nota", V::NonValutabile},
      {"5-10", "3 - 50", V::Nella},  // a count over fields, a range: both ends within
      {"5-10", "6 - 50", V::NonValutabile},
      {"4", "5 - 3", V::NonValutabile},
      {"4", "? 5", V::NonValutabile},          // "≤" typed on screen reaches the archive as "?"
      {"1234.567", "< 10", V::NonValutabile},  // a point before three digits after a long integer part
      {"1.5.3", "1 - 2", V::NonValutabile},
      {"4", "3,5 - 5,0 - 7", V::NonValutabile},
      {"4", "3 a 5", V::NonValutabile},
      {"4 a 5", "3 - 6", V::NonValutabile},
  };
  for (const auto& c : casi) {
    EXPECT_STREQ(Nome(ValutaRisultato(c.risultato, c.riferimento)), Nome(c.atteso))
        << "result \"" << c.risultato << "\" against \"" << c.riferimento << "\"";
  }
}

TEST(Riferimenti, NumbersReadByTheCommaAndThousandsRules) {
  struct TCaso {
    const char* testo;
    double valore;  // NaN: not a number
  };
  const double no = std::numeric_limits<double>::quiet_NaN();
  const TCaso casi[] = {
      {"5,2", 5.2},   {"5.2", 5.2},       {"150.000", 150000},   {"0.500", 0.5},
      {"12.5", 12.5}, {"1.2345", 1.2345}, {"1.500,25", 1500.25}, {"-3", -3},
      {"+3", 3},      {" 7 ", 7},         {"0,000", 0},          {"5,", no},
      {",5", no},     {"5,2,1", no},      {"1.50,2", no},        {"abc", no},
      {"5 g", no},    {"0.000.000", no},
  };
  for (const auto& c : casi) {
    const auto v = LeggiNumero(c.testo);
    if (c.valore != c.valore) {
      EXPECT_FALSE(v.has_value()) << c.testo;
    } else {
      ASSERT_TRUE(v.has_value()) << c.testo;
      EXPECT_DOUBLE_EQ(*v, c.valore) << c.testo;
    }
  }
}

// The chart draws a reference band only when the references read alike, so
// different spellings of the same bounds must give equal readings.
TEST(Riferimenti, SpellingsOfTheSameBoundsReadAlike) {
  const auto a = LeggiRiferimento("3,5 - 5,0 g/dL");
  ASSERT_TRUE(a.has_value());
  EXPECT_EQ(*a, *LeggiRiferimento("da 3.5 a 5"));
  EXPECT_EQ(*a, *LeggiRiferimento("tra 3,50 e 5,00"));
  EXPECT_NE(*a, *LeggiRiferimento("3,5 - 5,1"));
  EXPECT_EQ(*LeggiRiferimento("< 200"), *LeggiRiferimento("inferiore a 200 mg/dL"));
  EXPECT_NE(*LeggiRiferimento("< 200"), *LeggiRiferimento("<= 200"));
  EXPECT_EQ(*LeggiRiferimento("<= 200"), *LeggiRiferimento("fino a 200"));
  EXPECT_EQ(*LeggiRiferimento("> 40"), *LeggiRiferimento("oltre 40"));
}

// Tables and printed lists mark only what lies outside; the screens mark within too.
TEST(Riferimenti, MarksOutsideAreTheScreensMarks) {
  const struct {
    TValutazione v;
    const char* segno;
    const char* fuori;
  } casi[] = {
      {TValutazione::Superiore, "\xE2\x96\xB2", "\xE2\x96\xB2"},
      {TValutazione::Inferiore, "\xE2\x96\xBC", "\xE2\x96\xBC"},
      {TValutazione::Difforme, "\xE2\x97\x8F", "\xE2\x97\x8F"},
      {TValutazione::Nella, "\xE2\x9C\x93", ""},
      {TValutazione::NonValutabile, "", ""},
  };
  for (const auto& c : casi) {
    EXPECT_STREQ(SegnoValutazione(c.v), c.segno);
    EXPECT_STREQ(SegnoFuori(c.v), c.fuori);
  }
}
