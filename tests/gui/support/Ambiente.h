#pragma once
// A fresh program folder, the start-up screens and a message recorder for
// each screen test. Nothing touches a real installation.
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <memory>

#include "platform/Piattaforma.h"

class TAmbiente {
 public:
  TAmbiente();   // temp folder as program folder, recorder on, screens created
  ~TAmbiente();  // screens destroyed

  QString Cartella() const;  // with trailing separator
  QString File(const QString& nome) const;
  Piattaforma::TRegistratore& Reg() { return *reg_; }

 private:
  QTemporaryDir dir_;
  std::unique_ptr<Piattaforma::TRegistratore> reg_;
};

// Finds a control of a screen by objectName; a name missing, or of another
// type, stops the test executable with a message naming screen, type and name.
template <typename T, typename W>
T* Controllo(W* schermata, const char* nome);

// Shows a window and makes it active, as its opener or the user leaves it;
// false, with a warning, when it did not become active.
bool Attiva(QWidget* finestra);

// Types any text, also characters QTest::keyClicks cannot (accented letters,
// the euro sign): ASCII as key clicks, the rest as bare text events.
void Digita(QWidget* w, const QString& testo);

// Runs the application's event loop and performs `azione` inside it; returns
// the loop's exit code. As in the application, closing the last window does
// not quit; a quit request ends the loop with 0; the guard, which only fires
// if nothing asked to quit, ends it with 1.
int CodiceUscita(const std::function<void()>& azione);

// What minimising and restoring a window sends it: a spontaneous hide, then
// a spontaneous show.
void MinimizzaERipristina(QWidget* finestra);

#include "support/Ambiente.inl"
