/*
 * Checks how Leggi reads a printed lab result against a laboratory's reference text for one
 * patient, along with the helpers that feed it: fiscal-code decoding, age counting, unit spelling
 * and unit conversion. Each table row gets a TContesto from a patient kind through Paziente and
 * sets the record's unit and exam on it. It then calls Leggi and compares the verdict through
 * Nome, so a failing row prints words and Leggi's nota. Later tests look inside the returned
 * TLettura: the part of the reference used, the interval, the value kept for the chart and whether
 * a conversion happened. ContestoDi builds the same kind of context from a fiscal code and a
 * sampling date, and UnitaCanonica, StessaUnita and Converti are checked on their own.
 */
#include "core/ranges/Lettura.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/checks/Identificativi.h"
#include "core/common/Testo.h"
#include "core/ranges/Unita.h"

namespace {
using V = TValutazione;

// Turns a verdict into an English word for the table comparisons, so a failing row shows "below"
// or "outside" instead of an enum number. NonValutabile breaks out of the switch to the shared
// return, and so would any value the switch does not list.
const char* Nome(V v) {
  switch (v) {
    case V::Inferiore:
      return "below";
    case V::Nella:
      return "within";
    case V::Superiore:
      return "above";
    case V::Difforme:
      return "outside";
    case V::NonValutabile:
      break;
  }
  return "not assessable";
}

// The patients of the table: what the record knows of them.
enum class P {
  // No sex and no age are set, so every row that splits by sex or by age must come out not
  // assessable for this patient.
  Ignoto,
  Uomo,
  Donna,
  Bimbo,
  // Female, twelve days old: inside "primi 15 gg" and "0-28 giorni" but past "primi 10 gg". So 20
  // against "primi 10 gg: 10 - 26; adulti: 4 - 10" is not assessable for her, while 22 against
  // "oltre 10 gg: 5 - 20" reads above.
  Neonata,
  Ragazza,
  Anziano,
  // Exactly 65, on the edge of "> 65 anni" and "18 - 65 anni". The VES row gives Superiore for 35,
  // so 65 falls in the 18 - 65 band with its < 30. For PSA this patient sits in the 60-69 decade.
  Uomo65,
  // Sex known, age absent: rows split only by age must read not assessable for her.
  DonnaSenzaEta,
  // Eight months (245 days), under one year: inside "3-12 mesi" and "fino a 18 mesi", past "0-3
  // mesi".
  Lattante,
  // Female of 65, the patient the menopause bands of the FSH and estradiol rows are read for.
  Anziana
};

// Fills sex and the three age counts for a patient kind. Unit and exam are left empty for each
// caller to set afterwards.
TContesto Paziente(P p) {
  TContesto c;
  // Years plus four months. For 45 years, etaMesi = 45*12+4 = 544 and etaGiorni = 45*365+120 =
  // 16545, so the month and day counts agree with the year count and no patient sits exactly on a
  // birthday.
  auto anni = [&](TSesso s, int eta) {
    c.sesso = s;
    c.eta = eta;
    c.etaMesi = eta * 12 + 4;
    c.etaGiorni = eta * 365 + 120;
  };
  // Each kind either goes through anni, sets every age field by hand, or sets none of them. No
  // kind is left with only some of eta, etaMesi and etaGiorni.
  switch (p) {
    case P::Ignoto:
      break;
    case P::Uomo:
      anni(TSesso::Maschio, 45);
      break;
    case P::Donna:
      anni(TSesso::Femmina, 38);
      break;
    case P::Bimbo:
      anni(TSesso::Maschio, 6);
      break;
    // Set by hand because anni would add four months and 120 days. Zero months and twelve days are
    // what the day-based bands need.
    case P::Neonata:
      c.sesso = TSesso::Femmina;
      c.eta = 0;
      c.etaMesi = 0;
      c.etaGiorni = 12;
      break;
    case P::Ragazza:
      anni(TSesso::Femmina, 13);
      break;
    case P::Anziano:
      anni(TSesso::Maschio, 72);
      break;
    case P::Uomo65:
      anni(TSesso::Maschio, 65);
      break;
    // Only the sex is assigned; eta, etaMesi and etaGiorni are left as the TContesto default.
    case P::DonnaSenzaEta:
      c.sesso = TSesso::Femmina;
      break;
    // Age given in months and days with zero whole years, for the month-based bands.
    case P::Lattante:
      c.sesso = TSesso::Maschio;
      c.eta = 0;
      c.etaMesi = 8;
      c.etaGiorni = 245;
      break;
    case P::Anziana:
      anni(TSesso::Femmina, 65);
      break;
  }
  return c;
}

// Appends to a fifteen-character body the character CarattereControlloCodFisc computes for it. The
// rows can then write fiscal codes as the body alone and still carry a matching final character,
// so the rejections built with Con test the date, month and digit places.
std::string Con(const std::string& quindici) { return quindici + CarattereControlloCodFisc(quindici); }
}  // namespace

