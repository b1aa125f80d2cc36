/*
 * Generates demonstration records in two ways. TSchedeDemo draws records of random patients and
 * exams from a seed, rebuilding each patient from the seed and an index so that repeat draws give
 * the same name and fiscal code, and AccodaSchedeDemo appends them in blocks. SchedeFamiglia
 * builds one fixed family history: panels at irregular working-day intervals, each value following
 * drift, noise, season and a passing change, with unit, exam name and signer switching when a
 * person changes laboratory. Both print dates as dd/mm/yyyy and decimals with a comma.
 */
#include "core/manutenzione/SchedeDemo.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "core/archive/Archivio.h"
#include "core/checks/Identificativi.h"
#include "core/common/Testo.h"

namespace {
// Text is Windows-1252: \xF2 is "ò", \xB5 is "µ", \x27 an apostrophe.
constexpr const char* kCognomi[] = {
    "Rossi",    "Russo",     "Ferrari",  "Esposito",  "Bianchi",   "Romano",    "Colombo",    "Ricci",
    "Marino",   "Greco",     "Bruno",    "Gallo",     "Conti",     "De Luca",   "Mancini",    "Costa",
    "Giordano", "Rizzo",     "Lombardi", "Moretti",   "Barbieri",  "Fontana",   "Santoro",    "Mariani",
    "Rinaldi",  "Caruso",    "Ferrara",  "Galli",     "Martini",   "Leone",     "Longo",      "Gentile",
    "Vitale",   "Serra",     "Coppola",  "De Santis", "D'Angelo",  "Marchetti", "Parisi",     "Villa",
    "Conte",    "Fabbri",    "Grasso",   "Valentini", "Messina",   "Sala",      "Gatti",      "Pellegrini",
    "Palumbo",  "Sanna",     "Farina",   "Monti",     "Cattaneo",  "Morelli",   "Amato",      "Silvestri",
    "Mazza",    "Testa",     "Carbone",  "Giuliani",  "Benedetti", "Barone",    "Caputo",     "Guerra",
    "Palmieri", "Bernardi",  "Fiore",    "De Rosa",   "Bellini",   "Basile",    "Riva",       "Donati",
    "Piras",    "Battaglia", "Sartori",  "Neri",      "Milani",    "Pagano",    "Sorrentino", "Orlando"};
constexpr const char* kNomiUomo[] = {"Mario",   "Giuseppe",   "Giovanni",   "Antonio", "Luca",
                                     "Marco",   "Francesco",  "Alessandro", "Andrea",  "Paolo",
                                     "Stefano", "Niccol\xF2", "Matteo",     "Davide",  "Lorenzo"};
constexpr const char* kNomiDonna[] = {"Anna",     "Maria", "Giulia",  "Francesca", "Chiara",
                                      "Laura",    "Sara",  "Elena",   "Paola",     "Valentina",
                                      "Federica", "Lucia", "Martina", "Silvia",    "Alessia"};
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
constexpr TEsame kEsami[] = {{"Glicemia", "mg/dL", "70 - 110", 70, 110, 60, 150, 0},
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

// Prossima picks each record's patient index with Fino over this count, and Paziente rebuilds the
// person from that index.
constexpr int kPazienti = 2000;
// Fiscal-code month letters, indexed by month minus one: March (3) is 'C'.
constexpr const char* kMesi = "ABCDEHLMPRST";

// Element count of a built-in array as int, for the bounds passed to the draws.
template <typename T, std::size_t N>
constexpr int Voci(const T (&)[N]) {
  return static_cast<int>(N);
}

// Adds a fixed odd increment to the state, then scrambles the sum with shifts and multiplies; the
// same starting state always yields the same sequence, so demo data is reproducible from the seed.
std::uint64_t SplitMix(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

// Days from 1 March of year 0 (civil calendar), and back.
long Giorni(int anno, int mese, int giorno) {
  // January and February count as the last two months of the year before, so a leap day falls at
  // the end of the counted year. Worked: Giorni(0, 3, 1) is 0 and Giorni(1, 1, 1) is 306, the days
  // from March to January.
  anno -= mese <= 2;
  // Floor division into 400-year eras of 146097 days, correct for negative years too.
  const long era = (anno >= 0 ? anno : anno - 399) / 400;
  const long ya = anno - era * 400;
  const long gda = (153 * (mese + (mese > 2 ? -3 : 9)) + 2) / 5 + giorno - 1;
  const long gde = ya * 365 + ya / 4 - ya / 100 + gda;
  return era * 146097 + gde;
}
// Inverse of Giorni: splits the count into era, year of era and day of year from March, then maps
// back to the calendar; Data(306) gives "01/01/0001".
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
  // Only a..z after Testo::Piega are kept, so spaces and apostrophes, as in "D'Angelo" or "De
  // Luca", never reach the code.
  std::string r;
  for (char c : Testo::Piega(nome))
    if (c >= 'a' && c <= 'z') r.push_back(static_cast<char>(c - 'a' + 'A'));
  return r;
}
bool Vocale(char c) { return c == 'A' || c == 'E' || c == 'I' || c == 'O' || c == 'U'; }

// Consonants, then vowels, then X padding, first three: "Rossi" gives RSS, "Sala" SLA, a name such
// as "Bo" BOX. As a first name, "Francesco" (consonants FRNCSC) gives FNC.
std::string TreLettere(const std::string& nome, bool diNome) {
  std::string consonanti, vocali;
  for (char c : Lettere(nome)) (Vocale(c) ? vocali : consonanti).push_back(c);
  // A first name with four consonants or more gives the 1st, 3rd and 4th.
  if (diNome && consonanti.size() >= 4) return {consonanti[0], consonanti[2], consonanti[3]};
  return (consonanti + vocali + "XXX").substr(0, 3);
}

// Fixed-point value to text with a comma: 105 with 2 decimals gives "1,05", the fraction padded
// with zeros on the left; with 0 decimals the integer prints as is.
std::string Valore(int v, int decimali) {
  if (decimali == 0) return std::to_string(v);
  int scala = 1;
  for (int i = 0; i < decimali; ++i) scala *= 10;
  std::string frazione = std::to_string(v % scala);
  frazione.insert(0, static_cast<std::size_t>(decimali) - frazione.size(), '0');
  return std::to_string(v / scala) + "," + frazione;
}
}  // namespace

// Display name (surname, then first name) and sixteen-character fiscal code of a generated
// patient.
struct TSchedeDemo::TPaziente {
  std::string nome;
  std::string codFisc;
};

// `seme_` stays fixed so patients depend on the seed alone; `stato_` starts at the same value and
// advances with each record draw.
TSchedeDemo::TSchedeDemo(std::uint64_t seme) : seme_(seme), stato_(seme) {}

std::uint64_t TSchedeDemo::Numero() { return SplitMix(stato_); }

TSchedeDemo::TPaziente TSchedeDemo::Paziente(int indice) const {
  // Each patient comes from the seed and its index alone, so every record of
  // that patient names the same person.
  std::uint64_t x = seme_ ^ (0xD1B54A32D192ED03ULL * static_cast<std::uint64_t>(indice + 1));
  // Draws in a fixed order (surname, sex, first name, birth year, month, day, municipality), so
  // reordering them changes every patient. Years span 1930..2005 and days 1..28, valid in any
  // month.
  auto fino = [&x](int n) { return static_cast<int>(SplitMix(x) % static_cast<std::uint64_t>(n)); };
  const std::string cognome = kCognomi[fino(Voci(kCognomi))];
  const bool donna = fino(2) == 1;
  const std::string nome = donna ? kNomiDonna[fino(Voci(kNomiDonna))] : kNomiUomo[fino(Voci(kNomiUomo))];
  const int anno = 1930 + fino(76);
  const int mese = 1 + fino(12);
  const int giorno = 1 + fino(28);
  char nascita[40];
  // Birth part: two-digit year, month letter, day plus 40 for women; 12 March 1968 for a man gives
  // "68C12", 27 August 1971 for a woman "71M67".
  std::snprintf(nascita, sizeof nascita, "%02d%c%02d", anno % 100, kMesi[mese - 1],
                giorno + (donna ? 40 : 0));
  std::string codice =
      TreLettere(cognome, false) + TreLettere(nome, true) + nascita + kComuni[fino(Voci(kComuni))];
  // Surname, name, birth and municipality make fifteen characters; the control character computed
  // from them is the sixteenth.
  codice.push_back(CarattereControlloCodFisc(codice));
  return {cognome + " " + nome, codice};
}

TScheda TSchedeDemo::Prossima() {
  // Every draw here goes through Fino on the shared state, so the order of these statements fixes
  // which records a given seed produces.
  const TPaziente p = Paziente(Fino(kPazienti));
  const TEsame& e = kEsami[Fino(Voci(kEsami))];
  // Day counts from Giorni let dates take plain offsets; the report date is the sampling date plus
  // Fino(8) days.
  const long prelievo = Giorni(2010, 1, 1) + Fino(static_cast<int>(Giorni(2026, 1, 1) - Giorni(2010, 1, 1)));
  const long referto = prelievo + Fino(8);
  const bool allarme = Fino(10) == 0;
  int v = e.minimo + Fino(e.massimo - e.minimo + 1);
  // An alarming record replaces the ordinary draw. Glucose (plausible 60..150) gets a margin of 90
  // / 4 + 1 = 23, so a high alarm is 111 plus Fino(23). Exams with only an upper bound always go
  // high.
  if (allarme) {
    // Well outside the normal range, on the side that has a bound.
    const int margine = (e.massimo - e.minimo) / 4 + 1;
    if (e.alto != kAperto && (e.basso == kAperto || Fino(2) == 0))
      v = e.alto + 1 + Fino(margine);
    else
      v = e.basso > 1 ? Fino(e.basso) : 0;
  }
  // The verdict comes from the final value, so an ordinary draw within minimo..massimo can be out
  // of norm too, and an open side never counts: total cholesterol (upper 199) at 220 is out.
  const bool fuori = (e.basso != kAperto && v < e.basso) || (e.alto != kAperto && v > e.alto);

  TScheda s;
  s.Scrivi(Campo::Paziente, p.nome);
  s.Scrivi(Campo::CodFisc, p.codFisc);
  const std::string dataReferto = Data(referto);
  char numero[48];
  // Report number: the report year (from position 6 of dd/mm/yyyy) and six zero-padded digits.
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
  // Allarmante compares this field, trimmed, with kAllarmeSi.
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
    // Writes a full block, or the rest after the last record; with `quante` zero or less the loop
    // never runs and nothing is written.
    if (static_cast<int>(blocco.size()) == kPerBlocco || i + 1 == quante) {
      archivio.AccodaTutte(blocco);
      blocco.clear();
    }
  }
}

