#pragma once
// The scanned sample reports (tests/data/scansioni) with their truth written
// by hand, and how much of it a reading gets right. Shared by the test and
// the bench that prints the figures.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/common/Utf8.h"
#include "core/referti/Referto.h"

struct TVeritaScansione {
  std::string nome;      // the scan's file name without ".pdf"
  std::string fonte;     // the text PDF it was printed from, in fonti/, without ".pdf"
  double rotazione = 0;  // degrees clockwise the page is turned in the scan
  TReferto atteso;       // Windows-1252
};

// The truth files: "key<TAB>value" lines, "riga<TAB>exam<TAB>result<TAB>unit<TAB>reference"
// for each row, '#' for comments; UTF-8. Sorted by name.
inline std::vector<TVeritaScansione> VeritaScansioni(const std::filesystem::path& cartella) {
  std::vector<TVeritaScansione> tutte;
  std::vector<std::filesystem::path> file;
  for (const auto& e : std::filesystem::directory_iterator(cartella))
    if (e.path().extension() == ".tsv") file.push_back(e.path());
  std::sort(file.begin(), file.end());
  for (const auto& f : file) {
    TVeritaScansione v;
    v.nome = f.stem().string();
    std::ifstream in(f);
    std::string linea;
    while (std::getline(in, linea)) {
      if (linea.empty() || linea[0] == '#') continue;
      std::vector<std::string> c;
      std::stringstream ss(linea);
      std::string campo;
      while (std::getline(ss, campo, '\t')) c.push_back(campo);
      if (linea.back() == '\t') c.emplace_back();
      for (auto& x : c) {
        std::string b;
        Utf8::A1252(x, b);
        x = b;
      }
      const std::string chiave = c.empty() ? "" : c[0];
      const std::string valore = c.size() > 1 ? c[1] : "";
      if (chiave == "fonte")
        v.fonte = valore;
      else if (chiave == "rotazione")
        v.rotazione = std::atof(valore.c_str());
      else if (chiave == "paziente")
        v.atteso.paziente = valore;
      else if (chiave == "codfisc")
        v.atteso.codFisc = valore;
      else if (chiave == "prelievo")
        v.atteso.dataPrelievo = valore;
      else if (chiave == "referto")
        v.atteso.dataReferto = valore;
      else if (chiave == "numero")
        v.atteso.numero = valore;
      else if (chiave == "riga" && c.size() == 5) {
        TRigaReferto r;
        r.esame = c[1];
        r.risultato = c[2];
        r.um = c[3];
        r.riferimento = c[4];
        v.atteso.righe.push_back(r);
      }
    }
    tutte.push_back(std::move(v));
  }
  return tutte;
}

struct TConfronto {
  int righe = 0, righeEsatte = 0;
  int campi = 0, campiEsatti = 0;
  int inventate = 0;                    // read rows that stand for no row of the report
  std::vector<std::string> differenze;  // what was missed or invented, for the messages
};

namespace scansioni_dettaglio {
inline std::string Piega(const std::string& s) {
  std::string r;
  for (char c : s)
    if (c != ' ') r.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  return r;
}
inline size_t Distanza(const std::string& a, const std::string& b) {
  std::vector<size_t> d(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) d[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diag = d[0];
    d[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t su = d[j];
      d[j] = std::min({d[j] + 1, d[j - 1] + 1, diag + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diag = su;
    }
  }
  return d[b.size()];
}
inline std::string Mostra(const TRigaReferto& r) {
  return Utf8::Da1252(r.esame + " | " + r.risultato + " | " + r.um + " | " + r.riferimento);
}
}  // namespace scansioni_dettaglio

// A row is exact when a read row has its four fields as printed; a read row is
// invented when its exam is no printed exam, even misread by a letter in four.
inline TConfronto Confronta(const TReferto& letto, const TReferto& atteso) {
  using namespace scansioni_dettaglio;
  TConfronto c;
  const std::pair<const std::string*, const std::string*> campi[] = {
      {&letto.paziente, &atteso.paziente},
      {&letto.codFisc, &atteso.codFisc},
      {&letto.dataPrelievo, &atteso.dataPrelievo},
      {&letto.dataReferto, &atteso.dataReferto},
      {&letto.numero, &atteso.numero}};
  for (const auto& [l, a] : campi) {
    ++c.campi;
    if (*l == *a)
      ++c.campiEsatti;
    else
      c.differenze.push_back("campo: \"" + Utf8::Da1252(*l) + "\" invece di \"" + Utf8::Da1252(*a) + "\"");
  }
  std::vector<bool> usata(letto.righe.size(), false);
  for (const auto& a : atteso.righe) {
    ++c.righe;
    bool trovata = false;
    for (size_t i = 0; i < letto.righe.size() && !trovata; ++i) {
      const auto& l = letto.righe[i];
      if (!usata[i] && l.esame == a.esame && l.risultato == a.risultato && l.um == a.um &&
          l.riferimento == a.riferimento)
        usata[i] = trovata = true;
    }
    if (trovata)
      ++c.righeEsatte;
    else
      c.differenze.push_back("manca: " + Mostra(a));
  }
  for (size_t i = 0; i < letto.righe.size(); ++i) {
    if (usata[i]) continue;
    const std::string e = Piega(letto.righe[i].esame);
    const bool somiglia = std::any_of(atteso.righe.begin(), atteso.righe.end(), [&](const TRigaReferto& a) {
      const std::string ea = Piega(a.esame);
      return Distanza(e, ea) <= std::max<size_t>(1, ea.size() / 4);
    });
    if (!somiglia) ++c.inventate;
    c.differenze.push_back((somiglia ? "letta: " : "inventata: ") + Mostra(letto.righe[i]));
  }
  return c;
}
