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

// A result such as "<5" must read as text, not as the start of a tag. The
// text is trimmed as it goes in; plain runs are copied whole.
void AggiungiTesto(std::string& out, const char* testo, std::size_t n) {
  std::size_t da = 0, a = n;
  while (da < a && static_cast<unsigned char>(testo[da]) <= 32) ++da;
  while (a > da && static_cast<unsigned char>(testo[a - 1]) <= 32) --a;
  while (da < a) {
    std::size_t speciale = da;
    while (speciale < a && testo[speciale] != '&' && testo[speciale] != '<' && testo[speciale] != '>')
      ++speciale;
    out.append(testo + da, speciale - da);
    if (speciale == a) break;
    out += testo[speciale] == '&' ? "&amp;" : testo[speciale] == '<' ? "&lt;" : "&gt;";
    da = speciale + 1;
  }
}

void AggiungiTesto(std::string& out, const std::string& testo) {
  AggiungiTesto(out, testo.data(), testo.size());
}
}  // namespace

TCelle CelleScheda(const TScheda& scheda) {
  TCelle celle;
  // Leggi already trims.
  for (int i = 0; i < kColonne; ++i) celle[i] = scheda.Leggi(static_cast<Campo>(i));
  return celle;
}

void RigheArchivio(const TArchivio& archivio, const std::function<void(int, const TCelle&)>& riga) {
  // Read in blocks: one system call per record made the export of a large
  // archive several times slower than writing its file.
  archivio.Scorri([&riga](const TScheda& s, int n) { riga(n, CelleScheda(s)); });
}

namespace {
void Testa(std::string& out) {
  out += kTesta;
  out += "<tr>";
  for (const TIntestazione& t : kIntestazioni) {
    out += "<td style=\"text-align: left; font-weight: bold;\" width=";
    out += t.larghezza;
    out += ">";
    out += t.titolo;
    out += "</td>";
  }
  out += "</tr>";
}

void Riga(std::string& out, const TCelle& celle, bool pronte = false) {
  out += "<tr>";
  for (const std::string& c : celle) {
    out += kCella;
    if (pronte)
      out += c;
    else
      AggiungiTesto(out, c);
    out += "</td>";
  }
  out += "</tr>";
}

// The same row straight from the record's bytes: no text is copied on the
// way, which keeps the export of a large archive near the cost of its reads
// and writes.
void RigaScheda(std::string& out, const TScheda& s) {
  out += "<tr>";
  for (int i = 0; i < kColonne; ++i) {
    const TCampoInfo& f = InfoCampo(static_cast<Campo>(i));
    const unsigned char* byte = s.Byte().data() + f.offset;
    out += kCella;
    AggiungiTesto(out, reinterpret_cast<const char*>(byte + 1), std::min<std::size_t>(byte[0], f.capacita));
    out += "</td>";
  }
  out += "</tr>";
}

// The file goes out in pieces of about a megabyte: few system calls, and a
// large archive is never held whole in memory.
constexpr std::size_t kPezzo = 1 << 20;

// The file from rows that `righe` hands to the writer it is given, each as
// `riga` writes it into the piece being filled.
template <typename R>
void ScriviPezzi(const std::string& path, const R& righe) {
  FileIo::ScriviFileAtomicoAPezzi(path, [&righe](const FileIo::TScriviPezzo& scrivi) {
    std::string pezzo;
    pezzo.reserve(2 * kPezzo);
    Testa(pezzo);
    righe([&](const auto& riga) {
      riga(pezzo);
      if (pezzo.size() >= kPezzo) {
        scrivi(pezzo);
        pezzo.clear();
      }
    });
    pezzo += kCoda;
    scrivi(pezzo);
  });
}
}  // namespace

std::string Cella(const std::string& testo) {
  std::string out;
  AggiungiTesto(out, testo);
  return out;
}

std::string CellaDigitata(const std::u32string& testo) {
  std::size_t da = 0, a = testo.size();
  while (da < a && testo[da] <= 32) ++da;
  while (a > da && testo[a - 1] <= 32) --a;
  std::string out;
  for (std::size_t i = da; i < a; ++i) {
    const char32_t c = testo[i];
    const unsigned char b = Testo::ACp1252(c);
    if (c == '&')
      out += "&amp;";
    else if (c == '<')
      out += "&lt;";
    else if (c == '>')
      out += "&gt;";
    else if (b != '?' || c == '?')
      out += static_cast<char>(b);
    else
      out += "&#" + std::to_string(static_cast<unsigned long>(c)) + ";";
  }
  return out;
}

void ScriviRighe(const std::string& path, const std::function<void(const TRiga&)>& righe) {
  ScriviPezzi(path, [&righe](const auto& aggiungi) {
    righe([&](const TCelle& celle, bool pronte) {
      aggiungi([&](std::string& pezzo) { Riga(pezzo, celle, pronte); });
    });
  });
}

void ScriviRigheArchivio(const std::string& path, const TArchivio& archivio, int schede,
                         const std::function<const TCelle*(int numero, const TScheda& scheda)>& modificata) {
  ScriviPezzi(path, [&](const auto& aggiungi) {
    constexpr int kPerBlocco = 420;
    std::vector<TScheda> blocco;
    for (int primo = 1; primo <= schede; primo += kPerBlocco) {
      const int quante = std::min(kPerBlocco, schede - primo + 1);
      archivio.LeggiBlocco(primo, quante, blocco);
      for (int i = 0; i < quante; ++i) {
        const TScheda& scheda = blocco[static_cast<std::size_t>(i)];
        const TCelle* celle = modificata ? modificata(primo + i, scheda) : nullptr;
        aggiungi([&](std::string& pezzo) {
          if (celle)
            Riga(pezzo, *celle, true);
          else
            RigaScheda(pezzo, scheda);
        });
      }
    }
  });
}

std::string Documento(const std::vector<TCelle>& righe) {
  std::string out;
  Testa(out);
  for (const TCelle& celle : righe) Riga(out, celle);
  out += kCoda;
  return out;
}

void Scrivi(const std::string& path, const std::vector<TCelle>& righe) {
  ScriviPezzi(path, [&righe](const auto& aggiungi) {
    for (const TCelle& celle : righe) aggiungi([&](std::string& pezzo) { Riga(pezzo, celle); });
  });
}

void ScriviArchivio(const std::string& path, const TArchivio& archivio) {
  const int schede = archivio.Conta();
  if (schede > 0) {
    ScriviRigheArchivio(path, archivio, schede, nullptr);
    return;
  }
  Scrivi(path, std::vector<TCelle>(kRigheIniziali));
}

}  // namespace Esportazione
