/*
 * Tests the spreadsheet export. Archive records become rows of 14 text cells, which Documento
 * renders as a single-line HTML table saved as an .xls file. Scrivi, ScriviArchivio and
 * ScriviRigheArchivio write the file in pieces, and a failed write leaves the earlier file.
 * CellaDigitata handles text typed in the grid. The fixture gives each test its own folder and
 * clears any injected failure afterwards.
 */
#include "core/output/Esportazione.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "../data/TreSchede.h"
#include "core/archive/Archivio.h"
#include "core/common/FileIo.h"
#include "core/common/Percorsi.h"
#include "core/common/Testo.h"
#include "support/CartellaProva.h"

namespace fs = std::filesystem;

namespace {
std::string Leggi(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

int Conta(const std::string& testo, const std::string& pezzo) {
  int n = 0;
  // The search resumes one byte after each match, so overlapping occurrences are counted too.
  for (auto i = testo.find(pezzo); i != std::string::npos; i = testo.find(pezzo, i + 1)) ++n;
  return n;
}

// The opening tag of every body cell; counting it together with "</td>" counts the empty cells.
const std::string kCella = "<td style=\"text-align: left;\" sdnum=\"1040;0;@\">";
}  // namespace

class EsportazioneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = CartellaProva("sorbatel-esp-");
    // Program paths point into the test folder, so the export and the archive land in dir_.
    Percorsi::ImpostaCartella(dir_.string());
  }
  void TearDown() override {
    // Clears injected I/O failures, so a failure a test left armed cannot reach the next test.
    FileIo::NessunGuasto();
    fs::remove_all(dir_);
  }
  fs::path File() const { return dir_ / Percorsi::kEsportazione; }
  fs::path dir_;
};

TEST_F(EsportazioneTest, ThreeRecordsGiveTheExpectedFile) {
  {
    auto a = ApriArchivio();
    for (const TScheda& s : TreSchede()) a->Accoda(s);
    a->Chiudi();
  }
  std::vector<int> numeri;
  std::vector<Esportazione::TCelle> righe;
  // The callback gets each record's number, starting at 1, and its 14 cells. Cell 0 holds the
  // patient and cell 12 the notes.
  Esportazione::RigheArchivio(*ApriArchivio(), [&](int n, const Esportazione::TCelle& celle) {
    numeri.push_back(n);
    righe.push_back(celle);
  });
  EXPECT_EQ(numeri, (std::vector<int>{1, 2, 3}));
  ASSERT_EQ(righe.size(), 3u);
  EXPECT_EQ(righe[1][0], "Anna Verdi");
  EXPECT_EQ(righe[1][12], "Ripetere fra 3 mesi");
  EXPECT_EQ(righe[0][13], "S\xEC");

  Esportazione::Scrivi(File().string(), righe);
  // The written file must equal the reference file byte for byte.
  EXPECT_EQ(Leggi(File()), Leggi(fs::path(SORBATEL_TEST_DATA) / "Esportazione_tre_schede.xls"));
}

TEST_F(EsportazioneTest, CellsAreTrimmedAndOnlyMarkupCharactersEscaped) {
  const std::pair<std::string, std::string> casi[] = {
      {"  <5 ", "&lt;5"},
      {"\t<b>x</b>\r\n", "&lt;b&gt;x&lt;/b&gt;"},
      {"A & B &amp;", "A &amp; B &amp;amp;"},
      {"\"virgolette\" 'apici' =1+1", "\"virgolette\" 'apici' =1+1"},
      {"Nicol\xF2 S\xEC \x80", "Nicol\xF2 S\xEC \x80"},
      {"   ", ""}};
  // The text goes in cell 6, and the pattern also requires an empty cell 7 right after it, so
  // escaped text cannot spill into the next cell. Only <, > and & are escaped; "&amp;" is escaped
  // again.
  for (const auto& [cella, scritta] : casi) {
    Esportazione::TCelle celle;
    celle[6] = cella;
    const std::string doc = Esportazione::Documento({celle});
    EXPECT_NE(doc.find(kCella + scritta + "</td>" + kCella + "</td>"), std::string::npos) << cella;
  }
}

