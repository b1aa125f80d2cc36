#pragma once
// The archive file: a plain sequence of TScheda records, numbered from 1.
// It is opened, used and closed within one user action.
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/archive/Scheda.h"

// Any failure to reach, read or write the archive. Each screen turns it into
// its own message.
class EArchivio : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TArchivio {
 public:
  // Opens the file for reading and writing, creating it empty when missing.
  explicit TArchivio(const std::string& path);
  ~TArchivio();  // closes, swallowing errors; call Chiudi() to see them
  TArchivio(const TArchivio&) = delete;
  TArchivio& operator=(const TArchivio&) = delete;

  // Whole records in the file; an incomplete tail is not counted.
  int Conta() const;
  // Record n, 1 <= n <= Conta().
  TScheda Leggi(int n) const;
  // Records primo .. primo + quante - 1 in one read, into `schede` (resized
  // to `quante`); all of them within Conta(). For scans of the whole archive.
  void LeggiBlocco(int primo, int quante, std::vector<TScheda>& schede) const;
  // Calls `visita` with every record and its number, in file order, reading
  // many records at a time: a whole-archive scan without one read per record.
  // An exception from `visita` ends the scan.
  void Scorri(const std::function<void(const TScheda&, int)>& visita) const;
  // Every write below is flushed to the device before it returns; a write
  // or flush that fails is undone, as far as the device allows, and throws.
  // Overwrites record n, 1 <= n <= Conta(); any other n is an error.
  void Sovrascrivi(int n, const TScheda& s);
  // Writes at position Conta() (over any incomplete tail); returns the new
  // record's number.
  int Accoda(const TScheda& s);
  // Appends every record in one write, as Accoda does: all of them or, when
  // the write fails, none (the file is put back as it was). Returns the first
  // new record's number; an empty list writes nothing.
  int AccodaTutte(const std::vector<TScheda>& schede);
  // The record screen's save: overwrites record n when the archive holds it,
  // otherwise (no n, or n past the end) appends. Returns the record's number.
  int Salva(std::optional<int> n, const TScheda& s);
  void Chiudi();

 private:
  void Scrivi(long long posizione, const unsigned char* byte, std::size_t quanti);
  void ScriviAlPosto(int n, const TScheda& s);
  // Flushes what was written to the device; throws when it cannot.
  void Registra(bool primaScheda);
  int ScriviInFondo(const unsigned char* byte, std::size_t quanti);
  void LeggiByte(long long posizione, unsigned char* byte, std::size_t quanti) const;
  std::string path_;
  int fd_ = -1;
};

// Opens the archive in the program folder.
std::unique_ptr<TArchivio> ApriArchivio();
