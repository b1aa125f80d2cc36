#pragma once
// What the record screen says when the archive cannot be reached; the
// screens that report the same failure in the same words share it.
#include <QString>

inline const QString kMsgErroreArchivio =
    QString::fromUtf8("Attenzione: il sistema non permette di accedere all'archivio.") + "\n\r\n\r" +
    QString::fromUtf8(
        "Accertarsi di possedere i privilegi di scrittura nella cartella di installazione del programma.");
