// sorbatel-cli: the archive and the password store of an installation folder,
// reached from a terminal. Every command goes through the same core code as
// the screens; this file only reads arguments and prints.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "Impostazioni.h"
#include "core/access/Accesso.h"
#include "core/archive/Archivio.h"
#include "core/common/Percorsi.h"
#include "core/common/Utf8.h"
#include "core/lists/Selezione.h"
#include "core/manutenzione/SchedeDemo.h"
#include "core/manutenzione/Verifica.h"
#include "core/output/Esportazione.h"
#include "core/referti/Importazione.h"
#include "core/referti/Referto.h"
#include "core/summary/Intervallo.h"
#include "core/summary/Riepilogo.h"

namespace {
constexpr int kUso = 2;

using TArgomenti = std::map<std::string, std::string>;  // option (or "" for the operand) -> value

struct TComando {
  const char* nome;
  const char* uso;       // options, as the usage line shows them
  const char* spiega;    // what it does
  std::vector<std::string> opzioni;  // each takes a value
  bool operando;                     // takes one operand
  int (*esegui)(const TArgomenti&);
  std::vector<std::string> interruttori = {};  // options without a value (mapped to "")
};

const std::vector<TComando>& Comandi();

void UsoComando(std::FILE* f, const TComando& c) {
  std::fprintf(f, "uso: sorbatel-cli [--dir CARTELLA] %s%s%s\n  %s\n", c.nome, *c.uso ? " " : "", c.uso,
               c.spiega);
}

void UsoGenerale(std::FILE* f) {
  std::fprintf(f,
               "uso: sorbatel-cli [--dir CARTELLA] COMANDO [OPZIONI]\n"
               "  CARTELLA: la cartella del programma (predefinita: quella di sorbatel-cli).\n"
               "  Testi in UTF-8; \"sorbatel-cli COMANDO --help\" descrive ogni comando.\n\ncomandi:\n");
  for (const TComando& c : Comandi()) std::fprintf(f, "  %-14s %s\n", c.nome, c.spiega);
}

// The command being run, for its usage message.
const TComando* gComando = nullptr;

int UsoDelComando() {
  UsoComando(stderr, *gComando);
  return kUso;
}

std::string CartellaEseguibile() {
  std::string path(4096, '\0');
  ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size());
  if (n <= 0 || static_cast<std::size_t>(n) >= path.size()) return ".";
  path.resize(static_cast<std::size_t>(n));
  std::size_t barra = path.rfind('/');
  return barra == std::string::npos ? std::string(".") : path.substr(0, barra + 1);
}

int Errore(const std::string& messaggio) {
  std::fprintf(stderr, "sorbatel-cli: %s\n", messaggio.c_str());
  return 1;
}

// A line of the program's text on standard output, in UTF-8.
void Stampa(const std::string& riga1252) {
  const std::string riga = Utf8::Da1252(riga1252);
  std::fwrite(riga.data(), 1, riga.size(), stdout);
  std::fputc('\n', stdout);
}

void StampaRighe(const std::vector<std::string>& righe) {
  for (const std::string& r : righe) Stampa(r);
}

// The option's text as the archive's bytes; false (after saying so) when it
// is not UTF-8.
bool Testo1252(const TArgomenti& a, const std::string& opzione, std::string& byte) {
  auto i = a.find(opzione);
  if (i == a.end()) {
    byte.clear();
    return true;
  }
  if (Utf8::A1252(i->second, byte)) return true;
  std::fprintf(stderr, "sorbatel-cli: %s: il testo non \xC3\xA8 UTF-8 valido\n", opzione.c_str());
  return false;
}

bool Intero(const std::string& testo, std::uint64_t massimo, std::uint64_t& valore) {
  if (testo.empty() || testo.size() > 20) return false;
  valore = 0;
  for (char c : testo) {
    if (c < '0' || c > '9') return false;
    const std::uint64_t cifra = static_cast<std::uint64_t>(c - '0');
    if (valore > (massimo - cifra) / 10) return false;
    valore = valore * 10 + cifra;
  }
  return true;
}

// --- Commands --------------------------------------------------------------

int InitPassword(const TArgomenti& a) {
  auto i = a.find("--password");
  const std::string utf8 = i == a.end() ? std::string(Impostazioni::kPasswordIniziale) : i->second;
  std::string password;
  if (!Accesso::DaUtf8(utf8, password)) return Errore("la password contiene caratteri non ammessi");
  std::string normale = Accesso::FormaNormale(password);
  if (normale.empty()) return Errore("la password non pu\xC3\xB2 essere vuota");
  if (!Accesso::EntroGamma(normale))
    return Errore("la password non pu\xC3\xB2 superare i " + std::to_string(Accesso::kLunghezzaMassima) +
                  " caratteri");
  try {
    Accesso::SalvaPassword(password);
  } catch (const std::exception& e) {
    return Errore("scrittura di " + Percorsi::File(Percorsi::kPassword) + " non riuscita: " + e.what());
  }
  return 0;
}

