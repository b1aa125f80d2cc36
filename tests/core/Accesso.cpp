/*
 * Tests how Accesso checks and stores the password. A typed password is reduced to a normal form
 * (blanks trimmed, ASCII letters upper-cased) and compared with the Valore key of the [Accesso]
 * section, held as Crypt hex in the test folder's Percorsi::kPassword file. Saving rewrites only
 * that value and keeps the other lines and their line ends; a new store is readable by its owner
 * only, and a failed or refused write keeps the old password. FileIo::FallisciProssimeScritture
 * makes coming writes fail, so TearDown sets it back to 0 for later tests.
 */
#include "core/access/Accesso.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "core/access/Crypt.h"
#include "core/common/FileIo.h"
#include "core/common/Percorsi.h"
#include "support/CartellaProva.h"

namespace fs = std::filesystem;

class AccessoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = CartellaProva("sorbatel-acc-");
    // Points the store at this test's own folder.
    Percorsi::ImpostaCartella(dir_.string());
  }
  void TearDown() override {
    FileIo::FallisciProssimeScritture(0);
    fs::remove_all(dir_);
  }
  fs::path Store() const { return dir_ / Percorsi::kPassword; }
  void Scrivi(const std::string& contenuto) const { std::ofstream(Store(), std::ios::binary) << contenuto; }
  std::string Leggi() const {
    std::ifstream f(Store(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
  }
  // Stores the text encrypted as given, without the normal form, so a test can store blanks or
  // lower case.
  void Memorizza(const std::string& chiaro) const {
    Scrivi("[Accesso]\r\nValore=" + Crypt::EncryptToHex(chiaro) + "\r\n");
  }
  fs::path dir_;
};

TEST(FormaNormale, UpperCasesAsciiOnlyAndTrims) {
  const std::pair<std::string, std::string> casi[] = {{"sorbatel", "SORBATEL"},
                                                      {" \t Sor Ba\x01tel\r\n ", "SOR BA\x01TEL"},
                                                      {"\xE0\xC0z", "\xE0\xC0Z"},
                                                      {"  ", ""},
                                                      {"\xA0x\xA0", "\xA0X\xA0"}};
  for (const auto& [digitata, normale] : casi) EXPECT_EQ(Accesso::FormaNormale(digitata), normale);
}

TEST_F(AccessoTest, CheckMatchesNormalFormsOnly) {
  Memorizza("  SEGRETA\xC0  ");  // stored blanks are trimmed too
  const std::pair<std::string, bool> casi[] = {
      {"SEGRETA\xC0", true},   {"segreta\xC0", true}, {" SeGrEtA\xC0\t", true},
      {"segreta\xE0", false},  // an accented capital is not matched by its lower case
      {"SEG RETA\xC0", false}, {"SEGRETA", false},    {"", false}};
  for (const auto& [digitata, giusta] : casi)
    EXPECT_EQ(Accesso::PasswordGiusta(digitata), giusta) << digitata;
}

TEST_F(AccessoTest, MissingStoreSectionOrKeyMatchesNothing) {
  const std::string hex = Crypt::EncryptToHex("SORBATEL");
  const std::string contenuti[] = {"", "[Altro]\r\nValore=" + hex + "\r\n",
                                   "[Accesso]\r\nValore2=" + hex + "\r\n"};
  for (const std::string& c : contenuti) {
    if (!c.empty()) Scrivi(c);  // the first case has no store at all
    // Without a stored value every typed password is refused, an empty one included.
    EXPECT_EQ(Accesso::LeggiValore(), "");
    EXPECT_FALSE(Accesso::PasswordGiusta("SORBATEL"));
    EXPECT_FALSE(Accesso::PasswordGiusta(""));
  }
}

TEST_F(AccessoTest, NonHexStoredValueIsAConversionError) {
  Scrivi("[Accesso]\r\nValore=0A1G\r\n");
  // A stored value that is not hex throws from the check instead of counting as a mismatch.
  EXPECT_THROW(Accesso::PasswordGiusta("X"), Crypt::EConversione);
}

TEST_F(AccessoTest, SaveStoresTheNormalFormKeepingOtherLines) {
  Scrivi("[Prima]\r\nA=1\r\n[Accesso]\r\nValore=00\r\nAltro=2\n");
  // 0xE0 is no ASCII letter, so it is stored lower case.
  Accesso::SalvaPassword("  nuova Pw\xE0 ");
  EXPECT_EQ(Leggi(),
            "[Prima]\r\nA=1\r\n[Accesso]\r\nValore=" + Crypt::EncryptToHex("NUOVA PW\xE0") + "\r\nAltro=2\n");
  EXPECT_TRUE(Accesso::PasswordGiusta("Nuova pW\xE0"));
}

TEST_F(AccessoTest, StoreWithBareCrLineEndsIsReadAndRewritten) {
  // Bare CR line ends are read as line ends and written back unchanged.
  Scrivi("[Altro]\rA=1\r[Accesso]\rValore=" + Crypt::EncryptToHex("VECCHIA") + "\rDopo=2\r");
  EXPECT_TRUE(Accesso::PasswordGiusta("vecchia"));
  Accesso::SalvaPassword("nuova");
  EXPECT_EQ(Leggi(), "[Altro]\rA=1\r[Accesso]\rValore=" + Crypt::EncryptToHex("NUOVA") + "\rDopo=2\r");
  EXPECT_TRUE(Accesso::PasswordGiusta("nuova"));
}

TEST_F(AccessoTest, NewStoreIsReadableByItsOwnerOnly) {
  Accesso::SalvaPassword("x");
  struct stat st {};
  ASSERT_EQ(::stat(Store().c_str(), &st), 0);
  // Permission bits 0600: read and write for the owner only.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(Leggi(), "[Accesso]\r\nValore=" + Crypt::EncryptToHex("X") + "\r\n");
}

TEST_F(AccessoTest, FailedWriteKeepsTheOldPassword) {
  Memorizza("VECCHIA");
  const std::string prima = Leggi();
  FileIo::FallisciProssimeScritture(1);
  EXPECT_THROW(Accesso::SalvaPassword("nuova"), FileIo::EFileIo);
  EXPECT_EQ(Leggi(), prima);
  EXPECT_TRUE(Accesso::PasswordGiusta("vecchia"));
  // No temporary file is left beside the store.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

TEST_F(AccessoTest, ReadOnlyStoreIsNotReplaced) {
  Memorizza("VECCHIA");
  const std::string prima = Leggi();
  // Without write permission, saving throws instead of replacing the file.
  fs::permissions(Store(), fs::perms::owner_read | fs::perms::group_read);
  EXPECT_THROW(Accesso::SalvaPassword("nuova"), FileIo::EFileIo);
  EXPECT_EQ(Leggi(), prima);
  EXPECT_TRUE(Accesso::PasswordGiusta("vecchia"));
}

TEST_F(AccessoTest, StoreBehindALinkIsWrittenThroughIt) {
  Memorizza("VECCHIA");
  fs::rename(Store(), dir_ / "altrove.ini");
  fs::create_symlink(dir_ / "altrove.ini", Store());
  Accesso::SalvaPassword("nuova");
  // The link stays a link; the file it points to gets the new value.
  EXPECT_TRUE(fs::is_symlink(Store()));
  EXPECT_TRUE(Accesso::PasswordGiusta("NUOVA"));
}

TEST_F(AccessoTest, PasswordLongerThanTheStoreHoldsIsRefused) {
  EXPECT_TRUE(Accesso::EntroGamma(std::string(255, 'A')));
  EXPECT_FALSE(Accesso::EntroGamma(std::string(256, 'A')));
  // 256 bytes throws length_error before any store is created.
  EXPECT_THROW(Accesso::SalvaPassword(std::string(256, 'a')), std::length_error);
  EXPECT_FALSE(fs::exists(Store()));
  // Blanks around it do not count.
  Accesso::SalvaPassword("  " + std::string(255, 'a') + "  ");
  EXPECT_TRUE(Accesso::PasswordGiusta(std::string(255, 'A')));
}

TEST(DaUtf8, KeepsCodesUpTo255) {
  std::string b;
  // UTF-8 becomes one byte per code point up to 255.
  EXPECT_TRUE(Accesso::DaUtf8("ab \xC3\xA8\xC3\x80\xC2\xA0", b));
  EXPECT_EQ(b, "ab \xE8\xC0\xA0");
  // Also refused: a code point above 255, a cut sequence, a bad continuation byte and a lone
  // Latin-1 byte.
  const char* rifiutati[] = {"\xE2\x82\xAC" /* euro sign */, "\xC4\x80", "\xC3", "\xC3(", "\xE8"};
  for (const char* r : rifiutati) EXPECT_FALSE(Accesso::DaUtf8(r, b)) << r;
}
