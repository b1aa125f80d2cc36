#pragma once
// Typed text as the screens read it: trimmed of characters of code 32 or
// less at both ends, letters a-z in upper case where a code is typed.
#include <QString>

class QLineEdit;

namespace TestoCampi {

QString Rifila(const QString& s);
// Only a-z change; accented letters stay as typed.
QString MaiuscoleAscii(QString s);
// Puts the field's text trimmed and in upper case, the caret staying by the
// same character.
void CodiceMaiuscolo(QLineEdit* campo);

}  // namespace TestoCampi
