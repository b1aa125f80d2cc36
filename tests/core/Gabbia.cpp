// Documents read in the cage: what comes back is what the reader read in
// the program's own process, answers that are not whole are refused, and
// documents built to exhaust the reader end it with the message while the
// program stays small.
#include "core/referti/Gabbia.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <atomic>
#include <cmath>
#include <fstream>
#include <limits>

#include "core/referti/Cda.h"
#include "core/referti/Documento.h"
#include "core/referti/Scambio.h"
#include "support/Bombe.h"
#include "support/CartellaProva.h"

#if defined(__SANITIZE_ADDRESS__)
#define SORBATEL_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SORBATEL_ASAN 1
#endif
#endif

namespace fs = std::filesystem;

namespace {

const fs::path kDati = SORBATEL_TEST_DATA;

class GabbiaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Gabbia::ImpostaLettore(SORBATEL_LETTORE);
    Gabbia::ImpostaLimiti(Gabbia::TLimiti());
    dir_ = CartellaProva("sorbatel-gabbia-");
  }
  void TearDown() override {
    Gabbia::ImpostaLimiti(Gabbia::TLimiti());
    fs::remove_all(dir_);
  }
  std::string Scrivi(const std::string& nome, const std::string& byte) {
    std::ofstream(dir_ / nome, std::ios::binary) << byte;
    return (dir_ / nome).string();
  }
  fs::path dir_;
};

TReferto Completo() {
  TReferto r;
  r.paziente = "Rossi Mario";
  r.codFisc = "RSSMRA80A01H501U";
  r.dataPrelievo = "04/03/2025";
  r.dataReferto = "06/03/2025";
  r.numero = "2025/118";
  r.firmatario = std::string("Dott.ssa Anna \xC8 Bianchi\0x", 24);
  r.letturaOcr = true;
  r.strutturato = false;
  r.testoIllegibile = true;
  r.caratteriNonValidi = true;
  r.pagine = 3;
  r.pagineImmagine = 2;
  r.ocrMancante = true;
  for (int i = 0; i < 3; ++i) {
    TRigaReferto riga;
    riga.esame = "Esame " + std::to_string(i);
    riga.risultato = "6,40";
    riga.um = "\xB5g/dL";
    riga.riferimento = "4,00 - 10,00";
    riga.segnoLab = i == 1 ? "HH" : "";
    riga.daVerificare = i == 2;
    riga.critico = i == 1;
    if (i == 2) riga.riferimentoIntero = "uomini: 4,00 - 10,00; donne: 3,80 - 9,50; bambini: 5,00 - 12,00";
    riga.loinc = i == 0 ? "6690-2" : "";
    for (int j = 0; j < i; ++j) riga.riquadri.push_back({j, 10.25, 20.5, 30.125 + i, 1e-9});
    r.righe.push_back(riga);
  }
  return r;
}

void Uguali(const TReferto& a, const TReferto& b) {
  // Two reports with the same exchange bytes are field for field the same.
  EXPECT_EQ(Scambio::Referto(TLetturaReferto::Letto, a, ""), Scambio::Referto(TLetturaReferto::Letto, b, ""));
}

}  // namespace

