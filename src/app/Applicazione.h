#pragma once
#include <QApplication>

// The program's application object. An exception that escapes an event
// handler (memory exhausted while printing a very long list, say) is told to
// the user and the program goes on: the handler's work is dropped, the rest
// of the session is not.
class TApplicazione : public QApplication {
 public:
  TApplicazione(int& argc, char** argv);
  bool notify(QObject* destinatario, QEvent* evento) override;
};

namespace Applicazione {
// Everything main() does between creating the application and running its loop.
void Avvia(QApplication& app);
// The error box for an exception that escaped a handler; `motivo` is its reason.
void SegnalaEccezione(const QString& motivo);
}  // namespace Applicazione
