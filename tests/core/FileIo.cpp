// The files the program creates beside the user's own: their permissions,
// and the temporary files an atomic write leaves in the folder.
#include "core/common/FileIo.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>

#include "core/attachments/Allegati.h"
#include "core/common/Percorsi.h"
#include "core/frequent/EsamiFrequenti.h"
#include "core/output/Esportazione.h"
#include "support/CartellaProva.h"

namespace fs = std::filesystem;

namespace {
std::string Leggi(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

void Scrivi(const fs::path& p, const std::string& t) { std::ofstream(p, std::ios::binary) << t; }

mode_t Modo(const fs::path& p) {
  struct stat st {};
  EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
  return st.st_mode & 07777;
}

std::set<std::string> Voci(const fs::path& dir) {
  std::set<std::string> v;
  for (const auto& e : fs::directory_iterator(dir)) v.insert(e.path().filename().string());
  return v;
}

class FileIoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = CartellaProva("sorbatel-fileio-");
    Percorsi::ImpostaCartella(dir_.string());
    maschera_ = ::umask(022);
  }
  void TearDown() override {
    ::umask(maschera_);
    fs::remove_all(dir_);
  }
  fs::path dir_;
  mode_t maschera_ = 022;
};

// The writers of files that hold health data, each with the file it makes.
struct TScrittore {
  const char* nome;
  std::function<fs::path(const fs::path& dir)> scrivi;
};

const TScrittore kScrittori[] = {
    {"export",
     [](const fs::path& dir) {
       const fs::path f = dir / Percorsi::kEsportazione;
       Esportazione::Scrivi(f.string(), {Esportazione::TCelle{}});
       return f;
     }},
    {"attachment copy",
     [](const fs::path& dir) {
       const fs::path origine = dir / "origine.pdf";
       if (!fs::exists(origine)) Scrivi(origine, "%PDF");
       Allegati::CreaCartella();
       Allegati::Copia(origine.string(), "referto.pdf");
       return fs::path(Allegati::Percorso("referto.pdf"));
     }},
    {"frequent exams",
     [](const fs::path& dir) {
       const fs::path f = dir / Percorsi::kEsamiFrequenti;
       EsamiFrequenti::Salva(f.string(), {"Glicemia"});
       return f;
     }},
};
}  // namespace

TEST_F(FileIoTest, NewFilesTakeTheUmaskAndReplacedFilesKeepTheirMode) {
  const std::pair<mode_t, mode_t> casi[] = {{022, 0644}, {077, 0600}, {027, 0640}, {002, 0664}};
  for (const TScrittore& w : kScrittori) {
    for (const auto& [maschera, atteso] : casi) {
      SCOPED_TRACE(std::string(w.nome) + " umask " + std::to_string(maschera));
      ::umask(maschera);
      const fs::path f = w.scrivi(dir_);
      EXPECT_EQ(Modo(f), atteso);
      fs::remove(f);
    }
    // Written again under another umask, a file keeps the mode it has.
    ::umask(077);
    const fs::path f = w.scrivi(dir_);
    ASSERT_EQ(::chmod(f.c_str(), 0640), 0);
    ::umask(0);
    w.scrivi(dir_);
    EXPECT_EQ(Modo(f), 0640u) << w.nome;
  }
}

// A name as long as the file system allows still has room for the
// temporary file beside it.
TEST_F(FileIoTest, NameAtTheFileSystemsLimitIsWritten) {
  const long massimo = ::pathconf(dir_.c_str(), _PC_NAME_MAX);
  ASSERT_GT(massimo, 16);
  const std::string nome = std::string(static_cast<std::size_t>(massimo) - 4, 'r') + ".pdf";
  const fs::path origine = dir_ / "origine.pdf";
  Scrivi(origine, "contenuto");
  FileIo::CopiaFileAtomico(origine.string(), (dir_ / nome).string());
  EXPECT_EQ(Leggi(dir_ / nome), "contenuto");
  FileIo::ScriviFileAtomico((dir_ / nome).string(), "nuovo");
  EXPECT_EQ(Leggi(dir_ / nome), "nuovo");
  EXPECT_EQ(Voci(dir_), (std::set<std::string>{"origine.pdf", nome}));
}

// Temporary files a crash left are removed at the next write in their
// folder; one a writer still holds, and files of other names, stay.
TEST_F(FileIoTest, StaleTemporaryFilesAreRemovedWhenTheFolderIsWritten) {
  const std::set<std::string> restano = {".sorbatel-in0uso", ".sorbatel-lungo12", ".sorbatel-ab",
                                         "sorbatel-abc123",  ".sorbatel-x.pdf",   "Analisi.xls.a1b2c3"};
  for (const std::string& n : restano) Scrivi(dir_ / n, "altro");
  Scrivi(dir_ / ".sorbatel-Ab3dE9", "avanzo");
  Scrivi(dir_ / ".sorbatel-000000", "avanzo");
  fs::create_directory(dir_ / ".sorbatel-cartel");
  // A writer at work holds a lock on its temporary file.
  const int scrittore = ::open((dir_ / ".sorbatel-in0uso").c_str(), O_RDONLY);
  ASSERT_GE(scrittore, 0);
  ASSERT_EQ(::flock(scrittore, LOCK_EX), 0);

  FileIo::ScriviFileAtomico((dir_ / "nuovo.txt").string(), "x");
  ::close(scrittore);

  std::set<std::string> attese = restano;
  attese.insert({"nuovo.txt", ".sorbatel-cartel"});
  EXPECT_EQ(Voci(dir_), attese);
  for (const std::string& n : restano) EXPECT_EQ(Leggi(dir_ / n), "altro") << n;
}
