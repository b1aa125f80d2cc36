// The report import from a terminal: what it prints of a report, what it
// appends for one it reads, and what it does with a file it cannot read.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <utility>
#include <vector>

#include "../core/support/CartellaProva.h"
#include "../core/support/PdfOggetti.h"
#include "core/archive/Archivio.h"
#include "core/common/Percorsi.h"
#include "core/referti/Importazione.h"

namespace fs = std::filesystem;

namespace {
// Reads the whole file as bytes; a file that cannot be opened yields an empty string, which the
// tests use to compare stdout and stderr captures.
std::string LeggiFile(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

// A one-page PDF with a text layer in Helvetica 10: each text at (x, y)
// points from the page's top left corner.
struct TTesto {
  // Points measured from the page's top left corner, with y growing downwards.
  double x, y;
  std::string testo;
};
// Writes an A4 page (595 by 842 points) whose content stream draws each text with one Tj, so the
// reader has only glyph positions to rebuild lines and columns from.
void ScriviPdf(const fs::path& p, const std::vector<TTesto>& testi) {
  std::ostringstream contenuto;
  for (const TTesto& t : testi) {
    std::string s;
    for (char c : t.testo) {
      // Parentheses delimit a PDF literal string and backslash escapes inside it, so these three
      // characters get a backslash before them; "(a)" is written as "\(a\)".
      if (c == '(' || c == ')' || c == '\\') s += '\\';
      s += c;
    }
    // PDF places text from the bottom left, so y is flipped against the 842-point height, and 10
    // more points down for the font size puts the text's top at y: y 50 gives 842 - 50 - 10 = 782.
    contenuto << "BT /F1 10 Tf " << t.x << ' ' << 842 - t.y - 10 << " Td (" << s << ") Tj ET\n";
  }
  const std::string flusso = contenuto.str();
  // The references 2 0 R to 5 0 R match the entries' positions counted from 1, so reordering the
  // vector breaks the page; /Length counts exactly the stream's bytes.
  const std::vector<std::string> oggetti = {
      "<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 4 0 R >> >> "
      "/Contents 5 0 R >>",
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
      "<< /Length " + std::to_string(flusso.size()) + " >>\nstream\n" + flusso + "endstream"};
  std::ofstream(p, std::ios::binary) << PdfDaOggetti(oggetti);
}

// A laboratory's report of three exams; without a patient when `paziente` is empty.
std::vector<TTesto> Referto(const std::string& paziente = "ROSSI MARIO") {
  // Header lines and the column headings, at the x positions the exam rows reuse below.
  std::vector<TTesto> t = {{50, 50, "Laboratorio Analisi San Luca"},
                           {300, 66, "Codice fiscale: RSSMRA80A01H501U"},
                           {50, 82, "Data prelievo: 12/03/2024"},
                           {300, 82, "Data referto: 14/03/2024"},
                           {50, 98, "N. referto: 2024/00123"},
                           {50, 130, "Esame"},
                           {230, 130, "Risultato"},
                           {320, 130, "U.M."},
                           {410, 130, "Valori di riferimento"}};
  // The patient line is added last yet lands at y 66 beside the fiscal code, so the reader must
  // order texts by position, not by stream order.
  if (!paziente.empty()) t.push_back({50, 66, "Paziente: " + paziente});
  const char* const righe[][4] = {{"Glicemia", "92", "mg/dL", "70 - 110"},
                                  {"Colesterolo totale", "245", "mg/dL", "< 200"},
                                  {"Sodio", "140", "mmol/L", "135 - 145"}};
  const double x[] = {50, 230, 320, 410};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c) t.push_back({x[c], 162 + 16.0 * r, righe[r][c]});
  return t;
}

// Runs the command line on the program folder `programma`; its exit code.
int Esegui(const fs::path& programma, const std::string& argomenti, const fs::path& out,
           const fs::path& err) {
  // stdout and stderr go to the given files, so a test can compare what each run printed.
  const std::string comando = std::string("'") + SORBATEL_CLI + "' --dir '" + programma.string() + "' " +
                              argomenti + " >'" + out.string() + "' 2>'" + err.string() + "'";
  const int rc = std::system(comando.c_str());
  // -1 when the shell did not end with an exit code, for instance on a signal.
  return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}
}  // namespace

