#pragma once
// A small PDF written by hand for the tests: its objects numbered from 1 in
// the order given (the first is the catalog), with the cross-reference table
// and trailer a reader expects.
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

inline std::string PdfDaOggetti(const std::vector<std::string>& oggetti) {
  std::string pdf = "%PDF-1.4\n";
  std::vector<std::size_t> posizioni;
  for (std::size_t i = 0; i < oggetti.size(); ++i) {
    posizioni.push_back(pdf.size());
    pdf += std::to_string(i + 1) + " 0 obj\n" + oggetti[i] + "\nendobj\n";
  }
  const std::size_t xref = pdf.size();
  pdf += "xref\n0 " + std::to_string(oggetti.size() + 1) + "\n0000000000 65535 f \n";
  for (std::size_t p : posizioni) {
    char b[24];
    std::snprintf(b, sizeof b, "%010zu 00000 n \n", p);
    pdf += b;
  }
  pdf += "trailer\n<< /Size " + std::to_string(oggetti.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
         std::to_string(xref) + "\n%%EOF\n";
  return pdf;
}
