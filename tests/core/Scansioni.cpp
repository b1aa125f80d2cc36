// Scanned reports read by OCR: the sample scans (skewed, upside down, grey
// and colour, 150 and 300 dpi, JPEG noise) against their truth written by hand.
#include "support/Scansioni.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>

#include "core/referti/Ocr.h"
#include "core/referti/PagineReferto.h"
#include "core/referti/Referto.h"
#include "support/CartellaProva.h"
#include "support/PdfOggetti.h"

namespace {

const std::filesystem::path kCartella = std::filesystem::path(SORBATEL_TEST_DATA) / "scansioni";

struct TLettura {
  TVeritaScansione verita;
  TLetturaReferto esito = TLetturaReferto::NonLeggibile;
  TReferto scansione, fonte;   // the scan read by OCR, its text PDF read from the text layer
  double largo = 0, alto = 0;  // the scan's page, in points
};

// OCR takes seconds a page: every scan is read once for all the tests.
class Scansioni : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    letture_ = new std::vector<TLettura>;
    for (auto& v : VeritaScansioni(kCartella)) {
      TLettura l;
      l.verita = v;
      l.esito = LeggiReferto((kCartella / (v.nome + ".pdf")).string(), l.scansione);
      LeggiReferto((kCartella / "fonti" / (v.fonte + ".pdf")).string(), l.fonte);
      TPagineReferto(kCartella.string() + "/" + v.nome + ".pdf").Misura(0, l.largo, l.alto);
      letture_->push_back(std::move(l));
    }
  }
  static void TearDownTestSuite() {
    delete letture_;
    letture_ = nullptr;
  }
  static std::vector<TLettura>* letture_;
};
std::vector<TLettura>* Scansioni::letture_ = nullptr;

// Nine rows in ten read exactly over the scans, none invented; each scan on
// its own at least three in four (a page read upside down or slanted gives
// next to none).
TEST_F(Scansioni, NineRowsInTenReadExactlyAndNoneInvented) {
  ASSERT_GE(letture_->size(), 4u);
  int righe = 0, esatte = 0;
  for (const auto& l : *letture_) {
    SCOPED_TRACE(l.verita.nome);
    ASSERT_EQ(l.esito, TLetturaReferto::Letto);
    EXPECT_TRUE(l.scansione.letturaOcr);
    const TConfronto c = Confronta(l.scansione, l.verita.atteso);
    std::string dettaglio;
    for (const auto& d : c.differenze) dettaglio += d + "\n";
    EXPECT_GE(c.righeEsatte * 4, c.righe * 3) << dettaglio;
    EXPECT_EQ(c.inventate, 0) << dettaglio;
    for (const auto& r : l.scansione.righe) EXPECT_TRUE(r.daVerificare) << r.esame;
    righe += c.righe;
    esatte += c.righeEsatte;
  }
  EXPECT_GE(esatte * 10, righe * 9) << esatte << " / " << righe;
}

// The boxes of a row's words lie where its words are on the scanned page as
// it is shown, whatever turn and slant the reading undid: the printed page's
// boxes turned as the scan was.
TEST_F(Scansioni, RowBoxesFallOnTheScannedPage) {
  int confrontate = 0;
  for (const auto& l : *letture_) {
    SCOPED_TRACE(l.verita.nome);
    const double a = l.verita.rotazione * M_PI / 180, c = std::cos(a), s = std::sin(a);
    const double cx = l.largo / 2, cy = l.alto / 2;
    std::map<std::string, const TRigaReferto*> stampate;
    for (const auto& r : l.fonte.righe) stampate[r.esame] = &r;
    for (const auto& r : l.scansione.righe) {
      const auto f = stampate.find(r.esame);
      if (f == stampate.end() || r.riquadri.empty() || f->second->riquadri.empty()) continue;
      // The exam's first word where the printed page puts it, turned as the scan
      // was about the page's centre; some word of the scanned row must be there.
      const TRiquadro& p = f->second->riquadri.front();
      const double dx = (p.x0 + p.x1) / 2 - cx, dy = (p.y0 + p.y1) / 2 - cy;
      const double xa = cx + c * dx - s * dy, ya = cy + s * dx + c * dy;
      double distanza = 1e9;
      for (const auto& q : r.riquadri)
        distanza = std::min(distanza, std::hypot((q.x0 + q.x1) / 2 - xa, (q.y0 + q.y1) / 2 - ya));
      EXPECT_LT(distanza, 5) << r.esame;
      EXPECT_EQ(r.riquadri.front().pagina, 0);
      ++confrontate;
    }
  }
  EXPECT_GE(confrontate, 20);
}

