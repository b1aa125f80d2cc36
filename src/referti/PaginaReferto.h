#pragma once
// A report's page as a picture beside the review's rows, with the words of
// the chosen row outlined, so that each value is checked against the paper.
// Zoom and page buttons above the picture.
#include <QImage>
#include <QRect>
#include <QString>
#include <QWidget>
#include <memory>
#include <vector>

#include "core/referti/Referto.h"

class QLabel;
class QScrollArea;
class QToolButton;
class TPagineIsolate;

class TPaginaReferto : public QWidget {
  Q_OBJECT
 public:
  explicit TPaginaReferto(QWidget* parent);
  ~TPaginaReferto() override;

  // Opens the PDF (a path as the file system names it) at its first page; a
  // file that cannot be drawn shows a note instead.
  void ImpostaFile(const QString& percorso);
  // Goes to the page of the words' boxes, outlines them and brings them into
  // view; no boxes, no outline.
  void MostraRiquadri(const std::vector<TRiquadro>& riquadri);

  int Pagina() const { return pagina_; }  // from 0
  int Pagine() const;
  double Zoom() const { return zoom_; }  // pixels of the picture per point of the page
  // The outlines on the picture shown, in its pixels; empty when none is on this page.
  std::vector<QRect> Contorni() const;

  QToolButton* btnPrecedente;
  QToolButton* btnSuccessiva;
  QToolButton* btnRiduci;
  QToolButton* btnIngrandisci;
  QLabel* lblPagina;
  QScrollArea* scrPagina;
  QLabel* imgPagina;  // the page's picture with its outlines

 public slots:
  void PaginaPrecedente();
  void PaginaSuccessiva();
  void Ingrandisci();
  void Riduci();

 private:
  void VaiA(int pagina);
  void Disegna();
  void Aggiorna();

  std::unique_ptr<TPagineIsolate> pagine_;  // drawn in the reader's cage
  int pagina_ = 0;
  double zoom_ = 0;  // 0 until the first page fits the view's width
  QImage immagine_;  // the page drawn at the zoom, without outlines
  std::vector<TRiquadro> riquadri_;
};
