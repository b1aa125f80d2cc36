#include "core/referti/Importazione.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/archive/Archivio.h"
#include "core/common/FileIo.h"
#include "core/common/Percorsi.h"
#include "support/CartellaProva.h"

namespace fs = std::filesystem;

namespace {
TReferto Referto() {
  TReferto r;
  r.paziente = "Nicol\xF2 Rossi";
  r.codFisc = "RSSNCL80A01H501U";
  r.dataPrelievo = "04/03/2025";
  r.dataReferto = "06/03/2025";
  r.numero = "2025/118";
  r.righe = {{"Glicemia", "112", "mg/dL", "70 - 100", false},
             {"Emoglobina", "11,2", "g/dL", "12 - 16", false},
             {"Colesterolo HDL", "55", "mg/dL", "> 40", true},
             {"Nitriti (urine)", "presente", "", "assente", false},
             {"Colore (urine)", "giallo paglierino", "", "", false}};
  return r;
}

TRigaReferto Riga(const char* esame, const char* risultato, const char* um, const char* riferimento) {
  TRigaReferto r;
  r.esame = esame;
  r.risultato = risultato;
  r.um = um;
  r.riferimento = riferimento;
  return r;
}

std::string Leggi(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}
}  // namespace

// Each row becomes a record of the report's data and the row; the outcome
// follows the reading of the result, and only the first attachment is set.
TEST(Importazione, RowsBecomeRecords) {
  const TReferto r = Referto();
  const std::vector<TScheda> schede = SchedeDaReferto(r, "referto 118.pdf");
  ASSERT_EQ(schede.size(), 5u);
  const char* esiti[] = {"FUORI NORMA", "FUORI NORMA", "NELLA NORMA", "FUORI NORMA", ""};
  for (std::size_t i = 0; i < schede.size(); ++i) {
    const TScheda& s = schede[i];
    const TRigaReferto& riga = r.righe[i];
    const std::pair<Campo, std::string> attesi[] = {{Campo::Paziente, "Nicol\xF2 Rossi"},
                                                    {Campo::CodFisc, "RSSNCL80A01H501U"},
                                                    {Campo::NumRef, "2025/118"},
                                                    {Campo::DataRef, "06/03/2025"},
                                                    {Campo::Data, "04/03/2025"},
                                                    {Campo::Esame, riga.esame},
                                                    {Campo::Risultato, riga.risultato},
                                                    {Campo::UM, riga.um},
                                                    {Campo::Rife, riga.riferimento},
                                                    {Campo::Esito, esiti[i]},
                                                    {Campo::Commento, ""},
                                                    {Campo::Firmatario, ""},
                                                    {Campo::Note, ""},
                                                    {Campo::Allarme, "No"},
                                                    {Campo::File01, "referto 118.pdf"},
                                                    {Campo::Desc01, "Referto del laboratorio"},
                                                    {Campo::File02, ""},
                                                    {Campo::Desc02, ""},
                                                    {Campo::File03, ""},
                                                    {Campo::Desc03, ""}};
    for (const auto& [campo, valore] : attesi)
      EXPECT_EQ(s.Leggi(campo), valore) << "row " << i << " " << InfoCampo(campo).nome;
  }
  // Without a copied file no attachment is named, not even its description.
  const TScheda senza = SchedaDaRiga(r, r.righe[0], "");
  EXPECT_EQ(senza.Leggi(Campo::File01), "");
  EXPECT_EQ(senza.Leggi(Campo::Desc01), "");
}