// Results against reference texts as Italian laboratories print them, with
// the record's unit and exam and the patient; every form beside texts that
// look almost like it and must not be read.
TEST(Lettura, ResultsAgainstRealReferenceTexts) {
  // One row: the result as printed, the reference text, the record's unit and exam name, the
  // patient kind and the verdict expected.
  struct TCaso {
    const char* risultato;
    const char* riferimento;
    // Record unit. When a unit printed in the reference differs from it, conversion happens only
    // for exams Leggi knows; the Ferritina row and the row with an empty exam stay not assessable.
    const char* unita;
    // Exam name, which picks the conversion factor and, for counts, the usual size that settles a
    // scale.
    const char* esame;
    P paziente;
    V atteso;
  };
  const char* hb = "Emoglobina";
  // Rows run group by group: one result and reference tried with several patients, then texts that
  // look alike but must not be read. For example, "13,0" against "M: 13,5 - 17,5; F: 12,0 - 15,5"
  // is Nella for a woman, Inferiore for a man and not assessable with no sex. Adding "gravidanza
  // 11-14" makes it not assessable even for the woman. In graded references, 199,5 between "150 -
  // 199" and ">= 200" is not assessable, as are bands named "vicino all'ottimale" or "possibile
  // tossicità".
  const TCaso casi[] = {
      // By sex, each marker, both orders and every separator.
      {"13,0", "M: 13,5 - 17,5; F: 12,0 - 15,5", "g/dL", hb, P::Donna, V::Nella},
      {"13,0", "M: 13,5 - 17,5; F: 12,0 - 15,5", "g/dL", hb, P::Uomo, V::Inferiore},
      {"13,0", "M: 13,5 - 17,5; F: 12,0 - 15,5", "g/dL", hb, P::Ignoto, V::NonValutabile},
      {"16,0", "Uomini 13,5-17,5 / Donne 12-15,5", "g/dL", hb, P::Donna, V::Superiore},
      {"16,0", "Uomini 13,5-17,5 / Donne 12-15,5", "g/dL", hb, P::Uomo, V::Nella},
      {"35", "(M) 40 - 150 (F) 30 - 120", "U/L", "Fosfatasi alcalina", P::Donna, V::Nella},
      {"35", "40 - 150 (M) 30 - 120 (F)", "U/L", "Fosfatasi alcalina", P::Uomo, V::Inferiore},
      {"0,8", "maschi 0,7 - 1,2\nfemmine 0,5 - 0,9", "mg/dL", "Creatinina", P::Donna, V::Nella},
      {"1,0", "maschi 0,7 - 1,2\nfemmine 0,5 - 0,9", "mg/dL", "Creatinina", P::Donna, V::Superiore},
      {"1,0", "MASCHI 0,7 - 1,2\r\nFEMMINE 0,5 - 0,9", "mg/dL", "Creatinina", P::Uomo, V::Nella},
      {"4,3", "U 4,5-5,9 D 4,0-5,2", "x10^6/\xB5L", "Globuli rossi", P::Uomo, V::Inferiore},
      {"4,3", "U 4,5-5,9 D 4,0-5,2", "x10^6/\xB5L", "Globuli rossi", P::Donna, V::Nella},
      {"13", "F: 12 - 16, M: 14 - 18", "g/dL", hb, P::Uomo, V::Inferiore},
      {"13", "F: 12 - 16, M: 14 - 18", "g/dL", hb, P::Donna, V::Nella},
      {"45", "Donne: > 50; Uomini: > 40", "mg/dL", "Colesterolo HDL", P::Donna, V::Inferiore},
      {"45", "Donne: > 50; Uomini: > 40", "mg/dL", "Colesterolo HDL", P::Uomo, V::Nella},
      {"12,5", "13,5 - 17,5 uomini, 12 - 15,5 donne", "g/dL", hb, P::Donna, V::Nella},
      {"12,5", "13,5 - 17,5 uomini, 12 - 15,5 donne", "g/dL", hb, P::Uomo, V::Inferiore},
      {"130", "Maschi: 40-150 U/L; Femmine: 30-120 U/L", "U/L", "Fosfatasi alcalina", P::Donna, V::Superiore},
      {"130", "Maschi: 40-150 U/L; Femmine: 30-120 U/L", "U/L", "Fosfatasi alcalina", P::Uomo, V::Nella},
      {"30", "uomo < 50  donna < 35", "U/L", "Gamma GT", P::Donna, V::Nella},
      {"40", "uomo < 50  donna < 35", "U/L", "Gamma GT", P::Donna, V::Superiore},
      {"14", "uomini: 13,5 - 17,5", "g/dL", hb, P::Uomo, V::Nella},
      {"14", "uomini: 13,5 - 17,5", "g/dL", hb, P::Donna, V::NonValutabile},
      // ... and texts that look like them.
      {"13,0", "M: 13,5 - 17,5; F: 12,0 - 15,5; gravidanza 11-14", "g/dL", hb, P::Donna, V::NonValutabile},
      {"13,0", "M: 13,5 - 17,5; M: 12 - 15", "g/dL", hb, P::Uomo, V::NonValutabile},
      {"13,0", "M 13,5 - 17,5 F", "g/dL", hb, P::Donna, V::NonValutabile},
      {"14", "uomini 13,5 - 17,5 (donne vedi nota)", "g/dL", hb, P::Uomo, V::NonValutabile},
      {"13", "M: 13,5 - 17,5 F: dodici - sedici", "g/dL", hb, P::Uomo, V::NonValutabile},
      {"13", "13,5 - 17,5 (M) 12 - 15,5 (F) 11 - 14", "g/dL", hb, P::Donna, V::NonValutabile},
      {"13", "M/F: 12 - 17", "g/dL", hb, P::Donna, V::NonValutabile},
      {"13", "13,5 - 17,5", "g/dL", hb, P::Donna, V::Inferiore},
      {"13", "M 13,5-17,5/F 12-15,5", "g/dL", hb, P::Uomo, V::Inferiore},
      {"30", "5 - 40 U", "", "Esame", P::Ignoto, V::Nella},  // a bare "U" alone is the unit
      {"3,5g/dL", "3 - 5", "", "Albumina", P::Ignoto, V::Nella},
      // By age.
      {"12", "Adulti: 4 - 10; Bambini: 5 - 15", "10^9/L", "Leucociti", P::Uomo, V::Superiore},
      {"12", "Adulti: 4 - 10; Bambini: 5 - 15", "10^9/L", "Leucociti", P::Bimbo, V::Nella},
      {"12", "Adulti: 4 - 10; Bambini: 5 - 15", "10^9/L", "Leucociti", P::Ragazza, V::NonValutabile},
      {"12", "Adulti: 4 - 10; Bambini: 5 - 15", "10^9/L", "Leucociti", P::Ignoto, V::NonValutabile},
      {"12", "Adulti: 4 - 10; Bambini: 5 - 15", "10^9/L", "Leucociti", P::DonnaSenzaEta, V::NonValutabile},
      {"20", "neonati: 10 - 26; adulti: 4 - 10", "10^9/L", "Leucociti", P::Neonata, V::Nella},
      {"20", "neonati: 10 - 26; adulti: 4 - 10", "10^9/L", "Leucociti", P::Bimbo, V::NonValutabile},
      {"11", "0-12 anni: 11,5 - 15,5; > 12 anni: 12 - 16", "g/dL", hb, P::Bimbo, V::Inferiore},
      {"15,8", "0-12 anni: 11,5 - 15,5; > 12 anni: 12 - 16", "g/dL", hb, P::Bimbo, V::Superiore},
      {"15,8", "0-12 anni: 11,5 - 15,5; > 12 anni: 12 - 16", "g/dL", hb, P::Ragazza, V::Nella},
      {"12", "et\xE0 18-50: 2 - 10; et\xE0 > 50: 3 - 15", "mg/L", "Fibrinogeno", P::Anziano, V::Nella},
      {"12", "et\xE0 18-50: 2 - 10; et\xE0 > 50: 3 - 15", "mg/L", "Fibrinogeno", P::Donna, V::Superiore},
      {"12", "ETA' 18-50: 2 - 10; ETA' > 50: 3 - 15", "mg/L", "Fibrinogeno", P::Bimbo, V::NonValutabile},
      {"250", "fino a 14 anni: < 300; oltre 14 anni: < 120", "U/L", "Fosfatasi alcalina", P::Bimbo, V::Nella},
      {"250", "fino a 14 anni: < 300; oltre 14 anni: < 120", "U/L", "Fosfatasi alcalina", P::Uomo,
       V::Superiore},
      {"35", "> 65 anni: < 40; 18 - 65 anni: < 30", "mm/h", "VES", P::Anziano, V::Nella},
      {"35", "> 65 anni: < 40; 18 - 65 anni: < 30", "mm/h", "VES", P::Uomo65, V::Superiore},
      {"18", "0-14 anni: 10 - 20; 12-18 anni: 15 - 25", "", "Esame", P::Bimbo, V::Nella},
      {"18", "0-14 anni: 10 - 20; 12-18 anni: 15 - 25", "", "Esame", P::Ragazza, V::NonValutabile},
      {"10", "0-6 mesi: 9 - 14; adulti: 12 - 16", "g/dL", hb, P::Neonata, V::Nella},
      {"16", "neonati: 14 - 22; 0-6 mesi: 10 - 14", "g/dL", hb, P::Neonata, V::NonValutabile},
      {"12,5", "Adulti: M 13,5-17,5, F 12-15,5; Bambini: 11-14", "g/dL", hb, P::Donna, V::Nella},
      {"12,5", "Adulti: M 13,5-17,5, F 12-15,5; Bambini: 11-14", "g/dL", hb, P::Uomo, V::Inferiore},
      {"12,5", "Adulti: M 13,5-17,5, F 12-15,5; Bambini: 11-14", "g/dL", hb, P::Bimbo, V::Nella},
      {"5", "4 - 10 (adulti)", "10^9/L", "Leucociti", P::Uomo, V::Nella},
      {"5", "adulti 4-10; anziani 3-9", "10^9/L", "Leucociti", P::Uomo, V::NonValutabile},
      {"5", "0-12 anni 4-12; adolescenti 4-11", "10^9/L", "Leucociti", P::Bimbo, V::NonValutabile},
      {"5", "adulti: 4 - 10; bambini", "10^9/L", "Leucociti", P::Uomo, V::NonValutabile},
      {"5", "oltre i 18 anni 4 - 10", "10^9/L", "Leucociti", P::Uomo, V::NonValutabile},
      // Graded references.
      {"8", "< 10 carenza; 10 - 30 insufficienza; 30 - 100 sufficienza; > 100 eccesso", "ng/mL", "Vitamina D",
       P::Donna, V::Inferiore},
      {"20", "< 10 carenza; 10 - 30 insufficienza; 30 - 100 sufficienza; > 100 eccesso", "ng/mL",
       "Vitamina D", P::Donna, V::Inferiore},
      {"45", "< 10 carenza; 10 - 30 insufficienza; 30 - 100 sufficienza; > 100 eccesso", "ng/mL",
       "Vitamina D", P::Donna, V::Nella},
      {"150", "< 10 carenza; 10 - 30 insufficienza; 30 - 100 sufficienza; > 100 eccesso", "ng/mL",
       "Vitamina D", P::Donna, V::Superiore},
      {"150", "< 10 carenza; 10 - 30 insufficienza; 30 - 100 sufficienza; > 100 possibile tossicit\xE0",
       "ng/mL", "Vitamina D", P::Donna, V::NonValutabile},
      {"5", "< 10 deficit; 10 - 25 insufficiente; 25 - 80 ottimale", "ng/mL", "Vitamina D", P::Uomo,
       V::Inferiore},
      {"50", "< 10 deficit; 10 - 25 insufficiente; 25 - 80 ottimale", "ng/mL", "Vitamina D", P::Uomo,
       V::Nella},
      {"90", "< 10 deficit; 10 - 25 insufficiente; 25 - 80 ottimale", "ng/mL", "Vitamina D", P::Uomo,
       V::NonValutabile},
      {"25", "< 10 deficit; 10 - 25 insufficiente; 25 - 80 ottimale", "ng/mL", "Vitamina D", P::Uomo,
       V::NonValutabile},
      {"120", "< 150 normale; 150 - 199 borderline alto; >= 200 alto", "mg/dL", "Trigliceridi", P::Uomo,
       V::Nella},
      {"170", "< 150 normale; 150 - 199 borderline alto; >= 200 alto", "mg/dL", "Trigliceridi", P::Uomo,
       V::Superiore},
      {"250", "< 150 normale; 150 - 199 borderline alto; >= 200 alto", "mg/dL", "Trigliceridi", P::Uomo,
       V::Superiore},
      {"199,5", "< 150 normale; 150 - 199 borderline alto; >= 200 alto", "mg/dL", "Trigliceridi", P::Uomo,
       V::NonValutabile},
      {"180", "Desiderabile < 200\nLimite 200 - 239\nElevato >= 240", "mg/dL", "Colesterolo totale", P::Donna,
       V::Nella},
      // A band named only "limite" above the desirable one reads above.
      {"220", "Desiderabile < 200\nLimite 200 - 239\nElevato >= 240", "mg/dL", "Colesterolo totale", P::Donna,
       V::Superiore},
      {"260", "Desiderabile < 200\nLimite 200 - 239\nElevato >= 240", "mg/dL", "Colesterolo totale", P::Donna,
       V::Superiore},
      {"0,5", "< 1 basso rischio / 1 - 3 rischio moderato / > 3 alto rischio", "mg/L", "PCR hs", P::Uomo,
       V::Nella},
      {"2", "< 1 basso rischio / 1 - 3 rischio moderato / > 3 alto rischio", "mg/L", "PCR hs", P::Uomo,
       V::Superiore},
      {"5", "< 1 basso rischio / 1 - 3 rischio moderato / > 3 alto rischio", "mg/L", "PCR hs", P::Uomo,
       V::Superiore},
      {"4", "normale 3,5 - 5 alto > 5", "mmol/L", "Potassio", P::Uomo, V::Nella},
      {"6", "normale 3,5 - 5 alto > 5", "mmol/L", "Potassio", P::Uomo, V::Superiore},
      {"90", "ottimale < 100; vicino all'ottimale 100 - 129; elevato >= 160", "mg/dL", "Colesterolo LDL",
       P::Uomo, V::Nella},
      {"110", "ottimale < 100; vicino all'ottimale 100 - 129; elevato >= 160", "mg/dL", "Colesterolo LDL",
       P::Uomo, V::NonValutabile},
      {"140", "ottimale < 100; vicino all'ottimale 100 - 129; elevato >= 160", "mg/dL", "Colesterolo LDL",
       P::Uomo, V::NonValutabile},
      {"50", "< 30 carenza; 20 - 100 sufficienza", "ng/mL", "Vitamina D", P::Uomo, V::NonValutabile},
      {"15", "< 20 ng/mL carenza; 20 - 100 ng/mL sufficienza", "ng/mL", "Vitamina D", P::Uomo, V::Inferiore},
      {"15", "< 20 ng/mL carenza; 20 - 100 ng/mL sufficienza", "nmol/L", "Vitamina D", P::Uomo,
       V::NonValutabile},
      {"5", "carenza < 10; 10 - 30 insufficienza", "ng/mL", "Vitamina D", P::Uomo, V::NonValutabile},
      {"5", "< 10 carenza 10 - 30", "ng/mL", "Vitamina D", P::Uomo, V::NonValutabile},
      {"4", "3,5 - 5,0 (metodo enzimatico)", "mmol/L", "Potassio", P::Uomo, V::NonValutabile},
      {"250", "< 200 desiderabile", "mg/dL", "Colesterolo totale", P::Uomo, V::Superiore},
      {"6", "Valori normali: 3,5 - 5,0", "mmol/L", "Potassio", P::Uomo, V::Superiore},
      {"6", "v.n. 3,5 - 5,0", "mmol/L", "Potassio", P::Uomo, V::Superiore},
      {"4", "valori di riferimento 3,5 - 5,0 mmol/L", "mmol/L", "Potassio", P::Uomo, V::Nella},
      {"12", "negativo < 10 U/mL", "U/mL", "Anticorpi anti-TPO", P::Uomo, V::Superiore},
      {"4", "valori medi 3,5 - 5,0", "mmol/L", "Potassio", P::Uomo, V::NonValutabile},
      {"150", "< 200 desiderabile", "mg/dL", "Colesterolo totale", P::Uomo, V::Nella},
      // Titres and ratios.
      {"1:320", "< 1:40", "", "Anticorpi antinucleo", P::Donna, V::Superiore},
      {"1:20", "< 1:40", "", "Anticorpi antinucleo", P::Donna, V::Nella},
      {"1/320", "< 1:80", "", "ANA", P::Donna, V::Superiore},
      {"1:40", "< 1:40", "", "ANA", P::Donna, V::Superiore},
      {"1:40", "<= 1:40", "", "ANA", P::Donna, V::Nella},
      {"< 1:20", "< 1:40", "", "ANA", P::Donna, V::Nella},
      {"1:160", "inferiore a 1/80", "", "ANA", P::Donna, V::Superiore},
      {"1:80", "negativo < 1:40; positivo >= 1:40", "", "ANA", P::Donna, V::Superiore},
      {"1:20", "negativo < 1:40; positivo >= 1:40", "", "ANA", P::Donna, V::Nella},
      {"negativo", "< 1:40", "", "ANA", P::Donna, V::NonValutabile},
      {"40", "< 1:40", "", "ANA", P::Donna, V::NonValutabile},
      {"1:320", "< 40", "", "ANA", P::Donna, V::NonValutabile},
      {"1:80", "1:40 - 1:", "", "ANA", P::Donna, V::NonValutabile},
      {"130/85", "< 140/90", "mmHg", "Pressione arteriosa", P::Uomo, V::Nella},
      {"150/85", "< 140/90", "mmHg", "Pressione arteriosa", P::Uomo, V::Superiore},
      {"130/95", "< 140/90 mmHg", "mmHg", "Pressione arteriosa", P::Uomo, V::Superiore},
      {"85/70", "90-140/60-90", "mmHg", "Pressione arteriosa", P::Uomo, V::Inferiore},
      {"150/50", "90-140/60-90", "mmHg", "Pressione arteriosa", P::Uomo, V::NonValutabile},
      {"130", "< 140/90", "mmHg", "Pressione arteriosa", P::Uomo, V::NonValutabile},
      {"130/85", "< 140", "mmHg", "Pressione arteriosa", P::Uomo, V::NonValutabile},
      // Units: the same unit spelled otherwise, the known conversions, and no others.
      {"5,5", "70 - 100 mg/dL", "mmol/L", "Glicemia", P::Uomo, V::Nella},
      {"6,2", "70 - 100 mg/dL", "mmol/L", "Glucosio", P::Uomo, V::Superiore},
      {"95", "3,9 - 5,5 mmol/L", "mg/dL", "Glicemia a digiuno", P::Uomo, V::Nella},
      {"105", "3,9 - 5,5 mmol/l", "mg/dl", "GLICEMIA", P::Uomo, V::Superiore},
      {"140", "M: 13,5 - 17,5 g/dL; F: 12 - 15,5 g/dL", "g/L", hb, P::Uomo, V::Nella},
      {"140", "M: 13,5 - 17,5 g/dL; F: 12 - 15,5 g/dL", "g/L", hb, P::Donna, V::Nella},
      {"125", "M: 13,5 - 17,5 g/dL; F: 12 - 15,5 g/dL", "g/L", hb, P::Uomo, V::Inferiore},
      {"80", "0,7 - 1,2 mg/dL", "\xB5mol/L", "Creatinina", P::Uomo, V::Nella},
      {"130", "0,7 - 1,2 mg/dL", "umol/l", "Creatinina", P::Uomo, V::Superiore},
      {"5,8", "< 200 mg/dL", "mmol/L", "Colesterolo totale", P::Uomo, V::Superiore},
      {"1,0", "> 40 mg/dL", "mmol/L", "Colesterolo HDL", P::Uomo, V::Inferiore},
      {"1,2", "< 150 mg/dL", "mmol/L", "Trigliceridi", P::Uomo, V::Nella},
      {"8", "10 - 50 mg/dL", "mmol/L", "Azotemia", P::Uomo, V::Nella},
      {"400", "3,5 - 7,2 mg/dL", "\xB5mol/L", "Acido urico", P::Uomo, V::Nella},
      {"25", "0,3 - 1,2 mg/dL", "\xB5mol/L", "Bilirubina totale", P::Uomo, V::Superiore},
      {"2,3", "8,5 - 10,5 mg/dL", "mmol/L", "Calcio", P::Uomo, V::Nella},
      {"70", "6,4 - 8,3 g/dL", "g/L", "Proteine totali", P::Uomo, V::Nella},
      {"30", "3,5 - 5,2 g/dL", "g/L", "Albumina", P::Uomo, V::Inferiore},
      {"48", "4 - 6 %", "mmol/mol", "Emoglobina glicata (HbA1c)", P::Uomo, V::Superiore},
      {"5,5", "20 - 42 mmol/mol", "%", "HbA1c", P::Uomo, V::Nella},
      {"12", "< 0,5 mg/dL", "mg/L", "Proteina C reattiva", P::Uomo, V::Superiore},
      {"4,5", "4 - 10 10^9/L", "x10^3/\xB5L", "Leucociti", P::Uomo, V::Nella},
      {"4,5", "4,0 - 10,0 x10^3/\xB5l", "10*3/uL", "Leucociti", P::Uomo, V::Nella},
      {"3,5 g/dL", "35 - 52", "g/L", "Albumina", P::Uomo, V::Nella},
      {"95", "70 - 100 mg/dL", "", "Glicemia", P::Uomo, V::Nella},
      {"5,5", "70 - 100 mg/dL", "mmol/L", "Ferritina", P::Uomo, V::NonValutabile},
      {"5,5", "70 - 100 mg/dL", "mmol/L", "", P::Uomo, V::NonValutabile},
      {"60", "30 - 100 ng/mL", "nmol/L", "Vitamina D", P::Uomo, V::NonValutabile},
      {"30", "< 40 UI/L", "U/L", "ALT", P::Uomo, V::NonValutabile},
      {"4", "3,5 - 5,0 mg/dl a digiuno", "mg/dL", "Potassio", P::Uomo, V::NonValutabile},
      {"4", "4 - 10 vedi nota", "10^9/L", "Leucociti", P::Uomo, V::NonValutabile},
      {"5,5 mmol/L", "70 - 100", "mg/dL", "Sodio", P::Uomo, V::NonValutabile},
      // One scale for result and reference.
      {"2.500", "0.5 - 3.0", "mg/dL", "Esame", P::Uomo, V::Nella},
      {"2.500", "0,5 - 3,0", "mg/dL", "Esame", P::Uomo, V::NonValutabile},
      {"1,2", "0.350 - 5.500", "mUI/L", "TSH", P::Uomo, V::Nella},
      {"6", "0.350 - 5.500", "mUI/L", "TSH", P::Uomo, V::Superiore},
      {"3.900.000", "3.800.000 - 5.200.000", "/mm3", "Globuli rossi", P::Donna, V::Nella},
      {"3.700.000", "3.800.000 - 5.200.000", "/mm3", "Globuli rossi", P::Donna, V::Inferiore},
      {"2.500", "1 - 5", "", "Esame", P::Uomo, V::NonValutabile},
      {"250.000", "150.000 - 450.000", "/\xB5L", "Piastrine", P::Uomo, V::Nella},
      {"4.200", "4.000 - 10.000", "/\xB5L", "Leucociti", P::Uomo, V::Nella},
      {"1.100", "0.5 - 1.2", "mg/dL", "Esame", P::Uomo, V::Nella},
      {"0.8", "0.5 - 1.200", "mg/dL", "Esame", P::Uomo, V::Nella},
      {"1.500", "0.5 - 1.200", "mg/dL", "Esame", P::Uomo, V::Superiore},
      // Open results.
      {"< 1,0", "0,0 - 8,0", "mg/L", "PCR", P::Uomo, V::Nella},
      {"< 5", "2 - 8", "mg/L", "Esame", P::Uomo, V::NonValutabile},
      {"> 100", "3 - 50", "U/L", "Esame", P::Uomo, V::Superiore},
      {"< 0,5", "< 1", "mg/L", "Esame", P::Uomo, V::Nella},
      {"< 1", "-2 - 2", "mmol/L", "Eccesso di basi", P::Uomo, V::NonValutabile},
      {"<0,01", "0,4 - 4,0", "mUI/L", "TSH", P::Uomo, V::Inferiore},
      // Qualitative words by family.
      {"Assente", "assente", "", "Glucosio urine", P::Uomo, V::Nella},
      {"assenti", "Negativo", "", "Nitriti", P::Uomo, V::Nella},
      {"non rilevabile", "ASSENTE", "", "Chetoni", P::Uomo, V::Nella},
      {"Non  rilevato", "non rilevabile", "", "HIV RNA", P::Uomo, V::Nella},
      {"Positivo", "negativo", "", "Nitriti", P::Uomo, V::Difforme},
      {"tracce", "assenti", "", "Proteine urine", P::Uomo, V::Difforme},
      {"+++", "negativo", "", "Sangue urine", P::Uomo, V::Difforme},
      {"rari", "assenti", "", "Batteri", P::Uomo, V::Difforme},
      {"negativo", "presente", "", "Esame", P::Uomo, V::Difforme},
      {"numerosi", "presenti", "", "Esame", P::Uomo, V::Nella},
      {"dubbio", "negativo", "", "Esame", P::Uomo, V::NonValutabile},
      {"5", "assente", "", "Esame", P::Uomo, V::NonValutabile},
      {"negativo", "< 10", "U/mL", "Esame", P::Uomo, V::NonValutabile},
      {"negativo", "Negativo (vedi nota)", "", "Esame", P::Uomo, V::NonValutabile},
      {"assente", "assente o rari", "", "Esame", P::Uomo, V::NonValutabile},
      {"Giallo paglierino", "giallo paglierino", "", "Colore urine", P::Uomo, V::Nella},
      // Plain forms, unchanged.
      {"4,2", "3,5 - 5,0", "mmol/L", "Potassio", P::Uomo, V::Nella},
      {"25", "Da 10 a 20 mg/dL", "mg/dL", "Esame", P::Uomo, V::Superiore},
      {"9", "tra 10 e 20", "", "Esame", P::Uomo, V::Inferiore},
      {"200", "fino a 200", "mg/dL", "Esame", P::Uomo, V::Nella},
      {"41", "oltre 40", "mg/dL", "Esame", P::Uomo, V::Nella},
      {"12 H", "3 - 10", "", "Esame", P::Uomo, V::Superiore},
      {"12", "3 - 10 (uomini e donne)", "", "Esame", P::Uomo, V::NonValutabile},
      {"4", "3,5 - 5,0 e 7", "", "Esame", P::Uomo, V::NonValutabile},
      {"4", "3 - 5; 6", "", "Esame", P::Uomo, V::NonValutabile},
  };
  // Counts the rows checked, so the bound at the end fails if the table shrinks below 150.
  int n = 0;
  for (const auto& c : casi) {
    // A fresh context per row: Paziente fills sex and age, then the row's unit and exam replace
    // the empty ones it leaves.
    TContesto contesto = Paziente(c.paziente);
    contesto.unita = c.unita;
    contesto.esame = c.esame;
    // Leggi gets the raw texts; number parsing, unit matching and band choice all happen inside
    // it.
    const TLettura l = Leggi(c.risultato, c.riferimento, contesto);
    // Nome is compared as strings, and Leggi's nota goes into the failure message, so a wrong
    // verdict shows the reason Leggi gave.
    EXPECT_STREQ(Nome(l.valutazione), Nome(c.atteso))
        << "result \"" << c.risultato << "\" against \"" << c.riferimento << "\" (" << c.unita << ", "
        << c.esame << ", patient " << static_cast<int>(c.paziente) << "): " << l.nota;
    ++n;
  }
  // At least 150 rows must have been checked.
  EXPECT_GE(n, 150);
}

