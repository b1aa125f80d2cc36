#pragma once
// Which of a patient's exam names are one exam: the dictionary's answer,
// changed where the person joined two names or separated one. The person's
// choices live in the program folder's Nomi_Esami.txt, never in the records:
// every record keeps the name its report printed. Texts are Windows-1252.
#include <string>
#include <unordered_map>
#include <vector>

#include "core/esami/Esami.h"

class TArchivio;

namespace Esami {

// One choice of the person's, for one name (compared by Chiave).
struct TScelta {
  std::string nome;
  bool separa = false;  // the name is an exam of its own, whatever the dictionary says
  std::string con;      // otherwise: the name is the same exam as this one
  std::string nota;     // why, for a join not made by hand ("LOINC 2345-7")
};

// The person's choices, in the file's order; one per name, the last one read winning.
class TScelte {
 public:
  // The file's text: UTF-8 (Windows-1252 when it is not valid UTF-8). Lines
  // "unisci<TAB>nome<TAB>con[<TAB>nota]" and "separa<TAB>nome"; others are
  // skipped.
  static TScelte Leggi(const std::string& testo);
  std::string Testo() const;  // UTF-8, with a header saying what the file is

  // The program folder's file; none when it is missing. Other failures throw.
  static TScelte Carica();
  // Replaces the file in one step: a failed save leaves the old one whole.
  void Salva() const;

  const std::vector<TScelta>& Voci() const { return voci_; }
  const TScelta* Di(const std::string& nome) const;
  void Imposta(const TScelta& scelta);  // replaces the name's choice
  void Togli(const std::string& nome);

 private:
  std::vector<TScelta> voci_;
};

// Group keys: "E:" and the Chiave of a dictionary exam's name, or "N:" and
// the Chiave of the name the group is anchored to.
class TRaggruppamento {
 public:
  explicit TRaggruppamento(TScelte scelte = TScelte(), const TDizionario& dizionario = Dizionario());

  // The group of a name: where its chain of joins ends (a separated name, a
  // name the dictionary knows, or one it does not), the dictionary's exam
  // or the name itself. A hand-made loop of joins ends where it closes.
  std::string Gruppo(const std::string& nome) const;
  bool Stesso(const std::string& a, const std::string& b) const { return Gruppo(a) == Gruppo(b); }
  // The group's dictionary exam, or -1.
  int Esame(const std::string& nome) const;
  // The name a group is shown by: its dictionary exam's, else the name its
  // chain ends at (`nome` itself when it has no join).
  std::string NomeGruppo(const std::string& nome) const;

  // `a` joins the group of `b`. False (nothing changed) when they are one
  // group already or either is blank.
  bool Unisci(const std::string& a, const std::string& b);
  // `a` leaves its group and is an exam of its own; names joined to it stay
  // together in the group it leaves. False when it was alone already.
  bool Separa(const std::string& a);
  // A structured report's LOINC code joins the name to the code's exam:
  // only a name the dictionary does not know and the person has not chosen
  // for, and for an exam not of blood only a name that says its specimen
  // ("Glucosio" of a urine panel never joins the urine exam). True when it
  // joined.
  bool ImparaLoinc(const std::string& nome, const std::string& codice);

  const TScelte& Scelte() const { return scelte_; }
  const TDizionario& DizionarioUsato() const { return *dizionario_; }

 private:
  std::string Fine(const std::string& nome, int& esame) const;  // the text the chain ends at

  TScelte scelte_;
  const TDizionario* dizionario_;
  mutable std::unordered_map<std::string, std::string> cache_;  // name -> group
};

// The grouping of the program folder: the shipped dictionary and the
// person's file. Throws when the file exists but cannot be read.
TRaggruppamento RaggruppamentoCorrente();

struct TNomeGruppo {
  std::string nome;  // as the first record of that spelling writes it
  int schede = 0;
};

struct TGruppo {
  std::string chiave;             // as Gruppo gives it
  std::string nome;               // as NomeGruppo gives it
  int esame = -1;                 // the dictionary's exam, or -1
  std::vector<TNomeGruppo> nomi;  // one per Chiave, by name
  int Schede() const;
};

// The name a set of one group's names is shown by: theirs, as the first
// writes it, when they all are one name once folded (Chiave); else the
// group's name (NomeGruppo). A record's own name is never rewritten.
std::string NomeComune(const std::vector<std::string>& nomi, const TRaggruppamento& r);

// The exam name of every record of the patient (the fiscal code compared
// trimmed, letters A..Z folded; every record's when it is blank), in archive
// order. Throws EArchivio when the archive cannot be read.
std::vector<std::string> NomiDelPaziente(const TArchivio& archivio, const std::string& codFisc);

// For each of a report's row names, the name its exam already has in the
// archive (`archivio`: the patient's record names), when the archive holds
// the exam only under other names: "Glucosio" of a new laboratory against
// "Glicemia" kept for years. Empty for a name the archive already writes
// (compared by Chiave), or whose exam it does not hold.
std::vector<std::string> NomiInArchivio(const std::vector<std::string>& righe,
                                        const std::vector<std::string>& archivio, const TRaggruppamento& r);

// The groups of the records' exam names (one entry per record), by group
// name with the letters folded.
std::vector<TGruppo> Raggruppa(const std::vector<std::string>& nomi, const TRaggruppamento& r);

}  // namespace Esami