// Each row is read with the report's patient and sampling date and its own
// unit and exam: the outcome stored and the mark printed agree.
TEST(Importazione, RowsReadForThePatient) {
  const char* kSesso = "uomini 13 - 17; donne 12 - 16";
  const struct {
    const char* codFisc;
    const char* data;
    TRigaReferto riga;
    const char* esito;
    const char* segnalazione;
  } casi[] = {
      {"VRDLCU80A41H501K", "04/03/2025", Riga("Emoglobina", "12,5", "g/dL", kSesso), "NELLA NORMA",
       "\xE2\x9C\x93"},
      {"RSSMRA80A01H501U", "04/03/2025", Riga("Emoglobina", "12,5", "g/dL", kSesso), "FUORI NORMA",
       "\xE2\x96\xBC"},
      {" rssmra80a01h501u ", "04/03/2025", Riga("Emoglobina", "12,5", "g/dL", "M 13 - 17 F 12 - 16"),
       "FUORI NORMA", "\xE2\x96\xBC"},
      {"RSSMRA80A01H501X", "04/03/2025", Riga("Emoglobina", "12,5", "g/dL", kSesso), "", ""},
      {"01114601006", "04/03/2025", Riga("Emoglobina", "12,5", "g/dL", kSesso), "", ""},
      // Without a sampling date the sex is still known.
      {"VRDLCU80A41H501K", "", Riga("Emoglobina", "12,5", "g/dL", kSesso), "NELLA NORMA", "\xE2\x9C\x93"},
      {"VRDLCU80A41H501K", "04/03/2025", Riga("Glicemia", "5,5", "mmol/L", "70 - 100 mg/dL"), "NELLA NORMA",
       "\xE2\x9C\x93"},
      {"VRDLCU80A41H501K", "04/03/2025", Riga("Sodio", "140", "mmol/L", "135 - 145 mg/dL"), "", ""},
  };
  for (const auto& c : casi) {
    TReferto r = Referto();
    r.codFisc = c.codFisc;
    r.dataPrelievo = c.data;
    r.righe = {c.riga};
    const std::string caso = std::string(c.codFisc) + " " + c.riga.esame + " " + c.riga.riferimento;
    EXPECT_EQ(SchedaDaRiga(r, c.riga, "").Leggi(Campo::Esito), c.esito) << caso;
    const std::string testo = TestoReferto(r);
    const std::string riga = testo.substr(testo.rfind(';') + 1);
    EXPECT_EQ(riga, c.segnalazione + std::string("\n")) << caso;
  }
}

TEST(Importazione, OutcomeOfEachReading) {
  const std::pair<TValutazione, const char*> casi[] = {{TValutazione::Inferiore, "FUORI NORMA"},
                                                       {TValutazione::Superiore, "FUORI NORMA"},
                                                       {TValutazione::Difforme, "FUORI NORMA"},
                                                       {TValutazione::Nella, "NELLA NORMA"},
                                                       {TValutazione::NonValutabile, ""}};
  for (const auto& [v, esito] : casi) EXPECT_EQ(EsitoDaValutazione(v), esito);
}

// The laboratory's own verdict comes before our reading of the reference;
// without one, the reading decides. Critical rows are alarming, and the
// report's signer goes into every record.
TEST(Importazione, LabVerdictSignerAndAlarm) {
  const struct {
    const char* segno;
    const char* risultato;
    bool critico;
    const char* esito;
    const char* allarme;
  } casi[] = {
      {"", "112", false, "FUORI NORMA", "No"},
      {"", "90", false, "NELLA NORMA", "No"},
      {"N", "112", false, "NELLA NORMA", "No"},
      {"H", "90", false, "FUORI NORMA", "No"},
      {"L", "90", false, "FUORI NORMA", "No"},
      {"A", "90", false, "FUORI NORMA", "No"},
      {"*", "90", false, "FUORI NORMA", "No"},
      {"HH", "400", true, "FUORI NORMA", "S\xEC"},
      {"LL", "20", true, "FUORI NORMA", "S\xEC"},
      {"AA", "positivo", true, "FUORI NORMA", "S\xEC"},
      {"", "positivo", false, "", "No"},
      // An antibiogram's verdict on the isolate is the outcome in words.
      {"S", "112", false, "Sensibile", "No"},
      {"I", "90", false, "Intermedio", "No"},
      {"R", "90", false, "Resistente", "No"},
  };
  TReferto r = Referto();
  r.firmatario = "Dott.ssa Anna Bianchi";
  for (const auto& c : casi) {
    TRigaReferto riga{"Glicemia", c.risultato, "mg/dL", "70 - 100", false};
    riga.segnoLab = c.segno;
    riga.critico = c.critico;
    const TScheda s = SchedaDaRiga(r, riga, "");
    EXPECT_EQ(s.Leggi(Campo::Esito), c.esito) << c.segno << " " << c.risultato;
    EXPECT_EQ(s.Leggi(Campo::Allarme), c.allarme) << c.segno;
    EXPECT_EQ(s.Leggi(Campo::Firmatario), "Dott.ssa Anna Bianchi");
  }
}