// More of the forms laboratories write, kind by kind, each beside texts that
// look alike and must not be read. No row may give a mark a clinician would
// not give: where the text leaves a doubt, the answer is "not assessable".
TEST(Lettura, MoreFormsAndTheirNearMisses) {
  struct TCaso {
    const char* risultato;
    const char* riferimento;
    const char* unita;
    const char* esame;
    P paziente;
    V atteso;
  };
  // Cycle phases that overlap, and menopause. A woman of 38 with 10 could be in the follicular or
  // ovulatory phase, so she is not assessable. 200 is above every band and 1,0 below every band,
  // so those read Superiore and Inferiore for her. The woman of 65 is read against the menopause
  // band 25,8 - 134,8, where 60 is Nella and 10 Inferiore.
  const char* fsh =
      "Fase follicolare: 3,5 - 12,5; Fase ovulatoria: 4,7 - 21,5; Fase luteale: 1,7 - 7,7; "
      "Menopausa: 25,8 - 134,8";
  // Upper limit computed from the age: a man of 72 gets 72/2 = 36, so 30 reads Nella and 40
  // Superiore. A woman of 38 gets (38+10)/2 = 24, so 25 reads Superiore and 20 Nella.
  const char* ves = "uomini: et\xE0/2; donne: (et\xE0+10)/2";
  // Bands by decade. The man of 72 uses 70-79, < 6,5, so 3,0 is Nella. The man of 45 uses 40-49, <
  // 2,5, so 3,0 is Superiore. The man of 65 uses 60-69, < 4,5, so 3,0 is Nella. A six-year-old
  // matches no band.
  const char* psa = "Et\xE0 40-49 anni: < 2,5; 50-59: < 3,5; 60-69: < 4,5; 70-79: < 6,5";
  // Kidney grades: 95 is in G1 (Nella), 70 in G2 and 10 in G5 (both Inferiore). 89,5 falls in the
  // gap between 89 and 90, so it is not assessable.
  const char* egfr =
      "G1 normale o alto >= 90; G2 lievemente ridotto 60 - 89; G3a lievemente-moderatamente "
      "ridotto 45 - 59; G3b moderatamente-gravemente ridotto 30 - 44; G4 gravemente ridotto "
      "15 - 29; G5 insufficienza renale < 15";
  // Normal below 100: 90 is Nella, while 110 (altered) and 130 (diabetes) both read Superiore.
  const char* glicemia = "normale < 100; alterata glicemia a digiuno 100 - 125; diabete >= 126";
  // Trimester bands with no pregnancy recorded. 2,0 lies inside all three bands, so it reads
  // Nella, and 5,0 is above all three, so it reads Superiore. 0,15 lies only inside the first
  // band, so the answer depends on the unknown trimester and is not assessable.
  const char* trimestri = "I trimestre: 0,1 - 2,5; II trimestre: 0,2 - 3,0; III trimestre: 0,3 - 3,0";
  // Same row shape as the first table. Bound kinds matter: "21" against "< 21" is Superiore but
  // against "<= 21" or "=< 21" Nella. "> 0 e > 21" and ">= 30 e <= 21" bound nothing usable.
  // Counts are rescaled only with a counting unit and a known exam: 7,2 against "4.000 - 11.000"
  // in 10^3/µL is Nella for Leucociti but not assessable for Esame or with unit %.
  const TCaso casi[] = {
      // Bounds of a structured report, each end with its kind.
      {"21", "<= 21", "U/L", "ALT", P::Uomo, V::Nella},
      {"21", "< 21", "U/L", "ALT", P::Uomo, V::Superiore},
      {"21", "=< 21", "U/L", "ALT", P::Uomo, V::Nella},
      {"21", "> 0 e <= 21", "U/L", "ALT", P::Uomo, V::Nella},
      {"21", ">= 0 e < 21", "U/L", "ALT", P::Uomo, V::Superiore},
      {"0", "> 0 e <= 21", "U/L", "ALT", P::Uomo, V::Inferiore},
      {"5", "> 0 e > 21", "U/L", "ALT", P::Uomo, V::NonValutabile},
      {"5", ">= 30 e <= 21", "U/L", "ALT", P::Uomo, V::NonValutabile},
      // The same unit spelled otherwise; equivalents and moles only for known ions.
      {"140", "135 - 145 mEq/L", "mmol/L", "Sodio", P::Uomo, V::Nella},
      {"150", "135 - 145 mEq/l", "mmol/L", "Sodio", P::Uomo, V::Superiore},
      {"2,3", "4,3 - 5,3 mEq/L", "mmol/L", "Calcio", P::Uomo, V::Nella},
      {"1,3", "1,5 - 2,5 mEq/L", "mmol/L", "Magnesio", P::Uomo, V::Superiore},
      {"2,3", "4,3 - 5,3 mEq/L", "mmol/L", "Esame", P::Uomo, V::NonValutabile},
      {"30", "10 - 40 U. I./l", "UI/L", "ALT", P::Uomo, V::Nella},
      {"5", "0,4 - 4,0 m.U.I./ml", "mUI/mL", "TSH", P::Uomo, V::Superiore},
      {"30", "10 - 40 U. I./l", "U/L", "ALT", P::Uomo, V::NonValutabile},
      {"95", "70 - 110 mg/100 ml", "mg/dL", "Glicemia", P::Uomo, V::Nella},
      {"95", "70 - 110 mg / 100 mL", "mg/dL", "Glicemia", P::Uomo, V::Nella},
      {"120", "70 - 110 mg%", "mg/dL", "Glicemia", P::Uomo, V::Superiore},
      {"7,2", "4.000 - 11.000 /mm3", "mila/\xB5L", "Leucociti", P::Uomo, V::Nella},
      {"7,2", "4 - 11 migliaia/\xB5l", "10^3/\xB5L", "Leucociti", P::Uomo, V::Nella},
      {"250", "150 - 450 x 1000/mm\xB3", "10^9/L", "Piastrine", P::Uomo, V::Nella},
      {"75", "> 60 mL/min/1,73 m\xB2", "ml/min/1.73m2", "eGFR", P::Uomo, V::Nella},
      {"75", "> 90 ml/min/1,73mq", "mL/min/1,73 m2", "eGFR", P::Uomo, V::Inferiore},
      {"75", "> 60 mL/min per 1,73 m2", "mL/min/1,73m2", "eGFR", P::Uomo, V::Nella},
      {"75", "> 60 mL/min", "mL/min/1,73m2", "eGFR", P::Uomo, V::NonValutabile},
      // Counts written on another scale: settled by the units or the exam's usual size.
      {"7,2", "4.000 - 11.000", "10^3/\xB5L", "Leucociti", P::Uomo, V::Nella},
      {"12,5", "4.000 - 11.000", "10^3/\xB5L", "Leucociti", P::Uomo, V::Superiore},
      {"3,5", "4.000 - 11.000", "x10^3/\xB5L", "Globuli bianchi", P::Uomo, V::Inferiore},
      {"250", "150.000 - 450.000", "10^3/\xB5L", "Piastrine", P::Uomo, V::Nella},
      {"4,5", "4.200.000 - 5.400.000", "10^6/\xB5L", "Globuli rossi", P::Uomo, V::Nella},
      {"7200", "4 - 11", "/\xB5L", "Leucociti", P::Uomo, V::Nella},
      {"7,2", "4.000 - 11.000", "10^3/\xB5L", "Esame", P::Uomo, V::NonValutabile},
      {"7,2", "4.000 - 11.000", "%", "Leucociti", P::Uomo, V::NonValutabile},
      {"7", "4.000 - 11.000", "/\xB5L", "Leucociti", P::Uomo, V::NonValutabile},
      {"7,2", "40 - 110", "10^3/\xB5L", "Leucociti", P::Uomo, V::NonValutabile},
      {"9", "7 - 11", "fL", "Volume piastrinico medio", P::Uomo, V::Nella},
      // Ages in days and months, "oltre", cut-offs computed from the age, decades without a unit word.
      {"20", "primi 15 gg: 10 - 26; adulti: 4 - 10", "10^9/L", "Leucociti", P::Neonata, V::Nella},
      {"20", "primi 10 gg: 10 - 26; adulti: 4 - 10", "10^9/L", "Leucociti", P::Neonata, V::NonValutabile},
      {"22", "primi 10 gg: 10 - 26; oltre 10 gg: 5 - 20", "10^9/L", "Leucociti", P::Neonata, V::Superiore},
      {"20", "0-28 giorni: 10 - 26; adulti: 4 - 10", "10^9/L", "Leucociti", P::Neonata, V::Nella},
      {"11", "0-3 mesi: 13 - 20; 3-12 mesi: 10 - 13", "g/dL", "Emoglobina", P::Lattante, V::Nella},
      {"9", "0-3 mesi: 13 - 20; 3-12 mesi: 10 - 13", "g/dL", "Emoglobina", P::Lattante, V::Inferiore},
      {"11", "fino a 18 mesi: 10 - 13; oltre 18 mesi: 11 - 14", "g/dL", "Emoglobina", P::Lattante, V::Nella},
      {"25", "fino a 50 anni: < 20; oltre 50 anni: < 30", "mm/h", "VES", P::Anziano, V::Nella},
      {"25", "fino a 50 anni: < 20; oltre 50 anni: < 30", "mm/h", "VES", P::Uomo, V::Superiore},
      {"30", ves, "mm/h", "VES", P::Anziano, V::Nella},
      {"40", ves, "mm/h", "VES", P::Anziano, V::Superiore},
      {"25", ves, "mm/h", "VES", P::Donna, V::Superiore},
      {"20", ves, "mm/h", "VES", P::Donna, V::Nella},
      {"600", "< et\xE0 x 10 ng/mL", "ng/mL", "D-dimero", P::Anziano, V::Nella},
      {"800", "< et\xE0 x 10 ng/mL", "ng/mL", "D-dimero", P::Anziano, V::Superiore},
      {"20", ves, "mm/h", "VES", P::Ignoto, V::NonValutabile},
      {"20", ves, "mm/h", "VES", P::DonnaSenzaEta, V::NonValutabile},
      {"20", "< et\xE0 x dieci", "mm/h", "VES", P::Anziano, V::NonValutabile},
      {"20", "< 10 x 2", "mm/h", "VES", P::Anziano, V::NonValutabile},
      {"3,0", psa, "ng/mL", "PSA", P::Anziano, V::Nella},
      {"3,0", psa, "ng/mL", "PSA", P::Uomo, V::Superiore},
      {"3,0", psa, "ng/mL", "PSA", P::Uomo65, V::Nella},
      {"3,0", "40-49: < 2,5; 50-59: < 3,5", "ng/mL", "PSA", P::Uomo, V::NonValutabile},
      {"3,0", "Et\xE0 40-49 anni: < 2,5; 50-59 < 3,5", "ng/mL", "PSA", P::Uomo65, V::NonValutabile},
      {"3,0", psa, "ng/mL", "PSA", P::Bimbo, V::NonValutabile},
      // Sex words written out, abbreviations with points.
      {"13", "sesso maschile: 13,5 - 17,5; sesso femminile: 12 - 15,5", "g/dL", "Emoglobina", P::Donna,
       V::Nella},
      {"13", "sesso maschile: 13,5 - 17,5; sesso femminile: 12 - 15,5", "g/dL", "Emoglobina", P::Uomo,
       V::Inferiore},
      {"13", "di sesso femminile 12 - 15,5, di sesso maschile 13,5 - 17,5", "g/dL", "Emoglobina", P::Uomo,
       V::Inferiore},
      {"13", "M. 13,5 - 17,5 F. 12 - 15,5", "g/dL", "Emoglobina", P::Donna, V::Nella},
      {"13", "M. 13,5 - 17,5 F. 12 - 15,5", "g/dL", "Emoglobina", P::Uomo, V::Inferiore},
      {"13", "sesso 12 - 15,5", "g/dL", "Emoglobina", P::Donna, V::NonValutabile},
      // Life stages: pregnancy and the cycle's phase never assumed.
      {"60", fsh, "mUI/mL", "FSH", P::Anziana, V::Nella},
      {"10", fsh, "mUI/mL", "FSH", P::Anziana, V::Inferiore},
      {"10", fsh, "mUI/mL", "FSH", P::Donna, V::NonValutabile},
      {"200", fsh, "mUI/mL", "FSH", P::Donna, V::Superiore},
      {"1,0", fsh, "mUI/mL", "FSH", P::Donna, V::Inferiore},
      {"5", fsh, "mUI/mL", "FSH", P::Uomo, V::NonValutabile},
      {"5", fsh, "mUI/mL", "FSH", P::Ignoto, V::NonValutabile},
      {"5",
       "Uomini: 1,5 - 12,4; Donne: fase follicolare 3,5 - 12,5, fase ovulatoria 4,7 - 21,5, fase luteale "
       "1,7 - 7,7, post-menopausa 25,8 - 134,8",
       "mUI/mL", "FSH", P::Uomo, V::Nella},
      {"60",
       "Uomini: 1,5 - 12,4; Donne: fase follicolare 3,5 - 12,5, fase ovulatoria 4,7 - 21,5, fase luteale "
       "1,7 - 7,7, post-menopausa 25,8 - 134,8",
       "mUI/mL", "FSH", P::Anziana, V::Nella},
      {"5,0", trimestri, "mUI/L", "TSH", P::Donna, V::Superiore},
      {"2,0", trimestri, "mUI/L", "TSH", P::Donna, V::Nella},
      {"0,15", trimestri, "mUI/L", "TSH", P::Donna, V::NonValutabile},
      {"3,5", "Adulti 0,4 - 4,0; gravidanza I trimestre 0,1 - 2,5; II trimestre 0,2 - 3,0", "mUI/L", "TSH",
       P::Donna, V::NonValutabile},
      {"40", "et\xE0 fertile: 30 - 120; menopausa: 10 - 60", "pg/mL", "Estradiolo", P::Donna, V::Nella},
      {"100", "et\xE0 fertile: 30 - 120; menopausa: 10 - 60", "pg/mL", "Estradiolo", P::Donna,
       V::NonValutabile},
      {"100", "et\xE0 fertile: 30 - 120; menopausa: 10 - 60", "pg/mL", "Estradiolo", P::Anziana,
       V::Superiore},
      // Clinical grades and stages; a single cut-off; borderline above a desirable band.
      {"90", glicemia, "mg/dL", "Glicemia", P::Uomo, V::Nella},
      {"110", glicemia, "mg/dL", "Glicemia", P::Uomo, V::Superiore},
      {"130", glicemia, "mg/dL", "Glicemia", P::Uomo, V::Superiore},
      {"95", egfr, "mL/min/1,73m2", "eGFR", P::Uomo, V::Nella},
      {"70", egfr, "mL/min/1,73m2", "eGFR", P::Uomo, V::Inferiore},
      {"10", egfr, "mL/min/1,73m2", "eGFR", P::Uomo, V::Inferiore},
      {"89,5", egfr, "mL/min/1,73m2", "eGFR", P::Uomo, V::NonValutabile},
      {"0,5", "cut-off 1,0", "", "Anticorpi", P::Uomo, V::Nella},
      {"1,5", "cut-off: 1,0 U/mL", "U/mL", "Anticorpi", P::Uomo, V::Superiore},
      {"1,0", "cut-off 1,0", "", "Anticorpi", P::Uomo, V::NonValutabile},
      {"1,5", "cut-off vedi nota", "", "Anticorpi", P::Uomo, V::NonValutabile},
      {"220", "<200 desiderabile; 200-239 borderline; >=240 alto", "mg/dL", "Colesterolo totale", P::Uomo,
       V::Superiore},
      {"180", "<200 desiderabile; 200-239 borderline; >=240 alto", "mg/dL", "Colesterolo totale", P::Uomo,
       V::Nella},
      {"220", "borderline 200 - 239; alto >= 240", "mg/dL", "Colesterolo totale", P::Uomo, V::NonValutabile},
      {"150", "< 200 desiderabile; 100 - 239 borderline", "mg/dL", "Colesterolo totale", P::Uomo,
       V::NonValutabile},
      // Labels around a range.
      {"2,5", "2,0 - 3,0 (INR)", "", "PT", P::Uomo, V::Nella},
      {"3,5", "2,0 - 3,0 (INR)", "", "PT", P::Uomo, V::Superiore},
      {"1,1", "0,8 - 1,2 (ratio)", "", "aPTT", P::Uomo, V::Nella},
      {"2,5", "2,0 - 3,0 (TAO)", "", "PT", P::Uomo, V::NonValutabile},
      {"12", "max 10", "", "Esame", P::Uomo, V::Superiore},
      {"10", "max. 10", "", "Esame", P::Uomo, V::Nella},
      {"4", "3,5 - 5,0 (in uso dal 01/03/2021)", "mmol/L", "Potassio", P::Uomo, V::Nella},
      {"6", "3,5 - 5,0 in uso dal 01/03/2021", "mmol/L", "Potassio", P::Uomo, V::Superiore},
      {"4", "3,5 - 5,0 (in uso dal marzo)", "mmol/L", "Potassio", P::Uomo, V::NonValutabile},
      {"-4", "-3 / +3", "mmol/L", "Eccesso di basi", P::Uomo, V::Inferiore},
      {"2", "-3,0 - +3,0", "mmol/L", "Eccesso di basi", P::Uomo, V::Nella},
      {"4", "-3 / +3", "mmol/L", "Eccesso di basi", P::Uomo, V::Superiore},
      {"2", "-3 / 3", "mmol/L", "Eccesso di basi", P::Uomo, V::NonValutabile},
      // Results in words, with a thousands blank, a count range over fields.
      {"minore di 2", "0 - 5", "mg/L", "PCR", P::Uomo, V::Nella},
      {"maggiore di 500", "< 100", "U/L", "CK", P::Uomo, V::Superiore},
      {"inferiore a 0,5", "< 1", "mg/L", "Esame", P::Uomo, V::Nella},
      {"minore di 2", "1 - 5", "mg/L", "Esame", P::Uomo, V::NonValutabile},
      {"2 350", "1500 - 4000", "", "Esame", P::Uomo, V::Nella},
      {"4 100", "1500 - 4000", "", "Esame", P::Uomo, V::Superiore},
      {"2 35", "1500 - 4000", "", "Esame", P::Uomo, V::NonValutabile},
      {"3-6", "0 - 2", "", "Leucociti nel sedimento", P::Uomo, V::Superiore},
      {"0-1", "0 - 2", "", "Leucociti nel sedimento", P::Uomo, V::Nella},
      {"1-4", "0 - 2", "", "Leucociti nel sedimento", P::Uomo, V::NonValutabile},
      {"6-3", "0 - 2", "", "Leucociti nel sedimento", P::Uomo, V::NonValutabile},
      // Qualitative families, and a word with its index.
      {"NEG", "negativo", "", "Esame", P::Uomo, V::Nella},
      {"neg.", "assente", "", "Esame", P::Uomo, V::Nella},
      {"Non reattivo", "negativo", "", "HCV Ab", P::Uomo, V::Nella},
      {"Reattivo", "non reattivo", "", "HCV Ab", P::Uomo, V::Difforme},
      {"POS", "negativo", "", "Esame", P::Uomo, V::Difforme},
      {"+/-", "negativo", "", "Esame", P::Uomo, V::NonValutabile},
      {"debolmente positivo", "negativo", "", "Esame", P::Uomo, V::NonValutabile},
      {"Positivo 3,2", "Negativo < 1,0", "", "Anticorpi", P::Uomo, V::Superiore},
      {"3,2 (positivo)", "Negativo < 1,0", "", "Anticorpi", P::Uomo, V::Superiore},
      {"Positivo (indice 3,2)", "negativo < 1,0", "", "Anticorpi", P::Uomo, V::Superiore},
      {"Negativo 0,3", "negativo < 1,0", "", "Anticorpi", P::Uomo, V::Nella},
      {"Positivo 0,5", "Negativo < 1,0", "", "Anticorpi", P::Uomo, V::NonValutabile},
      {"Negativo 3,2", "Negativo < 1,0", "", "Anticorpi", P::Uomo, V::NonValutabile},
      {"Negativo", "Negativo < 1,0 U/mL", "U/mL", "Anticorpi", P::Uomo, V::Nella},
      {"Negativo", "negativo < 10; positivo >= 10", "U/mL", "Anticorpi", P::Uomo, V::Nella},
      {"Positivo", "negativo < 10; positivo >= 10", "U/mL", "Anticorpi", P::Uomo, V::Superiore},
      {"Negativo", "cut-off 1,0", "", "Anticorpi", P::Uomo, V::Nella},
      {"dubbio", "negativo < 10; positivo >= 10", "U/mL", "Anticorpi", P::Uomo, V::NonValutabile},
  };
  // Same check as in the first table, without the row count.
  for (const auto& c : casi) {
    TContesto contesto = Paziente(c.paziente);
    contesto.unita = c.unita;
    contesto.esame = c.esame;
    const TLettura l = Leggi(c.risultato, c.riferimento, contesto);
    EXPECT_STREQ(Nome(l.valutazione), Nome(c.atteso))
        << "result \"" << c.risultato << "\" against \"" << c.riferimento << "\" (" << c.unita << ", "
        << c.esame << ", patient " << static_cast<int>(c.paziente) << "): " << l.nota;
  }
}

