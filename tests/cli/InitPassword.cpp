/*
 * Runs the command line's init-password on a fresh test folder and checks the store file it
 * writes. In an existing store only the Valore line's value changes and every other byte stays,
 * line ends included. With no --password the initial password is stored, and bad use or an
 * unstorable password exits nonzero without creating the store. Stored values are the trimmed,
 * ASCII upper-cased password, encrypted to hex.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "../core/support/CartellaProva.h"
#include "Impostazioni.h"
#include "core/access/Crypt.h"

namespace fs = std::filesystem;

class InitPassword : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = CartellaProva("sorbatel-cli-"); }
  void TearDown() override { fs::remove_all(dir_); }
  int Esegui(const std::string& argomenti) const {
    std::string comando = std::string("'") + SORBATEL_CLI + "' --dir '" + dir_.string() + "' " + argomenti;
    int rc = std::system(comando.c_str());
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  }
  // The store's file name inside the folder given with --dir.
  fs::path Store() const { return dir_ / "unins000.dll"; }
  std::string Leggi() const {
    std::ifstream f(Store(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
  }
  fs::path dir_;
};

TEST_F(InitPassword, ReplacesOnlyTheValueOfAnExistingStore) {
  std::ofstream(Store(), std::ios::binary) << "; nota\r\n[Accesso]\r\nValore=00\r\nAltro=1\r\n[Dopo]\nX=2";
  // The blanks are trimmed and the ASCII letters upper-cased, while the è, given as UTF-8, is
  // stored as its single byte 0xE8 and stays lower case.
  ASSERT_EQ(Esegui("init-password --password ' Nuova\xC3\xA8 '"), 0);
  EXPECT_EQ(Leggi(), "; nota\r\n[Accesso]\r\nValore=" + Crypt::EncryptToHex("NUOVA\xE8") +
                         "\r\nAltro=1\r\n[Dopo]\nX=2");
}

TEST_F(InitPassword, DefaultsToTheInitialPassword) {
  ASSERT_EQ(Esegui("init-password"), 0);
  std::string normale = Impostazioni::kPasswordIniziale;
  // Only ASCII letters are upper-cased, as the stored normal form is.
  for (char& c : normale)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  EXPECT_EQ(Leggi(), "[Accesso]\r\nValore=" + Crypt::EncryptToHex(normale) + "\r\n");
}

TEST_F(InitPassword, RefusesBadUseAndUnstorablePasswords) {
  // No command, an unknown command, --password without value, an extra argument, only blanks, a
  // character beyond 255, and 256 characters, one more than the store holds.
  const std::string casi[] = {"",
                              "init",
                              "init-password --password",
                              "init-password extra",
                              "init-password --password '   '",
                              "init-password --password '\xE2\x82\xAC'",
                              "init-password --password " + std::string(256, 'a')};
  for (const std::string& c : casi) {
    EXPECT_NE(Esegui(c + " 2>/dev/null"), 0) << c;
    EXPECT_FALSE(fs::exists(Store())) << c;
  }
}
