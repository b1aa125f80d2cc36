#pragma once
#include <QString>

// Hands a document, a file or an address to the desktop, which opens it with
// the program associated with it. Nothing is reported when that fails.
class TMisc {
 public:
  // sCommand: a bare address ("https://...", "mailto:...") or a file path,
  // which callers pass in double quotes.
  static void Open(const QString& sCommand);
};
