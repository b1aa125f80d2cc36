/*
 * Turns a report read, a drawn page and the pages' sizes into byte strings and back. TScrittura
 * appends a four-byte mark and then each field in native layout; TLettura checks the mark and
 * walks the fields in the same order, checking bounds and values. Its failure sticks, so every
 * later read returns zero. Each decoder fills a local value and assigns its outputs only once
 * Finito shows that every byte was consumed. The encode and decode functions must list their
 * fields in the same order.
 */
#include "core/referti/Scambio.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace Scambio {

namespace {

// A field added to the report must travel too: this fails to compile (on the
// 64-bit library we build with) until the exchange below carries it and the
// sizes here are updated.
#if defined(__GLIBCXX__) && __SIZEOF_POINTER__ == 8
static_assert(sizeof(TReferto) == 232 && sizeof(TRigaReferto) == 328 && sizeof(TRiquadro) == 40,
              "a report field is not exchanged with the reader process");
#endif

// Each kind of answer starts with its own mark.
constexpr char kReferto[4] = {'S', 'R', 'F', '1'};
constexpr char kImmagine[4] = {'S', 'I', 'M', '1'};
constexpr char kMisure[4] = {'S', 'M', 'S', '1'};

// Bytes accumulate in call order: an integer or a double is its native bytes, a flag is one byte 0
// or 1, and a text is its 32-bit length followed by its bytes, so "ab" becomes four length bytes
// holding 2, then 'a' and 'b'.
class TScrittura {
 public:
  explicit TScrittura(const char (&marca)[4]) { s_.append(marca, 4); }
  void Intero(std::uint32_t n) { s_.append(reinterpret_cast<const char*>(&n), sizeof n); }
  void Reale(double d) { s_.append(reinterpret_cast<const char*>(&d), sizeof d); }
  void Vero(bool b) { s_.push_back(b ? 1 : 0); }
  void Testo(const std::string& t) {
    Intero(static_cast<std::uint32_t>(t.size()));
    s_ += t;
  }
  void Byte(const void* p, std::size_t n) { s_.append(static_cast<const char*>(p), n); }
  // Returns the buffer by reference so that callers can move it out; the writer holds nothing
  // useful after that.
  std::string& Fine() { return s_; }

 private:
  std::string s_;
};

// Every read checks the bounds; the first failure sticks.
class TLettura {
 public:
  // A string shorter than four bytes or with another mark starts out failed, so every read from it
  // fails.
  TLettura(const std::string& byte, const char (&marca)[4]) : b_(byte) {
    ok_ = b_.size() >= 4 && std::memcmp(b_.data(), marca, 4) == 0;
    i_ = 4;
  }
  std::uint32_t Intero(std::uint32_t massimo) {
    std::uint32_t n = 0;
    // A count above `massimo` fails the whole reading; the zero returned after any failure keeps
    // the decoders' loops from running on a bogus count.
    if (!Prendi(&n, sizeof n) || n > massimo) ok_ = false;
    return ok_ ? n : 0;
  }
  double Reale() {
    double d = 0;
    // NaN and infinities are refused, so no decoded coordinate or size is ever non-finite.
    if (!Prendi(&d, sizeof d) || !std::isfinite(d)) ok_ = false;
    return ok_ ? d : 0;
  }
  bool Vero() {
    char c = 0;
    // Any byte other than 0 or 1 fails the reading.
    if (!Prendi(&c, 1) || (c != 0 && c != 1)) ok_ = false;
    return ok_ && c == 1;
  }
  std::string Testo() {
    const std::uint32_t n = Intero(kMassimoTesto);
    // `i_` never passes the string's end, so the subtraction cannot wrap; a length claiming more
    // bytes than remain fails.
    if (!ok_ || b_.size() - i_ < n) {
      ok_ = false;
      return std::string();
    }
    i_ += n;
    return b_.substr(i_ - n, n);
  }
  bool Prendi(void* p, std::size_t n) {
    // Assigns false to `ok_` and returns it, which makes the failure stick.
    if (!ok_ || b_.size() - i_ < n) return ok_ = false;
    std::memcpy(p, b_.data() + i_, n);
    i_ += n;
    return true;
  }
  // All read, nothing left over.
  bool Finito() const { return ok_ && i_ == b_.size(); }
  bool Ok() const { return ok_; }

