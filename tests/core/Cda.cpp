// Structured laboratory reports (HL7 CDA): the mapping of the sample
// documents row by row, the units and numbers as reports print them, and
// documents that are damaged, hostile or not reports at all.
#include "core/referti/Cda.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/ranges/Lettura.h"
#include "core/ranges/Riferimenti.h"
#include "core/referti/Accorcia.h"
#include "core/referti/Documento.h"
#include "core/referti/Importazione.h"
#include "support/CartellaProva.h"

namespace fs = std::filesystem;

namespace {
std::string LeggiFile(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}
std::string Campione(const char* nome) { return LeggiFile(fs::path(SORBATEL_TEST_DATA) / "cda" / nome); }

struct TRigaAttesa {
  const char* esame;
  const char* risultato;
  const char* um;
  const char* riferimento;
  const char* segnoLab;
  bool critico;
};

void ControllaRighe(const TReferto& r, const std::vector<TRigaAttesa>& attese) {
  ASSERT_EQ(r.righe.size(), attese.size());
  for (std::size_t i = 0; i < attese.size(); ++i) {
    const TRigaReferto& g = r.righe[i];
    const TRigaAttesa& a = attese[i];
    EXPECT_EQ(g.esame, a.esame) << i;
    EXPECT_EQ(g.risultato, a.risultato) << i;
    EXPECT_EQ(g.um, a.um) << i;
    EXPECT_EQ(g.riferimento, a.riferimento) << i;
    EXPECT_EQ(g.segnoLab, a.segnoLab) << i;
    EXPECT_EQ(g.critico, a.critico) << i;
    EXPECT_FALSE(g.daVerificare) << i;
  }
}

// A well-formed laboratory report around the given body entries.
std::string Documento(const std::string& prologo, const std::string& voci) {
  return prologo +
         "<ClinicalDocument xmlns=\"urn:hl7-org:v3\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">"
         "<templateId root=\"2.16.840.1.113883.2.9.10.1.1\"/><effectiveTime value=\"20250306\"/>"
         "<component><structuredBody><component><section>" +
         voci + "</section></component></structuredBody></component></ClinicalDocument>";
}
std::string Voce(const std::string& valore) {
  return "<entry><observation moodCode=\"EVN\"><code displayName=\"Prova\"/>" + valore +
         "</observation></entry>";
}
}  // namespace

// Two specialties, a blood count as a battery inside an act, chemistry
// straight in the act: names from the translation, the original text (also
// as a narrative reference) or the narrative row; reference ranges of every
// shape, conditions by sex and age, critical codes.
TEST(Cda, ReadsEveryRowOfTheBloodAndChemistryReport) {
  TReferto r;
  ASSERT_EQ(Cda::Leggi(Campione("ematologia_chimica.xml"), r), Cda::TEsito::Letto);
  EXPECT_TRUE(r.strutturato);
  EXPECT_FALSE(r.letturaOcr);
  EXPECT_EQ(r.paziente, "Rossi Mario Luigi");
  EXPECT_EQ(r.codFisc, "RSSMRA80A01H501U");
  EXPECT_EQ(r.dataReferto, "06/03/2025");
  EXPECT_EQ(r.dataPrelievo, "04/03/2025");
  EXPECT_EQ(r.firmatario, "Dott.ssa Anna Bianchi");
  EXPECT_EQ(r.numero, "2025/118");
  ControllaRighe(r, {
                        {"Leucociti (WBC)", "6,40", "10^3/\xB5L", "4,00 - 10,00", "N", false},
                        {"Emoglobina", "11,2", "g/dL", "uomo: 13,0 - 17,0; donna: 12,0 - 16,0", "L", false},
                        {"Piastrine", "480", "10^3/\xB5L", "150 - 450", "H", false},
                        {"MCV", "88,0", "fL", "80 - 99", "", false},
                        {"Glicemia", "112", "mg/dL", "70 - 100", "H", false},
                        {"TSH reflex", "2,100", "\xB5UI/mL", "0,27 - 4,20", "N", false},
                        {"Colesterolo HDL", "55", "mg/dL", ">= 40", "N", false},
                        {"Trigliceridi", "180", "mg/dL", "<= 150", "H", false},
                        {"Potassio", "6,8", "mmol/L", "3,5 - 5,1", "HH", true},
                        {"Sodio", "118", "mmol/L", "136 - 145", "LL", true},
                        {"Vitamina B12", "0,045", "\xB5g/dL", "et\xE0 >= 18 anni: 0,019 - 0,090", "", false},
                    });
  // Each row keeps its exam's LOINC code, which joins the lab's name to its exam.
  std::vector<std::string> codici;
  for (const TRigaReferto& riga : r.righe) codici.push_back(riga.loinc);
  EXPECT_EQ(codici, (std::vector<std::string>{"6690-2", "718-7", "777-3", "787-2", "2345-7", "3016-3",
                                              "2085-9", "2571-8", "2823-3", "2951-2", "2132-9"}));
}

