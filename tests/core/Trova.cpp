/*
 * Tests TrovaInElenco, the list search, with a table of single steps and then a run of three
 * searches in a row. Each step gives the selection before the search, the typed key and the
 * screen's last key, then checks the empty-list flag, the new selection and the key written back.
 * The cases show the rules: a new key searches from the top, a repeated key continues past the
 * selection and wraps, ASCII capitals fold but accented ones don't, and an empty list leaves the
 * last key unchanged.
 */
#include "core/lists/Trova.h"

#include <gtest/gtest.h>

namespace {
// One search as the screen performs it; -1 in selezionata or selezione means no line is selected.
struct TPasso {
  int selezionata;       // before Trova
  std::string digitato;  // the find field
  std::string ultima;    // the screen's last key before Trova
  bool listaVuota;
  int selezione;  // after Trova
  std::string ultimaDopo;
};
}  // namespace

TEST(Trova, FindNextTable) {
  const std::vector<std::string> tre = {"Rossi Mario  Glicemia", "Bianchi Anna  Emocromo",
                                        "ROSSINI  Glicemia"};
  const std::vector<std::string> accenti = {"Perch\xE8 no", "PERCH\xC8 SI"};
  struct TCaso {
    const char* nome;
    const std::vector<std::string>* righe;
    TPasso passo;
  };
  const std::vector<std::string> vuota;
  const TCaso casi[] = {
      // Lines 1 and 3 hold the key: first, then third, then first again.
      {"new key, no selection: first line", &tre, {-1, "ross", "", false, 0, "ross"}},
      {"same key continues", &tre, {0, "ross", "ross", false, 2, "ross"}},
      {"same key wraps around", &tre, {2, "ross", "ross", false, 0, "ross"}},
      {"typed capitals fold", &tre, {-1, "ROSS", "", false, 0, "ross"}},
      {"changed key restarts from the top", &tre, {2, "glicemia", "ross", false, 0, "glicemia"}},
      {"changed key tests the first line at once", &tre, {1, "mario", "ross", false, 0, "mario"}},
      {"blanks are part of the key", &tre, {-1, "  glicemia", "", false, 0, "  glicemia"}},
      {"empty key: nothing matches, first line selected", &tre, {-1, "", "x", false, 0, ""}},
      {"empty key keeps the selection", &tre, {1, "", "", false, 1, ""}},
      {"no match keeps the selection", &tre, {1, "verdi", "", false, 1, "verdi"}},
      {"only match is the selected one", &tre, {1, "bianchi", "bianchi", false, 1, "bianchi"}},
      {"accented capital not folded", &accenti, {-1, "perch\xC8", "", false, 1, "perch\xC8"}},
      {"accented small not folded", &accenti, {1, "perch\xE8", "", false, 0, "perch\xE8"}},
      {"empty list: message, key kept", &vuota, {-1, "ross", "old", true, -1, "old"}},
  };
  for (const TCaso& c : casi) {
    // A copy, because TrovaInElenco writes the folded key back into it while the case table stays
    // const.
    std::string ultima = c.passo.ultima;
    const TEsitoTrova e = TrovaInElenco(*c.righe, c.passo.selezionata, c.passo.digitato, ultima);
    EXPECT_EQ(e.listaVuota, c.passo.listaVuota) << c.nome;
    EXPECT_EQ(e.selezione, c.passo.selezione) << c.nome;
    EXPECT_EQ(ultima, c.passo.ultimaDopo) << c.nome;
  }
}

TEST(Trova, ThreeFindsInARow) {
  const std::vector<std::string> righe = {"alfa", "beta", "alfa bis"};
  std::string ultima;
  int sel = -1;
  std::vector<int> visti;
  for (int i = 0; i < 3; ++i) {
    // ultima and sel carry over between calls, so the key stored by the first call makes the later
    // ones continue: alfa at 0, then 2, then wrap to 0.
    sel = TrovaInElenco(righe, sel, "ALFA", ultima).selezione;
    visti.push_back(sel);
  }
  EXPECT_EQ(visti, (std::vector<int>{0, 2, 0}));
}
