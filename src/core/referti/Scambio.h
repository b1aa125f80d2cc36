#pragma once
// What the document reader in its child process hands back over a pipe: a
// report read, a page drawn, the pages' sizes. The bytes come from a process
// that read hostile input, so reading them back checks everything (sizes
// within bounds, numbers finite, nothing missing or left over) and takes
// nothing on trust. Both ends are the same build on the same machine: no
// versioning, native byte order.
#include <string>
#include <utility>
#include <vector>

#include "core/referti/PagineReferto.h"
#include "core/referti/Referto.h"

namespace Scambio {

// Bounds no real report comes near: a text of a field, rows, boxes of a row,
// pages, a page's pixels (above what the page drawing ever makes).
inline constexpr std::size_t kMassimoTesto = 64 * 1024;
inline constexpr std::size_t kMassimeRighe = 100000;
inline constexpr std::size_t kMassimiRiquadri = 10000;
inline constexpr std::size_t kMassimePagine = 10000;
inline constexpr double kMassimoPixel = 40e6;

std::string Referto(TLetturaReferto lettura, const TReferto& referto, const std::string& motivo);
// False (and everything emptied) for bytes that are not one whole report.
bool Referto(const std::string& byte, TLetturaReferto& lettura, TReferto& referto, std::string& motivo);

std::string Immagine(const TImmaginePagina& immagine);
bool Immagine(const std::string& byte, TImmaginePagina& immagine);

// Each page's width and height in points (0 x 0 for a page that could not be measured).
std::string Misure(const std::vector<std::pair<double, double>>& misure);
bool Misure(const std::string& byte, std::vector<std::pair<double, double>>& misure);

}  // namespace Scambio
