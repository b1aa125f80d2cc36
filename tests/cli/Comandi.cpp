// Every command run as a script would run it, on small archives, against what
// the screens list and write: the core functions their own tests pin down,
// and the export fixture.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

#include "../core/support/CartellaProva.h"
#include "../data/TreSchede.h"
#include "core/archive/Archivio.h"
#include "core/checks/Identificativi.h"
#include "core/common/Percorsi.h"
#include "core/common/Utf8.h"
#include "core/lists/Righe.h"
#include "core/lists/Selezione.h"
#include "core/manutenzione/SchedeDemo.h"
#include "core/output/Esportazione.h"
#include "core/summary/Riepilogo.h"

namespace fs = std::filesystem;

namespace {
// Reads the whole file in binary mode, so CR LF and any other bytes compare exactly; a file that
// cannot be opened gives an empty string, because the failed stream makes the iterator range
// empty.
std::string LeggiFile(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

// Result lines as the tool prints them: UTF-8, one a line.
std::string Uscita(const std::vector<std::string>& righe1252) {
  // Every line gets its own "\n", the last included, so an empty vector gives "", which is what a
  // command that finds nothing prints.
  std::string s;
  // The archive's lines are single-byte text; Utf8::Da1252 turns each one into the UTF-8 that the
  // tool writes.
  for (const std::string& r : righe1252) s += Utf8::Da1252(r) + "\n";
  return s;
}

// Holds the exit status (or -1, set by Esegui) and the two captured streams of one run.
struct TEsito {
  int rc;
  std::string out, err;
};

// Each test gets its own fresh folder, which is both the tool's --dir and the folder of the
// in-process core, so records written here are the ones the command reads.
class Comandi : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = CartellaProva("sorbatel-cli-");
    // Has to run before any ApriArchivio call in a test, so that the helpers open the archive
    // inside this test's folder.
    Percorsi::ImpostaCartella(dir_.string());
  }
  // Removes the folder recursively, including the subfolders that single tests create under it.
  void TearDown() override { fs::remove_all(dir_); }

  // Runs the tool on `dir` with the arguments as given (shell words).
  TEsito Esegui(const std::string& argomenti, const fs::path& dir = {}) const {
    // With no folder given, the tool works on the fixture's own folder.
    const fs::path d = dir.empty() ? dir_ : dir;
    // The capture files always sit in the fixture folder, even when the tool runs on another
    // folder, so they never appear among that folder's files.
    const fs::path out = dir_ / "stdout.txt", err = dir_ / "stderr.txt";
    // Only the program and the paths are wrapped in single quotes; the arguments are inserted raw,
    // so the shell splits them into words, and each test quotes its own values (for example '' for
    // an empty option).
    const std::string comando = std::string("'") + SORBATEL_CLI + "' --dir '" + d.string() + "' " +
                                argomenti + " >'" + out.string() + "' 2>'" + err.string() + "'";
    const int rc = std::system(comando.c_str());
    // std::system returns a wait status; WEXITSTATUS pulls the exit code out of it only when the
    // process ended normally, and otherwise rc is -1, which matches no expected code.
    TEsito e{WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, LeggiFile(out), LeggiFile(err)};
    // The capture files are deleted only after both have been read into the result, so the next
    // run starts with no leftover output.
    fs::remove(out);
    fs::remove(err);
    return e;
  }

  // Appends the records in the given order, so record N of the file is element N-1, and closes the
  // archive before any command opens the same file.
  void Archivio(const std::vector<TScheda>& schede) const {
    auto a = ApriArchivio();
    for (const TScheda& s : schede) a->Accoda(s);
    a->Chiudi();
  }

  // The fixture of the export test plus two records the lists tell apart.
  std::vector<TScheda> Schede() const {
    // Gives five records. The three fixture records come first; the two added after them become
    // indices 3 and 4.
    std::vector<TScheda> schede = TreSchede();
    TScheda s;
    // The text is written in the archive's single-byte encoding, which is the one Uscita converts
    // from.
    s.Scrivi(Campo::Paziente, "Nicol\xF2 Rossi");
    s.Scrivi(Campo::CodFisc, "RSSNCL80A01H501U");
    s.Scrivi(Campo::DataRef, "02/01/2025");
    s.Scrivi(Campo::Data, "31/12/2024");
    s.Scrivi(Campo::Esame, "Colesterolo totale");
    s.Scrivi(Campo::Risultato, "240");
    s.Scrivi(Campo::Esito, "FUORI NORMA");
    // The blanks at the end of the note let the search cases show how the note filter treats
    // trailing blanks.
    s.Scrivi(Campo::Note, "Ripetere   ");
    s.Scrivi(Campo::Allarme, kAllarmeSi);
    schede.push_back(s);
    // The same record object is reused, so the fifth record keeps every field of the fourth
    // (dates, exam, result, note) except name, fiscal code and alarm. It is flagged No, so only
    // the fourth of the two added records is alarming.
    s.Scrivi(Campo::Paziente, "Anna Bianchi");
    s.Scrivi(Campo::CodFisc, "BNCNNA90A41F205Z");
    s.Scrivi(Campo::Allarme, kAllarmeNo);
    schede.push_back(s);
    return schede;
  }

  // Set in SetUp and removed in TearDown; every path the tests build starts from it.
  fs::path dir_;
};
}  // namespace

