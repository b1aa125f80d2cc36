#pragma once
// Leptonica's pictures freed on leaving scope: the picture cleaning and the
// OCR share it.
#include <leptonica/allheaders.h>

#include <utility>

struct TPix {
  PIX* p = nullptr;
  explicit TPix(PIX* pix = nullptr) : p(pix) {}
  ~TPix() {
    if (p) pixDestroy(&p);
  }
  TPix(const TPix&) = delete;
  TPix& operator=(const TPix&) = delete;
  // Takes `nuovo` in place of the picture held; a null one (a step that
  // failed) leaves the picture as it was.
  void Sostituisci(PIX* nuovo) {
    if (!nuovo) return;
    if (p) pixDestroy(&p);
    p = nuovo;
  }
  PIX* Cedi() { return std::exchange(p, nullptr); }
};