TEST(Importazione, LabVerdictAgainstOurReading) {
  using V = TValutazione;
  const struct {
    const char* segno;
    V lettura;
    bool discorde;
  } casi[] = {
      {"", V::Superiore, false},
      {"N", V::NonValutabile, false},
      {"N", V::Nella, false},
      {"N", V::Superiore, true},
      {"N", V::Difforme, true},
      {"H", V::Superiore, false},
      {"H", V::Nella, true},
      {"HH", V::Inferiore, true},
      {"L", V::Inferiore, false},
      {"LL", V::Superiore, true},
      {"L", V::Nella, true},
      {"A", V::Difforme, false},
      {"A", V::Superiore, false},
      {"AA", V::Nella, true},
      {"*", V::Nella, true},
      {"H", V::NonValutabile, false},
      // Breakpoints, not the patient's reference: never against our reading.
      {"R", V::Nella, false},
      {"S", V::Superiore, false},
      {"I", V::Nella, false},
  };
  for (const auto& c : casi)
    EXPECT_EQ(VerdettoDiscorde(c.segno, c.lettura), c.discorde)
        << c.segno << " " << static_cast<int>(c.lettura);
}

// The record screen's checks and messages, the report's data before the
// rows, the dates as real dates; never the outcome, which is derived.
TEST(Importazione, ChecksBeforeImport) {
  const std::string manca = "Attenzione: per salvare la scheda \xE8 necessario indicare ";
  const struct {
    const char* caso;
    void (*guasta)(TReferto&);
    std::size_t riga;
    Campo campo;
    std::string messaggio;
  } casi[] = {
      {"no patient, empty result too",
       [](TReferto& r) {
         r.paziente = "  ";
         r.righe[2].risultato = "";
       },
       0, Campo::Paziente, manca + "il nome del paziente."},
      {"15-char code", [](TReferto& r) { r.codFisc = "RSSNCL80A01H501"; }, 0, Campo::CodFisc,
       "Attenzione: il codice fiscale deve essere composto da 16 caratteri alfanumerici."},
      {"no number", [](TReferto& r) { r.numero = ""; }, 0, Campo::NumRef, manca + "il numero del referto."},
      {"no sampling date", [](TReferto& r) { r.dataPrelievo = ""; }, 0, Campo::Data,
       manca + "la data del prelievo."},
      {"report date not a date",
       [](TReferto& r) {
         r.dataReferto = "31/04/2025";
         r.righe[1].esame = "";
       },
       0, Campo::DataRef,
       "Attenzione: la data del referto non \xE8 valida: indicarla nella forma gg/mm/aaaa."},
      {"sampling date in another form", [](TReferto& r) { r.dataPrelievo = "4/3/2025"; }, 0, Campo::Data,
       "Attenzione: la data del prelievo non \xE8 valida: indicarla nella forma gg/mm/aaaa."},
      {"third row without exam", [](TReferto& r) { r.righe[2].esame = " "; }, 2, Campo::Esame,
       manca + "l'esame clinico effettuato."},
      {"fourth row without result", [](TReferto& r) { r.righe[3].risultato = ""; }, 3, Campo::Risultato,
       manca + "il risultato dell'esame clinico."},
  };
  for (const auto& c : casi) {
    TReferto r = Referto();
    c.guasta(r);
    const auto m = RequisitoMancanteReferto(r);
    ASSERT_TRUE(m) << c.caso;
    EXPECT_EQ(m->riga, c.riga) << c.caso;
    EXPECT_EQ(m->requisito.campo, c.campo) << c.caso;
    EXPECT_EQ(m->requisito.messaggio, c.messaggio) << c.caso;
  }
  // The last row's outcome is empty, and that is no reason to refuse.
  EXPECT_FALSE(RequisitoMancanteReferto(Referto()));
  EXPECT_FALSE(RequisitoMancanteReferto(TReferto{}));
}

class ImportazioneArchivio : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = CartellaProva("sorbatel-imp-");
    Percorsi::ImpostaCartella(dir_.string());
  }
  void TearDown() override {
    FileIo::NessunGuasto();
    fs::remove_all(dir_);
  }
  fs::path Archivio() const { return dir_ / Percorsi::kArchivio; }
  fs::path dir_;
};

