#pragma once
// The generated reports (tests/generati/genera.py): each PDF with the truth it
// was drawn from beside it (.json), and how much of it a reading gets right,
// summed by producer, by kind (text, scan, photo) and by layout feature.
// Shared by the test that reads the small sample and the bench that reads
// the whole set.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Scansioni.h"
#include "core/common/Utf8.h"
#include "core/referti/Referto.h"

namespace generati {

// The JSON the generator writes, read into a tree: objects, arrays, strings,
// numbers (kept as their text), true/false/null.
struct TJson {
  enum TTipo { Nullo, Booleano, Numero, Testo, Lista, Oggetto } tipo = Nullo;
  std::string testo;  // a string's UTF-8 text, a number's digits, "true"/"false"
  std::vector<TJson> elementi;
  std::vector<std::pair<std::string, TJson>> campi;

  const TJson* operator[](const std::string& chiave) const {
    for (const auto& [k, v] : campi)
      if (k == chiave) return &v;
    return nullptr;
  }
};

class TLettoreJson {
 public:
  explicit TLettoreJson(const std::string& s) : s_(s) {}

  bool Leggi(TJson& v) {
    if (!Valore(v)) return false;
    Spazi();
    return i_ == s_.size();
  }

 private:
  void Spazi() {
    while (i_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[i_]))) ++i_;
  }

  static void Utf8Di(unsigned c, std::string& out) {
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xc0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3f)));
    } else {
      out.push_back(static_cast<char>(0xe0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3f)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3f)));
    }
  }

  bool Stringa(std::string& out) {
    if (i_ >= s_.size() || s_[i_] != '"') return false;
    ++i_;
    while (i_ < s_.size() && s_[i_] != '"') {
      char c = s_[i_++];
      if (c != '\\') {
        out.push_back(c);
        continue;
      }
      if (i_ >= s_.size()) return false;
      c = s_[i_++];
      switch (c) {
        case 'n':
          out.push_back('\n');
          break;
        case 't':
          out.push_back('\t');
          break;
        case 'r':
          out.push_back('\r');
          break;
        case 'b':
          out.push_back('\b');
          break;
        case 'f':
          out.push_back('\f');
          break;
        case 'u': {
          if (i_ + 4 > s_.size()) return false;
          Utf8Di(static_cast<unsigned>(std::strtoul(s_.substr(i_, 4).c_str(), nullptr, 16)), out);
          i_ += 4;
          break;
        }
        default:
          out.push_back(c);
      }
    }
    if (i_ >= s_.size()) return false;
    ++i_;
    return true;
  }

  bool Valore(TJson& v) {
    Spazi();
    if (i_ >= s_.size()) return false;
    const char c = s_[i_];
    if (c == '"') {
      v.tipo = TJson::Testo;
      return Stringa(v.testo);
    }
    if (c == '[' || c == '{') {
      const bool oggetto = c == '{';
      v.tipo = oggetto ? TJson::Oggetto : TJson::Lista;
      ++i_;
      Spazi();
      if (i_ < s_.size() && s_[i_] == (oggetto ? '}' : ']')) return ++i_, true;
      for (;;) {
        Spazi();
        std::string chiave;
        if (oggetto) {
          if (!Stringa(chiave)) return false;
          Spazi();
          if (i_ >= s_.size() || s_[i_++] != ':') return false;
        }
        TJson e;
        if (!Valore(e)) return false;
        if (oggetto)
          v.campi.emplace_back(std::move(chiave), std::move(e));
        else
          v.elementi.push_back(std::move(e));
        Spazi();
        if (i_ >= s_.size()) return false;
        if (s_[i_] == ',') {
          ++i_;
          continue;
        }
        if (s_[i_] != (oggetto ? '}' : ']')) return false;
        ++i_;
        return true;
      }
    }
    const size_t inizio = i_;
    while (i_ < s_.size() && (std::isalnum(static_cast<unsigned char>(s_[i_])) || s_[i_] == '-' ||
                              s_[i_] == '+' || s_[i_] == '.'))
      ++i_;
    v.testo = s_.substr(inizio, i_ - inizio);
    if (v.testo == "true" || v.testo == "false")
      v.tipo = TJson::Booleano;
    else if (v.testo == "null")
      v.tipo = TJson::Nullo;
    else if (!v.testo.empty())
      v.tipo = TJson::Numero;
    else
      return false;
    return true;
  }

  const std::string& s_;
  size_t i_ = 0;
};