TEST_F(EsportazioneTest, TenEmptyRowsMakeOneLineOfEmptyCells) {
  const std::string doc = Esportazione::Documento(std::vector<Esportazione::TCelle>(10));
  // The document contains no line break at all.
  EXPECT_EQ(doc.find_first_of("\r\n"), std::string::npos);
  // 10 empty rows plus the header row give 11 rows; the 140 empty cells are 10 rows of 14, and the
  // 14 bold cells are the header.
  EXPECT_EQ(Conta(doc, "<tr>"), 11);
  EXPECT_EQ(Conta(doc, kCella + "</td>"), 140);
  EXPECT_EQ(Conta(doc, "font-weight: bold;"), 14);
  const std::string coda = "</tr></table></body></html>";
  EXPECT_EQ(doc.compare(doc.size() - coda.size(), coda.size(), coda), 0);
}

TEST_F(EsportazioneTest, FailedWriteLeavesTheEarlierFileWhole) {
  Esportazione::TCelle celle;
  celle[0] = "Prima";
  Esportazione::Scrivi(File().string(), {celle});
  const std::string prima = Leggi(File());
  celle[0] = "Seconda";
  FileIo::FallisciProssimeScritture(1);
  EXPECT_THROW(Esportazione::Scrivi(File().string(), {celle, celle}), FileIo::EFileIo);
  EXPECT_EQ(Leggi(File()), prima);
  // Only the earlier export is left in the folder: no temporary file.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

// The file goes out in pieces: one larger than a piece still comes out whole,
// equal to the document, and a failed write leaves the earlier file and no
// temporary one.
TEST_F(EsportazioneTest, WrittenInPiecesFromGridOrArchive) {
  Esportazione::TCelle celle;
  celle.fill(std::string(200, 'x'));
  // 1000 rows of 14 cells with 200 bytes each, about 2.8 MB of cell text, more than one piece
  // holds.
  const std::vector<Esportazione::TCelle> righe(1000, celle);  // about 3 MB
  Esportazione::Scrivi(File().string(), righe);
  EXPECT_EQ(Leggi(File()), Esportazione::Documento(righe));

  {
    auto a = ApriArchivio();
    TScheda s;
    for (int c = 0; c < Esportazione::kColonne; ++c) s.Scrivi(static_cast<Campo>(c), std::string(200, 'x'));
    a->AccodaTutte(std::vector<TScheda>(1000, s));
  }
  const fs::path altro = dir_ / "altro.xls";
  Esportazione::ScriviArchivio(altro.string(), *ApriArchivio());
  std::vector<Esportazione::TCelle> attese;
  Esportazione::RigheArchivio(*ApriArchivio(),
                              [&](int, const Esportazione::TCelle& c) { attese.push_back(c); });
  EXPECT_EQ(Leggi(altro), Esportazione::Documento(attese));

  const std::string prima = Leggi(File());
  FileIo::FallisciProssimeScritture(1);
  EXPECT_THROW(Esportazione::ScriviArchivio(File().string(), *ApriArchivio()), FileIo::EFileIo);
  EXPECT_EQ(Leggi(File()), prima);
  // The folder count is the same as before the failed write, so no temporary file is left.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 3);
}

// Text typed into the grid: trimmed and escaped as the archive's text, and a
// character Windows-1252 lacks as a numeric character reference instead of "?".
TEST(Esportazione, TypedCellsKeepCharactersTheCodePageLacks) {
  // Characters the code page holds become its bytes. Any other character becomes a decimal
  // reference, such as U+1FA78 as &#129656;. A typed "&#321;" is escaped, so typed text cannot
  // pass for a reference. Only ordinary blanks are trimmed; U+00A0 is kept.
  const std::pair<std::u32string, std::string> casi[] = {
      {U"  <5 & >2\t", "&lt;5 &amp; &gt;2"},
      {U"Nicol\u00F2 S\u00EC 5\u20AC \u2013", "Nicol\xF2 S\xEC 5\x80 \x96"},
      {U"\u0141\u00F3d\u017A",
       "&#321;\xF3"
       "d&#378;"},
      {U"\u2713 ok?", "&#10003; ok?"},
      {U"\U0001FA78", "&#129656;"},
      {U"&#321;", "&amp;#321;"},
      {U" \u00A0", "\xA0"},
      {U"   ", ""}};
  for (const auto& [digitato, scritto] : casi) {
    EXPECT_EQ(Esportazione::CellaDigitata(digitato), scritto) << scritto;
    // Text the code page holds comes out as the archive's own text would.
    if (scritto.find("&#") == std::string::npos) {
      std::string byte;
      for (char32_t c : digitato) byte += static_cast<char>(Testo::ACp1252(c));
      EXPECT_EQ(Esportazione::Cella(byte), scritto);
    }
  }
}

// The grid's file straight from the archive: unedited rows byte for byte as
// the archive's export, edited rows as given; an archive read that fails part
// way, or an archive shorter than the grid, leaves the earlier file whole.
TEST_F(EsportazioneTest, GridRowsFromTheArchiveWithEdits) {
  // 1000 records cycle through the three sample records, and NumRef holds each record's number, so
  // the callback can check it receives the matching record.
  std::vector<TScheda> schede;
  for (int i = 1; i <= 1000; ++i) {
    TScheda s = TreSchede()[static_cast<std::size_t>(i % 3)];
    s.Scrivi(Campo::NumRef, std::to_string(i));
    schede.push_back(s);
  }
  {
    auto a = ApriArchivio();
    a->AccodaTutte(schede);
  }
  Esportazione::ScriviArchivio(File().string(), *ApriArchivio());
  const std::string intero = Leggi(File());

  const fs::path griglia = dir_ / "griglia.xls";
  // With a count equal to the archive's size and no editor, the grid file must match the archive
  // export byte for byte.
  Esportazione::ScriviRigheArchivio(griglia.string(), *ApriArchivio(), 1000, nullptr);
  EXPECT_EQ(Leggi(griglia), intero);

  std::vector<Esportazione::TCelle> attese;
  Esportazione::RigheArchivio(*ApriArchivio(),
                              [&](int, const Esportazione::TCelle& c) { attese.push_back(c); });
  Esportazione::TCelle modificata;
  modificata.fill("x");
  modificata[0] = "&#321;";
  // With a count of 999, only the first 999 records are written. The callback returns replacement
  // cells for rows 2 and 999 and nullptr to keep the archive's cells.
  Esportazione::ScriviRigheArchivio(griglia.string(), *ApriArchivio(), 999,
                                    [&](int n, const TScheda& s) -> const Esportazione::TCelle* {
                                      EXPECT_EQ(s.Leggi(Campo::NumRef), std::to_string(n));
                                      return n == 2 || n == 999 ? &modificata : nullptr;
                                    });
  attese.pop_back();
  // Edited cells go out as given, so their "&#321;" must stay unescaped. Documento would escape
  // it, so a placeholder byte stands in and is swapped for the reference in both edited rows.
  attese[1] = attese[998] = modificata;
  attese[1][0] = attese[998][0] = "\x7F";
  std::string documento = Esportazione::Documento(attese);
  for (int volte = 0; volte < 2; ++volte) documento.replace(documento.find('\x7F'), 1, "&#321;");
  EXPECT_EQ(Leggi(griglia), documento);

  const std::string prima = Leggi(File());
  // The archive read fails on its second call, part way through; the write must throw EArchivio.
  FileIo::FallisciChiamata(FileIo::TChiamata::Leggi, 2);  // the second block
  EXPECT_THROW(Esportazione::ScriviRigheArchivio(File().string(), *ApriArchivio(), 1000, nullptr), EArchivio);
  FileIo::NessunGuasto();
  // 1001 rows are asked of an archive holding 1000, which must also throw and leave the earlier
  // file.
  EXPECT_THROW(Esportazione::ScriviRigheArchivio(File().string(), *ApriArchivio(), 1001, nullptr), EArchivio);
  EXPECT_EQ(Leggi(File()), prima);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 3);
}
