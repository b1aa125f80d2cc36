#pragma once
// Words read from the picture of a page through Tesseract, in Italian.
#include <memory>
#include <string>
#include <vector>

#include "core/referti/Parole.h"

namespace Ocr {

// The folder that holds Tesseract's "ita.traineddata"; empty (the default)
// for Tesseract's own. A folder without it leaves scanned pages unread.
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
  // Appends the words of an 8-bit grey picture taken at `dpi`, in points,
  // marked as read by OCR. Words that are not valid text are left out.
  void Leggi(const unsigned char* pixel, int largo, int alto, int bytePerRiga, double dpi, int pagina,
             std::vector<TParolaReferto>& parole);

 private:
  struct TDati;
  std::unique_ptr<TDati> d_;
};

}  // namespace Ocr
