// Every writer of the core with a failure planned at each system call it
// makes, as a full disk or a failing device would cause: afterwards no file
// holds less than before, a reported failure leaves the old content whole,
// and no temporary file is left beside it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>

#include "core/access/Accesso.h"
#include "core/access/Crypt.h"
#include "core/archive/Archivio.h"
#include "core/attachments/Allegati.h"
#include "core/common/FileIo.h"
#include "core/common/Percorsi.h"
#include "core/frequent/EsamiFrequenti.h"
#include "core/output/Esportazione.h"
#include "support/CartellaProva.h"

namespace fs = std::filesystem;
using C = FileIo::TChiamata;

namespace {
enum class TEsito {
  Vecchio,      // the writer reports the failure; the file is as it was
  Nuovo,        // the failing call was not needed or not harmful: the write is done
  NuovoErrore,  // the record is written whole, then closing fails and is reported
};

struct TPunto {
  C chiamata;
  int n;  // the n-th call of that kind fails
  TEsito esito;
};

std::string Nome(C c) {
  const char* nomi[] = {"open", "read", "write", "fsync", "rename", "close", "lock"};
  return nomi[static_cast<int>(c)];
}

std::string Leggi(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

void Scrivi(const fs::path& p, const std::string& t) { std::ofstream(p, std::ios::binary) << t; }

std::set<std::string> Voci(const fs::path& dir) {
  std::set<std::string> v;
  for (const auto& e : fs::directory_iterator(dir)) v.insert(e.path().filename().string());
  return v;
}

class GuastiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = CartellaProva("sorbatel-guasti-");
    Percorsi::ImpostaCartella(dir_.string());
  }
  void TearDown() override {
    FileIo::NessunGuasto();
    fs::remove_all(dir_);
  }

  // `prepara` puts the old content in place; `scrivi` is the writer. For each
  // point of the table the outcome must be the one the table gives.
  void OgniPunto(const std::vector<TPunto>& punti, const fs::path& file, const std::function<void()>& prepara,
                 const std::function<void()>& scrivi) {
    prepara();
    const std::string vecchio = Leggi(file);
    const std::set<std::string> voci = Voci(file.parent_path());
    scrivi();
    const std::string nuovo = Leggi(file);
    ASSERT_NE(vecchio, nuovo);
    for (const TPunto& p : punti) {
      SCOPED_TRACE(Nome(p.chiamata) + " #" + std::to_string(p.n));
      prepara();
      FileIo::FallisciChiamata(p.chiamata, p.n);
      bool fallito = false;
      try {
        scrivi();
      } catch (const std::exception&) {
        fallito = true;
      }
      FileIo::NessunGuasto();
      EXPECT_EQ(fallito, p.esito != TEsito::Nuovo);
      EXPECT_EQ(Leggi(file), p.esito == TEsito::Vecchio ? vecchio : nuovo);
      EXPECT_EQ(Voci(file.parent_path()), voci);
    }
  }
  fs::path dir_;
};

TScheda Paziente(const std::string& nome) {
  TScheda s;
  s.Scrivi(Campo::Paziente, nome);
  return s;
}
}  // namespace

TEST_F(GuastiTest, ArchiveAppend) {
  const fs::path file = dir_ / Percorsi::kArchivio;
  OgniPunto(
      {{C::Apri, 1, TEsito::Vecchio},
       {C::Blocca, 1, TEsito::Vecchio},
       {C::Leggi, 1, TEsito::Vecchio},   // the tail is read, to be put back
       {C::Scrivi, 1, TEsito::Vecchio},  // half a record written, then cut off again
       {C::Scrivi, 2, TEsito::Nuovo},
       {C::Fsync, 1, TEsito::Vecchio},  // written, not on the device: cut off again
       {C::Fsync, 2, TEsito::Nuovo},
       {C::Chiudi, 1, TEsito::NuovoErrore}},
      file,
      [&] {
        Scrivi(file, "");
        auto a = ApriArchivio();
        a->Accoda(Paziente("Uno"));
        a->Chiudi();
        // An incomplete tail another tool left: kept when the append fails.
        std::ofstream(file, std::ios::binary | std::ios::app) << "coda";
      },
      [] {
        auto a = ApriArchivio();
        a->Salva(std::nullopt, Paziente("Due"));
        a->Chiudi();
      });
}

TEST_F(GuastiTest, ArchiveOverwrite) {
  const fs::path file = dir_ / Percorsi::kArchivio;
  OgniPunto(
      {{C::Apri, 1, TEsito::Vecchio},
       {C::Blocca, 1, TEsito::Vecchio},
       {C::Leggi, 1, TEsito::Vecchio},
       {C::Scrivi, 1, TEsito::Vecchio},  // half a record written, then the old one put back
       {C::Scrivi, 2, TEsito::Nuovo},
       {C::Fsync, 1, TEsito::Vecchio},  // not on the device: the old record put back
       {C::Fsync, 2, TEsito::Nuovo},
       {C::Chiudi, 1, TEsito::NuovoErrore}},
      file,
      [&] {
        Scrivi(file, "");
        auto a = ApriArchivio();
        for (const char* n : {"Uno", "Due", "Tre"}) a->Accoda(Paziente(n));
        a->Chiudi();
      },
      [] {
        auto a = ApriArchivio();
        a->Salva(2, Paziente("Nuovo"));
        a->Chiudi();
      });
}

