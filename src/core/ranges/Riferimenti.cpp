#include "core/ranges/Riferimenti.h"

#include <charconv>
#include <cstring>
#include <initializer_list>

#include "core/common/Testo.h"

namespace {

bool Cifra(char c) { return c >= '0' && c <= '9'; }
bool Spazio(char c) { return static_cast<unsigned char>(c) <= 32; }

void SaltaSpazi(const std::string& s, size_t& i) {
  while (i < s.size() && Spazio(s[i])) ++i;
}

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

// What may follow a number: nothing, or a unit or flag ("g/dL", "*", "H",
// "x10^9/L"). Not another number, a separator or the word that joins a range.
bool CodaAmmessa(const std::string& s, size_t i) {
  SaltaSpazi(s, i);
  if (i >= s.size()) return true;
  const unsigned char c = static_cast<unsigned char>(s[i]);
  if (Cifra(s[i]) || std::strchr("-+.,<>=", c) || c == 0x96 || c == 0x97 || c == 0xF7) return false;
  size_t fine = i;
  while (fine < s.size() && !Spazio(s[fine])) ++fine;
  const std::string parola = s.substr(i, fine - i);
  return parola != "a" && parola != "e" && parola != "al";
}

// A word of the folded text at i, followed by a blank or a digit; i moved past it.
bool Parola(const std::string& s, size_t& i, const char* parola) {
  const size_t n = std::strlen(parola);
  if (s.compare(i, n, parola) != 0) return false;
  if (i + n < s.size() && !Spazio(s[i + n]) && !Cifra(s[i + n]) && s[i + n] != '-' && s[i + n] != '+')
    return false;
  i += n;
  SaltaSpazi(s, i);
  return true;
}

bool Simbolo(const std::string& s, size_t& i, const char* simbolo) {
  const size_t n = std::strlen(simbolo);
  if (s.compare(i, n, simbolo) != 0) return false;
  i += n;
  SaltaSpazi(s, i);
  return true;
}

TEstremo Finito(double v, bool incluso) { return {true, v, incluso}; }

enum class TVerso { Sotto, SottoUguale, Sopra, SopraUguale };

TIntervalloValori Aperto(TVerso verso, double v) {
  TIntervalloValori r;
  switch (verso) {
    case TVerso::Sotto: r.max = Finito(v, false); break;
    case TVerso::SottoUguale: r.max = Finito(v, true); break;
    case TVerso::Sopra: r.min = Finito(v, false); break;
    case TVerso::SopraUguale: r.min = Finito(v, true); break;
  }
  return r;
}

struct TPrefisso {
  const char* testo;
  bool parola;
  TVerso verso;
};

// Symbols first, longest first, so "<=" is not read as "<".
const TPrefisso kSimboli[] = {
    {"<=", false, TVerso::SottoUguale}, {"\xE2\x89\xA4", false, TVerso::SottoUguale},
    {"<", false, TVerso::Sotto},        {">=", false, TVerso::SopraUguale},
    {"\xE2\x89\xA5", false, TVerso::SopraUguale}, {">", false, TVerso::Sopra},
};
const TPrefisso kParole[] = {
    {"inferiore a", true, TVerso::Sotto},  {"minore di", true, TVerso::Sotto},
    {"fino a", true, TVerso::SottoUguale}, {"superiore a", true, TVerso::Sopra},
    {"maggiore di", true, TVerso::Sopra},  {"oltre", true, TVerso::Sopra},
};

// An open value at the start of the folded text: a prefix, a number, an allowed tail.
std::optional<TIntervalloValori> ApertoIn(const std::string& s, bool conParole) {
  auto prova = [&](const TPrefisso& p) -> std::optional<TIntervalloValori> {
    size_t i = 0;
    if (!(p.parola ? Parola(s, i, p.testo) : Simbolo(s, i, p.testo))) return std::nullopt;
    const auto v = NumeroIn(s, i);
    if (!v || !CodaAmmessa(s, i)) return std::nullopt;
    return Aperto(p.verso, *v);
  };
  for (const auto& p : kSimboli)
    if (s.compare(0, std::strlen(p.testo), p.testo) == 0) return prova(p);
  if (conParole)
    for (const auto& p : kParole)
      if (auto r = prova(p)) return r;
  return std::nullopt;
}

std::string Piegato(const std::string& testo) { return Testo::MinuscoleAscii(Testo::Trim(testo)); }

// Whether every value of r lies within rif.
bool Contenuto(const TIntervalloValori& r, const TIntervalloValori& rif) {
  const bool sotto = !rif.min.finito ||
                     (r.min.finito && (r.min.valore > rif.min.valore ||
                                       (r.min.valore == rif.min.valore && (rif.min.incluso || !r.min.incluso))));
  const bool sopra = !rif.max.finito ||
                     (r.max.finito && (r.max.valore < rif.max.valore ||
                                       (r.max.valore == rif.max.valore && (rif.max.incluso || !r.max.incluso))));
  return sotto && sopra;
}

// Whether every value of r lies below the lower end of rif.
bool TuttoSotto(const TIntervalloValori& r, const TIntervalloValori& rif) {
  return rif.min.finito && r.max.finito &&
         (r.max.valore < rif.min.valore ||
          (r.max.valore == rif.min.valore && (!r.max.incluso || !rif.min.incluso)));
}

bool TuttoSopra(const TIntervalloValori& r, const TIntervalloValori& rif) {
  return rif.max.finito && r.min.finito &&
         (r.min.valore > rif.max.valore ||
          (r.min.valore == rif.max.valore && (!r.min.incluso || !rif.max.incluso)));
}

}  // namespace

