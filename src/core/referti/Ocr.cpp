#include "core/referti/Ocr.h"

#include <leptonica/allheaders.h>
#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <tuple>

#include "core/checks/Identificativi.h"
#include "core/referti/Pix.h"
#include "core/referti/Pulizia.h"
#include "core/referti/Testi.h"

namespace Ocr {

namespace {
std::string& Cartella() {
  static std::string c;
  return c;
}

// Below these the orientation found is a guess, and the page is read as it lies.
constexpr float kFiduciaOsd = 2.0f;
// Below this the orientation found gives way to the letters' shapes when they
// firmly say otherwise: two blurred photographed pages, upright, were found
// upside down at 2.1, while pages truly upside down were found so at 5.2 and
// over.
constexpr float kFiduciaOsdSicura = 5.0f;
// Leptonica's: the confidence one way, and how many times the other way's it
// must be (a little below its own defaults, 8 and 2.5, which leave an
// upside-down page of a few lines undecided).
constexpr float kFiduciaLeptonica = 6.0f, kRapportoLeptonica = 2.0f;
// A word read with less confidence than this (0-100) is read a second time,
// enlarged so much.
constexpr float kFiduciaParola = 60.0f, kIngrandimento = 1.5f;
// At most this many words of a page are read again, the least sure first: a
// noisy photo has hundreds of doubtful specks, and reading each again would
// cost more than the page's reading itself.
constexpr size_t kRilettureMassime = 60;
// Below this confidence a lone i, l or ! is a rule's remnant guessed at (a
// letter alone is read with more, and is rarely a word of a report anyway).
constexpr float kFiduciaBarra = 75.0f;
// Ink on the page read (paper made white): any grey a quarter dark, so that
// a faint stroke still counts.
constexpr int kGrigioInchiostro = 192;
// A box is cut only where the blank it holds at one side is wider than this
// share of its height (a blank wider than most letters).
constexpr double kBiancoInParola = 0.6;
// A decimal point or comma OCR lost, as found in a number's ink: a mark no
// wider nor taller than this share of the digits' height, its foot within
// the second share of their foot, standing between two digits; a comma's
// tail reaches below their foot by the third share at least.
constexpr double kPuntoMassimo = 0.35, kPiedePunto = 0.15, kCodaVirgola = 0.12;
// A mark smaller than this share of the digits' height either way is a speck;
// a comma stands up to the second share tall, its tail included.
constexpr double kPuntoMinimo = 0.1, kVirgolaMassima = 0.45;
// A dash is narrower than this (inches): an em dash in 12-point type is a
// sixth of an inch; a leader line runs over several characters.
constexpr double kTrattinoMassimo = 0.18;
// A range's dash OCR lost, as found in the blank between two numbers: a mark
// at least this share of the figures' height wide, at most the second share
// tall and at most the third share of its width; its middle within the
// fourth and fifth shares of their height below their top (a hyphen's stands
// at about 0.6).
constexpr double kTrattinoLargo = 0.2, kTrattinoAlto = 0.25, kTrattinoSnello = 0.5, kTrattinoSopra = 0.3,
                 kTrattinoSotto = 0.8;
// A word at least this many times as tall as the page's usual word of
// letters or figures holds two lines of a cell read as one.
constexpr double kDueRighe = 1.7;
// Digits fewer pixels tall than this do not tell a point from a speck.
constexpr int kAltezzaPunto = 8;
// A row of a word's box inked over this share of its width is a rule's, and
// so are the kBordoRiga pixel rows each side of it.
constexpr double kRigaPiena = 0.9;
constexpr int kBordoRiga = 2;
// A word of letters or figures whose ink is lower than this share of the
// page's usual word is none: a lower-case word without ascenders stands at
// about 0.7 of it, one in a note's small print at 0.4 and more; rules' remains
// and letters' tops read again stand at a quarter and less.
constexpr double kPiatta = 0.3;
// A dash's middle lies lower than this share of its line's letters' height
// below their top, and higher than this share above their bottom (a hyphen
// stands at about 0.6 and 0.4, with figures; a dash for no value alike).
constexpr double kSopraTrattino = 0.25, kSottoTrattino = 0.1;

// Letters and figures, accented letters too (UTF-8 "\xC3..."), not dashes or
// other signs.
bool DiLettere(const std::string& parola) {
  return std::any_of(parola.begin(), parola.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || static_cast<unsigned char>(c) == 0xC3;
  });
}
}  // namespace

// How a page read was set flat, upright and straight, and its scale.
struct TLettore::TRitorno {
  Pulizia::TRitorno pulizia;
  double scala = 1;  // points per pixel
  void Riquadro(double x0, double y0, double x1, double y1, double& a0, double& b0, double& a1,
                double& b1) const {
    const double xs[] = {x0, x1}, ys[] = {y0, y1};
    a0 = b0 = 1e300;
    a1 = b1 = -1e300;
    for (double x : xs)
      for (double y : ys) {
        double xo = 0, yo = 0;
        pulizia.Punto(x, y, xo, yo);
        a0 = std::min(a0, xo);
        a1 = std::max(a1, xo);
        b0 = std::min(b0, yo);
        b1 = std::max(b1, yo);
      }
  }
};

void ImpostaDati(const std::string& cartella) { Cartella() = cartella; }
const std::string& Dati() { return Cartella(); }

struct TLettore::TDati {
  tesseract::TessBaseAPI api;
  tesseract::TessBaseAPI osd;  // the orientation data, when installed
  bool pronto = false, osdPronto = false;
  int righe = 0;                                             // printed lines read so far, for their numbers
  std::map<int, TRitorno> ritorni;                           // how each page read was turned and straightened
  std::map<int, std::vector<Rigature::TSegmento>> rigature;  // each page's, in points
};

namespace {
// Tesseract's and Leptonica's own messages go nowhere: a page they cannot
// read says so through what is returned.
void Zitto(const char*) {}
#ifdef _WIN32
constexpr const char* kNessunFile = "nul";
#else
constexpr const char* kNessunFile = "/dev/null";
#endif
}  // namespace

TLettore::TLettore() : d_(std::make_unique<TDati>()) {
  const std::string& cartella = Cartella();
  // Tesseract complains on the terminal about missing data: look first.
  if (!cartella.empty() && !std::filesystem::exists(std::filesystem::path(cartella) / "ita.traineddata"))
    return;
  setMsgSeverity(L_SEVERITY_NONE);
  leptSetStderrHandler(Zitto);
  std::vector<std::string> nomi = {"debug_file"}, valori = {kNessunFile};
  d_->pronto = d_->api.Init(cartella.empty() ? nullptr : cartella.c_str(), "ita", tesseract::OEM_LSTM_ONLY,
                            nullptr, 0, &nomi, &valori, false) == 0;
  if (!d_->pronto) return;
  // Where the language was found, the orientation data is looked for.
  const std::filesystem::path dati(d_->api.GetDatapath() ? d_->api.GetDatapath() : "");
  std::error_code errore;
  if (std::filesystem::exists(dati / "osd.traineddata", errore)) {
    d_->osdPronto = d_->osd.Init(dati.string().c_str(), "osd", tesseract::OEM_TESSERACT_ONLY, nullptr, 0,
                                 &nomi, &valori, false) == 0;
    if (d_->osdPronto) d_->osd.SetPageSegMode(tesseract::PSM_OSD_ONLY);
  }
}

TLettore::~TLettore() {
  if (d_->osdPronto) d_->osd.End();
  if (d_->pronto) d_->api.End();
}

bool TLettore::Pronto() const { return d_->pronto; }

