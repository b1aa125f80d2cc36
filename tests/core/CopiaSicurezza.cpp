// Backups of the program folder: made, verified, refused when damaged or
// crafted, restored whole or not at all.
#include "core/backup/CopiaSicurezza.h"

#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "core/archive/Archivio.h"
#include "core/common/FileIo.h"
#include "core/common/Percorsi.h"
#include "support/CartellaProva.h"

namespace fs = std::filesystem;
namespace CS = CopiaSicurezza;
using C = FileIo::TChiamata;

namespace {

// Reads every byte of the file as a string. A file that cannot be opened reads as empty, because
// the stream just fails.
std::string Leggi(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

// The temporary stream is destroyed at the end of the statement, which flushes and closes the file
// before the next line reads it. Binary mode keeps "\r\n" as written.
void Scrivi(const fs::path& p, const std::string& t) { std::ofstream(p, std::ios::binary) << t; }

// Every file and folder under `dir`, by relative path, with its content.
std::map<std::string, std::string> Stato(const fs::path& dir) {
  std::map<std::string, std::string> s;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    const std::string rel = fs::relative(e.path(), dir).string();
    // Folders get a trailing slash and empty content. An empty folder still counts in a
    // comparison, and a folder never matches a file of the same name.
    s[e.is_directory() ? rel + "/" : rel] = e.is_directory() ? "" : Leggi(e.path());
  }
  return s;
}

// Lower-case hex SHA-256 of the bytes, the form each manifest line carries for an entry.
std::string Sha256(const std::string& dati) {
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int n = 0;
  EVP_Digest(dati.data(), dati.size(), md, &n, EVP_sha256(), nullptr);
  // Two hex digits plus the terminator that snprintf always writes.
  char hex[3];
  std::string s;
  for (unsigned int i = 0; i < n; ++i) {
    std::snprintf(hex, sizeof hex, "%02x", md[i]);
    s += hex;
  }
  return s;
}

using TVoci = std::vector<std::pair<std::string, std::string>>;  // name, content

// A ZIP with exactly these entries, stored uncompressed.
void Zip(const fs::path& file, const TVoci& voci) {
  archive* a = archive_write_new();
  archive_write_set_format_zip(a);
  // Store mode keeps each entry's bytes verbatim inside the ZIP. The flipped-byte case below
  // depends on this to find and alter an entry's content in the raw file.
  archive_write_set_options(a, "zip:compression=store");
  // An ASSERT inside a void helper returns only from the helper, so the calling test goes on with
  // whatever file was left.
  ASSERT_EQ(archive_write_open_filename(a, file.c_str()), ARCHIVE_OK);
  for (const auto& [nome, dati] : voci) {
    archive_entry* e = archive_entry_new();
    archive_entry_set_pathname_utf8(e, nome.c_str());
    archive_entry_set_filetype(e, AE_IFREG);
    archive_entry_set_perm(e, 0644);
    archive_entry_set_size(e, static_cast<la_int64_t>(dati.size()));
    ASSERT_EQ(archive_write_header(a, e), ARCHIVE_OK);
    archive_write_data(a, dati.data(), dati.size());
    archive_entry_free(e);
  }
  archive_write_close(a);
  archive_write_free(a);
}

// The manifest a backup of these entries carries.
std::string Manifesto(const TVoci& voci, long long schede) {
  // The header line, then the record count, then one line per entry: hash, two spaces, size in
  // bytes, two spaces, name. For example, a 26-byte attachment gives its hash, then "  26
  // Documenti_Allegati/a.txt".
  std::string m = "Sorbatel - copia di sicurezza\nschede: " + std::to_string(schede) + "\n";
  for (const auto& [nome, dati] : voci)
    m += Sha256(dati) + "  " + std::to_string(dati.size()) + "  " + nome + "\n";
  return m;
}

// The same text goes in two fields, so a reader of a restored record can check that neither field
// was cut or mixed with another record.
TScheda Paziente(const std::string& nome) {
  TScheda s;
  s.Scrivi(Campo::Paziente, nome);
  s.Scrivi(Campo::Note, nome);
  return s;
}

class CopiaSicurezzaTest : public ::testing::Test {
 protected:
  // Each test gets a fresh base folder, with the program folder inside it. Backups are written in
  // the base folder beside it, and the program folder is set before any step runs.
  void SetUp() override {
    base_ = CartellaProva("sorbatel-copia-");
    dir_ = base_ / "programma";
    fs::create_directories(dir_);
    Percorsi::ImpostaCartella(dir_.string());
  }
  void TearDown() override {
    // The planned failure is cleared first, so a test that stopped inside a failure loop does not
    // leave it armed for the next test.
    FileIo::NessunGuasto();
    fs::remove_all(base_);
  }