// The first record of an archive: its folder is synced too, since the file
// may have been created just now.
TEST_F(GuastiTest, ArchiveFirstRecord) {
  const fs::path file = dir_ / Percorsi::kArchivio;
  OgniPunto(
      {{C::Scrivi, 1, TEsito::Vecchio},
       {C::Fsync, 1, TEsito::Vecchio},
       {C::Fsync, 2, TEsito::Vecchio},  // the folder
       {C::Fsync, 3, TEsito::Nuovo},
       {C::Chiudi, 1, TEsito::NuovoErrore}},
      file, [&] { Scrivi(file, ""); },
      [] {
        auto a = ApriArchivio();
        a->Salva(std::nullopt, Paziente("Uno"));
        a->Chiudi();
      });
}

// The atomic writers read nothing first: open #1 is the temporary file.
const std::vector<TPunto> kScritturaAtomica = {
    {C::Apri, 1, TEsito::Vecchio},   {C::Apri, 2, TEsito::Nuovo},   {C::Leggi, 1, TEsito::Nuovo},
    {C::Scrivi, 1, TEsito::Vecchio}, {C::Scrivi, 2, TEsito::Nuovo}, {C::Fsync, 1, TEsito::Vecchio},
    {C::Chiudi, 1, TEsito::Vecchio}, {C::Chiudi, 2, TEsito::Nuovo}, {C::Rinomina, 1, TEsito::Vecchio}};

TEST_F(GuastiTest, PasswordStore) {
  const fs::path file = dir_ / Percorsi::kPassword;
  // The store is read first, to keep its other lines: open, read and close #1 are that read.
  OgniPunto(
      {{C::Apri, 1, TEsito::Vecchio},
       {C::Apri, 2, TEsito::Vecchio},
       {C::Leggi, 1, TEsito::Vecchio},
       {C::Leggi, 2, TEsito::Vecchio},
       {C::Scrivi, 1, TEsito::Vecchio},
       {C::Scrivi, 2, TEsito::Nuovo},
       {C::Fsync, 1, TEsito::Vecchio},
       {C::Chiudi, 1, TEsito::Nuovo},  // the read was whole
       {C::Chiudi, 2, TEsito::Vecchio},
       {C::Rinomina, 1, TEsito::Vecchio}},
      file,
      [&] {
        Scrivi(file, "[Altro]\r\nA=1\r\n[Accesso]\r\nValore=" + Crypt::EncryptToHex("VECCHIA") + "\r\n");
      },
      [] { Accesso::SalvaPassword("nuova"); });
}

TEST_F(GuastiTest, FrequentExamsFile) {
  const fs::path file = dir_ / Percorsi::kEsamiFrequenti;
  OgniPunto(
      kScritturaAtomica, file, [&] { Scrivi(file, "Glicemia\r\n"); },
      [&] {
        EsamiFrequenti::Salva(file.string(), {"Azotemia", "Sodio"});
      });
}

TEST_F(GuastiTest, Export) {
  const fs::path file = dir_ / Percorsi::kEsportazione;
  Esportazione::TCelle celle;
  celle[0] = "Nuova";
  OgniPunto(
      kScritturaAtomica, file, [&] { Scrivi(file, "<html>vecchia</html>"); },
      [&] {
        Esportazione::Scrivi(file.string(), {celle, celle});
      });
}

TEST_F(GuastiTest, AttachmentCopy) {
  const fs::path origine = dir_ / "origine.pdf";
  Scrivi(origine, std::string(200000, 'n'));
  Allegati::CreaCartella();
  const fs::path file = fs::path(Allegati::Percorso("referto.pdf"));
  // Open and read #1 are the source's; the copy writes it in blocks.
  OgniPunto(
      {{C::Apri, 1, TEsito::Vecchio},
       {C::Apri, 2, TEsito::Vecchio},
       {C::Leggi, 1, TEsito::Vecchio},
       {C::Leggi, 3, TEsito::Vecchio},
       {C::Leggi, 5, TEsito::Vecchio},  // the read that finds the end
       {C::Leggi, 6, TEsito::Nuovo},
       {C::Scrivi, 1, TEsito::Vecchio},
       {C::Scrivi, 4, TEsito::Vecchio},
       {C::Scrivi, 5, TEsito::Nuovo},
       {C::Fsync, 1, TEsito::Vecchio},
       {C::Chiudi, 1, TEsito::Vecchio},
       {C::Rinomina, 1, TEsito::Vecchio}},
      file, [&] { Scrivi(file, "vecchio"); }, [&] { Allegati::Copia(origine.string(), "referto.pdf"); });
}