// Without Tesseract's orientation data a page upside down is still set right,
// from its letters' shapes.
TEST(ScansioniSenzaOsd, UpsideDownPageReadWithoutTheOrientationData) {
  std::filesystem::path ita;
  for (const char* c : {"/usr/share/tesseract-ocr/5/tessdata", "/usr/share/tesseract-ocr/4.00/tessdata",
                        "/usr/share/tessdata"})
    if (std::filesystem::exists(std::filesystem::path(c) / "ita.traineddata")) ita = c;
  if (ita.empty()) GTEST_SKIP() << "Tesseract's Italian data not found";
  const std::filesystem::path dati =
      std::filesystem::temp_directory_path() / ("sorbatel-ocr-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dati);
  std::filesystem::create_symlink(ita / "ita.traineddata", dati / "ita.traineddata");
  Ocr::ImpostaDati(dati.string());
  TReferto r;
  const TLetturaReferto esito =
      LeggiReferto((kCartella / "coagulazione-300-grigio-capovolto.pdf").string(), r);
  Ocr::ImpostaDati("");
  std::filesystem::remove_all(dati);
  ASSERT_EQ(esito, TLetturaReferto::Letto);
  const auto verita = VeritaScansioni(kCartella);
  const auto v = std::find_if(verita.begin(), verita.end(), [](const TVeritaScansione& x) {
    return x.nome == "coagulazione-300-grigio-capovolto";
  });
  ASSERT_NE(v, verita.end());
  const TConfronto c = Confronta(r, v->atteso);
  std::string dettaglio;
  for (const auto& d : c.differenze) dettaglio += d + "\n";
  EXPECT_GE(c.righeEsatte * 4, c.righe * 3) << dettaglio;
  EXPECT_EQ(c.inventate, 0) << dettaglio;
}

// The orientation data decides when sure; when unsure or without it, the
// letters' shapes (Leptonica's confidences: positive upright, negative upside
// down; the second for a page on its side) still set right a page upside down.
// With the orientation data loaded but unsure, the letters are not trusted to
// tell a page lying on its side. Fairly sure data gives way to letters that
// firmly say upright or upside down.
TEST(VersoOcr, AnUnsureOrientationLeavesTheLettersToTellAPageUpsideDown) {
  struct TCaso {
    bool osd, trovato;
    int gradi;
    float fiducia;
    float su, sinistra;
    int quarti;
  };
  const TCaso casi[] = {
      {true, true, 180, 6.0f, 0, 0, 2},          // sure: the data's turn
      {true, true, 90, 4.0f, 0, 0, 3},           // sure, on its side
      {true, true, 0, 0.3f, -11.0f, 0.4f, 2},    // unsure "upright", letters upside down
      {true, true, 180, 1.9f, -11.0f, 0.2f, 2},  // unsure "upside down", letters agree
      {true, false, 0, 0, -11.0f, 0.4f, 2},      // nothing found
      {true, true, 0, 0.3f, 12.0f, 0.2f, 0},     // unsure, letters upright
      {true, true, 0, 0.3f, 0.5f, -9.0f, 0},     // unsure, letters say on its side: not trusted
      {false, false, 0, 0, 0.5f, -9.0f, 3},      // no data at all: the letters decide
      {true, true, 0, 0.3f, -2.0f, 0.5f, 0},     // letters unsure too
      {true, true, 180, 2.1f, 14.0f, 1.5f, 0},   // fairly sure "upside down", letters firmly upright
      {true, true, 0, 3.0f, -12.0f, 0.5f, 2},    // fairly sure "upright", letters firmly upside down
      {true, true, 90, 3.0f, 14.0f, 1.5f, 0},    // fairly sure "on its side", letters upright
      {true, true, 180, 6.0f, 14.0f, 1.5f, 2},   // sure: the data's turn
      {true, true, 180, 2.1f, 3.0f, 1.5f, 2},    // letters not firm: the data's turn
  };
  for (const TCaso& c : casi) {
    Ocr::TVerso v;
    v.osd = c.osd;
    v.trovato = c.trovato;
    v.gradi = c.gradi;
    v.fiducia = c.fiducia;
    v.lettere = true;
    v.su = c.su;
    v.sinistra = c.sinistra;
    EXPECT_EQ(Ocr::QuartiPerRaddrizzare(v), c.quarti) << c.gradi << " " << c.fiducia << " " << c.su;
  }
}

TEST(UnitaOcr, MisreadUnitsMendedToTheNearestKnownOne) {
  const std::pair<const char*, const char*> casi[] = {
      // micro read as p or y, the power's caret as a star or lost, superscripts as digits
      {"yg/dL", "\xB5g/dL"},
      {"pUI/mL", "\xB5UI/mL"},
      {"ymol/L", "\xB5mol/L"},
      {"10*3/\xB5L", "10^3/\xB5L"},
      {"103/\xB5L", "10^3/\xB5L"},
      {"10^6/pL", "10^6/\xB5L"},
      // a micro printed as a plain u is the unit spelt so, kept as printed
      {"ug/dL", "ug/dL"},
      {"uUI/mL", "uUI/mL"},
      {"10*3/uL", "10^3/uL"},
      {"103/uL", "10^3/uL"},
      {"umo1/L", "umol/L"},
      {"mm3", "mm\xB3"},
      {"/mm3", "/mm\xB3"},
      {"mg/dl", "mg/dL"},
      {"mmo1/L", "mmol/L"},
      {"mg/dL.", "mg/dL"},
      {"Imm3", "/mm\xB3"},
      // a serif I read as a Y, a 1 as an I, the caret as a slash, an x or a 1, an f as a pound sign
      {"uUY/mL", "uUI/mL"},
      {"I0^6/uL", "10^6/uL"},
      {"10/6/uL", "10^6/uL"},
      {"10X6/uL", "10^6/uL"},
      {"1013/uL", "10^3/uL"},
      {"\xA3L", "fL"},
      // nearer one unit than another by a misread letter: "pg/mL" asks an l read
      // as i, "µg/mL" the micro as p too
      {"pg/mi", "pg/mL"},
      // a slash run into the letter beside it: "/L" read as an N, "I/" as a V
      {"UN", "U/L"},
      {"uUVmL", "uUI/mL"},
      // known units stay as read, however alike another
      {"pg/mL", "pg/mL"},
      {"pg/dL", "\xB5g/dL"},
      {"1073/pL", "10^3/\xB5L"},
      {"pUI/ML", "\xB5UI/mL"},
      {"U/L", "U/L"},
      {"%", "%"},
      // near two units, or near none: left for the person to read
      {"mg/d", "mg/d"},
      {"cellule/campo", "cellule/campo"},
      {"xyz", "xyz"},
      {"", ""},
  };
  for (const auto& [letta, attesa] : casi) EXPECT_EQ(Ocr::RiparaUnita(letta), attesa) << letta;
}

TEST(RiferimentoOcr, BlanksSetAsPrinted) {
  const std::pair<const char*, const char*> casi[] = {
      {"70-110", "70 - 110"},
      {"2,0-4,4", "2,0 - 4,4"},
      {"8 -61", "8 - 61"},
      {"<0,5", "< 0,5"},
      {">=40", ">= 40"},
      {"< 200", "< 200"},
      {"70 - 110", "70 - 110"},
      // by sex, blanks lost or doubled; brackets round it, the closing one misread
      {"M:13.5 -17.5F:12.0- 16.0", "M: 13.5 - 17.5 F: 12.0 - 16.0"},
      {"M: 0,70 - 1,20  F: 0,50 - 0,90", "M: 0,70 - 1,20 F: 0,50 - 0,90"},
      {"[ < 5.0 }", "< 5.0"},
      {"[ 4.00 - 10.00 ]", "4.00 - 10.00"},
      {"{ 136 - 145 ]", "136 - 145"},
      {"{<5.0 }", "< 5.0"},
      // the sign read twice, as two words
      {"< < 150", "< 150"},
      {"> >40", "> 40"},
      {"< > 150", "< > 150"},
      {"{ NEGATIVO )", "NEGATIVO"},
      // one bracket only, its pair lost
      {"{ 4.00 - 10.00", "4.00 - 10.00"},
      {"< 150}", "< 150"},
      {"{ M: 4.50 - 5.90 F: 3.80 - 5.20", "M: 4.50 - 5.90 F: 3.80 - 5.20"},
      {"{ Negativo", "Negativo"},
      {"( vedi nota )", "( vedi nota )"},
      // a speck beside a bracket read as another
      {"{ 0.30 - 1.20 ] }", "0.30 - 1.20"},
      {"136 - 145 }]", "136 - 145"},
      {"{ M: 10 - 71 F: 6 - 42 }", "M: 10 - 71 F: 6 - 42"},
      {"[ ]", "[ ]"},
      {"{ M: 40.0 - 52.0 F: }37.0", "{ M: 40.0 - 52.0 F: }37.0"},
      // the range's dash read long, or as a dash and a hyphen
      {"3.5 \x97 5.1", "3.5 - 5.1"},
      {"[ 8.6 \x97- 10.2 ]", "8.6 - 10.2"},
      {"70\x96"
       "110",
       "70 - 110"},
      {"\x97 5.1", "\x97 5.1"},
      {"(196 145 ]", "(196 145 ]"},
      {"M: 13,5 - 17,5", "M: 13,5 - 17,5"},
      {"M:10-71F:", "M:10-71F:"},
      // letters read for 1 and 0 inside a number begun with a digit
      {"3,5 - 5,l", "3,5 - 5,1"},
      {"1O-4I", "10 - 41"},
      {"[ 0,5O - l,20 ]", "[ 0,5O - l,20 ]"},
      {"l0 - 20", "l0 - 20"},
      {"< O,5", "< O,5"},
      // where only a number can stand (after the dash or the bound) its first
      // letter too, when a digit follows it; an S read for a 5
      {"[ 15 - S0)", "15 - 50"},
      {"1S - 20", "15 - 20"},
      {"< S0", "< 50"},
      // a dollar sign is an S read so; after the dash a separator may follow it
      {"3.$ - 5.1", "3.5 - 5.1"},
      {"3.9 - $.1", "3.9 - 5.1"},
      {"10 - SS", "10 - SS"},
      {"< S.0", "< S.0"},
      // the dash blurred low into an underscore; specks after the dash or the reference
      {"3.5 _ 5.1", "3.5 - 5.1"},
      {"40,0 \x97. 75,0", "40,0 - 75,0"},
      {"M: 40,0 - 52,0 F: 36,0 - 46,0 =", "M: 40,0 - 52,0 F: 36,0 - 46,0"},
      {"9,3- 17,0 \x97.", "9,3 - 17,0"},
      {"[ 136 - 145 ] ~", "136 - 145"},
      {"Negativo =", "Negativo ="},
      {"40,0 . 75,0", "40,0 . 75,0"},
      // not a plain range or bound: as read
      {"3,5:-5;1", "3,5:-5;1"},
      {"-5-5", "-5-5"},
      {"negativo", "negativo"},
      {"<<5", "<<5"},
      {"1,2,3-4", "1,2,3-4"},
      {"", ""},
  };
  for (const auto& [letto, atteso] : casi) EXPECT_EQ(Ocr::RiparaRiferimento(letto), atteso) << letto;
}

TEST(ParolaOcr, BoxCutToTheInkInIt) {
  // A word's box run on over a wide blank after it (or before it) is cut to
  // its ink; the narrow blank sides any box has stay, a rule's remnant under
  // the letters does not hold the box open, and a box of no ink stays.
  const std::vector<std::string> pagina = {
      "#..................#",  //
      "....................",  //
      "....................",  //
      "....##.#............",  //
      "....#..##...........",  //
      "....#..#............",  //
      "....####............",  //
      "####################",  //
      "....................",  //
      "#..................#",
  };
  const auto inchiostro = [&](int x, int y) {
    return pagina[static_cast<size_t>(y)][static_cast<size_t>(x)] == '#';
  };
  const struct {
    int x0, x1, y0, y1;
    int taglioX0, taglioX1;
  } casi[] = {
      {1, 19, 1, 9, 1, 9},     // 10 blank columns after a box 8 rows tall: cut; 3 before: kept
      {0, 19, 3, 7, 4, 9},     // 4 rows tall: 4 blank columns before are cut too
      {4, 9, 1, 9, 4, 9},      // already tight
      {10, 19, 1, 9, 10, 19},  // no ink but the rule's: as it was
  };
  for (const auto& c : casi) {
    int x0 = c.x0, x1 = c.x1;
    Ocr::StringiAllInchiostro(inchiostro, c.y0, c.y1, x0, x1);
    EXPECT_EQ(x0, c.taglioX0) << c.x0 << "-" << c.x1;
    EXPECT_EQ(x1, c.taglioX1) << c.x0 << "-" << c.x1;
  }
}

// A decimal point or comma OCR lost is put back only where the ink shows one
// between two digits. The picture is drawn from a pattern, a mark for each
// character: '9' a digit, 'A' a capital (12 px tall), '.' a point, ',' a
// comma (its tail below the digits' foot), '-' a dash, '*' a speck at mid
// height; marks two blank columns apart, '+' joins the next mark to the one
// before without a blank; '=' draws a rule across the box above the marks.
TEST(ParolaOcr, ALostDecimalPointIsFoundInTheInk) {
  const auto disegna = [](const std::string& segni) {
    std::vector<std::string> righe(20, std::string(80, '.'));
    int x = 2;
    for (size_t i = 0; i < segni.size(); ++i) {
      const char c = segni[i];
      if (c == '+') {
        x -= 2;
        continue;
      }
      if (c == '=') {
        std::fill(righe[1].begin(), righe[1].end(), '#');
        continue;
      }
      int largo = 6, da = 4, a = 16;  // rows [da, a): the digits' foot is row 15
      if (c == '.') largo = 2, da = 14;
      if (c == ',') largo = 2, da = 14, a = 19;
      if (c == '-') largo = 4, da = 9, a = 11;
      if (c == '*') largo = 2, da = 8, a = 10;
      for (int y = da; y < a; ++y)
        for (int k = 0; k < largo; ++k) righe[static_cast<size_t>(y)][static_cast<size_t>(x + k)] = '#';
      x += largo + 2;
    }
    return righe;
  };
  const struct {
    const char* letta;
    const char* segni;
    const char* attesa;
  } casi[] = {
      {"19", "9.9", "1.9"},
      {"23", "9,9", "2,3"},
      {"175", "99.9", "17.5"},
      {"2.0-44", "9.9-9.9", "2.0-4.4"},
      {"175F:", "99.9A.", "17.5F:"},
      {"12", "=9.9", "1.2"},  // a rule above the number
      {"19", "99", "19"},     // no mark
      {"19", "9*9", "19"},    // a speck at mid height is no point
      {"19", "9+.9", "19"},   // the point's ink run into a digit's
      {"19", "9..9", "19"},   // two marks where one is lost
      {"1.9", "9.9", "1.9"},  // nothing lost
      {"1F", "9.A", "1F"},    // a point before a letter is no decimal
      {"mg", "9.9", "mg"},    // no digits
  };
  for (const auto& c : casi) {
    const auto righe = disegna(c.segni);
    const auto inchiostro = [&](int x, int y) {
      return righe[static_cast<size_t>(y)][static_cast<size_t>(x)] == '#';
    };
    EXPECT_EQ(Ocr::PuntoPerso(c.letta, inchiostro, 0, 0, 80, 20), c.attesa) << c.letta << " " << c.segni;
  }
}

TEST(ParolaOcr, ARangesDashLostIsSeenInTheBlank) {
  // The blank between two numbers, 30 pixels wide; the figures stand in rows
  // [4, 30). What is drawn in it: '-' a hyphen at the figures' middle height,
  // '_' one at their foot, '.' a speck, '|' a rule's remains down the blank,
  // '=' a rule across the whole box with the hyphen, '2' two hyphens.
  const auto disegna = [](char c) {
    std::vector<std::string> righe(34, std::string(30, '.'));
    const auto macchia = [&](int x0, int x1, int y0, int y1) {
      for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) righe[static_cast<size_t>(y)][static_cast<size_t>(x)] = '#';
    };
    if (c == '-' || c == '=') macchia(10, 20, 18, 21);
    if (c == '=') macchia(0, 30, 31, 32);
    if (c == '_') macchia(10, 20, 27, 30);
    if (c == '.') macchia(14, 16, 18, 20);
    if (c == '|') macchia(14, 16, 4, 30);
    if (c == '2') macchia(4, 12, 18, 21), macchia(18, 26, 18, 21);
    return righe;
  };
  const struct {
    char disegno;
    bool trattino;
  } casi[] = {{'-', true}, {'=', true}, {' ', false}, {'_', false}, {'.', false}, {'|', false}, {'2', false}};
  for (const auto& c : casi) {
    const auto righe = disegna(c.disegno);
    const auto inchiostro = [&](int x, int y) {
      return righe[static_cast<size_t>(y)][static_cast<size_t>(x)] == '#';
    };
    Ocr::TSegnoInchiostro t;
    EXPECT_EQ(Ocr::TrattinoPerso(inchiostro, 0, 30, 4, 33, t), c.trattino) << c.disegno;
    if (c.trattino) {
      EXPECT_TRUE(t.x0 == 10 && t.x1 == 20 && t.y0 == 18 && t.y1 == 21) << c.disegno;
    }
  }
}

