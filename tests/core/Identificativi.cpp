/*
 * Table-driven tests for the identity checks: the fiscal code's check letter, the VAT number's
 * Luhn check digit, the lookup of the issuing office from a VAT number, and the routing that
 * decides which check a typed text gets. VAT numbers link the tests: their office code is read
 * from them and turned into a name through the same table `UfficiIva` whose shape and contents are
 * checked entry by entry. Failures print the input text so the failing case can be found.
 */
#include "core/checks/Identificativi.h"

#include <gtest/gtest.h>

#include <iterator>
#include <set>
#include <string>
#include <utility>

#include "core/checks/Instradamento.h"

namespace {
// One input with its expected verdict, shared by the fiscal-code and VAT cases.
struct TCaso {
  std::string testo;
  bool valido;
};
}  // namespace

TEST(CodFisc, CheckLetterOfTheFirstFifteen) {
  // In the worked case 96 mod 26 is 18, and letter 18 counting from A as 0 is S. Every other case
  // keeps the same length, so only the letter or the characters' values decide.
  const TCaso casi[] = {
      {"ABCDEF12G34H567S", true},   // worked example: sum 96 -> S
      {"ABCDEF12G34H567T", false},  // right length, wrong letter
      {"RSSMRA85T10A562S", true},   // a real-world code
      {"RSSMRA85T10A562X", false},
      {"VRDGPP80A01H501U", true},
      // Homonym codes: digit positions hold letters, judged by the letter values.
      {"RSSMRA85T10A56NH", true},
      {"RSSMRAURTMLARSNL", true},
      {"RSSMRAURTMLARSNS", false},
      // Punctuation between '9' and 'A' counts 0 rather than being refused.
      {"ABCDEF12G34H56:B", true},
  };
  for (const TCaso& c : casi) EXPECT_EQ(ControllaCodFisc(c.testo), c.valido) << c.testo;
}

// Length must be exactly 16: 15 and 17 characters fail, and sixteen NUL bytes have the right
// length but no value.
TEST(CodFisc, WrongLengthOrOutsideTheTablesIsWrong) {
  const std::string valido = "ABCDEF12G34H567S";
  EXPECT_FALSE(ControllaCodFisc(""));
  EXPECT_FALSE(ControllaCodFisc(valido.substr(0, 15)));
  EXPECT_FALSE(ControllaCodFisc(valido + "A"));
  EXPECT_FALSE(ControllaCodFisc(std::string(16, '\0')));
  // Characters below '0' or above 'Z' have no value: the code is wrong,
  // whatever check letter follows, and nothing is read outside the tables.
  for (char fuori : {' ', '-', '/', '[', 'a', 'z', '\xE0', '\xFF', '\x80', '\x01'}) {
    // Positions 0, 1, 7 and 14 cover both alternating weights, a digit position and the last
    // counted character. Trying all 26 check letters shows that no letter can make such a code
    // valid.
    for (std::size_t pos : {0u, 1u, 7u, 14u}) {
      std::string s = valido;
      s[pos] = fuori;
      for (char ultimo = 'A'; ultimo <= 'Z'; ++ultimo) {
        s[15] = ultimo;
        EXPECT_FALSE(ControllaCodFisc(s)) << s;
      }
    }
  }
}

// The check digit is (10 - sum mod 10) mod 10: 33 gives 7, 47 gives 3, and a sum ending in 0 gives
// 0. Any other length or any non-digit, including a trailing space or a high byte, fails.
TEST(PartitaIva, LuhnCheckDigit) {
  const TCaso casi[] = {
      {"12345670017", true},                          // sum 33 -> 7
      {"12345678903", true},                          // sum 47 -> 3
      {"12345670018", false}, {"00000000000", true},  // remainder 0 -> check digit 0
      {"00000001206", true},  {"1234567001", false},  {"123456700170", false}, {"", false},
      {"1234567001A", false}, {"1234567 017", false}, {"12345670017 ", false}, {"1234567001\xB7", false},
  };
  for (const TCaso& c : casi) EXPECT_EQ(ControllaPartitaIva(c.testo), c.valido) << c.testo;
}