// Each case works out its expected lines in process, using the same filters the search screen
// applies to the same archive, and compares them with the tool's output.
TEST_F(Comandi, SearchListsWhatTheScreenListsInArchiveOrder) {
  Archivio(Schede());
  // Opened after Archivio has written and closed the file, so it reads the five records the tool
  // will see.
  auto a = ApriArchivio();
  struct TCaso {
    std::string argomenti;
    std::vector<TFiltro> filtri;
  } casi[] = {
      {"search", {}},
      {"search --paziente '  niCOL\xC3\xB2 '", {{Campo::Paziente, "  niCOL\xF2 "}}},
      {"search --codfisc rss --esame colesterolo", {{Campo::CodFisc, "rss"}, {Campo::Esame, "colesterolo"}}},
      {"search --data /2024 --note RIPETERE", {{Campo::Data, "/2024"}, {Campo::Note, "RIPETERE"}}},
      {"search --dataref 2025 --risultato 24 --esito fuori --commento '' --firmatario '' ",
       {{Campo::DataRef, "2025"}, {Campo::Risultato, "24"}, {Campo::Esito, "fuori"}}},
      {"search --commento '&' --firmatario bianchi",
       {{Campo::Commento, "&"}, {Campo::Firmatario, "bianchi"}}},
      {"search --paziente nessuno", {{Campo::Paziente, "nessuno"}}},
  };
  for (const TCaso& c : casi) {
    // The expected filters leave out the options given as empty strings, such as --commento '';
    // the tool's output has to match the list worked out from these filters.
    const auto attivi = FiltriAttivi(c.filtri);
    // In the second case the argument is UTF-8 while the filter holds the same name in the
    // archive's encoding, so the tool must convert its arguments before matching. The '&' case is
    // quoted so the shell does not take it as an operator.
    const TEsito e = Esegui(c.argomenti);
    EXPECT_EQ(e.rc, 0) << c.argomenti << e.err;
    // The "nessuno" case matches no record, so the expected output there is the empty string.
    EXPECT_EQ(e.out, Uscita(RigheScelte(*a, [&](const TScheda& s) { return Corrisponde(s, attivi); })))
        << c.argomenti;
  }
  // The lines are the fixed-width result lines, blanks at their end kept.
  const TEsito tutte = Esegui("search");
  // The first printed line is the first record's line, which shows the output follows archive
  // order.
  EXPECT_EQ(tutte.out.substr(0, tutte.out.find('\n')), Utf8::Da1252(RigaScheda(TreSchede()[0])));
  // The third record's line is compared raw, without conversion to UTF-8.
  const std::string terza = RigaScheda(TreSchede()[2]);
  EXPECT_EQ(terza.back(), ' ');
  // Found between two newlines with its final blank still there, so the tool does not trim the
  // fixed-width lines.
  EXPECT_NE(tutte.out.find("\n" + terza + "\n"), std::string::npos);
}

TEST_F(Comandi, AlarmingListsTheFlaggedRecords) {
  Archivio(Schede());
  const TEsito e = Esegui("alarming");
  EXPECT_EQ(e.rc, 0);
  // Of the five records only the first and the fourth are alarming, and they come out in that
  // order.
  EXPECT_EQ(e.out, Uscita({RigaScheda(Schede()[0]), RigaScheda(Schede()[3])}));
}

TEST_F(Comandi, SearchAndAlarmingOnAMissingArchiveCreateItEmpty) {
  for (const char* c : {"search", "alarming"}) {
    // The archive is removed before each command, so both commands start from a missing file.
    fs::remove(dir_ / Percorsi::kArchivio);
    const TEsito e = Esegui(c);
    EXPECT_EQ(e.rc, 0) << c;
    EXPECT_EQ(e.out, "") << c;
    EXPECT_TRUE(fs::exists(dir_ / Percorsi::kArchivio)) << c;
    // A size of zero means the command created the archive but added no record to it.
    EXPECT_EQ(fs::file_size(dir_ / Percorsi::kArchivio), 0u) << c;
  }
}

TEST_F(Comandi, SummaryListsTheViewsLinesOrGivesTheRequestScreensMessage) {
  Archivio(Schede());
  auto a = ApriArchivio();
  // The fiscal code is given in lower case, so matching ignores case. Of the five records only the
  // first and the fourth have this code and a Data inside 2024 (09/03/2024 and 31/12/2024).
  const TEsito tutto = Esegui("summary --codfisc rssncl80a01h501u --from 01/01/2024 --to 31/12/2024");
  EXPECT_EQ(tutto.rc, 0) << tutto.err;
  // The request has four fields in this order: fiscal code, exam (empty here), start date, end
  // date.
  EXPECT_EQ(tutto.out, Uscita(RigheRiepilogo(*a, {"rssncl80a01h501u", "", "01/01/2024", "31/12/2024"})));
  EXPECT_EQ(tutto.out, Uscita({RigaScheda(Schede()[0]), RigaScheda(Schede()[3])}));
  const TEsito esame =
      Esegui("summary --codfisc RSSNCL80A01H501U --esame glic --from 09/03/2024 --to 09/03/2024");
  EXPECT_EQ(esame.out, Uscita({RigaScheda(Schede()[0])}));

  const struct {
    const char* date;
    const char* messaggio;
  } rifiutate[] = {
      {"--from 31/04/2024 --to 01/05/2024",
       "Attenzione: la data 31/04/2024 di inizio intervallo non esiste.\n\r\n\r"
       "Per poter visualizzare il riepilogo \xC3\xA8 necessario indicare una data valida.\n"},
      {"--from 01/01/2024 --to 2024-12-31",
       "Attenzione: la data 2024-12-31 di fine intervallo non esiste.\n\r\n\r"
       "Per poter visualizzare il riepilogo \xC3\xA8 necessario indicare una data valida.\n"},
      {"--from 02/01/2024 --to 01/01/2024",
       "Attenzione: la data di fine intervallo (01/01/2024) non pu\xC3\xB2 essere anteriore a quella di "
       "inizio "
       "intervallo (02/01/2024).\n\r\n\rPer poter visualizzare il riepilogo \xC3\xA8 necessario indicare un "
       "intervallo di tempo valido.\n"},
  };
  // A refused request ends with code 2, prints nothing on standard output, and writes the same
  // message as the request screen, byte for byte, to standard error. The cases are a day that does
  // not exist, a date not in gg/mm/aaaa form, and an end date before the start.
  for (const auto& r : rifiutate) {
    const TEsito e = Esegui(std::string("summary --codfisc RSSNCL80A01H501U ") + r.date);
    EXPECT_EQ(e.rc, 2) << r.date;
    EXPECT_EQ(e.out, "") << r.date;
    EXPECT_EQ(e.err, r.messaggio) << r.date;
  }
  // The fiscal code is checked first, as on the request screen.
  const struct {
    const char* codice;
    const char* messaggio;
  } codici[] = {
      {"'   '", "Attenzione: indicare il codice fiscale del paziente.\n"},
      {"RSSNCL80A01H501",
       "Attenzione: indicare il codice fiscale del paziente utilizzando 16 caratteri "
       "alfanumerici.\n"},
  };
  // Every case also carries the impossible start date 31/04/2024, yet the message is about the
  // code, which shows the code is checked before the dates. The cases are a blank code and a code
  // of fifteen characters.
  for (const auto& r : codici) {
    const TEsito e = Esegui(std::string("summary --from 31/04/2024 --to 01/05/2024 --codfisc ") + r.codice);
    EXPECT_EQ(e.rc, 2) << r.codice;
    EXPECT_EQ(e.err, r.messaggio) << r.codice;
  }
}