namespace {
// One family member: birth data build the fiscal code as in Paziente, with the municipality given
// directly; `primo` lists day first but Giorni takes year first.
struct TPersona {
  const char* cognome;
  const char* nome;
  bool donna;
  int giorno, mese, anno;  // birth
  const char* comune;      // cadastral code
  int primo[3];            // first panel: day, month, year
  int intervallo[2];       // days between panels, least and most
};
// Grandfather, father, mother, daughter, son.
constexpr TPersona kFamiglia[] = {
    {"Marchi", "Luigi", false, 2, 1, 1941, "D548", {14, 3, 2016}, {95, 185}},
    {"Marchi", "Roberto", false, 12, 3, 1968, "A944", {9, 2, 2016}, {160, 330}},
    {"Bassi", "Elena", true, 27, 8, 1971, "F257", {22, 4, 2016}, {150, 300}},
    {"Marchi", "Giulia", true, 5, 6, 2001, "A944", {18, 1, 2017}, {240, 360}},
    {"Marchi", "Tommaso", false, 14, 10, 2015, "A944", {11, 11, 2019}, {270, 360}},
};
// Compared with AAAAMMGG values, so integer order is date order.
constexpr long kFinePanel = 20261130;  // yyyymmdd: no panel after it

// A unit a laboratory prints the exam in, with its reference; the value is
// generated in the first unit of the exam and brought to this one as
// `fattore * v + termine`. A later unit has the person's normal range in it.
struct TUnita {
  const char* um;
  const char* rife;
  double fattore, termine;
  int decimali;
  // Read only for a later unit; before the change the series' own range applies, so first units
  // leave these 0.
  double basso = 0, alto = 0;
};
// One exam followed for one person (`persona` indexes kFamiglia); each panel of that person yields
// one record per series, in table order.
struct TSerieFam {
  int persona;
  const char* esame;
  TUnita prima;
  double basso, alto;                        // the person's normal range, in the first unit
  double inizio, perAnno, rumore, stagione;  // value at the first panel, drift, noise, winter dip
  // A passing change: `picco` added around year `alPicco` (years from the
  // first panel), over about `ampiezza` years.
  double picco = 0, alPicco = 0, ampiezza = 1;
  // From this date (yyyymmdd) on, the laboratory prints it in `poi`.
  long cambio = 0;
  // `cambio` 0 means the unit never changes and `poi` stays empty.
  TUnita poi = {};
};

// Reference texts are printed as they are; verdicts use the numeric ranges of each series, not
// these strings.
constexpr const char* kEmo = "M: 13,0 - 17,0 F: 12,0 - 15,5";
constexpr const char* kEmoL = "M: 130 - 170 F: 120 - 155";
constexpr const char* kFerritina = "M: 30 - 400 F: 15 - 150";
constexpr const char* kCreatinina = "M: 0,70 - 1,20 F: 0,50 - 0,90";
constexpr const char* kVitD = "<10 carenza; 10-30 insufficienza; >30 sufficienza";
constexpr const char* kColesterolo = "<200 desiderabile; 200-239 borderline; >=240 alto";
constexpr const char* kTrigliceridi = "<150 normale; 150-199 borderline alto; >=200 alto";
// A glucose of 99 mg/dL prints as 99 / 18.016, about 5,5 mmol/L at one decimal.
constexpr double kGlu = 1 / 18.016;  // glucose, mg/dL to mmol/L

// Field order: person, exam, first unit {um, rife, fattore, termine, decimali}, range, then start,
// drift, noise, season, and optionally peak, its year, width, change date and later unit. HbA1c's
// later unit is 10.929 × (v − 2.15): 6,0 % prints 42 mmol/mol, the top of its range. Open-topped
// ranges use 1000 as upper bound.
const TSerieFam kSerieFam[] = {
    // Luigi: kidneys slowly failing, glucose and HbA1c high, mild anaemia.
    {0, "Creatinina", {"mg/dL", kCreatinina, 1, 0, 2}, 0.70, 1.20, 1.0, 0.04, 0.04, 0},
    {0, "Azotemia", {"mg/dL", "10 - 50", 1, 0, 0}, 10, 50, 36, 1.8, 3, 0},
    {0, "Glicemia", {"mg/dL", "70 - 100", 1, 0, 0}, 70, 100, 97, 1.9, 5, 0},
    {0,
     "Emoglobina glicata (HbA1c)",
     {"%", "4,0 - 6,0", 1, 0, 1},
     4.0,
     6.0,
     5.7,
     0.08,
     0.1,
     0,
     0,
     0,
     1,
     20200601,
     {"mmol/mol", "20 - 42", 10.929, -2.15 * 10.929, 0, 20, 42}},
    {0, "Emoglobina", {"g/dL", kEmo, 1, 0, 1}, 13.0, 17.0, 13.9, -0.13, 0.3, 0},
    {0, "Potassio", {"mmol/L", "3,5 - 5,1", 1, 0, 1}, 3.5, 5.1, 4.5, 0.05, 0.2, 0},
    {0, "Colesterolo totale", {"mg/dL", kColesterolo, 1, 0, 0}, 0, 199, 188, -1.5, 9, 0},
    // Roberto: glucose and cholesterol creeping up; glucose in mmol/L at the new laboratory.
    {1,
     "Glicemia",
     {"mg/dL", "70 - 100", 1, 0, 0},
     70,
     100,
     91,
     2.2,
     4,
     0,
     0,
     0,
     1,
     20220101,
     {"mmol/L", "3,9 - 5,6", kGlu, 0, 1, 3.9, 5.6}},
    {1, "Colesterolo totale", {"mg/dL", kColesterolo, 1, 0, 0}, 0, 199, 190, 3.4, 9, 0},
    {1, "Colesterolo HDL", {"mg/dL", "> 40", 1, 0, 0}, 40.5, 1000, 47, -0.5, 2.5, 0},
    {1, "Trigliceridi", {"mg/dL", kTrigliceridi, 1, 0, 0}, 0, 149, 118, 3.5, 12, 0},
    {1, "Creatinina", {"mg/dL", kCreatinina, 1, 0, 2}, 0.70, 1.20, 0.94, 0.01, 0.05, 0},
    {1, "Emoglobina", {"g/dL", kEmo, 1, 0, 1}, 13.0, 17.0, 15.2, -0.02, 0.35, 0},
    {1, "Emoglobina glicata (HbA1c)", {"%", "4,0 - 6,0", 1, 0, 1}, 4.0, 6.0, 5.4, 0.08, 0.1, 0},
    {1, "Vitamina D (25-OH)", {"ng/mL", kVitD, 1, 0, 0}, 30.5, 1000, 33, 0, 3, 8},
    // Elena: an iron deficiency that passes; haemoglobin in g/L at the new laboratory.
    {2,
     "Emoglobina",
     {"g/dL", kEmo, 1, 0, 1},
     12.0,
     15.5,
     13.1,
     0,
     0.3,
     0,
     -2.0,
     3.6,
     2,
     20210301,
     {"g/L", kEmoL, 10, 0, 0, 120, 155}},
    {2, "Ferritina", {"ng/mL", kFerritina, 1, 0, 0}, 15, 150, 38, 0, 5, 0, -29, 3.6, 2},
    {2, "Glicemia", {"mg/dL", "70 - 100", 1, 0, 0}, 70, 100, 85, 0.6, 5, 0},
    {2, "Colesterolo totale", {"mg/dL", kColesterolo, 1, 0, 0}, 0, 199, 186, 3, 8, 0},
    {2, "Creatinina", {"mg/dL", kCreatinina, 1, 0, 2}, 0.50, 0.90, 0.71, 0, 0.05, 0},
    {2, "TSH", {"\xB5UI/mL", "0,40 - 4,00", 1, 0, 2}, 0.40, 4.00, 2.1, 0.17, 0.25, 0},
    {2, "Vitamina D (25-OH)", {"ng/mL", kVitD, 1, 0, 0}, 30.5, 1000, 34, 0, 3, 9},
    // Giulia: low iron stores now and then.
    {3, "Emoglobina", {"g/dL", kEmo, 1, 0, 1}, 12.0, 15.5, 13.2, -0.03, 0.4, 0},
    {3, "Ferritina", {"ng/mL", kFerritina, 1, 0, 0}, 15, 150, 31, -1.6, 6, 0},
    {3, "Glicemia", {"mg/dL", "70 - 100", 1, 0, 0}, 70, 100, 84, 0, 5, 0},
    {3, "TSH", {"\xB5UI/mL", "0,40 - 4,00", 1, 0, 2}, 0.40, 4.00, 1.8, 0, 0.3, 0},
    {3, "Vitamina D (25-OH)", {"ng/mL", kVitD, 1, 0, 0}, 30.5, 1000, 31, 0, 3, 8},
    // Tommaso: a growing child.
    {4,
     "Emoglobina",
     {"g/dL", "bambini 11,5 - 14,5; adulti 12,0 - 16,0", 1, 0, 1},
     11.5,
     14.5,
     12.1,
     0.15,
     0.3,
     0},
    {4, "Ferritina", {"ng/mL", "7 - 140", 1, 0, 0}, 7, 140, 34, 1, 5, 0},
    {4, "Glicemia", {"mg/dL", "60 - 100", 1, 0, 0}, 60, 100, 82, 0.5, 5, 0},
    {4, "Vitamina D (25-OH)", {"ng/mL", kVitD, 1, 0, 0}, 30.5, 1000, 33, 0, 3, 7},
};

// The names the second laboratory prints its exams under: one exam each, as
// the dictionary of exams knows them, so the history still reads as one.
struct TNomeNuovoLab {
  const char* primo;
  const char* poi;
};
constexpr TNomeNuovoLab kNomiNuovoLab[] = {{"Glicemia", "GLU - Glucosio"},
                                           {"Emoglobina", "HGB"},
                                           {"Creatinina", "Creatinina sierica"},
                                           {"Azotemia", "Urea"},
                                           {"Colesterolo totale", "Colesterolo"},
                                           {"Colesterolo HDL", "HDL colesterolo"},
                                           {"Trigliceridi", "TRIGLICERIDI"},
                                           {"Emoglobina glicata (HbA1c)", "HbA1c"},
                                           {"Potassio", "K"},
                                           {"Vitamina D (25-OH)", "25-OH vitamina D"},
                                           {"TSH", "Tireotropina (TSH)"},
                                           {"Ferritina", "FERRITINA"}};

// Compares by content, as the series names are separate literals; an exam not in the table keeps
// its name.
const char* NomeNuovoLab(const char* esame) {
  for (const TNomeNuovoLab& n : kNomiNuovoLab)
    if (std::string(n.primo) == esame) return n.poi;
  return esame;
}

// The signers before and after a person's change of laboratory.
constexpr const char* kFirmaPrima = "Dott.ssa Laura Conti";
constexpr const char* kFirmaPoi = "Dott. Paolo Marchetti";

// Rounds half away from zero at `decimali`, so the verdict tests the number as printed.
double Arrotonda(double v, int decimali) {
  const double scala = std::pow(10.0, decimali);
  return std::round(v * scala) / scala;
}

// Fixed decimals with a comma: 5.5 with 1 gives "5,5", 131 with 0 gives "131".
std::string Decimale(double v, int decimali) {
  char s[48];
  std::snprintf(s, sizeof s, "%.*f", decimali, v);
  std::string r = s;
  std::replace(r.begin(), r.end(), '.', ',');
  return r;
}

// Day count to yyyymmdd read back from Data's dd/mm/yyyy: 14/03/2016 gives 20160314.
long AAAAMMGG(long giorni) {
  const std::string d = Data(giorni);
  return std::stol(d.substr(6, 4)) * 10000 + std::stol(d.substr(3, 2)) * 100 + std::stol(d.substr(0, 2));
}

// When a person changes laboratory: the first change of unit among their exams.
long CambioLaboratorio(int persona) {
  // The person's first series in table order with a change date; 0 for a person with none, who
  // then never switches laboratory.
  for (const TSerieFam& f : kSerieFam)
    if (f.persona == persona && f.cambio) return f.cambio;
  return 0;
}
}  // namespace