  // A folder with every kind of file a backup holds.
  void Riempi(const std::string& nota = "") {
    auto a = ApriArchivio();
    // Three records, so the archive is 3 × kDimensione bytes, which the empty-backup test expects
    // to find kept aside.
    for (const char* n : {"Mario Rossi", "Anna Bianchi", "Luca Verdi"}) a->Accoda(Paziente(n + nota));
    a->Chiudi();
    // `nota` is added to every file's content, so a second fill with a note differs from the first
    // in all six files.
    Scrivi(dir_ / Percorsi::kPassword, "[Accesso]\r\nValore=1A2B" + nota + "\r\n");
    Scrivi(dir_ / Percorsi::kEsamiFrequenti, "Glicemia   mg/dL   70 - 100" + nota + "\r\n");
    Scrivi(dir_ / Percorsi::kNomiEsami, "unisci\tGlucosio ematico\tGlucosio" + nota + "\nsepara\tGLU\n");
    fs::create_directories(dir_ / Percorsi::kAllegati);
    // The length argument keeps the embedded NUL and 0xFF bytes, which a plain C string would cut
    // at the NUL. The file name carries a non-ASCII letter.
    Scrivi(dir_ / Percorsi::kAllegati / "referto è.pdf", std::string("%PDF\0\xff\x01", 7) + nota);
    // A large attachment, so the content is more than a token size.
    Scrivi(dir_ / Percorsi::kAllegati / "richiesta.jpg", std::string(200000, 'j') + nota);
  }