TEST(Scambio, EverythingReadTravelsWhole) {
  const TReferto r = Completo();
  TReferto letto;
  TLetturaReferto lettura{};
  std::string motivo;
  for (TLetturaReferto l : {TLetturaReferto::Letto, TLetturaReferto::NonLeggibile, TLetturaReferto::Cifrato,
                            TLetturaReferto::NienteRiconosciuto}) {
    ASSERT_TRUE(Scambio::Referto(Scambio::Referto(l, r, "perch\xE9"), lettura, letto, motivo));
    EXPECT_EQ(lettura, l);
    EXPECT_EQ(motivo, "perch\xE9");
  }
  EXPECT_EQ(letto.firmatario, r.firmatario);
  ASSERT_EQ(letto.righe.size(), 3u);
  EXPECT_EQ(letto.righe[1].segnoLab, "HH");
  EXPECT_TRUE(letto.righe[1].critico);
  EXPECT_TRUE(letto.righe[2].daVerificare);
  EXPECT_EQ(letto.righe[2].riferimentoIntero, r.righe[2].riferimentoIntero);
  EXPECT_EQ(letto.righe[0].loinc, "6690-2");
  EXPECT_TRUE(letto.testoIllegibile);
  EXPECT_TRUE(letto.caratteriNonValidi);
  EXPECT_EQ(letto.pagine, 3);
  EXPECT_EQ(letto.pagineImmagine, 2);
  EXPECT_TRUE(letto.ocrMancante);
  ASSERT_EQ(letto.righe[2].riquadri.size(), 2u);
  EXPECT_EQ(letto.righe[2].riquadri[1].pagina, 1);
  EXPECT_EQ(letto.righe[2].riquadri[1].x1, 32.125);
  EXPECT_EQ(letto.righe[2].riquadri[1].y1, 1e-9);
  Uguali(letto, r);

  TImmaginePagina i;
  i.largo = 3;
  i.alto = 2;
  i.dpi = 96.5;
  i.pixel = {1, 2, 3, 4, 5, 0xFFFFFFFF};
  TImmaginePagina j;
  ASSERT_TRUE(Scambio::Immagine(Scambio::Immagine(i), j));
  EXPECT_EQ(j.largo, 3);
  EXPECT_EQ(j.alto, 2);
  EXPECT_EQ(j.dpi, 96.5);
  EXPECT_EQ(j.pixel, i.pixel);

  const std::vector<std::pair<double, double>> misure = {{595, 842}, {0, 0}, {842.5, 595}};
  std::vector<std::pair<double, double>> m;
  ASSERT_TRUE(Scambio::Misure(Scambio::Misure(misure), m));
  EXPECT_EQ(m, misure);
}

// A reader that broke half-way or was taken over writes anything: whatever
// is not one whole, well-formed answer gives nothing.
TEST(Scambio, DamagedAnswersAreRefused) {
  const std::string buono = Scambio::Referto(TLetturaReferto::Letto, Completo(), "");
  TLetturaReferto lettura{};
  TReferto r;
  std::string motivo;
  for (std::size_t n = 0; n < buono.size(); ++n)
    EXPECT_FALSE(Scambio::Referto(buono.substr(0, n), lettura, r, motivo)) << "cut at " << n;
  EXPECT_FALSE(Scambio::Referto(buono + '\0', lettura, r, motivo));

  // Byte offsets: mark 0, outcome 4, reason's length 8, six texts' lengths, then the two flags.
  const std::string vuoto = Scambio::Referto(TLetturaReferto::Letto, TReferto(), "");
  auto cambia = [&](std::size_t dove, const std::string& con) {
    std::string b = vuoto;
    b.replace(dove, con.size(), con);
    return b;
  };
  const std::string casi[] = {
      cambia(0, "XRF1"),                              // another kind of answer
      cambia(4, std::string("\x04", 1)),              // no such outcome
      cambia(8, "\xFF\xFF\xFF\xFF"),                  // a text longer than any field
      cambia(8, std::string("\x01\x00\x00\x00", 4)),  // a text longer than written
      cambia(36, std::string("\x02", 1)),             // a flag neither true nor false
      cambia(38, "\xFF\xFF\xFF\x7F"),                 // more rows than any report
  };
  ASSERT_TRUE(Scambio::Referto(vuoto, lettura, r, motivo));
  for (const std::string& b : casi) {
    r = Completo();
    motivo = "x";
    EXPECT_FALSE(Scambio::Referto(b, lettura, r, motivo));
    EXPECT_TRUE(r.righe.empty() && r.paziente.empty() && motivo.empty());
  }
  for (double d : {std::nan(""), std::numeric_limits<double>::infinity()}) {
    TReferto storto = Completo();
    storto.righe[1].riquadri[0].y0 = d;
    EXPECT_FALSE(Scambio::Referto(Scambio::Referto(TLetturaReferto::Letto, storto, ""), lettura, r, motivo));
  }

  // Pictures: the pixels must be exactly as many as the sizes say, within bounds.
  TImmaginePagina i, j;
  i.largo = 2;
  i.alto = 2;
  i.dpi = 72;
  i.pixel = {1, 2, 3, 4};
  const std::string img = Scambio::Immagine(i);
  EXPECT_FALSE(Scambio::Immagine(img.substr(0, img.size() - 1), j));
  EXPECT_FALSE(Scambio::Immagine(img + "xxxx", j));
  for (auto [largo, alto, dpi] : {std::tuple{0, 2, 72.0}, std::tuple{100000, 1000, 72.0},
                                  std::tuple{2, 2, 0.0}, std::tuple{2, 2, std::nan("")}}) {
    TImmaginePagina k = i;
    k.largo = largo;
    k.alto = alto;
    k.dpi = dpi;
    EXPECT_FALSE(Scambio::Immagine(Scambio::Immagine(k), j)) << largo << "x" << alto << " " << dpi;
    EXPECT_TRUE(j.pixel.empty());
  }
  std::vector<std::pair<double, double>> m;
  EXPECT_FALSE(Scambio::Misure(Scambio::Misure({{-1, 842}}), m));
  EXPECT_FALSE(Scambio::Misure(Scambio::Misure({{std::nan(""), 842}}), m));
}