 private:
  // Only a reference is held: the bytes must outlive the reader, which each decoder uses only
  // within its own call.
  const std::string& b_;
  std::size_t i_ = 0;
  bool ok_ = false;
};

}  // namespace

// The fields go out in exactly the order the decoder below reads them; a field moved in one place
// must move in the other.
std::string Referto(TLetturaReferto lettura, const TReferto& r, const std::string& motivo) {
  TScrittura s(kReferto);
  s.Intero(static_cast<std::uint32_t>(lettura));
  s.Testo(motivo);
  for (const std::string* t :
       {&r.paziente, &r.codFisc, &r.dataPrelievo, &r.dataReferto, &r.numero, &r.firmatario})
    s.Testo(*t);
  s.Vero(r.letturaOcr);
  s.Vero(r.strutturato);
  s.Vero(r.testoIllegibile);
  s.Vero(r.caratteriNonValidi);
  // Counts only: a document of more pages than the bound says the bound.
  for (int n : {r.pagine, r.pagineImmagine})
    s.Intero(static_cast<std::uint32_t>(std::clamp<long long>(n, 0, static_cast<long long>(kMassimePagine))));
  s.Vero(r.ocrMancante);
  s.Intero(static_cast<std::uint32_t>(r.righe.size()));
  for (const TRigaReferto& riga : r.righe) {
    for (const std::string* t : {&riga.esame, &riga.risultato, &riga.um, &riga.riferimento, &riga.segnoLab,
                                 &riga.risultatoIntero, &riga.umIntera, &riga.riferimentoIntero, &riga.loinc})
      s.Testo(*t);
    s.Vero(riga.daVerificare);
    s.Vero(riga.critico);
    s.Intero(static_cast<std::uint32_t>(riga.riquadri.size()));
    for (const TRiquadro& q : riga.riquadri) {
      s.Intero(static_cast<std::uint32_t>(q.pagina));
      for (double d : {q.x0, q.y0, q.x1, q.y1}) s.Reale(d);
    }
  }
  return std::move(s.Fine());
}

// The outputs are reset first, so a false return leaves them empty with NonLeggibile.
bool Referto(const std::string& byte, TLetturaReferto& lettura, TReferto& referto, std::string& motivo) {
  lettura = TLetturaReferto::NonLeggibile;
  referto = TReferto();
  motivo.clear();
  TLettura l(byte, kReferto);
  // The bound is NienteRiconosciuto's value, so any integer above it fails the reading.
  const std::uint32_t esito = l.Intero(static_cast<std::uint32_t>(TLetturaReferto::NienteRiconosciuto));
  TReferto r;
  const std::string m = l.Testo();
  for (std::string* t : {&r.paziente, &r.codFisc, &r.dataPrelievo, &r.dataReferto, &r.numero, &r.firmatario})
    *t = l.Testo();
  r.letturaOcr = l.Vero();
  r.strutturato = l.Vero();
  r.testoIllegibile = l.Vero();
  r.caratteriNonValidi = l.Vero();
  r.pagine = static_cast<int>(l.Intero(kMassimePagine));
  r.pagineImmagine = static_cast<int>(l.Intero(kMassimePagine));
  r.ocrMancante = l.Vero();
  const std::uint32_t righe = l.Intero(kMassimeRighe);
  // The loop stops at the first failed read instead of running through a large bogus count.
  for (std::uint32_t i = 0; i < righe && l.Ok(); ++i) {
    TRigaReferto riga;
    for (std::string* t : {&riga.esame, &riga.risultato, &riga.um, &riga.riferimento, &riga.segnoLab,
                           &riga.risultatoIntero, &riga.umIntera, &riga.riferimentoIntero, &riga.loinc})
      *t = l.Testo();
    riga.daVerificare = l.Vero();
    riga.critico = l.Vero();
    const std::uint32_t riquadri = l.Intero(kMassimiRiquadri);
    for (std::uint32_t j = 0; j < riquadri && l.Ok(); ++j) {
      TRiquadro q;
      q.pagina = static_cast<int>(l.Intero(kMassimePagine));
      q.x0 = l.Reale();
      q.y0 = l.Reale();
      q.x1 = l.Reale();
      q.y1 = l.Reale();
      riga.riquadri.push_back(q);
    }
    r.righe.push_back(std::move(riga));
  }
  // False on any failed read or on bytes left over after the last row.
  if (!l.Finito()) return false;
  lettura = static_cast<TLetturaReferto>(esito);
  referto = std::move(r);
  motivo = m;
  return true;
}

