#include "core/referti/Cda.h"

#include <cctype>
#include <cstring>
#include <optional>
#include <pugixml.hpp>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/archive/Scheda.h"
#include "core/common/Utf8.h"
#include "core/referti/Accorcia.h"
#include "core/summary/Intervallo.h"

namespace {

// Header template of the Italian laboratory report, and its LOINC type.
constexpr const char* kTemplateReferto = "2.16.840.1.113883.2.9.10.1.1";
constexpr const char* kLoincReferto = "11502-2";
// The fiscal code's identifier root.
constexpr const char* kRadiceCodFisc = "2.16.840.1.113883.2.9.4.3.2";

// Deeper documents are refused: the reading below walks the tree recursively.
constexpr int kProfonditaMassima = 200;

// Element and attribute names without their namespace prefix: documents use
// the default namespace or a prefix ("hl7:observation") as they please.
const char* Locale(const char* nome) {
  const char* due = std::strrchr(nome, ':');
  return due ? due + 1 : nome;
}
bool E(const pugi::xml_node& n, const char* nome) {
  return n.type() == pugi::node_element && std::strcmp(Locale(n.name()), nome) == 0;
}
pugi::xml_node Figlio(const pugi::xml_node& n, const char* nome) {
  for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling())
    if (E(c, nome)) return c;
  return pugi::xml_node();
}
std::vector<pugi::xml_node> Figli(const pugi::xml_node& n, const char* nome) {
  std::vector<pugi::xml_node> v;
  for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling())
    if (E(c, nome)) v.push_back(c);
  return v;
}
// A path of child elements, each the first of its name.
pugi::xml_node Percorso(pugi::xml_node n, std::initializer_list<const char*> nomi) {
  for (const char* nome : nomi) n = Figlio(n, nome);
  return n;
}
std::string Attributo(const pugi::xml_node& n, const char* nome) {
  for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute())
    if (std::strcmp(Locale(a.name()), nome) == 0) return a.value();
  return std::string();
}

// Blanks of any kind made single spaces, none at the ends.
std::string Compatta(const std::string& s) {
  std::string r;
  bool spazio = false;
  for (char c : s) {
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      spazio = !r.empty();
    } else {
      if (spazio) r += ' ';
      spazio = false;
      r += c;
    }
  }
  return r;
}

// Every text inside an element, in order, compacted (UTF-8).
void AccodaTesto(const pugi::xml_node& n, std::string& t) {
  for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling()) {
    if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) {
      t += c.value();
    } else if (c.type() == pugi::node_element) {
      // Cells and line breaks of the narrative keep their words apart.
      t += ' ';
      AccodaTesto(c, t);
      t += ' ';
    }
  }
}
std::string TestoDi(const pugi::xml_node& n) {
  std::string t;
  AccodaTesto(n, t);
  return Compatta(t);
}

// UTF-8 into the archive's code page; what it lacks becomes '?', and so
// does a byte that is not UTF-8 (the reading tells the person there were some).
std::string In1252(const std::string& utf8) { return Compatta(Utf8::A1252Sostituendo(utf8)); }

// The deepest nesting of the document, walked without recursion.
int Profondita(const pugi::xml_node& radice) {
  int massima = 0, p = 0;
  pugi::xml_node n = radice.first_child();
  while (n) {
    if (p > massima) massima = p;
    if (n.first_child()) {
      n = n.first_child();
      ++p;
      continue;
    }
    while (n && !n.next_sibling()) {
      n = n.parent();
      --p;
      if (n == radice) return massima;
    }
    if (n) n = n.next_sibling();
  }
  return massima;
}

// An HL7 time stamp (yyyymmdd[hhmm[ss]][±zzzz]) as dd/mm/yyyy; empty when it
// does not start with a real calendar day.
std::string Data(const std::string& ts) {
  if (ts.size() < 8) return std::string();
  for (int i = 0; i < 8; ++i)
    if (!std::isdigit(static_cast<unsigned char>(ts[i]))) return std::string();
  const std::string d = ts.substr(6, 2) + "/" + ts.substr(4, 2) + "/" + ts.substr(0, 4);
  return DataValida(d) ? d : std::string();
}
// An effectiveTime's day: its value, else its interval's start or centre.
std::string DataDi(const pugi::xml_node& tempo) {
  if (!tempo) return std::string();
  std::string d = Data(Attributo(tempo, "value"));
  if (d.empty()) d = Data(Attributo(Figlio(tempo, "low"), "value"));
  if (d.empty()) d = Data(Attributo(Figlio(tempo, "center"), "value"));
  return d;
}

