/*
 * Keeps a label's mark and colour in step with a result field and a reference field. Every change
 * to either text reruns Aggiorna, which asks the static helpers for the mark, its colour and the
 * hover sentence. All three helpers evaluate the pair through the same local Valuta, so they
 * always agree with each other. The label is hidden whenever the mark comes back empty.
 */
#include "record/IndicatoreRisultato.h"

#include <QLineEdit>

#include "core/ranges/Riferimenti.h"
#include "platform/Aspetto.h"
#include "platform/Piattaforma.h"
#include "platform/Suggerimenti.h"

namespace {
// The one evaluation that Descrizione, Segno and Colore share; none of them reads the pair any
// other way.
TValutazione Valuta(const QString& risultato, const QString& riferimento) {
  // Read as the archive will hold them, so the mark agrees with what is stored.
  return ValutaRisultato(Piattaforma::A1252(risultato), Piattaforma::A1252(riferimento));
}
}  // namespace

TIndicatoreRisultato::TIndicatoreRisultato(QWidget* parent, QLineEdit* risultato, QLineEdit* riferimento,
                                           TSuggerimenti* suggerimenti)
    : QLabel(parent), risultato_(risultato), riferimento_(riferimento), suggerimenti_(suggerimenti) {
  // This object name is the selector of the style sheet set in Aggiorna; renaming one without the
  // other loses the colour.
  setObjectName("icoValutazione");
  setAlignment(Qt::AlignCenter);
  setFont(QFont("DejaVu Sans", 16, QFont::Bold));
  // Both fields feed the same slot, so an edit to either one re-reads the pair. The call below
  // sets the first state before any edit.
  connect(risultato_, &QLineEdit::textChanged, this, &TIndicatoreRisultato::Aggiorna);
  connect(riferimento_, &QLineEdit::textChanged, this, &TIndicatoreRisultato::Aggiorna);
  Aggiorna();
}

QString TIndicatoreRisultato::Descrizione(const QString& risultato, const QString& riferimento) {
  // The trimmed reference closes every sentence in brackets: a reference of "  3.5-5.0 " gives the
  // tail " (3.5-5.0).".
  const QString rif = " (" + riferimento.trimmed() + ").";
  switch (Valuta(risultato, riferimento)) {
    case TValutazione::Superiore:
      return QString::fromUtf8("Il risultato è superiore ai valori di riferimento") + rif;
    case TValutazione::Inferiore:
      return QString::fromUtf8("Il risultato è inferiore ai valori di riferimento") + rif;
    case TValutazione::Nella:
      return QString::fromUtf8("Il risultato rientra nei valori di riferimento") + rif;
    case TValutazione::Difforme:
      return QString::fromUtf8("Il risultato è difforme dal valore di riferimento") + rif;
    // NonValutabile falls through to the empty string, which is the "cannot be read" answer.
    case TValutazione::NonValutabile:
      break;
  }
  return QString();
}

QString TIndicatoreRisultato::Segno(const QString& risultato, const QString& riferimento) {
  return QString::fromUtf8(SegnoValutazione(Valuta(risultato, riferimento)));
}

QColor TIndicatoreRisultato::Colore(const QString& risultato, const QString& riferimento) {
  // Only Nella takes the in-range colour; every other value, NonValutabile included, takes
  // kFuoriNorma.
  return Valuta(risultato, riferimento) == TValutazione::Nella ? Aspetto::kNellaNorma : Aspetto::kFuoriNorma;
}

void TIndicatoreRisultato::Aggiorna() {
  const QString segno = Segno(risultato_->text(), riferimento_->text());
  const QColor colore = Colore(risultato_->text(), riferimento_->text());
  setText(segno);
  // Each update replaces the label's whole style sheet with one that holds only the colour.
  setStyleSheet(QString("QLabel#icoValutazione { color: %1; }").arg(colore.name()));
  // Hidden when there is nothing to say: the pointer then passes to the panel.
  setVisible(!segno.isEmpty());
  // A new hint is registered only while a mark shows; an empty mark registers nothing.
  if (suggerimenti_ && !segno.isEmpty())
    suggerimenti_->Suggerimento(this, Descrizione(risultato_->text(), riferimento_->text()));
}