int Search(const TArgomenti& a) {
  const std::pair<const char*, Campo> kFiltri[] = {
      {"--paziente", Campo::Paziente}, {"--codfisc", Campo::CodFisc},       {"--dataref", Campo::DataRef},
      {"--data", Campo::Data},         {"--esame", Campo::Esame},           {"--risultato", Campo::Risultato},
      {"--esito", Campo::Esito},       {"--commento", Campo::Commento},     {"--firmatario", Campo::Firmatario},
      {"--note", Campo::Note}};
  std::vector<TFiltro> digitati;
  for (const auto& [opzione, campo] : kFiltri) {
    std::string testo;
    if (!Testo1252(a, opzione, testo)) return kUso;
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
  const std::vector<std::string> righe = RigheScelte(*archivio, Allarmante);
  archivio->Chiudi();
  StampaRighe(righe);
  return 0;
}

int Summary(const TArgomenti& a) {
  if (!a.count("--codfisc") || !a.count("--from") || !a.count("--to")) {
    return UsoDelComando();
  }
  TRichiestaRiepilogo r;
  if (!Testo1252(a, "--codfisc", r.codFisc) || !Testo1252(a, "--esame", r.esame) ||
      !Testo1252(a, "--from", r.dataInizio) || !Testo1252(a, "--to", r.dataFine))
    return kUso;
  // The request screen's checks, in its order, with its messages.
  const TIntervallo intervallo = ControllaIntervallo(r.dataInizio, r.dataFine);
  for (const std::string& messaggio : {MessaggioCodFisc(r.codFisc), MessaggioIntervallo(intervallo)})
    if (!messaggio.empty()) {
      std::fprintf(stderr, "%s\n", Utf8::Da1252(messaggio).c_str());
      return kUso;
    }
  auto archivio = ApriArchivio();
  const std::vector<std::string> righe = RigheRiepilogo(*archivio, r);
  archivio->Chiudi();
  StampaRighe(righe);
  return 0;
}

int Export(const TArgomenti& a) {
  auto i = a.find("--out");
  const std::string path = i == a.end() ? Percorsi::File(Percorsi::kEsportazione) : i->second;
  auto archivio = ApriArchivio();
  Esportazione::ScriviArchivio(path, *archivio);
  archivio->Chiudi();
  return 0;
}

int Check(const TArgomenti&) {
  auto archivio = ApriArchivio();
  const auto lunghezza = static_cast<long long>(std::filesystem::file_size(Percorsi::File(Percorsi::kArchivio)));
  const int trovati = VerificaArchivio(*archivio, lunghezza, [](const TDifetto& d) {
    Stampa((d.scheda > 0 ? "scheda " + std::to_string(d.scheda) : std::string("archivio")) + ": " +
           d.descrizione);
  });
  archivio->Chiudi();
  return trovati > 0 ? 1 : 0;
}

int Show(const TArgomenti& a) {
  std::uint64_t n = 0;
  if (!Intero(a.at(""), 0x7FFFFFFF, n) || n == 0) {
    return UsoDelComando();
  }
  auto archivio = ApriArchivio();
  const int conta = archivio->Conta();
  if (n > static_cast<std::uint64_t>(conta))
    return Errore("la scheda " + a.at("") + " non esiste: l'archivio ne contiene " + std::to_string(conta));
  const TScheda s = archivio->Leggi(static_cast<int>(n));
  archivio->Chiudi();
  for (int c = 0; c < kNumCampi; ++c) Stampa(std::string(InfoCampo(static_cast<Campo>(c)).nome) + ": " +
                                             s.Leggi(static_cast<Campo>(c)));
  return 0;
}

int Demo(const TArgomenti& a) {
  std::uint64_t quante = 0, seme = 1;
  if (!a.count("--records") || !Intero(a.at("--records"), 100000000, quante) ||
      (a.count("--seed") && !Intero(a.at("--seed"), UINT64_MAX, seme))) {
    return UsoDelComando();
  }
  auto archivio = ApriArchivio();
  AccodaSchedeDemo(*archivio, static_cast<int>(quante), seme);
  archivio->Chiudi();
  return 0;
}

int ImportPdf(const TArgomenti& a) {
  const std::string file = a.at("");
  TReferto referto;
  TLetturaReferto lettura = TLetturaReferto::NonLeggibile;
  try {
    lettura = LeggiReferto(file, referto);
  } catch (const std::exception&) {
    // Whatever breaks inside the reader means the file could not be read.
  }
  switch (lettura) {
    case TLetturaReferto::NonLeggibile:
      return Errore(file + ": non \xC3\xA8 un PDF leggibile, o \xC3\xA8 danneggiato");
    case TLetturaReferto::Cifrato:
      return Errore(file + ": il PDF \xC3\xA8 protetto da password");
    case TLetturaReferto::NienteRiconosciuto:
      return Errore(file + ": nel referto non \xC3\xA8 stato riconosciuto nessun esame");
    case TLetturaReferto::Letto:
      break;
  }
  const std::string testo = TestoReferto(referto);
  std::fwrite(testo.data(), 1, testo.size(), stdout);
  if (a.count("--dry-run")) return 0;

  // As the review screen imports it with every row ticked.
  const std::string fermo = ImportaReferto(referto, file);
  if (!fermo.empty()) {
    std::fflush(stdout);
    std::fprintf(stderr, "sorbatel-cli: %s\n", Utf8::Da1252(fermo).c_str());
    return 1;
  }
  return 0;
}

const std::vector<TComando>& Comandi() {
  static const std::vector<TComando> comandi = {
      {"init-password", "[--password TESTO]",
       "memorizza la password di accesso (predefinita: quella iniziale dell'installazione)",
       {"--password"}, false, InitPassword},
      {"search",
       "[--paziente T] [--codfisc T] [--dataref T] [--data T] [--esame T] [--risultato T] [--esito T] "
       "[--commento T] [--firmatario T] [--note T]",
       "le righe che la ricerca elenca per quei filtri, in ordine d'archivio (nessun filtro: tutte)",
       {"--paziente", "--codfisc", "--dataref", "--data", "--esame", "--risultato", "--esito", "--commento",
        "--firmatario", "--note"},
       false, Search},
      {"alarming", "", "le righe dei risultati allarmanti", {}, false, Alarming},
      {"summary", "--codfisc T [--esame T] --from GG/MM/AAAA --to GG/MM/AAAA",
       "le righe del riepilogo di un paziente nell'intervallo", {"--codfisc", "--esame", "--from", "--to"}, false,
       Summary},
      {"export", "[--out FILE]", "scrive il foglio di calcolo (predefinito: Analisi_Cliniche.xls nella cartella)",
       {"--out"}, false, Export},
      {"check", "",
       "verifica l'archivio: coda incompleta, lunghezze oltre la capienza, Allarme, date (uscita 1 se trova difetti)",
       {}, false, Check},
      {"show", "N", "la scheda N, un campo per riga", {}, true, Show},
      {"demo", "--records N [--seed S]", "aggiunge N schede di prova (lo stesso seme d\xC3\xA0 le stesse schede)",
       {"--records", "--seed"}, false, Demo},
      {"import-pdf", "FILE [--dry-run]",
       "legge un referto PDF e ne aggiunge una scheda per esame (--dry-run: stampa soltanto quel che legge)",
       {}, true, ImportPdf, {"--dry-run"}},
  };
  return comandi;
}
}  // namespace

