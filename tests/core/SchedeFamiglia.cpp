// The household demo archive: five people, periodic panels, units that change once.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "core/checks/Identificativi.h"
#include "core/esami/Gruppi.h"
#include "core/manutenzione/SchedeDemo.h"
#include "core/ranges/Lettura.h"
#include "core/summary/Intervallo.h"
#include "core/trends/Tabella.h"

namespace {
// Days since 1 March of year 0, for the gaps between panels.
long Giorni(const TData& d) {
  const int a = d.anno - (d.mese <= 2);
  const int m = d.mese + (d.mese > 2 ? -3 : 9);
  return 365L * a + a / 4 - a / 100 + a / 400 + (153 * m + 2) / 5 + d.giorno - 1;
}

struct TPersona {
  std::string nome;
  bool donna = false;
  TData nascita;
  std::map<long, std::set<std::string>> panel;            // sampling day, its exams (groups)
  std::map<std::string, std::vector<std::string>> unita;  // exam (group), its units by date
  std::map<std::string, std::set<std::string>> nomi;      // exam (group), its names
};

}  // namespace

TEST(SchedeFamiglia, FivePeopleWithPeriodicPanelsOverYears) {
  const std::vector<TScheda> schede = SchedeFamiglia();
  const Esami::TRaggruppamento gruppi;  // the dictionary's, no person's choice
  ASSERT_GT(schede.size(), 300u);

  std::map<std::string, TPersona> persone;
  int fuori = 0, allarmi = 0, perSesso = 0, aFasce = 0;
  for (const TScheda& s : schede) {
    const std::string cf = s.Leggi(Campo::CodFisc);
    ASSERT_TRUE(ControllaCodFisc(cf)) << cf;
    TPersona& p = persone[cf];
    if (p.nome.empty()) {
      p.nome = s.Leggi(Campo::Paziente);
      const auto dati = LeggiDatiCodFisc(cf, *LeggiData(s.Leggi(Campo::Data)));
      ASSERT_TRUE(dati.has_value()) << cf;
      p.donna = dati->sesso == TSesso::Femmina;
      p.nascita = dati->nascita;
    }
    EXPECT_EQ(s.Leggi(Campo::Paziente), p.nome);
    const std::optional<TData> data = LeggiData(s.Leggi(Campo::Data));
    const std::optional<TData> referto = LeggiData(s.Leggi(Campo::DataRef));
    ASSERT_TRUE(data && referto);
    EXPECT_GT(referto->Numero(), data->Numero());
    EXPECT_LT((Giorni(*data) + 2) % 7, 5) << s.Leggi(Campo::Data);  // a working day: 0 on Mondays
    const std::string esame = gruppi.Gruppo(s.Leggi(Campo::Esame));
    p.panel[Giorni(*data)].insert(esame);
    p.unita[esame].push_back(s.Leggi(Campo::UM));
    p.nomi[esame].insert(s.Leggi(Campo::Esame));
    EXPECT_FALSE(s.Leggi(Campo::Risultato).empty());
    fuori += s.Leggi(Campo::Esito) == "FUORI NORMA";
    allarmi += s.Leggi(Campo::Allarme) == kAllarmeSi;
    perSesso += s.Leggi(Campo::Rife).rfind("M: ", 0) == 0;
    aFasce += s.Leggi(Campo::Rife).find("sufficienza") != std::string::npos;
  }
  ASSERT_EQ(persone.size(), 5u);
  int donne = 0, bambini = 0, anziani = 0, cambi = 0, dueLaboratori = 0;
  for (const auto& [cf, p] : persone) {
    SCOPED_TRACE(p.nome);
    donne += p.donna;
    ASSERT_GE(p.panel.size(), 6u);
    const long primo = p.panel.begin()->first, ultimo = p.panel.rbegin()->first;
    EXPECT_GE(ultimo - primo, 5 * 365);
    bambini += ultimo - Giorni(p.nascita) < 14 * 365;
    anziani += primo - Giorni(p.nascita) > 70 * 365;
    // A second laboratory's names: each exam's history stays whole (the
    // same exams at every panel, below), never two exams as one.
    int nomiAltri = 0;
    for (const auto& [esame, nomi] : p.nomi) {
      EXPECT_LE(nomi.size(), 2u) << esame;
      nomiAltri += nomi.size() > 1;
    }
    dueLaboratori += nomiAltri >= 3;
    EXPECT_EQ(p.nomi.size(), p.panel.begin()->second.size());
    // The same exams at every panel, every 3 to 12 months.
    long prima = 0;
    for (const auto& [giorno, esami] : p.panel) {
      EXPECT_EQ(esami, p.panel.begin()->second);
      if (prima) {
        EXPECT_GE(giorno - prima, 90);
        EXPECT_LE(giorno - prima, 366);
      }
      prima = giorno;
    }
    // An exam's unit changes at most once.
    for (const auto& [esame, unita] : p.unita) {
      int volte = 0;
      for (size_t i = 1; i < unita.size(); ++i) volte += unita[i] != unita[i - 1];
      EXPECT_LE(volte, 1) << esame;
      cambi += volte;
    }
  }
  EXPECT_GE(donne, 2);
  EXPECT_LE(donne, 3);
  EXPECT_EQ(bambini, 1);
  EXPECT_EQ(anziani, 1);
  EXPECT_GE(cambi, 2);
  EXPECT_EQ(dueLaboratori, 3);
  // Some results outside their reference, few alarming; references split by sex and graded.
  EXPECT_GT(fuori, static_cast<int>(schede.size()) / 20);
  EXPECT_LT(fuori, static_cast<int>(schede.size()) / 3);
  EXPECT_GT(allarmi, 0);
  EXPECT_LT(allarmi, fuori);
  EXPECT_GT(perSesso, 0);
  EXPECT_GT(aFasce, 0);

  // The records' verdicts agree with the reading of their references for
  // the person's sex and age, every one of them marked: a band named
  // "borderline" above the desirable one reads above.
  int borderline = 0;
  for (const TScheda& s : schede) {
    const TLettura l = LeggiScheda(s);
    const bool fuoriScheda = s.Leggi(Campo::Esito) == "FUORI NORMA";
    EXPECT_NE(l.valutazione, TValutazione::NonValutabile)
        << s.Leggi(Campo::Paziente) << " " << s.Leggi(Campo::Esame) << " " << s.Leggi(Campo::Risultato) << " "
        << s.Leggi(Campo::Rife) << ": " << l.nota;
    EXPECT_EQ(l.valutazione != TValutazione::Nella, fuoriScheda)
        << s.Leggi(Campo::Paziente) << " " << s.Leggi(Campo::Esame) << " " << s.Leggi(Campo::Risultato) << " "
        << s.Leggi(Campo::Rife);
    borderline += l.parte.find("borderline") != std::string::npos;
  }
  EXPECT_GT(borderline, 0);

  // Each person's doctor's table comes out whole: one row per exam and
  // unit, every panel's date in each row whose unit did not change; rows
  // across the change of laboratory gather both names.
  int righeDueNomi = 0;
  for (const auto& [cf, p] : persone) {
    SCOPED_TRACE(p.nome);
    std::vector<TScheda> sue;
    for (const TScheda& x : schede)
      if (x.Leggi(Campo::CodFisc) == cf) sue.push_back(x);
    const TTabellaMedico t = TabellaMedico(sue, gruppi);
    EXPECT_EQ(t.date.size(), p.panel.size());
    std::size_t attese = 0;
    for (const auto& [esame, unita] : p.unita) attese += 1 + (unita.front() != unita.back());
    EXPECT_EQ(t.righe.size(), attese);
    for (const TRigaTabella& r : t.righe) {
      righeDueNomi += r.nomi.size() > 1;
      const bool unaUnita = p.unita.at(gruppi.Gruppo(r.nomi.front())).front() ==
                            p.unita.at(gruppi.Gruppo(r.nomi.front())).back();
      if (!unaUnita) continue;
      for (const TCellaTabella& c : r.celle) EXPECT_FALSE(c.Vuota()) << r.esame;
    }
  }
  EXPECT_GE(righeDueNomi, 8);

  // Always the same records.
  const std::vector<TScheda> ancora = SchedeFamiglia();
  ASSERT_EQ(ancora.size(), schede.size());
  for (size_t i = 0; i < schede.size(); ++i) EXPECT_EQ(ancora[i].Byte(), schede[i].Byte()) << i;
}
