#pragma once
// Several laboratory reports imported in one go, as a new user brings years
// of them: the files (folders walked, subfolders too) read away from the
// screen's thread behind a progress window, then reviewed one after another,
// reports already in the archive skipped, and a summary at the end.
#include <QStringList>

class QWidget;

namespace ImportazioneReferti {

// The import of `percorsi` (files and folders); with one file it is the
// single report's import as the record screen always did it.
void Importa(QWidget* parent, const QStringList& percorsi);

}  // namespace ImportazioneReferti
