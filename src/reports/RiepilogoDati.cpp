#include "reports/RiepilogoDati.h"

#include <QPainter>
#include <QPrinter>

#include "platform/Piattaforma.h"

// Provisional layout: title, lines, footer, one after the other.
void TRiepilogoDati::Stampa(const QString& titolo, const QStringList& righe) {
  QPrinter stampante;
  stampante.setDocName(QStringLiteral("Riepilogo dati"));
  stampante.setPageOrientation(QPageLayout::Landscape);
  if (!Piattaforma::DialogoStampa(&stampante)) return;
  QPainter p(&stampante);
  int y = 40;
  p.drawText(40, y, titolo);
  for (const QString& r : righe) {
    y += 20;
    if (y > stampante.height() - 40) {
      stampante.newPage();
      y = 40;
    }
    p.drawText(40, y, r);
  }
  p.drawText(40, y + 20, QStringLiteral("Stampa eseguita in data"));
}