TEST_F(Comandi, ExportWritesTheScreensFile) {
  Archivio(TreSchede());
  // With no --out, the file goes to the default export path in the archive folder, and its bytes
  // must equal the stored fixture.
  ASSERT_EQ(Esegui("export").rc, 0);
  EXPECT_EQ(LeggiFile(dir_ / Percorsi::kEsportazione),
            LeggiFile(fs::path(SORBATEL_TEST_DATA) / "Esportazione_tre_schede.xls"));

  // An empty archive: the ten empty rows the grid starts with.
  const fs::path vuota = dir_ / "vuota";
  fs::create_directories(vuota);
  const fs::path altrove = dir_ / "altrove.xls";
  // The tool runs on an empty folder, and --out sends the document to another path.
  ASSERT_EQ(Esegui("export --out '" + altrove.string() + "'", vuota).rc, 0);
  EXPECT_EQ(LeggiFile(altrove), Esportazione::Documento(std::vector<Esportazione::TCelle>(10)));
  // When --out is given, no file is written at the default path.
  EXPECT_FALSE(fs::exists(vuota / Percorsi::kEsportazione));

  // A file that cannot be written is an error, and no success.
  const TEsito e = Esegui("export --out '" + (dir_ / "manca" / "x.xls").string() + "'");
  // A path whose folder does not exist is a failure (1), not bad use (2).
  EXPECT_EQ(e.rc, 1);
  EXPECT_NE(e.err, "");
}

TEST_F(Comandi, CheckReportsEachFaultWithItsRecordNumber) {
  std::vector<TScheda> schede = Schede();
  // With that record gone, the four records left pass every check, so check exits 0 and prints
  // nothing.
  schede.erase(schede.begin() + 2);  // the record with no dates
  Archivio(schede);
  EXPECT_EQ(Esegui("check").rc, 0);
  EXPECT_EQ(Esegui("check").out, "");

  {
    // The block closes the stream before check runs. Each field begins with a length byte followed
    // by its text, as the expected messages show, so writing only the first bytes of a field
    // changes both its length and its text.
    std::fstream f(dir_ / Percorsi::kArchivio, std::ios::in | std::ios::out | std::ios::binary);
    auto scrivi = [&f](int scheda, Campo c, const std::string& byte) {
      // Record numbers here start at 1, like the "scheda N" of the messages. Record N starts at
      // (N-1) times the record size, and the field's offset is added to that.
      f.seekp(static_cast<std::streamoff>((scheda - 1) * TScheda::kDimensione + InfoCampo(c).offset));
      f.write(byte.data(), static_cast<std::streamsize>(byte.size()));
    };
    scrivi(1, Campo::Paziente, "\x33");  // 51 in a field of 50
    scrivi(2, Campo::Allarme, std::string("\x02si"));
    scrivi(3, Campo::Data,
           "\x0A"
           "30/02/2024");
    // A length of zero leaves the field empty, which fails both the date check and the alarm
    // check.
    scrivi(4, Campo::DataRef, std::string("\x00", 1));
    scrivi(4, Campo::Allarme, std::string("\x00", 1));
    // Four extra bytes at the end leave a partial record after record 4.
    f.seekp(0, std::ios::end);
    f.write("coda", 4);
  }
  const TEsito e = Esegui("check");
  // Any fault makes check exit 1. The report has one line for each fault, record by record, and
  // ends with the line about the incomplete tail.
  EXPECT_EQ(e.rc, 1);
  EXPECT_EQ(
      e.out,
      "scheda 1: Paziente: lunghezza 51 oltre la capienza del campo (50)\n"
      "scheda 2: Allarme: \"si\" non \xC3\xA8 n\xC3\xA9 \"S\xC3\xAC\" n\xC3\xA9 \"No\"\n"
      "scheda 3: Data: \"30/02/2024\" non \xC3\xA8 una data gg/mm/aaaa\n"
      "scheda 4: Allarme: \"\" non \xC3\xA8 n\xC3\xA9 \"S\xC3\xAC\" n\xC3\xA9 \"No\"\n"
      "scheda 4: DataRef: \"\" non \xC3\xA8 una data gg/mm/aaaa\n"
      "archivio: coda incompleta di 4 byte dopo la scheda 4 (la prossima scheda aggiunta la sovrascrive)\n");
}

TEST_F(Comandi, ShowPrintsEveryFieldWithItsName) {
  Archivio(TreSchede());
  // Record numbers given to show start at 1.
  const TEsito e = Esegui("show 1");
  EXPECT_EQ(e.rc, 0);
  // Every field is printed as "Name: value" in UTF-8, empty fields included, in this fixed order.
  EXPECT_EQ(
      e.out,
      "Paziente: Nicol\xC3\xB2 Rossi\nCodFisc: RSSNCL80A01H501U\nNumRef: 000123\nDataRef: 10/03/2024\n"
      "Data: 09/03/2024\nEsame: Glicemia\nRisultato: <5\nUM: mg/dL\nRife: 70 - 110\nEsito: NELLA NORMA\n"
      "Commento: A & B\nFirmatario: Dr. Bianchi\nNote: <b>\nAllarme: S\xC3\xAC\nFile01: referto.pdf\n"
      "File02: \nFile03: \nDesc01: Referto firmato\nDesc02: \nDesc03: \n");
  const TEsito fuori = Esegui("show 4");
  // A record number past the end is a failure (1), whereas "show 0" in the bad-use test is refused
  // with code 2.
  EXPECT_EQ(fuori.rc, 1);
  EXPECT_EQ(fuori.out, "");
  EXPECT_NE(fuori.err, "");
}

