/*
 * Trims typed text of characters with code 32 or less, upper-cases only a-z, and rewrites a code
 * field in place with its caret kept by the same character.
 */
#include "platform/TestoCampi.h"

#include <QLineEdit>
#include <algorithm>

namespace TestoCampi {

QString Rifila(const QString& s) {
  qsizetype inizio = 0, fine = s.size();
  while (inizio < fine && s.at(inizio).unicode() <= 32) ++inizio;
  while (fine > inizio && s.at(fine - 1).unicode() <= 32) --fine;
  return s.mid(inizio, fine - inizio);
}

QString MaiuscoleAscii(QString s) {
  for (QChar& c : s)
    if (c >= QLatin1Char('a') && c <= QLatin1Char('z')) c = QChar(c.unicode() - 'a' + 'A');
  return s;
}

void CodiceMaiuscolo(QLineEdit* campo) {
  const QString prima = campo->text();
  qsizetype iniziali = 0;
  while (iniziali < prima.size() && prima.at(iniziali).unicode() <= 32) ++iniziali;
  const QString dopo = MaiuscoleAscii(Rifila(prima));
  if (dopo == prima) return;
  // Example: '  ab' with the caret at 4 has 2 leading blanks and becomes 'AB', with the caret at 4
  // - 2 = 2.
  const qsizetype cursore = std::clamp<qsizetype>(campo->cursorPosition() - iniziali, 0, dopo.size());
  campo->setText(dopo);
  campo->setCursorPosition(static_cast<int>(cursore));
}

}  // namespace TestoCampi