// A readable report: a dry run prints it and touches nothing; a real run
// appends one record per row after those already there and attaches the
// report; a report that lacks a required datum appends none of its rows.
TEST(ImportPdf, ReadableReportAppendsEveryRowOrNone) {
  const fs::path dir = CartellaProva("sorbatel-cli-pdf-");
  const fs::path programma = dir / "programma";
  fs::create_directories(programma);
  // The space in the name checks the quoting and that the attachment keeps the name unchanged.
  const fs::path pdf = dir / "referto 123.pdf";
  ScriviPdf(pdf, Referto());
  const fs::path out = dir / "out.txt", err = dir / "err.txt";

  ASSERT_EQ(Esegui(programma, "import-pdf '" + pdf.string() + "' --dry-run", out, err), 0) << LeggiFile(err);
  const std::string stampato = LeggiFile(out);
  EXPECT_NE(stampato.find("Paziente: ROSSI MARIO\n"), std::string::npos) << stampato;
  for (const char* riga :
       {"Glicemia;92;mg/dL;70 - 110;", "Colesterolo totale;245;mg/dL;< 200;", "Sodio;140;mmol/L;135 - 145;"})
    EXPECT_NE(stampato.find(riga), std::string::npos) << riga << "\n" << stampato;
  // The dry run created neither the archive nor the attachment folder.
  EXPECT_TRUE(fs::is_empty(programma));

  // An archive already holding a record.
  Percorsi::ImpostaCartella(programma.string());
  // One record already in the archive shows the import appends after it instead of rewriting.
  TScheda vecchia;
  vecchia.Scrivi(Campo::Esame, "Azotemia");
  {
    auto a = ApriArchivio();
    a->Accoda(vecchia);
    a->Chiudi();
  }
  const std::string prima = LeggiFile(programma / Percorsi::kArchivio);
  ASSERT_EQ(Esegui(programma, "import-pdf '" + pdf.string() + "'", out, err), 0) << LeggiFile(err);
  // A real run prints exactly what the dry run printed.
  EXPECT_EQ(LeggiFile(out), stampato);
  {
    auto a = ApriArchivio();
    // 1 old record plus 3 rows; records are numbered from 1, and the old one must come back byte
    // for byte.
    ASSERT_EQ(a->Conta(), 4);
    EXPECT_EQ(a->Leggi(1).Byte(), vecchia.Byte());
    const std::pair<const char*, const char*> attese[] = {
        {"Glicemia", "92"}, {"Colesterolo totale", "245"}, {"Sodio", "140"}};
    for (int i = 0; i < 3; ++i) {
      const TScheda s = a->Leggi(i + 2);
      EXPECT_EQ(s.Leggi(Campo::Esame), attese[i].first);
      EXPECT_EQ(s.Leggi(Campo::Risultato), attese[i].second);
      EXPECT_EQ(s.Leggi(Campo::Paziente), "ROSSI MARIO");
      // The record's date is the sampling date (12/03/2024), not the report's (14/03/2024).
      EXPECT_EQ(s.Leggi(Campo::Data), "12/03/2024");
      EXPECT_EQ(s.Leggi(Campo::File01), "referto 123.pdf");
    }
  }
  EXPECT_EQ(LeggiFile(programma / Percorsi::kAllegati / "referto 123.pdf"), LeggiFile(pdf));

  // No patient: told, exit 1, the archive as it was, nothing attached.
  const fs::path anonimo = dir / "anonimo.pdf";
  ScriviPdf(anonimo, Referto(""));
  const std::string dopo = LeggiFile(programma / Percorsi::kArchivio);
  // Each appended row grows the archive by one fixed-size record: 3 rows give prima + 3 *
  // kDimensione.
  EXPECT_EQ(dopo.size(), prima.size() + 3 * TScheda::kDimensione);
  EXPECT_EQ(Esegui(programma, "import-pdf '" + anonimo.string() + "'", out, err), 1);
  EXPECT_NE(LeggiFile(err), "");
  // The refused report left the archive exactly as the previous import made it.
  EXPECT_EQ(LeggiFile(programma / Percorsi::kArchivio), dopo);
  EXPECT_FALSE(fs::exists(programma / Percorsi::kAllegati / "anonimo.pdf"));
  fs::remove_all(dir);
}

