#pragma once
// The access password: its store in the program folder, its normal form and
// the check of a typed password. The store is read and written afresh on
// every use; nothing is cached.
#include <cstddef>
#include <string>

namespace Accesso {

inline constexpr const char* kSezione = "Accesso";
inline constexpr const char* kChiave = "Valore";
// The most characters a stored password may have (the store's format holds
// no more), each a byte.
inline constexpr std::size_t kLunghezzaMassima = 255;

// ASCII letters turned to capitals, then characters of code 32 or less
// trimmed from both ends. Passwords are stored and compared in this form.
std::string FormaNormale(const std::string& digitata);

// "Valore" of "Accesso" in the store; empty when the file, the section or the
// key is missing. Throws FileIo::EFileIo when the file cannot be read.
std::string LeggiValore();

// Replaces "Valore" only, keeping the rest of the file; a new store is
// readable by its owner only. All or nothing: throws FileIo::EFileIo and
// leaves the old file in force when the write fails.
void ScriviValore(const std::string& hex);

// Whether the typed password matches the stored one; a blank one never does.
// Throws Crypt::EConversione for a stored value that is not hex,
// FileIo::EFileIo for an unreadable store.
bool PasswordGiusta(const std::string& digitata);

// Whether a password in normal form fits the store.
bool EntroGamma(const std::string& formaNormale);

// Stores the normal form of `nuova`, enciphered. Throws std::length_error
// when it does not fit (see EntroGamma), FileIo::EFileIo when the write fails.
void SalvaPassword(const std::string& nuova);

// UTF-8 text (a command-line argument) as one byte per character; false when
// it is not valid UTF-8 or holds a character above code 255.
bool DaUtf8(const std::string& utf8, std::string& byte);

}  // namespace Accesso
