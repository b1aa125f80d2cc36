/*
 * Tests the exam-name dictionary: pairs of report names judged the same exam or not, abbreviations
 * that must resolve to nothing, the size and LOINC codes of the shipped dictionary, dictionary
 * texts that must be refused, and how names fold into keys. Stesso decides identity from
 * Dizionario().Cerca, falling back on Esami::Chiave for unknown names. Every pair is checked in
 * both orders, so a verdict cannot depend on which name comes first.
 */
#include "core/esami/Esami.h"

#include <gtest/gtest.h>

#include <string>

namespace {
using Esami::Dizionario;

// One judged case: two names as printed on reports, and whether they name the same exam.
struct TCoppia {
  const char* a;
  const char* b;
  bool stesso;  // as a clinician judges them
};

// Names as reports print them (Windows-1252), judged as a clinician would.
// Traps first: names that look alike but are different exams.
const TCoppia kCoppie[] = {
    // Cholesterol fractions.
    {"Colesterolo", "Colesterolo HDL", false},
    {"Colesterolo totale", "Colesterolo LDL", false},
    {"HDL", "LDL", false},
    {"Colesterolo HDL", "Colesterolo non HDL", false},
    {"Colesterolo totale", "Colesterolo totale/HDL", false},
    // Bilirubin.
    {"Bilirubina totale", "Bilirubina diretta", false},
    {"Bilirubina diretta", "Bilirubina indiretta", false},
    {"Bilirubina", "Bilirubina totale", false},  // bare: urine strips print it too
    // PSA.
    {"PSA", "PSA libero", false},
    {"PSA totale", "Rapporto PSA libero/totale", false},
    {"PSA libero", "PSA libero/totale", false},
    {"PSA libero/PSA totale", "PSA totale", false},
    // Calcium.
    {"Calcio", "Calcio ionizzato", false},
    {"Ca", "Ca++", false},
    {"Calcemia", "Calcio ione", false},
    // Iron.
    {"Ferro", "Ferritina", false},
    {"Ferro", "Transferrina", false},
    {"Ferritina", "Transferrina", false},
    {"Transferrina", "Saturazione della transferrina", false},
    {"Sideremia", "TIBC", false},
    // Haemoglobin.
    {"Emoglobina", "Emoglobina glicata", false},
    {"Hb", "HbA1c", false},
    {"Emoglobina", "Emoglobina urine", false},
    {"Emoglobina", "Emoglobina fecale", false},
    // Blood and urine.
    {"Glucosio", "Glucosio urine", false},
    {"Glucosio", "Glucosio (urine)", false},
    {"Glucosio", "Glucosio - urine", false},
    {"GLU", "GLU urine", false},
    {"Glicemia", "Glicosuria", false},
    {"Creatinina", "Creatinina urine", false},
    {"Leucociti", "Leucociti urine", false},
    {"Proteine totali", "Proteine urine", false},
    {"Proteinuria", "Proteinuria 24 ore", false},
    {"Albumina", "Microalbuminuria", false},
    {"Sodio", "Sodio urine", false},
    {"Calciuria", "Calciuria 24 ore", false},
    // Creatinine and its clearance.
    {"Creatinina", "Clearance della creatinina", false},
    {"Creatininemia", "Clearance creatinina", false},
    {"Creatinina", "eGFR", false},
    // Prothrombin time.
    {"PT secondi", "INR", false},
    {"Tempo di protrombina", "PT INR", false},
    {"PT %", "PT ratio", false},
    {"PT ratio", "INR", false},
    {"aPTT", "aPTT ratio", false},
    // Platelets.
    {"Piastrine", "MPV", false},
    {"PLT", "Volume piastrinico medio", false},
    {"Piastrinocrito", "Procalcitonina", false},
    // Other look-alikes.
    {"Neutrofili %", "Neutrofili #", false},
    {"NEU%", "NEU#", false},
    {"Albumina", "Albumina %", false},
    {"FT4", "T4 totale", false},
    {"Tireoglobulina", "Anticorpi anti-tireoglobulina", false},
    {"CRP", "hs-CRP", false},
    {"Urea", "BUN", false},
    {"Anti-tTG IgA", "Anti-tTG IgG", false},
    {"Beta 2 globuline", "Beta 2 microglobulina", false},
    {"Troponina I", "Troponina I ad alta sensibilit\xE0", false},
    {"Testosterone", "Testosterone libero", false},
    {"Vitamina D", "1,25-diidrossivitamina D", false},
    {"Colesterolo (HDL)", "Colesterolo totale", false},
    {"Glucosio (metodo esochinasi)", "Glucosio", false},  // a piece it does not know
    {"Ferro (Ferritina)", "Ferro", false},                // pieces naming two exams
    // The same exam under other names.
    {"Glucosio", "Glicemia", true},
    {"GLU - Glucosio", "Glucosio", true},
    {"Glucosio (siero)", "Glicemia", true},
    {"Glucosio [plasma]", "GLU", true},
    {" GLUCOSIO ", "glucosio", true},
    {"Emoglobina", "Hb", true},
    {"HGB", "Emoglobina", true},
    {"GPT", "ALT", true},
    {"Alanina aminotransferasi (ALT/GPT)", "GPT", true},
    {"AST/GOT", "Aspartato aminotransferasi", true},
    {"Transaminasi GPT", "SGPT", true},
    {"Velocit\xE0 di eritrosedimentazione", "VES", true},
    {"Velocita' di eritrosedimentazione", "VELOCIT\xC0 DI ERITROSEDIMENTAZIONE", true},
    {"Colesterolo HDL", "HDL colesterolo", true},
    {"Colesterolo (HDL)", "HDL", true},
    {"Colesterolo-HDL", "HDL-C", true},
    {"Vitamina B12", "Vitamina B 12", true},
    {"25-OH vitamina D", "Vitamina D", true},
    {"Neutrofili %", "NEU%", true},
    {"Gamma GT", "GGT", true},
    {"PSA", "PSA totale", true},
    {"CA 19.9", "CA 19-9", true},
    {"Sideremia", "Ferro", true},
    {"Creatinina (siero)", "Creatininemia", true},
    {"eGFR (CKD-EPI)", "Filtrato glomerulare stimato", true},
    {"Potassio (K+)", "Kaliemia", true},
    {"INR", "PT INR", true},
    {"Emoglobina glicata (HbA1c)", "HbA1c", true},
    {"Rapporto PSA libero/totale", "fPSA/tPSA", true},
    {"Sangue occulto feci", "SOF", true},
    {"Microalbuminuria", "Albumina (urine)", true},
};

// Same exam: both known and equal. A name the dictionary does not know is
// an exam of its own, the same only as itself once folded.
bool Stesso(const std::string& a, const std::string& b) {
  // Cerca gives an index into the dictionary's exams, or a negative value for a name it does not
  // know.
  const int ea = Dizionario().Cerca(a), eb = Dizionario().Cerca(b);
  // A known and an unknown name never match; two unknown names match only when they fold to the
  // same key. "Glucosio (metodo esochinasi)" is unknown and "Glucosio" is known, so that pair is
  // false.
  if (ea < 0 || eb < 0) return ea < 0 && eb < 0 && Esami::Chiave(a) == Esami::Chiave(b);
  return ea == eb;
}
}  // namespace