std::vector<TScheda> SchedeFamiglia() {
  std::vector<TScheda> schede;
  // Fixed seed: every call builds the same family history.
  std::uint64_t caso = 0x5EEDFA3117ULL;
  // Top 53 bits of a draw over 2^53: a double in [0, 1).
  auto uniforme = [&caso] { return static_cast<double>(SplitMix(caso) >> 11) / 9007199254740992.0; };
  for (int i = 0; i < Voci(kFamiglia); ++i) {
    const TPersona& p = kFamiglia[i];
    char nascita[40];
    std::snprintf(nascita, sizeof nascita, "%02d%c%02d", p.anno % 100, kMesi[p.mese - 1],
                  p.giorno + (p.donna ? 40 : 0));
    std::string codice = TreLettere(p.cognome, false) + TreLettere(p.nome, true) + nascita + p.comune;
    codice.push_back(CarattereControlloCodFisc(codice));
    const std::string paziente = std::string(p.cognome) + " " + p.nome;
    const long cambioLab = CambioLaboratorio(i);

    const long inizio = Giorni(p.primo[2], p.primo[1], p.primo[0]);
    int referto = 0;
    // The next panel is `intervallo[0]` plus floor(u × (span + 1)) days, least to most inclusive;
    // panels stop once the date passes kFinePanel. The walk uses the unshifted day, so weekend
    // shifts never accumulate.
    for (long giorno = inizio; AAAAMMGG(giorno) <= kFinePanel;
         giorno +=
         p.intervallo[0] + static_cast<long>(uniforme() * (p.intervallo[1] - p.intervallo[0] + 1))) {
      // Samples are taken on working days.
      long prelievo = giorno;
      // Weekday counted from 1 January 2024, a Monday; the double modulo keeps earlier dates in
      // 0..6. Saturday (5) moves 2 days and Sunday (6) 1, both to Monday.
      const long settimana = ((prelievo - Giorni(2024, 1, 1)) % 7 + 7) % 7;  // 0 Monday
      if (settimana >= 5) prelievo += 7 - settimana;
      const long oggi = AAAAMMGG(prelievo);
      // Report one to three days after sampling. The counter `referto` rises once per panel, so
      // all records of a panel share one report number.
      const std::string dataReferto = Data(prelievo + 1 + static_cast<long>(uniforme() * 3));
      char numero[48];
      std::snprintf(numero, sizeof numero, "%s/%06d", dataReferto.substr(6).c_str(),
                    100000 + static_cast<int>(uniforme() * 800000) + ++referto);
      // `anni` counts years from the first panel, the time axis of drift and passing change.
      const double anni = static_cast<double>(prelievo - inizio) / 365.25;
      const int mese = static_cast<int>(oggi / 100 % 100);
      const bool nuovoLab = cambioLab && oggi >= cambioLab;
      for (const TSerieFam& f : kSerieFam) {
        if (f.persona != i) continue;
        // Vitamin D is lowest at the end of winter, highest at the end of summer.
        const double inverno = std::cos((mese - 3) * 3.14159265358979 / 6);
        // Noise uniform within ±`rumore`.
        const double scarto = (uniforme() * 2 - 1) * f.rumore;
        // A bump of height `picco` centred at `alPicco` with standard deviation `ampiezza` / 2:
        // ferritin's −29 at 3.6 years with width 2 is about −17.6 one year off.
        const double passaggio =
            f.picco * std::exp(-(anni - f.alPicco) * (anni - f.alPicco) / (2 * f.ampiezza * f.ampiezza / 4));
        // With `stagione` 8, March takes 8 off and September adds 8.
        double v = f.inizio + f.perAnno * anni + scarto - f.stagione * inverno + passaggio;
        // Floor: 30% of `basso`, or 1 when the range starts at 0.
        v = std::max(v, f.basso > 0 ? f.basso * 0.3 : 1.0);
        // The unit switches per series at its own `cambio`, while name and signer switch at the
        // person's laboratory change.
        const bool poi = f.cambio && oggi >= f.cambio;
        const TUnita& u = poi ? f.poi : f.prima;
        // The verdict of the number as printed, against the range in its unit.
        const double stampato = Arrotonda(u.fattore * v + u.termine, u.decimali);
        const double basso = poi ? u.basso : f.basso, alto = poi ? u.alto : f.alto;
        const bool fuori = stampato < basso || stampato > alto;
        // Alarm margin is half the range width, or half of `basso` for an open top. Creatinine
        // 0.70..1.20 alarms below 0.45 or above 1.45; vitamin D from 30.5 alarms only below 15.25.
        const double largo = (alto < 1000 ? alto - basso : basso) * 0.5;
        const bool allarme = stampato < basso - largo || (alto < 1000 && stampato > alto + largo);

        TScheda s;
        s.Scrivi(Campo::Paziente, paziente);
        s.Scrivi(Campo::CodFisc, codice);
        s.Scrivi(Campo::NumRef, numero);
        s.Scrivi(Campo::DataRef, dataReferto);
        s.Scrivi(Campo::Data, Data(prelievo));
        s.Scrivi(Campo::Esame, nuovoLab ? NomeNuovoLab(f.esame) : f.esame);
        s.Scrivi(Campo::Risultato, Decimale(stampato, u.decimali));
        s.Scrivi(Campo::UM, u.um);
        s.Scrivi(Campo::Rife, u.rife);
        s.Scrivi(Campo::Esito, fuori ? "FUORI NORMA" : "NELLA NORMA");
        if (allarme)
          s.Scrivi(Campo::Commento, "Valore da ricontrollare con urgenza.");
        else if (fuori)
          s.Scrivi(Campo::Commento, "Da ricontrollare al prossimo prelievo.");
        s.Scrivi(Campo::Firmatario, nuovoLab ? kFirmaPoi : kFirmaPrima);
        s.Scrivi(Campo::Note, "Prelievo a digiuno.");
        s.Scrivi(Campo::Allarme, allarme ? kAllarmeSi : kAllarmeNo);
        schede.push_back(s);
      }
    }
  }
  return schede;
}

// Appends records one at a time in SchedeFamiglia's order: person, then panel date, then series
// table order.
void AccodaSchedeFamiglia(TArchivio& archivio) {
  for (const TScheda& s : SchedeFamiglia()) archivio.Accoda(s);
}