TEST_F(Comandi, BadUseGivesTheUsageAndExitTwo) {
  // Each case is bad use: an unknown command, a missing or repeated value, an unknown option, an
  // extra word, an argument that is not UTF-8, an option the command does not take, a missing
  // required option, options that demo does not allow together, or a refused range. Each one must
  // end with code 2, print nothing on standard output, and write a message to standard error.
  const char* casi[] = {"",
                        "cerca",
                        "search --paziente",
                        "search --pazienti x",
                        "search --paziente a --paziente b",
                        "search x",
                        "search --paziente \"$(printf '\\377')\"",  // not UTF-8
                        "alarming --esame x",
                        "summary --from 01/01/2024 --to 02/01/2024",
                        "summary --codfisc X --from 01/01/2024",
                        "export --out",
                        "check now",
                        "show",
                        "show 0",
                        "show x",
                        "show 1 2",
                        "demo",
                        "demo --records -1",
                        "demo --records 10 --seed s",
                        "demo --famiglia --records 10",
                        "demo --famiglia --seed 3",
                        "init-password --password",
                        "trend --codfisc RSSMRA80A01H501U",
                        "trend --esame Glicemia",
                        "trend --codfisc RSSMRA80A01H501U --esame '  '",
                        "trend --codfisc RSSMRA80A01 --esame Glicemia",
                        "grid --codfisc RSSMRA80A01H501U --from 01/01/2024",
                        "grid --codfisc RSSMRA80A01H501U --from 01/01/2024 --to 31/12/2024 --csv --csv",
                        "grid --codfisc RSSMRA80A01H501U --from 01/01/2024 --to 31/12/2023",
                        "flags --csv"};
  for (const char* c : casi) {
    const TEsito e = Esegui(std::string(c));
    EXPECT_EQ(e.rc, 2) << c;
    EXPECT_EQ(e.out, "") << c;
    EXPECT_NE(e.err, "") << c;
  }
  // Help goes to standard output, with success.
  for (const char* c : {"search --help", "summary --help", "demo -h"}) {
    const TEsito e = Esegui(c);
    EXPECT_EQ(e.rc, 0) << c;
    // rfind with a position of 0 succeeds only when the output starts with the usage line.
    EXPECT_EQ(e.out.rfind("uso: sorbatel-cli", 0), 0u) << c;
  }
  const TEsito e = Esegui("--help");
  EXPECT_EQ(e.rc, 0);
  // The general help must show each command after two blanks and followed by a blank, as a line of
  // the command list.
  for (const char* c : {"init-password", "search", "alarming", "summary", "trend", "grid", "flags", "export",
                        "check", "show", "demo", "esami"})
    EXPECT_NE(e.out.find(std::string("  ") + c + " "), std::string::npos) << c;
}

TEST_F(Comandi, DemoIsTheSameForTheSameSeedAndItsFiscalCodesPass) {
  const fs::path a = dir_ / "a", b = dir_ / "b", c = dir_ / "c";
  for (const fs::path& d : {a, b, c}) fs::create_directories(d);
  // The same seed must always produce the same bytes. A run of 600 records must be the first 600
  // records of the 1000, and another seed must give a different archive.
  ASSERT_EQ(Esegui("demo --records 1000 --seed 42", a).rc, 0);
  ASSERT_EQ(Esegui("demo --records 600 --seed 42", b).rc, 0);
  ASSERT_EQ(Esegui("demo --records 1000 --seed 43", c).rc, 0);
  const std::string da = LeggiFile(a / Percorsi::kArchivio);
  ASSERT_EQ(da.size(), 1000 * TScheda::kDimensione);
  EXPECT_EQ(LeggiFile(b / Percorsi::kArchivio), da.substr(0, 600 * TScheda::kDimensione));
  EXPECT_NE(LeggiFile(c / Percorsi::kArchivio), da);
  // Appended, not replaced.
  ASSERT_EQ(Esegui("demo --records 400 --seed 42", b).rc, 0);
  EXPECT_EQ(fs::file_size(b / Percorsi::kArchivio), 1000 * TScheda::kDimensione);

  EXPECT_EQ(Esegui("check", a).rc, 0);
  // Points the in-process core at folder a, so the loop reads the archive that demo wrote there.
  Percorsi::ImpostaCartella(a.string());
  auto archivio = ApriArchivio();
  int allarmanti = 0, fuori = 0;
  std::set<std::string> codici;
  // For all 1000 records, every fiscal code must pass ControllaCodFisc, and no record may have an
  // empty name or unit.
  archivio->Scorri([&](const TScheda& s, int) {
    EXPECT_TRUE(ControllaCodFisc(s.Leggi(Campo::CodFisc))) << s.Leggi(Campo::CodFisc);
    EXPECT_NE(s.Leggi(Campo::Paziente), "");
    EXPECT_NE(s.Leggi(Campo::UM), "");
    allarmanti += Allarmante(s);
    fuori += s.Leggi(Campo::Esito) == "FUORI NORMA";
    codici.insert(s.Leggi(Campo::CodFisc));
  });
  // The counts must fall in bounds, not match exact values: between 60 and 140 alarming records,
  // at least as many "FUORI NORMA" outcomes as alarming records, and more than 300 distinct
  // patients.
  EXPECT_GT(allarmanti, 60);
  EXPECT_LT(allarmanti, 140);
  EXPECT_GE(fuori, allarmanti);
  EXPECT_GT(codici.size(), 300u);
}

TEST_F(Comandi, DemoFamilyAppendsTheHouseholdsRecords) {
  // Run on an empty folder, so the archive ends up holding only the household's records.
  ASSERT_EQ(Esegui("demo --famiglia").rc, 0);
  const std::vector<TScheda> attese = SchedeFamiglia();
  std::string byte;
  for (const TScheda& s : attese)
    byte.append(reinterpret_cast<const char*>(s.Byte().data()), s.Byte().size());
  EXPECT_EQ(LeggiFile(dir_ / Percorsi::kArchivio), byte);
  EXPECT_EQ(Esegui("check").rc, 0);
}