// Several records in one write: numbered on from the last whole record,
// over an incomplete tail as a single append is.
TEST_F(ImportazioneArchivio, AppendsAllTogether) {
  auto a = ApriArchivio();
  TScheda prima;
  prima.Scrivi(Campo::Paziente, "Prima");
  a->Accoda(prima);
  a->Chiudi();
  { std::ofstream(Archivio(), std::ios::binary | std::ios::app) << "tail"; }
  a = ApriArchivio();
  const std::vector<TScheda> schede = SchedeDaReferto(Referto(), "r.pdf");
  EXPECT_EQ(a->AccodaTutte(schede), 2);
  EXPECT_EQ(a->Conta(), 6);
  for (int n = 2; n <= 6; ++n) EXPECT_EQ(a->Leggi(n).Byte(), schede[static_cast<std::size_t>(n - 2)].Byte());
  EXPECT_EQ(a->AccodaTutte({}), 7);
  a->Chiudi();
  EXPECT_EQ(fs::file_size(Archivio()), 6 * TScheda::kDimensione);
}

// A write that fails half way, a lock refused or a flush to the device that
// fails leaves the file byte for byte as it was, incomplete tail included.
TEST_F(ImportazioneArchivio, FailureAppendsNothing) {
  {
    auto a = ApriArchivio();
    a->Accoda(SchedaDaRiga(Referto(), Referto().righe[0], ""));
    a->Chiudi();
    std::ofstream(Archivio(), std::ios::binary | std::ios::app) << "tail";
  }
  const std::string prima = Leggi(Archivio());
  for (FileIo::TChiamata chiamata :
       {FileIo::TChiamata::Scrivi, FileIo::TChiamata::Blocca, FileIo::TChiamata::Fsync}) {
    auto a = ApriArchivio();
    FileIo::FallisciChiamata(chiamata, 1);
    EXPECT_THROW(a->AccodaTutte(SchedeDaReferto(Referto(), "r.pdf")), EArchivio);
    FileIo::NessunGuasto();
    a->Chiudi();
    EXPECT_TRUE(Leggi(Archivio()) == prima) << static_cast<int>(chiamata);
  }
}

// A report whose name the records could not hold is refused before anything
// is copied or appended.
TEST_F(ImportazioneArchivio, NameTheRecordsCannotHoldIsRefused) {
  const fs::path pdf = dir_ / "in" / "referto \xE2\x9C\x93.pdf";
  fs::create_directories(pdf.parent_path());
  { std::ofstream(pdf, std::ios::binary) << "%PDF-1.4"; }
  EXPECT_NE(ImportaReferto(Referto(), pdf.string()).find("rinominare il referto"), std::string::npos);
  EXPECT_FALSE(fs::exists(dir_ / Percorsi::kAllegati / pdf.filename()));
  EXPECT_FALSE(fs::exists(Archivio()));
}

// The unattended import: checks, the copy (a same-named file of the same
// content is kept, one of another content stops it), then one append.
TEST_F(ImportazioneArchivio, ImportWithoutQuestions) {
  const fs::path pdf = dir_ / "in" / "referto 118.pdf";
  fs::create_directories(pdf.parent_path());
  { std::ofstream(pdf, std::ios::binary) << "%PDF-1.4 one"; }
  const fs::path copia = dir_ / Percorsi::kAllegati / "referto 118.pdf";

  TReferto senzaNome = Referto();
  senzaNome.paziente.clear();
  EXPECT_EQ(ImportaReferto(senzaNome, pdf.string()),
            "Riga 1: Attenzione: per salvare la scheda \xE8 necessario indicare il nome del paziente.");
  EXPECT_FALSE(fs::exists(copia));
  EXPECT_FALSE(fs::exists(Archivio()));

  EXPECT_EQ(ImportaReferto(Referto(), pdf.string()), "");
  EXPECT_EQ(Leggi(copia), "%PDF-1.4 one");
  EXPECT_EQ(ApriArchivio()->Conta(), 5);
  EXPECT_EQ(ApriArchivio()->Leggi(5).Leggi(Campo::File01), "referto 118.pdf");

  // The same report again: the folder's copy serves.
  EXPECT_EQ(ImportaReferto(Referto(), pdf.string()), "");
  EXPECT_EQ(ApriArchivio()->Conta(), 10);

  // Another report of that name never replaces the first one's file.
  { std::ofstream(pdf, std::ios::binary) << "%PDF-1.4 two"; }
  EXPECT_NE(ImportaReferto(Referto(), pdf.string()).find("stesso nome (referto 118.pdf)"), std::string::npos);
  EXPECT_EQ(Leggi(copia), "%PDF-1.4 one");
  EXPECT_EQ(ApriArchivio()->Conta(), 10);

  // An archive that cannot be written: the failure surfaces, nothing is added.
  const std::string prima = Leggi(Archivio());
  fs::remove(copia);
  FileIo::FallisciChiamata(FileIo::TChiamata::Scrivi, 2);  // the copy writes once, then the archive
  EXPECT_THROW(ImportaReferto(Referto(), pdf.string()), EArchivio);
  FileIo::NessunGuasto();
  EXPECT_TRUE(Leggi(Archivio()) == prima);
}

