#pragma once
// Check characters of the Italian fiscal code and VAT number, and the VAT
// office that issued a number. Texts are Windows-1252 bytes.
#include <array>
#include <string>

// True when the text is 16 characters long and its 16th character is the
// check letter of the first fifteen. Letters must already be upper case; a
// character outside '0'..'Z' among the first fifteen makes the code wrong.
bool ControllaCodFisc(const std::string& codice);

// The check letter of the first fifteen characters of a fiscal code; '\0'
// when there are fewer or one of them lies outside '0'..'Z'.
char CarattereControlloCodFisc(const std::string& codice);

// True when the text is 11 digits and the 11th is the Luhn check digit of
// the first ten.
bool ControllaPartitaIva(const std::string& numero);

struct TUfficioIva {
  const char* codice;  // three digits
  const char* nome;    // as the message names it
};

extern const std::array<TUfficioIva, 104> UfficiIva;

// The office whose code is exactly the given text; empty when none.
std::string NomeUfficioIva(const std::string& codice);

// The office code of a VAT number: its characters 8 to 10 (empty when shorter).
std::string CodiceUfficioIva(const std::string& numero);