TEST(ParolaOcr, CellSidesReadWithAWordDropped) {
  // A ruled cell's side left on the page is read with the word beside it:
  // it goes with its letter's share of the box.
  const struct {
    const char* letta;
    const char* parola;
    double x0, x1;  // of a box from 0 to 10
  } casi[] = {
      {"\\U.M.", "U.M.", 2, 10},
      {"|20,0", "20,0", 2, 10},
      {"10|", "10", 0, 20.0 / 3},
      {"|mg/dL|", "mg/dL", 10.0 / 7, 10 - 10.0 / 7},
      {"|", "|", 0, 10},
      {"10|20", "10|20", 0, 10},
      {"", "", 0, 10},
  };
  for (const auto& caso : casi) {
    std::string parola = caso.letta;
    double x0 = 0, x1 = 10;
    Ocr::SenzaLatiCella(parola, x0, x1);
    EXPECT_EQ(parola, caso.parola) << caso.letta;
    EXPECT_NEAR(x0, caso.x0, 1e-9) << caso.letta;
    EXPECT_NEAR(x1, caso.x1, 1e-9) << caso.letta;
  }
}

TEST(ParolaOcr, SmallLettersShapedAsTheirCapitalsInAWordOfCapitals) {
  const std::pair<const char*, const char*> casi[] = {
      {"soDIO", "SODIO"}, {"POTASSIo", "POTASSIO"}, {"HBsAg", "HBsAg"},   {"Sodio", "Sodio"},
      {"Cu", "Cu"},       {"uUI", "uUI"},           {"uUI/mL", "uUI/mL"}, {"ossO", "ossO"},
  };
  for (const auto& [letta, attesa] : casi) {
    std::string w = letta;
    Ocr::MaiuscoleSimili(w);
    EXPECT_EQ(w, attesa) << letta;
  }
}

