#pragma once
// A number's decimal comma or point that OCR left out, seen again in the
// picture: "34" read where the page prints "3,4".
#include <functional>
#include <string>

namespace Decimali {

// `parola`, as OCR read it, with the decimal separator it left out put back:
// only for a word of figures, separators and a range's dash ("34",
// "2.0-44"), when the ink of its box (columns
// [x0, x1), rows [y0, y1); `inchiostro` tells a pixel's) shows, between two
// of its figures and apart from them, one small mark in their lower part: a
// comma when it reaches below the figures' foot, a point when it sits on it.
// Anything else, or a picture that does not show it plainly (figures run
// together, a speck of another size, marks in two places), leaves the word
// as read.
std::string Ritrovato(const std::string& parola, const std::function<bool(int x, int y)>& inchiostro, int x0,
                      int y0, int x1, int y1);

}  // namespace Decimali