namespace {
// Builds a record with the same patient name every time. DataRef, NumRef, Esito, Note and the
// attachment fields stay empty.
TScheda Esame(const char* codFisc, const char* esame, const char* data, const char* risultato, const char* um,
              const char* rife, bool allarme) {
  TScheda s;
  s.Scrivi(Campo::Paziente, "Mario Rossi");
  s.Scrivi(Campo::CodFisc, codFisc);
  s.Scrivi(Campo::Data, data);
  s.Scrivi(Campo::Esame, esame);
  s.Scrivi(Campo::Risultato, risultato);
  s.Scrivi(Campo::UM, um);
  s.Scrivi(Campo::Rife, rife);
  s.Scrivi(Campo::Allarme, allarme ? kAllarmeSi : kAllarmeNo);
  return s;
}

// One patient's results over two years, each read against its reference, and
// another patient's.
std::vector<TScheda> Referti() {
  // The number after each record is its "scheda" number in the flags output.
  const char* rossi = "RSSMRA80A01H501U";
  return {
      Esame(rossi, "Glicemia", "10/03/2024", "92", "mg/dL", "70 - 110", false),      // 1 within
      Esame(rossi, "Potassio", "10/03/2024", "5,6", "mmol/L", "3,5 - 5,0", false),   // 2 above, not marked
      Esame(rossi, "glicemia", "12/09/2024", "130", "mg/dL", "70 - 110", true),      // 3 above, marked
      Esame(rossi, "Potassio", "15/06/2023", "<3", "mmol/L", "3,5 - 5,0", false),    // 4 below, not marked
      Esame(rossi, "Proteine urine", "12/09/2024", "tracce", "", "assente", false),  // 5 outside, not marked
      Esame(rossi, " POTASSIO", "12/09/2024", "4,1", "mmol/L", "3,5 - 5,0", true),   // 6 within, marked
      Esame("BNCNNA85M41F205X", "Glicemia", "12/09/2024", "200", "mg/dL", "70 - 110",
            false),  // 7 another patient
      Esame(rossi, "Potassio", "20/01/2024", "emolizzato", "mmol/L", "3,5 - 5,0", false),     // 8 not a value
      Esame(rossi, "Colesterolo", "10/03/2024", "180", "mg/dL; \"adulti\"", "< 200", false),  // 9 within
  };
}
}  // namespace

TEST_F(Comandi, TrendPrintsTheChartsPointsAsCsv) {
  Archivio(Referti());
  // The code is given in lower case, and the exam in a different case with blanks around it, yet
  // it still matches records 2, 4 and 6, whose names differ in case and blanks.
  const TEsito e = Esegui("trend --codfisc rssmra80a01h501u --esame ' potassio '");
  EXPECT_EQ(e.rc, 0) << e.err;
  // By date, all years; the value that cannot be plotted is no point.
  EXPECT_EQ(e.out,
            "data;risultato;unit\xC3\xA0;riferimento;esito\n"
            "15/06/2023;<3;mmol/L;3,5 - 5,0;inferiore\n"
            "10/03/2024;5,6;mmol/L;3,5 - 5,0;superiore\n"
            "12/09/2024;4,1;mmol/L;3,5 - 5,0;nella norma\n");
  // A field with the separator or a quote is quoted, its quotes doubled.
  EXPECT_EQ(Esegui("trend --codfisc RSSMRA80A01H501U --esame colesterolo").out,
            "data;risultato;unit\xC3\xA0;riferimento;esito\n"
            "10/03/2024;180;\"mg/dL; \"\"adulti\"\"\";< 200;nella norma\n");
  // A fragment of an exam name gives only the header line, unlike the summary's --esame, which
  // matched "glic" earlier.
  EXPECT_EQ(Esegui("trend --codfisc RSSMRA80A01H501U --esame glic").out,
            "data;risultato;unit\xC3\xA0;riferimento;esito\n");
}

TEST_F(Comandi, GridPrintsTheDoctorsTableAsTextOrCsv) {
  Archivio(Referti());
  // Only records dated in 2024 appear, so record 4 (2023) and the other patient's record 7 are
  // left out. The rows come sorted by exam name, "glicemia" and " POTASSIO" fall into the rows of
  // the same exam, and each column is padded to its widest cell.
  const TEsito testo = Esegui("grid --codfisc RSSMRA80A01H501U --from 01/01/2024 --to 31/12/2024");
  EXPECT_EQ(testo.rc, 0) << testo.err;
  EXPECT_EQ(testo.out,
            "Mario Rossi - codice fiscale RSSMRA80A01H501U - dal 01/01/2024 al 31/12/2024\n"
            "Esame           U.M.             Riferimento  20/01/2024  10/03/2024  12/09/2024\n"
            "Colesterolo     mg/dL; \"adulti\"  < 200                    180\n"
            "Glicemia        mg/dL            70 - 110                 92          130 \xE2\x96\xB2\n"
            "Potassio        mmol/L           3,5 - 5,0    emolizzato  5,6 \xE2\x96\xB2       4,1\n"
            "Proteine urine                   assente                              tracce \xE2\x97\x8F\n");
  const TEsito csv =
      Esegui("grid --csv --codfisc RSSMRA80A01H501U --esame o --from 01/03/2024 --to 31/12/2024");
  EXPECT_EQ(csv.rc, 0) << csv.err;
  EXPECT_EQ(csv.out,
            "esame;unit\xC3\xA0;riferimento;10/03/2024;12/09/2024\n"
            "Colesterolo;\"mg/dL; \"\"adulti\"\"\";< 200;180;\n"
            "Potassio;mmol/L;3,5 - 5,0;5,6 \xE2\x96\xB2;4,1\n"
            "Proteine urine;;assente;;tracce \xE2\x97\x8F\n");
  // Nobody: the heading alone.
  EXPECT_EQ(Esegui("grid --codfisc XXXXXXXXXXXXXXXX --from 01/01/2024 --to 31/12/2024").out,
            "Esame  U.M.  Riferimento\n");
  // The summary's request checks, with its messages.
  const TEsito errata = Esegui("grid --codfisc RSSMRA80A01H501U --from 31/04/2024 --to 01/05/2024");
  EXPECT_EQ(errata.rc, 2);
  // The grid refuses the same range as the summary, with exit code 2 and the same message at the
  // start of standard error.
  EXPECT_EQ(errata.err.rfind("Attenzione: la data 31/04/2024 di inizio intervallo non esiste.", 0), 0u);
}