// Braces are square brackets misread, and a run of brackets is one: the
// reference's brackets are then those the table reader knows.
TEST(ParolaOcr, BracesAndRunsOfBracketsAreOneSquareBracket) {
  const std::pair<const char*, const char*> casi[] = {
      {"{", "["},          {"}]", "]"},
      {"]}]", "]"},        {"{<5.0", "[<5.0"},
      {"5.20}", "5.20]"},  {"(HBSAG)", "(HBSAG)"},
      {"[[0.80", "[0.80"}, {"NEGATIVO", "NEGATIVO"},
  };
  for (const auto& [letta, attesa] : casi) {
    std::string w = letta;
    Ocr::ParentesiQuadre(w);
    EXPECT_EQ(w, attesa) << letta;
  }
}

// A fiscal code is mended only where a character cannot stand in its place
// and the mended code's check character is right; anything else stays as read
// (and is then no fiscal code).
TEST(CodFiscOcr, MendedOnlyWhereTheFormatAndTheCheckSayHow) {
  const std::pair<const char*, const char*> casi[] = {
      {"RCCMRC56523H501T", "RCCMRC56S23H501T"},  // 5 for the month's S
      {"RCCMRC56S23H5O1T", "RCCMRC56S23H501T"},  // O for a town's digit
      {"RCCMRC56S23H501T", "RCCMRC56S23H501T"},  // right already
      {"RCCMRC56S23H5Q1T", "RCCMRC56S23H5Q1T"},  // Q stands for a digit in a namesake's code: kept
      {"RCCMRC56523H501X", "RCCMRC56523H501X"},  // mended, the check is wrong: as read
      {"RCCMRC5652", "RCCMRC5652"},              // no code's length
  };
  for (const auto& [letto, atteso] : casi) EXPECT_EQ(Ocr::RiparaCodFisc(letto), atteso) << letto;
}