// No pixel count is written: the decoder derives it from width times height, at four bytes a
// pixel.
std::string Immagine(const TImmaginePagina& immagine) {
  TScrittura s(kImmagine);
  s.Intero(static_cast<std::uint32_t>(immagine.largo));
  s.Intero(static_cast<std::uint32_t>(immagine.alto));
  s.Reale(immagine.dpi);
  s.Byte(immagine.pixel.data(), immagine.pixel.size() * sizeof(std::uint32_t));
  return std::move(s.Fine());
}

bool Immagine(const std::string& byte, TImmaginePagina& immagine) {
  immagine = TImmaginePagina();
  TLettura l(byte, kImmagine);
  const std::uint32_t largo = l.Intero(static_cast<std::uint32_t>(kMassimoPixel));
  const std::uint32_t alto = l.Intero(static_cast<std::uint32_t>(kMassimoPixel));
  const double dpi = l.Reale();
  // The product is taken in double so it cannot wrap: 8000 by 6000 gives 48e6, above the bound,
  // and is refused. `!(dpi > 0)` refuses zero and negative resolutions.
  if (!l.Ok() || largo == 0 || alto == 0 || static_cast<double>(largo) * alto > kMassimoPixel || !(dpi > 0))
    return false;
  TImmaginePagina i;
  i.largo = static_cast<int>(largo);
  i.alto = static_cast<int>(alto);
  i.dpi = dpi;
  i.pixel.resize(static_cast<std::size_t>(largo) * alto);
  // The pixels must fill exactly width times height times four bytes, with nothing after them.
  if (!l.Prendi(i.pixel.data(), i.pixel.size() * sizeof(std::uint32_t)) || !l.Finito()) return false;
  immagine = std::move(i);
  return true;
}

std::string Misure(const std::vector<std::pair<double, double>>& misure) {
  TScrittura s(kMisure);
  s.Intero(static_cast<std::uint32_t>(misure.size()));
  for (const auto& [largo, alto] : misure) {
    s.Reale(largo);
    s.Reale(alto);
  }
  return std::move(s.Fine());
}

bool Misure(const std::string& byte, std::vector<std::pair<double, double>>& misure) {
  misure.clear();
  TLettura l(byte, kMisure);
  const std::uint32_t n = l.Intero(kMassimePagine);
  std::vector<std::pair<double, double>> m;
  for (std::uint32_t i = 0; i < n && l.Ok(); ++i) {
    const double largo = l.Reale(), alto = l.Reale();
    // Negative sizes are refused; 0 by 0 passes, as for a page that could not be measured.
    if (largo < 0 || alto < 0) return false;
    m.emplace_back(largo, alto);
  }
  if (!l.Finito()) return false;
  misure = std::move(m);
  return true;
}

}  // namespace Scambio
