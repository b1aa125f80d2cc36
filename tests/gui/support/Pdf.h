#pragma once
// Reads back printed PDFs with poppler's pdftotext.
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

// One word of a page and its box, in points from the page's top left corner.
struct TParola {
  QString testo;
  QRectF r;
};

// The text of each page, laid out as printed (-layout).
QStringList PagineTesto(const QString& pdf);
// The words of each page with their boxes (-bbox).
QList<QList<TParola>> PagineParole(const QString& pdf);

// Millimetres to points.
constexpr double Punti(double mm) { return mm * 72.0 / 25.4; }
