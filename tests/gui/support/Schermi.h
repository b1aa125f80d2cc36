#pragma once
// Every screen test class is built into one executable (one link, one moc
// pass, Qt's headers compiled once for all); ctest still runs each class in
// a process of its own: `gui_schermi <Name>`, Name being the test file's.
#include <QApplication>
#include <QtTest>

namespace Schermi {
using TEsecuzione = int (*)(int argc, char** argv);
// Registers the class of file `file` (__FILE__); the name is its base name.
bool Registra(const char* file, TEsecuzione esegui);
}  // namespace Schermi

// In place of QTEST_MAIN: the same application set-up, run when asked for.
#define SORBATEL_TEST_SCHERMO(Classe)                              \
  static int Esegui##Classe(int argc, char** argv) {               \
    QT_PREPEND_NAMESPACE(QTest::Internal::callInitMain)<Classe>(); \
    QApplication app(argc, argv);                                  \
    app.setAttribute(Qt::AA_Use96Dpi, true);                       \
    Classe tc;                                                     \
    QTEST_SET_MAIN_SOURCE_PATH                                     \
    return QTest::qExec(&tc, argc, argv);                          \
  }                                                                \
  [[maybe_unused]] static const bool kRegistrato##Classe = Schermi::Registra(__FILE__, &Esegui##Classe);
