#pragma once
// The mark beside a result field that reads the result against the reference
// values as they are typed or browsed: ▲ above, ▼ below, ✓ within, ● a
// qualitative result that differs; nothing when they cannot be read. It only
// shows: the stored record and the alarm box are the user's.
#include <QLabel>

class QLineEdit;
class TSuggerimenti;

class TIndicatoreRisultato : public QLabel {
  Q_OBJECT
 public:
  // Watches `risultato` and `riferimento`; the hint in words goes to the
  // status strip of `suggerimenti` while the pointer is on the mark.
  TIndicatoreRisultato(QWidget* parent, QLineEdit* risultato, QLineEdit* riferimento, TSuggerimenti* suggerimenti);

  // The hint for a result read against a reference, as the strip shows it;
  // empty when the result cannot be read against it.
  static QString Descrizione(const QString& risultato, const QString& riferimento);
  // The mark for a result and reference, and its colour.
  static QString Segno(const QString& risultato, const QString& riferimento);
  static QColor Colore(const QString& risultato, const QString& riferimento);

 private:
  void Aggiorna();

  QLineEdit* risultato_;
  QLineEdit* riferimento_;
  TSuggerimenti* suggerimenti_;
};
