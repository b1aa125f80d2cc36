/*
 * A fixed-size dialog showing the summary of a multi-report import, with a button to save it. The
 * text is converted from Windows-1252 once, in the constructor, and kept in testo_ with its CR LF
 * line ends. The view shows a copy without CRs; saving writes testo_ as UTF-8.
 */
#include "referti/RiepilogoImportazione.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>

#include "core/common/FileIo.h"
#include "platform/Piattaforma.h"

TfrmRiepilogoImportazione::TfrmRiepilogoImportazione(QWidget* parent, const std::string& testo)
    : TDialogoFisso(parent, QSize(760, 460), Aspetto::kBluMedio, Qt::white, Centro::Proprietario),
      testo_(Piattaforma::Da1252(testo)) {
  setObjectName("frmRiepilogoImportazione");
  setWindowTitle(QString::fromUtf8(" Importazione dei referti"));
  Aspetto::Etichetta(this, "lblTitolo", QString::fromUtf8("Riepilogo dell'importazione"),
                     Aspetto::Carattere("Verdana", 18, true), Qt::white, Qt::AlignLeft | Qt::AlignVCenter,
                     QRect(20, 10, 720, 40));
  txtRiepilogo = new QPlainTextEdit(this);
  txtRiepilogo->setObjectName("txtRiepilogo");
  txtRiepilogo->setReadOnly(true);
  txtRiepilogo->setLineWrapMode(QPlainTextEdit::NoWrap);
  txtRiepilogo->setFont(Aspetto::Carattere("DejaVu Sans Mono", 10));
  txtRiepilogo->setGeometry(20, 60, 720, 330);
  // Only the shown copy loses its CRs; testo_ keeps CR LF for the saved file.
  QString mostrato = testo_;
  mostrato.remove('\r');
  txtRiepilogo->setPlainText(mostrato);
  btnSalva = Aspetto::Pulsante(this, "btnSalva", QString::fromUtf8("Salva..."),
                               Aspetto::Carattere("Verdana", 12, true), QRect(440, 408, 140, 34));
  // Not auto-default, so Enter is not taken by Salva; focus goes to the close button instead.
  btnSalva->setAutoDefault(false);
  QPushButton* chiudi = PulsanteChiudi(QRect(600, 408, 140, 34));
  chiudi->setFocus();
  connect(btnSalva, &QPushButton::clicked, this, &TfrmRiepilogoImportazione::btnSalvaClick);
}

void TfrmRiepilogoImportazione::btnSalvaClick() {
  const QString percorso = Piattaforma::SalvaFile(QString::fromUtf8("Salva il riepilogo dell'importazione"),
                                                  QString::fromUtf8("Testo (*.txt)"),
                                                  QString::fromUtf8("Importazione_referti.txt"));
  // An empty path means the save window was cancelled: nothing is written.
  if (percorso.isEmpty()) return;
  // A text file for any editor: UTF-8, lines ending as the program's other files do.
  const QByteArray byte = testo_.toUtf8();
  try {
    FileIo::ScriviFileAtomico(QFile::encodeName(percorso).toStdString(),
                              std::string(byte.constData(), byte.size()));
  } catch (const std::exception&) {
    Piattaforma::Errore(QString::fromUtf8("Attenzione: non è stato possibile salvare il riepilogo."));
  }
}
