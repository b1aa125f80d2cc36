#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/common/FileIo.h"
#include "core/common/Percorsi.h"
#include "core/esami/Gruppi.h"
#include "core/referti/Importazione.h"
#include "support/CartellaProva.h"

namespace fs = std::filesystem;
using Esami::TRaggruppamento;
using Esami::TScelte;

namespace {
std::string Leggi(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// Group names with the names each gathers, as "Glucosio: GLU - Glucosio, Glicemia (2)".
std::vector<std::string> Descrivi(const std::vector<Esami::TGruppo>& gruppi) {
  std::vector<std::string> r;
  for (const Esami::TGruppo& g : gruppi) {
    std::string t = g.nome + ":";
    for (const Esami::TNomeGruppo& n : g.nomi)
      t += " " + n.nome + (n.schede > 1 ? " (" + std::to_string(n.schede) + ")" : "") + ",";
    t.pop_back();
    r.push_back(t);
  }
  return r;
}

// A patient's names from two laboratories.
const std::vector<std::string> kNomi = {
    "Glicemia",    "Emoglobina",      "GLU - Glucosio",        "Glucosio (siero)",
    "HGB",         "Glicemia",        "Glucosio urine",        "Emoglobina glicata",
    "Colesterolo", "Colesterolo HDL", "Esame del laboratorio", "ESAME DEL LABORATORIO."};
}  // namespace

TEST(GruppiEsami, DictionaryGroupsTwoLaboratoriesNamesAndLeavesTheRestApart) {
  EXPECT_EQ(Descrivi(Esami::Raggruppa(kNomi, TRaggruppamento())),
            (std::vector<std::string>{"Colesterolo HDL: Colesterolo HDL", "Colesterolo totale: Colesterolo",
                                      "Emoglobina: Emoglobina, HGB", "Emoglobina glicata: Emoglobina glicata",
                                      "Esame del laboratorio: Esame del laboratorio (2)",
                                      "Glucosio: Glicemia (2), Glucosio (siero), GLU - Glucosio",
                                      "Glucosio urine: Glucosio urine"}));
}

TEST(GruppiEsami, ReportRowsShowTheNameTheirExamAlreadyHasInTheArchive) {
  TRaggruppamento r;
  const std::vector<std::string> archivio = {"Glicemia", "Glicemia",    "HGB",
                                             "Hb",       "Colesterolo", "Esame proprio"};
  // A new name of a held exam shows the archive's; a name the archive writes
  // (folded), an exam it lacks, a look-alike exam, an unknown name: nothing.
  const std::pair<const char*, const char*> casi[] = {
      {"GLU - Glucosio", "Glicemia"},
      {"Emoglobina", "Emoglobina"},  // two spellings: the exam's name
      {"GLICEMIA.", ""},
      {"Colesterolo HDL", ""},
      {"Emoglobina glicata", ""},
      {"Glucosio urine", ""},
      {"Esame del laboratorio", ""},
      {"", ""},
      {"Colesterolo totale", "Colesterolo"}};
  std::vector<std::string> righe;
  for (const auto& c : casi) righe.push_back(c.first);
  const std::vector<std::string> nomi = Esami::NomiInArchivio(righe, archivio, r);
  ASSERT_EQ(nomi.size(), righe.size());
  for (std::size_t i = 0; i < righe.size(); ++i) EXPECT_EQ(nomi[i], casi[i].second) << righe[i];
  // The person's join counts like the dictionary's.
  ASSERT_TRUE(r.Unisci("Esame nuovo", "Esame proprio"));
  EXPECT_EQ(Esami::NomiInArchivio({"Esame nuovo"}, archivio, r), std::vector<std::string>{"Esame proprio"});
}

TEST(GruppiEsami, PersonJoinsAndSeparatesNames) {
  TRaggruppamento r;
  // An unknown name joins an exam of the dictionary, another name joins it.
  EXPECT_TRUE(r.Unisci("Glucosio (esochinasi)", "Glicemia"));
  EXPECT_TRUE(r.Unisci("Zuccheri", "glucosio (ESOCHINASI)"));
  EXPECT_FALSE(r.Unisci("Glicemia", "GLU"));  // one exam already
  EXPECT_EQ(r.NomeGruppo("Zuccheri"), "Glucosio");
  EXPECT_TRUE(r.Stesso("Zuccheri", "GLU"));

  // Separating a name of the dictionary takes it alone; names joined to it
  // stay in the group it leaves.
  EXPECT_TRUE(r.Separa("Glucosio (esochinasi)"));
  EXPECT_FALSE(r.Stesso("Glucosio (esochinasi)", "Glicemia"));
  EXPECT_TRUE(r.Stesso("Zuccheri", "Glicemia"));
  EXPECT_TRUE(r.Separa("GLU"));
  EXPECT_FALSE(r.Stesso("GLU", "Glicemia"));
  EXPECT_EQ(r.NomeGruppo("GLU"), "GLU");
  EXPECT_FALSE(r.Separa("GLU"));  // alone already
  // Joined again, the separation is gone.
  EXPECT_TRUE(r.Unisci("GLU", "Glucosio"));
  EXPECT_TRUE(r.Stesso("GLU", "Glicemia"));

  // Unknown names: the anchor leaves, the others stay together.
  EXPECT_TRUE(r.Unisci("Esame B", "Esame A"));
  EXPECT_TRUE(r.Unisci("Esame C", "Esame A"));
  EXPECT_TRUE(r.Separa("Esame A"));
  EXPECT_TRUE(r.Stesso("Esame B", "Esame C"));
  EXPECT_FALSE(r.Stesso("Esame A", "Esame B"));

  // What the file keeps reads back to the same groups.
  const TRaggruppamento letto(TScelte::Leggi(r.Scelte().Testo()));
  for (const char* n :
       {"Glucosio (esochinasi)", "Zuccheri", "GLU", "Esame A", "Esame B", "Esame C", "Glicemia"})
    EXPECT_EQ(letto.Gruppo(n), r.Gruppo(n)) << n;
}

TEST(GruppiEsami, LoincCodeJoinsOnlyANameNothingElseSettled) {
  TRaggruppamento r;
  EXPECT_TRUE(r.ImparaLoinc("Glucosio (esochinasi)", "2345-7"));
  EXPECT_TRUE(r.Stesso("Glucosio (esochinasi)", "Glicemia"));
  EXPECT_EQ(r.Scelte().Di("Glucosio (esochinasi)")->nota, "LOINC 2345-7");
  EXPECT_TRUE(r.ImparaLoinc("Glucosio urine (strisce)", "5792-7"));
  EXPECT_TRUE(r.Stesso("Glucosio urine (strisce)", "Glicosuria"));

  EXPECT_FALSE(r.ImparaLoinc("Glucosio", "5792-7"));     // a name the dictionary knows: never moved
  EXPECT_FALSE(r.ImparaLoinc("Zucchero", "5792-7"));     // urine, but the name does not say so
  EXPECT_FALSE(r.ImparaLoinc("Esame nuovo", "0000-0"));  // a code the dictionary lacks
  r.Separa("Esame separato");
  r.Unisci("Esame scelto", "Esame altro");
  EXPECT_FALSE(r.ImparaLoinc("Esame scelto", "2345-7"));  // the person chose for it
  EXPECT_FALSE(r.Stesso("Zucchero", "Glicosuria"));
}

TEST(GruppiEsami, HandMadeFileIsReadWithoutHangingOrGuessing) {
  const TRaggruppamento r(
      TScelte::Leggi("# commento\n"
                     "unisci\tA\tB\r\n"
                     "unisci\tB\tA\n"                // a loop
                     "unisci\tsenza destinazione\n"  // malformed: skipped
                     "cancella\tGlicemia\n"          // unknown verb: skipped
                     "separa\tGLU\n"
                     "unisci\tGLU\tGlicemia\n"              // the last line for a name wins
                     "unisci\tVelocit\xC3\xA0 X\tVES\n"));  // UTF-8
  EXPECT_EQ(r.Scelte().Voci().size(), 4u);
  EXPECT_FALSE(r.Gruppo("A").empty());
  EXPECT_TRUE(r.Stesso("GLU", "Glicemia"));
  EXPECT_TRUE(r.Stesso("velocita x", "VES"));
  // A file in the archive's code page is read as such.
  EXPECT_TRUE(TRaggruppamento(TScelte::Leggi("unisci\tVelocit\xE0 X\tVES\n")).Stesso("Velocita X", "VES"));
}

class NomiEsamiFile : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = CartellaProva("sorbatel-nomiesami-");
    Percorsi::ImpostaCartella(dir_.string());
  }
  void TearDown() override {
    FileIo::NessunGuasto();
    fs::remove_all(dir_);
  }
  fs::path dir_;
};