TEST(ParolaOcr, SpecksAndRulesRemainsAreNoWords) {
  // A page whose words of letters stand 30 pixels tall, on a line whose
  // letters run from row 100 to row 130: a pale rule's broken remains, or the
  // tops of a line's letters read again, come as letters a few pixels tall,
  // or as dashes along the line's top or under its letters; a point or a
  // quote alone is a speck.
  const struct {
    const char* letta;
    double y0, y1;
    bool scheggia;
  } casi[] = {
      {"se", 100, 102, true},
      {"00", 129, 130, true},
      {"\xC3\xA8", 100, 108, true},  // an accented letter as flat as that
      {"Li", 100, 108, true},
      {".", 125, 130, true},
      {"\xE2\x80\x98", 100, 106, true},
      {"\xE2\x80\x94", 100, 101, true},  // a dash along the top
      {"-\xE2\x80\x94", 100, 101, true},
      {"\xE2\x80\x94.", 128, 130, true},  // and under the letters
      {"_", 131, 132, true},
      // letters a little lower than most (small print, no ascenders) stay
      {"se", 110, 120, false},
      {"mm", 109, 130, false},
      // dashes where a dash stands, between the baseline and the small
      // letters' top; signs of any height; a point inside a word
      {"-", 116, 118, false},
      {"\xE2\x80\x94", 113, 114, false},
      {"-\xE2\x80\x94", 117, 119, false},
      {"<", 112, 126, false},
      {"*", 100, 110, false},
      {"3,4", 100, 132, false},
  };
  for (const auto& c : casi) {
    Ocr::TFasciaParola f;
    f.y0 = c.y0;
    f.y1 = c.y1;
    f.sopra = 100;
    f.sotto = 130;
    f.altezzaParola = 30;
    EXPECT_EQ(Ocr::Scheggia(c.letta, f), c.scheggia) << c.letta << " " << c.y0 << "-" << c.y1;
  }
  // Without the page's or the line's heights, only specks are known.
  Ocr::TFasciaParola ignota;
  ignota.y0 = 100;
  ignota.y1 = 101;
  EXPECT_FALSE(Ocr::Scheggia("se", ignota));
  EXPECT_FALSE(Ocr::Scheggia("\xE2\x80\x94", ignota));
  EXPECT_TRUE(Ocr::Scheggia(",", ignota));
}

