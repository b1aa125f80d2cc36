#pragma once
class QApplication;
namespace Applicazione {
// Everything main() does between creating the QApplication and running its loop.
void Avvia(QApplication& app);
}  // namespace Applicazione
