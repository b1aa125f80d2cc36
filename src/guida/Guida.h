/*
 * Declares the fixed-size help dialog: a topic title and read-only text set by the opener, a link
 * to the PDF guide and a close button.
 */
#pragma once
#include "platform/Aspetto.h"

class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class TImmagineAttiva;

class TfrmGuida : public TDialogoFisso {
  Q_OBJECT
 public:
  explicit TfrmGuida(QWidget* parent = nullptr);

  // The topic the opener shows: its title and text.
  void ImpostaArgomento(const QString& titolo, const QString& testo);

 private:
  QLabel* lblTitolo;
  QPlainTextEdit* txtGuida;
  QFrame* shpSfondo;
  QLabel* imgLogo;
  TImmagineAttiva* imgPDF;
  TImmagineAttiva* lnkWeb;
  QPushButton* btnChiudi;
};