TEST(ParolaOcr, ADecimalSeparatorOcrLeftOutIsSeenAgain) {
  // A box 30 pixels tall whose figures stand from row 5 to row 25, 10
  // pixels wide each, 10 apart; the marks between them as drawn.
  struct TRettangolo {
    int x0, y0, x1, y1;  // inclusive
  };
  const struct {
    const char* letta;
    int figure;
    std::vector<TRettangolo> segni;
    const char* attesa;
  } casi[] = {
      {"34", 2, {{13, 21, 16, 28}}, "3,4"},                     // a comma's tail below the foot
      {"34", 2, {{13, 21, 16, 25}}, "3.4"},                     // a point on it
      {"340", 3, {{33, 21, 36, 28}}, "34,0"},                   // between the second and third
      {"34", 2, {}, "34"},                                      // nothing between
      {"34", 2, {{14, 23, 14, 23}}, "34"},                      // a speck of noise
      {"34", 2, {{13, 8, 16, 12}}, "34"},                       // a mark up high (a quote)
      {"34", 2, {{13, 27, 16, 32}}, "34"},                      // the next line's ink below
      {"34", 2, {{13, 21, 16, 33}}, "3,4"},                     // a tail below OCR's box
      {"34", 2, {{11, 21, 16, 28}}, "34"},                      // run into the figure
      {"340", 3, {{13, 21, 16, 28}, {33, 21, 36, 28}}, "340"},  // two marks
      {"134", 2, {{13, 21, 16, 28}}, "134"},                    // the figures do not match the word
      {"3,4", 2, {{13, 21, 16, 28}}, "3,4"},                    // read already
      {"Negativo", 2, {{13, 21, 16, 28}}, "Negativo"},
      // in a range read as one word: where nothing was read between two figures
      {"2.0-44", 4, {{13, 21, 16, 25}, {33, 21, 36, 25}, {53, 21, 56, 25}}, "2.0-4.4"},
      {"20-4.4", 4, {{13, 21, 16, 25}, {33, 21, 36, 25}, {53, 21, 56, 25}}, "2.0-4.4"},
      {"2.044", 4, {{13, 21, 16, 25}, {33, 21, 36, 25}}, "2.044"},  // a number has one separator
      {"<50", 2, {{13, 21, 16, 28}}, "<50"},
  };
  for (const auto& c : casi) {
    std::vector<TRettangolo> ink;
    for (int k = 0; k < c.figure; ++k) ink.push_back({2 + 20 * k, 5, 11 + 20 * k, 25});
    ink.insert(ink.end(), c.segni.begin(), c.segni.end());
    const auto inchiostro = [&](int x, int y) {
      return std::any_of(ink.begin(), ink.end(), [&](const TRettangolo& r) {
        return x >= r.x0 && x <= r.x1 && y >= r.y0 && y <= r.y1;
      });
    };
    EXPECT_EQ(Ocr::PuntoPerso(c.letta, inchiostro, 0, 0, 20 * c.figure, 30), c.attesa) << c.letta;
  }
}