namespace {

// The middle value of some (0 for none).
template <typename T>
double Mediana(std::vector<T> v) {
  if (v.empty()) return 0;
  std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
  return static_cast<double>(v[v.size() / 2]);
}

// Quarter turns clockwise that set the page upright; 0 when unsure.
int QuartiPerRaddrizzare(tesseract::TessBaseAPI* osd, PIX* grigia, PIX* binaria) {
  TVerso v;
  if (osd) {
    osd->SetImage(grigia);
    const char* scrittura = nullptr;
    float fiduciaScrittura = 0;
    v.osd = true;
    v.trovato = osd->DetectOrientationScript(&v.gradi, &v.fiducia, &scrittura, &fiduciaScrittura);
    osd->Clear();
    if (v.trovato && v.fiducia >= kFiduciaOsdSicura) return Ocr::QuartiPerRaddrizzare(v);
  }
  v.lettere = pixOrientDetect(binaria, &v.su, &v.sinistra, 0, 0) == 0;
  return Ocr::QuartiPerRaddrizzare(v);
}

// A letter as Tesseract read it, with its box in pixels.
struct TSegno {
  std::string utf8;
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};
// A word's baseline, in pixels; both ends equal when unknown.
struct TRetta {
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

// Tesseract's Italian model reads the micro sign as a u (or a U): one before a
// unit's letters whose stroke goes below the line by more than this share of
// its height has a micro's tail (a u sits on the line, within a pixel or two:
// under a tenth of its height; a micro's tail reaches a fifth and more).
constexpr double kCodaMicro = 0.14;

// A u between these letters is where a unit's micro stands: before its
// letters (g, m, U, I, L), at the start, after a slash or a power.
bool PostoDaMicro(const std::string& prima, const std::string& dopo) {
  return (dopo == "g" || dopo == "m" || dopo == "U" || dopo == "I" || dopo == "L") &&
         (prima.empty() || prima == "/" || (prima[0] >= '0' && prima[0] <= '9'));
}

// Each u of a word (UTF-8) in a micro's place written as the micro sign.
std::string MicroAlPosto(const std::string& parola) {
  std::string r;
  for (size_t i = 0; i < parola.size(); ++i) {
    const bool micro = (parola[i] == 'u' || parola[i] == 'U') && i + 1 < parola.size() &&
                       PostoDaMicro(i > 0 ? parola.substr(i - 1, 1) : std::string(), parola.substr(i + 1, 1));
    r += micro ? std::string("\xC2\xB5") : parola.substr(i, 1);
  }
  return r;
}

// The word spelt from its letters, each u with a micro's tail in a unit's
// place ("ug/dL", "10^3/uL", "uUI/mL") written as the micro sign; empty when
// there is none.
std::string ConMicro(const std::vector<TSegno>& segni, const TRetta& base) {
  std::string r;
  bool trovato = false;
  for (size_t i = 0; i < segni.size(); ++i) {
    const TSegno& s = segni[i];
    bool micro = false;
    if ((s.utf8 == "u" || s.utf8 == "U") && base.x2 != base.x1 && i + 1 < segni.size()) {
      const bool unita = PostoDaMicro(i > 0 ? segni[i - 1].utf8 : std::string(), segni[i + 1].utf8);
      const double x = (s.x0 + s.x1) / 2.0;
      const double linea = base.y1 + double(base.y2 - base.y1) * (x - base.x1) / double(base.x2 - base.x1);
      micro = unita && s.y1 - linea > kCodaMicro * (s.y1 - s.y0);
    }
    r += micro ? "\xC2\xB5" : s.utf8;
    trovato = trovato || micro;
  }
  return trovato ? r : std::string();
}

}  // namespace

int QuartiPerRaddrizzare(const TVerso& v) {
  // The orientation data unsure or finding nothing to go by (a page of a few
  // lines, a blurred or noisy scan): the letters' shapes are trusted to tell a
  // page upside down, not one lying on its side, which they then guess at (a
  // photographed sheet's few lines were turned sideways and read as nonsense,
  // slowly). The letters' shapes are Leptonica's ascenders and descenders.
  l_int32 orientamento = L_TEXT_ORIENT_UNKNOWN;
  if (!v.lettere ||
      makeOrientDecision(v.su, v.sinistra, kFiduciaLeptonica, kRapportoLeptonica, &orientamento, 0) != 0)
    orientamento = L_TEXT_ORIENT_UNKNOWN;
  if (v.osd && v.trovato && v.fiducia >= kFiduciaOsd && v.gradi % 90 == 0) {
    const int quarti = ((360 - v.gradi) / 90) % 4;
    // The data only fairly sure, the letters firmly upright or upside down the
    // other way: the letters tell up from down (the data's turn is kept for
    // anything the letters leave undecided).
    if (v.fiducia < kFiduciaOsdSicura) {
      if (orientamento == L_TEXT_ORIENT_UP && quarti != 0) return 0;
      if (orientamento == L_TEXT_ORIENT_DOWN && quarti != 2) return 2;
    }
    return quarti;
  }
  const bool soloCapovolta = v.osd;
  switch (orientamento) {
    case L_TEXT_ORIENT_DOWN:
      return 2;
    case L_TEXT_ORIENT_LEFT:  // the lines' tops face left: a quarter turn clockwise
      return soloCapovolta ? 0 : 1;
    case L_TEXT_ORIENT_RIGHT:
      return soloCapovolta ? 0 : 3;
    default:
      return 0;
  }
}

bool TLettore::HaLetto(int pagina) const { return d_->ritorni.count(pagina) > 0; }

const std::vector<Rigature::TSegmento>& TLettore::Rigature(int pagina) const {
  static const std::vector<Rigature::TSegmento> nessuna;
  const auto it = d_->rigature.find(pagina);
  return it == d_->rigature.end() ? nessuna : it->second;
}

void TLettore::SullaPagina(TRiquadro& r) const {
  const auto it = d_->ritorni.find(r.pagina);
  if (it == d_->ritorni.end()) return;
  const TRitorno& t = it->second;
  t.Riquadro(r.x0 / t.scala, r.y0 / t.scala, r.x1 / t.scala, r.y1 / t.scala, r.x0, r.y0, r.x1, r.y1);
  r.x0 *= t.scala;
  r.y0 *= t.scala;
  r.x1 *= t.scala;
  r.y1 *= t.scala;
}

void TLettore::Leggi(const unsigned char* pixel, int largo, int alto, int bytePerRiga, double dpi, int pagina,
                     std::vector<TParolaReferto>& parole) {
  if (!d_->pronto || largo <= 0 || alto <= 0 || !(dpi > 0)) return;
  tesseract::TessBaseAPI* osd = d_->osdPronto ? &d_->osd : nullptr;
  Pulizia::TPagina pulita;
  if (!Pulizia::Pulisci(
          pixel, largo, alto, bytePerRiga, dpi,
          [osd](PIX* g, PIX* b) { return QuartiPerRaddrizzare(osd, g, b); }, pulita))
    return;
  TRitorno& ritorno = d_->ritorni[pagina];
  ritorno.pulizia = pulita.ritorno;
  ritorno.scala = 72.0 / dpi;
  PIX* const daLeggere = pulita.DaLeggere();
  auto& segmenti = d_->rigature[pagina];
  segmenti = pulita.rigature;
  for (Rigature::TSegmento& r : segmenti) {
    r.x0 *= ritorno.scala;
    r.y0 *= ritorno.scala;
    r.x1 *= ritorno.scala;
    r.y1 *= ritorno.scala;
    r.spessore *= ritorno.scala;
  }

  auto& api = d_->api;
  // Tables are sparse, their columns far apart: read as one block, a row is one
  // line across the columns, in their order, which automatic layout would
  // split into a block per column.
  api.SetPageSegMode(tesseract::PSM_SINGLE_BLOCK);
  api.SetImage(daLeggere);
  // Tesseract takes nothing below 70 dpi for a resolution.
  api.SetSourceResolution(std::max(70, static_cast<int>(dpi)));
  if (api.Recognize(nullptr) != 0) {
    api.Clear();
    return;
  }
  struct TLetta {
    std::string utf8;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0, riga = 0;
    float fiducia = 0;
    bool micro = false;  // a u in it had a micro's tail
  };
  std::vector<TLetta> lette;
  std::unique_ptr<tesseract::ResultIterator> it(api.GetIterator());
  if (it) {
    int riga = d_->righe;
    // Letter by letter, to tell a micro sign from a u by its tail.
    std::vector<TSegno> segni;
    TRetta base;
    bool inParola = false;
    const auto chiudi = [&] {
      if (!inParola || segni.empty()) return segni.clear();
      std::string micro = ConMicro(segni, base);
      if (!micro.empty()) {
        lette.back().utf8 = std::move(micro);
        lette.back().micro = true;
      }
      segni.clear();
    };
    do {
      if (it->IsAtBeginningOf(tesseract::RIL_WORD)) {
        chiudi();
        if (it->IsAtBeginningOf(tesseract::RIL_TEXTLINE)) riga = ++d_->righe;
        std::unique_ptr<char[]> testo(it->GetUTF8Text(tesseract::RIL_WORD));
        TLetta l;
        inParola = testo && it->BoundingBox(tesseract::RIL_WORD, &l.x0, &l.y0, &l.x1, &l.y1);
        if (!inParola) continue;
        l.utf8 = testo.get();
        l.riga = riga;
        l.fiducia = it->Confidence(tesseract::RIL_WORD);
        lette.push_back(std::move(l));
        if (!it->Baseline(tesseract::RIL_WORD, &base.x1, &base.y1, &base.x2, &base.y2)) base = {};
      }
      if (!inParola) continue;
      std::unique_ptr<char[]> segno(it->GetUTF8Text(tesseract::RIL_SYMBOL));
      TSegno s;
      if (!segno || !it->BoundingBox(tesseract::RIL_SYMBOL, &s.x0, &s.y0, &s.x1, &s.y1)) {
        inParola = false;  // the word as Tesseract gave it
        segni.clear();
        continue;
      }
      s.utf8 = segno.get();
      segni.push_back(std::move(s));
    } while (it->Next(tesseract::RIL_SYMBOL));
    chiudi();
  }
  api.Clear();
  const l_uint32* dati = pixGetData(daLeggere);
  const int wpl = pixGetWpl(daLeggere), w = static_cast<int>(pixGetWidth(daLeggere)),
            h = static_cast<int>(pixGetHeight(daLeggere));
  const bool grigia = pixGetDepth(daLeggere) == 8;
  const std::function<bool(int, int)> inchiostro = [&](int x, int y) {
    return x >= 0 && y >= 0 && x < w && y < h &&
           GET_DATA_BYTE(dati + static_cast<size_t>(y) * static_cast<size_t>(wpl), x) < kGrigioInchiostro;
  };
  if (grigia)
    for (TLetta& l : lette) StringiAllInchiostro(inchiostro, l.y0, l.y1, l.x0, l.x1);

  // Two lines of one cell read as one ("Set]" where "[ M: 4.50 - 5.90" stands
  // over "F: 3.80 - 5.20 ]"), their words as tall as both: a run of such
  // words is read again alone as a block, each of its lines a line of the
  // page. Kept as read unless the block reads as two lines or more. Scans
  // only (see below).
  // The page's height of a word of letters or figures.
  const auto altezzaUsuale = [&] {
    std::vector<int> altezze;
    for (const TLetta& l : lette)
      if (DiLettere(l.utf8)) altezze.push_back(l.y1 - l.y0);
    return Mediana(std::move(altezze));
  };
  {
    const double usuale = altezzaUsuale();
    // Not on a photo: its blurred boxes grow tall over specks and a rule's
    // remains without holding two lines, and read again they gave words of
    // two rows run together (four photos: 6 rows lost, 2 invented).
    const bool foto = pulita.ritorno.prospettiva;
    const auto doppia = [&](const TLetta& l) {
      return !foto && usuale > 0 && l.y1 - l.y0 >= kDueRighe * usuale;
    };
    api.SetPageSegMode(tesseract::PSM_SINGLE_BLOCK);
    std::vector<TLetta> rilette;
    for (size_t i = 0; i < lette.size();) {
      size_t fine = i;
      while (fine < lette.size() && lette[fine].riga == lette[i].riga && doppia(lette[fine])) ++fine;
      if (fine == i) {
        rilette.push_back(std::move(lette[i++]));
        continue;
      }
      int x0 = lette[i].x0, y0 = lette[i].y0, x1 = lette[i].x1, y1 = lette[i].y1;
      for (size_t k = i; k < fine; ++k)
        x0 = std::min(x0, lette[k].x0), y0 = std::min(y0, lette[k].y0), x1 = std::max(x1, lette[k].x1),
        y1 = std::max(y1, lette[k].y1);
      const int margine = std::max(4, (y1 - y0) / 6);
      x0 = std::max(0, x0 - margine), y0 = std::max(0, y0 - margine);
      BOX* box = boxCreate(x0, y0, x1 - x0 + margine, y1 - y0 + margine);
      TPix ritaglio(box ? pixClipRectangle(daLeggere, box, nullptr) : nullptr);
      if (box) boxDestroy(&box);
      std::vector<TLetta> nuove;
      int righe = 0;
      if (ritaglio.p) {
        api.SetImage(ritaglio.p);
        api.SetSourceResolution(std::max(70, static_cast<int>(dpi)));
        if (api.Recognize(nullptr) == 0) {
          std::unique_ptr<tesseract::ResultIterator> r(api.GetIterator());
          if (r) do {
              std::unique_ptr<char[]> testo(r->GetUTF8Text(tesseract::RIL_WORD));
              TLetta n;
              if (!testo || !r->BoundingBox(tesseract::RIL_WORD, &n.x0, &n.y0, &n.x1, &n.y1)) continue;
              if (r->IsAtBeginningOf(tesseract::RIL_TEXTLINE) || nuove.empty()) ++righe;
              n.utf8 = testo.get();
              n.x0 += x0, n.x1 += x0, n.y0 += y0, n.y1 += y0;
              n.riga = righe;
              n.fiducia = r->Confidence(tesseract::RIL_WORD);
              nuove.push_back(std::move(n));
            } while (r->Next(tesseract::RIL_WORD));
        }
        api.Clear();
      }
      if (righe < 2) {
        for (size_t k = i; k < fine; ++k) rilette.push_back(std::move(lette[k]));
      } else {
        const int prima = d_->righe;
        for (TLetta& n : nuove) {
          n.riga += prima;
          if (grigia) StringiAllInchiostro(inchiostro, n.y0, n.y1, n.x0, n.x1);
          rilette.push_back(std::move(n));
        }
        d_->righe += righe;
      }
      i = fine;
    }
    lette = std::move(rilette);
  }

  // A word read with little confidence is read again alone as a line, a little
  // enlarged: without the rest of the row the model guesses less from it.
  api.SetPageSegMode(tesseract::PSM_SINGLE_LINE);
  std::vector<TLetta*> dubbie;
  for (TLetta& l : lette)
    if (l.fiducia < kFiduciaParola) dubbie.push_back(&l);
  std::stable_sort(dubbie.begin(), dubbie.end(),
                   [](const TLetta* a, const TLetta* b) { return a->fiducia < b->fiducia; });
  if (dubbie.size() > kRilettureMassime) dubbie.resize(kRilettureMassime);
  for (TLetta* dubbia : dubbie) {
    TLetta& l = *dubbia;
    const int margine = std::max(4, (l.y1 - l.y0) / 3);
    BOX* box =
        boxCreate(l.x0 - margine, l.y0 - margine, l.x1 - l.x0 + 2 * margine, l.y1 - l.y0 + 2 * margine);
    TPix ritaglio(box ? pixClipRectangle(daLeggere, box, nullptr) : nullptr);
    if (box) boxDestroy(&box);
    if (!ritaglio.p) continue;
    TPix grande(pixScale(ritaglio.p, kIngrandimento, kIngrandimento));
    if (!grande.p) continue;
    api.SetImage(grande.p);
    api.SetSourceResolution(std::max(70, static_cast<int>(kIngrandimento * dpi)));
    std::unique_ptr<char[]> testo(api.GetUTF8Text());
    const int fiducia = api.MeanTextConf();
    api.Clear();
    if (!testo) continue;
    std::string nuovo = testo.get();
    while (!nuovo.empty() && static_cast<unsigned char>(nuovo.back()) <= ' ') nuovo.pop_back();
    if (nuovo.empty() || nuovo.find('\n') != std::string::npos || fiducia < l.fiducia + 10) continue;
    // A micro read as a u again: the tail seen on the page stands.
    if (l.micro) nuovo = MicroAlPosto(nuovo);
    l.utf8 = nuovo;
    l.fiducia = static_cast<float>(fiducia);
  }
  // A decimal comma or point the reading left out, where the picture shows it.
  if (grigia)
    for (TLetta& l : lette) l.utf8 = PuntoPerso(l.utf8, inchiostro, l.x0, l.y0, l.x1, l.y1);

  // What was read as one word may be read again as several ("0,2-1,5" as
  // "0,2 - 1,5"): each takes its share of the box, by its letters.
  std::vector<TLetta> divise;
  for (TLetta& l : lette) {
    if (l.utf8.find(' ') == std::string::npos) {
      divise.push_back(std::move(l));
      continue;
    }
    std::vector<std::string> parti;
    std::string parte;
    for (char c : l.utf8 + ' ') {
      if (c != ' ') {
        parte.push_back(c);
      } else if (!parte.empty()) {
        parti.push_back(parte);
        parte.clear();
      }
    }
    size_t lettere = parti.size() - 1;  // the blanks between
    for (const auto& p : parti) lettere += p.size();
    const double passo = double(l.x1 - l.x0) / std::max<size_t>(lettere, 1);
    size_t prima = 0;
    for (const auto& p : parti) {
      TLetta d = l;
      d.utf8 = p;
      d.x0 = l.x0 + static_cast<int>(prima * passo);
      d.x1 = l.x0 + static_cast<int>((prima + p.size()) * passo);
      prima += p.size() + 1;
      divise.push_back(std::move(d));
    }
  }
  lette = std::move(divise);

  // A word read twice over one place: one kept.
  {
    std::vector<TParolaLetta> viste;
    viste.reserve(lette.size());
    for (const TLetta& l : lette) viste.push_back({l.utf8, l.riga, l.x0, l.x1, l.fiducia});
    const std::vector<bool> doppia = LetteDueVolte(viste);
    std::vector<TLetta> uniche;
    for (size_t i = 0; i < lette.size(); ++i)
      if (!doppia[i]) uniche.push_back(std::move(lette[i]));
    lette = std::move(uniche);
  }

  // The page's height of a word, for telling a word too flat to be one.
  const double altezzaParola = altezzaUsuale();

  // Each line's usual top and bottom of its words of letters and figures.
  std::map<int, std::pair<double, double>> fasce;
  {
    std::map<int, std::pair<std::vector<int>, std::vector<int>>> perRiga;
    for (const TLetta& l : lette)
      if (DiLettere(l.utf8)) {
        perRiga[l.riga].first.push_back(l.y0);
        perRiga[l.riga].second.push_back(l.y1);
      }
    for (auto& [riga, yy] : perRiga)
      fasce[riga] = {Mediana(std::move(yy.first)), Mediana(std::move(yy.second))};
  }

  // Within a line: a long dash taller than wide is a speck or a rule read as
  // a word, and goes; a fiscal code OCR split in two is one word again (its
  // check character says so).
  std::vector<TLetta> pulite;
  for (size_t i = 0; i < lette.size(); ++i) {
    TLetta l = lette[i];
    {
      double x0 = l.x0, x1 = l.x1;
      SenzaLatiCella(l.utf8, x0, x1);
      ParentesiQuadre(l.utf8);
      MaiuscoleSimili(l.utf8);
      l.x0 = static_cast<int>(std::lround(x0));
      l.x1 = static_cast<int>(std::lround(x1));
    }
    // A short run of underscores is a dash the blur set low (a leader line of
    // underscores runs longer); the table reader takes underscores for leaders.
    if (!l.utf8.empty() && l.utf8.find_first_not_of('_') == std::string::npos &&
        l.x1 - l.x0 < kTrattinoMassimo * dpi)
      l.utf8 = "-";
    const bool trattino = l.utf8 == "\xE2\x80\x94" || l.utf8 == "\xE2\x80\x93";
    // A dash is flat: one as tall as it is wide is some other mark misread.
    if (trattino && l.y1 - l.y0 >= l.x1 - l.x0) continue;
    // A bar alone is what is left of a cell's side, never a report's word; a
    // lone i, l or ! read without much confidence is the same bar guessed at.
    if (l.utf8 == "|" || ((l.utf8 == "i" || l.utf8 == "l" || l.utf8 == "!") && l.fiducia < kFiduciaBarra))
      continue;
    {
      TFasciaParola f;
      f.y0 = l.y0;
      f.y1 = l.y1;
      f.altezzaParola = altezzaParola;
      const auto fascia = fasce.find(l.riga);
      if (fascia != fasce.end()) std::tie(f.sopra, f.sotto) = fascia->second;
      if (Scheggia(l.utf8, f)) continue;
    }
    if (!pulite.empty() && pulite.back().riga == l.riga) {
      std::string unito = pulite.back().utf8 + l.utf8;
      for (char& c : unito) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      if (unito.size() == 16 && pulite.back().utf8.size() < 16 && ControllaCodFisc(unito)) {
        TLetta& a = pulite.back();
        a.utf8 = unito;
        a.x0 = std::min(a.x0, l.x0);
        a.y0 = std::min(a.y0, l.y0);
        a.x1 = std::max(a.x1, l.x1);
        a.y1 = std::max(a.y1, l.y1);
        continue;
      }
    }
    pulite.push_back(l);
  }
  lette = std::move(pulite);
  // A range's dash the reading lost between two numbers, where the ink in the
  // blank between them shows it.
  if (grigia) {
    std::vector<TLetta> conTrattini;
    for (TLetta& b : lette) {
      if (!conTrattini.empty()) {
        const TLetta& a = conTrattini.back();
        const auto cifra = [](char c) { return c >= '0' && c <= '9'; };
        TSegnoInchiostro r;
        if (a.riga == b.riga && !a.utf8.empty() && !b.utf8.empty() && cifra(a.utf8.back()) &&
            cifra(b.utf8.front()) && b.x0 > a.x1 &&
            TrattinoPerso(inchiostro, a.x1, b.x0, std::max(a.y0, b.y0), std::min(a.y1, b.y1), r)) {
          TLetta t = a;
          t.utf8 = "-";
          t.x0 = r.x0, t.y0 = r.y0, t.x1 = r.x1, t.y1 = r.y1;
          t.micro = false;
          conTrattini.push_back(std::move(t));
        }
      }
      conTrattini.push_back(std::move(b));
    }
    lette = std::move(conTrattini);
  }
  api.SetPageSegMode(tesseract::PSM_SINGLE_BLOCK);

  const double scala = 72.0 / dpi;
  for (const TLetta& l : lette) {
    TParolaReferto p;
    if (!Testi::ParolaDaUtf8(l.utf8, p.testo)) continue;
    p.x0 = l.x0 * scala;
    p.y0 = l.y0 * scala;
    p.x1 = l.x1 * scala;
    p.y1 = l.y1 * scala;
    p.pagina = pagina;
    p.ocr = true;
    p.riga = l.riga;
    parole.push_back(std::move(p));
  }
}

namespace {

// Which rows of a box [x0, x1) x [y0, y1) may hold letters: a row inked from
// side to side is a rule under the letters or over them (a row of letters has
// gaps between them), and so are the rows its blur greys beside it.
std::vector<bool> RigheDiLettere(const std::function<bool(int x, int y)>& inchiostro, int x0, int y0, int x1,
                                 int y1) {
  std::vector<bool> lettere(static_cast<size_t>(std::max(y1 - y0, 0)), true);
  for (int y = y0; y < y1; ++y) {
    int inchiostrate = 0;
    for (int x = x0; x < x1; ++x) inchiostrate += inchiostro(x, y);
    if (inchiostrate < kRigaPiena * (x1 - x0)) continue;
    for (int k = std::max(y0, y - kBordoRiga); k < std::min(y1, y + kBordoRiga + 1); ++k)
      lettere[static_cast<size_t>(k - y0)] = false;
  }
  return lettere;
}

}  // namespace

void StringiAllInchiostro(const std::function<bool(int x, int y)>& inchiostro, int y0, int y1, int& x0,
                          int& x1) {
  // Rules do not hold the box open.
  const std::vector<bool> lettere = RigheDiLettere(inchiostro, x0, y0, x1, y1);
  auto colonna = [&](int x) {
    for (int y = y0; y < y1; ++y)
      if (lettere[static_cast<size_t>(y - y0)] && inchiostro(x, y)) return true;
    return false;
  };
  int a = x0, b = x1;
  while (a < b && !colonna(a)) ++a;
  if (a == b) return;
  while (!colonna(b - 1)) --b;
  // The blank sides every box has, and letters too faint to tell, stay.
  const double bianco = kBiancoInParola * (y1 - y0);
  if (a - x0 > bianco) x0 = a;
  if (x1 - b > bianco) x1 = b;
}

namespace {

// Whether the number a word holds around position k (its digits and
// separators either side) has a decimal separator already: a number has one.
bool Separato(const std::string& parola, size_t k) {
  const auto parte = [](char c) { return (c >= '0' && c <= '9') || c == '.' || c == ','; };
  for (size_t i = k; i > 0 && parte(parola[i - 1]); --i)
    if (parola[i - 1] == '.' || parola[i - 1] == ',') return true;
  for (size_t i = k; i < parola.size() && parte(parola[i]); ++i)
    if (parola[i] == '.' || parola[i] == ',') return true;
  return false;
}

}  // namespace

std::string PuntoPerso(const std::string& parola, const std::function<bool(int x, int y)>& inchiostro, int x0,
                       int y0, int x1, int y1) {
  const auto cifra = [](char c) { return c >= '0' && c <= '9'; };
  const auto alta = [&](char c) { return cifra(c) || (c >= 'A' && c <= 'Z'); };
  if (parola.size() < 2 || parola.size() > 16 || !std::all_of(parola.begin(), parola.end(), [&](char c) {
        return alta(c) || c == '.' || c == ',' || c == '-' || c == ':';
      }))
    return parola;
  bool cifre = false;
  for (size_t k = 0; k + 1 < parola.size(); ++k) cifre = cifre || (cifra(parola[k]) && cifra(parola[k + 1]));
  if (!cifre) return parola;
  // The box's inked columns in runs, rules left out; each run's top and foot.
  struct TSegno {
    int da, a, sopra, sotto;
  };
  std::vector<TSegno> segni;
  const std::vector<bool> lettere = RigheDiLettere(inchiostro, x0, y0, x1, y1);
  for (int x = x0; x < x1; ++x) {
    int sopra = y1, sotto = y0 - 1;
    for (int y = y0; y < y1; ++y)
      if (lettere[static_cast<size_t>(y - y0)] && inchiostro(x, y))
        sopra = std::min(sopra, y), sotto = std::max(sotto, y);
    if (sotto < sopra) continue;
    if (!segni.empty() && segni.back().a == x) {
      TSegno& g = segni.back();
      g.a = x + 1;
      g.sopra = std::min(g.sopra, sopra);
      g.sotto = std::max(g.sotto, sotto);
    } else {
      segni.push_back({x, x + 1, sopra, sotto});
    }
  }
  // The digits' and capitals' height and foot.
  int alto = 0;
  for (const auto& g : segni) alto = std::max(alto, g.sotto - g.sopra + 1);
  if (alto < kAltezzaPunto) return parola;  // too few pixels to tell a point from a speck
  const auto grande = [&](const TSegno& g) { return g.sotto - g.sopra + 1 > alto * (1 - kPuntoMassimo); };
  std::vector<int> piedi;
  for (const auto& g : segni)
    if (grande(g)) piedi.push_back(g.sotto);
  std::sort(piedi.begin(), piedi.end());
  const int piede = piedi[piedi.size() / 2];
  // A mark begins above the foot (what begins below it is the next line's
  // ink) and is larger than a speck of noise.
  const auto punto = [&](const TSegno& g) {
    const int h = g.sotto - g.sopra + 1, w = g.a - g.da;
    return h <= alto * kVirgolaMassima + 1 && w <= alto * kPuntoMassimo + 1 && h >= alto * kPuntoMinimo &&
           w >= alto * kPuntoMinimo && g.sopra > piede - alto * kPuntoMassimo - 1 && g.sopra < piede &&
           g.sotto >= piede - alto * kPiedePunto;
  };
  // Each character read against the marks in order: a digit or capital one
  // tall mark, a point or comma a mark at the foot, a dash or colon a small
  // mark. A mark at the foot where the next digit was looked for, right after
  // a digit, is the point lost; any other mismatch (two letters' ink run
  // together, a speck) leaves the word as read.
  std::string r;
  size_t j = 0;
  bool trovato = false;
  for (size_t k = 0; k < parola.size(); ++k) {
    const char c = parola[k];
    if (j < segni.size() && cifra(c) && k > 0 && cifra(parola[k - 1]) && !trovato && punto(segni[j]) &&
        !Separato(parola, k)) {
      r += segni[j].sotto > piede + alto * kCodaVirgola ? ',' : '.';
      trovato = true;
      ++j;
    }
    if (j >= segni.size()) return parola;
    const TSegno& g = segni[j++];
    const bool va = alta(c) ? grande(g) : (c == '.' || c == ',') ? punto(g) : !grande(g);
    if (!va) return parola;
    r += c;
  }
  return trovato && j == segni.size() ? r : parola;
}

bool TrattinoPerso(const std::function<bool(int x, int y)>& inchiostro, int x0, int x1, int y0, int y1,
                   TSegnoInchiostro& trattino) {
  const int alto = y1 - y0;
  if (alto < kAltezzaPunto || x1 - x0 < 2) return false;
  // The blank's inked columns in runs, a rule's rows across it left out.
  const std::vector<bool> lettere = RigheDiLettere(inchiostro, x0, y0, x1, y1);
  int sopra = y1, sotto = y0 - 1, segni = 0, da = -1, a = -1;
  for (int x = x0; x < x1; ++x) {
    bool inchiostrata = false;
    for (int y = y0; y < y1; ++y)
      if (lettere[static_cast<size_t>(y - y0)] && inchiostro(x, y)) {
        inchiostrata = true;
        sopra = std::min(sopra, y), sotto = std::max(sotto, y);
      }
    if (!inchiostrata) continue;
    if (a != x) ++segni, da = x;
    a = x + 1;
  }
  if (segni != 1) return false;
  const int largo = a - da, spesso = sotto - sopra + 1;
  const double mezzo = (sopra + sotto + 1) / 2.0 - y0;
  trattino = {da, sopra, a, sotto + 1};
  return largo >= alto * kTrattinoLargo && spesso <= alto * kTrattinoAlto &&
         spesso <= largo * kTrattinoSnello && mezzo >= alto * kTrattinoSopra &&
         mezzo <= alto * kTrattinoSotto;
}

void SenzaLatiCella(std::string& parola, double& x0, double& x1) {
  // No report's word begins or ends with a bar or a backslash.
  auto lato = [](char c) { return c == '|' || c == '\\'; };
  while (parola.size() > 1 && (lato(parola.front()) || lato(parola.back()))) {
    const double quota = (x1 - x0) / static_cast<double>(parola.size());
    if (lato(parola.front())) {
      parola.erase(0, 1);
      x0 += quota;
    } else {
      parola.pop_back();
      x1 -= quota;
    }
  }
}

void ParentesiQuadre(std::string& parola) {
  // Reports print square brackets round references and never braces: a brace
  // is a bracket misread, and brackets one after another ("}]", "]}]") are
  // one bracket read more than once, its blurred edge taken for another.
  std::string r;
  for (char c : parola) {
    if (c == '{') c = '[';
    if (c == '}') c = ']';
    if ((c == '[' || c == ']') && !r.empty() && (r.back() == '[' || r.back() == ']')) {
      r.back() = c == ']' || r.back() == ']' ? ']' : '[';
      continue;
    }
    r += c;
  }
  parola = r;
}

void MaiuscoleSimili(std::string& parola) {
  // Small c, o, s, u, v, w, x, z are their capitals drawn smaller: OCR takes
  // one for the other where the letters beside it give no height to go by.
  size_t maiuscole = 0, simili = 0;
  for (char c : parola) {
    if (c >= 'A' && c <= 'Z') {
      ++maiuscole;
    } else if (c >= 'a' && c <= 'z' && std::strchr("cosuvwxz", c)) {
      ++simili;
    } else {
      return;
    }
  }
  if (parola.size() < 4 || maiuscole < 2 || simili == 0 || maiuscole < simili) return;
  for (char& c : parola) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

bool Scheggia(const std::string& parola, const TFasciaParola& f) {
  static const char* const kSegni[] = {".", ",", ":", ";", "'", "`", "\xE2\x80\x98", "\xE2\x80\x99"};
  if (std::any_of(std::begin(kSegni), std::end(kSegni), [&](const char* s) { return parola == s; }))
    return true;
  if (DiLettere(parola)) return f.altezzaParola > 0 && f.y1 - f.y0 < kPiatta * f.altezzaParola;
  // Dashes and specks: a dash stands between the line's baseline and the top
  // of its small letters; a rule's remains at its top or under its letters.
  const bool trattini = !parola.empty() && std::all_of(parola.begin(), parola.end(), [](char c) {
    const unsigned char u = static_cast<unsigned char>(c);
    return std::strchr("-_=~.,:", c) || u == 0xE2 || u == 0x80 || u == 0x93 || u == 0x94;
  });
  const double alta = f.sotto - f.sopra, centro = (f.y0 + f.y1) / 2;
  return trattini && alta > 0 &&
         (centro < f.sopra + kSopraTrattino * alta || centro > f.sotto - kSottoTrattino * alta);
}

// ---- Units -------------------------------------------------------------------

namespace {

// Laboratory units as reports print them (Windows-1252: \xB5 micro, \xB3 cubed,
// \xB2 squared). Picograms per decilitre or litre are left out: OCR reads
// "\xB5g/dL" so far more often than a laboratory prints them.
const char* const kUnita[] = {
    "g/dL",
    "mg/dL",
    "\xB5g/dL",
    "ng/dL",
    "g/L",
    "mg/L",
    "\xB5g/L",
    "ng/L",
    "mg/mL",
    "\xB5g/mL",
    "ng/mL",
    "pg/mL",
    "mg/g",
    "\xB5g/g",
    "mg/24h",
    "g/24h",
    "mg/mmol",
    "mol/L",
    "mmol/L",
    "\xB5mol/L",
    "nmol/L",
    "pmol/L",
    "mmol/mol",
    "mEq/L",
    "mOsm/kg",
    "U/L",
    "UI/L",
    "IU/L",
    "mU/L",
    "mUI/L",
    "mIU/L",
    "kU/L",
    "kUI/L",
    "U/mL",
    "UI/mL",
    "mU/mL",
    "mUI/mL",
    "mIU/mL",
    "\xB5U/mL",
    "\xB5UI/mL",
    "\xB5IU/mL",
    "kUA/L",
    "UA/mL",
    "ng/mL/h",
    "10^3/\xB5L",
    "10^6/\xB5L",
    "10^9/L",
    "10^12/L",
    "x10^3/\xB5L",
    "x10^6/\xB5L",
    "x10^9/L",
    "x10^12/L",
    "/\xB5L",
    "/mm\xB3",
    "mm\xB3",
    "cellule/\xB5L",
    "fL",
    "pg",
    "%",
    "mm/h",
    "mm/1h",
    "sec",
    "mmHg",
    "mL/min",
    "mL/min/1,73m\xB2",
    "ratio",
    "/campo",
    "g",
    "mg",
    "\xB5g",
    "ng",
};

// The price of reading `letto` where the report printed `stampato`: a letter
// OCR often takes for another costs less than any other change. Case does not
// count (folded before).
double Scambio(unsigned char stampato, unsigned char letto) {
  if (stampato == letto) return 0;
  auto tra = [&](unsigned char a, const char* lette) {
    return stampato == a && std::strchr(lette, static_cast<char>(letto)) && letto != 0;
  };
  if (tra(0xB5, "upyj")) return 0.3;                   // micro
  if (tra('^', "7*\"\'\xB0/x1")) return 0.3;           // the power's caret
  if (tra('/', "il|1")) return 0.3;                    // a slash taken for a bar
  if (tra(0xB3, "3?") || tra(0xB2, "2?")) return 0.2;  // superscripts
  if (tra('l', "1i|") || tra('i', "1l|y") || tra('1', "il|") || tra('0', "o") || tra('o', "0")) return 0.3;
  if (tra('f', "\xA3")) return 0.3;  // a pound sign: an f's bar and tail
  if (tra(',', ".") || tra('.', ",")) return 0.3;
  return 1;
}
// A caret OCR left out costs little; any other letter more or less, one.
double Mancante(unsigned char stampato) { return stampato == '^' ? 0.3 : 1; }

std::string Piegata(const std::string& s) {
  std::string r;
  for (char ch : s) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if (c <= ' ') continue;
    r.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : ch);
  }
  return r;
}

// Two printed letters a blurred slash runs into one, as OCR reads them (case
// folded): "/L" read as an N, "I/" as a V. The price of a misread letter.
double Fusi(unsigned char prima, unsigned char seconda, unsigned char letto) {
  if (prima == '/' && seconda == 'l' && letto == 'n') return 0.3;
  if (prima == 'i' && seconda == '/' && letto == 'v') return 0.3;
  return 1e9;
}

double Distanza(const std::string& stampato, const std::string& letto) {
  // d[i][j]: the price of reading the first j letters where the first i were
  // printed.
  const size_t n = stampato.size(), m = letto.size();
  std::vector<std::vector<double>> d(n + 1, std::vector<double>(m + 1, 0));
  for (size_t j = 0; j <= m; ++j) d[0][j] = static_cast<double>(j);
  for (size_t i = 1; i <= n; ++i) {
    const unsigned char s = static_cast<unsigned char>(stampato[i - 1]);
    d[i][0] = d[i - 1][0] + Mancante(s);
    for (size_t j = 1; j <= m; ++j) {
      const unsigned char l = static_cast<unsigned char>(letto[j - 1]);
      d[i][j] = std::min({d[i - 1][j] + Mancante(s), d[i][j - 1] + 1, d[i - 1][j - 1] + Scambio(s, l)});
      if (i >= 2)
        d[i][j] =
            std::min(d[i][j], d[i - 2][j - 1] + Fusi(static_cast<unsigned char>(stampato[i - 2]), s, l));
    }
  }
  return d[n][m];
}

// The cheapest reading must cost no more than one plain change and a misread
// letter, and stand apart from the next unit's by a misread letter at least
// (0.3; a little less, for the sums' rounding): "pg/mi" is "pg/mL", which
// asks one letter misread, before "µg/mL", which asks two.
constexpr double kDistanzaMassima = 1.5, kDistacco = 0.25;

}  // namespace