// Prefixed elements, results straight in the entries, text and coded values,
// an open value, a ratio, a result without value left out; an order number
// longer than the record's field is left for the person.
TEST(Cda, ReadsTheUrineAndSerologyReport) {
  TReferto r;
  ASSERT_EQ(Cda::Leggi(Campione("urine_sierologia.xml"), r), Cda::TEsito::Letto);
  EXPECT_EQ(r.paziente, "Verdi Ferrari Lucia");
  EXPECT_EQ(r.codFisc, "VRDLCU85T52F205Z");
  EXPECT_EQ(r.dataReferto, "19/02/2024");
  EXPECT_EQ(r.dataPrelievo, "15/02/2024");
  EXPECT_EQ(r.firmatario, "Dott. Paolo Neri");
  EXPECT_EQ(r.numero, "");
  ControllaRighe(r, {
                        {"Colore", "giallo paglierino", "", "", "", false},
                        {"Nitriti", "presenti", "", "assenti", "A", false},
                        {"Proteine", "< 10", "mg/dL", "<= 15", "N", false},
                        {"Leucociti (sedimento)", "rari", "", "", "", false},
                        {"Specific gravity of Urine by Test strip", "1,020", "", "", "", false},
                        {"HBsAg", "Negativo", "", "Negativo", "N", false},
                        {"Anticorpi anti-HCV", "Positivo", "", "Negativo", "AA", true},
                        {"Rosolia IgG (titolo)", "1:160", "", "", "", false},
                    });
}

// Each kind of value as the row's result and unit.
TEST(Cda, ValuesOfEveryType) {
  const struct {
    const char* valore;
    const char* risultato;
    const char* um;
  } casi[] = {
      {"<value xsi:type=\"PQ\" value=\"6.40\" unit=\"10*3/uL\"/>", "6,40", "10^3/\xB5L"},
      {"<value xsi:type=\"PQ\" value=\"-2\" unit=\"mmol/L\"/>", "-2", "mmol/L"},
      {"<value xsi:type=\"IVL_PQ\"><low value=\"1.5\" unit=\"U/L\"/><high value=\"2.5\" "
       "unit=\"U/L\"/></value>",
       "1,5 - 2,5", "U/L"},
      {"<value xsi:type=\"IVL_PQ\"><low value=\"5\" unit=\"U/L\" inclusive=\"true\"/></value>", ">= 5",
       "U/L"},
      {"<value xsi:type=\"IVL_PQ\"><low value=\"5\" unit=\"U/L\"/></value>", ">= 5", "U/L"},
      {"<value xsi:type=\"IVL_PQ\"><low value=\"5\" unit=\"U/L\" inclusive=\"false\"/></value>", "> 5",
       "U/L"},
      {"<value xsi:type=\"IVL_PQ\"><high value=\"0.5\" unit=\"ug/L\"/></value>", "<= 0,5", "\xB5g/L"},
      {"<value xsi:type=\"IVL_PQ\"><high value=\"0.5\" unit=\"ug/L\" inclusive=\"false\"/></value>", "< 0,5",
       "\xB5g/L"},
      {"<value xsi:type=\"IVL_PQ\"><low nullFlavor=\"NINF\" inclusive=\"false\"/><high value=\"3\" "
       "unit=\"%\"/>"
       "</value>",
       "<= 3", "%"},
      {"<value xsi:type=\"ST\">  torbido\n  </value>", "torbido", ""},
      {"<value xsi:type=\"CD\" code=\"X\"><originalText>tracce</originalText></value>", "tracce", ""},
      {"<value xsi:type=\"CO\" code=\"2+\"/>", "2+", ""},
      {"<value xsi:type=\"INT\" value=\"12\"/>", "12", ""},
      {"<value xsi:type=\"REAL\" value=\"1.025\"/>", "1,025", ""},
      {"<value xsi:type=\"BL\" value=\"false\"/>", "no", ""},
      {"<value xsi:type=\"RTO\"><numerator value=\"1\"/><denominator value=\"80\"/></value>", "1:80", ""},
      {"<value xsi:type=\"ED\">vedi <br/>nota</value>", "vedi nota", ""},
      // Quantities written as text, printed as quantities are.
      {"<value xsi:type=\"ST\">&gt; 20.0</value>", "> 20,0", ""},
      {"<value xsi:type=\"ST\">&lt;0.5 ug/L</value>", "< 0,5", "\xB5g/L"},
      {"<value xsi:type=\"ST\">\xE2\x89\xA5 32</value>", ">= 32", ""},
      {"<value xsi:type=\"ST\">=&lt; 1.5 mg/L</value>", "<= 1,5", "mg/L"},
      // Near misses: a point that may group thousands, words, two numbers.
      {"<value xsi:type=\"ST\">&gt; 1.000</value>", "> 1.000", ""},
      {"<value xsi:type=\"ST\">&gt; 20.0 volte il limite</value>", "> 20.0 volte il limite", ""},
      {"<value xsi:type=\"ST\">20.0-30.0</value>", "20.0-30.0", ""},
      {"<value xsi:type=\"ST\">&lt; 0.5 e &gt; 0.1</value>", "< 0.5 e > 0.1", ""},
  };
  for (const auto& c : casi) {
    TReferto r;
    ASSERT_EQ(Cda::Leggi(Documento("", Voce(c.valore)), r), Cda::TEsito::Letto) << c.valore;
    EXPECT_EQ(r.righe[0].risultato, c.risultato) << c.valore;
    EXPECT_EQ(r.righe[0].um, c.um) << c.valore;
  }
}

