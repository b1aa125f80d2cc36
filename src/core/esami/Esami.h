#pragma once
// The dictionary of laboratory exams: each exam with the names, abbreviations
// and English acronyms Italian reports print for it, its LOINC codes, its
// specimen and usual units. It tells which exam a name is, so that a history
// from several laboratories reads as one; it never guesses: a name it does
// not know is an exam of its own. Texts are Windows-1252 bytes like the
// archive's. The shipped dictionary's source is resources/esami/Dizionario_Esami.txt.
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

namespace Esami {

struct TEsame {
  std::string nome;                // the exam's own name
  std::string campione;            // "sangue", "urine", "urine 24 ore", "feci"
  std::vector<std::string> unita;  // usual units, for the person to read
  std::vector<std::string> loinc;  // codes that name exactly this exam
  std::vector<std::string> nomi;   // the other names, as listed
};

// A dictionary text that cannot be read; the text names the line.
class EDizionario : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What names are compared by: letters without case or accents, and digits;
// "%", "#" and "+" kept, since they tell quantities apart ("Neutrofili %" and
// "Neutrofili #", "Ca" and "Ca++"); blanks and every other sign dropped.
std::string Chiave(const std::string& nome);

class TDizionario {
 public:
  TDizionario() = default;
  // Reads the dictionary's text (UTF-8; the format is in the shipped file's
  // header). Throws EDizionario for a malformed line, a LOINC code whose
  // check digit is wrong, a character the archive's code page lacks, or a
  // name of two exams.
  explicit TDizionario(const std::string& testo);

  const std::vector<TEsame>& Esami() const { return esami_; }

  // The exam (index in Esami()) the name is, or -1. The name is compared by
  // its Chiave with every name of the dictionary; failing that, a name made
  // of pieces (bracketed parts, parts set apart by " - " or "/") is the exam
  // every piece names, where a piece may also name the exam's own specimen:
  // "Alanina aminotransferasi (ALT/GPT)", "GLU - Glucosio", "Glucosio
  // (siero)". A piece the dictionary does not know, or pieces naming
  // different exams or another specimen, leave the name unknown.
  int Cerca(const std::string& nome) const;

  // The exam a LOINC code ("2345-7") names, or -1.
  int CercaLoinc(const std::string& codice) const;

  // Whether the name holds a word of the specimen's (those of four letters
  // or more, compared by Chiave): "Glucosio urine" for "urine".
  bool NominaCampione(const std::string& nome, const std::string& campione) const;

 private:
  std::vector<TEsame> esami_;
  std::unordered_map<std::string, int> nomi_;              // Chiave -> exam
  std::unordered_map<std::string, int> loinc_;             // code -> exam
  std::unordered_map<std::string, std::string> campioni_;  // Chiave of a specimen word -> specimen
};

// The dictionary shipped with the program (compiled in).
const TDizionario& Dizionario();

// The shipped dictionary's text, as in the repository.
const std::string& TestoDizionario();

}  // namespace Esami
