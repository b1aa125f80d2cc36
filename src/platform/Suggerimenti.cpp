#include "platform/Suggerimenti.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QWidget>

TSuggerimenti::TSuggerimenti(QObject* parent) : QObject(parent) {}

void TSuggerimenti::Suggerimento(QWidget* controllo, const QString& testo) {
  testi_.insert(controllo, testo);
  controllo->installEventFilter(this);
}

void TSuggerimenti::Sfondo(QWidget* w) {
  testi_.insert(w, QString());
  w->setMouseTracking(true);
  w->installEventFilter(this);
}

bool TSuggerimenti::eventFilter(QObject* oggetto, QEvent* evento) {
  if (!striscia_) return false;
  switch (evento->type()) {
    case QEvent::Enter: {
      auto it = testi_.constFind(oggetto);
      if (it != testi_.constEnd() && striscia_->text() != *it) striscia_->setText(*it);
      break;
    }
    case QEvent::MouseMove: {
      // Qt sends no Enter to a parent when the pointer comes back to it from a
      // child, so the bare background also empties the strip as the pointer moves.
      auto* w = qobject_cast<QWidget*>(oggetto);
      auto it = testi_.constFind(oggetto);
      if (w && it != testi_.constEnd() && it->isEmpty()) {
        QWidget* figlio = w->childAt(static_cast<QMouseEvent*>(evento)->position().toPoint());
        if ((!figlio || testi_.value(figlio, QStringLiteral("x")).isEmpty()) && !striscia_->text().isEmpty())
          striscia_->clear();
      }
      break;
    }
    default:
      break;
  }
  return false;
}
