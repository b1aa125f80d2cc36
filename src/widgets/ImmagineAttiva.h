#pragma once
// A picture or text that works as a command: hand cursor, and the three
// mouse reactions the screens need (press, release, click = release inside).
#include <QLabel>

class TImmagineAttiva : public QLabel {
  Q_OBJECT
 public:
  explicit TImmagineAttiva(QWidget* parent = nullptr);
  TImmagineAttiva(const QString& testo, QWidget* parent);

  // Renders an SVG resource at the given size and shows it.
  void ImpostaImmagine(const QString& risorsa, const QSize& dimensione);

 signals:
  void premuto();
  void rilasciato();
  void clicked();

 protected:
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
};