std::string RiparaUnita(const std::string& unita) {
  if (unita.empty() || unita.size() > 32) return unita;
  // A micro printed as a plain u ("10^3/uL", "uUI/mL", where the font has no
  // micro sign) is the same unit spelt another way: known too, and no rival
  // of its micro spelling.
  const auto conU = [](std::string u) {
    std::replace(u.begin(), u.end(), '\xB5', 'u');
    return u;
  };
  for (const char* u : kUnita)
    if (unita == u || unita == conU(u)) return unita;
  const std::string letta = Piegata(unita);
  std::string migliore;
  double dMigliore = 1e9, dSeconda = 1e9;
  for (const char* u : kUnita) {
    const std::string micro = u, piana = conU(u);
    const double dMicro = Distanza(Piegata(micro), letta), dPiana = Distanza(Piegata(piana), letta);
    const double d = std::min(dMicro, dPiana);
    if (d < dMigliore) {
      dSeconda = dMigliore;
      dMigliore = d;
      migliore = dPiana < dMicro ? piana : micro;
    } else if (d < dSeconda) {
      dSeconda = d;
    }
  }
  // A short unit changed by a whole letter is another unit, not a misreading.
  const bool corta = letta.size() < 4 && dMigliore >= 1;
  if (migliore.empty() || dMigliore > kDistanzaMassima || dSeconda - dMigliore < kDistacco || corta)
    return unita;
  return migliore;
}

