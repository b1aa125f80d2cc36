#include "core/ranges/Riferimenti.h"

#include <charconv>

#include "core/common/Testo.h"

namespace {

bool Cifra(char c) { return c >= '0' && c <= '9'; }

// The digits and separators of a number token turned into a value, by the
// decimal-comma and thousands rules; none when the grouping is not one of them.
std::optional<double> ValoreDi(const std::string& corpo) {
  std::string intera, decimali;
  const size_t virgola = corpo.find(',');
  if (virgola != std::string::npos) {
    if (corpo.find(',', virgola + 1) != std::string::npos) return std::nullopt;
    decimali = corpo.substr(virgola + 1);
    if (decimali.find('.') != std::string::npos) return std::nullopt;
    const std::string prima = corpo.substr(0, virgola);
    // Points before the comma group thousands: 1-3 digits, then groups of three.
    size_t p = prima.find('.');
    if (p == std::string::npos) {
      intera = prima;
    } else {
      if (p == 0 || p > 3) return std::nullopt;
      intera = prima.substr(0, p);
      while (p != std::string::npos) {
        const size_t q = prima.find('.', p + 1);
        const std::string gruppo = prima.substr(p + 1, (q == std::string::npos ? prima.size() : q) - p - 1);
        if (gruppo.size() != 3) return std::nullopt;
        intera += gruppo;
        p = q;
      }
    }
  } else {
    const size_t punto = corpo.find('.');
    if (punto == std::string::npos) {
      intera = corpo;
    } else if (corpo.find('.', punto + 1) == std::string::npos) {
      intera = corpo.substr(0, punto);
      const std::string dopo = corpo.substr(punto + 1);
      const bool interaZero = intera.find_first_not_of('0') == std::string::npos;
      if (dopo.size() == 3 && !interaZero) {
        // "150.000": a point before exactly three digits groups thousands; a
        // leading group longer than three digits could be either, so it is not read.
        if (intera.size() > 3) return std::nullopt;
        intera += dopo;
      } else {
        decimali = dopo;
      }
    } else {
      // Several points: thousands groups only ("1.500.000").
      if (punto > 3) return std::nullopt;
      intera = corpo.substr(0, punto);
      size_t p = punto;
      while (p != std::string::npos) {
        const size_t q = corpo.find('.', p + 1);
        const std::string gruppo = corpo.substr(p + 1, (q == std::string::npos ? corpo.size() : q) - p - 1);
        if (gruppo.size() != 3) return std::nullopt;
        intera += gruppo;
        p = q;
      }
      if (intera.find_first_not_of('0') == std::string::npos) return std::nullopt;
    }
  }
  if (intera.empty()) return std::nullopt;
  std::string normale = intera;
  if (!decimali.empty()) normale += "." + decimali;
  double v = 0;
  const auto [fine, errore] = std::from_chars(normale.data(), normale.data() + normale.size(), v);
  if (errore != std::errc() || fine != normale.data() + normale.size()) return std::nullopt;
  return v;
}

// A number at i (optional sign, digits, "." and "," each between digits).
// On success i is moved past it.
std::optional<double> NumeroIn(const std::string& s, size_t& i) {
  size_t j = i;
  bool negativo = false;
  if (j < s.size() && (s[j] == '-' || s[j] == '+')) {
    negativo = s[j] == '-';
    ++j;
  }
  if (j >= s.size() || !Cifra(s[j])) return std::nullopt;
  const size_t inizio = j;
  while (j < s.size()) {
    if (Cifra(s[j])) {
      ++j;
    } else if ((s[j] == '.' || s[j] == ',') && j + 1 < s.size() && Cifra(s[j + 1])) {
      ++j;
    } else {
      break;
    }
  }
  const auto v = ValoreDi(s.substr(inizio, j - inizio));
  if (!v) return std::nullopt;
  i = j;
  return negativo ? -*v : *v;
}

}  // namespace

std::optional<double> LeggiNumero(const std::string& testo) {
  const std::string s = Testo::Trim(testo);
  size_t i = 0;
  const auto v = NumeroIn(s, i);
  if (!v || i != s.size()) return std::nullopt;
  return v;
}

const char* SegnoValutazione(TValutazione v) {
  switch (v) {
    case TValutazione::Superiore:
      return "\xE2\x96\xB2";
    case TValutazione::Inferiore:
      return "\xE2\x96\xBC";
    case TValutazione::Nella:
      return "\xE2\x9C\x93";
    case TValutazione::Difforme:
      return "\xE2\x97\x8F";
    case TValutazione::NonValutabile:
      break;
  }
  return "";
}

const char* SegnoFuori(TValutazione v) { return v == TValutazione::Nella ? "" : SegnoValutazione(v); }