// Reference ranges of every shape: the normal ones only, their conditions
// in words, texts where the values alone would not tell the ranges apart.
TEST(Cda, ReferenceRanges) {
  auto Intervallo = [](const std::string& dentro) {
    return "<referenceRange><observationRange>" + dentro + "</observationRange></referenceRange>";
  };
  const std::string v = "<value xsi:type=\"PQ\" value=\"5\" unit=\"g/L\"/>";
  const std::pair<std::string, const char*> casi[] = {
      {Intervallo("<value xsi:type=\"IVL_PQ\"><low value=\"4\"/><high value=\"10.0\"/></value>"), "4 - 10,0"},
      {Intervallo("<value xsi:type=\"IVL_PQ\"><low value=\"40\"/></value>"), ">= 40"},
      {Intervallo("<value xsi:type=\"IVL_PQ\"><high value=\"150\"/></value>"), "<= 150"},
      {Intervallo("<text>assenti</text>"), "assenti"},
      {Intervallo("<text>4 - 10</text><value xsi:type=\"IVL_PQ\"><low value=\"4.0\"/><high "
                  "value=\"10.0\"/></value>"),
       "4,0 - 10,0"},
      {Intervallo("<value xsi:type=\"IVL_PQ\"><high value=\"2\"/></value><interpretationCode code=\"LL\"/>") +
           Intervallo("<value xsi:type=\"IVL_PQ\"><low value=\"3\"/><high value=\"6\"/></value>"
                      "<interpretationCode code=\"N\"/>"),
       "3 - 6"},
      {Intervallo("<text>Adulti 10-20</text><value xsi:type=\"IVL_PQ\"><low value=\"10\"/><high "
                  "value=\"20\"/></value>") +
           Intervallo("<text>Bambini 5-15</text><value xsi:type=\"IVL_PQ\"><low value=\"5\"/><high "
                      "value=\"15\"/></value>"),
       "Adulti 10-20; Bambini 5-15"},
      {Intervallo(
           "<value xsi:type=\"IVL_PQ\"><low value=\"1\"/><high value=\"2\"/></value><precondition><criterion>"
           "<value xsi:type=\"IVL_PQ\"><low value=\"0\" unit=\"mo\"/><high value=\"12\" unit=\"mo\"/></value>"
           "</criterion></precondition>"),
       "et\xE0 0 - 12 mesi: 1 - 2"},
      {Intervallo("<value xsi:type=\"IVL_PQ\"><low value=\"1\"/></value><precondition><criterion>"
                  "<value xsi:type=\"CE\" code=\"F\" "
                  "codeSystem=\"2.16.840.1.113883.5.1\"/></criterion></precondition>"
                  "<precondition><criterion><text>in gravidanza</text></criterion></precondition>"),
       "donna, in gravidanza: >= 1"},
      {Intervallo("<text><reference value=\"#rif\"/></text>") +
           "<text><content ID=\"rif\">vedi tabella</content></text>",
       "vedi tabella"},
      {"", ""},
  };
  for (const auto& [intervalli, atteso] : casi) {
    TReferto r;
    ASSERT_EQ(Cda::Leggi(Documento("", Voce(v + intervalli)), r), Cda::TEsito::Letto) << intervalli;
    EXPECT_EQ(r.righe[0].riferimento, atteso) << intervalli;
  }
}

// A value exactly on a bound of the reference: HL7 bounds are included
// unless the document says inclusive="false", and the reference written for
// the row must be read back by our own reading with the same meaning, so the
// mark agrees with the laboratory's range.
TEST(Cda, ReferenceBoundsReadBackWithTheirInclusion) {
  const TValutazione nella = TValutazione::Nella, sotto = TValutazione::Inferiore,
                     sopra = TValutazione::Superiore;
  const struct {
    const char* basso;  // inclusive attribute of the low bound: nullptr for no low bound, "" for none given
    const char* alto;   // the same for the high bound
    const char* scritto;
    TValutazione sulBasso, sulAlto;  // the mark of a value on each bound
  } casi[] = {
      {"", nullptr, ">= 40", nella, nella},
      {"true", nullptr, ">= 40", nella, nella},
      {"false", nullptr, "> 40", sotto, sotto},
      {nullptr, "", "<= 60", nella, nella},
      {nullptr, "true", "<= 60", nella, nella},
      {nullptr, "false", "< 60", sopra, sopra},
      {"", "", "40 - 60", nella, nella},
      {"true", "true", "40 - 60", nella, nella},
      {"true", "", "40 - 60", nella, nella},
      // Two bounds, one excluded: the "... e ..." form.
      {"false", "false", "> 40 e < 60", sotto, sopra},
      {"", "false", ">= 40 e < 60", nella, sopra},
      {"false", "true", "> 40 e <= 60", sotto, nella},
      {"true", "false", ">= 40 e < 60", nella, sopra},
  };
  auto Estremo = [](const char* nome, const char* incluso, const char* valore) {
    if (!incluso) return std::string();
    return std::string("<") + nome + " value=\"" + valore + "\" unit=\"mg/dL\"" +
           (*incluso ? std::string(" inclusive=\"") + incluso + "\"" : std::string()) + "/>";
  };
  for (const auto& c : casi) {
    const std::string rif = "<referenceRange><observationRange><value xsi:type=\"IVL_PQ\">" +
                            Estremo("low", c.basso, "40") + Estremo("high", c.alto, "60") +
                            "</value></observationRange></referenceRange>";
    for (const bool alto : {false, true}) {
      if (!(alto ? c.alto : c.basso)) continue;
      const char* valore = alto ? "60" : "40";
      TReferto r;
      ASSERT_EQ(Cda::Leggi(Documento("", Voce(std::string("<value xsi:type=\"PQ\" value=\"") + valore +
                                              "\" unit=\"mg/dL\"/>" + rif)),
                           r),
                Cda::TEsito::Letto);
      EXPECT_EQ(r.righe[0].riferimento, c.scritto) << rif;
      const TValutazione v = ValutaRisultato(r.righe[0].risultato, r.righe[0].riferimento);
      EXPECT_EQ(v, alto ? c.sulAlto : c.sulBasso) << valore << " against " << r.righe[0].riferimento;
    }
  }
}

