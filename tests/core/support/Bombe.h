#pragma once
// Hostile documents made at test time, a few megabytes on disk: PDF streams
// that inflate to gigabytes, XML nested beyond reason. The deflated stream of
// a long repetition is built from one block compressed once: after a full
// flush deflate forgets what came before, so every further block compresses
// to the same bytes, and the stream is those bytes repeated.
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace Bombe {

// `blocco` repeated `volte` times, as a zlib stream (header, blocks, checksum).
inline std::string Sgonfiato(const std::string& blocco, unsigned long volte) {
  z_stream z{};
  if (deflateInit(&z, 9) != Z_OK) std::abort();
  std::string uscita;
  auto comprimi = [&](const std::string& dentro, int flush) {
    std::string fuori(deflateBound(&z, dentro.size()) + 64, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(dentro.data()));
    z.avail_in = static_cast<uInt>(dentro.size());
    z.next_out = reinterpret_cast<Bytef*>(&fuori[0]);
    z.avail_out = static_cast<uInt>(fuori.size());
    if (deflate(&z, flush) == Z_STREAM_ERROR || z.avail_in != 0) std::abort();
    fuori.resize(fuori.size() - z.avail_out);
    return fuori;
  };
  const std::string primo = comprimi(blocco, Z_FULL_FLUSH);
  const std::string altro = comprimi(blocco, Z_FULL_FLUSH);
  if (comprimi(blocco, Z_FULL_FLUSH) != altro) std::abort();
  std::string coda = comprimi(std::string(), Z_FINISH);
  deflateEnd(&z);
  uscita = primo;
  uscita.reserve(primo.size() + altro.size() * volte + coda.size());
  for (unsigned long i = 1; i < volte; ++i) uscita += altro;
  // The checksum of all the bytes, in place of the three blocks' one.
  const uLong a1 = adler32(adler32(0, nullptr, 0), reinterpret_cast<const Bytef*>(blocco.data()),
                           static_cast<uInt>(blocco.size()));
  uLong a = a1;
  for (unsigned long i = 1; i < volte; ++i) a = adler32_combine(a, a1, static_cast<z_off_t>(blocco.size()));
  coda.resize(coda.size() - 4);
  for (int s = 24; s >= 0; s -= 8) coda.push_back(static_cast<char>((a >> s) & 0xFF));
  return uscita + coda;
}

// `testo` repeated to one mebibyte (its length must divide it).
inline std::string Mebibyte(const std::string& testo) {
  std::string b;
  while (b.size() < (1u << 20)) b += testo;
  b.resize(1u << 20);
  return b;
}

// A PDF of one A4 page. Its content stream inflates to `mbPagina` MiB of
// filled rectangles (none: an empty page). With `mbIncorporato` > 0 it embeds
// a file, "referto.xml", inflating to that many MiB of blanks and declaring
// `dichiarato` bytes as its size (none when negative).
inline std::string Pdf(unsigned long mbPagina, unsigned long mbIncorporato, long dichiarato) {
  std::string pdf = "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n";
  std::vector<std::size_t> posizioni;
  auto oggetto = [&](const std::string& corpo) {
    posizioni.push_back(pdf.size());
    pdf += std::to_string(posizioni.size()) + " 0 obj\n" + corpo + "\nendobj\n";
  };
  auto flusso = [](const std::string& dizionario, const std::string& dati) {
    return "<< " + dizionario + " /Length " + std::to_string(dati.size()) +
           " /Filter /FlateDecode >>\nstream\n" + dati + "\nendstream";
  };
  const std::string nomi =
      mbIncorporato > 0 ? " /Names << /EmbeddedFiles << /Names [(referto.xml) 5 0 R] >> >>" : "";
  oggetto("<< /Type /Catalog /Pages 2 0 R" + nomi + " >>");
  oggetto("<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  oggetto("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R >>");
  oggetto(mbPagina > 0 ? flusso("", Sgonfiato(Mebibyte("0 0 90 90 re f \n"), mbPagina))
                       : flusso("", Sgonfiato(" ", 1)));
  if (mbIncorporato > 0) {
    oggetto("<< /Type /Filespec /F (referto.xml) /UF (referto.xml) /EF << /F 6 0 R >> >>");
    const std::string misura =
        dichiarato >= 0 ? " /Params << /Size " + std::to_string(dichiarato) + " >>" : "";
    oggetto(
        flusso("/Type /EmbeddedFile /Subtype /text#2Fxml" + misura, Sgonfiato(Mebibyte(" "), mbIncorporato)));
  }
  const std::size_t xref = pdf.size();
  pdf += "xref\n0 " + std::to_string(posizioni.size() + 1) + "\n0000000000 65535 f \n";
  for (std::size_t p : posizioni) {
    char riga[32];
    std::snprintf(riga, sizeof riga, "%010zu 00000 n \n", p);
    pdf += riga;
  }
  pdf += "trailer\n<< /Size " + std::to_string(posizioni.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
         std::to_string(xref) + "\n%%EOF\n";
  return pdf;
}

// An XML document nested `livelli` deep.
inline std::string XmlAnnidato(std::size_t livelli) {
  std::string x = "<?xml version=\"1.0\"?><ClinicalDocument>";
  x.reserve(x.size() + livelli * 7 + 32);
  for (std::size_t i = 0; i < livelli; ++i) x += "<a>";
  for (std::size_t i = 0; i < livelli; ++i) x += "</a>";
  return x + "</ClinicalDocument>";
}

}  // namespace Bombe
