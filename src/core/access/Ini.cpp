#include "core/access/Ini.h"

#include <vector>

#include "core/common/Testo.h"

namespace Ini {
namespace {
struct TRiga {
  std::size_t inizio;     // offset of the first byte
  std::size_t fineTesto;  // offset just past the text, before the line ending
  std::size_t fine;       // offset just past the line ending
};

std::vector<TRiga> Righe(const std::string& t) {
  std::vector<TRiga> righe;
  std::size_t i = 0;
  // A UTF-8 byte order mark is not part of the first line's text.
  if (t.compare(0, 3, "\xEF\xBB\xBF") == 0) i = 3;
  // A line ends at CR LF, at a bare LF or at a bare CR: stores written on
  // other systems use any of the three.
  while (i < t.size()) {
    std::size_t fineTesto = t.find_first_of("\r\n", i);
    std::size_t fine = t.size();
    if (fineTesto == std::string::npos)
      fineTesto = t.size();
    else
      fine = fineTesto + (t.compare(fineTesto, 2, "\r\n") == 0 ? 2 : 1);
    righe.push_back({i, fineTesto, fine});
    i = fine;
  }
  return righe;
}

bool Uguali(const std::string& a, const std::string& b) {
  return Testo::MaiuscoleAscii(a) == Testo::MaiuscoleAscii(b);
}

// The section's name when the line is a section header.
bool Intestazione(const std::string& riga, std::string& nome) {
  std::string r = Testo::Trim(riga);
  if (r.empty() || r.front() != '[') return false;
  std::size_t chiusa = r.find(']');
  if (chiusa == std::string::npos) return false;
  nome = Testo::Trim(r.substr(1, chiusa - 1));
  return true;
}

// The key and the raw value when the line is an entry.
bool Voce(const std::string& riga, std::string& chiave, std::string& valore) {
  std::size_t uguale = riga.find('=');
  if (uguale == std::string::npos) return false;
  chiave = Testo::Trim(riga.substr(0, uguale));
  valore = riga.substr(uguale + 1);
  return true;
}

std::string TestoRiga(const std::string& t, const TRiga& r) {
  return t.substr(r.inizio, r.fineTesto - r.inizio);
}

struct TPosizione {
  bool sezioneTrovata = false;
  bool chiaveTrovata = false;
  std::size_t riga = 0;  // line of the key; or, with only the section, the line to add after
  std::string valore;
};

TPosizione Cerca(const std::string& t, const std::vector<TRiga>& righe, const std::string& sezione,
                 const std::string& chiave) {
  TPosizione p;
  bool dentro = false;
  for (std::size_t i = 0; i < righe.size(); ++i) {
    std::string riga = TestoRiga(t, righe[i]);
    std::string nome, k, v;
    if (Intestazione(riga, nome)) {
      if (dentro) break;  // the section we want has ended
      if (Uguali(nome, sezione)) {
        dentro = p.sezioneTrovata = true;
        p.riga = i;
      }
      continue;
    }
    if (!dentro) continue;
    if (Voce(riga, k, v)) {
      if (Uguali(k, chiave)) {
        p.chiaveTrovata = true;
        p.riga = i;
        p.valore = v;
        return p;
      }
      p.riga = i;
    }
  }
  return p;
}

// The line ending the file already uses (that of its first line); CRLF for a
// file without any.
std::string FineRiga(const std::string& t) {
  std::size_t p = t.find_first_of("\r\n");
  if (p == std::string::npos) return "\r\n";
  if (t[p] == '\n') return "\n";
  return t.compare(p, 2, "\r\n") == 0 ? "\r\n" : "\r";
}
}  // namespace

std::string LeggiValore(const std::string& testo, const std::string& sezione, const std::string& chiave) {
  std::vector<TRiga> righe = Righe(testo);
  TPosizione p = Cerca(testo, righe, sezione, chiave);
  if (!p.chiaveTrovata) return "";
  std::string v = Testo::Trim(p.valore);
  // A value in double quotes is read without them.
  if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
  return v;
}

std::string ImpostaValore(const std::string& testo, const std::string& sezione, const std::string& chiave,
                          const std::string& valore) {
  std::vector<TRiga> righe = Righe(testo);
  TPosizione p = Cerca(testo, righe, sezione, chiave);
  const std::string voce = chiave + "=" + valore;
  const std::string a = FineRiga(testo);

  if (p.chiaveTrovata) {
    const TRiga& r = righe[p.riga];
    return testo.substr(0, r.inizio) + voce + testo.substr(r.fineTesto);
  }
  if (p.sezioneTrovata) {
    const TRiga& r = righe[p.riga];
    // The line we add after may be the last of a file without a final line ending.
    std::string prima = testo.substr(0, r.fine);
    if (r.fine == r.fineTesto) prima += a;
    return prima + voce + a + testo.substr(r.fine);
  }
  std::string t = testo;
  if (!t.empty() && t.back() != '\n' && t.back() != '\r') t += a;
  return t + "[" + sezione + "]" + a + voce + a;
}

}  // namespace Ini