// A result given as an interval (a value beyond what the method measures)
// follows the same default, and reads back with its inclusion.
TEST(Cda, ResultIntervalsReadBackWithTheirInclusion) {
  const struct {
    const char* estremo;
    bool incluso;
  } casi[] = {
      {"<low value=\"32\"/>", true},
      {"<low value=\"32\" inclusive=\"true\"/>", true},
      {"<low value=\"32\" inclusive=\"false\"/>", false},
      {"<high value=\"32\"/>", true},
      {"<high value=\"32\" inclusive=\"false\"/>", false},
  };
  for (const auto& c : casi) {
    TReferto r;
    ASSERT_EQ(
        Cda::Leggi(Documento("", Voce(std::string("<value xsi:type=\"IVL_PQ\">") + c.estremo + "</value>")),
                   r),
        Cda::TEsito::Letto);
    const std::optional<TIntervalloValori> v = LeggiRisultato(r.righe[0].risultato);
    ASSERT_TRUE(v.has_value()) << r.righe[0].risultato;
    const TEstremo& e = std::string(c.estremo).find("low") != std::string::npos ? v->min : v->max;
    EXPECT_TRUE(e.finito) << r.righe[0].risultato;
    EXPECT_EQ(e.valore, 32) << r.righe[0].risultato;
    EXPECT_EQ(e.incluso, c.incluso) << r.righe[0].risultato;
  }
}

// A quantity given as text takes its reference's unit, which is its own.
TEST(Cda, QuantityAsTextKeepsTheReferencesUnit) {
  const std::string rif =
      "<referenceRange><observationRange><value xsi:type=\"IVL_PQ\"><high value=\"5.0\" unit=\"mg/L\"/>"
      "</value></observationRange></referenceRange>";
  const struct {
    const char* valore;
    const char* risultato;
    const char* um;
  } casi[] = {
      {"<value xsi:type=\"ST\">&gt; 20.0</value>", "> 20,0", "mg/L"},
      {"<value xsi:type=\"ST\">&gt; 20.0 g/L</value>", "> 20,0", "g/L"},
      {"<value xsi:type=\"ST\">torbido</value>", "torbido", ""},
      {"<value xsi:type=\"PQ\" value=\"1.1\" unit=\"1\"/>", "1,1", ""},
  };
  for (const auto& c : casi) {
    TReferto r;
    ASSERT_EQ(Cda::Leggi(Documento("", Voce(c.valore + rif)), r), Cda::TEsito::Letto) << c.valore;
    EXPECT_EQ(r.righe[0].risultato, c.risultato) << c.valore;
    EXPECT_EQ(r.righe[0].um, c.um) << c.valore;
    EXPECT_EQ(r.righe[0].riferimento, "<= 5,0") << c.valore;
  }
}

// An isolate with its susceptibilities: each antibiotic keeps the
// laboratory's S, I or R, which becomes the record's outcome in words; a
// coded susceptibility is its own result.
TEST(Cda, AntibiogramKeepsEachAntibioticsVerdict) {
  auto Antibiotico = [](const char* nome, const std::string& valore, const char* codice) {
    return std::string(
               "<entryRelationship typeCode=\"COMP\"><observation moodCode=\"EVN\"><code displayName=\"") +
           nome + "\"/>" + valore +
           (*codice ? std::string("<interpretationCode code=\"") + codice +
                          "\" codeSystem=\"2.16.840.1.113883.5.83\"/>"
                    : std::string()) +
           "</observation></entryRelationship>";
  };
  const std::string isolato =
      "<entry><organizer classCode=\"BATTERY\" moodCode=\"EVN\"><component><observation moodCode=\"EVN\">"
      "<code displayName=\"Urinocoltura\"/><value xsi:type=\"PQ\" value=\"100000\" unit=\"[CFU]/mL\"/>"
      "</observation></component><component><observation moodCode=\"EVN\"><code displayName=\"Isolato\"/>"
      "<value xsi:type=\"CD\" code=\"112283007\" displayName=\"Escherichia coli\"/>" +
      Antibiotico("Ampicillina", "<value xsi:type=\"IVL_PQ\"><low value=\"32\" unit=\"mg/L\"/></value>",
                  "R") +
      Antibiotico("Ciprofloxacina", "<value xsi:type=\"PQ\" value=\"0.25\" unit=\"mg/L\"/>", "S") +
      Antibiotico("Amikacina", "<value xsi:type=\"PQ\" value=\"16\" unit=\"mg/L\"/>", "I") +
      Antibiotico("Fosfomicina", "<value xsi:type=\"CD\" code=\"R\" displayName=\"Resistente\"/>", "") +
      "</observation></component></organizer></entry>";
  TReferto r;
  ASSERT_EQ(Cda::Leggi(Documento("", isolato), r), Cda::TEsito::Letto);
  ControllaRighe(r, {
                        {"Urinocoltura", "100000", "UFC/mL", "", "", false},
                        {"Isolato", "Escherichia coli", "", "", "", false},
                        {"Ampicillina", ">= 32", "mg/L", "", "R", false},
                        {"Ciprofloxacina", "0,25", "mg/L", "", "S", false},
                        {"Amikacina", "16", "mg/L", "", "I", false},
                        {"Fosfomicina", "Resistente", "", "", "", false},
                    });
  const char* esiti[] = {"", "", "Resistente", "Sensibile", "Intermedio", ""};
  r.codFisc = "RSSMRA80A01H501U";
  r.dataPrelievo = "06/03/2025";
  for (std::size_t i = 0; i < r.righe.size(); ++i)
    EXPECT_EQ(SchedaDaRiga(r, r.righe[i], "").Leggi(Campo::Esito), esiti[i]) << r.righe[i].esame;
}