TEST_F(NomiEsamiFile, SavedAtomicallyInTheProgramFolderAndReadBack) {
  EXPECT_TRUE(TScelte::Carica().Voci().empty());  // no file yet
  TRaggruppamento r = Esami::RaggruppamentoCorrente();
  r.Unisci("Glucosio (esochinasi)", "Glicemia");
  r.Scelte().Salva();
  const std::string salvato = Leggi(dir_ / Percorsi::kNomiEsami);
  EXPECT_NE(salvato.find("unisci\tGlucosio (esochinasi)\tGlicemia\n"), std::string::npos);
  EXPECT_TRUE(Esami::RaggruppamentoCorrente().Stesso("Glucosio (esochinasi)", "GLU"));

  // A save that fails leaves the previous file whole and no stray file behind.
  r.Separa("Glucosio (esochinasi)");
  FileIo::FallisciProssimeScritture(1);
  EXPECT_THROW(r.Scelte().Salva(), std::exception);
  FileIo::NessunGuasto();
  EXPECT_EQ(Leggi(dir_ / Percorsi::kNomiEsami), salvato);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), {}), 1);
}

TEST_F(NomiEsamiFile, ImportedStructuredReportTeachesItsCodesJoins) {
  TReferto referto;
  for (const auto& [esame, loinc] : std::vector<std::pair<std::string, std::string>>{
           {"Glucosio (esochinasi)", "2345-7"},  // unknown name, blood code: joins
           {"Proteine", "2888-6"},               // urine code, the name does not say urine: stays apart
           {"Emoglobina", "718-7"},              // known already
           {"Esame senza codice", ""}}) {
    TRigaReferto r;
    r.esame = esame;
    r.loinc = loinc;
    referto.righe.push_back(r);
  }
  EXPECT_EQ(ImparaNomiEsami(referto), 1);
  const TRaggruppamento r = Esami::RaggruppamentoCorrente();
  EXPECT_TRUE(r.Stesso("Glucosio (esochinasi)", "Glicemia"));
  EXPECT_FALSE(r.Stesso("Proteine", "Proteinuria"));
  EXPECT_EQ(ImparaNomiEsami(referto), 0);  // learned once

  // A report without codes does not even read the file.
  fs::remove(dir_ / Percorsi::kNomiEsami);
  fs::create_directory(dir_ / Percorsi::kNomiEsami);
  referto.righe.resize(1);
  referto.righe[0].loinc.clear();
  EXPECT_EQ(ImparaNomiEsami(referto), 0);
}
