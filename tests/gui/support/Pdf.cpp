/*
 * Runs pdftotext on a printed PDF and gives back either the laid-out text of each page or each
 * page's words with their boxes. Both readers go through Esegui, which stops the test executable
 * when the tool fails. The first splits plain output on page breaks; the second scans the
 * bounding-box HTML with one expression and groups words by page.
 */
#include "support/Pdf.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTextDocumentFragment>

namespace {
QString Esegui(const QStringList& argomenti) {
  QProcess p;
  p.start(QStringLiteral("pdftotext"), argomenti);
  // Up to 60 s; a timeout or non-zero exit ends the test executable with a fatal message.
  if (!p.waitForFinished(60000) || p.exitCode() != 0)
    qFatal("pdftotext failed on %s", qPrintable(argomenti.join(' ')));
  return QString::fromUtf8(p.readAllStandardOutput());
}
}  // namespace

QStringList PagineTesto(const QString& pdf) {
  // The final argument writes to standard output; pages are separated by form feeds.
  QStringList pagine = Esegui({"-layout", "-enc", "UTF-8", pdf, "-"}).split(u'\f');
  // The output ends with a form feed, which leaves an empty last piece to drop.
  if (!pagine.isEmpty() && pagine.last().trimmed().isEmpty()) pagine.removeLast();
  return pagine;
}

QList<QList<TParola>> PagineParole(const QString& pdf) {
  const QString html = Esegui({"-bbox", "-enc", "UTF-8", pdf, "-"});
  QList<QList<TParola>> pagine;
  // Matches either the start of a page tag or a complete word with its four coordinates, so pages
  // and words come in document order.
  static const QRegularExpression re(
      QStringLiteral("<page |<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" "
                     "yMax=\"([\\d.]+)\">([^<]*)</word>"));
  for (auto it = re.globalMatch(html); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    if (m.captured(0).startsWith(QStringLiteral("<page"))) {
      pagine.append(QList<TParola>());
      continue;
    }
    // A word seen before any page tag goes to a first page rather than being lost.
    if (pagine.isEmpty()) pagine.append(QList<TParola>());
    const double x0 = m.captured(1).toDouble(), y0 = m.captured(2).toDouble();
    const double x1 = m.captured(3).toDouble(), y1 = m.captured(4).toDouble();
    // The word text arrives HTML-escaped; fromHtml turns entities back into characters.
    pagine.last().append({QTextDocumentFragment::fromHtml(m.captured(5)).toPlainText(),
                          QRectF(QPointF(x0, y0), QPointF(x1, y1))});
  }
  return pagine;
}