struct TGenerato {
  std::string nome;  // the PDF's name without ".pdf"
  std::string pdf;
  std::string produttore;           // cairo, griglia, html, writer, groff, stampante
  std::string tipo;                 // testo, scansione, foto
  std::vector<std::string> tratti;  // the layout's features, UTF-8
  TReferto atteso;                  // Windows-1252
};

inline std::string Testo1252(const TJson* v) {
  std::string b;
  if (v && v->tipo == TJson::Testo) Utf8::A1252(v->testo, b);
  return b;
}

// One truth file; false when it is not the generator's JSON.
inline bool LeggiVerita(const std::filesystem::path& json, TGenerato& g) {
  std::ifstream in(json, std::ios::binary);
  if (!in) return false;
  std::stringstream ss;
  ss << in.rdbuf();
  const std::string testo = ss.str();
  TJson radice;
  if (!TLettoreJson(testo).Leggi(radice) || radice.tipo != TJson::Oggetto) return false;
  const TJson* righe = radice["righe"];
  const TJson* produttore = radice["produttore"];
  const TJson* tipo = radice["tipo"];
  if (!righe || righe->tipo != TJson::Lista || !produttore || !tipo) return false;
  g.nome = json.stem().string();
  g.produttore = produttore->testo;
  g.tipo = tipo->testo;
  if (const TJson* t = radice["tratti"])
    for (const auto& e : t->elementi) g.tratti.push_back(e.testo);
  g.atteso.paziente = Testo1252(radice["paziente"]);
  g.atteso.codFisc = Testo1252(radice["codFisc"]);
  g.atteso.dataPrelievo = Testo1252(radice["dataPrelievo"]);
  g.atteso.dataReferto = Testo1252(radice["dataReferto"]);
  g.atteso.numero = Testo1252(radice["numero"]);
  g.atteso.firmatario = Testo1252(radice["firmatario"]);
  for (const auto& e : righe->elementi) {
    if (e.tipo != TJson::Oggetto) return false;
    TRigaReferto r;
    r.esame = Testo1252(e["esame"]);
    r.risultato = Testo1252(e["risultato"]);
    r.um = Testo1252(e["um"]);
    r.riferimento = Testo1252(e["riferimento"]);
    r.segnoLab = Testo1252(e["segnoLab"]);
    if (r.esame.empty()) return false;
    g.atteso.righe.push_back(std::move(r));
  }
  return true;
}

// Every generated report of the folder, by name; `buoni` false when a truth
// file is not understood or its PDF is missing.
inline std::vector<TGenerato> Generati(const std::filesystem::path& cartella, bool& buoni) {
  std::vector<TGenerato> v;
  buoni = true;
  std::error_code e;
  for (const auto& f : std::filesystem::directory_iterator(cartella, e)) {
    if (f.path().extension() != ".json") continue;
    TGenerato g;
    std::filesystem::path pdf = f.path();
    pdf.replace_extension(".pdf");
    g.pdf = pdf.string();
    if (!LeggiVerita(f.path(), g) || !std::filesystem::exists(pdf)) {
      buoni = false;
      continue;
    }
    v.push_back(std::move(g));
  }
  if (e) buoni = false;
  std::sort(v.begin(), v.end(), [](const TGenerato& a, const TGenerato& b) { return a.nome < b.nome; });
  return v;
}

// Every word of `letto` is a word of `stampato`.
inline bool ParoleDi(const std::string& letto, const std::string& stampato) {
  std::stringstream a(letto), b(stampato);
  std::vector<std::string> parole;
  std::string w;
  while (b >> w) parole.push_back(scansioni_dettaglio::Piega(w));
  int n = 0;
  while (a >> w) {
    if (std::find(parole.begin(), parole.end(), scansioni_dettaglio::Piega(w)) == parole.end()) return false;
    ++n;
  }
  return n > 0;
}