// A value written at another scale than its reference still reaches the
// chart; a converted reference is named once, at the precision it was written.
TEST(Lettura, ValueKeptAndConvertedBoundsAsWritten) {
  // A man with a thousands-per-microlitre unit but a generic exam name. The scale gap between 7,2
  // and "4.000 - 11.000" stays unsettled, yet valore still carries 7.2.
  TContesto c = Paziente(P::Uomo);
  c.unita = "10^3/\xB5L";
  c.esame = "Esame";
  TLettura l = Leggi("7,2", "4.000 - 11.000", c);
  EXPECT_EQ(l.valutazione, V::NonValutabile);
  ASSERT_TRUE(l.valore.has_value());
  EXPECT_DOUBLE_EQ(l.valore->min.valore, 7.2);
  // Bounds with mixed separators leave the result's own value at 7.2 just the same.
  l = Leggi("7,2", "4.000 - 1.100,5", c);
  ASSERT_TRUE(l.valore.has_value());
  EXPECT_DOUBLE_EQ(l.valore->min.valore, 7.2);

  c.unita = "mg/dL";
  c.esame = "Glicemia";
  // 95 mg/dL against a mmol/L reference: 3,9 × 18.016 ≈ 70.3 and 5,6 × 18.016 ≈ 100.9, shown as 70
  // - 101 after the bounds as printed, and 95 falls inside.
  l = Leggi("95", "3,9 - 5,6 mmol/L", c);
  EXPECT_EQ(l.valutazione, V::Nella);
  EXPECT_EQ(l.parte, "3,9 - 5,6 mmol/L, cio\xE8 70 - 101 mg/dL");
  c.unita = "mmol/L";
  // The other way: 70 / 18.016 ≈ 3.885 is shown as 3,9 and 100 / 18.016 ≈ 5.551 as 5,55.
  l = Leggi("5,0", "70 - 100 mg/dL", c);
  EXPECT_EQ(l.parte, "70 - 100 mg/dL, cio\xE8 3,9 - 5,55 mmol/L");
  // A one-sided bound keeps its sign in both halves of the text.
  l = Leggi("5,0", "< 100 mg/dL", c);
  EXPECT_EQ(l.parte, "< 100 mg/dL, cio\xE8 < 5,55 mmol/L");
  // Neither half of the converted text is wrapped in parentheses.
  EXPECT_EQ(std::count(l.parte.begin(), l.parte.end(), '('), 0);
}