// Through the helper, every kind of file reads exactly as in the program's
// own process: CDA documents, a PDF embedding one, a PDF read from its
// page, files that are not reports.
TEST_F(GabbiaTest, ReadsAsTheReaderItself) {
  const std::string files[] = {
      (kDati / "cda" / "ematologia_chimica.xml").string(),
      (kDati / "cda" / "referto_fse.pdf").string(),
      (kDati / "referti" / "groff_colori.pdf").string(),
      Scrivi("rotto.xml", "<ClinicalDocument><component>"),
      Scrivi("vuoto.pdf", ""),
      Scrivi("testo.pdf", "not a report at all"),
      (dir_ / "manca.pdf").string(),
      dir_.string(),  // a folder
  };
  for (const std::string& f : files) {
    TReferto qui, isolato;
    std::string motivoQui, motivoIsolato = "x";
    EXPECT_EQ(LeggiDocumentoIsolato(f, isolato, motivoIsolato), LeggiDocumento(f, qui, motivoQui)) << f;
    EXPECT_EQ(motivoIsolato, motivoQui) << f;
    Uguali(isolato, qui);
    EXPECT_EQ(LeggiRefertoIsolato(f, isolato, motivoIsolato), LeggiReferto(f, qui)) << f;
    EXPECT_EQ(motivoIsolato, "") << f;
    Uguali(isolato, qui);
  }
  // What the samples are: a CDA through both doors, and a page.
  TReferto r;
  std::string motivo;
  ASSERT_EQ(LeggiDocumentoIsolato(files[1], r, motivo), TLetturaReferto::Letto);
  EXPECT_TRUE(r.strutturato);
  ASSERT_EQ(LeggiRefertoIsolato(files[2], r, motivo), TLetturaReferto::Letto);
  EXPECT_FALSE(r.righe.empty());
  EXPECT_FALSE(r.strutturato);

  // A scanned page: Tesseract within the reader's limits reads as here.
  {
    const std::string scansione = (kDati / "scansioni" / "biochimica-150-colore-sbieco.pdf").string();
    TReferto qui;
    ASSERT_EQ(LeggiDocumentoIsolato(scansione, r, motivo), LeggiDocumento(scansione, qui, motivo));
    EXPECT_TRUE(r.letturaOcr);
    EXPECT_FALSE(r.righe.empty());
    Uguali(r, qui);
  }

  // A helper started ahead, while the file is chosen, reads the same.
  Gabbia::Prepara();
  TReferto qui;
  ASSERT_EQ(LeggiDocumentoIsolato(files[1], r, motivo), LeggiDocumento(files[1], qui, motivo));
  Uguali(r, qui);

  // Without the helper: said, not taken for a damaged document.
  Gabbia::ImpostaLettore((dir_ / "manca").string());
  EXPECT_EQ(LeggiDocumentoIsolato(files[0], r, motivo), TLetturaReferto::NonLeggibile);
  EXPECT_NE(motivo.find("sorbatel-lettore"), std::string::npos);
}

