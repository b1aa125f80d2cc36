#include "core/common/Utf8.h"

#include "core/common/Testo.h"

namespace Utf8 {

bool A1252(const std::string& utf8, std::string& byte) {
  byte.clear();
  byte.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    int seguito = 0;
    char32_t c = 0;
    if (b < 0x80) {
      c = b;
    } else if (b >= 0xC2 && b <= 0xDF) {
      seguito = 1;
      c = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
      seguito = 2;
      c = b & 0x0F;
    } else if (b >= 0xF0 && b <= 0xF4) {
      seguito = 3;
      c = b & 0x07;
    } else {
      return false;
    }
    if (i + static_cast<std::size_t>(seguito) >= utf8.size()) return false;
    for (int k = 1; k <= seguito; ++k) {
      const auto t = static_cast<unsigned char>(utf8[i + static_cast<std::size_t>(k)]);
      if ((t & 0xC0) != 0x80) return false;
      c = (c << 6) | (t & 0x3F);
    }
    // Overlong forms, surrogates and codes beyond Unicode are not UTF-8.
    if ((seguito == 2 && c < 0x800) || (seguito == 3 && (c < 0x10000 || c > 0x10FFFF)) ||
        (c >= 0xD800 && c <= 0xDFFF))
      return false;
    byte.push_back(static_cast<char>(Testo::ACp1252(c)));
    i += static_cast<std::size_t>(seguito) + 1;
  }
  return true;
}

std::string Da1252(const std::string& byte) {
  std::string s;
  s.reserve(byte.size());
  for (unsigned char b : byte) {
    const char32_t c = Testo::DaCp1252(b);
    if (c < 0x80) {
      s.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      s.push_back(static_cast<char>(0xC0 | (c >> 6)));
      s.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      s.push_back(static_cast<char>(0xE0 | (c >> 12)));
      s.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      s.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return s;
}

}  // namespace Utf8
