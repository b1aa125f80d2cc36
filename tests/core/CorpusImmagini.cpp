// Laboratory reports read as pictures, against the truth written for each by
// hand; OCR on whole pages, so an integration test.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "core/referti/Referto.h"
#include "support/CorpusReferti.h"

// Reports read as pictures (tests/data/referti/immagini): a PDF whose text
// layer is glyph soup, a scan, a phone's photo. OCR may leave rows and fields
// out, never read them wrong: every row read is a row of the page in its exam,
// result, reference and flag (a unit OCR could not mend is left to the person,
// as every row read so is); every field read is the page's; at least `esatte`
// rows of each are read exactly, unit and all.
TEST(CorpusImmagini, PagesReadAsPicturesGiveNothingWrong) {
  const struct {
    const char* nome;
    bool illeggibile;  // its text layer is there and unreadable
    int esatte;
  } casi[] = {{"zuppa.pdf", true, 8},
              {"scansione.pdf", false, 10},
              // Two units of the photo print µ whose tail the photo blurs away: read
              // as "ug/dL" and "uUI/mL" (a plain u is kept, as some laboratories print it).
              {"foto.pdf", false, 10}};
  bool buoni = false;
  const auto campioni = corpus::Campioni(SORBATEL_TEST_DATA "/referti/immagini", buoni);
  ASSERT_TRUE(buoni) << "a truth file is not understood";
  ASSERT_EQ(campioni.size(), std::size(casi));
  for (const auto& caso : casi) {
    SCOPED_TRACE(caso.nome);
    const auto c = std::find_if(campioni.begin(), campioni.end(),
                                [&](const corpus::TCampione& x) { return x.nome == caso.nome; });
    ASSERT_NE(c, campioni.end());
    TReferto r;
    ASSERT_EQ(LeggiReferto(c->pdf, r), TLetturaReferto::Letto);
    EXPECT_TRUE(r.letturaOcr);
    EXPECT_EQ(r.testoIllegibile, caso.illeggibile);
    const std::string TReferto::*campi[] = {&TReferto::paziente,     &TReferto::codFisc,
                                            &TReferto::dataPrelievo, &TReferto::dataReferto,
                                            &TReferto::numero,       &TReferto::firmatario};
    for (auto campo : campi) {
      if (!(r.*campo).empty()) {
        EXPECT_EQ(r.*campo, c->atteso.*campo);
      }
    }
    std::string lette;
    for (const auto& riga : corpus::Righe(r)) lette += riga + "\n";
    for (const auto& riga : r.righe) {
      const bool diPagina =
          std::any_of(c->atteso.righe.begin(), c->atteso.righe.end(), [&](const TRigaReferto& a) {
            return a.esame == riga.esame && a.risultato == riga.risultato &&
                   a.riferimento == riga.riferimento && a.segnoLab == riga.segnoLab;
          });
      EXPECT_TRUE(diPagina) << riga.esame << "\n" << lette;
      EXPECT_TRUE(riga.daVerificare) << riga.esame;
    }
    EXPECT_GE(corpus::Confronta(r, c->atteso).righeEsatte, caso.esatte) << lette;
  }
}