// The narrative's elements by their ID, for the entries' references.
class TNarrativa {
 public:
  explicit TNarrativa(const pugi::xml_node& radice) {
    for (pugi::xml_node n = radice; n;) {
      if (n.type() == pugi::node_element) {
        const std::string id = Attributo(n, "ID");
        if (!id.empty()) id_.emplace(id, n);
      }
      if (n.first_child()) {
        n = n.first_child();
        continue;
      }
      while (n && !n.next_sibling()) n = n.parent();
      if (n) n = n.next_sibling();
    }
  }
  // The element a reference ("#id") names, or none.
  pugi::xml_node Elemento(const pugi::xml_node& riferimento) const {
    std::string v = Attributo(riferimento, "value");
    if (v.empty() || v[0] != '#') return pugi::xml_node();
    const auto i = id_.find(v.substr(1));
    return i == id_.end() ? pugi::xml_node() : i->second;
  }
  // The text an element with text or a reference to the narrative stands for.
  std::string Testo(const pugi::xml_node& n) const {
    if (!n) return std::string();
    const std::string proprio = Compatta(TestoDiSenzaRiferimento(n));
    if (!proprio.empty()) return proprio;
    return Riga(Figlio(n, "reference"));
  }
  // The name of a narrative table's row: its first cell (the element named
  // may also be the cell or a span of text).
  // Each element's text is taken once: many entries may name one large element.
  std::string Riga(const pugi::xml_node& riferimento) const {
    pugi::xml_node e = Elemento(riferimento);
    if (!e) return std::string();
    const auto fatto = righe_.find(e.internal_object());
    if (fatto != righe_.end()) return fatto->second;
    std::string t;
    if (E(e, "tr")) {
      for (pugi::xml_node c = e.first_child(); c; c = c.next_sibling())
        if (E(c, "td") || E(c, "th")) {
          t = TestoDi(c);
          break;
        }
    } else {
      t = TestoDi(e);
    }
    return righe_.emplace(e.internal_object(), t).first->second;
  }

 private:
  static std::string TestoDiSenzaRiferimento(const pugi::xml_node& n) {
    std::string t;
    for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling())
      if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) t += c.value();
    return t;
  }
  std::unordered_map<std::string, pugi::xml_node> id_;
  mutable std::unordered_map<pugi::xml_node_struct*, std::string> righe_;
};

// The data type of a value: its xsi:type without prefix.
std::string Tipo(const pugi::xml_node& valore) {
  for (pugi::xml_attribute a = valore.first_attribute(); a; a = a.next_attribute())
    if (std::strcmp(Locale(a.name()), "type") == 0 && std::strncmp(a.name(), "xsi:", 4) == 0)
      return Locale(a.value());
  for (pugi::xml_attribute a = valore.first_attribute(); a; a = a.next_attribute())
    if (std::strcmp(Locale(a.name()), "type") == 0) return Locale(a.value());
  return std::string();
}

bool Nullo(const pugi::xml_node& n) { return !n || !Attributo(n, "nullFlavor").empty(); }

// A quantity's number and unit, as printed; empty number when there is none.
std::pair<std::string, std::string> Quantita(const pugi::xml_node& pq) {
  if (Nullo(pq)) return {};
  return {Cda::DecimaleStampato(Attributo(pq, "value")), Cda::UnitaStampata(Attributo(pq, "unit"))};
}

// An interval of quantities as our reading of references and results reads
// it back. HL7 bounds are included unless the document says
// inclusive="false": "low - high" when both are, "<= high", ">= low",
// "< high", "> low" for one bound, "> low e <= high" and the like when a
// bound of two is excluded. Its unit beside it.
std::pair<std::string, std::string> Intervallo(const pugi::xml_node& ivl) {
  const auto [basso, ub] = Quantita(Figlio(ivl, "low"));
  const auto [alto, ua] = Quantita(Figlio(ivl, "high"));
  const std::string unita = ub.empty() ? ua : ub;
  auto incluso = [&](const char* nome) { return Attributo(Figlio(ivl, nome), "inclusive") != "false"; };
  const std::string sopra = (incluso("low") ? ">= " : "> ") + basso;
  const std::string sotto = (incluso("high") ? "<= " : "< ") + alto;
  if (!basso.empty() && !alto.empty())
    return {incluso("low") && incluso("high") ? basso + " - " + alto : sopra + " e " + sotto, unita};
  if (!basso.empty()) return {sopra, unita};
  if (!alto.empty()) return {sotto, unita};
  return {};
}