namespace {

// A digit as OCR may read it inside a number: the letters it confuses with 1,
// 0 and 5 ("5,l" for "5,1", "1O" for "10", "1S" or "1$" for "15"); '\0' for
// anything else.
char CifraLetta(char c, bool dentro) {
  if (c >= '0' && c <= '9') return c;
  if (!dentro) return '\0';
  if (c == 'l' || c == 'I' || c == '|') return '1';
  if (c == 'O' || c == 'o') return '0';
  if (c == 'S' || c == '$') return '5';
  return '\0';
}

bool Cifra(char c) { return c >= '0' && c <= '9'; }

// A number: digits with at most one decimal comma or point inside. With
// `lettere`, a letter OCR confuses with a digit counts as that digit once the
// number has begun with a real one (a lone "l" or "O" is never a number);
// with `dovuto` too, where only a number can stand (after a range's dash),
// also as its first character when a real digit follows it ("S0" for "50").
std::string Numero(const std::string& s, size_t& i, bool lettere = false, bool dovuto = false) {
  std::string n;
  bool decimale = false;
  while (i < s.size()) {
    // A real digit after it; after a dollar sign, which no word has, a
    // decimal separator and a digit will do ("$.1"; "O,5" stays).
    const bool primo = n.empty() && dovuto && i + 1 < s.size() &&
                       (Cifra(s[i + 1]) || (s[i] == '$' && (s[i + 1] == ',' || s[i + 1] == '.') &&
                                            i + 2 < s.size() && Cifra(s[i + 2])));
    const char c = CifraLetta(s[i], lettere && (!n.empty() || primo));
    if (c != '\0') {
      n.push_back(c);
      ++i;
    } else if ((s[i] == ',' || s[i] == '.') && !decimale && !n.empty() && i + 1 < s.size() &&
               CifraLetta(s[i + 1], lettere) != '\0') {
      decimale = true;
      n.push_back(s[i++]);
    } else {
      break;
    }
  }
  return n;
}

void Spazi(const std::string& s, size_t& i) {
  while (i < s.size() && s[i] == ' ') ++i;
}

// A plain range or bound from `i` to the end with its blanks as printed; empty
// when the text is anything else.
std::string Intervallo(const std::string& s, size_t i) {
  Spazi(s, i);
  // "<0,5", "< 0,5", "<=40": the comparison, a blank, the number.
  std::string confronto;
  while (i < s.size() && (s[i] == '<' || s[i] == '>' || s[i] == '=')) confronto.push_back(s[i++]);
  // The sign read twice, as two words ("< < 150": a rule's remains beside it
  // read as another): one bound.
  if (confronto.size() == 1 && confronto != "=") {
    size_t j = i;
    Spazi(s, j);
    if (j > i && j < s.size() && s[j] == confronto[0]) i = j + 1;
  }
  if (!confronto.empty()) {
    if (confronto != "<" && confronto != ">" && confronto != "<=" && confronto != ">=") return {};
    Spazi(s, i);
    const std::string n = Numero(s, i, true, true);
    Spazi(s, i);
    return !n.empty() && i == s.size() ? confronto + " " + n : std::string();
  }
  // "70-110", "70 -110": two numbers, a blank each side of the dash. OCR
  // reads a thin hyphen blurred by the scan as an en or em dash, or as a
  // dash and a hyphen: between two numbers any run of them is the range's
  // one dash.
  // An underscore is a dash the scan's blur set low.
  auto trattino = [&](size_t k) {
    return k < s.size() && (s[k] == '-' || s[k] == '\x96' || s[k] == '\x97' || s[k] == '_');
  };
  const std::string da = Numero(s, i, true);
  Spazi(s, i);
  if (da.empty() || !trattino(i)) return {};
  while (trattino(i)) ++i;
  // A speck right after the dash ("40,0 \x97. 75,0") is no part of the range.
  if (i < s.size() && s[i] == '.' && i + 1 < s.size() && s[i + 1] == ' ') ++i;
  Spazi(s, i);
  const std::string a = Numero(s, i, true, true);
  Spazi(s, i);
  return !a.empty() && i == s.size() ? da + " - " + a : std::string();
}

}  // namespace