TEST_F(GabbiaTest, PagesAsTheReaderDrawsThem) {
  const std::string pdf = (kDati / "referti" / "groff_colori.pdf").string();
  const TPagineReferto qui(pdf);
  const TPagineIsolate isolate(pdf);
  ASSERT_GT(qui.Pagine(), 0);
  ASSERT_EQ(isolate.Pagine(), qui.Pagine());
  double l1 = 0, a1 = 0, l2 = 0, a2 = 0;
  ASSERT_TRUE(isolate.Misura(0, l2, a2));
  qui.Misura(0, l1, a1);
  EXPECT_EQ(l1, l2);
  EXPECT_EQ(a1, a2);
  TImmaginePagina i1, i2;
  ASSERT_TRUE(qui.Disegna(0, 50.5, i1));
  ASSERT_TRUE(isolate.Disegna(0, 50.5, i2));
  EXPECT_EQ(i2.largo, i1.largo);
  EXPECT_EQ(i2.alto, i1.alto);
  EXPECT_EQ(i2.dpi, i1.dpi);
  EXPECT_TRUE(i2.pixel == i1.pixel);
  EXPECT_FALSE(isolate.Disegna(qui.Pagine(), 50, i2));
  EXPECT_FALSE(isolate.Misura(-1, l2, a2));
  // Asking outside the pages is no failure of the reader's: pages are still drawn.
  EXPECT_TRUE(isolate.Disegna(0, 30, i2));

  const TPagineIsolate nessuna(Scrivi("testo.pdf", "not a report at all"));
  EXPECT_EQ(nessuna.Pagine(), 0);
}

// A reading tells each page as it begins it, and reads the same as without;
// a reading stopped by another thread ends the reader at once, with nothing
// read and no message (the page bomb would otherwise run to its limits).
TEST_F(GabbiaTest, PagesToldAndReadingStopped) {
  const std::string pdf = (kDati / "referti" / "groff_puntini.pdf").string();
  std::vector<std::pair<int, int>> detto;
  TReferto r, senza;
  std::string motivo;
  ASSERT_EQ(LeggiDocumentoIsolato(pdf, r, motivo, [&](int p, int n) { detto.emplace_back(p, n); }),
            TLetturaReferto::Letto);
  EXPECT_EQ(detto, (std::vector<std::pair<int, int>>{{1, 2}, {2, 2}}));
  EXPECT_EQ(r.pagine, 2);
  ASSERT_EQ(LeggiDocumentoIsolato(pdf, senza, motivo), TLetturaReferto::Letto);
  Uguali(r, senza);

  const std::string bomba = Scrivi("pagina.pdf", Bombe::Pdf(1024, 0, -1));
  std::atomic<bool> annulla{false};
  int pagine = 0;
  motivo = "x";
  // Stopped once its first page is begun, from the thread the page is told on.
  EXPECT_EQ(LeggiDocumentoIsolato(
                bomba, r, motivo, [&](int, int) { ++pagine, annulla = true; }, &annulla),
            TLetturaReferto::NonLeggibile);
  EXPECT_EQ(pagine, 1);
  EXPECT_EQ(motivo, "");
  EXPECT_TRUE(r.righe.empty());
  // Stopped before it starts: nothing read either; the next reading is whole.
  EXPECT_EQ(LeggiDocumentoIsolato(pdf, r, motivo, TAvanzamento(), &annulla), TLetturaReferto::NonLeggibile);
  EXPECT_EQ(motivo, "");
  EXPECT_EQ(LeggiDocumentoIsolato(pdf, r, motivo), TLetturaReferto::Letto);
}