// A row per exam and unit; results of one day each with its own mark.
TEST_F(Comandi, GridKeepsUnitsApartAndEveryMarkOfADay) {
  const char* rossi = "RSSMRA80A01H501U";
  // The first two results share a day and lie above and below the range. The third is in another
  // unit. The fourth writes its unit in capitals.
  Archivio({Esame(rossi, "Glicemia", "10/03/2024", "130", "mg/dL", "70 - 110", false),
            Esame(rossi, "Glicemia", "10/03/2024", "60", "mg/dL", "70 - 110", false),
            Esame(rossi, "glicemia", "12/09/2024", "5,2", "mmol/L", "3,9 - 5,6", false),
            Esame(rossi, "Glicemia", "12/09/2024", "95", "MG/DL", "70 - 110", false)});
  const TEsito e = Esegui("grid --csv --codfisc RSSMRA80A01H501U --from 01/01/2024 --to 31/12/2024");
  EXPECT_EQ(e.rc, 0) << e.err;
  // The same-day results share one cell, joined by " / ", each keeping its own mark. "MG/DL" is
  // treated as the same unit as "mg/dL", while mmol/L gets a row of its own.
  EXPECT_EQ(e.out,
            "esame;unit\xC3\xA0;riferimento;10/03/2024;12/09/2024\n"
            "Glicemia;mg/dL;70 - 110;130 \xE2\x96\xB2 / 60 \xE2\x96\xBC;95\n"
            "Glicemia;mmol/L;3,9 - 5,6;;5,2\n");  // an exam's rows bear one name
}

// One patient's glucose from two laboratories under three names, with
// look-alikes that are other exams and a name no dictionary knows.
TEST_F(Comandi, ExamNamesOfSeveralLaboratoriesAreOneHistory) {
  const char* rossi = "RSSMRA80A01H501U";
  // Glucose appears under three names from two labs. The look-alikes "Glucosio urine" and
  // "Colesterolo HDL" count as different exams, and "Zucchero lab" is unknown to the dictionary.
  Archivio({Esame(rossi, "Glicemia", "10/03/2024", "92", "mg/dL", "70 - 110", false),
            Esame(rossi, "GLU - Glucosio", "12/09/2024", "5,2", "mmol/L", "3,9 - 5,6", false),
            Esame(rossi, "Glucosio (siero)", "15/01/2025", "101", "mg/dL", "70 - 100", false),
            Esame(rossi, "Glucosio urine", "15/01/2025", "0", "mg/dL", "< 15", false),
            Esame(rossi, "Colesterolo HDL", "15/01/2025", "55", "mg/dL", "> 40", false),
            Esame(rossi, "Colesterolo", "15/01/2025", "190", "mg/dL", "< 200", false),
            Esame(rossi, "Zucchero lab", "20/02/2025", "99", "mg/dL", "70 - 110", false),
            Esame("BNCNNA85M41F205X", "Glucosio", "12/09/2024", "200", "mg/dL", "70 - 110", false)});
  const std::string intestazione = "data;risultato;unit\xC3\xA0;riferimento;esito\n";
  // Asking for "glicemia" brings in the three names of the same exam and leaves out the urine
  // glucose, the unknown name and the other patient.
  EXPECT_EQ(Esegui("trend --codfisc RSSMRA80A01H501U --esame glicemia").out,
            intestazione +
                "10/03/2024;92;mg/dL;70 - 110;nella norma\n"
                "12/09/2024;5,2;mmol/L;3,9 - 5,6;nella norma\n"
                "15/01/2025;101;mg/dL;70 - 100;superiore\n");
  // "Colesterolo" does not pull in "Colesterolo HDL".
  EXPECT_EQ(Esegui("trend --codfisc RSSMRA80A01H501U --esame Colesterolo").out,
            intestazione + "15/01/2025;190;mg/dL;< 200;nella norma\n");
  const std::string griglia = "grid --csv --codfisc RSSMRA80A01H501U --from 01/01/2024 --to 31/12/2025";
  // The rows take the exam's shared name. Different references for one unit are joined with "; ",
  // and that cell is then quoted.
  EXPECT_EQ(Esegui(griglia).out,
            "esame;unit\xC3\xA0;riferimento;10/03/2024;12/09/2024;15/01/2025;20/02/2025\n"
            "Colesterolo;mg/dL;< 200;;;190;\n"
            "Colesterolo HDL;mg/dL;> 40;;;55;\n"
            "Glucosio;mg/dL;\"70 - 110; 70 - 100\";92;;101 \xE2\x96\xB2;\n"
            "Glucosio;mmol/L;3,9 - 5,6;;5,2;;\n"
            "Glucosio urine;mg/dL;< 15;;;0;\n"
            "Zucchero lab;mg/dL;70 - 110;;;;99\n");
  // The summary's exam filter, and so the grid's, takes the whole exam.
  EXPECT_EQ(Esegui(griglia + " --esame GLU").out,
            "esame;unit\xC3\xA0;riferimento;10/03/2024;12/09/2024;15/01/2025\n"
            "Glucosio;mg/dL;\"70 - 110; 70 - 100\";92;;101 \xE2\x96\xB2\n"
            "Glucosio;mmol/L;3,9 - 5,6;;5,2;\n"
            "Glucosio urine;mg/dL;< 15;;;0\n");
  // The listing shows one block for each exam, with the dictionary details when the exam is known,
  // and then each name used in the records with how many records use it.
  EXPECT_EQ(Esegui("esami --codfisc rssmra80a01h501u").out,
            "Colesterolo HDL  [dizionario: sangue; LOINC 2085-9]\n"
            "  Colesterolo HDL: 1 scheda\n"
            "Colesterolo totale  [dizionario: sangue; LOINC 2093-3]\n"
            "  Colesterolo: 1 scheda\n"
            "Glucosio  [dizionario: sangue; LOINC 2345-7, 2339-0, 1558-6]\n"
            "  Glicemia: 1 scheda\n"
            "  Glucosio (siero): 1 scheda\n"
            "  GLU - Glucosio: 1 scheda\n"
            "Glucosio urine  [dizionario: urine; LOINC 2350-7, 5792-7, 25428-4]\n"
            "  Glucosio urine: 1 scheda\n"
            "Zucchero lab\n"
            "  Zucchero lab: 1 scheda\n");

  // The person joins and separates; the records stay as they were.
  const std::string archivio = LeggiFile(dir_ / Percorsi::kArchivio);
  const TEsito unito = Esegui("esami unisci 'Zucchero lab' Glicemia");
  EXPECT_EQ(unito.rc, 0) << unito.err;
  EXPECT_EQ(unito.out, "\"Zucchero lab\" \xC3\xA8 ora lo stesso esame di \"Glicemia\": Glucosio\n");
  // Joining compares names without regard to case; when they already belong to the same exam, it
  // reports that nothing changes.
  EXPECT_EQ(Esegui("esami unisci 'ZUCCHERO LAB' glucosio").out,
            "\"ZUCCHERO LAB\" e \"glucosio\" sono gi\xC3\xA0 lo stesso esame: nulla cambia\n");
  EXPECT_EQ(Esegui("esami separa 'GLU - Glucosio'").rc, 0);
  const std::string scelte = LeggiFile(dir_ / Percorsi::kNomiEsami);
  // The search starts at the first line that begins with "unisci", so whatever the choices file
  // holds before that is not checked. Choices are stored one per line, tab-separated, in the order
  // they were made.
  EXPECT_EQ(scelte.substr(scelte.find("\nunisci") + 1),
            "unisci\tZucchero lab\tGlicemia\nsepara\tGLU - Glucosio\n");
  EXPECT_EQ(LeggiFile(dir_ / Percorsi::kArchivio), archivio);
  // Now the unknown name is part of glucose, while the separated "GLU - Glucosio" result
  // (12/09/2024, in mmol/L) has dropped out of that history.
  EXPECT_EQ(Esegui("trend --codfisc RSSMRA80A01H501U --esame 'zucchero lab'").out,
            intestazione +
                "10/03/2024;92;mg/dL;70 - 110;nella norma\n"
                "15/01/2025;101;mg/dL;70 - 100;superiore\n"
                "20/02/2025;99;mg/dL;70 - 110;nella norma\n");
  const std::string esami = Esegui("esami --codfisc RSSMRA80A01H501U").out;
  EXPECT_NE(esami.find("GLU - Glucosio\n  GLU - Glucosio: 1 scheda  (separato)\n"), std::string::npos)
      << esami;
  EXPECT_NE(esami.find("  Zucchero lab: 1 scheda  (unito a \"Glicemia\")\n"), std::string::npos) << esami;

  // All of these are bad use: join needs exactly two names, separate needs one name and does not
  // take --codfisc, "cancella" is not a subcommand, and a blank name is refused.
  for (const char* sbagliato :
       {"esami unisci Glicemia", "esami unisci A B C", "esami separa", "esami cancella A",
        "esami separa A --codfisc RSSMRA80A01H501U", "esami unisci '  ' Glicemia"})
    EXPECT_EQ(Esegui(sbagliato).rc, 2) << sbagliato;
}