TEST(UfficiIva, OfficeLookup) {
  // The office code is the three digits after the first seven: "12345670017" gives "001", Torino,
  // and "12345678903" gives "890", which names no office.
  EXPECT_EQ(NomeUfficioIva(CodiceUfficioIva("12345670017")), "Torino");
  EXPECT_EQ(CodiceUfficioIva("12345678903"), "890");
  EXPECT_EQ(NomeUfficioIva(CodiceUfficioIva("12345678903")), "");
  EXPECT_EQ(NomeUfficioIva("040"), "Forl\xEC");
  EXPECT_EQ(NomeUfficioIva("099"), "Chiavari (Genova 2)");
  EXPECT_EQ(NomeUfficioIva("101"), "Bologna 2");
  // Codes 101 and 120 share one name, as do 102 and 121.
  EXPECT_EQ(NomeUfficioIva("120"), "Bologna 2");
  EXPECT_EQ(NomeUfficioIva("102"), "Napoli 2");
  EXPECT_EQ(NomeUfficioIva("121"), "Napoli 2");
  // Exact comparison only.
  EXPECT_EQ(NomeUfficioIva("1"), "");
  EXPECT_EQ(NomeUfficioIva("0011"), "");
  EXPECT_EQ(NomeUfficioIva("000"), "");
  EXPECT_EQ(NomeUfficioIva("103"), "");
  // Too short a number yields an empty code rather than a partial one.
  EXPECT_EQ(CodiceUfficioIva("123"), "");
}

// The table has 104 entries: indices 0 to 101 hold 001 to 102 (index plus 1), and indices 102 and
// 103 hold 120 and 121 (index plus 18).
TEST(UfficiIva, TableRunsFrom001To102Then120And121) {
  ASSERT_EQ(UfficiIva.size(), 104u);
  std::set<std::string> codici;
  for (std::size_t i = 0; i < UfficiIva.size(); ++i) {
    const std::string codice = UfficiIva[i].codice;
    ASSERT_EQ(codice.size(), 3u);
    // A failed insert means a code appears twice.
    EXPECT_TRUE(codici.insert(codice).second) << codice;
    const int atteso = i < 102 ? static_cast<int>(i) + 1 : static_cast<int>(i) + 18;
    EXPECT_EQ(std::stoi(codice), atteso);
    EXPECT_FALSE(std::string(UfficiIva[i].nome).empty()) << codice;
  }
}

// Every office, in table order, under the name the VALIDO message gives it:
// looked up by its code, and from a valid number issued by it.
TEST(UfficiIva, EveryOfficeByName) {
  // Expected entries in the table's own order, so an index compares both code and name.
  const std::pair<std::string, std::string> uffici[] = {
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
  };
  // Equal counts make the indexed comparison below cover every entry both ways.
  ASSERT_EQ(std::size(uffici), UfficiIva.size());
  for (std::size_t i = 0; i < UfficiIva.size(); ++i) {
    const auto& [codice, nome] = uffici[i];
    EXPECT_EQ(UfficiIva[i].codice, codice);
    EXPECT_EQ(UfficiIva[i].nome, nome) << codice;
    EXPECT_EQ(NomeUfficioIva(codice), nome) << codice;
    std::string numero;
    // Seven digits, the office code and a tried last digit make 11 digits. The loop keeps the
    // first digit that passes the Luhn check, giving a valid number for each office.
    for (char cifra = '0'; cifra <= '9' && numero.empty(); ++cifra)
      if (ControllaPartitaIva("0123456" + codice + cifra)) numero = "0123456" + codice + cifra;
    ASSERT_FALSE(numero.empty()) << codice;
    // The number round-trips: its office code is extracted again and named.
    EXPECT_EQ(NomeUfficioIva(CodiceUfficioIva(numero)), nome) << numero;
  }
}

// Text that is empty or only whitespace counts as an empty fiscal code. Text that is only digits
// apart from surrounding whitespace goes to the VAT check whatever its length, even "0" or 16
// digits. Anything else, including inner spaces, hyphens or one letter, goes to the fiscal-code
// check.
TEST(Instradamento, BlankDigitsOnlyOrAnythingElse) {
  const struct {
    std::string testo;
    TControllo atteso;
  } casi[] = {
      {"", TControllo::CodFiscVuoto},
      {"   \t", TControllo::CodFiscVuoto},
      {"12345670017", TControllo::PartitaIva},
      {"  12345670017 ", TControllo::PartitaIva},
      {"1234567890123456", TControllo::PartitaIva},
      {"0", TControllo::PartitaIva},
      {"ABCDEF12G34H567S", TControllo::CodFisc},
      {"1234567001A", TControllo::CodFisc},
      {"123 456", TControllo::CodFisc},
      {"12-34", TControllo::CodFisc},
  };
  for (const auto& c : casi) EXPECT_EQ(Instradamento(c.testo), c.atteso) << c.testo;
}