// Bytes that are not UTF-8 in a document that says it is (or says nothing)
// are "?" in the texts, never a word silently lost, and the report says so.
TEST(Cda, BadBytesAreShownAndTold) {
  const std::string paziente =
      "<recordTarget><patientRole><patient><name><family>Rossi</family><given>Nicol\xF2</given></name></"
      "patient>"
      "</patientRole></recordTarget>";
  auto ConPaziente = [&](const std::string& prologo, const std::string& valore) {
    std::string d = Documento(prologo, Voce("<value xsi:type=\"ST\">" + valore + "</value>"));
    d.insert(d.find("<component>"), paziente);
    return d;
  };
  TReferto r;
  ASSERT_EQ(Cda::Leggi(ConPaziente("", "pi\xF9 di 5"), r), Cda::TEsito::Letto);
  EXPECT_EQ(r.paziente, "Rossi Nicol?");
  EXPECT_EQ(r.righe[0].risultato, "pi? di 5");
  EXPECT_TRUE(r.caratteriNonValidi);
  ASSERT_EQ(Cda::Leggi(ConPaziente("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", "\xE2\x89"), r),
            Cda::TEsito::Letto);
  EXPECT_EQ(r.righe[0].risultato, "??");
  EXPECT_TRUE(r.caratteriNonValidi);
  // The same bytes where the document says they are Latin-1 are its letters.
  ASSERT_EQ(Cda::Leggi(ConPaziente("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>", "pi\xF9 di 5"), r),
            Cda::TEsito::Letto);
  EXPECT_EQ(r.paziente, "Rossi Nicol\xF2");
  EXPECT_FALSE(r.caratteriNonValidi);
  ASSERT_EQ(Cda::Leggi(Campione("ematologia_chimica.xml"), r), Cda::TEsito::Letto);
  EXPECT_FALSE(r.caratteriNonValidi);
}

// A text longer than the record's 50 characters is shortened where it
// harms least, the whole kept beside it; a shortened reference is never read
// to another mark than the whole one gives.
TEST(Cda, LongTextsAreShortenedNeverCutSilently) {
  const struct {
    const char* testo;
    bool fasce;
    const char* accorciato;
  } casi[] = {
      {"uomo: 13,0 - 17,0; donna: 12,0 - 16,0", true, "uomo: 13,0 - 17,0; donna: 12,0 - 16,0"},
      // Only blanks beside the separators go: nothing is lost.
      {"uomo: 13,0 - 17,0 g/dL; donna: 12,0 - 16,0 g/dL", true,
       "uomo: 13,0 - 17,0 g/dL; donna: 12,0 - 16,0 g/dL"},
      {"maschi: 13,0 - 17,0 g/dL; femmine: 12,0 - 16,0 g/dL", true,
       "maschi:13,0-17,0 g/dL;femmine:12,0-16,0 g/dL"},
      // A dash that may be a sign keeps its blanks.
      {"Intervallo di riferimento nel soggetto adulto: -3,0 - +3,0", true,
       "Intervallo di riferimento nel -3,0 - +3,0\x85"},
      // Band names go, the last first, before any number.
      {"Desiderabile: < 200; Rischio moderato: 200 - 239; Rischio elevato: >= 240", true,
       "Desiderabile:< 200;Rischio 200-239;>= 240\x85"},
      {"Carenza < 10; Insufficienza 10 - 30; Sufficienza 30 - 100; Tossicit\xE0 > 100 ng/mL", true,
       "Carenza < 10;10-30;30-100;> 100 ng/mL\x85"},
      // A result's words are not band names: its end goes, at a blank.
      {"Presenti numerose colonie di flora batterica mista non significativa", false,
       "Presenti numerose colonie di flora batterica\x85"},
      {"Presenti numerose colonie di flora batterica mista non significativa", true,
       "Presenti numerose colonie di flora batterica\x85"},
      {"0,1-0,2-0,3-0,4-0,5-0,6-0,7-0,8-0,9-1,0-1,1-1,2-1,3-1,4-1,5", true,
       "0,1-0,2-0,3-0,4-0,5-0,6-0,7-0,8-0,9-1,0-1,1-1,2-1\x85"},
  };
  TContesto uomo;
  uomo.sesso = TSesso::Maschio;
  uomo.eta = 50;
  uomo.unita = "g/dL";
  for (const auto& c : casi) {
    const std::string a = Accorciato(c.testo, 50, c.fasce);
    EXPECT_EQ(a, c.accorciato) << c.testo;
    EXPECT_LE(a.size(), 50u) << c.testo;
    for (const char* risultato : {"5", "12,5", "14", "17,5", "150", "220", "300"}) {
      const TValutazione corto = Leggi(risultato, a, uomo).valutazione;
      if (corto != TValutazione::NonValutabile) {
        EXPECT_EQ(corto, Leggi(risultato, c.testo, uomo).valutazione) << risultato << " against " << a;
      }
    }
  }
  // Blanks taken out, the reading is the same.
  EXPECT_EQ(Leggi("12,5", Accorciato(casi[2].testo, 50, true), uomo).valutazione, TValutazione::Inferiore);

  // In a document: the row holds the shortened texts, the whole ones beside.
  const std::string lungo = "Desiderabile: < 200; Rischio moderato: 200 - 239; Rischio elevato: >= 240";
  const std::string voce =
      "<value xsi:type=\"ST\">Presenti numerose colonie di flora batterica mista non significativa</value>"
      "<referenceRange><observationRange><text>Desiderabile: &lt; 200; Rischio moderato: 200 - 239; Rischio "
      "elevato: &gt;= 240</text></observationRange></referenceRange>";
  TReferto r;
  ASSERT_EQ(Cda::Leggi(Documento("", Voce(voce)), r), Cda::TEsito::Letto);
  EXPECT_EQ(r.righe[0].risultato, "Presenti numerose colonie di flora batterica\x85");
  EXPECT_EQ(r.righe[0].risultatoIntero,
            "Presenti numerose colonie di flora batterica mista non significativa");
  EXPECT_EQ(r.righe[0].riferimento, "Desiderabile:< 200;Rischio 200-239;>= 240\x85");
  EXPECT_EQ(r.righe[0].riferimentoIntero, lungo);
  EXPECT_EQ(r.righe[0].umIntera, "");
  ASSERT_EQ(Cda::Leggi(Campione("ematologia_chimica.xml"), r), Cda::TEsito::Letto);
  for (const TRigaReferto& riga : r.righe)
    EXPECT_EQ(riga.risultatoIntero + riga.umIntera + riga.riferimentoIntero, "");
}