std::optional<double> LeggiNumero(const std::string& testo) {
  const std::string s = Testo::Trim(testo);
  size_t i = 0;
  const auto v = NumeroIn(s, i);
  if (!v || i != s.size()) return std::nullopt;
  return v;
}

std::optional<TIntervalloValori> LeggiRisultato(const std::string& testo) {
  const std::string s = Piegato(testo);
  if (auto aperto = ApertoIn(s, false)) return aperto;
  size_t i = 0;
  const auto v = NumeroIn(s, i);
  if (!v || !CodaAmmessa(s, i)) return std::nullopt;
  return TIntervalloValori{Finito(*v, true), Finito(*v, true)};
}

std::optional<TIntervalloValori> LeggiRiferimento(const std::string& testo) {
  const std::string s = Piegato(testo);
  if (s.empty()) return std::nullopt;
  if (auto aperto = ApertoIn(s, true)) return aperto;

  // A range: "a - b", "da a a b", "tra a e b".
  size_t i = 0;
  const char* congiunzione = nullptr;
  if (Parola(s, i, "da")) {
    congiunzione = "a";
  } else if (Parola(s, i, "tra")) {
    congiunzione = "e";
  }
  const auto a = NumeroIn(s, i);
  if (!a) return std::nullopt;
  SaltaSpazi(s, i);
  if (congiunzione) {
    if (!Parola(s, i, congiunzione)) return std::nullopt;
  } else {
    if (i >= s.size()) return std::nullopt;
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c != '-' && c != 0x96 && c != 0x97 && c != 0xF7) return std::nullopt;
    ++i;
    SaltaSpazi(s, i);
  }
  const auto b = NumeroIn(s, i);
  if (!b || !CodaAmmessa(s, i) || *b < *a) return std::nullopt;
  return TIntervalloValori{Finito(*a, true), Finito(*b, true)};
}

TValutazione ValutaRisultato(const std::string& risultato, const std::string& riferimento) {
  if (const auto rif = LeggiRiferimento(riferimento)) {
    const auto r = LeggiRisultato(risultato);
    if (!r) return TValutazione::NonValutabile;
    if (Contenuto(*r, *rif)) return TValutazione::Nella;
    if (TuttoSotto(*r, *rif)) return TValutazione::Inferiore;
    if (TuttoSopra(*r, *rif)) return TValutazione::Superiore;
    return TValutazione::NonValutabile;
  }
  const std::string r = Piegato(risultato);
  const std::string rif = Piegato(riferimento);
  if (r.empty() || rif.empty()) return TValutazione::NonValutabile;
  if (r == rif) return TValutazione::Nella;
  if (rif == "negativo" || rif == "assente") {
    for (const char* diverso : {"positivo", "presente", "tracce", "+"})
      if (r == diverso) return TValutazione::Difforme;
  }
  return TValutazione::NonValutabile;
}

const char* SegnoValutazione(TValutazione v) {
  switch (v) {
    case TValutazione::Superiore: return "\xE2\x96\xB2";
    case TValutazione::Inferiore: return "\xE2\x96\xBC";
    case TValutazione::Nella: return "\xE2\x9C\x93";
    case TValutazione::Difforme: return "\xE2\x97\x8F";
    case TValutazione::NonValutabile: break;
  }
  return "";
}