TEST_F(Comandi, FlagsListsTheMarksThatDisagreeWithTheResult) {
  Archivio(Referti());
  const TEsito e = Esegui("flags");
  EXPECT_EQ(e.rc, 0) << e.err;
  // Records 1, 3, 8 and 9 are missing from the list: their marks agree with the result, or, for
  // record 8, the result is not a value. Record 5 has no unit, so its line has none. The exam name
  // is printed as the record writes it.
  EXPECT_EQ(e.out,
            "scheda 2: non allarmante ma superiore ai valori di riferimento - 10/03/2024 Mario Rossi "
            "(RSSMRA80A01H501U) Potassio: 5,6 mmol/L, rif. 3,5 - 5,0\n"
            "scheda 4: non allarmante ma inferiore ai valori di riferimento - 15/06/2023 Mario Rossi "
            "(RSSMRA80A01H501U) Potassio: <3 mmol/L, rif. 3,5 - 5,0\n"
            "scheda 5: non allarmante ma difforme dal riferimento - 12/09/2024 Mario Rossi "
            "(RSSMRA80A01H501U) Proteine urine: tracce, rif. assente\n"
            "scheda 6: allarmante ma nei valori di riferimento - 12/09/2024 Mario Rossi "
            "(RSSMRA80A01H501U) POTASSIO: 4,1 mmol/L, rif. 3,5 - 5,0\n"
            "scheda 7: non allarmante ma superiore ai valori di riferimento - 12/09/2024 Mario Rossi "
            "(BNCNNA85M41F205X) Glicemia: 200 mg/dL, rif. 70 - 110\n");
}

// The outcome an import wrote from the laboratory's verdict stands; where the
// reading of the result disagrees, the record is listed.
TEST_F(Comandi, FlagsListsTheOutcomesThatDisagreeWithTheReading) {
  const char* rossi = "RSSMRA80A01H501U";
  std::vector<TScheda> schede = {Esame(rossi, "ALT", "10/03/2024", "21", "U/L", "0 - 21", false),
                                 Esame(rossi, "AST", "10/03/2024", "45", "U/L", "< 40", false),
                                 Esame(rossi, "GGT", "10/03/2024", "30", "U/L", "< 40", false)};
  // 21 against "0 - 21" counts as within the range, so the written outcome "FUORI NORMA" disagrees
  // with the reading, while the unmarked alarm agrees with it.
  schede[0].Scrivi(Campo::Esito, "FUORI NORMA");
  schede[1].Scrivi(Campo::Esito, "NELLA NORMA");
  // "nella norma" in lower case agrees with a result of 30 under < 40, so GGT is not listed, which
  // shows the outcome is compared without regard to case.
  schede[2].Scrivi(Campo::Esito, "nella norma");
  Archivio(schede);
  // AST is listed twice, once for its alarm and once for its outcome, and the alarm line comes
  // first.
  EXPECT_EQ(Esegui("flags").out,
            "scheda 1: esito fuori norma ma nei valori di riferimento - 10/03/2024 Mario Rossi "
            "(RSSMRA80A01H501U) ALT: 21 U/L, rif. 0 - 21\n"
            "scheda 2: non allarmante ma superiore ai valori di riferimento - 10/03/2024 Mario Rossi "
            "(RSSMRA80A01H501U) AST: 45 U/L, rif. < 40\n"
            "scheda 2: esito nella norma ma superiore ai valori di riferimento - 10/03/2024 Mario Rossi "
            "(RSSMRA80A01H501U) AST: 45 U/L, rif. < 40\n");
}

