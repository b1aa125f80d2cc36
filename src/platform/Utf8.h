#pragma once
// The source's texts are UTF-8 ("è già"): u() makes them what a screen
// shows. The archive's Windows-1252 bytes go through Piattaforma::Da1252.
#include <QString>
#include <string>

inline QString u(const char* utf8) { return QString::fromUtf8(utf8); }
inline QString u(const std::string& utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}
