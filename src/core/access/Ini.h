#pragma once
// Reading and writing one key of an INI text, in the way the Windows
// private-profile functions do: section and key names compare without regard
// to ASCII case, blanks around names and values are ignored, and a write
// touches only the line of its key.
#include <string>

namespace Ini {

// The value of `chiave` in `sezione`, or the empty text when either is missing.
// The first section and the first key of that name count.
std::string LeggiValore(const std::string& testo, const std::string& sezione, const std::string& chiave);

// `testo` with `chiave` of `sezione` set to `valore`. The key's line is
// rewritten; a missing key is added after the last entry of its section, a
// missing section at the end. Every other line stays byte for byte.
std::string ImpostaValore(const std::string& testo, const std::string& sezione, const std::string& chiave,
                          const std::string& valore);

}  // namespace Ini
