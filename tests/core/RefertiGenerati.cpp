// A small fixed sample of the generated reports (tests/data/generati, made by
// tests/generati/campione.sh): every one read without failing, no row
// invented on a text page, and the rates recorded in the test's output.
// The rates themselves are the bench's to judge.
#include "support/RefertiGenerati.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "core/referti/Referto.h"

namespace {

const std::filesystem::path kCartella = SORBATEL_TEST_DATA "/generati";

}  // namespace

TEST(RefertiGenerati, TheTruthFilesAreUnderstoodAndCoverEveryProducerAndKind) {
  bool buoni = false;
  const auto tutti = generati::Generati(kCartella, buoni);
  ASSERT_TRUE(buoni) << "a truth file is not understood or its PDF is missing";
  std::set<std::string> produttori, tipi;
  for (const auto& g : tutti) {
    produttori.insert(g.produttore);
    tipi.insert(g.tipo);
    EXPECT_FALSE(g.atteso.righe.empty()) << g.nome;
    EXPECT_EQ(g.atteso.dataPrelievo.size(), 10u) << g.nome;
  }
  EXPECT_EQ(produttori, (std::set<std::string>{"cairo", "griglia", "groff", "html", "stampante", "writer"}));
  EXPECT_EQ(tipi, (std::set<std::string>{"foto", "scansione", "testo"}));
}

// The truth reader itself: escapes, nesting, and what it refuses.
TEST(RefertiGenerati, TheJsonReaderTakesWhatTheGeneratorWritesAndRefusesBrokenText) {
  generati::TJson v;
  ASSERT_TRUE(
      generati::TLettoreJson(R"({"a": [1, -2.5, true, null], "b": {"c": "x\"y\u00b5"}, "d": []})").Leggi(v));
  ASSERT_EQ(v.tipo, generati::TJson::Oggetto);
  ASSERT_NE(v["a"], nullptr);
  ASSERT_EQ(v["a"]->elementi.size(), 4u);
  EXPECT_EQ(v["a"]->elementi[1].testo, "-2.5");
  EXPECT_EQ(v["a"]->elementi[2].tipo, generati::TJson::Booleano);
  EXPECT_EQ(v["b"]->operator[]("c")->testo, "x\"y\xc2\xb5");
  EXPECT_TRUE(v["d"]->elementi.empty());
  EXPECT_EQ(v["e"], nullptr);
  for (const char* rotto : {"", "{", R"({"a" 1})", R"({"a": [1,)", R"("senza fine)", "[1] 2"}) {
    generati::TJson w;
    EXPECT_FALSE(generati::TLettoreJson(rotto).Leggi(w)) << rotto;
  }
}

namespace {

// Reads every report of one kind or of the others; records the rates.
void LeggiTutti(bool testo) {
  bool buoni = false;
  const auto tutti = generati::Generati(kCartella, buoni);
  ASSERT_TRUE(buoni);
  std::map<std::string, generati::TPunteggio> perTipo;
  for (const auto& g : tutti) {
    if ((g.tipo == "testo") != testo) continue;
    SCOPED_TRACE(g.nome);
    TReferto r;
    const TLetturaReferto esito = LeggiReferto(g.pdf, r);
    EXPECT_TRUE(esito == TLetturaReferto::Letto || esito == TLetturaReferto::NienteRiconosciuto);
    std::vector<std::string> differenze;
    const generati::TPunteggio p = generati::Confronta(r, g, &differenze);
    perTipo[g.tipo].Somma(p);
    if (testo)
      for (const auto& d : differenze)
        if (d.rfind("inventata", 0) == 0) ADD_FAILURE() << d;
    // Every row read lies on a page of the report.
    for (const auto& riga : r.righe)
      for (const auto& q : riga.riquadri)
        EXPECT_TRUE(q.pagina >= 0 && q.x0 < q.x1 && q.y0 < q.y1) << riga.esame;
  }
  ASSERT_FALSE(perTipo.empty());
  for (const auto& [tipo, p] : perTipo) {
    const std::string riassunto = std::to_string(p.righeEsatte) + "/" + std::to_string(p.righe) + " righe, " +
                                  std::to_string(p.campiEsatti) + "/" + std::to_string(p.campi) + " campi, " +
                                  std::to_string(p.inventate) + " inventate";
    ::testing::Test::RecordProperty(tipo, riassunto);
    std::printf("%s: %s\n", tipo.c_str(), riassunto.c_str());
  }
}

}  // namespace

TEST(RefertiGenerati, EveryTextReportIsReadWithoutAnInventedRow) { LeggiTutti(true); }

// Pictures: read to the end without failing; their rows are the bench's to count.
TEST(RefertiGenerati, EveryPictureIsReadWithoutFailing) { LeggiTutti(false); }
