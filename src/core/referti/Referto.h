#pragma once
// A laboratory's PDF report read into its data and its result rows.
// Texts are Windows-1252 bytes like the archive's; what is not recognised
// stays empty (never filled with a guess).
#include <functional>
#include <string>
#include <vector>

// Where a word lies on its page: points, y growing downwards from the page's top.
struct TRiquadro {
  int pagina = 0;
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

struct TRigaReferto {
  std::string esame;
  std::string risultato;
  std::string um;
  std::string riferimento;
  bool daVerificare = false;  // read by OCR: the person must check it
  // The laboratory's own verdict beside the value, as it printed or coded it
  // ("H", "L", "HH", "LL", "A", "AA", "N", "*", "**", "+", ...); empty when
  // it gave none.
  std::string segnoLab;
  bool critico = false;             // the laboratory marks the value as critical
  std::vector<TRiquadro> riquadri;  // the row's words on the page, for the review's picture
  // The whole text of a result, unit or reference that the record's field
  // cannot hold, the field's own then shortened (core/referti/Accorcia.h);
  // empty when the text is whole.
  std::string risultatoIntero, umIntera, riferimentoIntero;
  std::string loinc;  // the exam's LOINC code, from a structured report; empty otherwise
};

struct TReferto {
  std::string paziente;
  std::string codFisc;
  std::string dataPrelievo;  // dd/mm/yyyy or empty
  std::string dataReferto;   // dd/mm/yyyy or empty
  std::string numero;
  std::vector<TRigaReferto> righe;
  std::string firmatario;
  bool letturaOcr = false;       // at least one page had no text and was read by OCR
  bool testoIllegibile = false;  // a page's text layer was not its text (glyph soup): read by OCR
  bool strutturato = false;      // read from a structured (HL7 CDA) document, not from the page
  // The document had bytes that are not characters of its encoding: each is
  // a "?" in the texts.
  bool caratteriNonValidi = false;
  // What the reading met, for saying why no row was found: the document's
  // pages, those read from their picture (or that would have been), and
  // whether such pages went unread for want of the Italian OCR data.
  int pagine = 0;
  int pagineImmagine = 0;
  bool ocrMancante = false;
};

enum class TLetturaReferto {
  Letto,              // the report's data and at least one row
  NonLeggibile,       // not a PDF, or damaged
  Cifrato,            // protected by a password
  NienteRiconosciuto  // readable, but no row was recognised (or no OCR data)
};

// Told before each page is read: the page (from 1) and how many there are.
using TAvanzamento = std::function<void(int pagina, int pagine)>;

// Reads the PDF at `percorso` (a path in the local encoding).
TLetturaReferto LeggiReferto(const std::string& percorso, TReferto& referto,
                             const TAvanzamento& avanzamento = TAvanzamento());

// Why a report gave NienteRiconosciuto, in words (Windows-1252, no final
// stop): "nel referto non è stato riconosciuto nessun esame: " and the
// cause its reading met (no table on the pages read; pages read as
// pictures; a text layer that is no text; the Italian OCR data missing).
std::string TestoNienteRiconosciuto(const TReferto& referto);

// Why a reading left the report out, in words (Windows-1252, no final stop):
// a file not read is "non è un referto leggibile (PDF o CDA), o è
// danneggiato" ("non è un PDF leggibile, o è danneggiato" where only PDFs
// are read), a protected one "il PDF è protetto da password", and
// NienteRiconosciuto says its cause as above. Empty for Letto.
std::string TestoLettura(TLetturaReferto lettura, const TReferto& referto, bool soloPdf = false);
