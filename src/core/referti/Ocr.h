#pragma once
// Words read from the picture of a page through Tesseract, in Italian.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/referti/Parole.h"
#include "core/referti/Rigature.h"

namespace Ocr {

// The folder that holds Tesseract's "ita.traineddata" (and "osd.traineddata",
// which finds pages turned by 90 or 180 degrees); empty (the default) for
// Tesseract's own. A folder without "ita" leaves scanned pages unread.
void ImpostaDati(const std::string& cartella);
const std::string& Dati();

// One reader, loaded once and used for every page of a report.
class TLettore {
 public:
  TLettore();
  ~TLettore();
  TLettore(const TLettore&) = delete;
  TLettore& operator=(const TLettore&) = delete;

  // False when the language data cannot be loaded.
  bool Pronto() const;
  // Appends the words of an 8-bit grey picture taken at `dpi`, marked as read
  // by OCR. The picture is cleaned first (Pulizia.h): a photographed sheet set
  // flat, its paper evened out, a page turned by a quarter or half turn set
  // upright, a slanted one straightened, its rules wiped: the boxes are in points on the
  // page so set right, for reading in order. The words of one printed line
  // share a line number, unique within the report. Words that are not valid
  // text are left out.
  void Leggi(const unsigned char* pixel, int largo, int alto, int bytePerRiga, double dpi, int pagina,
             std::vector<TParolaReferto>& parole);
  // A box of the page set right brought back onto the page as the file
  // shows it; boxes of pages this reader did not read stay as they are.
  void SullaPagina(TRiquadro& riquadro) const;
  // Whether page `pagina` (from 0) was read by this reader.
  bool HaLetto(int pagina) const;
  // The ruling lines of a page this reader read, in points on the page set
  // right (as its words' boxes), for the reader of tables; none for others.
  const std::vector<Rigature::TSegmento>& Rigature(int pagina) const;

