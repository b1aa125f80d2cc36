#pragma once
// The mark beside a result field that reads the result against the reference
// values as they are typed or browsed, with what the screen knows of the
// patient (sex and age from the fiscal code at the sampling date), the unit
// and the exam: ▲ above, ▼ below, ✓ within, ● a qualitative result that
// differs; nothing when the reading is not certain. It only shows: the stored
// record and the alarm box are the user's.
#include <QLabel>

#include "core/ranges/Lettura.h"

class QLineEdit;
class TSuggerimenti;

class TIndicatoreRisultato : public QLabel {
  Q_OBJECT
 public:
  // The fields the reading uses; it follows each of them.
  struct TCampi {
    QLineEdit* risultato;
    QLineEdit* riferimento;
    QLineEdit* unita;
    QLineEdit* esame;
    QLineEdit* codFisc;
    QLineEdit* data;  // sampling date
  };

  // The hint in words goes to the status strip of `suggerimenti` while the
  // pointer is on the mark.
  TIndicatoreRisultato(QWidget* parent, const TCampi& campi, TSuggerimenti* suggerimenti);
  // Also follows the outcome field: where the stored outcome (the
  // laboratory's verdict on an imported record) and the reading disagree,
  // the mark turns orange and the hint says so. The outcome stands.
  void SeguiEsito(QLineEdit* esito);

  // The reading of texts as typed, read as the archive will hold them so the
  // mark agrees with what is stored.
  static TLettura Lettura(const QString& risultato, const QString& riferimento, const QString& unita,
                          const QString& esame, const QString& codFisc, const QString& data);
  // The hint for a reading, as the strip shows it: the outcome, the part of
  // the reference used (the whole `riferimento` when it was one plain form)
  // and what the reading did besides; empty when there is no mark.
  // With the record's outcome, a sentence says where it and the reading disagree.
  static QString Descrizione(const TLettura& lettura, const QString& riferimento,
                             const QString& esito = QString());
  // The mark for a reading, and its colour.
  static QString Segno(const TLettura& lettura);
  static QColor Colore(const TLettura& lettura);

 private:
  void Aggiorna();

  TCampi campi_;
  TSuggerimenti* suggerimenti_;
  QLineEdit* esito_ = nullptr;
};
