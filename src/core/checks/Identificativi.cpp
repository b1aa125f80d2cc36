/*
 * Checks the check character of Italian fiscal codes and VAT numbers, and finds the office a VAT
 * number names. The fiscal-code letter is a sum over the first fifteen characters, each looked up
 * in one of two tables chosen by position and indexed by its distance from '0', taken modulo 26.
 * The VAT digit is a Luhn sum over the first ten digits. CodiceUfficioIva cuts three characters
 * out of a number, and NomeUfficioIva searches UfficiIva for that exact code.
 */
#include "core/checks/Identificativi.h"

namespace {
// Values of the characters '0'..'Z'; the seven codes between '9' and 'A'
// are punctuation and count 0.
constexpr int kPrimo = '0';
constexpr int kUltimo = 'Z';
constexpr int kVoci = kUltimo - kPrimo + 1;
// Both tables below have exactly this length, so any index c - kPrimo that passes the range test
// in CarattereControlloCodFisc stays inside them.
static_assert(kVoci == 43, "one entry per code from '0' to 'Z'");

// Characters in odd positions (1st, 3rd, ... 15th).
constexpr int kDispari[kVoci] = {1,  0,  5, 7, 9, 13, 15, 17, 19, 21,               // 0..9
                                 0,  0,  0, 0, 0, 0,  0,                            // : ; < = > ? @
                                 1,  0,  5, 7, 9, 13, 15, 17, 19, 21, 2,  4,  18,   // A..M
                                 20, 11, 3, 6, 8, 12, 14, 16, 10, 22, 25, 24, 23};  // N..Z

// Characters in even positions (2nd, 4th, ... 14th).
constexpr int kPari[kVoci] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,                // 0..9
                              0,  0,  0,  0,  0,  0,  0,                            // : ; < = > ? @
                              0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12,   // A..M
                              13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25};  // N..Z

bool Cifra(char c) { return c >= '0' && c <= '9'; }
}  // namespace

char CarattereControlloCodFisc(const std::string& codice) {
  // Characters past the fifteenth are ignored, so a full 16-character code gets the letter of its
  // first fifteen.
  if (codice.size() < 15) return '\0';
  int somma = 0;
  for (std::size_t i = 0; i < 15; ++i) {
    const int c = static_cast<unsigned char>(codice[i]);
    // Lower-case letters lie above 'Z' and fail here, as do bytes above 0x7F, which the unsigned
    // cast keeps positive.
    if (c < kPrimo || c > kUltimo) return '\0';
    // i counts from 0, so even i is an odd position.
    somma += (i % 2 == 0 ? kDispari : kPari)[c - kPrimo];
  }
  // Modulo 26 maps the sum onto 'A'..'Z'. For example, fifteen '0's give eight odd positions at
  // kDispari[0] = 1 and seven even ones at kPari[0] = 0, so the sum is 8 and the letter is 'I'.
  return static_cast<char>('A' + somma % 26);
}

bool ControllaCodFisc(const std::string& codice) {
  // The length test comes first, so codice[15] exists. The last test rejects a 16th byte of '\0',
  // which would otherwise match the '\0' that marks an unusable prefix.
  return codice.size() == 16 && codice[15] == CarattereControlloCodFisc(codice) && codice[15] != '\0';
}

bool ControllaPartitaIva(const std::string& numero) {
  if (numero.size() != 11) return false;
  // The check digit must be a digit too, so numero[10] - '0' below lies in 0..9.
  for (char c : numero)
    if (!Cifra(c)) return false;
  int somma = 0;
  for (std::size_t i = 0; i < 10; ++i) {
    int v = numero[i] - '0';
    if (i % 2 == 1) {  // even position: doubled, digits of the product added
      v *= 2;
      if (v > 9) v -= 9;
    }
    somma += v;
  }
  const int resto = somma % 10;
  const int controllo = resto == 0 ? 0 : 10 - resto;
  // For example, "1234567890" sums 1+4+3+8+5+3+7+7+9+0 = 47, the remainder is 7, and so the 11th
  // digit must be 3.
  return numero[10] - '0' == controllo;
}