TEST(RisultatoOcr, StraySpeckAfterANumberDropped) {
  const std::pair<const char*, const char*> casi[] = {
      {"78.", "78"},
      {"15.4.", "15.4"},
      {"16,1:", "16,1"},
      // a comma may be a decimal whose digits were lost; words and marks stay
      {"78,", "78,"},
      {"Negativo.", "Negativo."},
      {"1.2.3.", "1.2.3."},
      {".", "."},
      {"7", "7"},
      {"", ""},
  };
  for (const auto& [letto, atteso] : casi) EXPECT_EQ(Ocr::RiparaRisultato(letto), atteso) << letto;
}

// A word OCR gave twice over one place is one; the same word elsewhere on the
// line, or on another line, is another.
TEST(ParolaOcr, AWordReadTwiceOverOnePlaceIsOne) {
  const std::vector<Ocr::TParolaLetta> parole = {
      {"di", 6, 289, 297, 90},    {"riferimento", 6, 301, 349, 91},
      {"di", 6, 286, 294, 40},    {"riferimento", 6, 298, 349, 95},  // given again, shifted
      {"di", 6, 400, 408, 90},                                       // another "di" further on
      {"di", 7, 289, 297, 90},                                       // the line below
      {"mg/dL", 8, 100, 130, 80}, {"mg/dL", 8, 118, 160, 80},        // less than half over
  };
  const std::vector<bool> attese = {false, true, true, false, false, false, false, false};
  EXPECT_EQ(Ocr::LetteDueVolte(parole), attese);
}

// An exam's name OCR read with a stroke or a ring misread is the one known
// name a single such letter away, in the case of its neighbours.
TEST(NomeOcr, ALetterMisreadFromAKnownNameIsPutRight) {
  const auto noto = [](const std::string& n) {
    std::string k;
    for (char c : n) k.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    return k == "globuli rossi" || k == "emoglobina" || k == "tli" || k == "til" || k == "cloro";
  };
  const std::pair<const char*, const char*> casi[] = {
      {"Giobuli rossi", "Globuli rossi"},
      {"GIOBULI ROSSI", "GLOBULI ROSSI"},
      {"Globuli rossl", "Globuli rossi"},
      {"Emog1obina", "Emoglobina"},
      {"CL0RO", "CLORO"},
      // known already, two letters off, another kind of misreading, or two
      // names within reach: as read
      {"Cloro", "Cloro"},
      {"Giobuli rossl", "Giobuli rossl"},
      {"Emoglobima", "Emoglobima"},
      {"Tii", "Tii"},
      {"", ""},
  };
  for (const auto& [letto, atteso] : casi) EXPECT_EQ(Ocr::RiparaNome(letto, noto), atteso) << letto;
}