// A text that is a quantity: an optional comparator, an HL7 decimal, an
// optional UCUM unit; printed as a quantity would be ("> 20,0", "mg/L"). A
// point before exactly three digits may group thousands in an Italian text:
// such a number is left as written, for the reading to settle.
std::optional<std::pair<std::string, std::string>> QuantitaScritta(const std::string& testo) {
  static const std::pair<const char*, const char*> kConfronti[] = {
      {"<=", "<= "}, {"=<", "<= "}, {"\xE2\x89\xA4", "<= "},
      {">=", ">= "}, {"=>", ">= "}, {"\xE2\x89\xA5", ">= "},
      {"<", "< "},   {">", "> "},
  };
  std::string confronto;
  std::size_t i = 0;
  for (const auto& [scritto, stampato] : kConfronti)
    if (testo.compare(0, std::strlen(scritto), scritto) == 0) {
      confronto = stampato;
      i = std::strlen(scritto);
      break;
    }
  while (i < testo.size() && testo[i] == ' ') ++i;
  std::size_t fine = testo.find(' ', i);
  const std::string numero = testo.substr(i, fine == std::string::npos ? std::string::npos : fine - i);
  const std::size_t punto = numero.find('.');
  if (punto != std::string::npos && numero.size() - punto - 1 == 3) return std::nullopt;
  const std::string decimale = Cda::DecimaleStampato(numero);
  if (decimale.empty() || decimale.find('x') != std::string::npos) return std::nullopt;
  std::string unita;
  if (fine != std::string::npos) {
    unita = testo.substr(fine + 1);
    if (unita.empty() || unita.find(' ') != std::string::npos) return std::nullopt;
  }
  return std::make_pair(confronto + decimale, Cda::UnitaStampata(unita));
}

// A coded value's words: its display name, else its original text, else the code.
std::string Codificato(const pugi::xml_node& cd, const TNarrativa& narrativa) {
  std::string t = In1252(Attributo(cd, "displayName"));
  if (t.empty()) t = In1252(narrativa.Testo(Figlio(cd, "originalText")));
  if (t.empty()) t = In1252(Attributo(cd, "code"));
  return t;
}

// A result's text and unit, by the value's type.
std::pair<std::string, std::string> Valore(const pugi::xml_node& v, const TNarrativa& narrativa) {
  if (Nullo(v)) return {};
  const std::string tipo = Tipo(v);
  if (tipo == "PQ") return Quantita(v);
  if (tipo == "IVL_PQ") return Intervallo(v);
  if (tipo == "CD" || tipo == "CE" || tipo == "CV" || tipo == "CO" || tipo == "CS")
    return {Codificato(v, narrativa), std::string()};
  if (tipo == "INT" || tipo == "REAL") return {Cda::DecimaleStampato(Attributo(v, "value")), std::string()};
  if (tipo == "BL") {
    const std::string b = Attributo(v, "value");
    return {b == "true" ? "s\xEC" : b == "false" ? "no" : "", std::string()};
  }
  if (tipo == "RTO" || tipo == "RTO_PQ_PQ" || tipo == "RTO_INT_INT") {
    const std::string n = Cda::DecimaleStampato(Attributo(Figlio(v, "numerator"), "value"));
    const std::string d = Cda::DecimaleStampato(Attributo(Figlio(v, "denominator"), "value"));
    return {n.empty() || d.empty() ? std::string() : n + ":" + d, std::string()};
  }
  // ST, ED and any other: the text it holds; a quantity written as text
  // ("> 20.0", "<0.5 mg/L") as the quantity would be printed.
  const std::string testo = TestoDi(v);
  if (auto quantita = QuantitaScritta(testo)) return *quantita;
  return {In1252(testo), std::string()};
}

