#include "core/referti/Leggibilita.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "core/referti/Testi.h"

namespace Leggibilita {

namespace {

// Below this many characters a page says too little to be judged.
constexpr int kMinimoCaratteri = 60;
// A printed page's characters are nearly all letters, digits and usual
// signs; soup mixes in symbols and control codes. Share measured on the
// sample reports: 0.99 and more.
constexpr double kQuotaUsuali = 0.90;
// Vowels among the letters: Italian prose about 0.47, a report with codes
// and units 0.30-0.45; a shifted alphabet leaves about 0.15. Judged only on
// pages with enough letters for the share to mean something.
constexpr int kMinimoLettere = 150;
constexpr double kMinimoVocali = 0.20;
constexpr double kMassimoVocali = 0.70;
// A page of this many words names at least one word of a report.
constexpr int kMinimoParole = 25;

// The next code point of UTF-8 text at `i`, 0xFFFD for a broken sequence.
std::uint32_t Prossimo(const std::string& s, size_t& i) {
  const unsigned char c = static_cast<unsigned char>(s[i++]);
  int seguono = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
  if (seguono < 0) return 0xFFFD;
  std::uint32_t cp = seguono == 0 ? c : c & (0x3F >> seguono);
  for (; seguono > 0; --seguono) {
    if (i >= s.size() || (static_cast<unsigned char>(s[i]) >> 6) != 2) return 0xFFFD;
    cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
  }
  return cp;
}

bool Lettera(std::uint32_t c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
         (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7);
}

bool Vocale(std::uint32_t c) {
  if (c < 0x80) return std::strchr("aeiouAEIOU", static_cast<int>(c)) != nullptr;
  // The accented vowels of Latin-1: À-Æ È-Ï Ò-Ö Ø-Ü and their small forms.
  const std::uint32_t p = c >= 0xE0 && c <= 0xFF ? c - 0x20 : c;
  return (p >= 0xC0 && p <= 0xC6) || (p >= 0xC8 && p <= 0xCF) || (p >= 0xD2 && p <= 0xD6) ||
         (p >= 0xD8 && p <= 0xDC);
}

// Signs a laboratory report prints, beside letters and digits.
bool Segno(std::uint32_t c) {
  if (c < 0x80) return c > 0x20 && c < 0x7F;  // ASCII punctuation
  static const std::uint32_t kSegni[] = {
      0xB0,   0xB5,   0xB2,   0xB3,   0xB1,   0xBA,   0xAA,   0xAB,   0xBB,
      0xB7,   0xA7,   0xD7,  // ° µ ² ³ ± º ª « » · § ×
      0x3BC,  0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2026,  // μ – — ‘ ’ “ ” • …
      0x2212, 0x2264, 0x2265, 0x2190, 0x2191, 0x2192, 0x2193, 0x25B2, 0x25BC,  // − ≤ ≥ arrows, triangles
      0x25B4, 0x25BE, 0x20AC, 0x2030, 0xFB00, 0xFB01, 0xFB02, 0xFB03, 0xFB04,  // € ‰ ligatures
      0x2C6,  0x2DC};  // ˆ ˜ as some typesetters set ^ ~
  return std::find(std::begin(kSegni), std::end(kSegni), c) != std::end(kSegni);
}

// Words found on every kind of report page: Italian function words, the
// labels of the header and of the table, common units.
bool Nota(const std::string& parola) {
  static const char* const kNote[] = {
      "di",        "del",         "della",    "dei",     "delle",       "e",         "il",
      "la",        "le",          "per",      "in",      "da",          "con",       "non",
      "a",         "al",          "data",     "nome",    "cognome",     "nato",      "paziente",
      "referto",   "esame",       "esami",    "analisi", "risultato",   "risultati", "valore",
      "valori",    "riferimento", "unita",    "pagina",  "laboratorio", "dott",      "dott.",
      "dott.ssa",  "sig",         "sig.",     "sig.ra",  "n.",          "mg/dl",     "g/dl",
      "u/l",       "mmol/l",      "%",        "ng/ml",   "fl",          "pg",        "prelievo",
      "codice",    "fiscale",     "c.f.",     "medico",  "direttore",   "emocromo",  "chimica",
      "urine",     "negativo",    "positivo", "assente", "globuli",     "glucosio",  "colesterolo",
      "creatinina"};
  std::string w;
  if (!Testi::ParolaDaUtf8(parola, w)) return false;
  w = Testi::Piega(w);
  return std::any_of(std::begin(kNote), std::end(kNote), [&](const char* n) { return w == n; });
}

}  // namespace

TEsame Esamina(const std::vector<std::string>& paroleUtf8) {
  TEsame e;
  for (const std::string& p : paroleUtf8) {
    ++e.parole;
    e.note += Nota(p);
    for (size_t i = 0; i < p.size();) {
      const std::uint32_t c = Prossimo(p, i);
      if (c == ' ') continue;
      ++e.caratteri;
      const bool lettera = Lettera(c);
      e.lettere += lettera;
      e.vocali += lettera && Vocale(c);
      e.usuali += lettera || (c >= '0' && c <= '9') || Segno(c);
    }
  }
  if (e.caratteri < kMinimoCaratteri) return e;
  if (e.usuali < kQuotaUsuali * e.caratteri) e.leggibile = false;
  if (e.lettere >= kMinimoLettere &&
      (e.vocali < kMinimoVocali * e.lettere || e.vocali > kMassimoVocali * e.lettere))
    e.leggibile = false;
  if (e.parole >= kMinimoParole && e.note == 0) e.leggibile = false;
  return e;
}

}  // namespace Leggibilita
