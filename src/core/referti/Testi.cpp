#include "core/referti/Testi.h"

#include "core/common/Testo.h"
#include "core/common/Utf8.h"

namespace Testi {

bool ParolaDaUtf8(const std::string& utf8, std::string& parola) {
  static const struct {
    const char* da;
    const char* a;
  } kSostituzioni[] = {
      {"\xE2\x86\x91", "H"},   {"\xE2\x86\x93", "L"},     // arrows up and down
      {"\xE2\x96\xB2", "H"},   {"\xE2\x96\xBC", "L"},     // triangles up and down
      {"\xE2\x96\xB4", "H"},   {"\xE2\x96\xBE", "L"},     // small triangles up and down
      {"\xE2\x89\xA4", "<="},  {"\xE2\x89\xA5", ">="},    // less or equal, greater or equal
      {"\xE2\x88\x92", "-"},   {"\xCE\xBC", "\xC2\xB5"},  // minus sign, Greek mu to micro sign
      {"\xEF\xAC\x80", "ff"},  {"\xEF\xAC\x81", "fi"},   {"\xEF\xAC\x82", "fl"},
      {"\xEF\xAC\x83", "ffi"}, {"\xEF\xAC\x84", "ffl"},
  };
  std::string s = utf8;
  for (const auto& k : kSostituzioni) {
    const std::string da = k.da;
    for (size_t p = s.find(da); p != std::string::npos; p = s.find(da, p)) {
      s.replace(p, da.size(), k.a);
      p += std::char_traits<char>::length(k.a);
    }
  }
  std::string r;
  if (!Utf8::A1252(s, r)) return false;
  parola = Testo::Trim(r);
  return !parola.empty();
}

bool FontGrassetto(const std::string& nome) {
  // An embedded subset's name begins with six random capitals and a "+".
  std::string n = Testo::MaiuscoleAscii(nome);
  if (n.size() > 7 && n[6] == '+') n.erase(0, 7);
  for (const char* peso : {"BOLD", "BLACK", "HEAVY", "DEMI", "SEMIB"})
    if (n.find(peso) != std::string::npos) return true;
  // "Arial,Bd", "Univers-Bd"
  const size_t bd = n.find("BD");
  return bd != std::string::npos && bd > 0 && (n[bd - 1] == '-' || n[bd - 1] == ',');
}

std::string Piega(const std::string& s) { return Testo::Piega(s, Testo::kPiegaDuePunti); }

}  // namespace Testi