// A condition a reference range applies to, in words: the patient's sex or
// age, or whatever the criterion says of itself.
std::string Condizione(const pugi::xml_node& intervallo, const TNarrativa& narrativa) {
  std::vector<std::string> parole;
  for (const pugi::xml_node& pre : Figli(intervallo, "precondition")) {
    const pugi::xml_node criterio = Figlio(pre, "criterion");
    const pugi::xml_node v = Figlio(criterio, "value");
    const std::string tipo = Tipo(v);
    std::string p;
    if (tipo == "IVL_PQ" || tipo == "PQ") {
      const pugi::xml_node basso = tipo == "PQ" ? v : Figlio(v, "low");
      const std::string unita = Attributo(tipo == "PQ"   ? v
                                          : Nullo(basso) ? Figlio(v, "high")
                                                         : basso,
                                          "unit");
      const char* parola = unita == "a"    ? " anni"
                           : unita == "mo" ? " mesi"
                           : unita == "wk" ? " settimane"
                           : unita == "d"  ? " giorni"
                                           : nullptr;
      auto [t, u] = tipo == "PQ" ? Quantita(v) : Intervallo(v);
      if (!t.empty()) p = "et\xE0 " + t + (parola ? std::string(parola) : (u.empty() ? "" : " " + u));
    } else if (v) {
      const std::string codice = Attributo(v, "code");
      const std::string sistema = Attributo(v, "codeSystem");
      if (sistema == "2.16.840.1.113883.5.1" && codice == "M")
        p = "uomo";
      else if (sistema == "2.16.840.1.113883.5.1" && codice == "F")
        p = "donna";
      else
        p = Codificato(v, narrativa);
    }
    if (p.empty()) p = In1252(narrativa.Testo(Figlio(criterio, "text")));
    if (!p.empty()) parole.push_back(p);
  }
  std::string c;
  for (const std::string& p : parole) c += (c.empty() ? "" : ", ") + p;
  return c;
}

// The reference values: the normal ranges (those the document does not mark
// as another interpretation), each with its conditions; several joined by "; ".
std::string Riferimento(const pugi::xml_node& osservazione, const TNarrativa& narrativa) {
  struct TIntervallo {
    std::string condizione, valori, testo;
  };
  std::vector<TIntervallo> intervalli;
  for (const pugi::xml_node& rr : Figli(osservazione, "referenceRange")) {
    const pugi::xml_node o = Figlio(rr, "observationRange");
    const std::string interpretazione = Attributo(Figlio(o, "interpretationCode"), "code");
    if (!interpretazione.empty() && interpretazione != "N") continue;
    TIntervallo i;
    i.condizione = Condizione(o, narrativa);
    const pugi::xml_node v = Figlio(o, "value");
    if (!Nullo(v) && (Tipo(v) == "IVL_PQ" || Tipo(v).empty()))
      i.valori = Intervallo(v).first;
    else if (!Nullo(v))
      i.valori = Valore(v, narrativa).first;
    i.testo = In1252(narrativa.Testo(Figlio(o, "text")));
    if (!i.valori.empty() || !i.testo.empty()) intervalli.push_back(i);
  }
  std::string r;
  for (const TIntervallo& i : intervalli) {
    // Several ranges without conditions of their own: their texts name them.
    const bool testo =
        i.valori.empty() || (intervalli.size() > 1 && i.condizione.empty() && !i.testo.empty());
    std::string pezzo = testo ? i.testo : i.valori;
    if (!i.condizione.empty()) pezzo = i.condizione + ": " + pezzo;
    r += (r.empty() ? "" : "; ") + pezzo;
  }
  return r;
}

// The unit of the first normal range given as quantities; empty when none.
std::string UnitaRiferimento(const pugi::xml_node& osservazione) {
  for (const pugi::xml_node& rr : Figli(osservazione, "referenceRange")) {
    const pugi::xml_node o = Figlio(rr, "observationRange");
    const std::string interpretazione = Attributo(Figlio(o, "interpretationCode"), "code");
    if (!interpretazione.empty() && interpretazione != "N") continue;
    const pugi::xml_node v = Figlio(o, "value");
    if (Nullo(v) || !(Tipo(v) == "IVL_PQ" || Tipo(v).empty())) continue;
    const std::string unita = Intervallo(v).second;
    if (!unita.empty()) return unita;
  }
  return std::string();
}