// The header lines come first: the Latin-1 patient name is printed as UTF-8, an unset report date
// leaves its value empty and the number is printed bare despite its ';'. The rows follow as CSV,
// their last column a sign chosen from result and range: 112 above 70 - 100 and 11,2 below 12 - 16
// get different signs, 55 against "> 40" and "presente" against "assente" others. A row flagged
// true adds "da verificare", and a row without range gets no sign.
TEST(ImportPdf, PrintsTheReportDataThenTheRowsAsCsv) {
  TReferto r;
  r.paziente = "Nicol\xF2 Rossi";
  r.codFisc = "RSSNCL80A01H501U";
  r.dataPrelievo = "04/03/2025";
  r.numero = "118; bis";
  r.righe = {{"Glicemia", "112", "mg/dL", "70 - 100", false},
             {"Emoglobina", "11,2", "g/dL", "12 - 16", true},
             {"HDL \"diretto\"", "55", "mg/dL", "> 40", false},
             {"Nitriti", "presente", "", "assente", false},
             {"Colore", "giallo", "", "", true},
             {"Peso specifico", "1.020", "", "", false}};
  EXPECT_EQ(TestoReferto(r),
            "Paziente: Nicol\xC3\xB2 Rossi\n"
            "Codice fiscale: RSSNCL80A01H501U\n"
            "Data prelievo: 04/03/2025\n"
            "Data referto: \n"
            "Referto n.: 118; bis\n"
            "\n"
            "Esame;Risultato;U.M.;Valori di riferimento;Segnalazione\n"
            "Glicemia;112;mg/dL;70 - 100;\xE2\x96\xB2\n"
            "Emoglobina;11,2;g/dL;12 - 16;\xE2\x96\xBC da verificare\n"
            "\"HDL \"\"diretto\"\"\";55;mg/dL;> 40;\xE2\x9C\x93\n"
            "Nitriti;presente;;assente;\xE2\x97\x8F\n"
            "Colore;giallo;;;da verificare\n"
            "Peso specifico;1.020;;;\n");
}

// A field is quoted only when it holds ';', '"' or a line break, with inner quotes doubled;
// spaces, commas and dashes stay bare, and empty stays empty.
TEST(ImportPdf, CsvQuotesOnlyWhatNeedsIt) {
  const std::pair<const char*, const char*> casi[] = {{"", ""},
                                                      {"a b", "a b"},
                                                      {"a;b", "\"a;b\""},
                                                      {"\"", "\"\"\"\""},
                                                      {"x\ny", "\"x\ny\""},
                                                      {"1,5 - 3", "1,5 - 3"},
                                                      {"a\"b;c", "\"a\"\"b;c\""}};
  for (const auto& [campo, atteso] : casi) EXPECT_EQ(CampoCsv(campo), atteso) << campo;
}

// A file that is no PDF: a message naming it, exit 1, nothing written into
// the program folder, with or without --dry-run. No file at all is the same.
TEST(ImportPdf, UnreadableFileChangesNothing) {
  const fs::path dir = CartellaProva("sorbatel-cli-pdf-");
  const fs::path falso = dir / "falso.pdf";
  std::ofstream(falso, std::ios::binary) << "not a PDF at all";
  // Every case runs both as a real import and as a dry run.
  for (const std::string extra : {"", " --dry-run"}) {
    // A file that is no PDF and a file that does not exist must give the same message.
    for (const fs::path& file : {falso, dir / "manca.pdf"}) {
      const fs::path programma = dir / "programma";
      fs::create_directories(programma);
      const fs::path err = dir / "err.txt";
      // Built here instead of through Esegui so the whole command can be shown when an expectation
      // fails.
      const std::string comando = std::string("'") + SORBATEL_CLI + "' --dir '" + programma.string() +
                                  "' import-pdf '" + file.string() + "'" + extra + " >'" +
                                  (dir / "out.txt").string() + "' 2>'" + err.string() + "'";
      const int rc = std::system(comando.c_str());
      // An abnormal end of the process stops the test before the exit code is read.
      ASSERT_TRUE(WIFEXITED(rc));
      EXPECT_EQ(WEXITSTATUS(rc), 1) << comando;
      EXPECT_EQ(LeggiFile(dir / "out.txt"), "") << comando;
      // The whole of stderr is compared: program name, path and reason, one line.
      EXPECT_EQ(LeggiFile(err), "sorbatel-cli: " + file.string() +
                                    ": non \xC3\xA8 un PDF leggibile, o \xC3\xA8 danneggiato\n");
      EXPECT_TRUE(fs::is_empty(programma)) << comando;
      // Each case starts from an empty program folder.
      fs::remove_all(programma);
    }
  }
  // The command needs its file.
  const int rc = std::system(
      (std::string("'") + SORBATEL_CLI + "' --dir '" + dir.string() + "' import-pdf --dry-run 2>/dev/null")
          .c_str());
  // A missing file argument is a usage error, exit 2, distinct from exit 1 for a file that cannot
  // be read.
  EXPECT_EQ(WEXITSTATUS(rc), 2);
  fs::remove_all(dir);
}
