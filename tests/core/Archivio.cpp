#include "core/archive/Archivio.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "core/common/Percorsi.h"
#include "support/CartellaProva.h"

namespace fs = std::filesystem;

class ArchivioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = CartellaProva("sorbatel-arch-");
    Percorsi::ImpostaCartella(dir_.string());
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path Path() const { return dir_ / Percorsi::kArchivio; }
  fs::path dir_;
};

TEST(Scheda, FieldTableMatchesTheRecordLayout) {
  // Offsets and capacities written out by hand from the record layout.
  const std::pair<Campo, std::pair<size_t, size_t>> atteso[] = {
      {Campo::Paziente, {0, 50}},    {Campo::CodFisc, {51, 16}},     {Campo::NumRef, {68, 20}},
      {Campo::DataRef, {89, 10}},    {Campo::Data, {100, 10}},       {Campo::Esame, {111, 120}},
      {Campo::Risultato, {232, 50}}, {Campo::UM, {283, 50}},         {Campo::Rife, {334, 50}},
      {Campo::Esito, {385, 50}},     {Campo::Commento, {436, 250}},  {Campo::Firmatario, {687, 50}},
      {Campo::Note, {738, 250}},     {Campo::Allarme, {989, 2}},     {Campo::File01, {992, 250}},
      {Campo::File02, {1243, 250}},  {Campo::File03, {1494, 250}},   {Campo::Desc01, {1745, 250}},
      {Campo::Desc02, {1996, 250}},  {Campo::Desc03, {2247, 250}}};
  for (const auto& [campo, oc] : atteso) {
    TScheda s;
    std::string pieno(oc.second + 10, 'x');
    s.Scrivi(campo, pieno);
    const auto& b = s.Byte();
    EXPECT_EQ(b[oc.first], oc.second) << InfoCampo(campo).nome;
    EXPECT_EQ(b[oc.first + oc.second], 'x') << InfoCampo(campo).nome;
    // Nothing spills past the field.
    if (oc.first + oc.second + 1 < TScheda::kDimensione) {
      EXPECT_EQ(b[oc.first + oc.second + 1], 0);
    }
    EXPECT_EQ(s.Leggi(campo), std::string(oc.second, 'x'));
  }
}

TEST(Scheda, AlarmBytes) {
  TScheda s;
  s.Scrivi(Campo::Allarme, kAllarmeSi);
  EXPECT_EQ(s.Byte()[989], 0x02);
  EXPECT_EQ(s.Byte()[990], 0x53);
  EXPECT_EQ(s.Byte()[991], 0xEC);
  s.Scrivi(Campo::Allarme, kAllarmeNo);
  EXPECT_EQ(s.Byte()[989], 0x02);
  EXPECT_EQ(s.Byte()[990], 0x4E);
  EXPECT_EQ(s.Byte()[991], 0x6F);
}

TEST(Scheda, TrimsOnWriteAndReadAndIgnoresBytesAfterTheText) {
  TScheda s;
  s.Scrivi(Campo::Paziente, " \t Rossi Mario  \r\n");
  EXPECT_EQ(s.Byte()[0], 11);
  EXPECT_EQ(s.Leggi(Campo::Paziente), "Rossi Mario");
  // Garbage after the text, and blanks inside the stored length, never show.
  auto& b = s.Byte();
  b[0] = 3;
  b[1] = ' ';
  b[2] = 'A';
  b[3] = ' ';
  b[4] = 'Z';
  EXPECT_EQ(s.Leggi(Campo::Paziente), "A");
}

TEST(Scheda, LengthByteBeyondCapacityIsClamped) {
  TScheda s;
  s.Scrivi(Campo::Allarme, "No");
  s.Scrivi(Campo::CodFisc, "ABCDEF12G34H567S");
  s.Byte()[51] = 255;  // damaged: would reach into NumRef and beyond
  EXPECT_EQ(s.Leggi(Campo::CodFisc), "ABCDEF12G34H567S");
  s.Byte()[2247] = 255;  // last field: would run past the record
  EXPECT_EQ(s.Leggi(Campo::Desc03).size(), 0u);
}

