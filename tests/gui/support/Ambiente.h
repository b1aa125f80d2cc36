#pragma once
// A fresh program folder, the start-up screens and a message recorder for
// each screen test. Nothing touches a real installation.
#include <QTemporaryDir>
#include <QString>
#include <memory>

#include "platform/Piattaforma.h"

class TAmbiente {
 public:
  TAmbiente();   // temp folder as program folder, recorder on, screens created
  ~TAmbiente();  // screens destroyed

  QString Cartella() const;           // with trailing separator
  QString File(const QString& nome) const;
  Piattaforma::TRegistratore& Reg() { return *reg_; }

 private:
  QTemporaryDir dir_;
  std::unique_ptr<Piattaforma::TRegistratore> reg_;
};

// Finds a control of a screen by objectName, failing the test when missing.
template <typename T, typename W>
T* Controllo(W* schermata, const char* nome);

#include "support/Ambiente.inl"