const std::array<TUfficioIva, 104> UfficiIva = {{
    {"001", "Torino"},
    {"002", "Vercelli"},
    {"003", "Novara"},
    {"004", "Cuneo"},
    {"005", "Asti"},
    {"006", "Alessandria"},
    {"007", "Aosta"},
    {"008", "Imperia"},
    {"009", "Savona"},
    {"010", "Genova 1"},
    {"011", "La Spezia"},
    {"012", "Varese"},
    {"013", "Como"},
    {"014", "Sondrio"},
    {"015", "Milano 1"},
    {"016", "Bergamo"},
    {"017", "Brescia 1"},
    {"018", "Pavia"},
    {"019", "Cremona"},
    {"020", "Mantova"},
    {"021", "Bolzano"},
    {"022", "Trento"},
    {"023", "Verona"},
    {"024", "Vicenza"},
    {"025", "Belluno"},
    {"026", "Treviso"},
    {"027", "Venezia"},
    {"028", "Padova"},
    {"029", "Rovigo"},
    {"030", "Udine"},
    {"031", "Gorizia"},
    {"032", "Trieste"},
    {"033", "Piacenza"},
    {"034", "Parma"},
    {"035", "Reggio Emilia"},
    {"036", "Modena"},
    {"037", "Bologna 1"},
    {"038", "Ferrara"},
    {"039", "Ravenna"},
    {"040", "Forl\xEC"},
    {"041", "Pesaro"},
    {"042", "Ancona"},
    {"043", "Macerata"},
    {"044", "Ascoli Piceno"},
    {"045", "Massa Carrara"},
    {"046", "Lucca"},
    {"047", "Pistoia"},
    {"048", "Firenze 1"},
    {"049", "Livorno"},
    {"050", "Pisa"},
    {"051", "Arezzo"},
    {"052", "Siena"},
    {"053", "Grosseto"},
    {"054", "Perugia"},
    {"055", "Terni"},
    {"056", "Viterbo"},
    {"057", "Rieti"},
    {"058", "Roma 1"},
    {"059", "Latina"},
    {"060", "Frosinone"},
    {"061", "Caserta"},
    {"062", "Benevento"},
    {"063", "Napoli 1"},
    {"064", "Avellino"},
    {"065", "Salerno"},
    {"066", "Aquila"},
    {"067", "Teramo"},
    {"068", "Pescara"},
    {"069", "Chieti"},
    {"070", "Campobasso"},
    {"071", "Foggia"},
    {"072", "Bari"},
    {"073", "Taranto"},
    {"074", "Brindisi"},
    {"075", "Lecce"},
    {"076", "Potenza"},
    {"077", "Matera"},
    {"078", "Cosenza"},
    {"079", "Catanzaro"},
    {"080", "Reggio Calabria"},
    {"081", "Trapani"},
    {"082", "Palermo"},
    {"083", "Messina"},
    {"084", "Agrigento"},
    {"085", "Caltanissetta"},
    {"086", "Enna"},
    {"087", "Catania"},
    {"088", "Ragusa"},
    {"089", "Siracusa"},
    {"090", "Sassari"},
    {"091", "Nuoro"},
    {"092", "Cagliari"},
    {"093", "Pordenone"},
    {"094", "Isernia"},
    {"095", "Oristano"},
    {"096", "Monza (Milano 2)"},
    {"097", "Prato (Firenze 2)"},
    {"098", "Brescia 2"},
    {"099", "Chiavari (Genova 2)"},
    {"100", "Roma 2"},
    {"101", "Bologna 2"},
    {"102", "Napoli 2"},
    {"120", "Bologna 2"},
    {"121", "Napoli 2"},
}};

std::string NomeUfficioIva(const std::string& codice) {
  for (const TUfficioIva& u : UfficiIva)
    if (codice == u.codice) return u.nome;
  return std::string();
}

std::string CodiceUfficioIva(const std::string& numero) {
  // The characters are taken as they are, without checking that they are digits: "12345678903"
  // gives "890".
  return numero.size() >= 10 ? numero.substr(7, 3) : std::string();
}
