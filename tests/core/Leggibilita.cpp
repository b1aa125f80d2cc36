// The text-layer check: a page whose text is glyph soup is read as a picture,
// a printed page's text is kept, whatever its producer.
#include "core/referti/Leggibilita.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "core/referti/Referto.h"
#include "support/CartellaProva.h"
#include "support/CorpusReferti.h"
#include "support/PdfOggetti.h"
#include "support/RefertiGenerati.h"

namespace {

std::vector<std::string> Parole(const std::string& testo) {
  std::vector<std::string> v;
  std::stringstream s(testo);
  std::string w;
  while (s >> w) v.push_back(w);
  return v;
}

const char* const kPagina =
    "Laboratorio Analisi Cliniche San Marco Via Roma 12 Milano "
    "Cognome e Nome : ROSSI MARIO Data Prelievo : 04/11/24 Referto N. : 24-118734 "
    "ESAME RISULTATO U.M. VALORI DI RIFERIMENTO EMOCROMO Globuli rossi 4,62 10^6/uL 4,50 - 5,90 "
    "Emoglobina 13,1 L g/dL 13,5 - 17,5 Glucosio 104 H mg/dL 70 - 100 Creatinina 1,02 mg/dL 0,70 - 1,20 "
    "Potassio 6,8 HH mmol/L 3,5 - 5,1 Sodio 139 mmol/L 136 - 145 Il Direttore Dott. Andrea Villa";

// Every letter moved `passo` places along the alphabet, as a font whose
// codes were renumbered gives it.
std::string Spostato(const std::string& s, int passo) {
  std::string r = s;
  for (char& c : r) {
    if (c >= 'a' && c <= 'z')
      c = static_cast<char>('a' + (c - 'a' + passo) % 26);
    else if (c >= 'A' && c <= 'Z')
      c = static_cast<char>('A' + (c - 'A' + passo) % 26);
  }
  return r;
}

// Every character a glyph number: control codes and symbols.
std::string Numeri(const std::string& s) {
  std::string r;
  for (char c : s) r.push_back(c == ' ' ? ' ' : static_cast<char>(1 + static_cast<unsigned char>(c) % 30));
  return r;
}

}  // namespace

TEST(Leggibilita, APrintedPageIsTextAndGlyphSoupIsNot) {
  const struct {
    const char* caso;
    std::string testo;
    bool leggibile;
  } casi[] = {
      {"a report page", kPagina, true},
      {"in capitals, points for commas",
       "COGNOME E NOME : ROSSI MARIO DATA PRELIEVO : 04/11/24 GLUCOSIO 104 H "
       "MG/DL [ 70 - 100 ] CREATININA 1.02 MG/DL [ 0.70 - 1.20 ] EMOGLOBINA "
       "13.1 L G/DL [ 13.5 - 17.5 ] PREC. 12/03/24",
       true},
      {"too little to judge", "\x01\x02\x03 \x04\x05", true},
      {"letters shifted", Spostato(kPagina, 3), false},
      {"glyph numbers", Numeri(kPagina), false},
      {"private-use characters",
       [] {
         std::string s;
         for (int i = 0; i < 80; ++i) s += (i % 6 == 5) ? " " : "\xEE\x80\x81";  // U+E001
         return s;
       }(),
       false},
  };
  for (const auto& c : casi) {
    const Leggibilita::TEsame e = Leggibilita::Esamina(Parole(c.testo));
    EXPECT_EQ(e.leggibile, c.leggibile) << c.caso << ": " << e.usuali << "/" << e.caratteri << " usuali, "
                                        << e.vocali << "/" << e.lettere << " vocali, " << e.note << " note";
  }
}