int main(int argc, char* argv[]) {
  std::vector<std::string> arg(argv + 1, argv + argc);
  std::size_t i = 0;
  std::string cartella;
  bool cartellaData = false;
  if (i + 1 < arg.size() && arg[i] == "--dir") {
    cartella = arg[i + 1];
    cartellaData = true;
    i += 2;
  }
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
  gComando = comando;
  TArgomenti argomenti;
  for (++i; i < arg.size(); ++i) {
    const std::string& a = arg[i];
    if (a == "--help" || a == "-h") {
      UsoComando(stdout, *comando);
      return 0;
    }
    bool opzione = false, interruttore = false;
    for (const std::string& o : comando->opzioni) opzione = opzione || a == o;
    for (const std::string& o : comando->interruttori) interruttore = interruttore || a == o;
    if (interruttore && !argomenti.count(a)) {
      argomenti[a] = "";
    } else if (opzione && i + 1 < arg.size() && !argomenti.count(a)) {
      argomenti[a] = arg[++i];
    } else if (comando->operando && !argomenti.count("") && a.rfind("--", 0) != 0) {
      argomenti[""] = a;
    } else {
      return UsoDelComando();
    }
  }
  if (comando->operando && !argomenti.count("")) return UsoDelComando();

  Percorsi::ImpostaCartella(cartellaData ? cartella : CartellaEseguibile());
  static char buffer[1 << 16];
  std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
  int esito = 0;
  try {
    esito = comando->esegui(argomenti);
  } catch (const std::exception& e) {
    esito = Errore(e.what());
  }
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) esito = Errore("scrittura sull'uscita non riuscita");
  return esito;
}
