/*
 * Keeps the person's join and separate choices, read from and written to a tab-separated file, and
 * resolves each exam name to a group key by following its joins to their end and then asking the
 * dictionary. Every choice is found by comparing Chiave, with at most one choice per name.
 * TRaggruppamento caches group keys per name as given, and Unisci, Separa and ImparaLoinc clear
 * that cache whenever they change the choices. NomeComune, NomiInArchivio and Raggruppa build the
 * screens' views on top of Gruppo, Esame and NomeGruppo.
 */
#include "core/esami/Gruppi.h"

#include <algorithm>
#include <map>
#include <set>
#include <unordered_set>

#include "core/archive/Archivio.h"
#include "core/common/FileIo.h"
#include "core/common/Percorsi.h"
#include "core/common/Testo.h"
#include "core/common/Utf8.h"

namespace Esami {
namespace {
constexpr const char* kSangue = "sangue";

// Splits at every tab and trims each field: a line with no tab is one field, and "a\t\tb" gives
// three fields with an empty middle one.
std::vector<std::string> Campi(const std::string& riga) {
  std::vector<std::string> campi;
  std::size_t inizio = 0;
  for (;;) {
    const std::size_t fine = riga.find('\t', inizio);
    campi.push_back(
        Testo::Trim(riga.substr(inizio, fine == std::string::npos ? std::string::npos : fine - inizio)));
    if (fine == std::string::npos) return campi;
    inizio = fine + 1;
  }
}

// A field of the file: on one line, without the separator.
std::string Campo(std::string s) {
  // A tab or line end inside a field would split it when the file is read back, so each becomes a
  // blank; the bytes then go out as UTF-8, which Leggi decodes first.
  for (char& c : s)
    if (c == '\t' || c == '\r' || c == '\n') c = ' ';
  return Utf8::Da1252(Testo::Trim(s));
}
}  // namespace

// --- The person's choices ------------------------------------------------------

TScelte TScelte::Leggi(const std::string& testo) {
  std::string byte;
  // Text that is not valid UTF-8 is kept as it is and read as Windows-1252 bytes.
  if (!Utf8::A1252(testo, byte)) byte = testo;
  TScelte s;
  std::size_t inizio = 0;
  // The `<=` reads a last line that has no newline; a text ending in a newline yields one more
  // empty piece, which matches neither keyword.
  while (inizio <= byte.size()) {
    std::size_t fine = byte.find('\n', inizio);
    if (fine == std::string::npos) fine = byte.size();
    const std::vector<std::string> c = Campi(byte.substr(inizio, fine - inizio));
    inizio = fine + 1;
    // Imposta replaces any earlier choice for the same name, so the last line read for a name
    // wins; a name that folds to nothing is skipped.
    if (c.size() >= 2 && c[0] == "separa" && !Chiave(c[1]).empty()) {
      s.Imposta({c[1], true, "", ""});
    } else if (c.size() >= 3 && c[0] == "unisci" && !Chiave(c[1]).empty() && !Chiave(c[2]).empty()) {
      s.Imposta({c[1], false, c[2], c.size() >= 4 ? c[3] : ""});
    }
  }
  return s;
}

// The header lines start with '#', so Leggi skips them: their first field is neither "separa" nor
// "unisci".
std::string TScelte::Testo() const {
  std::string t =
      "# Sorbatel: i nomi degli esami che la persona ha unito o separato (schermata \"Nomi degli esami\").\n"
      "# unisci<TAB>nome<TAB>nome dello stesso esame[<TAB>nota]   oppure   separa<TAB>nome\n";
  for (const TScelta& v : voci_) {
    if (v.separa)
      t += "separa\t" + Campo(v.nome) + "\n";
    else
      t += "unisci\t" + Campo(v.nome) + "\t" + Campo(v.con) + (v.nota.empty() ? "" : "\t" + Campo(v.nota)) +
           "\n";
  }
  return t;
}

TScelte TScelte::Carica() {
  std::string testo;
  // No choices at all when LeggiFile reports false.
  if (!FileIo::LeggiFile(Percorsi::File(Percorsi::kNomiEsami), testo)) return TScelte();
  return Leggi(testo);
}

void TScelte::Salva() const { FileIo::ScriviFileAtomico(Percorsi::File(Percorsi::kNomiEsami), Testo()); }

// A linear scan recomputing Chiave for every entry on every call.
const TScelta* TScelte::Di(const std::string& nome) const {
  const std::string k = Chiave(nome);
  for (const TScelta& v : voci_)
    if (Chiave(v.nome) == k) return &v;
  return nullptr;
}

void TScelte::Imposta(const TScelta& scelta) {
  const std::string k = Chiave(scelta.nome);
  for (TScelta& v : voci_)
    if (Chiave(v.nome) == k) {
      // An existing choice is replaced in place, so the file keeps its order; new names go at the
      // end.
      v = scelta;
      return;
    }
  voci_.push_back(scelta);
}

void TScelte::Togli(const std::string& nome) {
  const std::string k = Chiave(nome);
  voci_.erase(
      std::remove_if(voci_.begin(), voci_.end(), [&](const TScelta& v) { return Chiave(v.nome) == k; }),
      voci_.end());
}

// --- Groups ----------------------------------------------------------------------

TRaggruppamento::TRaggruppamento(TScelte scelte, const TDizionario& dizionario)
    : scelte_(std::move(scelte)), dizionario_(&dizionario) {}

// Follows joins from name to name. A separated name anywhere on the chain ends it with no exam.
// `visti` stops a loop: with A joined to B and B to A, starting at A the walk reaches A again and
// asks the dictionary about A.
std::string TRaggruppamento::Fine(const std::string& nome, int& esame) const {
  std::string t = nome;
  std::unordered_set<std::string> visti;
  for (;;) {
    const TScelta* s = scelte_.Di(t);
    if (s && s->separa) {
      esame = -1;
      return t;
    }
    if (s && visti.insert(Chiave(t)).second) {
      t = s->con;
      continue;
    }
    esame = dizionario_->Cerca(t);
    return t;
  }
}

std::string TRaggruppamento::Gruppo(const std::string& nome) const {
  // Keyed by the name as given, so "Glucosio" and "glucosio " take separate entries that hold the
  // same key.
  if (const auto it = cache_.find(nome); it != cache_.end()) return it->second;
  int esame = -1;
  const std::string fine = Fine(nome, esame);
  // A separated name has esame -1 here, so it gets an "N:" key even when the dictionary knows it,
  // apart from that exam's "E:" group.
  std::string g = esame >= 0 ? "E:" + Chiave(dizionario_->Esami()[esame].nome) : "N:" + Chiave(fine);
  cache_.emplace(nome, g);
  return g;
}

// Not cached: the chain is walked again on each call.
int TRaggruppamento::Esame(const std::string& nome) const {
  int esame = -1;
  Fine(nome, esame);
  return esame;
}

std::string TRaggruppamento::NomeGruppo(const std::string& nome) const {
  int esame = -1;
  const std::string fine = Fine(nome, esame);
  return esame >= 0 ? dizionario_->Esami()[esame].nome : Testo::Trim(fine);
}

bool TRaggruppamento::Unisci(const std::string& a, const std::string& b) {
  // Joining two names already in one group changes nothing and reports false.
  if (Chiave(a).empty() || Chiave(b).empty() || Stesso(a, b)) return false;
  // The choice points at `b` itself, not at its chain's end, so `a` follows any later change to
  // `b`'s group.
  scelte_.Imposta({Testo::Trim(a), false, Testo::Trim(b), ""});
  cache_.clear();
  return true;
}

bool TRaggruppamento::Separa(const std::string& a) {
  const std::string ka = Chiave(a);
  if (ka.empty()) return false;
  // The text before the change, compared at the end to tell whether anything changed.
  const std::string prima = scelte_.Testo();
  const TScelta* propria = scelte_.Di(a);
  const int noto = dizionario_->Cerca(a);
  // Names joined to `a` stay in the group it leaves.
  std::vector<TScelta> uniti;
  for (const TScelta& v : scelte_.Voci())
    if (!v.separa && Chiave(v.con) == ka && Chiave(v.nome) != ka) uniti.push_back(v);
  // `a` had its own join: the names joined to it now point where it pointed.
  if (propria && !propria->separa) {
    for (TScelta& u : uniti) u.con = propria->con;
  } else if (!propria && noto >= 0) {
    for (TScelta& u : uniti) u.con = dizionario_->Esami()[noto].nome;
  } else if (!uniti.empty()) {
    // `a` anchored them: the first of them anchors the others now.
    const std::string nuovo = uniti.front().nome;
    uniti.erase(uniti.begin());
    // A new anchor the dictionary knows is marked separate, so the group stays apart from that
    // exam; an unknown one just loses its join and becomes the "N:" key itself.
    if (dizionario_->Cerca(nuovo) >= 0)
      scelte_.Imposta({nuovo, true, "", ""});
    else
      scelte_.Togli(nuovo);
    for (TScelta& u : uniti) u.con = nuovo;
  }
  for (const TScelta& u : uniti) scelte_.Imposta(u);
  // A name the dictionary knows must be marked separate to leave its exam; an unknown name with no
  // choice is already a group of its own.
  if (noto >= 0)
    scelte_.Imposta({Testo::Trim(a), true, "", ""});
  else
    scelte_.Togli(a);
  cache_.clear();
  // False, for instance, for a name already separated with nothing joined to it: the choices come
  // out the same.
  return scelte_.Testo() != prima;
}

bool TRaggruppamento::ImparaLoinc(const std::string& nome, const std::string& codice) {
  const int e = dizionario_->CercaLoinc(codice);
  // Only a new name: one the person has chosen for or the dictionary already knows is left alone.
  if (e < 0 || Chiave(nome).empty() || scelte_.Di(nome) || dizionario_->Cerca(nome) >= 0) return false;
  const TEsame& esame = dizionario_->Esami()[e];
  // Blood exams take any name; any other specimen only a name that holds one of its words.
  if (esame.campione != kSangue && !dizionario_->NominaCampione(nome, esame.campione)) return false;
  // The note records the code; Testo writes it as the line's fourth field.
  scelte_.Imposta({Testo::Trim(nome), false, esame.nome, "LOINC " + Testo::Trim(codice)});
  cache_.clear();
  return true;
}

std::vector<std::string> NomiDelPaziente(const TArchivio& archivio, const std::string& codFisc) {
  // Both sides are trimmed and lowered in ASCII; a blank code matches every record.
  const std::string cf = Testo::MinuscoleAscii(Testo::Trim(codFisc));
  std::vector<std::string> nomi;
  archivio.Scorri([&](const TScheda& s, int) {
    if (cf.empty() || Testo::MinuscoleAscii(s.Leggi(Campo::CodFisc)) == cf)
      nomi.push_back(s.Leggi(Campo::Esame));
  });
  return nomi;
}

// The shipped dictionary, through the constructor's default.
TRaggruppamento RaggruppamentoCorrente() { return TRaggruppamento(TScelte::Carica()); }

int TGruppo::Schede() const {
  int n = 0;
  for (const TNomeGruppo& x : nomi) n += x.schede;
  return n;
}

std::string NomeComune(const std::vector<std::string>& nomi, const TRaggruppamento& r) {
  if (nomi.empty()) return std::string();
  const std::string k = Chiave(nomi.front());
  for (const std::string& n : nomi)
    if (Chiave(n) != k) return r.NomeGruppo(nomi.front());
  return Testo::Trim(nomi.front());
}

std::vector<std::string> NomiInArchivio(const std::vector<std::string>& righe,
                                        const std::vector<std::string>& archivio, const TRaggruppamento& r) {
  std::map<std::string, std::vector<std::string>> perGruppo;  // group -> the archive's names
  std::set<std::string> scritti;                              // Chiave of every archive name
  for (const std::string& n : archivio) {
    // Blank archive names are skipped, so they neither form a group nor mark a spelling as
    // written.
    if (Testo::Trim(n).empty()) continue;
    perGruppo[r.Gruppo(n)].push_back(n);
    scritti.insert(Chiave(n));
  }
  std::vector<std::string> nomi;
  nomi.reserve(righe.size());
  for (const std::string& n : righe) {
    const auto g =
        Testo::Trim(n).empty() || scritti.count(Chiave(n)) ? perGruppo.end() : perGruppo.find(r.Gruppo(n));
    nomi.push_back(g == perGruppo.end() ? std::string() : NomeComune(g->second, r));
  }
  return nomi;
}

std::vector<TGruppo> Raggruppa(const std::vector<std::string>& nomi, const TRaggruppamento& r) {
  std::vector<TGruppo> gruppi;
  std::map<std::string, std::size_t> indice;
  for (const std::string& n : nomi) {
    const std::string chiave = r.Gruppo(n);
    auto it = indice.find(chiave);
    if (it == indice.end()) {
      it = indice.emplace(chiave, gruppi.size()).first;
      // The group's shown name and exam come from the first name seen for it; groups start in the
      // order the names first appear.
      gruppi.push_back({chiave, r.NomeGruppo(n), r.Esame(n), {}});
    }
    TGruppo& g = gruppi[it->second];
    const std::string k = Chiave(n);
    auto x =
        std::find_if(g.nomi.begin(), g.nomi.end(), [&](const TNomeGruppo& y) { return Chiave(y.nome) == k; });
    // A spelling already present, once folded, counts one more record and keeps the first spelling
    // seen.
    if (x == g.nomi.end())
      g.nomi.push_back({Testo::Trim(n), 1});
    else
      ++x->schede;
  }
  for (TGruppo& g : gruppi) {
    std::sort(g.nomi.begin(), g.nomi.end(),
              [](const TNomeGruppo& a, const TNomeGruppo& b) { return Chiave(a.nome) < Chiave(b.nome); });
    // A group of names the dictionary does not know shows its anchor as the records write it.
    if (g.esame < 0)
      for (const TNomeGruppo& x : g.nomi)
        if ("N:" + Chiave(x.nome) == g.chiave) g.nome = x.nome;
  }
  // Ties of shown name are broken by key, so a dictionary exam and a separated name that read the
  // same always come "E:" before "N:".
  std::stable_sort(gruppi.begin(), gruppi.end(), [](const TGruppo& a, const TGruppo& b) {
    return Chiave(a.nome) != Chiave(b.nome) ? Chiave(a.nome) < Chiave(b.nome) : a.chiave < b.chiave;
  });
  return gruppi;
}

}  // namespace Esami