// Each bomb ends the reader by itself, with the message (or, where only the
// embedded file is hostile, the page read as any other), and no process of
// ours grows past 2 GB resident. The page's limits are lowered to end it
// sooner; CPU time and the wall clock are each tried alone.
TEST_F(GabbiaTest, BombsEndTheReaderNotTheProgram) {
  const std::string pagina = Scrivi("pagina.pdf", Bombe::Pdf(1024, 0, -1));
  ASSERT_LT(fs::file_size(pagina), 8u << 20);
  TReferto r;
  std::string motivo;
  for (const auto& [cpu, muro] : {std::pair{2, 120}, std::pair{120, 3}}) {
    Gabbia::TLimiti limiti;
    limiti.secondiCpu = cpu;
    limiti.secondiMassimi = muro;
    Gabbia::ImpostaLimiti(limiti);
    EXPECT_EQ(LeggiDocumentoIsolato(pagina, r, motivo), TLetturaReferto::NonLeggibile) << cpu;
    EXPECT_EQ(motivo, Gabbia::kMessaggio);
    EXPECT_TRUE(r.righe.empty());
    // The review measures the page (that reads no content) but cannot draw it, and does not try again.
    const TPagineIsolate pagine(pagina);
    EXPECT_EQ(pagine.Pagine(), 1);
    TImmaginePagina img;
    EXPECT_FALSE(pagine.Disegna(0, 72, img));
    EXPECT_FALSE(pagine.Disegna(0, 36, img));
  }
  Gabbia::ImpostaLimiti(Gabbia::TLimiti());

  // A small declared size, or none: gigabytes inflated either way.
  for (long dichiarato : {1024L, -1L}) {
    const std::string pdf = Scrivi("incorporato.pdf", Bombe::Pdf(0, 4096, dichiarato));
    ASSERT_LT(fs::file_size(pdf), 8u << 20);
    const TLetturaReferto l = LeggiDocumentoIsolato(pdf, r, motivo);
    EXPECT_FALSE(r.strutturato);
#ifdef SORBATEL_ASAN
    // (the sanitizer's build has no cap but the resident limit, which ends the reader)
    EXPECT_TRUE(l == TLetturaReferto::NienteRiconosciuto || motivo == Gabbia::kMessaggio) << motivo;
#else
    // The embedded file is given up at its cap; the page, empty, reads nothing.
    EXPECT_EQ(l, TLetturaReferto::NienteRiconosciuto) << motivo;
    EXPECT_EQ(motivo, "");
#endif
  }

  const std::pair<std::string, Cda::TEsito> xml[] = {
      {Bombe::XmlAnnidato(600000), Cda::TEsito::NonValido},
      {Bombe::XmlAnnidato(Cda::kDimensioneMassima / 7 + 10), Cda::TEsito::TroppoGrande},
  };
  for (const auto& [byte, esito] : xml) {
    EXPECT_EQ(LeggiDocumentoIsolato(Scrivi("bomba.xml", byte), r, motivo), TLetturaReferto::NonLeggibile);
    EXPECT_EQ(motivo, Cda::Messaggio(esito));
  }

  rusage uso{};
  ASSERT_EQ(::getrusage(RUSAGE_CHILDREN, &uso), 0);
  EXPECT_LT(uso.ru_maxrss, 2L * 1024 * 1024) << "KB, the largest reader";
  ASSERT_EQ(::getrusage(RUSAGE_SELF, &uso), 0);
  EXPECT_LT(uso.ru_maxrss, 2L * 1024 * 1024) << "KB, the test itself";
}