// The streamed text prints the pair, so a failure names the exact two strings that were misjudged.
TEST(DizionarioEsami, JudgesNamePairsAsAClinicianWould) {
  for (const TCoppia& c : kCoppie) {
    EXPECT_EQ(Stesso(c.a, c.b), c.stesso) << '"' << c.a << "\" / \"" << c.b << '"';
    EXPECT_EQ(Stesso(c.b, c.a), c.stesso) << '"' << c.b << "\" / \"" << c.a << '"';
  }
}

// Cerca must return exactly -1 for each name here, the empty string included.
TEST(DizionarioEsami, AbbreviationsOfSeveralExamsAreNoExam) {
  // Each stands for different exams in different reports: only the person can tell.
  for (const char* n :
       {"PT", "TG", "PCT", "T4", "T3", "Ca++", "pH", "Neutrofili", "Bilirubina", "Colore", "P", ""})
    EXPECT_EQ(Dizionario().Cerca(n), -1) << n;
}

// The shipped dictionary must hold at least 200 exams, and each LOINC code listed must lead to the
// exam with that exact name.
TEST(DizionarioEsami, ShippedDictionaryIsWholeAndCoded) {
  const auto& esami = Dizionario().Esami();
  EXPECT_GE(esami.size(), 200u);
  const struct {
    const char* loinc;
    const char* esame;
  } codici[] = {{"2345-7", "Glucosio"},
                {"2350-7", "Glucosio urine"},
                {"718-7", "Emoglobina"},
                {"4548-4", "Emoglobina glicata"},
                {"2093-3", "Colesterolo totale"},
                {"2085-9", "Colesterolo HDL"},
                {"6301-6", "INR"},
                {"5902-2", "Tempo di protrombina"},
                {"2164-2", "Clearance della creatinina"},
                {"1742-6", "Alanina aminotransferasi"}};
  for (const auto& c : codici) {
    const int e = Dizionario().CercaLoinc(c.loinc);
    // ASSERT rather than EXPECT, so esami is never indexed with a negative result.
    ASSERT_GE(e, 0) << c.loinc;
    EXPECT_EQ(esami[e].nome, c.esame);
  }
  // A well-formed code that is not in the dictionary gives -1 and throws nothing.
  EXPECT_EQ(Dizionario().CercaLoinc("9999-9"), -1);
  // Glicemia and Glicosuria are different exams told apart by their sample: blood for one, urine
  // for the other.
  EXPECT_EQ(esami[Dizionario().Cerca("Glicemia")].campione, "sangue");
  EXPECT_EQ(esami[Dizionario().Cerca("Glicosuria")].campione, "urine");
}