namespace {

// A plain range or bound, or one by sex, with its blanks as printed; empty
// when the text is anything else.
std::string Riconosciuto(const std::string& s) {
  const std::string semplice = Intervallo(s, 0);
  if (!semplice.empty()) return semplice;
  // By sex, "M:13,5-17,5F:12,0- 16,0": each part as a plain one, after its label.
  if (s.size() > 2 && s[0] == 'M') {
    size_t m = 1;
    Spazi(s, m);
    const size_t f = s.find('F', m);
    if (m < s.size() && s[m] == ':' && f != std::string::npos) {
      size_t dopoF = f + 1;
      Spazi(s, dopoF);
      const std::string uomini = Intervallo(s.substr(0, f), m + 1);
      const std::string donne =
          dopoF < s.size() && s[dopoF] == ':' ? Intervallo(s, dopoF + 1) : std::string();
      if (!uomini.empty() && !donne.empty()) return "M: " + uomini + " F: " + donne;
    }
  }
  return {};
}

}  // namespace

std::string RiparaRiferimento(const std::string& riferimento) {
  std::string s = riferimento;
  while (!s.empty() && s.back() == ' ') s.pop_back();
  size_t i = 0;
  Spazi(s, i);
  s.erase(0, i);
  // Brackets round a reference ("[ 4.00 - 10.00 ]") are not part of it; OCR
  // reads either as a brace or a parenthesis, may lose one of the pair
  // (blurred, or cut by the photo's edge) or read a speck beside one as
  // another ("]}"): every bracket at the ends goes, and what they enclosed is
  // mended when it is a plain range or bound, or one by sex.
  const auto parentesi = [](char c) {
    return c == '[' || c == '(' || c == '{' || c == ']' || c == ')' || c == '}';
  };
  size_t da = 0, a = s.size();
  while (da < a && (parentesi(s[da]) || s[da] == ' ')) ++da;
  while (a > da && (parentesi(s[a - 1]) || s[a - 1] == ' ')) --a;
  if (da > 0 || a < s.size()) {
    if (a - da < 2) return riferimento;
    s = s.substr(da, a - da);
  }
  const std::string letto = Riconosciuto(s);
  if (!letto.empty()) return letto;
  // A result in words ("[ NEGATIVO ]"), one word of letters, is read without them too.
  if ((da > 0 || a < riferimento.size()) && std::all_of(s.begin(), s.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
      }))
    return s;
  // Specks after the reference, read as marks of their own ("46,0 =",
  // "17,0 \x97."), are no part of it when what is left reads as one.
  const auto macchia = [](char c) {
    return c == '=' || c == '.' || c == '-' || c == '\x96' || c == '\x97' || c == '~' || c == '\'' ||
           c == '`';
  };
  const size_t ultimo = s.rfind(' ');
  if (ultimo != std::string::npos && ultimo + 1 < s.size() &&
      std::all_of(s.begin() + static_cast<long>(ultimo) + 1, s.end(), macchia)) {
    const std::string senza = RiparaRiferimento(s.substr(0, ultimo));
    if (!Riconosciuto(senza).empty()) return senza;
  }
  return riferimento;
}

