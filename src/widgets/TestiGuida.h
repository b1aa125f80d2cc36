#pragma once
#include <QStringList>

namespace TestiGuida {
// The seventeen paragraphs of the start menu's guide; the record screen shows
// the second to the eleventh.
QStringList Paragrafi();
// Paragraphs joined by an empty line (CR LF twice).
QString Unisci(const QStringList& paragrafi);
}  // namespace TestiGuida