// The laboratory's verdict for each interpretation code, and whether it
// marks a critical value.
struct TVerdetto {
  const char* codice;
  const char* segno;
  bool critico;
};
constexpr TVerdetto kVerdetti[] = {
    {"N", "N", false},
    {"H", "H", false},
    {"L", "L", false},
    {"A", "A", false},
    {"HH", "HH", true},
    {"LL", "LL", true},
    {"AA", "AA", true},
    {"HU", "H", false},
    {"LU", "L", false},
    {"H>", "H", false},
    {"L<", "L", false},
    {">", "H", false},
    {"<", "L", false},
    {"HX", "H", false},
    {"LX", "L", false},
    // An antibiotic against the isolate: susceptible, intermediate, resistant.
    {"S", "S", false},
    {"I", "I", false},
    {"R", "R", false},
};

// The exam's name as the report gives it in Italian.
std::string NomeEsame(const pugi::xml_node& osservazione, const TNarrativa& narrativa) {
  const pugi::xml_node codice = Figlio(osservazione, "code");
  std::string nome = In1252(narrativa.Testo(Figlio(codice, "originalText")));
  for (const pugi::xml_node& t : Figli(codice, "translation"))
    if (nome.empty()) nome = In1252(Attributo(t, "displayName"));
  if (nome.empty()) nome = In1252(narrativa.Riga(Percorso(osservazione, {"text", "reference"})));
  if (nome.empty()) nome = In1252(Attributo(codice, "displayName"));
  return nome;
}

// The exam's LOINC code: the code's own or a translation's, in LOINC's system.
std::string CodiceLoinc(const pugi::xml_node& osservazione) {
  constexpr const char* kSistemaLoinc = "2.16.840.1.113883.6.1";
  const pugi::xml_node codice = Figlio(osservazione, "code");
  if (Attributo(codice, "codeSystem") == kSistemaLoinc) return Attributo(codice, "code");
  for (const pugi::xml_node& t : Figli(codice, "translation"))
    if (Attributo(t, "codeSystem") == kSistemaLoinc) return Attributo(t, "code");
  return std::string();
}

class TLettura {
 public:
  TLettura(const TNarrativa& narrativa, TReferto& referto) : narrativa_(narrativa), referto_(referto) {}

  // The entries of a section and of the sections inside it, in document
  // order; `tempi` holds the effective times of the acts and organizers
  // around, the nearest last.
  void Visita(const pugi::xml_node& n, std::vector<pugi::xml_node>& tempi) {
    for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling()) {
      if (E(c, "observation")) {
        Osservazione(c, tempi);
      } else if (E(c, "act") || E(c, "organizer")) {
        const pugi::xml_node t = Figlio(c, "effectiveTime");
        if (t) tempi.push_back(t);
        Visita(c, tempi);
        if (t) tempi.pop_back();
      } else if (E(c, "component") || E(c, "section") || E(c, "entry") || E(c, "entryRelationship") ||
                 E(c, "structuredBody")) {
        Visita(c, tempi);
      }
    }
  }

 private:
  void Osservazione(const pugi::xml_node& o, std::vector<pugi::xml_node>& tempi) {
    const std::string modo = Attributo(o, "moodCode");
    if (!modo.empty() && modo != "EVN") return;
    const pugi::xml_node t = Figlio(o, "effectiveTime");
    if (t) tempi.push_back(t);
    TRigaReferto riga;
    std::tie(riga.risultato, riga.um) = Valore(Figlio(o, "value"), narrativa_);
    if (!riga.risultato.empty()) {
      riga.esame = NomeEsame(o, narrativa_);
      riga.loinc = CodiceLoinc(o);
      riga.riferimento = Riferimento(o, narrativa_);
      // A quantity given as text has no unit of its own: its reference's is its.
      const pugi::xml_node valore = Figlio(o, "value");
      const std::string tipo = Tipo(valore);
      if (riga.um.empty() && (tipo == "ST" || tipo == "ED") && QuantitaScritta(TestoDi(valore)))
        riga.um = UnitaRiferimento(o);
      const std::string codice = Attributo(Figlio(o, "interpretationCode"), "code");
      for (const TVerdetto& v : kVerdetti)
        if (codice == v.codice) {
          riga.segnoLab = v.segno;
          riga.critico = v.critico;
        }
      AccorciaRiga(riga);
      referto_.righe.push_back(riga);
      // The sampling day: the first result's time, or its act's or organizer's.
      for (auto i = tempi.rbegin(); i != tempi.rend() && referto_.dataPrelievo.empty(); ++i)
        referto_.dataPrelievo = DataDi(*i);
    }
    // Results may hang from a result (an isolate's susceptibilities).
    Visita(o, tempi);
    if (t) tempi.pop_back();
  }

  const TNarrativa& narrativa_;
  TReferto& referto_;
};

