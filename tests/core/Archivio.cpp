/*
 * Tests the fixed-size record and the archive file made of such records. TScheda is a block of
 * kDimensione bytes in which each field is a length byte followed by its capacity of text; writes
 * trim and cut to capacity, and reads trim and clamp a damaged length. The archive, opened by
 * ApriArchivio in the Percorsi folder, numbers records from 1, counts only whole records and
 * appends over an incomplete tail. It takes a file lock for writes, and goes on without one where
 * the file system refuses locks. The last test forks two processes to show that appends at the
 * same moment keep every record whole and numbered once.
 */
#include "core/archive/Archivio.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <vector>

#include "core/common/FileIo.h"
#include "core/common/Percorsi.h"
#include "support/CartellaProva.h"

namespace fs = std::filesystem;

// Each test gets its own data folder. TearDown clears any armed failure, so a test that stops
// early leaves none for the next.
class ArchivioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = CartellaProva("sorbatel-arch-");
    Percorsi::ImpostaCartella(dir_.string());
  }
  void TearDown() override {
    FileIo::NessunGuasto();
    fs::remove_all(dir_);
  }
  fs::path Path() const { return dir_ / Percorsi::kArchivio; }
  fs::path dir_;
};

// Writing capacity plus 10 characters must store exactly the capacity: the byte at the offset
// holds the length, the text fills the next capacity bytes, and the byte after stays zero. Fields
// sit one after the other: Paziente's length at 0 and text 1 to 50, then CodFisc's length at 51.
TEST(Scheda, FieldTableMatchesTheRecordLayout) {
  // Offsets and capacities written out by hand from the record layout.
  const std::pair<Campo, std::pair<size_t, size_t>> atteso[] = {
      {Campo::Paziente, {0, 50}},    {Campo::CodFisc, {51, 16}},    {Campo::NumRef, {68, 20}},
      {Campo::DataRef, {89, 10}},    {Campo::Data, {100, 10}},      {Campo::Esame, {111, 120}},
      {Campo::Risultato, {232, 50}}, {Campo::UM, {283, 50}},        {Campo::Rife, {334, 50}},
      {Campo::Esito, {385, 50}},     {Campo::Commento, {436, 250}}, {Campo::Firmatario, {687, 50}},
      {Campo::Note, {738, 250}},     {Campo::Allarme, {989, 2}},    {Campo::File01, {992, 250}},
      {Campo::File02, {1243, 250}},  {Campo::File03, {1494, 250}},  {Campo::Desc01, {1745, 250}},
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

// The alarm field holds the length byte 2 followed by two fixed text bytes, one pair for each of
// the two states.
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
  // Blanks, tabs and line ends are dropped at both ends before storing, so the length byte is 11.
  EXPECT_EQ(s.Byte()[0], 11);
  EXPECT_EQ(s.Leggi(Campo::Paziente), "Rossi Mario");
  // Garbage after the text, and blanks inside the stored length, never show.
  auto& b = s.Byte();
  // Stored length 3 covers ' A ', which reads back trimmed as 'A'; the 'Z' past the length is
  // never read.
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
  // A length byte above capacity is read as the capacity: 255 at CodFisc gives its 16 characters
  // and none of the NumRef bytes after them.
  s.Byte()[51] = 255;  // damaged: would reach into NumRef and beyond
  EXPECT_EQ(s.Leggi(Campo::CodFisc), "ABCDEF12G34H567S");
  s.Byte()[2247] = 255;  // last field: would run past the record
  // Desc03 holds only zero bytes here; the clamped read stays inside the record and yields an
  // empty string.
  EXPECT_EQ(s.Leggi(Campo::Desc03).size(), 0u);
}

// Opening where no archive exists creates an empty file instead of failing.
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
    // Accoda returns the new record's number, counted from 1. Leggi and Sovrascrivi take that
    // number; 0 or a number past the count throws EArchivio.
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
  // LeggiBlocco(first, count) fills the vector with count records from first. A block running past
  // the end (3, 2 with three records) or starting at 0 throws.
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
    // 100 stray bytes after the one record: Conta ignores them, and the next append writes at the
    // end of record 1 over them, so the file ends at exactly two records.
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
  // Missing parent folders are not created by opening the archive: ApriArchivio throws and leaves
  // no folder behind.
  EXPECT_THROW(ApriArchivio(), EArchivio);
  EXPECT_FALSE(fs::exists(dir_ / "manca"));
}

TEST_F(ArchivioTest, ScanVisitsEveryWholeRecordInOrderAcrossReadBlocks) {
  auto a = ApriArchivio();
  TScheda s;
  // 600 records in one AccodaTutte, followed by an incomplete tail that Scorri must skip while
  // passing each whole record with its number in file order.
  const int n = 600;  // more than two read blocks
  std::vector<TScheda> schede;
  for (int i = 1; i <= n; ++i) {
    s.Scrivi(Campo::NumRef, std::to_string(i));
    schede.push_back(s);
  }
  a->AccodaTutte(schede);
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
  // The visitor's exception leaves Scorri after the 300th record, so no later record is visited.
  EXPECT_THROW(a->Scorri([&](const TScheda&, int numero) {
    ++visti;
    if (numero == 300) throw std::runtime_error("stop");
  }),
               std::runtime_error);
  EXPECT_EQ(visti, 300);
}

namespace {
TScheda Paziente(const std::string& nome) {
  TScheda s;
  s.Scrivi(Campo::Paziente, nome);
  return s;
}
}  // namespace

