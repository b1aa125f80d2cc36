/*
 * Keeps a mark label in step with a set of line edits: any textChanged of the followed fields, and
 * of the outcome field once SeguiEsito has been called, reruns Aggiorna. Aggiorna reads the fields
 * through the static Lettura, then sets the mark, its colour and its visibility and sends the
 * Descrizione text to the status strip. The static helpers give the same reading, words, mark and
 * colour to callers that have texts but no widget.
 */
#include "widgets/IndicatoreRisultato.h"

#include <QLineEdit>

#include "core/ranges/Discordanze.h"
#include "platform/Aspetto.h"
#include "platform/Piattaforma.h"
#include "platform/Suggerimenti.h"

TIndicatoreRisultato::TIndicatoreRisultato(QWidget* parent, const TCampi& campi, TSuggerimenti* suggerimenti)
    : QLabel(parent), campi_(campi), suggerimenti_(suggerimenti) {
  setObjectName("icoValutazione");
  setAlignment(Qt::AlignCenter);
  setFont(QFont("DejaVu Sans", 16, QFont::Bold));
  for (QLineEdit* e :
       {campi_.risultato, campi_.riferimento, campi_.unita, campi_.esame, campi_.codFisc, campi_.data})
    connect(e, &QLineEdit::textChanged, this, &TIndicatoreRisultato::Aggiorna);
  // One reading at construction, so the mark matches fields that already hold text before any
  // edit.
  Aggiorna();
}

TLettura TIndicatoreRisultato::Lettura(const QString& risultato, const QString& riferimento,
                                       const QString& unita, const QString& esame, const QString& codFisc,
                                       const QString& data) {
  using Piattaforma::A1252;
  // Only the fiscal code and the date are trimmed; result, reference, unit and exam are converted
  // to Windows-1252 as typed, as the archive stores them.
  return Leggi(A1252(risultato), A1252(riferimento),
               ContestoDi(A1252(codFisc.trimmed()), A1252(data.trimmed()), A1252(unita), A1252(esame)));
}

void TIndicatoreRisultato::SeguiEsito(QLineEdit* esito) {
  esito_ = esito;
  connect(esito_, &QLineEdit::textChanged, this, &TIndicatoreRisultato::Aggiorna);
  // Reread now, so a disagreement with an outcome already in the field shows without waiting for
  // an edit.
  Aggiorna();
}

QString TIndicatoreRisultato::Descrizione(const TLettura& l, const QString& riferimento,
                                          const QString& esito) {
  QString testoEsito;
  switch (l.valutazione) {
    case TValutazione::Superiore:
      testoEsito = QString::fromUtf8("Il risultato è superiore ai valori di riferimento");
      break;
    case TValutazione::Inferiore:
      testoEsito = QString::fromUtf8("Il risultato è inferiore ai valori di riferimento");
      break;
    case TValutazione::Nella:
      testoEsito = QString::fromUtf8("Il risultato rientra nei valori di riferimento");
      break;
    case TValutazione::Difforme:
      testoEsito = QString::fromUtf8("Il risultato è difforme dal valore di riferimento");
      break;
    case TValutazione::NonValutabile:
      // No mark, so no hint: an empty string tells the caller there is nothing to show.
      return QString();
  }
  // An empty part means the whole reference was read as one form, so the typed reference, trimmed,
  // is quoted instead.
  const QString parte = l.parte.empty() ? riferimento.trimmed() : Piattaforma::Da1252(l.parte);
  QString testo = testoEsito + " (" + parte + ").";
  if (QString nota = Piattaforma::Da1252(l.nota).trimmed(); !nota.isEmpty()) {
    // The note gets a capital first letter and a closing full stop: "valore arrotondato" becomes
    // "Valore arrotondato.".
    nota[0] = nota[0].toUpper();
    testo += ' ' + nota + (nota.endsWith('.') ? "" : ".");
  }
  // The disagreement sentence is added whenever DiscordanzaEsito reports anything other than
  // Nessuna, quoting the outcome trimmed.
  if (DiscordanzaEsito(Piattaforma::A1252(esito), l.valutazione) != TDiscordanzaEsito::Nessuna)
    testo += QString::fromUtf8(" L'esito registrato (%1) non concorda con questa lettura: vale l'esito.")
                 .arg(esito.trimmed());
  return testo;
}

QString TIndicatoreRisultato::Segno(const TLettura& l) {
  return QString::fromUtf8(SegnoValutazione(l.valutazione));
}

QColor TIndicatoreRisultato::Colore(const TLettura& l) {
  return l.valutazione == TValutazione::Nella ? Aspetto::kNellaNorma : Aspetto::kFuoriNorma;
}

void TIndicatoreRisultato::Aggiorna() {
  const TLettura l = Lettura(campi_.risultato->text(), campi_.riferimento->text(), campi_.unita->text(),
                             campi_.esame->text(), campi_.codFisc->text(), campi_.data->text());
  const QString segno = Segno(l);
  const QString esito = esito_ ? esito_->text() : QString();
  const bool discorde =
      DiscordanzaEsito(Piattaforma::A1252(esito), l.valutazione) != TDiscordanzaEsito::Nessuna;
  setText(segno);
  // A disagreement with the outcome overrides the usual colour, so the mark is orange whatever the
  // reading.
  setStyleSheet(QString("QLabel#icoValutazione { color: %1; }")
                    .arg((discorde ? Aspetto::kArancioFuoco : Colore(l)).name()));
  // Hidden when there is nothing to say: the pointer then passes to the panel.
  setVisible(!segno.isEmpty());
  // The hint is sent only while there is a mark, since a hidden label is never hovered.
  if (suggerimenti_ && !segno.isEmpty())
    suggerimenti_->Suggerimento(this, Descrizione(l, campi_.riferimento->text(), esito));
}
