/*
 * Turns password bytes into hex cipher text and back with a running key: each byte is XORed with
 * the high byte of a 16-bit state that starts at kSeme on every call and is then advanced by
 * Avanza with the enciphered byte. Since both directions feed the key the enciphered byte,
 * DecryptFromHex rebuilds the same key sequence from the cipher text alone.
 */
#include "core/access/Crypt.h"

#include <vector>

namespace Crypt {
namespace {
std::uint16_t Avanza(std::uint16_t k, unsigned char c) {
  // Unsigned 16-bit arithmetic: the products wrap modulo 65536 by the final cast.
  unsigned int x = (static_cast<unsigned int>(k) + c) & 0xFFFFu;
  return static_cast<std::uint16_t>(x * kMoltiplicatore + kAddendo);
}

int ValoreCifra(char h) {
  if (h >= '0' && h <= '9') return h - '0';
  if (h >= 'A' && h <= 'F') return h - 'A' + 10;
  if (h >= 'a' && h <= 'f') return h - 'a' + 10;
  return -1;
}
}  // namespace

std::string EncryptToHex(const std::string& chiaro) {
  static const char kCifre[] = "0123456789ABCDEF";
  std::string hex;
  hex.reserve(chiaro.size() * 2);
  std::uint16_t k = kSeme;
  for (char ch : chiaro) {
    // From the starting state 0x9E37, a first 'A' (0x41) becomes 0x41 ^ 0x9E = 0xDF, written as
    // "DF".
    auto c = static_cast<unsigned char>(static_cast<unsigned char>(ch) ^ (k >> 8));
    hex.push_back(kCifre[c >> 4]);
    hex.push_back(kCifre[c & 0x0F]);
    k = Avanza(k, c);
  }
  return hex;
}

std::string DecryptFromHex(const std::string& hex) {
  const std::size_t m = hex.size() / 2;
  std::vector<unsigned char> cifrati(m);
  for (std::size_t i = 0; i < m; ++i) {
    int alta = ValoreCifra(hex[2 * i]);
    int bassa = ValoreCifra(hex[2 * i + 1]);
    if (alta < 0 || bassa < 0)
      throw EConversione("'" + hex.substr(2 * i, 2) + "' is not a valid hexadecimal pair");
    cifrati[i] = static_cast<unsigned char>(alta * 16 + bassa);
  }
  std::string chiaro;
  chiaro.reserve(m);
  std::uint16_t k = kSeme;
  for (unsigned char c : cifrati) {
    chiaro.push_back(static_cast<char>(c ^ (k >> 8)));
    // Fed with c, the enciphered byte, as EncryptToHex does.
    k = Avanza(k, c);
  }
  return chiaro;
}

}  // namespace Crypt
