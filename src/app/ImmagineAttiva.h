#pragma once
// A picture or text that works as a command: hand cursor, and the three
// mouse reactions the screens need (press, release, click = release inside).
#include <QColor>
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

namespace Collegamenti {
// Link colours of the information, splash and guide screens.
inline const QColor kBluScuro{0x00, 0x00, 0x8B};
inline const QColor kArancio{0xFF, 0xA5, 0x00};

void Colora(QLabel* lnk, const QColor& colore);
// Renders an SVG resource into a pixmap of the given size.
QPixmap Immagine(const QString& risorsa, const QSize& dimensione);
}  // namespace Collegamenti