// The record screen saves the record it shows; when the file shrank since,
// its number names no record and the save appends: no empty record is made.
TEST_F(ArchivioTest, SaveOverwritesAShownRecordAndAppendsPastTheEnd) {
  auto a = ApriArchivio();
  for (const char* n : {"P1", "P2"}) a->Accoda(Paziente(n));
  const struct {
    std::optional<int> mostrato;
    int numero;
  } casi[] = {{std::nullopt, 3}, {2, 2}, {9, 4}, {5, 5}, {0, 6}};
  for (const auto& c : casi) {
    const std::string nome = "S" + std::to_string(c.numero);
    EXPECT_EQ(a->Salva(c.mostrato, Paziente(nome)), c.numero);
    EXPECT_EQ(a->Leggi(c.numero).Leggi(Campo::Paziente), nome);
  }
  EXPECT_EQ(a->Conta(), 6);
  EXPECT_EQ(a->Leggi(1).Leggi(Campo::Paziente), "P1");
  // A plain overwrite never writes past the end either.
  EXPECT_THROW(a->Sovrascrivi(7, Paziente("X")), EArchivio);
  EXPECT_THROW(a->Sovrascrivi(0, Paziente("X")), EArchivio);
  a->Chiudi();
  EXPECT_EQ(fs::file_size(Path()), 6 * TScheda::kDimensione);
}

// Where the file system refuses locks the write goes on unlocked; any other
// lock failure is an access failure that writes nothing.
TEST_F(ArchivioTest, FileSystemWithoutLocksStillSaves) {
  // Each case is the errno the lock call is made to fail with and whether the write must still go
  // through. conta tracks the records expected after the appends that succeed.
  const std::pair<int, bool> casi[] = {{ENOLCK, true}, {EOPNOTSUPP, true}, {EIO, false}, {EBADF, false}};
  int conta = 0;
  for (const auto& [errore, salva] : casi) {
    auto a = ApriArchivio();
    for (int passo = 0; passo < 2; ++passo) {
      // Arms one lock failure before each write: first an append, then a save over record 1.
      FileIo::FallisciChiamata(FileIo::TChiamata::Blocca, 1, errore);
      if (salva) {
        EXPECT_EQ(passo == 0 ? a->Accoda(Paziente("A")) : a->Salva(1, Paziente("B")),
                  passo == 0 ? ++conta : 1);
      } else {
        EXPECT_THROW(passo == 0 ? a->Accoda(Paziente("A")) : a->Salva(1, Paziente("B")), EArchivio) << errore;
      }
    }
    FileIo::NessunGuasto();
    // With the failures cleared, the count shows that the refused writes added nothing.
    EXPECT_EQ(a->Conta(), conta) << errore;
  }
}

// Two running instances saving new records at the same moment: every record
// arrives whole, under the number its writer was given, and no number is
// given twice. Real processes, released together through a pipe.
TEST_F(ArchivioTest, TwoProcessesAppendingLoseNoRecord) {
  constexpr int kPerProcesso = 300;
  {
    auto a = ApriArchivio();
    a->Accoda(Paziente("Prima"));
    a->Chiudi();
  }
  int via[2];
  ASSERT_EQ(::pipe(via), 0);
  std::vector<pid_t> figli;
  for (char chi : {'A', 'B'}) {
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(via[1]);
      char c;
      // Each child blocks on the pipe until the parent has closed its write end. read returns 0
      // only at end of file, so any other result sets exit status 1.
      int esito = ::read(via[0], &c, 1) == 0 ? 0 : 1;  // released when the pipe closes
      try {
        for (int i = 0; i < kPerProcesso; ++i) {
          // As the record screen saves: open, append, close, once per record.
          auto a = ApriArchivio();
          TScheda s = Paziente(std::string(1, chi) + std::to_string(i));
          s.Scrivi(Campo::Note, std::string(240, chi));  // a large record, so writes could interleave
          const int n = a->Salva(std::nullopt, s);
          a->Chiudi();
          // The number given, checked by the parent against the record's place.
          std::ofstream(dir_ / (std::string(1, chi) + std::to_string(i)), std::ios::binary) << n;
        }
      } catch (...) {
        // Any exception becomes exit status 2 for the parent's status check; _exit leaves the
        // child without running exit handlers.
        esito = 2;
      }
      ::_exit(esito);
    }
    figli.push_back(pid);
  }
  ::close(via[0]);
  ::close(via[1]);
  for (pid_t pid : figli) {
    int stato = 0;
    ASSERT_EQ(::waitpid(pid, &stato, 0), pid);
    ASSERT_TRUE(WIFEXITED(stato));
    EXPECT_EQ(WEXITSTATUS(stato), 0);
  }

  auto a = ApriArchivio();
  // The first record plus 600 appended, and a file size of exactly that many records, so no write
  // was lost or cut short.
  ASSERT_EQ(a->Conta(), 1 + 2 * kPerProcesso);
  EXPECT_EQ(fs::file_size(Path()), static_cast<std::uintmax_t>(1 + 2 * kPerProcesso) * TScheda::kDimensione);
  std::set<int> numeri;
  for (char chi : {'A', 'B'}) {
    for (int i = 0; i < kPerProcesso; ++i) {
      const std::string nome = std::string(1, chi) + std::to_string(i);
      int n = 0;
      std::ifstream(dir_ / nome) >> n;
      // Each returned number must be unique, at least 2, at most the count, and name the record
      // holding that child's name and its 240-character note.
      EXPECT_TRUE(numeri.insert(n).second) << n;
      ASSERT_GE(n, 2);
      ASSERT_LE(n, a->Conta());
      const TScheda s = a->Leggi(n);
      EXPECT_EQ(s.Leggi(Campo::Paziente), nome);
      EXPECT_EQ(s.Leggi(Campo::Note), std::string(240, chi));
    }
  }
  EXPECT_EQ(a->Leggi(1).Leggi(Campo::Paziente), "Prima");
}
