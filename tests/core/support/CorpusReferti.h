#pragma once
// The sample reports of tests/data/referti, each PDF with its truth beside it
// (a .tsv written by hand): what the reading must find, and how much of it
// a reading found.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/common/Utf8.h"
#include "core/referti/Referto.h"

namespace corpus {

struct TCampione {
  std::string nome;  // the PDF's name without its folder
  std::string pdf;
  TReferto atteso;  // Windows-1252
};

inline std::vector<std::string> Campi(const std::string& linea) {
  std::vector<std::string> c;
  std::stringstream s(linea);
  std::string pezzo;
  while (std::getline(s, pezzo, '\t')) c.push_back(pezzo);
  if (!linea.empty() && linea.back() == '\t') c.emplace_back();
  return c;
}

// The truth file: "campo<TAB>valore" for the report's data, "riga<TAB>esame<TAB>
// risultato<TAB>unità<TAB>riferimento<TAB>segno<TAB>critico" for each row, in
// the page's order; UTF-8, lines starting with '#' are comments. False when a
// line is not understood.
inline bool LeggiVerita(const std::string& file, TReferto& r) {
  std::ifstream in(file);
  if (!in) return false;
  std::string linea;
  while (std::getline(in, linea)) {
    if (linea.empty() || linea[0] == '#') continue;
    std::string testo;
    if (!Utf8::A1252(linea, testo)) return false;
    const std::vector<std::string> c = Campi(testo);
    if (c[0] == "riga") {
      if (c.size() != 7) return false;
      TRigaReferto riga;
      riga.esame = c[1];
      riga.risultato = c[2];
      riga.um = c[3];
      riga.riferimento = c[4];
      riga.segnoLab = c[5];
      riga.critico = c[6] == "1";
      r.righe.push_back(riga);
      continue;
    }
    if (c.size() != 2) return false;
    std::string* campo = c[0] == "paziente"       ? &r.paziente
                         : c[0] == "codFisc"      ? &r.codFisc
                         : c[0] == "dataPrelievo" ? &r.dataPrelievo
                         : c[0] == "dataReferto"  ? &r.dataReferto
                         : c[0] == "numero"       ? &r.numero
                         : c[0] == "firmatario"   ? &r.firmatario
                                                  : nullptr;
    if (!campo) return false;
    *campo = c[1];
  }
  return true;
}

// Every PDF of the folder that has its truth, by name.
inline std::vector<TCampione> Campioni(const std::string& cartella, bool& buoni) {
  namespace fs = std::filesystem;
  std::vector<TCampione> v;
  buoni = true;
  for (const auto& e : fs::directory_iterator(cartella)) {
    if (e.path().extension() != ".pdf") continue;
    fs::path verita = e.path();
    verita.replace_extension(".tsv");
    if (!fs::exists(verita)) continue;
    TCampione c;
    c.nome = e.path().filename().string();
    c.pdf = e.path().string();
    buoni = LeggiVerita(verita.string(), c.atteso) && buoni;
    v.push_back(std::move(c));
  }
  std::sort(v.begin(), v.end(), [](const TCampione& a, const TCampione& b) { return a.nome < b.nome; });
  return v;
}

inline std::string Riga(const TRigaReferto& r) {
  return r.esame + " | " + r.risultato + " | " + r.um + " | " + r.riferimento + " | " + r.segnoLab +
         (r.critico ? " | critico" : "");
}

inline std::vector<std::string> Righe(const TReferto& r) {
  std::vector<std::string> v;
  for (const auto& riga : r.righe) v.push_back(Utf8::Da1252(Riga(riga)));
  return v;
}

struct TPunteggio {
  int righeEsatte = 0, righeAttese = 0;
  int righeInPiu = 0;  // read rows that are no row of the truth: wrong or invented
  int campiEsatti = 0, campiAttesi = 6;
};

inline TPunteggio Confronta(const TReferto& letto, const TReferto& atteso) {
  TPunteggio p;
  std::vector<std::string> lette;
  for (const auto& r : letto.righe) lette.push_back(Riga(r));
  p.righeAttese = static_cast<int>(atteso.righe.size());
  for (const auto& r : atteso.righe) {
    const auto i = std::find(lette.begin(), lette.end(), Riga(r));
    if (i == lette.end()) continue;
    ++p.righeEsatte;
    lette.erase(i);
  }
  p.righeInPiu = static_cast<int>(lette.size());
  const std::string TReferto::*campi[] = {&TReferto::paziente,    &TReferto::codFisc, &TReferto::dataPrelievo,
                                          &TReferto::dataReferto, &TReferto::numero,  &TReferto::firmatario};
  for (auto c : campi) p.campiEsatti += letto.*c == atteso.*c;
  return p;
}

}  // namespace corpus