// A name's parts in the order given ("prefix", "given", "family" ...); a
// name with no parts is its text.
std::string Nome(const pugi::xml_node& nome, std::initializer_list<const char*> parti) {
  std::string r;
  for (const char* parte : parti)
    for (const pugi::xml_node& p : Figli(nome, parte)) {
      const std::string t = In1252(TestoDi(p));
      if (!t.empty()) r += (r.empty() ? "" : " ") + t;
    }
  if (r.empty()) r = In1252(TestoDi(nome));
  return r;
}

bool EReferto(const pugi::xml_node& doc) {
  for (const pugi::xml_node& t : Figli(doc, "templateId"))
    if (Attributo(t, "root") == kTemplateReferto) return true;
  return Attributo(Figlio(doc, "code"), "code") == kLoincReferto;
}

}  // namespace

namespace Cda {

TEsito Leggi(const std::string& byte, TReferto& referto) {
  referto = TReferto();
  if (byte.size() > kDimensioneMassima) return TEsito::TroppoGrande;
  pugi::xml_document xml;
  // pugixml never loads a DTD or an external entity; with parse_doctype the
  // declaration is kept as a node, so that it can be refused.
  const unsigned opzioni = pugi::parse_default | pugi::parse_doctype;
  const pugi::xml_parse_result letto =
      xml.load_buffer(byte.data(), byte.size(), opzioni, pugi::encoding_auto);
  if (!letto) return TEsito::NonValido;
  for (pugi::xml_node n = xml.first_child(); n; n = n.next_sibling())
    if (n.type() == pugi::node_doctype) return TEsito::Dtd;
  if (Profondita(xml) > kProfonditaMassima) return TEsito::NonValido;
  const pugi::xml_node doc = xml.document_element();
  if (!E(doc, "ClinicalDocument") || !EReferto(doc)) return TEsito::NonReferto;

  const TNarrativa narrativa(doc);
  const pugi::xml_node paziente = Percorso(doc, {"recordTarget", "patientRole"});
  referto.paziente = Nome(Percorso(paziente, {"patient", "name"}), {"family", "given"});
  for (const pugi::xml_node& id : Figli(paziente, "id"))
    if (referto.codFisc.empty() && Attributo(id, "root") == kRadiceCodFisc)
      referto.codFisc = In1252(Attributo(id, "extension"));
  referto.dataReferto = DataDi(Figlio(doc, "effectiveTime"));
  referto.firmatario = Nome(Percorso(doc, {"legalAuthenticator", "assignedEntity", "assignedPerson", "name"}),
                            {"prefix", "given", "family"});
  // The order's number when the record's field can hold it; else the person writes one.
  const std::string numero =
      In1252(Attributo(Percorso(doc, {"inFulfillmentOf", "order", "id"}), "extension"));
  if (numero.size() <= InfoCampo(Campo::NumRef).capacita) referto.numero = numero;

  std::vector<pugi::xml_node> tempi;
  TLettura(narrativa, referto).Visita(Percorso(doc, {"component", "structuredBody"}), tempi);
  if (referto.dataPrelievo.empty()) {
    for (const pugi::xml_node& d : Figli(doc, "documentationOf"))
      if (referto.dataPrelievo.empty())
        referto.dataPrelievo = DataDi(Percorso(d, {"serviceEvent", "effectiveTime"}));
  }
  if (referto.righe.empty()) {
    referto = TReferto();
    return TEsito::NessunEsame;
  }
  referto.strutturato = true;
  // Other encodings are converted by the parser; UTF-8 is taken as it is,
  // so its bad bytes (a Latin-1 letter in a document said to be UTF-8)
  // reach the texts as "?".
  std::string verifica;
  referto.caratteriNonValidi = letto.encoding == pugi::encoding_utf8 && !Utf8::A1252(byte, verifica);
  return TEsito::Letto;
}

std::string Messaggio(TEsito esito) {
  switch (esito) {
    case TEsito::Letto:
      break;
    case TEsito::TroppoGrande:
      return "Attenzione: il documento XML supera i " + std::to_string(kDimensioneMassima / (1024 * 1024)) +
             " MB: non viene letto.";
    case TEsito::NonValido:
      return "Attenzione: il file scelto non \xE8 un documento XML valido, oppure \xE8 danneggiato.";
    case TEsito::Dtd:
      return "Attenzione: il documento XML dichiara una DTD (entit\xE0 o file esterni): per sicurezza non "
             "viene letto.";
    case TEsito::NonReferto:
      return "Attenzione: il documento XML non \xE8 un referto di medicina di laboratorio (CDA).";
    case TEsito::NessunEsame:
      return "Attenzione: nel referto CDA non \xE8 presente nessun risultato.";
  }
  return std::string();
}

bool SembraXml(const std::string& inizio) {
  std::size_t i = 0;
  if (inizio.compare(0, 3, "\xEF\xBB\xBF") == 0) i = 3;
  // UTF-16 and UTF-32 byte-order marks.
  if (inizio.compare(0, 2, "\xFF\xFE") == 0 || inizio.compare(0, 2, "\xFE\xFF") == 0) return true;
  while (i < inizio.size() && std::strchr(" \t\r\n", inizio[i])) ++i;
  return i < inizio.size() && inizio[i] == '<';
}

std::string DecimaleStampato(const std::string& valore) {
  std::size_t i = 0;
  if (i < valore.size() && (valore[i] == '-' || valore[i] == '+')) ++i;
  const std::size_t cifre = i;
  while (i < valore.size() && std::isdigit(static_cast<unsigned char>(valore[i]))) ++i;
  if (i == cifre) return std::string();
  std::string r = valore.substr(valore[0] == '+' ? 1 : 0, i - (valore[0] == '+' ? 1 : 0));
  if (i < valore.size() && valore[i] == '.') {
    const std::size_t inizio = ++i;
    while (i < valore.size() && std::isdigit(static_cast<unsigned char>(valore[i]))) ++i;
    if (i == inizio) return std::string();
    r += "," + valore.substr(inizio, i - inizio);
  }
  // An exponent is written as the report would: "1e3" as "1x10^3".
  if (i < valore.size() && (valore[i] == 'e' || valore[i] == 'E')) {
    std::size_t j = i + 1;
    if (j < valore.size() && (valore[j] == '-' || valore[j] == '+')) ++j;
    const std::size_t inizio = j;
    while (j < valore.size() && std::isdigit(static_cast<unsigned char>(valore[j]))) ++j;
    if (j == inizio || j != valore.size()) return std::string();
    std::string esponente = valore.substr(i + 1);
    if (esponente[0] == '+') esponente.erase(0, 1);
    return r + "x10^" + esponente;
  }
  return i == valore.size() ? r : std::string();
}

std::string UnitaStampata(const std::string& ucum) {
  // Whole units printed otherwise than their pieces would give.
  static const std::pair<const char*, const char*> kIntere[] = {
      {"1", ""},
      {"mm[Hg]", "mmHg"},
      {"mL/min/{1.73_m2}", "mL/min/1,73m\xC2\xB2"},
      {"/[HPF]", "/campo"},
      {"/[LPF]", "/campo"},
      {"[pH]", ""},
      {"mm/h", "mm/h"},
      {"%{HbA1c}", "%"},
      {"[ppb]", "ppb"},
  };
  for (const auto& [da, a] : kIntere)
    if (ucum == da) return In1252(a);
  std::string r;
  std::size_t i = 0;
  auto segue = [&](const char* t) { return ucum.compare(i, std::strlen(t), t) == 0; };
  while (i < ucum.size()) {
    const bool inizioParola = i == 0 || ucum[i - 1] == '/' || ucum[i - 1] == '.';
    if (segue("10*")) {
      r += "10^";
      i += 3;
    } else if (segue("[CFU]")) {
      r += "UFC";
      i += 5;
    } else if (segue("[IU]") || segue("[iU]")) {
      r += "UI";
      i += 4;
    } else if (inizioParola && ucum[i] == 'u' && i + 1 < ucum.size() && std::strchr("gLlmU[", ucum[i + 1])) {
      r += "\xC2\xB5";  // micro
      ++i;
    } else if (ucum[i] == '{') {
      // An annotation: its words, printed as such.
      const std::size_t fine = ucum.find('}', i);
      if (fine == std::string::npos) return In1252(ucum);
      r += ucum.substr(i + 1, fine - i - 1);
      i = fine + 1;
    } else {
      r += ucum[i++];
    }
  }
  return In1252(r);
}

}  // namespace Cda
