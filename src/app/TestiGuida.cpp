/*
 * Provides the help text as a list of paragraphs, and joins paragraphs with a CRLF blank line
 * between each.
 */
#include "app/TestiGuida.h"

namespace TestiGuida {

QStringList Paragrafi() {
  return {QString::fromUtf8(
      "Sorbatel è un software che consente di registrare i risultati delle analisi cliniche a cui ci si "
      "sottopone periodicamente per monitorare il proprio stato di salute.")};
}

QString Unisci(const QStringList& paragrafi) { return paragrafi.join("\r\n\r\n"); }

}  // namespace TestiGuida
