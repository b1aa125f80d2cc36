/*
 * Entry point: builds the application object, hands it to Avvia, then runs Qt's event loop.
 */
#include "app/Applicazione.h"

int main(int argc, char* argv[]) {
  // Draw without graphics-hardware acceleration.
  QCoreApplication::setAttribute(Qt::AA_UseSoftwareOpenGL);
  TApplicazione app(argc, argv);
  Applicazione::Avvia(app);
  return app.exec();
}
