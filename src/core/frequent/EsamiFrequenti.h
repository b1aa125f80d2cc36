#pragma once
// The frequent-exams list: one line per exam with its unit of measure and
// reference values in fixed columns. Readers take the fields by position, so
// a line saved with its padding and the same line trimmed read alike.
#include <cstddef>
#include <string>
#include <vector>

namespace EsamiFrequenti {

inline constexpr std::size_t kLarghezzaEsame = 50;
inline constexpr std::size_t kLarghezzaUM = 25;
inline constexpr std::size_t kLarghezzaRife = 25;
// Exam, "  UM: ", unit, "  Rif. ", reference values.
inline constexpr std::size_t kLarghezzaRiga = kLarghezzaEsame + 6 + kLarghezzaUM + 7 + kLarghezzaRife;

struct TVoce {
  std::string esame;
  std::string um;
  std::string rife;
};

// The line of a new entry: each field trimmed, filled and cut to its column.
std::string Riga(const std::string& esame, const std::string& um, const std::string& rife);
// The three fields of a line, each trimmed; columns past the end of a short
// line give empty text, and the literal columns are skipped whatever they hold.
TVoce Dividi(const std::string& riga);

// The file's text as Windows-1252 lines, each trimmed. A byte-order mark
// selects UTF-8 or UTF-16 (LE/BE); characters the code page lacks become "?".
std::vector<std::string> Decodifica(const std::string& contenuto);
// The lines of the file; none when it is missing. Other failures throw.
std::vector<std::string> Carica(const std::string& path);
// Writes the lines in order, each ended by CR LF, replacing the file in one
// step: a failed save leaves the previous file whole. Throws on failure.
void Salva(const std::string& path, const std::vector<std::string>& righe);

// The list's order: letters a-z compare as A-Z, every other character by its
// code (as an unsigned byte).
bool Precede(const std::string& a, const std::string& b);
// Where a new line goes in a list kept in that order: after its equals.
std::size_t Posizione(const std::vector<std::string>& ordinate, const std::string& riga);

}  // namespace EsamiFrequenti