std::string RiparaRisultato(const std::string& risultato) {
  // "78.", "15,4:": a number and one stray point or colon after it, a speck
  // on the page (a trailing comma may be a decimal whose digits were lost:
  // kept); what else is read stays for the person to check.
  if (risultato.size() < 2) return risultato;
  const char ultimo = risultato.back();
  if (ultimo != '.' && ultimo != ':') return risultato;
  const std::string corpo = risultato.substr(0, risultato.size() - 1);
  size_t i = 0;
  const std::string n = Numero(corpo, i);
  return !n.empty() && i == corpo.size() ? corpo : risultato;
}

namespace {
// A decimal separator: a comma or point between two digits, not followed by
// three digits alone ("150.000" may be thousands), the only one of its
// number ("12.05.2024" is a date, "1.500.000" a count).
template <typename F>
void OgniSeparatore(const std::string& s, F&& f) {
  const auto separatore = [](char c) { return c == ',' || c == '.'; };
  for (size_t i = 1; i + 1 < s.size(); ++i) {
    if (!separatore(s[i]) || !Cifra(s[i - 1]) || !Cifra(s[i + 1])) continue;
    size_t inizio = i, fine = i + 1, altri = 0;
    while (inizio > 0 && (Cifra(s[inizio - 1]) || separatore(s[inizio - 1])))
      altri += separatore(s[--inizio]);
    size_t cifre = 0;
    for (; fine < s.size() && Cifra(s[fine]); ++fine) ++cifre;
    for (size_t j = fine; j < s.size() && (Cifra(s[j]) || separatore(s[j])); ++j) altri += separatore(s[j]);
    if (cifre != 3 && altri == 0) f(i);
  }
}
// A report's separator is told from this many of its numbers at least, four
// in five of them printing it (a blurred photo misreads a few; the value read
// is the same number either way).
constexpr size_t kMinimoSeparatori = 6;
constexpr double kQuotaSeparatore = 0.8;
}  // namespace

