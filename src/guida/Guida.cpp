/*
 * Builds a fixed-size help dialog whose topic title and read-only text are set by the opener
 * through ImpostaArgomento. It also has a link to the PDF guide in the program's files and a close
 * button.
 */
#include "guida/Guida.h"

#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>

#include "core/common/Percorsi.h"
#include "widgets/Collegamento.h"

TfrmGuida::TfrmGuida(QWidget* parent)
    : TDialogoFisso(parent, QSize(670, 572), Qt::white, Aspetto::kAzzurroGuida, Centro::Schermo) {
  setObjectName("frmGuida");
  setWindowTitle(QString::fromUtf8(" Guida all'utilizzo del software"));

  shpSfondo = Aspetto::RiquadroBianco(this, QRect(22, 14, 625, 83));
  imgLogo = Aspetto::Figura(this, "imgLogo", ":/app/guida_logo.svg", QRect(41, 21, 587, 69));

  lblTitolo = new QLabel(QString::fromUtf8("Argomento della guida."), this);
  lblTitolo->setObjectName("lblTitolo");
  lblTitolo->setGeometry(22, 106, 625, 30);
  lblTitolo->setFont(Aspetto::Carattere("Arial", 16, true));
  lblTitolo->setStyleSheet("color: " + Aspetto::Css(Aspetto::kCremisi) + ";");

  txtGuida = new QPlainTextEdit(this);
  txtGuida->setObjectName("txtGuida");
  txtGuida->setGeometry(22, 142, 625, 350);
  txtGuida->setReadOnly(true);
  txtGuida->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  // Words too long for a line are broken anywhere rather than running past the edge.
  txtGuida->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  txtGuida->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  txtGuida->setFont(Aspetto::Carattere("Verdana", 12, true));

  // In quotes, as every file path handed to TMisc::Open.
  auto* collegamento = new TCollegamento(
      this, "imgPDF", ":/app/pdf.svg", QPoint(22, 514), QString::fromUtf8("Visualizza guida in formato PDF"),
      "\"" + QString::fromStdString(Percorsi::File(Percorsi::kGuida)) + "\"");
  imgPDF = collegamento->immagine;
  lnkWeb = collegamento->testo;

  // The left edge is 670 - 22 - 110 = 538, so the button ends 22 pixels from the right edge,
  // mirroring the left margin.
  btnChiudi = PulsanteChiudi(QRect(670 - 22 - 110, 512, 110, 36));
}

void TfrmGuida::ImpostaArgomento(const QString& titolo, const QString& testo) {
  lblTitolo->setText(titolo);
  txtGuida->setPlainText(testo);
}
