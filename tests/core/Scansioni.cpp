// Scanned reports read by OCR: the sample scans (skewed, upside down, grey
// and colour, 150 and 300 dpi, JPEG noise) against their truth written by hand.
#include "support/Scansioni.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <map>

#include "core/referti/Ocr.h"
#include "core/referti/PagineReferto.h"
#include "core/referti/Referto.h"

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

TEST(UnitaOcr, MisreadUnitsMendedToTheNearestKnownOne) {
  const std::pair<const char*, const char*> casi[] = {
      // micro read as u, the power's caret as a star or lost, superscripts as digits
      {"ug/dL", "\xB5g/dL"},
      {"uUI/mL", "\xB5UI/mL"},
      {"umol/L", "\xB5mol/L"},
      {"10*3/uL", "10^3/\xB5L"},
      {"103/uL", "10^3/\xB5L"},
      {"10^6/pL", "10^6/\xB5L"},
      {"mm3", "mm\xB3"},
      {"/mm3", "/mm\xB3"},
      {"mg/dl", "mg/dL"},
      {"mmo1/L", "mmol/L"},
      {"mg/dL.", "mg/dL"},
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

}  // namespace