char SeparatoreDecimale(const std::vector<std::string>& testi) {
  // A text mixing both is one in doubt, and does not count.
  size_t virgole = 0, punti = 0;
  for (const std::string& t : testi) {
    size_t v = 0, p = 0;
    OgniSeparatore(t, [&](size_t i) { ++(t[i] == ',' ? v : p); });
    if (v == 0 || p == 0) virgole += v, punti += p;
  }
  const size_t tutti = virgole + punti;
  if (tutti < kMinimoSeparatori) return '\0';
  if (static_cast<double>(virgole) >= kQuotaSeparatore * static_cast<double>(tutti)) return ',';
  if (static_cast<double>(punti) >= kQuotaSeparatore * static_cast<double>(tutti)) return '.';
  return '\0';
}

std::string UnSeparatore(const std::string& testo, char separatore) {
  if (separatore != ',' && separatore != '.') return testo;
  std::string r = testo;
  OgniSeparatore(testo, [&](size_t i) { r[i] = separatore; });
  return r;
}

std::vector<bool> LetteDueVolte(const std::vector<TParolaLetta>& parole) {
  std::vector<bool> doppia(parole.size(), false);
  for (size_t a = 0; a < parole.size(); ++a)
    for (size_t b = a + 1; b < parole.size(); ++b) {
      const TParolaLetta &pa = parole[a], &pb = parole[b];
      if (doppia[a] || doppia[b] || pa.riga != pb.riga || pa.testo != pb.testo) continue;
      const int comune = std::min(pa.x1, pb.x1) - std::max(pa.x0, pb.x0);
      const int stretta = std::min(pa.x1 - pa.x0, pb.x1 - pb.x0);
      if (comune * 2 > stretta) doppia[pa.fiducia < pb.fiducia ? a : b] = true;
    }
  return doppia;
}

