// The export file opened by a real spreadsheet program: LibreOffice Calc,
// without a display, converts it to CSV, and every cell must come back
// exactly as typed, as text. Skipped only when LibreOffice is not installed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "core/common/Testo.h"
#include "core/output/Esportazione.h"
#include "support/CartellaProva.h"

namespace fs = std::filesystem;

namespace {
std::string Soffice() {
  if (const char* s = std::getenv("SOFFICE"); s && *s) return s;
  const char* path = std::getenv("PATH");
  std::stringstream cartelle(path ? path : "/usr/bin");
  for (std::string c; std::getline(cartelle, c, ':');) {
    const fs::path p = fs::path(c) / "soffice";
    if (!c.empty() && ::access(p.c_str(), X_OK) == 0) return p.string();
  }
  return {};
}

std::string Utf8(const std::string& cp1252) {
  std::string out;
  for (unsigned char b : cp1252) {
    const char32_t c = Testo::DaCp1252(b);
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// One CSV cell as written with "quote all text cells": a text cell is quoted
// (inner quotes doubled), a number or date is not, an empty cell is nothing.
struct TCellaCsv {
  std::string testo;
  bool tra_virgolette = false;
  bool operator==(const TCellaCsv& o) const { return testo == o.testo && tra_virgolette == o.tra_virgolette; }
};
std::ostream& operator<<(std::ostream& os, const TCellaCsv& c) {
  return os << (c.tra_virgolette ? "\"" : "") << c.testo << (c.tra_virgolette ? "\"" : "");
}

std::vector<std::vector<TCellaCsv>> LeggiCsv(const std::string& csv) {
  std::vector<std::vector<TCellaCsv>> righe(1, std::vector<TCellaCsv>(1));
  bool dentro = false;
  for (std::size_t i = 0; i < csv.size(); ++i) {
    const char c = csv[i];
    TCellaCsv& cella = righe.back().back();
    if (dentro) {
      if (c == '"' && i + 1 < csv.size() && csv[i + 1] == '"') {
        cella.testo += '"';
        ++i;
      } else if (c == '"') {
        dentro = false;
      } else {
        cella.testo += c;
      }
    } else if (c == '"') {
      dentro = true;
      cella.tra_virgolette = true;
    } else if (c == ',') {
      righe.back().emplace_back();
    } else if (c == '\n') {
      righe.emplace_back(1);
    } else if (c != '\r') {
      cella.testo += c;
    }
  }
  if (righe.back().size() == 1 && righe.back()[0].testo.empty() && !righe.back()[0].tra_virgolette)
    righe.pop_back();
  return righe;
}
}  // namespace

TEST(EsportazioneCalc, LibreOfficeReadsEveryCellAsTyped) {
  const std::string soffice = Soffice();
  if (soffice.empty()) GTEST_SKIP() << "LibreOffice (soffice) is not installed";

  const fs::path dir = CartellaProva("sorbatel-calc-");
  const std::vector<Esportazione::TCelle> righe = {
      {"Nicol\xF2 Rossi", "RSSNCL80A01H501U", "000123", "10/03/2024", "09/03/2024", "Glicemia", "<5", "mg/dL",
       "70 - 110", "NELLA NORMA", "A & B", "Dr. \"Bianchi\"", "<b>", "S\xEC"},
      {"12345678901234567890", "0012", "1E5", "3,5", "1.5", "50%", "-7", "=1+1", "TRUE", "0,50", "01/02/03",
       "2024-03-10", "\x80 12", "No"},
      {"", "", "", "", "", "", "", "", "", "", "", "", "", "No"}};
  // A row as the export screen writes it after an edit: a typed cell with
  // characters Windows-1252 lacks, which go as numeric references.
  Esportazione::TCelle digitata;
  digitata[0] = Esportazione::CellaDigitata(U"\u0141\u00F3d\u017A \u2713 \u0416");
  digitata[13] = Esportazione::Cella("No");
  Esportazione::ScriviRighe((dir / "Analisi_Cliniche.xls").string(), [&](const Esportazione::TRiga& riga) {
    for (const Esportazione::TCelle& celle : righe) riga(celle, false);
    riga(digitata, true);
  });

  // A private profile: no first-start dialogs, no clash with a running
  // LibreOffice, works for root without a display. A stuck LibreOffice fails
  // the test instead of holding up the run.
  const std::string limite = ::access("/usr/bin/timeout", X_OK) == 0 ? "/usr/bin/timeout 180 " : "";
  const std::string comando = limite + "\"" + soffice + "\" -env:UserInstallation=file://" +
                              (dir / "profilo").string() +
                              " --headless --norestore --convert-to"
                              " 'csv:Text - txt - csv (StarCalc):44,34,76,1,,0,true,true' --outdir " +
                              (dir / "csv").string() + " " + (dir / "Analisi_Cliniche.xls").string() + " >" +
                              (dir / "soffice.log").string() + " 2>&1";
  const int esito = std::system(comando.c_str());
  std::ifstream log(dir / "soffice.log");
  const std::string uscita(std::istreambuf_iterator<char>(log), {});
  ASSERT_EQ(esito, 0) << comando << "\n" << uscita;
  std::ifstream f(dir / "csv" / "Analisi_Cliniche.csv", std::ios::binary);
  ASSERT_TRUE(f) << "no CSV written\n" << uscita;
  const auto letto = LeggiCsv(std::string(std::istreambuf_iterator<char>(f), {}));

  const char* intestazioni[] = {
      "Paziente", "Codice fiscale",     "Referto n.", "Data referto",          "Data prelievo",
      "Esame",    "Risultato",          "U.M.",       "Valori di riferimento", "Esito",
      "Commento", "Firmatario referto", "Note",       "Risultato allarmante"};
  ASSERT_EQ(letto.size(), righe.size() + 2);
  ASSERT_EQ(letto[0].size(), 14u);
  for (int c = 0; c < 14; ++c) EXPECT_EQ(letto[0][c], (TCellaCsv{intestazioni[c], true}));
  for (std::size_t r = 0; r < righe.size(); ++r) {
    ASSERT_EQ(letto[r + 1].size(), 14u) << "row " << r + 1;
    for (int c = 0; c < 14; ++c) {
      const std::string& atteso = righe[r][c];
      EXPECT_EQ(letto[r + 1][c], (TCellaCsv{Utf8(atteso), !atteso.empty()}))
          << "row " << r + 1 << " col " << c + 1;
    }
  }
  ASSERT_EQ(letto.back().size(), 14u);
  EXPECT_EQ(letto.back()[0], (TCellaCsv{"\xC5\x81\xC3\xB3"
                                        "d\xC5\xBA \xE2\x9C\x93 \xD0\x96",
                                        true}));
  fs::remove_all(dir);
}
