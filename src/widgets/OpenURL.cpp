#include "widgets/OpenURL.h"

#include "platform/Piattaforma.h"

void TMisc::Open(const QString& sCommand) {
  // The quotes only delimit a path that may hold blanks; the desktop wants the
  // path itself. Nothing goes through a shell, so nothing needs escaping.
  QString destinazione = sCommand;
  if (destinazione.size() >= 2 && destinazione.startsWith(QLatin1Char('"')) &&
      destinazione.endsWith(QLatin1Char('"')))
    destinazione = destinazione.mid(1, destinazione.size() - 2);
  Piattaforma::ApriEsterno(destinazione, sCommand);
}