// Each interpretation code gives the laboratory's verdict and whether the
// value is critical; codes that say nothing of the range give none.
TEST(Cda, InterpretationCodes) {
  const struct {
    const char* codice;
    const char* segno;
    bool critico;
  } casi[] = {
      {"N", "N", false},    {"H", "H", false},  {"L", "L", false},  {"A", "A", false},  {"HH", "HH", true},
      {"LL", "LL", true},   {"AA", "AA", true}, {"HU", "H", false}, {"LU", "L", false}, {"&gt;", "H", false},
      {"&lt;", "L", false}, {"POS", "", false}, {"IND", "", false}, {"h", "", false},   {"", "", false},
  };
  for (const auto& c : casi) {
    TReferto r;
    ASSERT_EQ(Cda::Leggi(Documento("", Voce(std::string("<value xsi:type=\"PQ\" value=\"5\" unit=\"mg/dL\"/>"
                                                        "<interpretationCode code=\"") +
                                            c.codice + "\"/>")),
                         r),
              Cda::TEsito::Letto);
    EXPECT_EQ(r.righe[0].segnoLab, c.segno) << c.codice;
    EXPECT_EQ(r.righe[0].critico, c.critico) << c.codice;
  }
}

// The same document in UTF-16, or in Latin-1 as its declaration says, reads
// the same: the encoding is the document's own business.
TEST(Cda, ReadsOtherEncodings) {
  const std::string voce = Voce("<value xsi:type=\"ST\">\xC3\xA0 fresco</value>");
  TReferto atteso;
  ASSERT_EQ(Cda::Leggi(Documento("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", voce), atteso),
            Cda::TEsito::Letto);
  ASSERT_EQ(atteso.righe.size(), 1u);
  EXPECT_EQ(atteso.righe[0].risultato, "\xE0 fresco");

  const std::string utf8 = Documento("<?xml version=\"1.0\" encoding=\"UTF-16\"?>", voce);
  std::string utf16 = "\xFF\xFE";
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    unsigned c = static_cast<unsigned char>(utf8[i]);
    if (c >= 0xC0) c = ((c & 0x1F) << 6) | (static_cast<unsigned char>(utf8[++i]) & 0x3F);
    utf16 += static_cast<char>(c & 0xFF);
    utf16 += static_cast<char>(c >> 8);
  }
  TReferto r16;
  ASSERT_EQ(Cda::Leggi(utf16, r16), Cda::TEsito::Letto);
  EXPECT_EQ(r16.righe[0].risultato, atteso.righe[0].risultato);

  TReferto r1;
  ASSERT_EQ(Cda::Leggi(Documento("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>",
                                 Voce("<value xsi:type=\"ST\">\xE0 fresco</value>")),
                       r1),
            Cda::TEsito::Letto);
  EXPECT_EQ(r1.righe[0].risultato, atteso.righe[0].risultato);
}

TEST(Cda, PrintsUnitsAsItalianReportsDo) {
  const std::pair<const char*, const char*> casi[] = {
      {"10*3/uL", "10^3/\xB5L"},
      {"10*6/uL", "10^6/\xB5L"},
      {"10*9/L", "10^9/L"},
      {"u[IU]/mL", "\xB5UI/mL"},
      {"[IU]/L", "UI/L"},
      {"ug/dL", "\xB5g/dL"},
      {"umol/L", "\xB5mol/L"},
      {"ng/mL", "ng/mL"},
      {"mg/dL", "mg/dL"},
      {"U/L", "U/L"},
      {"fL", "fL"},
      {"%", "%"},
      {"1", ""},
      {"", ""},
      {"mm[Hg]", "mmHg"},
      {"/[HPF]", "/campo"},
      {"{cells}/uL", "cells/\xB5L"},
      {"mL/min/{1.73_m2}", "mL/min/1,73m\xB2"},
      {"mmol/mol", "mmol/mol"},
      {"mU/L", "mU/L"},
      {"{broken", "{broken"},
      {"[CFU]/mL", "UFC/mL"},
      {"10*3.[CFU]/mL", "10^3.UFC/mL"},
  };
  for (const auto& [ucum, stampata] : casi) EXPECT_EQ(Cda::UnitaStampata(ucum), stampata) << ucum;
}