// A number read with the decimal separator the report does not print takes
// the report's, told from its numbers only when four in five of six or more
// agree; what may be a thousands' separator stays.
TEST(RiferimentoOcr, ADecimalSeparatorReadAsTheOtherTakesTheReports) {
  // seven commas; the reference mixing both does not count
  const std::vector<std::string> virgole = {"5,1", "3,5 - 5,1", "12,0", "0,27 - 4,20", "8.6 - 10,2", "7,5"};
  EXPECT_EQ(Ocr::SeparatoreDecimale(virgole), ',');
  EXPECT_EQ(Ocr::SeparatoreDecimale({"5.1", "3.5 - 5.1", "12.0", "0.27 - 4.20", "<5.0"}), '.');
  EXPECT_EQ(Ocr::SeparatoreDecimale({"5,1", "3,5 - 5,1", "12.0", "0.27 - 4.20"}), '\0');  // no telling
  EXPECT_EQ(Ocr::SeparatoreDecimale({"5,1", "3,5 - 5,1"}), '\0');                         // too few
  EXPECT_EQ(Ocr::SeparatoreDecimale({"5,1", "3,5 - 5.1", "1.2 - 4,2", "0,3 - 1.5", "2,2"}), '\0');
  EXPECT_EQ(Ocr::SeparatoreDecimale({"Negativo", "< 200", "15 - 50", "1,2,3"}), '\0');
  EXPECT_EQ(Ocr::SeparatoreDecimale({"150.000 - 450.000", "200.000", "98", "< 200", "312.000"}), '\0');

  const struct {
    const char* letto;
    char separatore;
    const char* atteso;
  } casi[] = {
      {"8.6 - 10,2", ',', "8,6 - 10,2"},
      {"0.27 - 4,20", '.', "0.27 - 4.20"},
      {"M: 4,50 - 5.90 F: 3,80 - 5,20", ',', "M: 4,50 - 5,90 F: 3,80 - 5,20"},
      {"8.6 - 10.2", ',', "8,6 - 10,2"},
      {"< 5.0", ',', "< 5,0"},
      {"4.4", ',', "4,4"},
      {"4,20", '.', "4.20"},
      // three digits after it alone may be a thousands' separator
      {"1.005", ',', "1.005"},
      {"150.000 - 4,5", ',', "150.000 - 4,5"},
      {"1,005", '.', "1,005"},
      // a number of two separators is a date or a count
      {"12.05.2024", ',', "12.05.2024"},
      {"1.500.000", ',', "1.500.000"},
      // the report's separator unknown
      {"8.6 - 10,2", '\0', "8.6 - 10,2"},
      // a comma or point not between two digits is no decimal separator: left
      {"Vedi nota, 1.5", ',', "Vedi nota, 1,5"},
  };
  for (const auto& c : casi) EXPECT_EQ(Ocr::UnSeparatore(c.letto, c.separatore), c.atteso) << c.letto;
}

}  // namespace

namespace {

// A one-page report in Helvetica whose text layer is soup (every letter mapped
// to the one three places on), so that the page is read as a picture: a page
// drawn here, letter for letter as wanted, read by OCR.
std::string PdfDaLeggereComeImmagine(const std::vector<std::string>& righe) {
  std::string contenuto = "BT /F1 11 Tf 16 TL 60 780 Td\n";
  for (const std::string& r : righe) {
    std::string t;
    for (char c : r) {
      if (c == '(' || c == ')' || c == '\\') t.push_back('\\');
      t.push_back(c);
    }
    contenuto += "(" + t + ") Tj T*\n";
  }
  contenuto += "ET\n";
  const std::string cmap =
      "/CIDInit /ProcSet findresource begin 12 dict begin begincmap /CMapName /Zuppa def "
      "1 begincodespacerange <00> <FF> endcodespacerange 4 beginbfrange "
      "<41> <57> <0044> <58> <5A> <0041> <61> <77> <0064> <78> <7A> <0061> endbfrange "
      "endcmap CMapName currentdict /CMap defineresource pop end end";
  const std::vector<std::string> oggetti = {
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R "
      "/Resources << /Font << /F1 5 0 R >> >> >>",
      "<< /Length " + std::to_string(contenuto.size()) + " >>\nstream\n" + contenuto + "endstream",
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding /ToUnicode 6 0 R >>",
      "<< /Length " + std::to_string(cmap.size()) + " >>\nstream\n" + cmap + "\nendstream"};
  return PdfDaOggetti(oggetti);
}

}  // namespace

// Tesseract reads a micro sign as a u: a laboratory printing the micro sign and
// one printing a plain u (a font without it) keep each their spelling, the
// micro told by its tail below the line.
TEST(ScansioniDisegnate, AMicroSignAndAPlainUKeepTheirSpelling) {
  const auto dir = CartellaProva("sorbatel-micro-");
  const std::string file = (dir / "micro.pdf").string();
  std::ofstream(file, std::ios::binary) << PdfDaLeggereComeImmagine({
      "Laboratorio Analisi Cliniche San Marco",
      "Paziente: ROSSI MARIO      Data prelievo: 04/11/2024",
      "",
      "Esame                      Risultato    Unita       Valori di riferimento",
      "Cortisolo                  14,2         \xB5g/dL       6,2 - 19,4",
      "Globuli bianchi            6,42         10^3/uL     4,00 - 10,00",
      "Omocisteina                11,2         \xB5mol/L      5,0 - 15,0",
      "TSH                        2,14         uUI/mL      0,27 - 4,20",
      "Piastrine                  245          10^3/\xB5L     150 - 400",
      "Glucosio                   104          mg/dL       70 - 100",
  });
  TReferto r;
  ASSERT_EQ(LeggiReferto(file, r), TLetturaReferto::Letto);
  ASSERT_TRUE(r.letturaOcr);
  const std::map<std::string, std::string> attese = {
      {"Cortisolo", "\xB5g/dL"}, {"Globuli bianchi", "10^3/uL"}, {"Omocisteina", "\xB5mol/L"},
      {"TSH", "uUI/mL"},         {"Piastrine", "10^3/\xB5L"},    {"Glucosio", "mg/dL"},
  };
  std::map<std::string, std::string> lette;
  for (const auto& riga : r.righe) lette[riga.esame] = riga.um;
  for (const auto& [esame, um] : attese) EXPECT_EQ(lette[esame], um) << esame;
  std::filesystem::remove_all(dir);
}