// The same result against a reference split by sex: flagged for the man,
// not for the woman, nor where the code says neither.
TEST_F(Comandi, FlagsAndGridReadTheReferenceForThePatient) {
  const char* rife = "uomini 13 - 17; donne 12 - 16";
  // All three records share the result and the reference. The third is marked alarming, yet it
  // does not appear in flags, since the code gives no sex by which to choose a range.
  Archivio({Esame("VRDLCU80A41H501K", "Emoglobina", "04/03/2025", "12,5", "g/dL", rife, false),
            Esame("RSSMRA80A01H501U", "Emoglobina", "04/03/2025", "12,5", "g/dL", rife, false),
            Esame("RSSMRA80A01H501X", "Emoglobina", "04/03/2025", "12,5", "g/dL", rife, true)});
  // Only the man's record is listed, because 12,5 is below 13; for the woman it lies inside 12 -
  // 16.
  EXPECT_EQ(Esegui("flags").out,
            "scheda 2: non allarmante ma inferiore ai valori di riferimento - 04/03/2025 Mario Rossi "
            "(RSSMRA80A01H501U) Emoglobina: 12,5 g/dL, rif. uomini 13 - 17; donne 12 - 16\n");
  // The woman's cell has no mark and the man's has the "below" mark. The reference contains ";",
  // so it is quoted in both.
  for (const auto& [codFisc, cella] : {std::pair<std::string, std::string>{"VRDLCU80A41H501K", "12,5"},
                                       {"RSSMRA80A01H501U", "12,5 \xE2\x96\xBC"}})
    EXPECT_EQ(Esegui("grid --csv --codfisc " + codFisc + " --from 01/01/2025 --to 31/12/2025").out,
              "esame;unit\xC3\xA0;riferimento;04/03/2025\n"
              "Emoglobina;g/dL;\"uomini 13 - 17; donne 12 - 16\";" +
                  cella + "\n")
        << codFisc;
}

TEST_F(Comandi, BackupVerifyAndRestoreWithTheirExitCodes) {
  Archivio(Schede());
  // One attachment lets the backup report count it.
  fs::create_directories(dir_ / Percorsi::kAllegati);
  std::ofstream(dir_ / Percorsi::kAllegati / "referto.pdf") << "%PDF";
  // The default name, in the folder the command runs in.
  const fs::path copie = dir_ / "copie";
  fs::create_directories(copie);
  // The shell first changes to the copies folder, so a backup with no --to is written there under
  // its default name. Standard output is thrown away so that no capture file ends up in that
  // folder.
  const std::string comando =
      "cd '" + copie.string() + "' && '" + SORBATEL_CLI + "' --dir '" + dir_.string() + "' backup >/dev/null";
  ASSERT_EQ(std::system(comando.c_str()), 0);
  // Exactly one entry, so the backup wrote nothing else into the folder it ran in.
  ASSERT_EQ(std::distance(fs::directory_iterator(copie), {}), 1);
  const fs::path zip = fs::directory_iterator(copie)->path();
  EXPECT_EQ(zip.filename().string().rfind("Sorbatel_20", 0), 0u);
  EXPECT_EQ(zip.extension(), ".zip");

  const TEsito integra = Esegui("verify '" + zip.string() + "'");
  EXPECT_EQ(integra.rc, 0);
  // The count matches the five records of Schede() and the single attachment.
  EXPECT_EQ(integra.out, "copia integra: 5 schede, 1 allegati\n");

  const std::string archivio = LeggiFile(dir_ / Percorsi::kArchivio);
  // The archive is overwritten with other bytes, so the test can show below that a failed restore
  // leaves it untouched.
  std::ofstream(dir_ / Percorsi::kArchivio, std::ios::trunc) << "rotto";
  const fs::path danneggiata = dir_ / "danneggiata.zip";
  std::string z = LeggiFile(zip);
  // The damaged copy holds only the first half of the zip's bytes.
  std::ofstream(danneggiata, std::ios::binary) << z.substr(0, z.size() / 2);
  for (const char* c : {"verify", "restore"}) {
    const TEsito e = Esegui(std::string(c) + " '" + danneggiata.string() + "'");
    EXPECT_EQ(e.rc, 1) << c;
    EXPECT_NE(e.out + e.err, "") << c;
  }
  // A failed verify or restore leaves the current archive exactly as it was.
  EXPECT_EQ(LeggiFile(dir_ / Percorsi::kArchivio), "rotto");

  const TEsito r = Esegui("restore '" + zip.string() + "'");
  EXPECT_EQ(r.rc, 0) << r.err;
  // Restoring from the good copy brings back the archive bytes exactly as they were when the
  // backup was taken.
  EXPECT_EQ(LeggiFile(dir_ / Percorsi::kArchivio), archivio);
  EXPECT_NE(r.out.find("Ripristino_"), std::string::npos) << r.out;

  // A backup that cannot be written is a failure, not bad use.
  EXPECT_EQ(Esegui("backup --to '" + (dir_ / "manca" / "x.zip").string() + "'").rc, 1);
  // A missing or extra argument is bad use (2), unlike a file that cannot be written or read (1).
  for (const char* c : {"verify", "restore", "backup --to", "verify a b", "backup x"}) {
    const TEsito e = Esegui(c);
    EXPECT_EQ(e.rc, 2) << c;
    EXPECT_NE(e.err, "") << c;
  }
}
