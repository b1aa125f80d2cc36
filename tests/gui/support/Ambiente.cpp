/*
 * Gives each screen test a throwaway program folder, a message recorder and the start-up screens,
 * plus helpers that drive Qt as a user or window system would. The constructor sets the folder and
 * reader before it creates the screens, and the destructor destroys them. The free functions run
 * the event loop with a time limit, bring a window to the front, type text and replay a minimise
 * and restore.
 */
#include "support/Ambiente.h"

#include <QtTest/qtestspontaneevent.h>

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QTimer>
#include <QtTest>

#include "app/Schermate.h"
#include "core/common/Percorsi.h"
#include "core/referti/Gabbia.h"

// dir_ is declared before reg_, so the temporary directory already exists when the body reads its
// path; the folder and reader are set before Schermate::Crea, so creation already sees them.
TAmbiente::TAmbiente() : reg_(std::make_unique<Piattaforma::TRegistratore>()) {
  Percorsi::ImpostaCartella(dir_.path().toStdString());
  Gabbia::ImpostaLettore(SORBATEL_LETTORE);
  Schermate::Crea();
}

TAmbiente::~TAmbiente() { Schermate::Distruggi(); }

QString TAmbiente::Cartella() const { return QString::fromStdString(Percorsi::Cartella()); }

QString TAmbiente::File(const QString& nome) const { return Cartella() + nome; }

int CodiceUscita(const std::function<void()>& azione) {
  QGuiApplication::setQuitOnLastWindowClosed(false);
  // A zero-delay single shot runs azione only once exec below has started the loop.
  QTimer::singleShot(0, qApp, azione);
  QTimer guardia;
  guardia.setSingleShot(true);
  QObject::connect(&guardia, &QTimer::timeout, qApp, [] { QCoreApplication::exit(1); });
  // 30000 ms, so a test that never quits ends with code 1 after 30 seconds; the timer is local and
  // dies with the function.
  guardia.start(30000);
  return QCoreApplication::exec();
}

bool Attiva(QWidget* finestra) {
  finestra->show();
  finestra->activateWindow();
  if (QTest::qWaitForWindowActive(finestra)) return true;
  qWarning("%s not active", qPrintable(finestra->objectName()));
  return false;
}

void Digita(QWidget* w, const QString& testo) {
  for (QChar c : testo) {
    // Code points below 128 go as key clicks; anything else is sent as text with Qt::Key_unknown.
    if (c.unicode() < 128)
      QTest::keyClick(w, char(c.unicode()));
    else
      QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
  }
}

void MinimizzaERipristina(QWidget* finestra) {
  // The window system's own events are spontaneous; sendEvent would clear the mark.
  QHideEvent nascosta;
  QSpontaneKeyEvent::setSpontaneous(&nascosta);
  QCoreApplication::instance()->notify(finestra, &nascosta);
  QShowEvent mostrata;
  QSpontaneKeyEvent::setSpontaneous(&mostrata);
  QCoreApplication::instance()->notify(finestra, &mostrata);
}