TEST(Cda, PrintsDecimalsWithTheDigitsGiven) {
  const std::pair<const char*, const char*> casi[] = {
      {"6.40", "6,40"},
      {"112", "112"},
      {"0.045", "0,045"},
      {"-0.5", "-0,5"},
      {"+3", "3"},
      {"1e3", "1x10^3"},
      {"2.5E-2", "2,5x10^-2"},
      {"", ""},
      {".5", ""},
      {"5.", ""},
      {"abc", ""},
      {"1,5", ""},
      {"1.2.3", ""},
      {"1e", ""},
      {"12 ", ""},
  };
  for (const auto& [valore, stampato] : casi) EXPECT_EQ(Cda::DecimaleStampato(valore), stampato) << valore;
}

// A DTD is never processed: nested entities, an external entity naming a
// local file and an external DTD are refused at once, and no byte of the
// file named ever reaches the report. An entity used without a declaration
// stays as written.
TEST(Cda, HostileDocumentsReadNothingFromOutside) {
  const fs::path dir = CartellaProva("sorbatel-cda-");
  const fs::path segreto = dir / "segreto.txt";
  std::ofstream(segreto) << "SEGRETO-7319";
  auto ConEntita = [&](const std::string& dtd, const std::string& uso) {
    return "<?xml version=\"1.0\"?>\n<!DOCTYPE ClinicalDocument [" + dtd + "]>" +
           Documento("", Voce("<value xsi:type=\"ST\">" + uso + "</value>"));
  };
  std::string risate = "<!ENTITY lol \"lol\">";
  for (int i = 1; i <= 9; ++i)
    risate += "<!ENTITY lol" + std::to_string(i) + " \"" + [&] {
      std::string s;
      for (int k = 0; k < 10; ++k) s += "&lol" + (i == 1 ? std::string() : std::to_string(i - 1)) + ";";
      return s;
    }() + "\">";
  const std::string ostili[] = {
      ConEntita(risate, "&lol9;"),
      ConEntita("<!ENTITY xxe SYSTEM \"file://" + segreto.string() + "\">", "&xxe;"),
      ConEntita("<!ENTITY xxe SYSTEM \"file:///etc/passwd\">", "&xxe;"),
      ConEntita("<!ENTITY % p SYSTEM \"file://" + segreto.string() + "\"> %p;", "x"),
      "<?xml version=\"1.0\"?><!DOCTYPE ClinicalDocument SYSTEM \"file://" + segreto.string() + "\">" +
          Documento("", Voce("<value xsi:type=\"ST\">x</value>")),
      "<!DOCTYPE x [<!ENTITY a \"b\">]><x/>",
  };
  for (const std::string& doc : ostili) {
    TReferto r;
    EXPECT_EQ(Cda::Leggi(doc, r), Cda::TEsito::Dtd) << doc.substr(0, 120);
    EXPECT_TRUE(r.righe.empty());
    EXPECT_TRUE(r.paziente.empty());
  }

  TReferto r;
  ASSERT_EQ(Cda::Leggi(Documento("", Voce("<value xsi:type=\"ST\">&xxe; &amp; &#233;</value>")), r),
            Cda::TEsito::Letto);
  EXPECT_EQ(r.righe[0].risultato, "&xxe; & \xE9");
  fs::remove_all(dir);
}

// Damaged, truncated, oversized, deeply nested, foreign or empty documents:
// each says what it is, and no row is read.
TEST(Cda, DamagedOrForeignDocumentsAreRefused) {
  const std::string campione = Campione("ematologia_chimica.xml");
  // Cut anywhere, the document is no longer well-formed.
  const std::size_t fine = campione.rfind("</ClinicalDocument>");
  ASSERT_NE(fine, std::string::npos);
  for (std::size_t n = 0; n < fine + 18; n += 211) {
    TReferto r;
    EXPECT_EQ(Cda::Leggi(campione.substr(0, n), r), Cda::TEsito::NonValido) << n;
    EXPECT_TRUE(r.righe.empty()) << n;
  }
  std::string profondo;
  for (int i = 0; i < 100000; ++i) profondo += "<a>";
  for (int i = 0; i < 100000; ++i) profondo += "</a>";
  std::string enorme = Documento("", Voce("<value xsi:type=\"ST\">x</value>"));
  enorme.insert(enorme.size() - 20, std::string(Cda::kDimensioneMassima, ' '));

  const std::pair<std::string, Cda::TEsito> casi[] = {
      {"", Cda::TEsito::NonValido},
      {"<ClinicalDocument><component>", Cda::TEsito::NonValido},
      {"<a></b>", Cda::TEsito::NonValido},
      {"%PDF-1.7", Cda::TEsito::NonValido},
      {profondo, Cda::TEsito::NonValido},
      {enorme, Cda::TEsito::TroppoGrande},
      {"<note>ciao</note>", Cda::TEsito::NonReferto},
      // Another kind of clinical document (a discharge letter).
      {"<ClinicalDocument xmlns=\"urn:hl7-org:v3\"><templateId root=\"2.16.840.1.113883.2.9.10.1.5\"/>"
       "<code code=\"34105-7\"/></ClinicalDocument>",
       Cda::TEsito::NonReferto},
      {Documento("", ""), Cda::TEsito::NessunEsame},
      {Documento("", Voce("<value xsi:type=\"PQ\" nullFlavor=\"NI\"/>")), Cda::TEsito::NessunEsame},
      // A criterion, not a result.
      {Documento(
           "",
           "<entry><observation moodCode=\"EVN.CRT\"><value xsi:type=\"ST\">x</value></observation></entry>"),
       Cda::TEsito::NessunEsame},
  };
  for (const auto& [doc, esito] : casi) {
    TReferto r;
    EXPECT_EQ(Cda::Leggi(doc, r), esito) << doc.substr(0, 80);
    EXPECT_TRUE(r.righe.empty());
    EXPECT_FALSE(Cda::Messaggio(esito).empty());
  }
  // A report of the LOINC type without the Italian template is read too.
  TReferto r;
  EXPECT_EQ(
      Cda::Leggi("<ClinicalDocument><code code=\"11502-2\"/><component><structuredBody><component><section>" +
                     Voce("<value type=\"ST\">x</value>") +
                     "</section></component></structuredBody></component>"
                     "</ClinicalDocument>",
                 r),
      Cda::TEsito::Letto);
}

