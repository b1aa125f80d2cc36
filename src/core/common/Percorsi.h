#pragma once
// Where the program's files live: the folder of the running executable.
// It is set once at start-up; tests point it at a temporary folder.
#include <string>

namespace Percorsi {

inline constexpr const char* kArchivio = "Registro_Analisi_Cliniche.pro";
inline constexpr const char* kPassword = "unins000.dll";
inline constexpr const char* kEsamiFrequenti = "Esami_Frequenti.lst";
inline constexpr const char* kAllegati = "Documenti_Allegati";
inline constexpr const char* kEsportazione = "Analisi_Cliniche.xls";
inline constexpr const char* kGuida = "Guida.pdf";
// The exam names the person joined or separated.
inline constexpr const char* kNomiEsami = "Nomi_Esami.txt";

// The folder, always with its trailing separator.
const std::string& Cartella();
void ImpostaCartella(const std::string& cartella);
// Cartella() + nome.
std::string File(const std::string& nome);

}  // namespace Percorsi
