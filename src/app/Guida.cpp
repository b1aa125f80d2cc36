/*
 * Builds the guide dialog: a white frame with a logo, a red topic title, a read-only text area
 * that wraps, a link to the PDF guide made of an icon and underlined text, and a Close button. The
 * icon and the text share the link handlers: a press turns the text orange, a release turns it
 * dark blue again, and a click opens the guide file.
 */
#include "app/Guida.h"

#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include "app/ImmagineAttiva.h"
#include "app/OpenURL.h"
#include "core/common/Percorsi.h"

TfrmGuida::TfrmGuida(QWidget* parent)
    : TDialogoFisso(parent, QSize(670, 572), Qt::white, QColor(0xB0, 0xCF, 0xEE), Centro::Schermo) {
  setObjectName("frmGuida");
  setWindowTitle(QString::fromUtf8(" Guida all'utilizzo del software"));

  shpSfondo = RiquadroBianco(this, QRect(22, 14, 625, 83));
  imgLogo = new QLabel(this);
  imgLogo->setObjectName("imgLogo");
  imgLogo->setGeometry(41, 21, 587, 69);
  imgLogo->setPixmap(Collegamenti::Immagine(":/app/guida_logo.svg", QSize(587, 69)));

  // A placeholder that the opener replaces with the topic.
  lblTitolo = new QLabel(QString::fromUtf8("Argomento della guida."), this);
  lblTitolo->setObjectName("lblTitolo");
  lblTitolo->setGeometry(22, 106, 625, 30);
  lblTitolo->setFont(Carattere("Arial", 16, true));
  lblTitolo->setStyleSheet("color: #DC143C;");

  txtGuida = new QPlainTextEdit(this);
  txtGuida->setObjectName("txtGuida");
  txtGuida->setGeometry(22, 142, 625, 350);
  txtGuida->setReadOnly(true);
  txtGuida->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  // Lines wrap at word boundaries, or anywhere when one word is wider than the line.
  txtGuida->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  txtGuida->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  txtGuida->setFont(Carattere("Verdana", 12, true));

  imgPDF = new TImmagineAttiva(this);
  imgPDF->setObjectName("imgPDF");
  imgPDF->ImpostaImmagine(":/app/pdf.svg", QSize(32, 32));
  imgPDF->move(22, 514);

  lnkWeb = new TImmagineAttiva(QString::fromUtf8("Visualizza guida in formato PDF"), this);
  lnkWeb->setObjectName("lnkWeb");
  lnkWeb->setFont(Carattere("Tahoma", 14, false, true));
  Collegamenti::Colora(lnkWeb, Collegamenti::kBluScuro);
  lnkWeb->adjustSize();
  // adjustSize fits the label to its text, and then the label is centred on y = 530, the middle of
  // the 32 px icon placed at 514.
  lnkWeb->move(62, 530 - lnkWeb->height() / 2);

  btnChiudi = new QPushButton(QString::fromUtf8("Chiudi"), this);
  btnChiudi->setObjectName("btnChiudi");
  btnChiudi->setFont(Carattere("Verdana", 12));
  btnChiudi->setCursor(Qt::PointingHandCursor);
  // 670 - 22 - 110 = 538, so the right margin is 22 px, the same as the left.
  btnChiudi->setGeometry(670 - 22 - 110, 512, 110, 36);
  // The button is not pressed when Enter is hit while it has the focus.
  btnChiudi->setAutoDefault(false);
  connect(btnChiudi, &QPushButton::clicked, this, &QDialog::close);

  // Both controls drive the same slots, so pressing the icon also recolours the text.
  for (TImmagineAttiva* c : {imgPDF, lnkWeb}) {
    connect(c, &TImmagineAttiva::premuto, this, &TfrmGuida::lnkWebMouseDown);
    connect(c, &TImmagineAttiva::rilasciato, this, &TfrmGuida::lnkWebMouseUp);
    connect(c, &TImmagineAttiva::clicked, this, &TfrmGuida::lnkWebClick);
  }
}

void TfrmGuida::lnkWebMouseDown() { Collegamenti::Colora(lnkWeb, Collegamenti::kArancio); }

void TfrmGuida::lnkWebMouseUp() { Collegamenti::Colora(lnkWeb, Collegamenti::kBluScuro); }

// The guide file's path comes from Percorsi::kGuida.
void TfrmGuida::lnkWebClick() {
  Collegamenti::Colora(lnkWeb, Collegamenti::kBluScuro);
  // In quotes, as every file path handed to TMisc::Open.
  TMisc::Open("\"" + QString::fromStdString(Percorsi::File(Percorsi::kGuida)) + "\"");
}
