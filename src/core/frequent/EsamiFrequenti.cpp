/*
 * Reads, writes and orders the list of frequent exams, each line holding an exam name, a unit and
 * a reference range in fixed columns: Riga pads them into place and Dividi cuts them back out.
 * Decodifica turns a file starting with a UTF-8 or UTF-16 byte order mark into Windows-1252 lines
 * and takes any other file as bytes already; Carica and Salva read and replace whole files.
 * Precede orders lines with ASCII letters compared without case, and Posizione uses that order to
 * find where a line goes in a sorted list.
 */
#include "core/frequent/EsamiFrequenti.h"

#include <algorithm>

#include "core/common/FileIo.h"
#include "core/common/Testo.h"
#include "core/lists/Righe.h"

namespace EsamiFrequenti {
namespace {
constexpr const char* kUM = "  UM: ";
constexpr const char* kRife = "  Rif. ";
// After the name's kLarghezzaEsame columns and the six characters of kUM.
constexpr std::size_t kInizioUM = kLarghezzaEsame + 6;             // column 57, 0-based
// After the unit's kLarghezzaUM columns and the seven characters of kRife.
constexpr std::size_t kInizioRife = kInizioUM + kLarghezzaUM + 7;  // column 89, 0-based
constexpr char32_t kSostituto = 0xFFFD;

// Up to `n` characters from `inizio`; nothing when the line is shorter.
std::string Colonna(const std::string& riga, std::size_t inizio, std::size_t n) {
  // substr stops at the end of the line, so a line holding only a name gives an empty unit and
  // range.
  return inizio < riga.size() ? Testo::Trim(riga.substr(inizio, n)) : std::string();
}

// Only ASCII letters are raised; accented letters compare by their byte value.
unsigned char Maiuscola(unsigned char c) {
  return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 32) : c;
}

bool Inizia(const std::string& s, const char* bom, std::size_t n) { return s.compare(0, n, bom, n) == 0; }

// UTF-8 into code points; a malformed sequence is one replacement character.
std::u32string DaUtf8(const std::string& s, std::size_t i) {
  std::u32string out;
  out.reserve(s.size());
  while (i < s.size()) {
    const auto b = static_cast<unsigned char>(s[i]);
    std::size_t seguiti = 0;
    // `minimo` is the smallest code point each length may carry, so overlong forms fail: C0 80
    // decodes to 0, below 0x80, and becomes U+FFFD.
    char32_t c = 0, minimo = 0;
    if (b < 0x80) {
      out.push_back(b);
      ++i;
      continue;
    } else if ((b & 0xE0) == 0xC0) {
      seguiti = 1, c = b & 0x1F, minimo = 0x80;
    } else if ((b & 0xF0) == 0xE0) {
      seguiti = 2, c = b & 0x0F, minimo = 0x800;
    } else if ((b & 0xF8) == 0xF0) {
      seguiti = 3, c = b & 0x07, minimo = 0x10000;
    } else {
      // A stray continuation byte, or F8..FF, stands alone as one replacement.
      out.push_back(kSostituto);
      ++i;
      continue;
    }
    std::size_t k = 1;
    // The loop also stops at the end of the text, leaving k <= seguiti for a character cut short.
    for (; k <= seguiti && i + k < s.size(); ++k) {
      const auto t = static_cast<unsigned char>(s[i + k]);
      if ((t & 0xC0) != 0x80) break;
      c = (c << 6) | (t & 0x3F);
    }
    // E2 28 gives U+FFFD, and the "(" is then read as a character of its own.
    if (k <= seguiti || c < minimo || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
      out.push_back(kSostituto);
      i += k;  // the bytes read so far; a non-continuation byte starts afresh
      continue;
    }
    out.push_back(c);
    i += k;
  }
  return out;
}

// UTF-16 into code points; an unpaired surrogate is a replacement character
// and an odd last byte is dropped.
std::u32string DaUtf16(const std::string& s, std::size_t i, bool bigEndian) {
  auto unita = [&](std::size_t p) {
    const auto a = static_cast<unsigned char>(s[p]), b = static_cast<unsigned char>(s[p + 1]);
    return static_cast<char32_t>(bigEndian ? (a << 8) | b : (b << 8) | a);
  };
  std::u32string out;
  out.reserve(s.size() / 2);
  // `i + 1 < s.size()` is what drops an odd last byte.
  for (; i + 1 < s.size(); i += 2) {
    const char32_t u = unita(i);
    // A high surrogate pairs only when a whole unit follows it: D83D DE00 gives 0x10000 + (0x3D <<
    // 10) + 0x200 = U+1F600.
    if (u >= 0xD800 && u <= 0xDBFF && i + 3 < s.size()) {
      const char32_t v = unita(i + 2);
      if (v >= 0xDC00 && v <= 0xDFFF) {
        out.push_back(0x10000 + ((u - 0xD800) << 10) + (v - 0xDC00));
        i += 2;
        continue;
      }
    }
    out.push_back(u >= 0xD800 && u <= 0xDFFF ? kSostituto : u);
  }
  return out;
}

std::string A1252(const std::u32string& testo) {
  std::string s;
  s.reserve(testo.size());
  // Any code point the code page lacks, U+FFFD included, becomes the '?' ACp1252 returns.
  for (char32_t c : testo) s.push_back(static_cast<char>(Testo::ACp1252(c)));
  return s;
}
}  // namespace