// A report already imported is recognised row by row: same fiscal code,
// sampling date, exam and result, whatever the case; a different result,
// day or patient is a new row.
TEST_F(ImportazioneArchivio, RecognisesRowsAlreadyInTheArchive) {
  {
    auto a = ApriArchivio();
    TReferto vecchio = Referto();
    vecchio.righe.resize(3);
    vecchio.righe[1].esame = "EMOGLOBINA";
    vecchio.numero = "altro";
    a->AccodaTutte(SchedeDaReferto(vecchio, "vecchio.pdf"));
    TReferto altroGiorno = Referto();
    altroGiorno.dataPrelievo = "05/03/2025";
    a->Accoda(SchedaDaRiga(altroGiorno, altroGiorno.righe[3], ""));
    TReferto altroPaziente = Referto();
    altroPaziente.codFisc = "VRDLCU85T52F205Z";
    a->Accoda(SchedaDaRiga(altroPaziente, altroPaziente.righe[4], ""));
    a->Chiudi();
  }
  TReferto nuovo = Referto();
  nuovo.codFisc = "rssncl80a01h501u";
  nuovo.righe[2].risultato = "56";
  const std::vector<bool> attese = {true, true, false, false, false};
  EXPECT_EQ(RigheGiaInArchivio(nuovo, *ApriArchivio()), attese);
  EXPECT_TRUE(RigheGiaInArchivio(TReferto{}, *ApriArchivio()).empty());
}

// "Nessun esame riconosciuto" says the cause the reading met; the OCR
// package is named only when it is really missing.
TEST(Importazione, NothingRecognisedSaysWhy) {
  auto referto = [](int pagine, int immagini, bool illegibile, bool senzaOcr) {
    TReferto r;
    r.pagine = pagine;
    r.pagineImmagine = immagini;
    r.testoIllegibile = illegibile;
    r.ocrMancante = senzaOcr;
    return r;
  };
  const std::pair<TReferto, const char*> casi[] = {
      {referto(1, 0, false, false), "nella pagina non \xE8 stata trovata una tabella di esami"},
      {referto(3, 1, false, false), "nelle 3 pagine lette non \xE8 stata trovata una tabella di esami"},
      {referto(2, 2, false, false),
       "le pagine sono immagini e nella loro lettura non \xE8 stata trovata una tabella di esami"},
      {referto(1, 1, false, false),
       "la pagina \xE8 un'immagine e nella sua lettura non \xE8 stata trovata una tabella di esami"},
      {referto(1, 1, true, false),
       "il testo del PDF non \xE8 leggibile e, letto come immagine, non mostra una tabella di esami"},
      {referto(2, 2, false, true),
       "le pagine sono immagini e la lettura dei testi in italiano (tesseract-ocr-ita) non \xE8 installata"},
      {referto(1, 1, true, true),
       "la pagina \xE8 un'immagine e la lettura dei testi in italiano (tesseract-ocr-ita) non \xE8 "
       "installata"},
      {referto(0, 0, false, false), "il documento non ha pagine"},
  };
  for (const auto& [r, causa] : casi)
    EXPECT_EQ(TestoNienteRiconosciuto(r),
              std::string("nel referto non \xE8 stato riconosciuto nessun esame: ") + causa);
}
