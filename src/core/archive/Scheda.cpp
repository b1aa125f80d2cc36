/*
 * Maps each field to a fixed slice of the 2498-byte record and reads or writes it as a length byte
 * followed by text bytes. InfoCampo indexes this table by the enum's value, so the table's order
 * must follow Campo's.
 */
#include "core/archive/Scheda.h"

#include <algorithm>
#include <cstring>

#include "core/common/Testo.h"

namespace {
// Each offset is the previous one plus its capacity plus one: Paziente takes bytes 0 to 50, so
// CodFisc's length byte is at 51.
constexpr TCampoInfo kCampi[kNumCampi] = {
    {"Paziente", 0, 50},   {"CodFisc", 51, 16},   {"NumRef", 68, 20},     {"DataRef", 89, 10},
    {"Data", 100, 10},     {"Esame", 111, 120},   {"Risultato", 232, 50}, {"UM", 283, 50},
    {"Rife", 334, 50},     {"Esito", 385, 50},    {"Commento", 436, 250}, {"Firmatario", 687, 50},
    {"Note", 738, 250},    {"Allarme", 989, 2},   {"File01", 992, 250},   {"File02", 1243, 250},
    {"File03", 1494, 250}, {"Desc01", 1745, 250}, {"Desc02", 1996, 250},  {"Desc03", 2247, 250}};
static_assert(2247 + 251 == TScheda::kDimensione, "field table must fill the record");
}  // namespace

const TCampoInfo& InfoCampo(Campo c) { return kCampi[static_cast<int>(c)]; }

TScheda::TScheda() = default;

std::string TScheda::Leggi(Campo c) const {
  const TCampoInfo& f = InfoCampo(c);
  // Clamping keeps a damaged length byte from reading into the next field.
  std::size_t len = std::min<std::size_t>(byte_[f.offset], f.capacita);
  const char* p = reinterpret_cast<const char*>(byte_.data() + f.offset + 1);
  return Testo::Trim(std::string(p, len));
}

void TScheda::Scrivi(Campo c, const std::string& testo) {
  const TCampoInfo& f = InfoCampo(c);
  std::string t = Testo::Trim(testo);
  if (t.size() > f.capacita) t.resize(f.capacita);
  // The bytes after the text are zeroed, so a rewritten field keeps nothing of the old one.
  std::memset(byte_.data() + f.offset, 0, f.capacita + 1);
  byte_[f.offset] = static_cast<unsigned char>(t.size());
  std::memcpy(byte_.data() + f.offset + 1, t.data(), t.size());
}