TEST_F(ArchivioTest, MissingFileIsCreatedEmpty) {
  auto a = ApriArchivio();
  EXPECT_EQ(a->Conta(), 0);
  a->Chiudi();
  ASSERT_TRUE(fs::exists(Path()));
  EXPECT_EQ(fs::file_size(Path()), 0u);
}

TEST_F(ArchivioTest, AppendReadOverwrite) {
  auto a = ApriArchivio();
  for (int i = 1; i <= 3; ++i) {
    TScheda s;
    s.Scrivi(Campo::Paziente, "P" + std::to_string(i));
    EXPECT_EQ(a->Accoda(s), i);
  }
  TScheda nuovo;
  nuovo.Scrivi(Campo::Paziente, "Nuovo");
  a->Sovrascrivi(2, nuovo);
  a->Chiudi();

  EXPECT_EQ(fs::file_size(Path()), 3 * TScheda::kDimensione);
  auto b = ApriArchivio();
  EXPECT_EQ(b->Conta(), 3);
  EXPECT_EQ(b->Leggi(1).Leggi(Campo::Paziente), "P1");
  EXPECT_EQ(b->Leggi(2).Leggi(Campo::Paziente), "Nuovo");
  EXPECT_EQ(b->Leggi(3).Leggi(Campo::Paziente), "P3");
  EXPECT_THROW(b->Leggi(4), EArchivio);
  EXPECT_THROW(b->Leggi(0), EArchivio);

  std::vector<TScheda> blocco;
  b->LeggiBlocco(2, 2, blocco);
  ASSERT_EQ(blocco.size(), 2u);
  EXPECT_EQ(blocco[0].Leggi(Campo::Paziente), "Nuovo");
  EXPECT_EQ(blocco[1].Leggi(Campo::Paziente), "P3");
  EXPECT_THROW(b->LeggiBlocco(3, 2, blocco), EArchivio);
  EXPECT_THROW(b->LeggiBlocco(0, 1, blocco), EArchivio);
}

TEST_F(ArchivioTest, IncompleteTailIsNotCountedAndIsOverwrittenByAppend) {
  {
    auto a = ApriArchivio();
    TScheda s;
    s.Scrivi(Campo::Paziente, "Uno");
    a->Accoda(s);
  }
  {
    std::ofstream f(Path(), std::ios::binary | std::ios::app);
    f << std::string(100, 'Z');
  }
  auto a = ApriArchivio();
  EXPECT_EQ(a->Conta(), 1);
  TScheda s;
  s.Scrivi(Campo::Paziente, "Due");
  EXPECT_EQ(a->Accoda(s), 2);
  a->Chiudi();
  EXPECT_EQ(fs::file_size(Path()), 2 * TScheda::kDimensione);
  EXPECT_EQ(ApriArchivio()->Leggi(2).Leggi(Campo::Paziente), "Due");
}

TEST_F(ArchivioTest, UnreachableFolderIsAnAccessFailure) {
  Percorsi::ImpostaCartella((dir_ / "manca" / "ancora").string());
  EXPECT_THROW(ApriArchivio(), EArchivio);
  EXPECT_FALSE(fs::exists(dir_ / "manca"));
}

TEST_F(ArchivioTest, ScanVisitsEveryWholeRecordInOrderAcrossReadBlocks) {
  auto a = ApriArchivio();
  TScheda s;
  const int n = 600;  // more than two read blocks
  for (int i = 1; i <= n; ++i) {
    s.Scrivi(Campo::NumRef, std::to_string(i));
    a->Accoda(s);
  }
  a->Chiudi();
  { std::ofstream(Path(), std::ios::binary | std::ios::app) << "incomplete"; }
  a = ApriArchivio();
  int visti = 0;
  a->Scorri([&](const TScheda& r, int numero) {
    ++visti;
    EXPECT_EQ(numero, visti);
    EXPECT_EQ(r.Leggi(Campo::NumRef), std::to_string(numero));
  });
  EXPECT_EQ(visti, n);
  // An exception from the visitor ends the scan.
  visti = 0;
  EXPECT_THROW(a->Scorri([&](const TScheda&, int numero) {
    ++visti;
    if (numero == 300) throw std::runtime_error("stop");
  }),
               std::runtime_error);
  EXPECT_EQ(visti, 300);
}
