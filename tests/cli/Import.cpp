// The import of any report file from a terminal: a CDA document, on its own
// or inside a PDF, printed as import-pdf prints with its origin, imported
// with the laboratory's verdicts; files it must not read change nothing.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "../core/support/Bombe.h"
#include "../core/support/CartellaProva.h"
#include "core/archive/Archivio.h"
#include "core/common/Percorsi.h"
#include "core/referti/Cda.h"

namespace fs = std::filesystem;

namespace {
std::string LeggiFile(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

struct TUscita {
  int rc;
  std::string out, err;
};
TUscita Esegui(const fs::path& dir, const fs::path& programma, const std::string& argomenti) {
  const std::string comando = std::string("'") + SORBATEL_CLI + "' --dir '" + programma.string() + "' " +
                              argomenti + " >'" + (dir / "out.txt").string() + "' 2>'" +
                              (dir / "err.txt").string() + "'";
  const int rc = std::system(comando.c_str());
  return {WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, LeggiFile(dir / "out.txt"), LeggiFile(dir / "err.txt")};
}

const fs::path kDati = fs::path(SORBATEL_TEST_DATA) / "cda";
}  // namespace

// The XML document and the PDF that embeds it print the same report, marked
// as read from the CDA; --dry-run writes nothing.
TEST(Import, DryRunPrintsTheCdaReport) {
  const fs::path dir = CartellaProva("sorbatel-cli-import-");
  const fs::path programma = dir / "programma";
  fs::create_directories(programma);
  const std::string attesa =
      "Paziente: Rossi Mario Luigi\n"
      "Codice fiscale: RSSMRA80A01H501U\n"
      "Data prelievo: 04/03/2025\n"
      "Data referto: 06/03/2025\n"
      "Referto n.: 2025/118\n"
      "Origine: CDA\n"
      "\n"
      "Esame;Risultato;U.M.;Valori di riferimento;Segnalazione\n"
      "Leucociti (WBC);6,40;10^3/\xC2\xB5L;4,00 - 10,00;\xE2\x9C\x93\n";
  for (const char* nome : {"ematologia_chimica.xml", "referto_fse.pdf"}) {
    const TUscita u = Esegui(dir, programma, "import '" + (kDati / nome).string() + "' --dry-run");
    EXPECT_EQ(u.rc, 0) << nome << u.err;
    EXPECT_EQ(u.out.substr(0, attesa.size()), attesa) << nome;
    EXPECT_NE(u.out.find("\nPotassio;6,8;mmol/L;3,5 - 5,1;"), std::string::npos) << nome;
    EXPECT_TRUE(fs::is_empty(programma)) << nome;
  }
  fs::remove_all(dir);
}

// Imported, every row is a record with the report attached, the lab's
// verdict as the outcome, critical rows alarming, the signer filled in.
TEST(Import, ImportsTheRowsWithTheLabVerdicts) {
  const fs::path dir = CartellaProva("sorbatel-cli-import-");
  const fs::path programma = dir / "programma";
  fs::create_directories(programma);
  const TUscita u = Esegui(dir, programma, "import '" + (kDati / "urine_sierologia.xml").string() + "'");
  // The order's number does not fit the record: the person must give one.
  EXPECT_EQ(u.rc, 1);
  EXPECT_NE(u.err.find("numero del referto"), std::string::npos) << u.err;
  EXPECT_FALSE(fs::exists(programma / Percorsi::kArchivio));

  const TUscita v = Esegui(dir, programma, "import '" + (kDati / "referto_fse.pdf").string() + "'");
  ASSERT_EQ(v.rc, 0) << v.err;
  EXPECT_EQ(LeggiFile(programma / Percorsi::kAllegati / "referto_fse.pdf"),
            LeggiFile(kDati / "referto_fse.pdf"));
  Percorsi::ImpostaCartella(programma.string());
  auto a = ApriArchivio();
  ASSERT_EQ(a->Conta(), 11);
  const struct {
    int n;
    const char* esame;
    const char* esito;
    const char* allarme;
  } attese[] = {{1, "Leucociti (WBC)", "NELLA NORMA", "No"},
                {2, "Emoglobina", "FUORI NORMA", "No"},
                {4, "MCV", "NELLA NORMA", "No"},
                {9, "Potassio", "FUORI NORMA", "S\xEC"},
                {10, "Sodio", "FUORI NORMA", "S\xEC"},
                {11, "Vitamina B12", "NELLA NORMA", "No"}};
  for (const auto& r : attese) {
    const TScheda s = a->Leggi(r.n);
    EXPECT_EQ(s.Leggi(Campo::Esame), r.esame);
    EXPECT_EQ(s.Leggi(Campo::Esito), r.esito) << r.esame;
    EXPECT_EQ(s.Leggi(Campo::Allarme), r.allarme) << r.esame;
    EXPECT_EQ(s.Leggi(Campo::Firmatario), "Dott.ssa Anna Bianchi");
    EXPECT_EQ(s.Leggi(Campo::File01), "referto_fse.pdf");
  }
  a->Chiudi();
  fs::remove_all(dir);
}

// What the reading had to change, with no review to show it, is told:
// bytes that are no characters, a text shortened for its field.
TEST(Import, TellsWhatTheReadingChanged) {
  const fs::path dir = CartellaProva("sorbatel-cli-import-");
  const fs::path programma = dir / "programma";
  fs::create_directories(programma);
  const fs::path file = dir / "referto.xml";
  std::ofstream(file, std::ios::binary)
      << "<ClinicalDocument xmlns=\"urn:hl7-org:v3\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">"
         "<templateId root=\"2.16.840.1.113883.2.9.10.1.1\"/><recordTarget><patientRole><patient><name>"
         "<family>Rossi</family><given>Nicol\xF2</given></name></patient></patientRole></recordTarget>"
         "<component><structuredBody><component><section><entry><observation moodCode=\"EVN\">"
         "<code displayName=\"Colesterolo\"/><value xsi:type=\"PQ\" value=\"190\" unit=\"mg/dL\"/>"
         "<referenceRange><observationRange><text>Desiderabile: &lt; 200; Rischio moderato: 200 - 239; "
         "Rischio elevato: &gt;= 240</text></observationRange></referenceRange></observation></entry>"
         "</section></component></structuredBody></component></ClinicalDocument>";
  const TUscita u = Esegui(dir, programma, "import '" + file.string() + "' --dry-run");
  EXPECT_EQ(u.rc, 0) << u.err;
  EXPECT_NE(u.out.find("Paziente: Rossi Nicol?\n"), std::string::npos) << u.out;
  EXPECT_NE(u.err.find("byte che non sono caratteri validi"), std::string::npos) << u.err;
  EXPECT_NE(
      u.err.find("riga 1 (Colesterolo), valori di riferimento: testo accorciato per la scheda; per intero: "
                 "Desiderabile: < 200; Rischio moderato: 200 - 239; Rischio elevato: >= 240\n"),
      std::string::npos)
      << u.err;
  EXPECT_TRUE(fs::is_empty(programma));
  fs::remove_all(dir);
}

// Hostile, damaged or foreign files: a message naming the file and the
// reason, exit 1, nothing written, no byte of a file an entity names.
TEST(Import, RefusedFilesChangeNothing) {
  const fs::path dir = CartellaProva("sorbatel-cli-import-");
  const fs::path segreto = dir / "segreto.txt";
  std::ofstream(segreto) << "SEGRETO-4471";
  const std::pair<std::string, std::string> casi[] = {
      {"<?xml version=\"1.0\"?><!DOCTYPE a [<!ENTITY x SYSTEM \"file://" + segreto.string() +
           "\"><!ENTITY y SYSTEM \"file:///etc/passwd\">]><a>&x;&y;</a>",
       "dichiara una DTD"},
      {"<ClinicalDocument><component>", "non \xC3\xA8 un documento XML valido"},
      {"<note>ciao</note>", "non \xC3\xA8 un referto di medicina di laboratorio"},
      {"not a report at all", "non \xC3\xA8 un referto leggibile (PDF o CDA)"},
  };
  int n = 0;
  for (const auto& [contenuto, messaggio] : casi) {
    const fs::path file = dir / ("file" + std::to_string(++n) + ".xml");
    std::ofstream(file, std::ios::binary) << contenuto;
    for (const std::string extra : {"", " --dry-run"}) {
      const fs::path programma = dir / "programma";
      fs::create_directories(programma);
      const TUscita u = Esegui(dir, programma, "import '" + file.string() + "'" + extra);
      EXPECT_EQ(u.rc, 1) << contenuto;
      EXPECT_EQ(u.out, "");
      EXPECT_EQ(u.err.rfind("sorbatel-cli: " + file.string() + ": ", 0), 0u) << u.err;
      EXPECT_NE(u.err.find(messaggio), std::string::npos) << u.err;
      EXPECT_EQ(u.err.find("SEGRETO"), std::string::npos);
      EXPECT_EQ(u.err.find("root:"), std::string::npos);
      EXPECT_TRUE(fs::is_empty(programma)) << contenuto;
      fs::remove_all(programma);
    }
  }
  fs::remove_all(dir);
}

// A whole history from a folder: each file read and imported on its own, all
// of it or none; the same report twice imported once; what could not be read
// named with its reason; exit 1 when any file failed.
TEST(Import, FolderOfReportsImportsEachFileOnce) {
  const fs::path dir = CartellaProva("sorbatel-cli-import-");
  const fs::path programma = dir / "programma";
  const fs::path storia = dir / "storia";
  fs::create_directories(programma);
  fs::create_directories(storia / "2025" / "copie");
  fs::copy_file(kDati / "ematologia_chimica.xml", storia / "2025" / "ematologia_chimica.xml");
  fs::copy_file(kDati / "ematologia_chimica.xml", storia / "2025" / "copie" / "ematologia_chimica.xml");
  // Its order number does not fit the record: nothing of it may be appended.
  fs::copy_file(kDati / "urine_sierologia.xml", storia / "urine_sierologia.xml");
  std::ofstream(storia / "rotto.pdf", std::ios::binary) << "%PDF-1.4 nulla";
  std::ofstream(storia / "appunti.txt") << "non un referto";

  const TUscita prova = Esegui(dir, programma, "import '" + storia.string() + "' --dry-run");
  EXPECT_EQ(prova.rc, 1) << prova.err;
  EXPECT_TRUE(fs::is_empty(programma));
  EXPECT_EQ(prova.out.rfind("File: 4, letti: 3\nSchede da importare: ", 0), 0u) << prova.out;

  const TUscita u = Esegui(dir, programma, "import '" + storia.string() + "'");
  EXPECT_EQ(u.rc, 1) << u.err;
  // "copie" comes first in name order: the other copy is the one skipped.
  const std::string copia = (storia / "2025" / "ematologia_chimica.xml").string();
  EXPECT_EQ(u.out.rfind("File: 4, letti: 3\nSchede importate: 11\nReferti saltati: 3\n", 0), 0u) << u.out;
  EXPECT_NE(u.out.find(copia + ": gi\xC3\xA0 in archivio\n"), std::string::npos) << u.out;
  EXPECT_NE(u.out.find((storia / "rotto.pdf").string() + ": non \xC3\xA8 un referto leggibile"),
            std::string::npos)
      << u.out;
  EXPECT_NE(u.out.find((storia / "urine_sierologia.xml").string() + ": "), std::string::npos) << u.out;
  EXPECT_EQ(u.out.find("appunti.txt"), std::string::npos) << u.out;
  Percorsi::ImpostaCartella(programma.string());
  {
    auto a = ApriArchivio();
    EXPECT_EQ(a->Conta(), 11);
    a->Chiudi();
  }
  // Again: everything is already there.
  const TUscita ancora = Esegui(dir, programma, "import '" + (storia / "2025").string() + "'");
  EXPECT_EQ(ancora.rc, 0) << ancora.out;
  EXPECT_EQ(ancora.out.rfind("File: 2, letti: 2\nSchede importate: 0\nReferti saltati: 2\n", 0), 0u)
      << ancora.out;
  {
    auto a = ApriArchivio();
    EXPECT_EQ(a->Conta(), 11);
    a->Chiudi();
  }
  fs::remove_all(dir);
}

// Documents built to exhaust the reader (an embedded file inflating to
// gigabytes behind a small declared size; XML nested beyond reason or too
// large) end with a message, and the archive stays byte for byte as it was.
// (tests/core/Gabbia.cpp has the other bombs.)
TEST(Import, HostileDocumentsLeaveTheArchiveAsItWas) {
  const fs::path dir = CartellaProva("sorbatel-cli-import-");
  const fs::path programma = dir / "programma";
  fs::create_directories(programma);
  ASSERT_EQ(Esegui(dir, programma, "import '" + (kDati / "referto_fse.pdf").string() + "'").rc, 0);
  auto contenuto = [&] {
    std::map<std::string, std::string> file;
    for (const auto& f : fs::recursive_directory_iterator(programma))
      if (f.is_regular_file()) file[f.path().string()] = LeggiFile(f.path());
    return file;
  };
  const auto prima = contenuto();
  ASSERT_GE(prima.size(), 2u);
  const std::pair<std::string, std::string> bombe[] = {
      {"dichiarato.pdf", Bombe::Pdf(0, 4096, 1024)},
      {"annidato.xml", Bombe::XmlAnnidato(600000)},
      {"grande.xml", Bombe::XmlAnnidato(Cda::kDimensioneMassima / 7 + 10)},
  };
  for (const auto& [nome, byte] : bombe) {
    std::ofstream(dir / nome, std::ios::binary) << byte;
    // import-pdf reads the same PDFs through the same cage; the XML it does not parse.
    for (const char* comando : {"import", "import-pdf"}) {
      if (nome.find(".xml") != std::string::npos && comando == std::string("import-pdf")) continue;
      const TUscita u = Esegui(dir, programma, std::string(comando) + " '" + (dir / nome).string() + "'");
      EXPECT_EQ(u.rc, 1) << comando << " " << nome;
      EXPECT_EQ(u.out, "") << comando << " " << nome;
      // Nothing read from the page, or too large for the reader: said either way.
      EXPECT_NE(u.err.find("sorbatel-cli: " + (dir / nome).string() + ": "), std::string::npos) << u.err;
    }
    EXPECT_TRUE(contenuto() == prima) << nome;
  }
  fs::remove_all(dir);
}
