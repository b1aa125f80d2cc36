// sorbatel-cli: the archive and the password store of an installation folder,
// reached from a terminal. Every command goes through the same core code as
// the screens; this file only reads arguments and prints.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <exception>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "Impostazioni.h"
#include "core/access/Accesso.h"
#include "core/archive/Archivio.h"
#include "core/backup/CopiaSicurezza.h"
#include "core/common/Percorsi.h"
#include "core/common/Testo.h"
#include "core/common/Utf8.h"
#include "core/esami/Gruppi.h"
#include "core/lists/Selezione.h"
#include "core/manutenzione/SchedeDemo.h"
#include "core/manutenzione/Verifica.h"
#include "core/output/Esportazione.h"
#include "core/ranges/Discordanze.h"
#include "core/ranges/Lettura.h"
#include "core/ranges/Riferimenti.h"
#include "core/referti/Documento.h"
#include "core/referti/Gabbia.h"
#include "core/referti/Importazione.h"
#include "core/referti/Referto.h"
#include "core/referti/Storia.h"
#include "core/summary/Intervallo.h"
#include "core/summary/Riepilogo.h"
#include "core/trends/Andamento.h"
#include "core/trends/Tabella.h"

namespace {
// This is the exit code for a usage error, next to 1 for a failure and 0 for success.
constexpr int kUso = 2;

using TArgomenti = std::map<std::string, std::string>;  // option (or "" for the operand) -> value

// One entry of the command table: main matches arguments against opzioni, interruttori, operando
// and altriOperandi, then calls esegui with the parsed map and returns its result as the exit
// code.
struct TComando {
  const char* nome;
  const char* uso;                   // options, as the usage line shows them
  const char* spiega;                // what it does
  std::vector<std::string> opzioni;  // each takes a value
  bool operando;                     // takes one operand
  int (*esegui)(const TArgomenti&);
  std::vector<std::string> interruttori = {};  // options that take no value
  int altriOperandi =
      0;  // operands it may take beyond the first, kept under "2", "3", ... (all in gOperandi)
};

// Every operand of a command that takes several, in order.
std::vector<std::string> gOperandi;
// As many operands as a shell passes: the files of a history.
constexpr int kMoltiOperandi = 1 << 20;

// Forward-declared because UsoGenerale, defined above the table, already lists its entries.
const std::vector<TComando>& Comandi();

void UsoComando(std::FILE* f, const TComando& c) {
  // The space after the name is printed only when the usage text is non-empty, so "alarming" ends
  // right after its name.
  std::fprintf(f, "uso: sorbatel-cli [--dir CARTELLA] %s%s%s\n  %s\n", c.nome, *c.uso ? " " : "", c.uso,
               c.spiega);
}

void UsoGenerale(std::FILE* f) {
  std::fprintf(f,
               "uso: sorbatel-cli [--dir CARTELLA] COMANDO [OPZIONI]\n"
               "  CARTELLA: la cartella del programma (predefinita: quella di sorbatel-cli).\n"
               "  Testi in UTF-8; \"sorbatel-cli COMANDO --help\" descrive ogni comando.\n\ncomandi:\n");
  // The name is padded to 14 columns so that the descriptions line up.
  for (const TComando& c : Comandi()) std::fprintf(f, "  %-14s %s\n", c.nome, c.spiega);
}

// The command being run, for its usage message.
const TComando* gComando = nullptr;

// Valid only after main has set gComando, which it does before parsing any option.
int UsoDelComando() {
  UsoComando(stderr, *gComando);
  return kUso;
}

std::string CartellaEseguibile() {
  // readlink writes no terminator, so its returned length alone gives the path's size within this
  // 4096-byte buffer.
  std::string path(4096, '\0');
  ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size());
  // On failure, or when the path fills the whole buffer and may be cut, the current directory is
  // used.
  if (n <= 0 || static_cast<std::size_t>(n) >= path.size()) return ".";
  path.resize(static_cast<std::size_t>(n));
  std::size_t barra = path.rfind('/');
  // The trailing slash is kept: "/opt/s/sorbatel-cli" gives "/opt/s/".
  return barra == std::string::npos ? std::string(".") : path.substr(0, barra + 1);
}

int Errore(const std::string& messaggio) {
  // It returns 1 so that callers can write return Errore(...).
  std::fprintf(stderr, "sorbatel-cli: %s\n", messaggio.c_str());
  return 1;
}

// A line of the program's text on standard output, in UTF-8.
void Stampa(const std::string& riga1252) {
  // The line is converted from archive bytes to UTF-8 before writing.
  const std::string riga = Utf8::Da1252(riga1252);
  std::fwrite(riga.data(), 1, riga.size(), stdout);
  std::fputc('\n', stdout);
}

void StampaRighe(const std::vector<std::string>& righe) {
  for (const std::string& r : righe) Stampa(r);
}

// A line already in UTF-8.
void StampaUtf8(const std::string& riga) {
  std::fwrite(riga.data(), 1, riga.size(), stdout);
  std::fputc('\n', stdout);
}

// A field of a ";"-separated line: quoted, with its quotes doubled, when it
// holds a separator, a quote or a line break.
std::string CampoCsv(const std::string& testo) {
  // Plain fields come back unchanged; a"b;c becomes "a""b;c" with the quotes around it.
  if (testo.find_first_of(";\"\r\n") == std::string::npos) return testo;
  std::string q = "\"";
  for (char c : testo) q += c == '"' ? std::string("\"\"") : std::string(1, c);
  return q + "\"";
}

