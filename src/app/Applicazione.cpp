#include "app/Applicazione.h"

#include <QApplication>
#include <exception>
#include <new>

#include "app/Password.h"
#include "app/Schermate.h"
#include "core/common/Percorsi.h"
#include "platform/Piattaforma.h"

TApplicazione::TApplicazione(int& argc, char** argv) : QApplication(argc, argv) {}

bool TApplicazione::notify(QObject* destinatario, QEvent* evento) {
  QString motivo;
  try {
    return QApplication::notify(destinatario, evento);
  } catch (const std::bad_alloc&) {
    motivo = QString::fromUtf8("memoria insufficiente");
  } catch (const std::exception& e) {
    motivo = QString::fromLocal8Bit(e.what());
  } catch (...) {
    motivo = QString::fromUtf8("errore sconosciuto");
  }
  Applicazione::SegnalaEccezione(motivo);
  return false;
}

namespace Applicazione {

void SegnalaEccezione(const QString& motivo) {
  try {
    Piattaforma::Errore(
        QString::fromUtf8("Attenzione: si è verificato un errore imprevisto e l'operazione in corso non è "
                          "stata completata.\r\n\r\nMotivo: %1")
            .arg(motivo));
  } catch (...) {
    // Not even the box could be shown (memory still short): the program goes on.
  }
}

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