// What the hint shows: the part used, and what was converted.
TEST(Lettura, HintNamesThePartUsedAndTheConversion) {
  TContesto donna = Paziente(P::Donna);
  // A sex-split reference for a woman: parte names the women's half, and intervallo holds its
  // bounds, 11,5 to 15,5.
  TLettura l = Leggi("13", "M: 13,5 - 17,5; F: 11,5 - 15,5", donna);
  EXPECT_EQ(l.parte, "valori per donne 11,5 - 15,5");
  ASSERT_TRUE(l.intervallo.has_value());
  EXPECT_DOUBLE_EQ(l.intervallo->min.valore, 11.5);
  EXPECT_DOUBLE_EQ(l.intervallo->max.valore, 15.5);

  TContesto c = Paziente(P::Uomo);
  c.unita = "mmol/L";
  c.esame = "Glicemia";
  // 5,5 mmol/L against a mg/dL reference for Glicemia. convertito is set and nota names the
  // original unit. intervallo is in the record's unit, so its top is 100 / 18.016 ≈ 5.551.
  l = Leggi("5,5", "70 - 100 mg/dL", c);
  EXPECT_TRUE(l.convertito);
  EXPECT_NE(l.nota.find("mg/dL"), std::string::npos) << l.nota;
  ASSERT_TRUE(l.intervallo.has_value());
  EXPECT_NEAR(l.intervallo->max.valore, 100 / 18.016, 1e-3);

  // A graded reference is matched to a named band, "insufficienza" for 20, and gives no single
  // interval.
  l = Leggi("20", "< 10 carenza; 10 - 30 insufficienza; 30 - 100 sufficienza", donna);
  EXPECT_EQ(l.parte, "fascia \"insufficienza\"");
  EXPECT_FALSE(l.intervallo.has_value());

  // With no context at all, "2.500" against point-decimal bounds reads as 2.5, not 2500.
  l = Leggi("2.500", "0.5 - 3.0", TContesto{});
  ASSERT_TRUE(l.valore.has_value());
  EXPECT_DOUBLE_EQ(l.valore->min.valore, 2.5);

  // Sex bands with no known sex: no verdict, but nota says why.
  l = Leggi("13", "M: 13,5 - 17,5; F: 11,5 - 15,5", TContesto{});
  EXPECT_FALSE(l.nota.empty());
  // The value is there for the chart even when nothing is assessed.
  ASSERT_TRUE(l.valore.has_value());
  EXPECT_DOUBLE_EQ(l.valore->max.valore, 13);
  // The result's own unit is converted to the record's: 3,5 g/dL times 10 is 35 g/L, even against
  // the unreadable "vedi nota".
  c.esame = "Albumina";
  c.unita = "g/L";
  l = Leggi("3,5 g/dL", "vedi nota", c);
  ASSERT_TRUE(l.valore.has_value());
  EXPECT_DOUBLE_EQ(l.valore->min.valore, 35);
  // "2.500" against "1 - 5" gives no hint of scale, so no value is kept.
  EXPECT_FALSE(Leggi("2.500", "1 - 5", TContesto{}).valore.has_value());
  // Points as thousands separators on both sides: 250.000 is 250000, inside 150000 - 450000.
  l = Leggi("250.000", "150.000 - 450.000", TContesto{});
  EXPECT_EQ(l.valutazione, TValutazione::Nella);
  ASSERT_TRUE(l.valore.has_value());
  EXPECT_DOUBLE_EQ(l.valore->min.valore, 250000);
}

