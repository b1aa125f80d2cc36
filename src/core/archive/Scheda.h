#pragma once
// TScheda: one archived test, 2498 bytes of twenty length-prefixed
// Windows-1252 text fields laid end to end.
#include <array>
#include <cstddef>
#include <string>

enum class Campo {
  Paziente,
  CodFisc,
  NumRef,
  DataRef,
  Data,
  Esame,
  Risultato,
  UM,
  Rife,
  Esito,
  Commento,
  Firmatario,
  Note,
  Allarme,
  File01,
  File02,
  File03,
  Desc01,
  Desc02,
  Desc03
};
inline constexpr int kNumCampi = 20;

struct TCampoInfo {
  const char* nome;
  std::size_t offset;    // of the length byte
  std::size_t capacita;  // characters; the field takes capacita + 1 bytes
};
const TCampoInfo& InfoCampo(Campo c);

// The two texts the alarm flag holds, as Windows-1252 bytes.
inline constexpr const char* kAllarmeSi = "S\xEC";
inline constexpr const char* kAllarmeNo = "No";

class TScheda {
 public:
  static constexpr std::size_t kDimensione = 2498;

  TScheda();  // every field empty

  // The field's text: its bytes, trimmed. A length byte beyond the field's
  // capacity (a damaged file) is read as the capacity.
  std::string Leggi(Campo c) const;
  // Stores the trimmed text, cut to the field's capacity.
  void Scrivi(Campo c, const std::string& testo);

  const std::array<unsigned char, kDimensione>& Byte() const { return byte_; }
  std::array<unsigned char, kDimensione>& Byte() { return byte_; }

 private:
  std::array<unsigned char, kDimensione> byte_{};
};
