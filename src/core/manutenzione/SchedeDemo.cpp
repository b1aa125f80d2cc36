#include "core/manutenzione/SchedeDemo.h"

#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "core/archive/Archivio.h"
#include "core/checks/Identificativi.h"

namespace {
// Text is Windows-1252: \xF2 is "ò", \xB5 is "µ", \x27 an apostrophe.
constexpr const char* kCognomi[] = {
    "Rossi",    "Russo",     "Ferrari",   "Esposito",  "Bianchi",   "Romano",    "Colombo",  "Ricci",
    "Marino",   "Greco",     "Bruno",     "Gallo",     "Conti",     "De Luca",   "Mancini",  "Costa",
    "Giordano", "Rizzo",     "Lombardi",  "Moretti",   "Barbieri",  "Fontana",   "Santoro",  "Mariani",
    "Rinaldi",  "Caruso",    "Ferrara",   "Galli",     "Martini",   "Leone",     "Longo",    "Gentile",
    "Vitale",   "Serra",     "Coppola",   "De Santis", "D'Angelo",  "Marchetti", "Parisi",   "Villa",
    "Conte",    "Fabbri",    "Grasso",    "Valentini", "Messina",   "Sala",      "Gatti",    "Pellegrini",
    "Palumbo",  "Sanna",     "Farina",    "Monti",     "Cattaneo",  "Morelli",   "Amato",    "Silvestri",
    "Mazza",    "Testa",     "Carbone",   "Giuliani",  "Benedetti", "Barone",    "Caputo",   "Guerra",
    "Palmieri", "Bernardi",  "Fiore",     "De Rosa",   "Bellini",   "Basile",    "Riva",     "Donati",
    "Piras",    "Battaglia", "Sartori",   "Neri",      "Milani",    "Pagano",    "Sorrentino", "Orlando"};
constexpr const char* kNomiUomo[] = {"Mario",  "Giuseppe", "Giovanni", "Antonio",   "Luca",
                                     "Marco",  "Francesco", "Alessandro", "Andrea", "Paolo",
                                     "Stefano", "Niccol\xF2", "Matteo",  "Davide",   "Lorenzo"};
constexpr const char* kNomiDonna[] = {"Anna",   "Maria",  "Giulia", "Francesca", "Chiara",
                                      "Laura",  "Sara",   "Elena",  "Paola",     "Valentina",
                                      "Federica", "Lucia", "Martina", "Silvia",  "Alessia"};
// Cadastral codes of the municipality of birth.
constexpr const char* kComuni[] = {"H501", "F205", "F839", "L219", "G273", "D969", "A944", "D612",
                                   "A662", "C351", "L736", "L781", "F158", "G224", "L424"};
constexpr const char* kFirmatari[] = {"Dott. Giovanni Ferri", "Dott.ssa Laura Conti", "Dott. Paolo Marchetti",
                                      "Dott.ssa Elena Galli", "Dott. Carlo Benvenuti"};

constexpr int kAperto = INT_MIN;  // no bound on that side
struct TEsame {
  const char* nome;
  const char* um;
  const char* rife;
  int basso, alto;      // normal range, in units of the last decimal shown
  int minimo, massimo;  // range of a plausible result
  int decimali;
};
constexpr TEsame kEsami[] = {
    {"Glicemia", "mg/dL", "70 - 110", 70, 110, 60, 150, 0},
    {"Colesterolo totale", "mg/dL", "< 200", kAperto, 199, 140, 260, 0},
    {"Colesterolo HDL", "mg/dL", "> 40", 41, kAperto, 28, 90, 0},
    {"Trigliceridi", "mg/dL", "< 150", kAperto, 149, 50, 260, 0},
    {"Creatinina", "mg/dL", "0,60 - 1,20", 60, 120, 45, 160, 2},
    {"Azotemia", "mg/dL", "10 - 50", 10, 50, 8, 70, 0},
    {"Emoglobina", "g/dL", "12,0 - 16,0", 120, 160, 100, 175, 1},
    {"Globuli bianchi", "10^3/\xB5L", "4,0 - 10,0", 40, 100, 30, 125, 1},
    {"Piastrine", "10^3/\xB5L", "150 - 400", 150, 400, 110, 460, 0},
    {"Ferritina", "ng/mL", "30 - 400", 30, 400, 15, 500, 0},
    {"TSH", "\xB5UI/mL", "0,40 - 4,00", 40, 400, 20, 600, 2},
    {"AST (GOT)", "U/L", "< 40", kAperto, 39, 12, 70, 0},
    {"ALT (GPT)", "U/L", "< 41", kAperto, 40, 8, 80, 0},
    {"Gamma GT", "U/L", "8 - 61", 8, 61, 6, 110, 0},
    {"Sodio", "mmol/L", "135 - 145", 135, 145, 130, 150, 0},
    {"Potassio", "mmol/L", "3,5 - 5,1", 35, 51, 32, 56, 1},
    {"Acido urico", "mg/dL", "3,4 - 7,0", 34, 70, 25, 85, 1},
    {"Proteina C reattiva", "mg/L", "< 5,0", kAperto, 49, 1, 120, 1},
    {"Emoglobina glicata (HbA1c)", "%", "4,0 - 6,0", 40, 60, 42, 90, 1},
    {"VES", "mm/h", "< 20", kAperto, 19, 2, 45, 0}};

constexpr int kPazienti = 2000;
constexpr const char* kMesi = "ABCDEHLMPRST";

template <typename T, std::size_t N>
constexpr int Voci(const T (&)[N]) {
  return static_cast<int>(N);
}

std::uint64_t SplitMix(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

// Days from 1 March of year 0 (civil calendar), and back.
long Giorni(int anno, int mese, int giorno) {
  anno -= mese <= 2;
  const long era = (anno >= 0 ? anno : anno - 399) / 400;
  const long ya = anno - era * 400;
  const long gda = (153 * (mese + (mese > 2 ? -3 : 9)) + 2) / 5 + giorno - 1;
  const long gde = ya * 365 + ya / 4 - ya / 100 + gda;
  return era * 146097 + gde;
}
std::string Data(long giorni) {
  const long era = (giorni >= 0 ? giorni : giorni - 146096) / 146097;
  const long gde = giorni - era * 146097;
  const long ya = (gde - gde / 1460 + gde / 36524 - gde / 146096) / 365;
  const long gda = gde - (365 * ya + ya / 4 - ya / 100);
  const long mp = (5 * gda + 2) / 153;
  const long giorno = gda - (153 * mp + 2) / 5 + 1;
  const long mese = mp < 10 ? mp + 3 : mp - 9;
  const long anno = ya + era * 400 + (mese <= 2);
  char s[64];
  std::snprintf(s, sizeof s, "%02ld/%02ld/%04ld", giorno, mese, anno);
  return s;
}

// The letters of a name for the fiscal code: capitals, accents dropped.
std::string Lettere(const std::string& nome) {
  std::string r;
  for (unsigned char c : nome) {
    if (c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 'a' + 'A');
    switch (c) {
      case 0xE0: c = 'A'; break;
      case 0xE8: case 0xE9: c = 'E'; break;
      case 0xEC: c = 'I'; break;
      case 0xF2: c = 'O'; break;
      case 0xF9: c = 'U'; break;
      default: break;
    }
    if (c >= 'A' && c <= 'Z') r.push_back(static_cast<char>(c));
  }
  return r;
}
bool Vocale(char c) { return c == 'A' || c == 'E' || c == 'I' || c == 'O' || c == 'U'; }

std::string TreLettere(const std::string& nome, bool diNome) {
  std::string consonanti, vocali;
  for (char c : Lettere(nome)) (Vocale(c) ? vocali : consonanti).push_back(c);
  // A first name with four consonants or more gives the 1st, 3rd and 4th.
  if (diNome && consonanti.size() >= 4) return {consonanti[0], consonanti[2], consonanti[3]};
  return (consonanti + vocali + "XXX").substr(0, 3);
}

std::string Valore(int v, int decimali) {
  if (decimali == 0) return std::to_string(v);
  int scala = 1;
  for (int i = 0; i < decimali; ++i) scala *= 10;
  std::string frazione = std::to_string(v % scala);
  frazione.insert(0, static_cast<std::size_t>(decimali) - frazione.size(), '0');
  return std::to_string(v / scala) + "," + frazione;
}
}  // namespace

struct TSchedeDemo::TPaziente {
  std::string nome;
  std::string codFisc;
};

TSchedeDemo::TSchedeDemo(std::uint64_t seme) : seme_(seme), stato_(seme) {}

std::uint64_t TSchedeDemo::Numero() { return SplitMix(stato_); }

TSchedeDemo::TPaziente TSchedeDemo::Paziente(int indice) const {
  // Each patient comes from the seed and its index alone, so every record of
  // that patient names the same person.
  std::uint64_t x = seme_ ^ (0xD1B54A32D192ED03ULL * static_cast<std::uint64_t>(indice + 1));
  auto fino = [&x](int n) { return static_cast<int>(SplitMix(x) % static_cast<std::uint64_t>(n)); };
  const std::string cognome = kCognomi[fino(Voci(kCognomi))];
  const bool donna = fino(2) == 1;
  const std::string nome = donna ? kNomiDonna[fino(Voci(kNomiDonna))] : kNomiUomo[fino(Voci(kNomiUomo))];
  const int anno = 1930 + fino(76);
  const int mese = 1 + fino(12);
  const int giorno = 1 + fino(28);
  char nascita[40];
  std::snprintf(nascita, sizeof nascita, "%02d%c%02d", anno % 100, kMesi[mese - 1], giorno + (donna ? 40 : 0));
  std::string codice = TreLettere(cognome, false) + TreLettere(nome, true) + nascita + kComuni[fino(Voci(kComuni))];
  codice.push_back(CarattereControlloCodFisc(codice));
  return {cognome + " " + nome, codice};
}

TScheda TSchedeDemo::Prossima() {
  const TPaziente p = Paziente(Fino(kPazienti));
  const TEsame& e = kEsami[Fino(Voci(kEsami))];
  const long prelievo = Giorni(2010, 1, 1) + Fino(static_cast<int>(Giorni(2026, 1, 1) - Giorni(2010, 1, 1)));
  const long referto = prelievo + Fino(8);
  const bool allarme = Fino(10) == 0;
  int v = e.minimo + Fino(e.massimo - e.minimo + 1);
  if (allarme) {
    // Well outside the normal range, on the side that has a bound.
    const int margine = (e.massimo - e.minimo) / 4 + 1;
    if (e.alto != kAperto && (e.basso == kAperto || Fino(2) == 0))
      v = e.alto + 1 + Fino(margine);
    else
      v = e.basso > 1 ? Fino(e.basso) : 0;
  }
  const bool fuori = (e.basso != kAperto && v < e.basso) || (e.alto != kAperto && v > e.alto);

  TScheda s;
  s.Scrivi(Campo::Paziente, p.nome);
  s.Scrivi(Campo::CodFisc, p.codFisc);
  const std::string dataReferto = Data(referto);
  char numero[48];
  std::snprintf(numero, sizeof numero, "%s/%06d", dataReferto.substr(6).c_str(), 1 + Fino(999999));
  s.Scrivi(Campo::NumRef, numero);
  s.Scrivi(Campo::DataRef, dataReferto);
  s.Scrivi(Campo::Data, Data(prelievo));
  s.Scrivi(Campo::Esame, e.nome);
  s.Scrivi(Campo::Risultato, Valore(v, e.decimali));
  s.Scrivi(Campo::UM, e.um);
  s.Scrivi(Campo::Rife, e.rife);
  s.Scrivi(Campo::Esito, fuori ? "FUORI NORMA" : "NELLA NORMA");
  if (allarme)
    s.Scrivi(Campo::Commento, "Valore da ricontrollare con urgenza.");
  else if (fuori && Fino(3) == 0)
    s.Scrivi(Campo::Commento, "Da ripetere fra tre mesi.");
  s.Scrivi(Campo::Firmatario, kFirmatari[Fino(Voci(kFirmatari))]);
  if (Fino(5) == 0) s.Scrivi(Campo::Note, "Prelievo a digiuno.");
  s.Scrivi(Campo::Allarme, allarme ? kAllarmeSi : kAllarmeNo);
  return s;
}

void AccodaSchedeDemo(TArchivio& archivio, int quante, std::uint64_t seme) {
  TSchedeDemo demo(seme);
  // A block at a time: each write is flushed to the device, and one flush
  // per record would make a large demo archive take minutes.
  constexpr int kPerBlocco = 1000;
  std::vector<TScheda> blocco;
  blocco.reserve(kPerBlocco);
  for (int i = 0; i < quante; ++i) {
    blocco.push_back(demo.Prossima());
    if (static_cast<int>(blocco.size()) == kPerBlocco || i + 1 == quante) {
      archivio.AccodaTutte(blocco);
      blocco.clear();
    }
  }
}