std::string RiparaNome(const std::string& nome, const std::function<bool(const std::string&)>& noto) {
  if (nome.empty() || nome.size() > 200 || noto(nome)) return nome;
  // Letters a blurred stroke or ring makes OCR read for one another (either
  // case), each written in the case of the letter after it, or before it at a
  // word's end: "Giobuli", "GIOBULI", "rossl".
  static const char* const kSimili[] = {"il1|", "o0"};
  const auto lettera = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  const auto minuscola = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
  std::string trovato;
  for (size_t i = 0; i < nome.size(); ++i)
    for (const char* simili : kSimili) {
      const char letto = minuscola(nome[i]);
      if (!std::strchr(simili, letto)) continue;
      const char vicina = i + 1 < nome.size() && lettera(nome[i + 1]) ? nome[i + 1]
                          : i > 0 && lettera(nome[i - 1])             ? nome[i - 1]
                                                                      : 'a';
      for (const char* a = simili; *a; ++a) {
        if (*a == letto) continue;
        std::string prova = nome;
        prova[i] = lettera(*a) && vicina >= 'A' && vicina <= 'Z' ? static_cast<char>(*a - 32) : *a;
        if (prova[i] == nome[i] || !noto(prova)) continue;
        // Two names within a letter's reach: no telling.
        if (!trovato.empty() && trovato != prova) return nome;
        trovato = prova;
      }
    }
  return trovato.empty() ? nome : trovato;
}

std::string RiparaCodFisc(const std::string& codice) {
  if (codice.size() != 16 || ControllaCodFisc(codice)) return codice;
  // Where a fiscal code has letters (surname, name, month, town, check) and
  // where digits (year, day, town's number), which a namesake's code may
  // write as the letters L M N P Q R S T U V: a character that cannot stand in
  // its place is the one OCR most often reads for what can.
  constexpr bool kLettera[16] = {true, true,  true,  true, true,  true,  false, false,
                                 true, false, false, true, false, false, false, true};
  std::string r = codice;
  for (size_t i = 0; i < r.size(); ++i) {
    char& c = r[i];
    const bool cifra = c >= '0' && c <= '9';
    if (kLettera[i] && cifra) {
      static const char perCifra[] = "OIZ3ASGTB9";  // 0..9 as letters; 3 and 9 look like none
      c = perCifra[c - '0'];
    } else if (!kLettera[i] && !cifra && std::strchr("LMNPQRSTUV", c) == nullptr) {
      switch (c) {
        case 'O':
        case 'D':
          c = '0';
          break;
        case 'I':
          c = '1';
          break;
        case 'Z':
          c = '2';
          break;
        case 'A':
          c = '4';
          break;
        case 'G':
          c = '6';
          break;
        case 'B':
          c = '8';
          break;
        default:
          break;
      }
    }
  }
  return ControllaCodFisc(r) ? r : codice;
}

}  // namespace Ocr