TEST(Cda, TellsXmlFromPdf) {
  const std::pair<const char*, bool> casi[] = {
      {"<?xml version=\"1.0\"?>", true},
      {"\xEF\xBB\xBF<Clin", true},
      {"  \r\n<a>", true},
      {"\xFF\xFE<\0", true},
      {"%PDF-1.4", false},
      {"", false},
      {"   ", false},
      {"testo", false},
  };
  for (const auto& [inizio, xml] : casi) EXPECT_EQ(Cda::SembraXml(inizio), xml) << inizio;
}

// The file's content decides how it is read: an XML file as a CDA document,
// a PDF by its embedded CDA when it has one (the page, laid out as cards,
// gives no row), otherwise by its page.
TEST(DocumentoReferto, ReadsXmlFilesAndPdfsWithAnEmbeddedCda) {
  const fs::path dati = fs::path(SORBATEL_TEST_DATA) / "cda";
  TReferto atteso;
  ASSERT_EQ(Cda::Leggi(Campione("ematologia_chimica.xml"), atteso), Cda::TEsito::Letto);
  auto Uguali = [](const TReferto& a, const TReferto& b) {
    ASSERT_EQ(a.righe.size(), b.righe.size());
    for (std::size_t i = 0; i < a.righe.size(); ++i) {
      EXPECT_EQ(a.righe[i].esame, b.righe[i].esame);
      EXPECT_EQ(a.righe[i].risultato, b.righe[i].risultato);
      EXPECT_EQ(a.righe[i].um, b.righe[i].um);
      EXPECT_EQ(a.righe[i].riferimento, b.righe[i].riferimento);
      EXPECT_EQ(a.righe[i].segnoLab, b.righe[i].segnoLab);
    }
    EXPECT_EQ(a.paziente, b.paziente);
    EXPECT_EQ(a.dataPrelievo, b.dataPrelievo);
    EXPECT_EQ(a.firmatario, b.firmatario);
  };
  for (const char* nome : {"ematologia_chimica.xml", "referto_fse.pdf"}) {
    TReferto r;
    std::string motivo = "x";
    ASSERT_EQ(LeggiDocumento((dati / nome).string(), r, motivo), TLetturaReferto::Letto) << nome;
    EXPECT_EQ(motivo, "");
    EXPECT_STREQ(OrigineReferto(r), "CDA");
    Uguali(r, atteso);
  }
  // The page alone does not give the report's rows.
  TReferto pagina;
  LeggiReferto((dati / "referto_fse.pdf").string(), pagina);
  std::size_t esatte = 0;
  for (const TRigaReferto& p : pagina.righe)
    for (const TRigaReferto& a : atteso.righe)
      esatte += p.esame == a.esame && p.risultato == a.risultato && p.riferimento == a.riferimento;
  EXPECT_LT(esatte, atteso.righe.size());

  // The same PDF whose embedded document is another kind of CDA (its type
  // changed in place) is read by its page, as any PDF.
  const fs::path dir = CartellaProva("sorbatel-cda-doc-");
  std::string pdf = LeggiFile(dati / "referto_fse.pdf");
  for (const std::string& da : {std::string("2.16.840.1.113883.2.9.10.1.1\""), std::string("\"11502-2\"")}) {
    const std::size_t p = pdf.find(da);
    ASSERT_NE(p, std::string::npos);
    pdf[p + da.size() - 2] = 'X';
  }
  std::ofstream(dir / "altro.pdf", std::ios::binary) << pdf;
  TReferto r;
  std::string motivo;
  EXPECT_EQ(LeggiDocumento((dir / "altro.pdf").string(), r, motivo),
            LeggiReferto((dir / "altro.pdf").string(), pagina));
  EXPECT_FALSE(r.strutturato);
  EXPECT_EQ(motivo, "");

  // XML files that cannot be read say why; a file too large is not read at all.
  std::ofstream(dir / "dtd.xml", std::ios::binary)
      << "<?xml version=\"1.0\"?><!DOCTYPE a [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><a>&x;</a>";
  std::ofstream(dir / "rotto.xml", std::ios::binary) << "  <ClinicalDocument><component>";
  std::ofstream(dir / "grande.xml", std::ios::binary)
      << "<a>" << std::string(Cda::kDimensioneMassima, 'x') << "</a>";
  const std::pair<const char*, Cda::TEsito> casi[] = {{"dtd.xml", Cda::TEsito::Dtd},
                                                      {"rotto.xml", Cda::TEsito::NonValido},
                                                      {"grande.xml", Cda::TEsito::TroppoGrande}};
  for (const auto& [nome, esito] : casi) {
    EXPECT_EQ(LeggiDocumento((dir / nome).string(), r, motivo), TLetturaReferto::NonLeggibile) << nome;
    EXPECT_EQ(motivo, Cda::Messaggio(esito)) << nome;
    EXPECT_TRUE(r.righe.empty());
  }
  EXPECT_EQ(LeggiDocumento((dir / "manca.xml").string(), r, motivo), TLetturaReferto::NonLeggibile);
  fs::remove_all(dir);
}