std::string RigaCsv(const std::vector<std::string>& campiUtf8) {
  std::string riga;
  // The separator goes only between fields; an empty vector gives an empty line.
  for (std::size_t i = 0; i < campiUtf8.size(); ++i) riga += (i ? ";" : "") + CampoCsv(campiUtf8[i]);
  return riga;
}

// The outcome of a result read against its reference, in words.
const char* ParolaEsito(TValutazione v) {
  // NonValutabile, and any value not listed here, falls through to the final return.
  switch (v) {
    case TValutazione::Inferiore:
      return "inferiore";
    case TValutazione::Nella:
      return "nella norma";
    case TValutazione::Superiore:
      return "superiore";
    case TValutazione::Difforme:
      return "difforme";
    case TValutazione::NonValutabile:
      break;
  }
  return "non valutabile";
}

// The mark a table cell carries beside a result outside its reference (UTF-8).
std::string Segno(TValutazione v) {
  const std::string segno = SegnoFuori(v);
  // An empty mark stays empty; otherwise a leading space separates it from the result.
  return segno.empty() ? segno : " " + segno;
}

// Characters of a UTF-8 text, for lining up columns.
std::size_t Caratteri(const std::string& utf8) {
  // Only bytes that are not UTF-8 continuation bytes (10xxxxxx) are counted, so a two-byte letter
  // counts once.
  return static_cast<std::size_t>(std::count_if(
      utf8.begin(), utf8.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// The option's text as the archive's bytes; false (after saying so) when it
// is not UTF-8.
bool Testo1252(const TArgomenti& a, const std::string& opzione, std::string& byte) {
  auto i = a.find(opzione);
  // An absent option is not an error: it gives empty text and true, so a missing filter reads as
  // empty.
  if (i == a.end()) {
    byte.clear();
    return true;
  }
  if (Utf8::A1252(i->second, byte)) return true;
  std::fprintf(stderr, "sorbatel-cli: %s: il testo non \xC3\xA8 UTF-8 valido\n", opzione.c_str());
  return false;
}

bool Intero(const std::string& testo, std::uint64_t massimo, std::uint64_t& valore) {
  // A value that fits in 64 bits has at most 20 digits; empty text is rejected.
  if (testo.empty() || testo.size() > 20) return false;
  valore = 0;
  for (char c : testo) {
    // Signs and spaces are rejected, so "+5" fails.
    if (c < '0' || c > '9') return false;
    const std::uint64_t cifra = static_cast<std::uint64_t>(c - '0');
    // This tests 10 * valore + cifra <= massimo without overflowing: with massimo 100, the value
    // 10 followed by 0 passes (10 <= 10), but 10 followed by 1 fails (10 > 9).
    if (valore > (massimo - cifra) / 10) return false;
    valore = valore * 10 + cifra;
  }
  return true;
}

// --- Commands --------------------------------------------------------------

int InitPassword(const TArgomenti& a) {
  auto i = a.find("--password");
  // Without --password, the installation's initial password is stored.
  const std::string utf8 = i == a.end() ? std::string(Impostazioni::kPasswordIniziale) : i->second;
  std::string password;
  if (!Accesso::DaUtf8(utf8, password)) return Errore("la password contiene caratteri non ammessi");
  // Emptiness and length are checked on the normal form, but the password as given is what gets
  // saved.
  std::string normale = Accesso::FormaNormale(password);
  if (normale.empty()) return Errore("la password non pu\xC3\xB2 essere vuota");
  if (!Accesso::EntroGamma(normale))
    return Errore("la password non pu\xC3\xB2 superare i " + std::to_string(Accesso::kLunghezzaMassima) +
                  " caratteri");
  try {
    Accesso::SalvaPassword(password);
  } catch (const std::exception& e) {
    // A failed write names the password file and exits with 1.
    return Errore("scrittura di " + Percorsi::File(Percorsi::kPassword) + " non riuscita: " + e.what());
  }
  return 0;
}

int Search(const TArgomenti& a) {
  // Each option is paired with the record field it filters.
  const std::pair<const char*, Campo> kFiltri[] = {
      {"--paziente", Campo::Paziente}, {"--codfisc", Campo::CodFisc},   {"--dataref", Campo::DataRef},
      {"--data", Campo::Data},         {"--esame", Campo::Esame},       {"--risultato", Campo::Risultato},
      {"--esito", Campo::Esito},       {"--commento", Campo::Commento}, {"--firmatario", Campo::Firmatario},
      {"--note", Campo::Note}};
  std::vector<TFiltro> digitati;
  for (const auto& [opzione, campo] : kFiltri) {
    std::string testo;
    // The first value that is not UTF-8 stops the command with the usage code.
    if (!Testo1252(a, opzione, testo)) return kUso;
    // Absent options are pushed too, with empty text; choosing which filters count is left to
    // FiltriAttivi.
    digitati.push_back({campo, testo});
  }
  const std::vector<TFiltro> attivi = FiltriAttivi(digitati);
  auto archivio = ApriArchivio();
  const std::vector<std::string> righe =
      RigheScelte(*archivio, [&attivi](const TScheda& s) { return Corrisponde(s, attivi); });
  archivio->Chiudi();
  StampaRighe(righe);
  return 0;
}

int Alarming(const TArgomenti&) {
  auto archivio = ApriArchivio();
  // Allarmante is passed directly as the record predicate.
  const std::vector<std::string> righe = RigheScelte(*archivio, Allarmante);
  archivio->Chiudi();
  StampaRighe(righe);
  return 0;
}

// Reads a summary request as the request screen checks it, in its order and
// with its messages; 0 when it will do, else the exit code.
int Richiesta(const TArgomenti& a, TRichiestaRiepilogo& r) {
  // Presence is checked first, so a missing option gives the usage text before any encoding or
  // content check.
  if (!a.count("--codfisc") || !a.count("--from") || !a.count("--to")) {
    return UsoDelComando();
  }
  if (!Testo1252(a, "--codfisc", r.codFisc) || !Testo1252(a, "--esame", r.esame) ||
      !Testo1252(a, "--from", r.dataInizio) || !Testo1252(a, "--to", r.dataFine))
    return kUso;
  const TIntervallo intervallo = ControllaIntervallo(r.dataInizio, r.dataFine);
  // The codice fiscale message comes before the interval message; only the first non-empty one is
  // printed.
  for (const std::string& messaggio : {MessaggioCodFisc(r.codFisc), MessaggioIntervallo(intervallo)})
    if (!messaggio.empty()) {
      // Core messages are archive bytes, so they are converted to UTF-8 for the terminal.
      std::fprintf(stderr, "%s\n", Utf8::Da1252(messaggio).c_str());
      return kUso;
    }
  return 0;
}

int Summary(const TArgomenti& a) {
  TRichiestaRiepilogo r;
  // Any non-zero result from Richiesta is passed on unchanged as the exit code.
  if (const int esito = Richiesta(a, r)) return esito;
  auto archivio = ApriArchivio();
  const std::vector<std::string> righe = RigheRiepilogo(*archivio, r);
  archivio->Chiudi();
  StampaRighe(righe);
  return 0;
}

int Trend(const TArgomenti& a) {
  if (!a.count("--codfisc") || !a.count("--esame")) return UsoDelComando();
  std::string codFisc, esame;
  if (!Testo1252(a, "--codfisc", codFisc) || !Testo1252(a, "--esame", esame)) return kUso;
  // The codice fiscale is validated before the exam name is checked for blankness.
  if (const std::string messaggio = MessaggioCodFisc(codFisc); !messaggio.empty()) {
    std::fprintf(stderr, "%s\n", Utf8::Da1252(messaggio).c_str());
    return kUso;
  }
  // An exam name made only of spaces counts as missing.
  if (Testo::Trim(esame).empty()) return UsoDelComando();
  auto archivio = ApriArchivio();
  const TDatiAndamento d = DatiAndamento(SchedeAndamento(*archivio, codFisc, esame), "", "");
  archivio->Chiudi();
  // The header literal is already UTF-8, so it bypasses the conversion in Stampa.
  StampaUtf8("data;risultato;unit\xC3\xA0;riferimento;esito");
  for (const TPuntoAndamento& p : d.punti)
    StampaUtf8(RigaCsv({Utf8::Da1252(p.dataTesto), Utf8::Da1252(p.risultato), Utf8::Da1252(p.unita),
                        Utf8::Da1252(p.riferimento), ParolaEsito(p.valutazione)}));
  return 0;
}

int Grid(const TArgomenti& a) {
  TRichiestaRiepilogo r;
  if (const int esito = Richiesta(a, r)) return esito;
  auto archivio = ApriArchivio();
  const std::vector<TScheda> schede = SchedeRiepilogo(*archivio, r);
  archivio->Chiudi();
  const TTabellaMedico t = TabellaMedico(schede);

  // Header and rows as UTF-8 cells: exam, unit, reference, one per date.
  std::vector<std::vector<std::string>> righe;
  // The header starts with three fixed labels; one column per date is appended after them.
  righe.push_back({"Esame", "U.M.", "Riferimento"});
  for (const std::string& d : t.date) righe.front().push_back(d);
  for (const TRigaTabella& riga : t.righe) {
    std::vector<std::string> celle{Utf8::Da1252(riga.esame), Utf8::Da1252(riga.unita),
                                   Utf8::Da1252(riga.riferimento)};
    // Results of one day each with its own mark: "5,1 ▲ / 4,2".
    for (const TCellaTabella& c : riga.celle) {
      std::string testo;
      for (const TRisultatoTabella& ris : c.risultati)
        testo += (testo.empty() ? "" : " / ") + Utf8::Da1252(ris.risultato) + Segno(ris.valutazione);
      celle.push_back(testo);
    }
    righe.push_back(celle);
  }
  // The --csv switch is stored with an empty value, so only its presence matters.
  if (a.count("--csv")) {
    // The CSV header uses lower-case column names; the plain table keeps the labels above.
    righe.front()[0] = "esame";
    righe.front()[1] = "unit\xC3\xA0";
    righe.front()[2] = "riferimento";
    for (const auto& celle : righe) StampaUtf8(RigaCsv(celle));
    return 0;
  }
  // The title line appears only when there are records, and is taken from the first record's
  // patient.
  if (!schede.empty())
    StampaUtf8(Utf8::Da1252(schede.front().Leggi(Campo::Paziente) + " - codice fiscale " +
                            schede.front().Leggi(Campo::CodFisc) + " - dal " + Testo::Trim(r.dataInizio) +
                            " al " + Testo::Trim(r.dataFine)));
  std::vector<std::size_t> larghezze(righe.front().size(), 0);
  for (const auto& celle : righe)
    for (std::size_t i = 0; i < celle.size(); ++i) larghezze[i] = std::max(larghezze[i], Caratteri(celle[i]));
  for (const auto& celle : righe) {
    std::string riga;
    for (std::size_t i = 0; i < celle.size(); ++i) {
      if (i) riga += "  ";
      // Cells are padded to their column's width with two spaces between columns: with widths 5
      // and 4, "Na" and "140" give "Na" followed by five spaces, then "140".
      riga += celle[i] + std::string(larghezze[i] - Caratteri(celle[i]), ' ');
    }
    while (!riga.empty() && riga.back() == ' ') riga.pop_back();
    StampaUtf8(riga);
  }
  return 0;
}

int Flags(const TArgomenti&) {
  auto archivio = ApriArchivio();
  std::vector<std::string> righe;
  // Scorri passes each record with its number, which the printed line quotes.
  archivio->Scorri([&righe](const TScheda& s, int n) {
    // Read with the record's context, as the record screen's mark reads it.
    const TValutazione v = LeggiScheda(s).valutazione;
    // The reason names the side of the reference that the reading fell on; any reading other than
    // Inferiore or Superiore is called difforme.
    auto lato = [v](const char* prima) {
      switch (v) {
        case TValutazione::Inferiore:
          return std::string(prima) + " ma inferiore ai valori di riferimento";
        case TValutazione::Superiore:
          return std::string(prima) + " ma superiore ai valori di riferimento";
        default:
          return std::string(prima) + " ma difforme dal riferimento";
      }
    };
    std::vector<std::string> motivi;
    const TDiscordanza d = Discordanza(s, v);
    // Each of the two comparisons adds at most one reason, so a record prints on zero, one or two
    // lines.
    if (d == TDiscordanza::AllarmanteNellaNorma)
      motivi.push_back("allarmante ma nei valori di riferimento");
    else if (d == TDiscordanza::FuoriNonAllarmante)
      motivi.push_back(lato("non allarmante"));
    // The outcome (the laboratory's verdict, on imported records) against the reading.
    const TDiscordanzaEsito e = DiscordanzaEsito(s, v);
    if (e == TDiscordanzaEsito::NellaNormaMaFuori)
      motivi.push_back(lato("esito nella norma"));
    else if (e == TDiscordanzaEsito::FuoriNormaMaNella)
      motivi.push_back("esito fuori norma ma nei valori di riferimento");
    std::string misura = s.Leggi(Campo::Risultato);
    // The unit is appended only when the record has one.
    if (!s.Leggi(Campo::UM).empty()) misura += " " + s.Leggi(Campo::UM);
    for (const std::string& motivo : motivi)
      righe.push_back("scheda " + std::to_string(n) + ": " + motivo + " - " + s.Leggi(Campo::Data) + " " +
                      s.Leggi(Campo::Paziente) + " (" + s.Leggi(Campo::CodFisc) + ") " +
                      s.Leggi(Campo::Esame) + ": " + misura + ", rif. " + s.Leggi(Campo::Rife));
  });
  archivio->Chiudi();
  StampaRighe(righe);
  return 0;
}

int Export(const TArgomenti& a) {
  auto i = a.find("--out");
  // Without --out, the sheet goes to its default file in the program folder.
  const std::string path = i == a.end() ? Percorsi::File(Percorsi::kEsportazione) : i->second;
  auto archivio = ApriArchivio();
  Esportazione::ScriviArchivio(path, *archivio);
  archivio->Chiudi();
  return 0;
}

int Check(const TArgomenti&) {
  auto archivio = ApriArchivio();
  // The archive file's size is read on its own and handed to the verification; a failure here
  // throws, and main reports it.
  const auto lunghezza =
      static_cast<long long>(std::filesystem::file_size(Percorsi::File(Percorsi::kArchivio)));
  const int trovati = VerificaArchivio(*archivio, lunghezza, [](const TDifetto& d) {
    // Defects tied to a record carry its number; a number of 0 or less marks a defect of the
    // archive as a whole.
    Stampa((d.scheda > 0 ? "scheda " + std::to_string(d.scheda) : std::string("archivio")) + ": " +
           d.descrizione);
  });
  archivio->Chiudi();
  // Any defect found makes the exit code 1.
  return trovati > 0 ? 1 : 0;
}

int Show(const TArgomenti& a) {
  std::uint64_t n = 0;
  // The operand is present because main requires it for this command; the limit keeps the later
  // cast to int exact, and 0 is refused since records count from 1.
  if (!Intero(a.at(""), 0x7FFFFFFF, n) || n == 0) {
    return UsoDelComando();
  }
  auto archivio = ApriArchivio();
  const int conta = archivio->Conta();
  // A number past the record count is an error naming how many records the archive holds.
  if (n > static_cast<std::uint64_t>(conta))
    return Errore("la scheda " + a.at("") + " non esiste: l'archivio ne contiene " + std::to_string(conta));
  const TScheda s = archivio->Leggi(static_cast<int>(n));
  archivio->Chiudi();
  // Every field is printed in field order, each with its name.
  for (int c = 0; c < kNumCampi; ++c)
    Stampa(std::string(InfoCampo(static_cast<Campo>(c)).nome) + ": " + s.Leggi(static_cast<Campo>(c)));
  return 0;
}

int Demo(const TArgomenti& a) {
  if (a.count("--famiglia")) {
    // --famiglia cannot be combined with --records or --seed.
    if (a.count("--records") || a.count("--seed")) return UsoDelComando();
    auto archivio = ApriArchivio();
    AccodaSchedeFamiglia(*archivio);
    archivio->Chiudi();
    return 0;
  }
  // Without --seed the seed is 1, so repeated runs add the same records.
  std::uint64_t quante = 0, seme = 1;
  // At most 100000000 records are accepted, which fits in the int passed on; the seed may take the
  // full 64-bit range.
  if (!a.count("--records") || !Intero(a.at("--records"), 100000000, quante) ||
      (a.count("--seed") && !Intero(a.at("--seed"), UINT64_MAX, seme))) {
    return UsoDelComando();
  }
  auto archivio = ApriArchivio();
  AccodaSchedeDemo(*archivio, static_cast<int>(quante), seme);
  archivio->Chiudi();
  return 0;
}

// A name given on the command line, as the archive's bytes; false (after
// saying so) when it is not UTF-8 or is blank.
bool Nome1252(const std::string& utf8, std::string& byte) {
  // Invalid UTF-8 is reported with the raw text as given.
  if (!Utf8::A1252(utf8, byte)) {
    std::fprintf(stderr, "sorbatel-cli: %s: il testo non \xC3\xA8 UTF-8 valido\n", utf8.c_str());
    return false;
  }
  // A name whose Esami::Chiave is empty gives false with no message; the caller turns that into
  // the usage text.
  return !Esami::Chiave(byte).empty();
}

// What a name's own choice in the names file says of it, or nothing.
std::string SceltaDi(const Esami::TRaggruppamento& r, const std::string& nome) {
  const Esami::TScelta* s = r.Scelte().Di(nome);
  // A name with no choice of its own adds nothing to its line.
  if (!s) return std::string();
  if (s->separa) return "  (separato)";
  return "  (unito a \"" + s->con + "\"" + (s->nota.empty() ? "" : ", " + s->nota) + ")";
}

int EsamiCmd(const TArgomenti& a) {
  // The operand stored under "" is the verb; the names follow under "2" and "3".
  const std::string verbo = a.count("") ? a.at("") : "";
  std::string primo, secondo;
  if (verbo == "unisci" || verbo == "separa") {
    const bool unisci = verbo == "unisci";
    // unisci needs exactly the names "2" and "3", separa only "2"; --codfisc is refused together
    // with a verb.
    if (a.count("--codfisc") || !a.count("2") || a.count("3") != (unisci ? 1u : 0u)) return UsoDelComando();
    if (!Nome1252(a.at("2"), primo) || (unisci && !Nome1252(a.at("3"), secondo))) return UsoDelComando();
    Esami::TRaggruppamento r = Esami::RaggruppamentoCorrente();
    // A false result means the grouping was already so: a message is printed, the exit code is 0
    // and nothing is saved.
    if (unisci ? !r.Unisci(primo, secondo) : !r.Separa(primo)) {
      // Stampa converts from archive bytes, so these literals are written in that encoding rather
      // than in UTF-8.
      Stampa(unisci ? "\"" + primo + "\" e \"" + secondo + "\" sono gi\xE0 lo stesso esame: nulla cambia"
                    : "\"" + primo + "\" \xE8 gi\xE0 un esame a s\xE9: nulla cambia");
      return 0;
    }
    // The choices file is written only after an actual change.
    r.Scelte().Salva();
    Stampa(unisci
               ? "\"" + primo + "\" \xE8 ora lo stesso esame di \"" + secondo + "\": " + r.NomeGruppo(primo)
               : "\"" + primo + "\" \xE8 ora un esame a s\xE9");
    return 0;
  }
  // In listing mode, any other verb or an extra name is a usage error.
  if (!verbo.empty() || a.count("2")) return UsoDelComando();
  std::string codFisc;
  // Without --codfisc, codFisc stays empty.
  if (!Testo1252(a, "--codfisc", codFisc)) return kUso;
  auto archivio = ApriArchivio();
  const std::vector<std::string> nomi = Esami::NomiDelPaziente(*archivio, codFisc);
  archivio->Chiudi();
  const Esami::TRaggruppamento r = Esami::RaggruppamentoCorrente();
  for (const Esami::TGruppo& g : Esami::Raggruppa(nomi, r)) {
    std::string riga = g.nome;
    // A negative index means the group has no dictionary entry; otherwise it indexes the
    // dictionary's exams.
    if (g.esame >= 0) {
      const Esami::TEsame& e = r.DizionarioUsato().Esami()[static_cast<std::size_t>(g.esame)];
      riga += "  [dizionario: " + e.campione;
      // The first code is preceded by "; LOINC " and later ones by ", "; the first is recognised
      // by comparing its address with front().
      for (const std::string& c : e.loinc) riga += (&c == &e.loinc.front() ? "; LOINC " : ", ") + c;
      riga += "]";
    }
    Stampa(riga);
    for (const Esami::TNomeGruppo& n : g.nomi)
      Stampa("  " + n.nome + ": " + std::to_string(n.schede) + (n.schede == 1 ? " scheda" : " schede") +
             SceltaDi(r, n.nome));
  }
  return 0;
}

// Backup texts are UTF-8 already, like the file names they carry.
void StampaUtf8(std::FILE* f, const std::string& riga) { std::fprintf(f, "%s\n", riga.c_str()); }

std::string Quante(const CopiaSicurezza::TContenuto& c) {
  return std::to_string(c.schede) + " schede, " + std::to_string(c.allegati) + " allegati";
}

int Backup(const TArgomenti& a) {
  auto i = a.find("--to");
  // Without --to, the proposed name is built from the current time as a relative path.
  const std::string path = i == a.end() ? CopiaSicurezza::NomeProposto(std::time(nullptr)) : i->second;
  const CopiaSicurezza::TContenuto c = CopiaSicurezza::Crea(path);
  StampaUtf8(stdout, "copia creata e verificata: " + path + " (" + Quante(c) + ")");
  return 0;
}

int Verify(const TArgomenti& a) {
  const CopiaSicurezza::TVerifica v = CopiaSicurezza::Verifica(a.at(""));
  // When the backup is intact, the counts are printed with exit code 0; otherwise each problem is
  // printed on standard output and the exit code is 1.
  if (v.Integra()) {
    StampaUtf8(stdout, "copia integra: " + Quante(v.contenuto));
    return 0;
  }
  for (const std::string& p : v.problemi) StampaUtf8(stdout, p);
  return 1;
}

int Restore(const TArgomenti& a) {
  const CopiaSicurezza::TRipristino r = CopiaSicurezza::Ripristina(a.at(""));
  // A backup that is not intact lists its problems on standard error and exits with 1.
  if (!r.verifica.Integra()) {
    for (const std::string& p : r.verifica.problemi) StampaUtf8(stderr, "sorbatel-cli: " + p);
    return Errore("la copia non \xC3\xA8 integra: nessun file \xC3\xA8 stato cambiato");
  }
  StampaUtf8(stdout, "ripristinati " + std::to_string(r.ripristinati.size()) + " file (" +
                         Quante(r.verifica.contenuto) + ")");
  // The folder of replaced files is named only when the restore produced one.
  if (!r.cartellaVecchi.empty())
    StampaUtf8(stdout, "i file sostituiti sono in " + Percorsi::File(r.cartellaVecchi));
  // The password warning appears only when the backup carried the password store.
  if (r.password) StampaUtf8(stdout, "attenzione: la password di accesso ora \xC3\xA8 quella della copia");
  return 0;
}

// Prints what was read, then (unless a dry run) imports it as the review
// screen does with every row ticked.
int StampaEImporta(const TReferto& referto, const std::string& testo, const std::string& file, bool prova) {
  // The report text is written as given, with no conversion.
  std::fwrite(testo.data(), 1, testo.size(), stdout);
  // With no review to show them, what the reading had to change is told here.
  std::fflush(stdout);
  if (referto.caratteriNonValidi)
    std::fprintf(stderr,
                 "sorbatel-cli: attenzione: il documento contiene byte che non sono caratteri validi, "
                 "scritti come \"?\"\n");
  // A non-empty full text means that field was shortened for the record; row numbers in the
  // warning count from 1.
  for (std::size_t i = 0; i < referto.righe.size(); ++i) {
    const TRigaReferto& r = referto.righe[i];
    for (const auto& [nome, intero] :
         {std::pair<const char*, const std::string*>{"risultato", &r.risultatoIntero},
          {"unit\xC3\xA0 di misura", &r.umIntera},
          {"valori di riferimento", &r.riferimentoIntero}})
      if (!intero->empty())
        std::fprintf(stderr,
                     "sorbatel-cli: attenzione: riga %zu (%s), %s: testo accorciato per la scheda; "
                     "per intero: %s\n",
                     i + 1, Utf8::Da1252(r.esame).c_str(), nome, Utf8::Da1252(*intero).c_str());
  }
  // A dry run stops here, after printing, with exit code 0.
  if (prova) return 0;
  // A non-empty text means the import stopped; it is printed after a flush so it follows the
  // report text.
  const std::string fermo = ImportaReferto(referto, file);
  if (!fermo.empty()) {
    std::fflush(stdout);
    std::fprintf(stderr, "sorbatel-cli: %s\n", Utf8::Da1252(fermo).c_str());
    return 1;
  }
  try {
    // Names are learned only once the records are in; a failure here warns but keeps exit code 0.
    ImparaNomiEsami(referto);
  } catch (const std::exception& e) {
    // The records are in: a join not learned only leaves the names apart.
    std::fflush(stdout);
    std::fprintf(stderr, "sorbatel-cli: attenzione: %s non aggiornato: %s\n", Percorsi::kNomiEsami, e.what());
  }
  return 0;
}

int ImportPdf(const TArgomenti& a) {
  const std::string file = a.at("");
  TReferto referto;
  std::string motivo;
  // The outcome starts as unreadable, so an exception caught below leaves it that way.
  TLetturaReferto lettura = TLetturaReferto::NonLeggibile;
  try {
    lettura = LeggiRefertoIsolato(file, referto, motivo);
  } catch (const std::exception&) {
    // Whatever breaks inside the reader means the file could not be read.
  }
  // A reason given by the reader takes precedence over the outcome code.
  if (!motivo.empty()) return Errore(file + ": " + Utf8::Da1252(motivo));
  if (lettura != TLetturaReferto::Letto)
    return Errore(file + ": " + Utf8::Da1252(TestoLettura(lettura, referto, true)));
  // --dry-run is a switch, so its presence alone selects a dry run.
  return StampaEImporta(referto, TestoReferto(referto), file, a.count("--dry-run") > 0);
}

// Any report file, told by its content: a CDA document (XML, or embedded in
// a PDF) or a PDF read from its pages. Prints as import-pdf does, with the
// way it was read among the report's data.
// Several report files, or folders of them: each read and imported on its
// own, all of it or none, reports already in the archive skipped; a summary
// on standard output, exit 1 when any file failed.
int ImportaStoria(bool prova) {
  std::vector<TFileReferto> esiti;
  // FileDiReferti turns the operands, files or folders, into the list of report files to read.
  for (const std::string& file : FileDiReferti(gOperandi)) {
    TReferto referto;
    TFileReferto f = LeggiFileReferto(file, referto);
    // In a dry run each file is only read, never imported.
    if (!prova) ImportaFileReferto(f, referto);
    esiti.push_back(f);
  }
  const std::string t = Utf8::Da1252(TestoRiepilogoImportazione(esiti, prova));
  std::string righe;
  // Carriage returns are dropped so the summary ends its lines with plain line feeds.
  for (char c : t)
    if (c != '\r') righe += c;
  std::fwrite(righe.data(), 1, righe.size(), stdout);
  // The exit code is 1 when FileFallito holds for any file.
  return std::any_of(esiti.begin(), esiti.end(), FileFallito) ? 1 : 0;
}

int Import(const TArgomenti& a) {
  std::error_code ec;
  // Several operands or one folder take the batch path; the error_code makes a missing path read
  // as not a folder, so it fails later in the single-file reader.
  if (gOperandi.size() != 1 || std::filesystem::is_directory(gOperandi.front(), ec))
    return ImportaStoria(a.count("--dry-run") > 0);
  const std::string file = a.at("");
  TReferto referto;
  std::string motivo;
  TLetturaReferto lettura = TLetturaReferto::NonLeggibile;
  try {
    lettura = LeggiDocumentoIsolato(file, referto, motivo);
  } catch (const std::exception&) {
    // Whatever breaks inside a reader means the file could not be read.
  }
  if (!motivo.empty()) return Errore(file + ": " + Utf8::Da1252(motivo));
  if (lettura != TLetturaReferto::Letto)
    return Errore(file + ": " + Utf8::Da1252(TestoLettura(lettura, referto)));
  std::string testo = TestoReferto(referto);
  // "Origine:" goes right after the first line feed of the first blank line, closing the first
  // block; with no blank line it goes first.
  const std::size_t fineDati = testo.find("\n\n");
  testo.insert(fineDati == std::string::npos ? 0 : fineDati + 1,
               std::string("Origine: ") + OrigineReferto(referto) + "\n");
  return StampaEImporta(referto, testo, file, a.count("--dry-run") > 0);
}

const std::vector<TComando>& Comandi() {
  // The static table is built on the first call; its order is the order of the general usage list.
  static const std::vector<TComando> comandi = {
      {"init-password",
       "[--password TESTO]",
       "memorizza la password di accesso (predefinita: quella iniziale dell'installazione)",
       {"--password"},
       false,
       InitPassword},
      {"search",
       "[--paziente T] [--codfisc T] [--dataref T] [--data T] [--esame T] [--risultato T] [--esito T] "
       "[--commento T] [--firmatario T] [--note T]",
       "le righe che la ricerca elenca per quei filtri, in ordine d'archivio (nessun filtro: tutte)",
       {"--paziente", "--codfisc", "--dataref", "--data", "--esame", "--risultato", "--esito", "--commento",
        "--firmatario", "--note"},
       false,
       Search},
      {"alarming", "", "le righe dei risultati allarmanti", {}, false, Alarming},
      {"summary",
       "--codfisc T [--esame T] --from GG/MM/AAAA --to GG/MM/AAAA",
       "le righe del riepilogo di un paziente nell'intervallo",
       {"--codfisc", "--esame", "--from", "--to"},
       false,
       Summary},
      {"trend",
       "--codfisc T --esame T",
       "i punti del grafico di un esame del paziente, tutti gli anni, per data, in CSV: "
       "data;risultato;unit\xC3\xA0;riferimento;esito (inferiore, nella norma, superiore, difforme, "
       "non valutabile)",
       {"--codfisc", "--esame"},
       false,
       Trend},
      {"grid",
       "--codfisc T [--esame T] --from GG/MM/AAAA --to GG/MM/AAAA [--csv]",
       "la tabella per il medico delle schede del riepilogo: una riga per esame, una colonna per data "
       "di prelievo; \xE2\x96\xB2 superiore, \xE2\x96\xBC inferiore, \xE2\x97\x8F difforme dai valori "
       "di riferimento",
       {"--codfisc", "--esame", "--from", "--to"},
       false,
       Grid,
       {"--csv"}},
      {"flags",
       "",
       "le schede non allarmanti con il risultato fuori dai valori di riferimento, quelle allarmanti "
       "con il risultato nei valori di riferimento e quelle il cui esito (il giudizio del laboratorio) "
       "non concorda con la lettura del risultato, con il loro numero",
       {},
       false,
       Flags},
      {"export",
       "[--out FILE]",
       "scrive il foglio di calcolo (predefinito: Analisi_Cliniche.xls nella cartella)",
       {"--out"},
       false,
       Export},
      {"check",
       "",
       "verifica l'archivio: coda incompleta, lunghezze oltre la capienza, Allarme, date (uscita 1 se trova "
       "difetti)",
       {},
       false,
       Check},
      {"show", "N", "la scheda N, un campo per riga", {}, true, Show},
      {"demo",
       "--records N [--seed S] | --famiglia",
       "aggiunge N schede di prova (lo stesso seme d\xC3\xA0 le stesse schede); --famiglia: gli esami "
       "periodici "
       "di una famiglia di cinque persone in dieci anni",
       {"--records", "--seed"},
       false,
       Demo,
       {"--famiglia"}},
      {"backup",
       "[--to FILE]",
       "copia di sicurezza verificata (predefinita: Sorbatel_AAAA-MM-GG.zip nella cartella corrente)",
       {"--to"},
       false,
       Backup},
      {"verify", "FILE", "controlla una copia di sicurezza (uscita 1 se danneggiata)", {}, true, Verify},
      {"restore",
       "FILE",
       "ripristina una copia integra; i file sostituiti vanno in Ripristino_AAAA-MM-GG_hh-mm-ss (uscita 1 se "
       "danneggiata: nulla cambia)",
       {},
       true,
       Restore},
      {"import-pdf",
       "FILE [--dry-run]",
       "legge un referto PDF e ne aggiunge una scheda per esame (--dry-run: stampa soltanto quel che legge)",
       {},
       true,
       ImportPdf,
       {"--dry-run"}},
      {"esami",
       "[--codfisc T] | unisci NOME1 NOME2 | separa NOME",
       "i nomi degli esami in archivio (di un paziente) raggruppati per esame: dal dizionario degli esami e "
       "dalle "
       "scelte in Nomi_Esami.txt; unisci: NOME1 diventa lo stesso esame di NOME2; separa: NOME diventa un "
       "esame "
       "a s\xC3\xA9",
       {"--codfisc"},
       false,
       EsamiCmd,
       {},
       3},
      {"import",
       "FILE... | CARTELLA [--dry-run]",
       "legge un referto PDF o CDA (XML, anche allegato al PDF) e ne aggiunge una scheda per esame "
       "(--dry-run: stampa soltanto quel che legge, con la sua origine: CDA, testo o OCR); con pi\xC3\xB9 "
       "file o una cartella (anche le sottocartelle) importa ogni referto per intero o per niente, salta "
       "quelli gi\xC3\xA0 in archivio e stampa il riepilogo (uscita 1 se un file non \xC3\xA8 stato "
       "importato)",
       {},
       true,
       Import,
       {"--dry-run"},
       kMoltiOperandi},
  };
  // The same vector is returned on every call.
  return comandi;
}
}  // namespace

int main(int argc, char* argv[]) {
  // argv[0], the program's own name, is skipped.
  std::vector<std::string> arg(argv + 1, argv + argc);
  std::size_t i = 0;
  std::string cartella;
  bool cartellaData = false;
  // --dir is recognised only as the very first argument, and only when a value follows it.
  if (i + 1 < arg.size() && arg[i] == "--dir") {
    cartella = arg[i + 1];
    cartellaData = true;
    i += 2;
  }
  // General help is given only before the command name.
  if (i < arg.size() && (arg[i] == "--help" || arg[i] == "-h")) {
    UsoGenerale(stdout);
    return 0;
  }
  const TComando* comando = nullptr;
  if (i < arg.size())
    for (const TComando& c : Comandi())
      if (c.esegui && arg[i] == c.nome) comando = &c;
  if (!comando) {
    UsoGenerale(stderr);
    return kUso;
  }
  // This is set before parsing so that any later usage error prints this command's usage line.
  gComando = comando;
  TArgomenti argomenti;
  int posizionali = 0;
  for (++i; i < arg.size(); ++i) {
    const std::string& a = arg[i];
    // -h or --help anywhere after the command prints its usage line and exits with 0.
    if (a == "--help" || a == "-h") {
      UsoComando(stdout, *comando);
      return 0;
    }
    bool opzione = false, interruttore = false;
    for (const std::string& o : comando->opzioni) opzione = opzione || a == o;
    for (const std::string& o : comando->interruttori) interruttore = interruttore || a == o;
    // A repeated switch or option, or an option with no value after it, falls through to the usage
    // error.
    if (interruttore && !argomenti.count(a)) {
      argomenti[a] = "";
    } else if (opzione && i + 1 < arg.size() && !argomenti.count(a)) {
      argomenti[a] = arg[++i];
    } else if (a.rfind("--", 0) != 0 && posizionali < (comando->operando ? 1 : 0) + comando->altriOperandi) {
      // The first operand is stored under "", later ones under "2", "3" and so on, since the key
      // is the count plus one.
      argomenti[posizionali == 0 ? std::string() : std::to_string(posizionali + 1)] = a;
      gOperandi.push_back(a);
      ++posizionali;
    } else {
      return UsoDelComando();
    }
  }
  // A command that takes an operand cannot run without one.
  if (comando->operando && !argomenti.count("")) return UsoDelComando();

  // The folder is set only after parsing, so usage errors never touch it.
  Percorsi::ImpostaCartella(cartellaData ? cartella : CartellaEseguibile());
  static char buffer[1 << 16];
  // Standard output is fully buffered in a static 64 KiB buffer, which is why output is flushed
  // elsewhere before writing to standard error.
  std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
  int esito = 0;
  try {
    esito = comando->esegui(argomenti);
  } catch (const std::exception& e) {
    esito = Errore(e.what());
  }
  // A failed final flush, or an earlier write error on standard output, forces exit code 1
  // whatever the command returned.
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) esito = Errore("scrittura sull'uscita non riuscita");
  return esito;
}