 private:
  struct TRitorno;
  struct TDati;
  std::unique_ptr<TDati> d_;
};

// What was found of a page's orientation: by Tesseract's orientation data
// (when loaded: whether it found anything, the page's turn clockwise in
// degrees and its confidence), and by the letters' ascenders and descenders
// (when measured: Leptonica's confidences of the page upright and on its side).
struct TVerso {
  bool osd = false, trovato = false;
  int gradi = 0;
  float fiducia = 0;
  bool lettere = false;
  float su = 0, sinistra = 0;
};
// Quarter turns clockwise that set the page upright; 0 when unsure.
int QuartiPerRaddrizzare(const TVerso& verso);
// A word's box as OCR gave it, columns [x0, x1) and rows [y0, y1) of a
// picture, cut at either side where it runs on over a blank wider than most
// letters, a rule's row across the box not counting as ink (`inchiostro`
// tells a pixel's); unchanged when it holds no other ink. OCR's box of a word
// may run on over the blank after it, and where a word lies tells its column.
void StringiAllInchiostro(const std::function<bool(int x, int y)>& inchiostro, int y0, int y1, int& x0,
                          int& x1);

// A word OCR read (ASCII: digits, capitals, points, commas, dashes, colons)
// with the decimal point or comma it lost between two digits put back where
// its ink shows one: in the box [x0, x1) x [y0, y1) of a picture whose inked
// pixels `inchiostro` tells, each character a mark of its own, and one small
// mark more at the digits' foot between two of them ("19" where "1.9" is
// printed, "2.0-44" for "2.0-4.4"; a comma's tail reaches below the digits).
// Unchanged when the ink shows no such mark, or marks run together.
std::string PuntoPerso(const std::string& numero, const std::function<bool(int x, int y)>& inchiostro, int x0,
                       int y0, int x1, int y1);
// A mark found in a picture: columns [x0, x1), rows [y0, y1).
struct TSegnoInchiostro {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};
// Whether the ink between two numbers OCR read side by side on one line (a
// digit ending the first, at column x0, and beginning the second, at x1; the
// figures' rows y0 to y1) shows the dash of a range the reading lost ("3,5
// 5,1" where "3,5 - 5,1" is printed): one mark alone in the blank, wider than
// tall, at the figures' middle height. Its box in `trattino` when it does.
bool TrattinoPerso(const std::function<bool(int x, int y)>& inchiostro, int x0, int x1, int y0, int y1,
                   TSegnoInchiostro& trattino);
// A word as OCR read it, its box from x0 to x1, without the bars and
// backslashes at its ends: a ruled cell's side read with it ("\U.M.",
// "|20,0"), each with its letter's share of the box. A bar alone is left.
void SenzaLatiCella(std::string& parola, double& x0, double& x1);

// A word as OCR read it (UTF-8) with each brace as the square bracket it
// misreads ("{ 0.80", "{<5.0") and a run of brackets ("}]", "]}]") as one:
// "[ 0.80", "[<5.0", "]".
void ParentesiQuadre(std::string& parola);
// A word of letters as OCR read it in capitals save for small letters whose
// capitals differ only in size ("soDIO"), all in capitals: "SODIO". A word
// with any other small letter ("HBsAg"), or of fewer than four letters or two
// capitals, or more small letters than capitals, stays as read.
void MaiuscoleSimili(std::string& parola);
// Where a word OCR read lies (rows y0 to y1, down the page), beside the
// usual top and bottom of the words of letters and figures on its line
// (equal when it has none) and the page's usual height of such a word (0
// when unknown).
struct TFasciaParola {
  double y0 = 0, y1 = 0, sopra = 0, sotto = 0, altezzaParola = 0;
};
// Whether a word OCR read (UTF-8) is no word of the page but a speck or a
// rule's remains: a point, comma, colon or quote alone; letters and figures
// in ink flatter than any letter (a pale rule's broken remains, or the tops
// of a line's letters read a second time); dashes and points at the top of
// the line's letters or under them, where a rule runs and no dash stands.
bool Scheggia(const std::string& parola, const TFasciaParola& fascia);

// A unit as OCR read it (Windows-1252), mended to the laboratory unit it most
// likely is when only letters OCR confuses differ ("pg/dL" -> "µg/dL",
// "10*3/uL" -> "10^3/uL", "mm3" -> "mm³"); unchanged when it is a known unit
// already (a micro printed as a plain u is one), or near none, or near two
// alike. A micro read as a u is told by its tail when the page is read.
std::string RiparaUnita(const std::string& unita);

// A reference as OCR read it with its blanks set as printed references have
// them: "70-110" -> "70 - 110", "<0,5" -> "< 0,5", "M:1-2F:3- 4" ->
// "M: 1 - 2 F: 3 - 4", without brackets round it or specks after it, and
// inside its numbers the letters OCR reads for 1, 0 and 5 ("5,l" -> "5,1")
// when the number began with a digit or only a number can stand there ("15 -
// S0"); a word of letters in brackets without them ("[ NEGATIVO" ->
// "NEGATIVO"); any other text unchanged (OCR does not see blanks well; it
// sees digits and dashes).
std::string RiparaRiferimento(const std::string& riferimento);

// The decimal separator a report prints, told from its results and
// references (texts): ',' or '.' when four in five of their decimal
// separators (as UnSeparatore tells them), six at least, are it, a text that
// mixes both not counting;
// '\0' otherwise.
char SeparatoreDecimale(const std::vector<std::string>& testi);
// A result or reference as OCR read it with each decimal separator written
// as the report's `separatore` where it is another ("4.4", "< 5.0", "8.6 -
// 10,2"): a point or comma between two digits, save one followed by three
// digits alone, which may separate thousands ("150.000"); unchanged where the
// report's separator is unknown ('\0').
std::string UnSeparatore(const std::string& testo, char separatore);

// A word as OCR gave it: its text (UTF-8), its line, its columns and its
// confidence (0-100).
struct TParolaLetta {
  std::string testo;
  int riga = 0, x0 = 0, x1 = 0;
  float fiducia = 0;
};
// Which words are another's second reading, to be left out: the same text on
// the same line over more than half the narrower box (OCR gave a heading's
// "di riferimento" twice, shifted, and the heading was not known); of two,
// the less sure one.
std::vector<bool> LetteDueVolte(const std::vector<TParolaLetta>& parole);

// An exam's name as OCR read it that no exam has (`noto` tells a name an exam
// has), mended where one letter of a stroke or a ring was read for another
// ("Giobuli rossi" -> "Globuli rossi": i, l, I, 1 and a bar; o, O and 0) when
// that gives a known name, and only one; unchanged otherwise.
std::string RiparaNome(const std::string& nome, const std::function<bool(const std::string&)>& noto);

// A fiscal code as OCR read it (16 characters, upper case), mended where a
// character stands where it cannot (a digit among the letters of the name,
// month, town or check: "RCCMRC56523H501T" -> "RCCMRC56S23H501T"; a letter
// no namesake's code uses among the digits) by the one OCR reads it for,
// when the code so mended has its right check character; unchanged otherwise.
std::string RiparaCodFisc(const std::string& codice);
// A result as OCR read it without the stray point or colon a speck left after
// the number ("78." -> "78", "15,4:" -> "15,4"); any other text unchanged.
std::string RiparaRisultato(const std::string& risultato);

}  // namespace Ocr
