// Laboratory reports made by other producers than this program's tests (cairo,
// an HTML engine, a word processor, a typesetter), each read against the
// truth written for it by hand.
#include "support/CorpusReferti.h"

#include <gtest/gtest.h>

#include <set>

#include "core/referti/Referto.h"

TEST(CorpusReferti, EveryReportGivesItsDataAndEveryRowExactly) {
  bool buoni = false;
  const auto campioni = corpus::Campioni(SORBATEL_TEST_DATA "/referti", buoni);
  ASSERT_TRUE(buoni) << "a truth file is not understood";
  ASSERT_GE(campioni.size(), 8u);
  for (const auto& c : campioni) {
    SCOPED_TRACE(c.nome);
    TReferto r;
    ASSERT_EQ(LeggiReferto(c.pdf, r), TLetturaReferto::Letto);
    EXPECT_EQ(r.paziente, c.atteso.paziente);
    EXPECT_EQ(r.codFisc, c.atteso.codFisc);
    EXPECT_EQ(r.dataPrelievo, c.atteso.dataPrelievo);
    EXPECT_EQ(r.dataReferto, c.atteso.dataReferto);
    EXPECT_EQ(r.numero, c.atteso.numero);
    EXPECT_EQ(r.firmatario, c.atteso.firmatario);
    EXPECT_EQ(corpus::Righe(r), corpus::Righe(c.atteso));
    // Every row knows where its words lie, on a page of the report.
    for (const auto& riga : r.righe) {
      ASSERT_FALSE(riga.riquadri.empty()) << riga.esame;
      for (const auto& q : riga.riquadri)
        EXPECT_TRUE(q.pagina >= 0 && q.x0 < q.x1 && q.y0 < q.y1) << riga.esame;
    }
  }
}