std::string Riga(const std::string& esame, const std::string& um, const std::string& rife) {
  return Incolonna(Testo::Trim(esame), kLarghezzaEsame) + kUM + Incolonna(Testo::Trim(um), kLarghezzaUM) +
         kRife + Incolonna(Testo::Trim(rife), kLarghezzaRife);
}

TVoce Dividi(const std::string& riga) {
  return {Colonna(riga, 0, kLarghezzaEsame), Colonna(riga, kInizioUM, kLarghezzaUM),
          Colonna(riga, kInizioRife, kLarghezzaRife)};
}

std::vector<std::string> Decodifica(const std::string& contenuto) {
  std::string testo;
  // Decoding starts past the mark, so it never reaches the lines.
  if (Inizia(contenuto, "\xEF\xBB\xBF", 3))
    testo = A1252(DaUtf8(contenuto, 3));
  else if (Inizia(contenuto, "\xFF\xFE", 2))
    testo = A1252(DaUtf16(contenuto, 2, false));
  else if (Inizia(contenuto, "\xFE\xFF", 2))
    testo = A1252(DaUtf16(contenuto, 2, true));
  else
    testo = contenuto;

  // CR LF, LF or a lone CR end a line; the last line needs no ending.
  std::vector<std::string> righe;
  std::size_t inizio = 0;
  for (std::size_t i = 0; i < testo.size(); ++i) {
    if (testo[i] != '\r' && testo[i] != '\n') continue;
    righe.push_back(Testo::Trim(testo.substr(inizio, i - inizio)));
    // CR LF counts as one ending, so no empty line appears between them; empty lines elsewhere are
    // kept as empty strings.
    if (testo[i] == '\r' && i + 1 < testo.size() && testo[i + 1] == '\n') ++i;
    inizio = i + 1;
  }
  // A text ending in a line break adds no empty last line.
  if (inizio < testo.size()) righe.push_back(Testo::Trim(testo.substr(inizio)));
  return righe;
}

std::vector<std::string> Carica(const std::string& path) {
  std::string contenuto;
  // An empty list when LeggiFile reports false.
  if (!FileIo::LeggiFile(path, contenuto)) return {};
  return Decodifica(contenuto);
}

void Salva(const std::string& path, const std::vector<std::string>& righe) {
  std::string contenuto;
  for (const std::string& r : righe) {
    contenuto += r;
    // Every line, the last one included, ends with CR LF.
    contenuto += "\r\n";
  }
  FileIo::ScriviFileAtomico(path, contenuto);
}

bool Precede(const std::string& a, const std::string& b) {
  // Lines differing only in ASCII case compare equal, neither preceding the other.
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return Maiuscola(static_cast<unsigned char>(x)) < Maiuscola(static_cast<unsigned char>(y));
  });
}

std::size_t Posizione(const std::vector<std::string>& ordinate, const std::string& riga) {
  // upper_bound puts a line after those that compare equal: "GLUCOSIO" in {"Albumina", "glucosio",
  // "Urea"} gives 2.
  return static_cast<std::size_t>(std::upper_bound(ordinate.begin(), ordinate.end(), riga, Precede) -
                                  ordinate.begin());
}

}  // namespace EsamiFrequenti