// Each case is one bad dictionary text that the TDizionario constructor must refuse with an
// EDizionario whose message contains the given fragment.
TEST(DizionarioEsami, RefusesADictionaryThatCouldMergeOrMislead) {
  const std::string campioni = "@campione sangue: siero\n@campione urine: urine\n";
  const struct {
    const char* testo;
    const char* errore;
  } casi[] = {
      {"Ferro | sangue | | | Fe\nFerritina | sangue | | | FE\n",
       "riga 4: \"FE\" \xE8 anche un nome di Ferro"},
      {"Glucosio | sangue | | 2345-8 | \n", "2345-8"},  // wrong check digit
      {"Glucosio | sangue | | 2345-7 | \nGlicemia | sangue | | 2345-7 |\n", "anche di Glucosio"},
      {"Glucosio | sangue | mg/dL\n", "cinque campi"},
      {"Glucosio | liquor | | | \n", "liquor"},
      {"Beta-hCG | sangue | | | \xCE\xB2-hCG\n", "non pu\xF2 conservare"},  // UTF-8 beta
      {"Urine | sangue | | | \n", "sia un campione"},
  };
  for (const auto& c : casi) {
    try {
      // Construction parses the whole text and is the call expected to throw.
      Esami::TDizionario d(campioni + c.testo);
      // Reached only when the constructor accepted the text.
      ADD_FAILURE() << "accepted: " << c.testo;
    } catch (const Esami::EDizionario& e) {
      // Only a fragment has to appear, so the rest of the message can change without breaking the
      // test.
      EXPECT_NE(std::string(e.what()).find(c.errore), std::string::npos) << e.what();
    }
  }
  // The same name twice for one exam, in any spelling, is no conflict.
  Esami::TDizionario d(campioni + "Lipoproteina(a) | sangue | | 10835-7 | Lp(a); Lipoproteina a; LPA\n");
  // "LP (A)" folds to the same key as Lp(a) and LPA, and the only exam in this dictionary has
  // index 0.
  EXPECT_EQ(d.Cerca("LP (A)"), 0);
}

// Folding lowercases, drops blanks, hyphens, dots and slashes, and keeps %, # and +, so "NEU%" and
// "NEU#" stay different keys. The last check also folds a code-page letter to a plain ASCII one.
TEST(DizionarioEsami, KeyFoldsCaseAccentsBlanksAndPunctuationOnly) {
  EXPECT_EQ(Esami::Chiave("  Velocit\xE0 di  Eritro-sedimentazione. "), "velocitadieritrosedimentazione");
  EXPECT_EQ(Esami::Chiave("Neutrofili %"), "neutrofili%");
  EXPECT_EQ(Esami::Chiave("NEU#"), "neu#");
  EXPECT_EQ(Esami::Chiave("Ca++"), "ca++");
  EXPECT_EQ(Esami::Chiave("\xB5g/L"), "ugl");
}
