/*
 * Lists every record selected with Allarmante, in the results dialog provided by
 * TDialogoRisultati. Each non-spontaneous show clears the search, opens the archive, fills the
 * list and closes the archive again.
 */
#include "lists/Allarmanti.h"

#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>
#include <exception>

#include "core/archive/Archivio.h"
#include "core/lists/Selezione.h"
#include "platform/Piattaforma.h"
#include "widgets/Elenchi.h"
#include "widgets/ErroreArchivio.h"

std::string TfrmAllarmanti::UltimaRicerca;

TfrmAllarmanti::TfrmAllarmanti(QWidget* parent)
    : TDialogoRisultati(parent, "imgAllarmanti", QStringLiteral(":/lists/allarmanti.svg"),
                        QString::fromUtf8("Fare doppio clic su una voce in elenco per richiamare la scheda"),
                        QString::fromUtf8("Riepilogo esami clinici con risultati allarmanti"),
                        UltimaRicerca) {
  setObjectName("frmAllarmanti");
  setWindowTitle(QString::fromUtf8(" Riepilogo esami clinici con risultati allarmanti"));
  // The base class creates the image under this name; it is looked up here only to keep a pointer
  // to it.
  imgAllarmanti = findChild<QLabel*>(QStringLiteral("imgAllarmanti"));
  FormCreate();
}

void TfrmAllarmanti::FormCreate() { Piattaforma::ImpostaFormatiRegionali(); }

void TfrmAllarmanti::FormShow() {
  AzzeraTrova();
  lstRecords->Svuota();
  try {
    auto archivio = ApriArchivio();
    // RigheScelte builds the list lines from the archive's records, using Allarmante as the test
    // that selects them.
    lstRecords->Imposta(RigheScelte(*archivio, Allarmante));
    archivio->Chiudi();
  } catch (const std::exception&) {
    // Said, rather than leaving a list that silently lacks records.
    Piattaforma::Errore(kMsgErroreArchivio);
  }
  // The focus goes to the search field whether or not the archive could be read.
  txtTrova->setFocus(Qt::OtherFocusReason);
}

void TfrmAllarmanti::showEvent(QShowEvent* evento) {
  TDialogoRisultati::showEvent(evento);
  if (!evento->spontaneous()) FormShow();
}