// Without context the old entry point reads as the new one does.
TEST(Lettura, ValutaRisultatoIsTheReadingWithoutContext) {
  // ValutaRisultato, given just the two texts, must match Leggi with an empty context for each
  // form: sex bands, a plain range, graded bands, an age label and a word.
  for (const char* rif : {"M: 13,5 - 17,5; F: 12 - 15,5", "3,5 - 5,0", "< 10 carenza; 10 - 30 sufficienza",
                          "adulti: 4 - 10", "negativo"}) {
    EXPECT_EQ(ValutaRisultato("13", rif), Leggi("13", rif, TContesto{}).valutazione) << rif;
  }
  // LeggiRiferimento gives one plain interval or nothing. Sex splits, titres and a range followed
  // by a sex word all give nothing.
  EXPECT_FALSE(LeggiRiferimento("M: 13,5 - 17,5; F: 12 - 15,5").has_value());
  EXPECT_FALSE(LeggiRiferimento("< 1:40").has_value());
  EXPECT_FALSE(LeggiRiferimento("13 - 17 uomini").has_value());
  // Here three digits after a point read as decimals, so 5.500 is 5.5.
  ASSERT_TRUE(LeggiRiferimento("0.350 - 5.500 mUI/L").has_value());
  EXPECT_DOUBLE_EQ(LeggiRiferimento("0.350 - 5.500 mUI/L")->max.valore, 5.5);
  // RiferimentoRiconoscibile accepts forms Leggi can use even where LeggiRiferimento gives
  // nothing. It rejects text without numbers and a split whose second part is empty.
  EXPECT_TRUE(RiferimentoRiconoscibile("M: 13,5 - 17,5; F: 12 - 15,5"));
  EXPECT_TRUE(RiferimentoRiconoscibile("< 1:40"));
  EXPECT_TRUE(RiferimentoRiconoscibile("< 10 carenza; 10 - 30 sufficienza"));
  EXPECT_FALSE(RiferimentoRiconoscibile("vedi nota"));
  EXPECT_FALSE(RiferimentoRiconoscibile("M: 13,5 - 17,5; F:"));
}

