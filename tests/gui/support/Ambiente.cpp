#include "support/Ambiente.h"

#include <QDir>

#include "app/Schermate.h"
#include "core/common/Percorsi.h"

TAmbiente::TAmbiente() : reg_(std::make_unique<Piattaforma::TRegistratore>()) {
  Percorsi::ImpostaCartella(dir_.path().toStdString());
  Schermate::Crea();
}

TAmbiente::~TAmbiente() { Schermate::Distruggi(); }

QString TAmbiente::Cartella() const { return QString::fromStdString(Percorsi::Cartella()); }

QString TAmbiente::File(const QString& nome) const { return Cartella() + nome; }
