#include "core/access/Accesso.h"

#include <stdexcept>

#include "core/access/Crypt.h"
#include "core/access/Ini.h"
#include "core/common/FileIo.h"
#include "core/common/Percorsi.h"
#include "core/common/Testo.h"

namespace Accesso {
namespace {
std::string FilePassword() { return Percorsi::File(Percorsi::kPassword); }
}  // namespace

std::string FormaNormale(const std::string& digitata) { return Testo::Trim(Testo::MaiuscoleAscii(digitata)); }

std::string LeggiValore() {
  std::string contenuto;
  if (!FileIo::LeggiFile(FilePassword(), contenuto)) return "";
  return Ini::LeggiValore(contenuto, kSezione, kChiave);
}

void ScriviValore(const std::string& hex) {
  std::string contenuto;
  FileIo::LeggiFile(FilePassword(), contenuto);  // a missing file starts empty
  const std::string nuovo = Ini::ImpostaValore(contenuto, kSezione, kChiave, hex);
  // A store the reader would not find the new value in is never reported as
  // saved: the old password stays.
  if (Ini::LeggiValore(nuovo, kSezione, kChiave) != hex)
    throw std::runtime_error("password store unreadable");
  FileIo::ScriviFileAtomico(FilePassword(), nuovo, 0600);
}

bool PasswordGiusta(const std::string& digitata) {
  std::string memorizzata = Testo::Trim(Crypt::DecryptFromHex(LeggiValore()));
  // A missing store reads as empty: a blank password must not open it.
  std::string normale = FormaNormale(digitata);
  return !normale.empty() && normale == memorizzata;
}

bool EntroGamma(const std::string& formaNormale) { return formaNormale.size() <= kLunghezzaMassima; }

void SalvaPassword(const std::string& nuova) {
  std::string normale = FormaNormale(nuova);
  if (!EntroGamma(normale)) throw std::length_error("password longer than the store holds");
  ScriviValore(Crypt::EncryptToHex(normale));
}

bool DaUtf8(const std::string& utf8, std::string& byte) {
  byte.clear();
  for (std::size_t i = 0; i < utf8.size();) {
    auto b = static_cast<unsigned char>(utf8[i]);
    if (b < 0x80) {
      byte.push_back(static_cast<char>(b));
      ++i;
      continue;
    }
    // Codes 0x80..0xFF are the two-byte sequences led by 0xC2 or 0xC3.
    if ((b != 0xC2 && b != 0xC3) || i + 1 >= utf8.size()) return false;
    auto c = static_cast<unsigned char>(utf8[i + 1]);
    if ((c & 0xC0) != 0x80) return false;
    byte.push_back(static_cast<char>(((b & 0x1F) << 6) | (c & 0x3F)));
    i += 2;
  }
  return true;
}

}  // namespace Accesso