// Sex and birth date from a personal fiscal code, century by the sampling date.
TEST(Lettura, FiscalCodeGivesSexAndBirthDate) {
  struct TCaso {
    // Full code. Namesake rows put letters in digit places (L for 0, M for 1, Q for 4, U for 8),
    // so "UL" reads 80 and "QM" reads 41.
    std::string codice;
    // Sampling date, dd/mm/yyyy; it decides the century and so which February 29 exists.
    const char* alla;
    // Whether a reading is expected at all; sesso and nascita are checked only when it is.
    bool letto;
    TSesso sesso;
    const char* nascita;  // dd/mm/yyyy
  };
  // Places follow the Italian fiscal code: two year digits, a month letter (A January, B February,
  // E May, H June, M August, P September, T December), then the day, plus 40 for women, so 41 is a
  // woman's 1st and 71 her 31st. The century is the one that keeps birth on or before sampling.
  // Year 20 sampled in 2024 gives 2020; sampled in 2019 it gives 1920. 24M15 gives 1924 on
  // 10/08/2024 but 2024 on 15/08/2024 itself.
  const TCaso casi[] = {
      {Con("RSSMRA80A01H501"), "15/06/2024", true, TSesso::Maschio, "01/01/1980"},
      {Con("RSSMRA80A41H501"), "15/06/2024", true, TSesso::Femmina, "01/01/1980"},
      {Con("BNCLCU85T71F205"), "15/06/2024", true, TSesso::Femmina, "31/12/1985"},
      {Con("VRDGPP20E15L219"), "15/06/2024", true, TSesso::Maschio, "15/05/2020"},
      {Con("VRDGPP20E15L219"), "15/06/2019", true, TSesso::Maschio, "15/05/1920"},
      {Con("VRDGPP24M15L219"), "10/08/2024", true, TSesso::Maschio, "15/08/1924"},
      {Con("VRDGPP24M15L219"), "15/08/2024", true, TSesso::Maschio, "15/08/2024"},
      {Con("RSSMRA00B29H501"), "01/03/2024", true, TSesso::Maschio, "29/02/2000"},
      {Con("RSSMRA80H30H501"), "15/06/2024", true, TSesso::Maschio, "30/06/1980"},
      {Con("RSSMRA80P70H501"), "15/06/2024", true, TSesso::Femmina, "30/09/1980"},
      {Con("RSSMRA80T31H501"), "15/06/2024", true, TSesso::Maschio, "31/12/1980"},
      // Namesakes: letters in the digit places read back as digits.
      {Con("RSSMRAULALMHRLM"), "15/06/2024", true, TSesso::Maschio, "01/01/1980"},
      {Con("RSSMRA80A01H50M"), "15/06/2024", true, TSesso::Maschio, "01/01/1980"},
      {Con("RSSMRA8LAQMH501"), "15/06/2024", true, TSesso::Femmina, "01/01/1980"},
      {Testo::MinuscoleAscii(" " + Con("RSSMRA80A01H501") + " "), "15/06/2024", true, TSesso::Maschio,
       "01/01/1980"},
      // None.
      {Con("RSSMRA80F01H501"), "15/06/2024", false, TSesso::Ignoto, ""},  // F is no month
      {Con("RSSMRA80A32H501"), "15/06/2024", false, TSesso::Ignoto, ""},
      {Con("RSSMRA80A72H501"), "15/06/2024", false, TSesso::Ignoto, ""},
      {Con("RSSMRA80A00H501"), "15/06/2024", false, TSesso::Ignoto, ""},
      {Con("RSSMRA80B30H501"), "15/06/2024", false, TSesso::Ignoto, ""},
      {Con("RSSMRA81B29H501"), "15/06/2024", false, TSesso::Ignoto, ""},
      {Con("RSSMRA00B29H501"), "01/03/1999", false, TSesso::Ignoto, ""},  // 1900 was not leap
      {Con("RSSMRA80D31H501"), "15/06/2024", false, TSesso::Ignoto, ""},
      {Con("RSSMRA8AA01H501"), "15/06/2024", false, TSesso::Ignoto, ""},
      {Con("RSSMR180A01H501"), "15/06/2024", false, TSesso::Ignoto, ""},
      {"RSSMRA80A01H501Z", "15/06/2024", false, TSesso::Ignoto, ""},
      {"12345678903", "15/06/2024", false, TSesso::Ignoto, ""},
      {"", "15/06/2024", false, TSesso::Ignoto, ""},
  };
  for (const auto& c : casi) {
    // The sampling date must parse for the row to test anything, hence ASSERT rather than EXPECT.
    const auto data = LeggiData(c.alla);
    ASSERT_TRUE(data.has_value());
    // Rejections include days past the month's end: 30 February, 31 April, 29 February 1981, and
    // 29 February 1900, the century the sampling date 01/03/1999 forces.
    const auto d = LeggiDatiCodFisc(c.codice, *data);
    ASSERT_EQ(d.has_value(), c.letto) << c.codice << " at " << c.alla;
    if (!d) continue;
    EXPECT_EQ(d->sesso, c.sesso) << c.codice;
    char testo[16];
    // dd/mm/yyyy is ten characters plus the terminator, within the 16 of testo.
    std::snprintf(testo, sizeof testo, "%02d/%02d/%04d", d->nascita.giorno, d->nascita.mese, d->nascita.anno);
    EXPECT_STREQ(testo, c.nascita) << c.codice;
  }
}

