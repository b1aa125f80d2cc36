#pragma once
// The hover hints of a work screen: moving the pointer over a command writes
// its hint into the screen's status strip, moving it over the background
// empties the strip. Controls registered with neither leave the strip alone.
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

class QLabel;
class QWidget;

class TSuggerimenti : public QObject {
  Q_OBJECT
 public:
  explicit TSuggerimenti(QObject* parent);

  // The strip the hints go to; it may be created after the controls.
  void Striscia(QLabel* striscia) { striscia_ = striscia; }
  // Entering `controllo` shows `testo`.
  void Suggerimento(QWidget* controllo, const QString& testo);
  // Entering `w`, or moving over its bare area, empties the strip.
  void Sfondo(QWidget* w);

 protected:
  bool eventFilter(QObject* oggetto, QEvent* evento) override;

 private:
  QPointer<QLabel> striscia_;
  QHash<QObject*, QString> testi_;  // an empty text marks a background
};
