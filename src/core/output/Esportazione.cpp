#include "core/output/Esportazione.h"

#include <algorithm>

#include "core/archive/Archivio.h"
#include "core/archive/Scheda.h"
#include "core/common/FileIo.h"
#include "core/common/Testo.h"

namespace Esportazione {
namespace {
struct TIntestazione {
  const char* titolo;
  const char* larghezza;
};
constexpr TIntestazione kIntestazioni[kColonne] = {{"Paziente", "300"},
                                                   {"Codice fiscale", "250"},
                                                   {"Referto n.", "250"},
                                                   {"Data referto", "200"},
                                                   {"Data prelievo", "200"},
                                                   {"Esame", "280"},
                                                   {"Risultato", "250"},
                                                   {"U.M.", "250"},
                                                   {"Valori di riferimento", "280"},
                                                   {"Esito", "250"},
                                                   {"Commento", "400"},
                                                   {"Firmatario referto", "250"},
                                                   {"Note", "400"},
                                                   {"Risultato allarmante", "200"}};

constexpr const char* kTesta =
    "<html xmlns:o=\"urn:schemas-microsoft-com:office:office\" "
    "xmlns:x=\"urn:schemas-microsoft-com:office:excel\""
    " xmlns=\"http://www.w3.org/TR/REC-html40\">"
    "<head>"
    "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">"
    "<!--[if gte mso 9]><xml>"
    "<x:ExcelWorkbook><x:ExcelWorksheets><x:ExcelWorksheet>"
    "<x:Name>Analisi Cliniche</x:Name>"
    "<x:WorksheetOptions><x:Selected/><x:Panes><x:Pane><x:Number>1</x:Number><x:ActiveRow>3</x:ActiveRow>"
    "</x:Pane></x:Panes>"
    "<x:ProtectContents>False</x:ProtectContents><x:ProtectObjects>False</x:ProtectObjects>"
    "<x:ProtectScenarios>False</x:ProtectScenarios>"
    "</x:WorksheetOptions></x:ExcelWorksheet></x:ExcelWorksheets></x:ExcelWorkbook>"
    "</xml><![endif]--></head><body><table x:str>";

constexpr const char* kCoda = "</table></body></html>";

// Excel keeps the cells as typed through the table's x:str; LibreOffice needs
// the text format on each cell, or "000123" loses its zeros and a long code
// becomes a number.
constexpr const char* kCella = "<td style=\"text-align: left;\" sdnum=\"1040;0;@\">";

// A result such as "<5" must read as text, not as the start of a tag.
void AggiungiTesto(std::string& out, const std::string& testo) {
  for (char c : testo) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      default:
        out += c;
    }
  }
}
}  // namespace

TCelle CelleScheda(const TScheda& scheda) {
  TCelle celle;
  for (int i = 0; i < kColonne; ++i) celle[i] = Testo::Trim(scheda.Leggi(static_cast<Campo>(i)));
  return celle;
}

void RigheArchivio(const TArchivio& archivio, const std::function<void(int, const TCelle&)>& riga) {
  // Read in blocks: one system call per record made the export of a large
  // archive several times slower than writing its file.
  archivio.Scorri([&riga](const TScheda& s, int n) { riga(n, CelleScheda(s)); });
}

std::vector<TCelle> Griglia(const TArchivio& archivio) {
  std::vector<TCelle> righe;
  righe.reserve(static_cast<std::size_t>(std::max(archivio.Conta(), kRigheIniziali)));
  RigheArchivio(archivio, [&righe](int, const TCelle& celle) { righe.push_back(celle); });
  if (righe.empty()) righe.resize(kRigheIniziali);
  return righe;
}

std::string Documento(const std::vector<TCelle>& righe) {
  // Sized at once: growing a file of tens of megabytes by doubling spent
  // more time copying it than writing it.
  std::size_t dimensione = 4096;
  for (const TCelle& celle : righe) {
    dimensione += 9;
    for (const std::string& c : celle) dimensione += std::char_traits<char>::length(kCella) + 5 + c.size();
  }
  std::string out;
  out.reserve(dimensione);
  out = kTesta;
  out += "<tr>";
  for (const TIntestazione& t : kIntestazioni) {
    out += "<td style=\"text-align: left; font-weight: bold;\" width=";
    out += t.larghezza;
    out += ">";
    out += t.titolo;
    out += "</td>";
  }
  out += "</tr>";
  for (const TCelle& celle : righe) {
    out += "<tr>";
    for (const std::string& c : celle) {
      out += kCella;
      AggiungiTesto(out, Testo::Trim(c));
      out += "</td>";
    }
    out += "</tr>";
  }
  out += kCoda;
  return out;
}

void Scrivi(const std::string& path, const std::vector<TCelle>& righe) {
  FileIo::ScriviFileAtomico(path, Documento(righe));
}

}  // namespace Esportazione