  fs::path base_, dir_;
};

TEST_F(CopiaSicurezzaTest, BackupOfEmptiedFolderRestoresEveryFileByteForByte) {
  Riempi();
  const auto prima = Stato(dir_);
  const fs::path zip = base_ / "copia.zip";
  const CS::TContenuto c = CS::Crea(zip.string());
  EXPECT_EQ(c.schede, 3);
  EXPECT_EQ(c.allegati, 2);
  // Six entries: the archive, the three text files and the two attachments.
  EXPECT_EQ(c.voci.size(), 6u);
  EXPECT_FALSE(fs::exists(dir_ / Percorsi::kAllegati / "copia.zip"));
  // Only the backup itself beside it: no temporary file is left.
  EXPECT_EQ(std::distance(fs::directory_iterator(base_), {}), 2);

  const CS::TVerifica v = CS::Verifica(zip.string());
  EXPECT_TRUE(v.Integra()) << v.problemi.front();
  EXPECT_EQ(v.contenuto.schede, 3);

  // Empties the program folder but keeps the folder itself, so the restore writes into an
  // existing, empty folder.
  for (const auto& e : fs::directory_iterator(dir_)) fs::remove_all(e.path());
  const CS::TRipristino r = CS::Ripristina(zip.string());
  ASSERT_TRUE(r.verifica.Integra());
  EXPECT_TRUE(r.cartellaVecchi.empty());  // nothing was there to keep
  EXPECT_TRUE(r.password);
  EXPECT_EQ(Stato(dir_), prima);
  // The restored password file must end up readable and writable by its owner alone, whatever
  // permissions it had when backed up.
  EXPECT_EQ(fs::status(dir_ / Percorsi::kPassword).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(CopiaSicurezzaTest, BackupOfEmptyFolderRestoresAnEmptyArchive) {
  const fs::path zip = base_ / "vuota.zip";
  const CS::TContenuto c = CS::Crea(zip.string());
  EXPECT_EQ(c.schede, 0);
  EXPECT_TRUE(fs::is_empty(dir_));  // a backup does not create the archive

  // Filled after the backup, so restoring the empty backup has a whole folder to replace.
  Riempi();
  const CS::TRipristino r = CS::Ripristina(zip.string());
  ASSERT_TRUE(r.verifica.Integra());
  EXPECT_FALSE(r.password);
  // The restore writes an empty archive file even though the backup held none.
  EXPECT_EQ(fs::file_size(dir_ / Percorsi::kArchivio), 0u);
  EXPECT_EQ(ApriArchivio()->Conta(), 0);
  // Files the backup does not hold stay, the replaced archive is kept aside.
  EXPECT_TRUE(fs::exists(dir_ / Percorsi::kPassword));
  // The restore folder's name is relative to the program folder. The archive it kept still has the
  // three records written by Riempi.
  EXPECT_EQ(fs::file_size(dir_ / r.cartellaVecchi / Percorsi::kArchivio), 3 * TScheda::kDimensione);
}

TEST_F(CopiaSicurezzaTest, RestoreKeepsWhatItReplaced) {
  Riempi();
  const fs::path zip = base_ / "copia.zip";
  CS::Crea(zip.string());
  // The state at backup time, which the restore must bring back.
  const auto salvato = Stato(dir_);
  for (const auto& e : fs::directory_iterator(dir_)) fs::remove_all(e.path());
  // Every file the backup holds now differs from its saved copy, so each one must be replaced and
  // kept.
  Riempi(" dopo");
  Scrivi(dir_ / Percorsi::kAllegati / "nuovo.txt", "aggiunto dopo la copia");
  const auto dopo = Stato(dir_);

  // The six files that a restore of this backup would replace, known before anything is written.
  ASSERT_EQ(CS::DaSostituire(CS::Verifica(zip.string()).contenuto).size(), 6u);
  const CS::TRipristino r = CS::Ripristina(zip.string());
  ASSERT_TRUE(r.verifica.Integra());
  // rfind at position 0 is a starts-with test.
  ASSERT_EQ(r.cartellaVecchi.rfind(CS::kPrefissoRipristino, 0), 0u);
  // Only the length is compared, against a sample name in the same prefix-and-timestamp shape, so
  // any moment of the restore passes.
  EXPECT_EQ(r.cartellaVecchi.size(), std::string("Ripristino_2026-12-15_20-00-00").size());
  EXPECT_EQ(r.ripristinati.size(), 6u);

  // Everything the backup holds is back; the replaced files are in the
  // restore folder under the same names; the later attachment stays.
  std::map<std::string, std::string> atteso = salvato;
  atteso[std::string(Percorsi::kAllegati) + "/nuovo.txt"] = "aggiunto dopo la copia";
  for (const auto& [nome, dati] : dopo)
    if (nome != std::string(Percorsi::kAllegati) + "/nuovo.txt") atteso[r.cartellaVecchi + "/" + nome] = dati;
  // The restore folder itself, as a directory key.
  atteso[r.cartellaVecchi + "/"] = "";
  EXPECT_EQ(Stato(dir_), atteso);
}

TEST_F(CopiaSicurezzaTest, DamagedOrCraftedBackupsAreRefusedAndChangeNothing) {
  // Two records' worth of filler, matching the count of 2 that ConManifesto writes.
  const std::string archivio(2 * TScheda::kDimensione, 'a');
  const std::string lista = "Glicemia\r\n";
  const std::string allegato = "CONTENUTO-ALLEGATO-INTEGRO";
  const TVoci buone = {{Percorsi::kArchivio, archivio},
                       {Percorsi::kEsamiFrequenti, lista},
                       {"Documenti_Allegati/a.txt", allegato}};
  // The manifest describes `elenco`, which may differ from the entries actually zipped. Each
  // crafted mismatch below is made from that difference.
  auto ConManifesto = [&](TVoci voci, const TVoci& elenco) {
    voci.push_back({"MANIFEST.txt", Manifesto(elenco, 2)});
    return voci;
  };
  auto Piu = [&](const std::pair<std::string, std::string>& voce) {
    TVoci v = buone;
    v.push_back(voce);
    return v;
  };
  // The good entries without the attachment.
  const TVoci senzaAllegato(buone.begin(), buone.begin() + 2);
  TVoci hashSbagliato = ConManifesto(buone, buone);
  {
    std::string& m = hashSbagliato.back().second;
    const std::size_t i = m.find(Sha256(lista));
    // Changes the first digit of the list's hash from '0' to '1', or from any other digit to '0'.
    // The manifest stays well formed but names a hash no entry has.
    m[i] = m[i] == '0' ? '1' : '0';
  }

  struct TCaso {
    const char* nome;
    std::function<void(const fs::path&)> crea;
  };
  const std::vector<TCaso> casi = {
      {"flipped byte in an entry",
       [&](const fs::path& f) {
         Zip(f, ConManifesto(buone, buone));
         std::string z = Leggi(f);
         // The first "INTEGRO" in the raw file lies in the attachment's stored data. Flipping its
         // lowest bit changes the content but leaves the ZIP structure intact.
         z[z.find("INTEGRO")] ^= 0x01;
         Scrivi(f, z);
       }},
      {"missing entry", [&](const fs::path& f) { Zip(f, ConManifesto(senzaAllegato, buone)); }},
      {"entry not in the manifest", [&](const fs::path& f) { Zip(f, ConManifesto(buone, senzaAllegato)); }},
      {"manifest with a wrong hash", [&](const fs::path& f) { Zip(f, hashSbagliato); }},
      {"entry ../x",
       [&](const fs::path& f) {
         // The escaping entry is in the ZIP only, not in the manifest.
         Zip(f, ConManifesto(Piu({"../x", "fuori"}), buone));
       }},
      {"entry ../x in the manifest too",
       [&](const fs::path& f) {
         // Listed in both, so only the path itself can be the reason for refusal.
         Zip(f, ConManifesto(Piu({"../x", "fuori"}), Piu({"../x", "fuori"})));
       }},
      {"attachment ..\\x",
       [&](const fs::path& f) {
         // A backslash form, hidden under the attachments folder.
         Zip(f, ConManifesto(Piu({"Documenti_Allegati/..\\x", "fuori"}),
                             Piu({"Documenti_Allegati/..\\x", "fuori"})));
       }},
      {"absolute path",
       [&](const fs::path& f) {
         // An absolute path pointing into the base folder, beside the program folder.
         const std::string fuori = (f.parent_path() / "assoluto").string();
         Zip(f, ConManifesto(Piu({fuori, "fuori"}), Piu({fuori, "fuori"})));
       }},
      {"a file a backup never holds",
       [&](const fs::path& f) {
         // Correctly listed, but not one of the kinds of file a backup holds.
         Zip(f, ConManifesto(Piu({"sorbatel", "#!"}), Piu({"sorbatel", "#!"})));
       }},
      {"no manifest", [&](const fs::path& f) { Zip(f, buone); }},
      {"record count not the archive's",
       [&](const fs::path& f) {
         TVoci v = buone;
         // A count of 3, while the archive entry holds 2 records.
         v.push_back({"MANIFEST.txt", Manifesto(buone, 3)});
         Zip(f, v);
       }},
      {"truncated ZIP",
       [&](const fs::path& f) {
         Zip(f, ConManifesto(buone, buone));
         const std::string z = Leggi(f);
         // Keeps two thirds of the file, which loses the central directory at the end of the ZIP.
         Scrivi(f, z.substr(0, z.size() * 2 / 3));
       }},
      {"not a ZIP",
       [&](const fs::path& f) { Scrivi(f, "Registro_Analisi_Cliniche.pro\nnon sono una copia\n"); }},
  };

  // The good one passes, so each case fails for its own fault alone.
  const fs::path buona = base_ / "buona.zip";
  Zip(buona, ConManifesto(buone, buone));
  ASSERT_TRUE(CS::Verifica(buona.string()).Integra());

  // A filled folder, so each refused restore has files it could have changed.
  Riempi();
  const auto prima = Stato(dir_);
  // Includes the good backup and the program folder, so any stray file written beside them shows
  // up.
  const auto primaBase = Stato(base_);
  for (const TCaso& c : casi) {
    SCOPED_TRACE(c.nome);
    // The same name is reused and removed each round, so the base folder compares equal to its
    // snapshot.
    const fs::path f = base_ / "caso.zip";
    c.crea(f);
    const CS::TVerifica v = CS::Verifica(f.string());
    EXPECT_FALSE(v.Integra());
    const CS::TRipristino r = CS::Ripristina(f.string());
    EXPECT_FALSE(r.verifica.Integra());
    // A restore reports exactly the problems a verification alone finds.
    EXPECT_EQ(r.verifica.problemi, v.problemi);
    fs::remove(f);
    EXPECT_EQ(Stato(dir_), prima);
    EXPECT_EQ(Stato(base_), primaBase);  // nothing written beside the folder either
  }
}

TEST_F(CopiaSicurezzaTest, FailureInTheMiddleOfARestoreLeavesEveryFileAsItWas) {
  Riempi();
  const fs::path zip = base_ / "copia.zip";
  CS::Crea(zip.string());
  const auto salvato = Stato(dir_);
  // Brings the folder back to the later state before each attempt.
  auto Prepara = [&] {
    for (const auto& e : fs::directory_iterator(dir_)) fs::remove_all(e.path());
    Riempi(" dopo");
  };
  Prepara();
  const auto prima = Stato(dir_);
  int guasti = 0;
  for (C chiamata : {C::Apri, C::Scrivi, C::Fsync, C::Chiudi, C::Rinomina}) {
    // `n` picks which call of this kind fails. It grows until the restore finishes before the
    // planned failure happens, and the cap of 50 stops a loop that would never end.
    for (int n = 1;; ++n) {
      SCOPED_TRACE("call kind " + std::to_string(static_cast<int>(chiamata)) + " #" + std::to_string(n));
      ASSERT_LT(n, 50);
      Prepara();
      // Arms the failure at the nth call of this kind. The call is cleared again right after the
      // attempt.
      FileIo::FallisciChiamata(chiamata, n);
      std::string messaggio;
      try {
        // A failed ASSERT inside the try returns from the test. A thrown ECopia carries the
        // message checked below.
        ASSERT_TRUE(CS::Ripristina(zip.string()).verifica.Integra());
      } catch (const CS::ECopia& e) {
        messaggio = e.what();
      }
      FileIo::NessunGuasto();
      if (messaggio.empty()) {
        // The planned failure came after the last call: the restore is done.
        auto s = Stato(dir_);
        for (auto i = s.begin(); i != s.end();)
          i = i->first.rfind(CS::kPrefissoRipristino, 0) == 0 ? s.erase(i) : std::next(i);
        EXPECT_EQ(s, salvato);
        break;
      }
      ++guasti;
      // The message must tell the person that no file was changed, and the folder must match that
      // claim.
      EXPECT_NE(messaggio.find("nessun file è stato cambiato"), std::string::npos) << messaggio;
      EXPECT_EQ(Stato(dir_), prima);
    }
  }
  // Five files: written, flushed, closed, each moved aside and renamed.
  EXPECT_GE(guasti, 5 + 5 + 5 + 5 + 10);
}

// The child appends records while the parent takes backups. Each backup must then hold a whole
// prefix of the records, never part of one.
TEST_F(CopiaSicurezzaTest, BackupWhileAnotherProcessAppendsHoldsOnlyWholeRecords) {
  // The other process appends until told to stop, so every backup below is
  // taken while it writes.
  const fs::path basta = base_ / "basta";
  const pid_t figlio = ::fork();
  ASSERT_GE(figlio, 0);
  if (figlio == 0) {
    // Its own deadline too: a test that stopped early never leaves it writing.
    const auto fine = std::chrono::steady_clock::now() + std::chrono::minutes(5);
    // Stops when the parent writes the stop file.
    for (int i = 0; !fs::exists(basta) && std::chrono::steady_clock::now() < fine; ++i) {
      // Opens, appends one record and closes each time, so the parent's backups interleave with
      // many separate appends.
      auto a = ApriArchivio();
      a->Accoda(Paziente("Paziente numero " + std::to_string(i)));
      a->Chiudi();
    }
    ::_exit(0);
  }
  const fs::path archivio = dir_ / Percorsi::kArchivio;
  // Until it has appended a few records; a process that died or never got the
  // machine fails the test instead of spinning it forever.
  const auto avvio = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  const auto avviato = [&] {
    return fs::exists(archivio) && fs::file_size(archivio) >= 50 * TScheda::kDimensione;
  };
  pid_t finito = 0;
  // waitpid with WNOHANG returns 0 while the child runs. Once it returns anything else the loop
  // ends, and `finito` is left non-zero.
  while (!avviato() && std::chrono::steady_clock::now() < avvio &&
         (finito = ::waitpid(figlio, nullptr, WNOHANG)) == 0)
    ::sched_yield();
  if (!avviato()) {
    // The child is killed and reaped only if it is still running. A child already reaped is not
    // waited for again.
    if (finito == 0) {
      ::kill(figlio, SIGKILL);
      ::waitpid(figlio, nullptr, 0);
    }
    FAIL() << "the other process appended nothing within a minute";
  }
  std::vector<fs::path> copie;
  std::string errore;
  // Four backups, or fewer if one throws. The error is checked only after the child has been
  // reaped.
  for (int i = 0; i < 4 && errore.empty(); ++i) {
    copie.push_back(base_ / ("copia" + std::to_string(i) + ".zip"));
    try {
      CS::Crea(copie.back().string());
    } catch (const std::exception& e) {
      errore = e.what();
    }
    // A busy machine may not schedule the other process between two backups;
    // wait for it to append after this one ended, so the next one holds more.
    const auto finora = fs::file_size(archivio);
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (fs::file_size(archivio) <= finora && std::chrono::steady_clock::now() < limite) ::sched_yield();
  }
  // The child checks for this file before each append.
  Scrivi(basta, "");
  int stato = 0;
  ASSERT_EQ(::waitpid(figlio, &stato, 0), figlio);
  ASSERT_TRUE(WIFEXITED(stato) && WEXITSTATUS(stato) == 0);
  ASSERT_EQ(errore, "");
  // Every record appended, counted once the child has exited.
  const long long totale = static_cast<long long>(fs::file_size(archivio) / TScheda::kDimensione);

  long long ultima = 0;
  for (const fs::path& copia : copie) {
    SCOPED_TRACE(copia.filename().string());
    const fs::path altrove = base_ / "ripristino";
    fs::remove_all(altrove);
    fs::create_directories(altrove);
    // Each backup is restored into its own empty folder, set as the program folder, leaving the
    // folder the child wrote untouched.
    Percorsi::ImpostaCartella(altrove.string());
    const CS::TRipristino r = CS::Ripristina(copia.string());
    ASSERT_TRUE(r.verifica.Integra());
    // The restored archive holds whole records only.
    EXPECT_EQ(fs::file_size(altrove / Percorsi::kArchivio) % TScheda::kDimensione, 0u);
    auto a = ApriArchivio();
    EXPECT_EQ(a->Conta(), r.verifica.contenuto.schede);
    // Each backup holds strictly more records than the one before.
    EXPECT_GT(r.verifica.contenuto.schede, ultima);  // the appends went on between backups
    ultima = r.verifica.contenuto.schede;
    a->Scorri([](const TScheda& s, int n) {
      // `n` counts from 1 and the child numbered records from 0. Record n must therefore be append
      // n − 1, in order, with no gap.
      const std::string atteso = "Paziente numero " + std::to_string(n - 1);
      ASSERT_EQ(s.Leggi(Campo::Paziente), atteso);
      ASSERT_EQ(s.Leggi(Campo::Note), atteso);
    });
  }
  // Even the last backup holds fewer than the final count, so every backup was taken while appends
  // went on.
  EXPECT_LT(ultima, totale);
}

TEST_F(CopiaSicurezzaTest, FailedBackupLeavesNoFileAndKeepsAnOlderOne) {
  Riempi();
  const fs::path zip = base_ / "copia.zip";
  // An older file already at the target path, which a failed backup must leave as it was.
  Scrivi(zip, "copia precedente");
  for (C chiamata : {C::Apri, C::Leggi, C::Scrivi, C::Fsync, C::Chiudi, C::Rinomina, C::Blocca}) {
    SCOPED_TRACE(static_cast<int>(chiamata));
    // Arms the failure at the first call of each kind, one kind per round.
    FileIo::FallisciChiamata(chiamata, 1);
    EXPECT_THROW(CS::Crea(zip.string()), CS::ECopia);
    FileIo::NessunGuasto();
    EXPECT_EQ(Leggi(zip), "copia precedente");
    EXPECT_EQ(std::distance(fs::directory_iterator(base_), {}), 2);  // the folder and the old file
  }
  // A backup never takes the place of a file it holds.
  const auto prima = Stato(dir_);
  // The target paths are files inside the program folder that a backup would hold.
  for (const char* nome : {Percorsi::kArchivio, "Documenti_Allegati/richiesta.jpg"})
    EXPECT_THROW(CS::Crea((dir_ / nome).string()), CS::ECopia) << nome;
  EXPECT_EQ(Stato(dir_), prima);
}

TEST(CopiaSicurezzaNome, ProposedNameCarriesTheLocalDate) {
  std::tm tm{};
  tm.tm_year = 2026 - 1900;
  // tm_mon counts from zero, so 2 is the third month.
  tm.tm_mon = 2;
  tm.tm_mday = 5;
  // Noon, with tm_isdst −1 letting mktime choose the daylight-saving rule, keeps the local date
  // the same under any offset.
  tm.tm_hour = 12;
  tm.tm_isdst = -1;
  EXPECT_EQ(CS::NomeProposto(std::mktime(&tm)), "Sorbatel_2026-03-05.zip");
}

}  // namespace