struct TPunteggio {
  int referti = 0;
  int righe = 0, righeEsatte = 0;
  int campi = 0, campiEsatti = 0;
  int lette = 0;      // rows the reading gave
  int inventate = 0;  // read rows that stand for no printed exam
  double secondi = 0;

  void Somma(const TPunteggio& p) {
    referti += p.referti;
    righe += p.righe;
    righeEsatte += p.righeEsatte;
    campi += p.campi;
    campiEsatti += p.campiEsatti;
    lette += p.lette;
    inventate += p.inventate;
    secondi += p.secondi;
  }
};

// A row is exact when a read row has the exam, result, unit and reference as
// printed and, on a text page, the laboratory's mark too (a picture loses the
// colour and the weight that may be the only mark). A read row is invented
// when its exam is no printed exam, even misread by a letter in four. The
// report's six fields count exact when equal.
inline TPunteggio Confronta(const TReferto& letto, const TGenerato& g, std::vector<std::string>* differenze) {
  TPunteggio p;
  p.referti = 1;
  TReferto a = g.atteso;
  if (g.tipo != "testo")
    for (auto& r : a.righe) r.segnoLab.clear();
  TReferto l = letto;
  if (g.tipo != "testo")
    for (auto& r : l.righe) r.segnoLab.clear();
  const std::string TReferto::*campi[] = {&TReferto::paziente,    &TReferto::codFisc, &TReferto::dataPrelievo,
                                          &TReferto::dataReferto, &TReferto::numero,  &TReferto::firmatario};
  for (auto c : campi) {
    ++p.campi;
    if (l.*c == a.*c)
      ++p.campiEsatti;
    else if (differenze)
      differenze->push_back("campo: \"" + Utf8::Da1252(l.*c) + "\" invece di \"" + Utf8::Da1252(a.*c) + "\"");
  }
  const auto uguali = [](const TRigaReferto& x, const TRigaReferto& y) {
    return x.esame == y.esame && x.risultato == y.risultato && x.um == y.um &&
           x.riferimento == y.riferimento && x.segnoLab == y.segnoLab;
  };
  const auto mostra = [](const TRigaReferto& r) {
    return scansioni_dettaglio::Mostra(r) + (r.segnoLab.empty() ? "" : " | " + Utf8::Da1252(r.segnoLab));
  };
  std::vector<bool> usata(l.righe.size(), false);
  p.lette = static_cast<int>(l.righe.size());
  for (const auto& r : a.righe) {
    ++p.righe;
    bool trovata = false;
    for (size_t i = 0; i < l.righe.size() && !trovata; ++i)
      if (!usata[i] && uguali(l.righe[i], r)) usata[i] = trovata = true;
    if (trovata)
      ++p.righeEsatte;
    else if (differenze)
      differenze->push_back("manca: " + mostra(r));
  }
  for (size_t i = 0; i < l.righe.size(); ++i) {
    if (usata[i]) continue;
    using scansioni_dettaglio::Distanza;
    using scansioni_dettaglio::Piega;
    const std::string e = Piega(l.righe[i].esame);
    const bool somiglia = std::any_of(a.righe.begin(), a.righe.end(), [&](const TRigaReferto& r) {
      const std::string ea = Piega(r.esame);
      // A wrapped name read in part or out of order is a mistake, not an invention.
      return Distanza(e, ea) <= std::max<size_t>(1, ea.size() / 4) ||
             (e.size() >= 3 && (ea.find(e) != std::string::npos || e.find(ea) != std::string::npos)) ||
             ParoleDi(l.righe[i].esame, r.esame);
    });
    if (!somiglia) ++p.inventate;
    if (differenze) differenze->push_back((somiglia ? "letta: " : "inventata: ") + mostra(l.righe[i]));
  }
  return p;
}

inline std::string Percento(int n, int d) {
  if (d == 0) return "-";
  char b[32];
  std::snprintf(b, sizeof b, "%.1f %%", 100.0 * n / d);
  return b;
}

}  // namespace generati