TEST(Lettura, ContextFromTheRecordAtItsSamplingDate) {
  // BNCLCU18C55F205 reads as a woman (55 = 15 + 40) born 15/03/2018. On 10/03/2024 she is five,
  // and 71 whole months old, since the 72nd would end on 15/03/2024.
  TContesto c = ContestoDi(Con("BNCLCU18C55F205"), "10/03/2024", "g/dL", "Emoglobina");
  EXPECT_EQ(c.sesso, TSesso::Femmina);
  ASSERT_TRUE(c.eta.has_value());
  EXPECT_EQ(*c.eta, 5);  // the sixth birthday is on 15/03
  EXPECT_EQ(*c.etaMesi, 71);
  // T with day 01 is a man born 01/12/2024; sampled on 13/12/2024 he is 12 days and zero years
  // old.
  c = ContestoDi(Con("BNCLCU24T01F205"), "13/12/2024", "", "");
  ASSERT_TRUE(c.etaGiorni.has_value());
  EXPECT_EQ(*c.etaGiorni, 12);
  EXPECT_EQ(*c.eta, 0);
  // Eleven digits is not a personal fiscal code, so neither sex nor age comes out.
  c = ContestoDi("12345678903", "13/12/2024", "", "");
  EXPECT_EQ(c.sesso, TSesso::Ignoto);
  EXPECT_FALSE(c.eta.has_value());
  // Without a sampling date the sex is still known, the age is not.
  c = ContestoDi(Con("BNCLCU24T01F205"), "", "", "");
  EXPECT_EQ(c.sesso, TSesso::Maschio);
  EXPECT_FALSE(c.eta.has_value());
  // 2024 is a leap year, so 28/02 to 01/03 passes 29/02 and counts two days.
  EXPECT_EQ(*EtaGiorni(*LeggiData("28/02/2024"), *LeggiData("01/03/2024")), 2);
  // All of leap 2024 (366 days) plus one day either side's edge: 367.
  EXPECT_EQ(*EtaGiorni(*LeggiData("31/12/2023"), *LeggiData("01/01/2025")), 367);
  // A sampling date before the birth gives no month count.
  EXPECT_FALSE(EtaMesi(*LeggiData("02/01/2024"), *LeggiData("01/01/2024")).has_value());
}

TEST(Lettura, UnitsSpelledAlikeAndConverted) {
  struct TCanonica {
    const char* unita;
    const char* canonica;
  };
  // Aliases fold case, micro spellings (u, mc) and powers of ten. Thousands per microlitre, in any
  // spelling, become 10^9/L; millions become 10^12/L; per-mm3 and per-microlitre counts become
  // 10^6/L. An unknown unit is only trimmed and lowercased.
  const TCanonica canoniche[] = {
      {"mg/dl", "mg/dL"},
      {"MG/DL", "mg/dL"},
      {"mmol/l", "mmol/L"},
      {"\xB5mol/L", "\xB5mol/L"},
      {"umol/l", "\xB5mol/L"},
      {"mcg/dl", "\xB5g/dL"},
      {"x10^3/\xB5L", "10^9/L"},
      {"10^3/uL", "10^9/L"},
      {"10*3/ul", "10^9/L"},
      {"x 10^9/L", "10^9/L"},
      {"10^6/\xB5L", "10^12/L"},
      {"/mm3", "10^6/L"},
      {"/\xB5l", "10^6/L"},
      {"cellule/\xB5L", "10^6/L"},
      {"10\xB3/mm\xB3", "10^9/L"},
      {"g/dl", "g/dL"},
      {"U/L", "U/L"},
      {"UI/l", "UI/L"},
      {"IU/L", "UI/L"},
      {"mUI/mL", "mUI/mL"},
      {"%", "%"},
      {"fl", "fL"},
      {"mm/h", "mm/h"},
      {"mL/min/1,73m2", "mL/min/1,73m2"},
      {"mEq/l", "mEq/L"},
      {"", ""},
      {" Boh ", "boh"},
  };
  // Each alias against its canonical spelling; the input is printed on failure.
  for (const auto& c : canoniche) EXPECT_EQ(UnitaCanonica(c.unita), c.canonica) << c.unita;
  // Only a unit alone is recognised: not one with trailing words, not a plain word, not a bare
  // power of ten with no denominator.
  EXPECT_TRUE(UnitaRiconosciuta("ng/mL"));
  EXPECT_FALSE(UnitaRiconosciuta("mg/dl a digiuno"));
  EXPECT_FALSE(UnitaRiconosciuta("desiderabile"));
  EXPECT_FALSE(UnitaRiconosciuta("10^3"));
  // Equal amounts count as one unit: a decilitre is 100 mL, 1 ng/mL equals 1 µg/L and 1 U/L equals
  // 1 mU/mL. mg/dL and mg/L differ tenfold, and U/L and UI/L are kept apart.
  EXPECT_TRUE(StessaUnita("mg/dL", "mg/100mL"));
  EXPECT_TRUE(StessaUnita("ng/mL", "\xB5g/L"));
  EXPECT_TRUE(StessaUnita("U/L", "mU/mL"));
  EXPECT_FALSE(StessaUnita("mg/dL", "mg/L"));
  EXPECT_FALSE(StessaUnita("U/L", "UI/L"));
  EXPECT_FALSE(StessaUnita("%", "mmol/mol"));

  struct TConversione {
    const char* esame;
    double valore;
    const char* da;
    const char* a;
    double atteso;  // NaN: none
  };
  // A quiet NaN marks rows where Converti must give nothing; the loop tests it with std::isnan,
  // since NaN never compares equal.
  const double no = std::nan("");
  // Factors from the rows: glucose 90.08/5 = 18.016, total cholesterol 193.325/5 = 38.665, urea
  // 60.06/10 = 6.006, calcium 10/2.495 ≈ 4.008. The HbA1c pair fits mmol/mol = 10.93 × % − 23.5:
  // 6.5 gives 47.545, and 48 gives 71.5/10.93 ≈ 6.542. These give nothing: an unknown or empty
  // exam, creatinine clearance and BUN despite their near names, haemoglobin to mmol/L, glucose in
  // %, U/L to UI/L, and an unknown unit.
  const TConversione conversioni[] = {
      {"Glicemia", 90.08, "mg/dL", "mmol/L", 5.0},
      {"Glucosio", 5.0, "mmol/L", "mg/dl", 90.08},
      {"Colesterolo totale", 193.325, "mg/dL", "mmol/L", 5.0},
      {"Colesterolo LDL", 2.0, "mmol/L", "mg/dL", 77.33},
      {"Trigliceridi", 1.0, "mmol/L", "mg/dL", 88.57},
      {"Creatinina", 1.0, "mg/dL", "\xB5mol/L", 88.42},
      {"Azotemia", 60.06, "mg/dL", "mmol/L", 10.0},
      {"Urea", 10.0, "mmol/L", "mg/dL", 60.06},
      {"Acido urico", 1.0, "mg/dL", "\xB5mol/L", 59.48},
      {"Uricemia", 1.0, "mg/dL", "umol/L", 59.48},
      {"Bilirubina diretta", 1.0, "mg/dL", "\xB5mol/L", 17.10},
      {"Calcemia", 10.0, "mg/dL", "mmol/L", 2.495},
      {"Emoglobina", 13.5, "g/dL", "g/L", 135},
      {"Proteine totali", 70, "g/L", "g/dL", 7.0},
      {"Albumina", 4.0, "g/dL", "g/L", 40},
      {"Emoglobina glicata", 6.5, "%", "mmol/mol", 47.54},
      {"HbA1c", 48, "mmol/mol", "%", 6.542},
      {"PCR", 0.5, "mg/dL", "mg/L", 5},
      {"Leucociti", 4.5, "x10^3/\xB5L", "10^9/L", 4.5},
      {"Ferritina", 5, "mg/dL", "mmol/L", no},
      {"", 5, "mg/dL", "mmol/L", no},
      {"Clearance della creatinina", 1, "mg/dL", "\xB5mol/L", no},
      {"Azoto ureico (BUN)", 10, "mg/dL", "mmol/L", no},
      {"Emoglobina", 13.5, "g/dL", "mmol/L", no},
      {"Glicemia", 5, "%", "mmol/mol", no},
      {"ALT", 30, "U/L", "UI/L", no},
      {"Glicemia", 5, "mg/dL", "boh", no},
  };
  for (const auto& c : conversioni) {
    // Converti takes the exam, the value, the unit it is in and the unit wanted, and returns an
    // optional.
    const auto v = Converti(c.esame, c.valore, c.da, c.a);
    if (std::isnan(c.atteso)) {
      EXPECT_FALSE(v.has_value()) << c.esame << " " << c.da << " -> " << c.a;
    } else {
      ASSERT_TRUE(v.has_value()) << c.esame << " " << c.da << " -> " << c.a;
      // Tolerance is 0.2% of the expected value: for 90.08 about 0.18, room for the rounded
      // figures written in the rows.
      EXPECT_NEAR(*v, c.atteso, std::fabs(c.atteso) * 2e-3) << c.esame << " " << c.da << " -> " << c.a;
    }
  }
}