// Every page of the sample and generated text reports keeps its text layer.
TEST(Leggibilita, EveryPageOfTheSampleReportsIsText) {
  bool buoni = false;
  std::vector<std::string> pdf;
  for (const auto& c : corpus::Campioni(SORBATEL_TEST_DATA "/referti", buoni)) pdf.push_back(c.pdf);
  for (const auto& g : generati::Generati(SORBATEL_TEST_DATA "/generati", buoni))
    if (g.tipo == "testo") pdf.push_back(g.pdf);
  ASSERT_GE(pdf.size(), 20u);
  for (const auto& f : pdf) {
    TReferto r;
    LeggiReferto(f, r);
    EXPECT_FALSE(r.testoIllegibile) << f;
    EXPECT_FALSE(r.letturaOcr) << f;
  }
}

namespace {

// A one-page report set in Helvetica; with `zuppa` its text layer maps every
// letter to the one three places on, as a font with a wrong Unicode map does:
// the page looks right and its text is soup.
std::string PdfReferto(bool zuppa) {
  const char* righe[] = {"Laboratorio Analisi Cliniche San Marco",
                         "Paziente: ROSSI MARIO      Data prelievo: 04/11/2024",
                         "",
                         "Esame                      Risultato    Unita       Valori di riferimento",
                         "Glucosio                   104          mg/dL       70 - 100",
                         "Creatinina                 1,02         mg/dL       0,70 - 1,20",
                         "Sodio                      139          mmol/L      136 - 145",
                         "Potassio                   4,2          mmol/L      3,5 - 5,1",
                         "Colesterolo totale         185          mg/dL       < 200",
                         "Trigliceridi               98           mg/dL       < 150"};
  std::string contenuto = "BT /F1 11 Tf 14 TL 60 780 Td\n";
  for (const char* r : righe) {
    std::string s;
    for (const char* p = r; *p; ++p) {
      if (*p == '(' || *p == ')' || *p == '\\') s.push_back('\\');
      s.push_back(*p);
    }
    contenuto += "(" + s + ") Tj T*\n";
  }
  contenuto += "ET\n";
  const std::string cmap =
      "/CIDInit /ProcSet findresource begin 12 dict begin begincmap /CMapName /Zuppa def "
      "1 begincodespacerange <00> <FF> endcodespacerange 4 beginbfrange "
      "<41> <57> <0044> <58> <5A> <0041> <61> <77> <0064> <78> <7A> <0061> endbfrange "
      "endcmap CMapName currentdict /CMap defineresource pop end end";
  std::vector<std::string> oggetti = {
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R "
      "/Resources << /Font << /F1 5 0 R >> >> >>",
      "<< /Length " + std::to_string(contenuto.size()) + " >>\nstream\n" + contenuto + "endstream",
      std::string("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding") +
          (zuppa ? " /ToUnicode 6 0 R" : "") + " >>",
      "<< /Length " + std::to_string(cmap.size()) + " >>\nstream\n" + cmap + "\nendstream"};
  return PdfDaOggetti(oggetti);
}

}  // namespace

// The same page with a good and with a broken text layer: the broken one is
// read by OCR and says so, and its rows are still found.
TEST(Leggibilita, APageWithoutItsTextIsReadAsAPicture) {
  const auto dir = CartellaProva("sorbatel-leggibilita-");
  for (bool zuppa : {false, true}) {
    SCOPED_TRACE(zuppa ? "glyph soup" : "text");
    const std::string file = (dir / (zuppa ? "zuppa.pdf" : "testo.pdf")).string();
    std::ofstream(file, std::ios::binary) << PdfReferto(zuppa);
    TReferto r;
    ASSERT_EQ(LeggiReferto(file, r), TLetturaReferto::Letto);
    EXPECT_EQ(r.testoIllegibile, zuppa);
    EXPECT_EQ(r.letturaOcr, zuppa);
    EXPECT_EQ(r.paziente, "ROSSI MARIO");
    bool glucosio = false;
    for (const auto& riga : r.righe) {
      glucosio = glucosio || (riga.esame == "Glucosio" && riga.risultato == "104" && riga.um == "mg/dL");
      EXPECT_EQ(riga.daVerificare, zuppa) << riga.esame;
    }
    EXPECT_TRUE(glucosio);
  }
  std::filesystem::remove_all(dir);
}
