#include "app/Applicazione.h"

#include <QApplication>

#include "app/Password.h"
#include "app/Schermate.h"
#include "core/common/Percorsi.h"
#include "platform/Piattaforma.h"

namespace Applicazione {

void Avvia(QApplication& app) {
  // Windows come and go as the user moves between screens; the program ends
  // only where a screen says so (login window, start menu).
  app.setQuitOnLastWindowClosed(false);
  Piattaforma::CaricaTraduzioni();
  Percorsi::ImpostaCartella(QCoreApplication::applicationDirPath().toStdString());
  Schermate::Crea();
  QObject::connect(&app, &QCoreApplication::aboutToQuit, [] { Schermate::Distruggi(); });
  Schermate::Password()->show();
}

}  // namespace Applicazione
