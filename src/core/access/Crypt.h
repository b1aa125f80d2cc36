#pragma once
// The cipher of the password store. Its three constants define the store
// format: every program and tool that reads or writes a store uses these.
//
// Characters are bytes (codes 0..255). Each byte is combined with the high
// byte of a 16-bit key state that is fed, after each step, with the
// enciphered byte. This only hides the password from a casual look.
#include <cstdint>
#include <stdexcept>
#include <string>

namespace Crypt {

inline constexpr std::uint16_t kSeme = 0x9E37;            // key state at the start of every call
inline constexpr std::uint16_t kMoltiplicatore = 0x6F4D;  // key step: (K + c) * kMoltiplicatore + kAddendo
inline constexpr std::uint16_t kAddendo = 0x2B1D;

// A hex text holding a pair that is not two hexadecimal digits.
class EConversione : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Two upper-case hex digits per byte of `chiaro`. Never fails.
std::string EncryptToHex(const std::string& chiaro);

// The bytes back from their hex text. Upper- and lower-case digits are read
// alike; a last single digit is ignored. Throws EConversione, before producing
// anything, when a pair is not hexadecimal.
std::string DecryptFromHex(const std::string& hex);

}  // namespace Crypt
