/*
 * Builds the shared results dialog: one panel, centred in the fixed dialog, holding a banner, find
 * instructions, find field and button, the result list, a note and the Chiudi and Stampa buttons.
 * Trova searches the list using the caller's stored find key. Stampa prints the lines. A double
 * click reads the archive for the selected line and may pass matches to the open record screen
 * before closing. Enter only moves focus and never presses a default button.
 */
#include "lists/DialogoRisultati.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <exception>

#include "core/archive/Archivio.h"
#include "core/lists/Selezione.h"
#include "platform/SchedaAperta.h"
#include "widgets/Elenchi.h"

namespace {
const QSize kArea(862, 560);
const QSize kPannello(833, 529);

// True for both the main Return key and the keypad Enter key.
bool Invio(const QKeyEvent* e) { return e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter; }
}  // namespace

// Centres the panel with integer halves: (862 - 833) / 2 = 14 and (560 - 529) / 2 = 15, giving
// (14, 15, 833, 529); subclasses place further panels on this same rectangle so they overlap
// exactly.
QRect TDialogoRisultati::AreaPannello() {
  return QRect(QPoint((kArea.width() - kPannello.width()) / 2, (kArea.height() - kPannello.height()) / 2),
               kPannello);
}

// Every control sits at a fixed pixel position inside panContainer; w = 833 - 20 = 813 leaves a
// 10-pixel margin on each side. The find key is held by reference, so the caller's string must
// outlive the dialog.
TDialogoRisultati::TDialogoRisultati(QWidget* parent, const char* nomeBanner, const QString& banner,
                                     const QString& nota, const QString& titoloStampa,
                                     std::string& ultimaRicerca)
    : TDialogoFisso(parent, kArea, Aspetto::kCielo, Qt::white, Centro::Schermo),
      titoloStampa_(titoloStampa),
      ultimaRicerca_(ultimaRicerca) {
  panContainer = new QFrame(this);
  panContainer->setObjectName("panContainer");
  panContainer->setGeometry(AreaPannello());
  const int w = kPannello.width() - 20;

  // Pictures are drawn at twice their size, sharp on high-density screens.
  Aspetto::Figura(panContainer, nomeBanner, banner, QRect(10, 8, w, 50), 2);
  imgIstruzioniTrova =
      Aspetto::Figura(panContainer, "imgIstruzioniTrova", QStringLiteral(":/lists/istruzioni_trova.svg"),
                      QRect(10, 62, w, 42), 2);

  txtTrova = new QLineEdit(panContainer);
  txtTrova->setObjectName("txtTrova");
  txtTrova->setFont(Aspetto::Carattere("Verdana", 13));
  txtTrova->setGeometry(10, 110, 330, 28);
  txtTrova->installEventFilter(this);

  const QFont fontPulsanti = Aspetto::Carattere("Verdana", 13, true);
  btnTrova = Aspetto::Pulsante(panContainer, "btnTrova", QStringLiteral("Trova"), fontPulsanti,
                               QRect(348, 110, 110, 28));

  lstRecords = new TElencoRighe(panContainer);
  lstRecords->setGeometry(10, 146, w, 296);

  lblNota = Aspetto::Etichetta(panContainer, "lblNota", nota, Aspetto::Carattere("Verdana", 13, true),
                               Aspetto::kCremisi, Qt::AlignCenter, QRect(10, 448, w, 22));

  btnChiudi = Aspetto::Pulsante(panContainer, "btnChiudi", QStringLiteral("Chiudi"), fontPulsanti,
                                QRect(10, 482, 130, 36));
  // 833 - 140 = 693, so Stampa ends 10 pixels from the panel's right edge, mirroring Chiudi's left
  // margin.
  btnStampa = Aspetto::Pulsante(panContainer, "btnStampa", QStringLiteral("Stampa"), fontPulsanti,
                                QRect(kPannello.width() - 140, 482, 130, 36));

  setTabOrder(txtTrova, btnTrova);
  setTabOrder(btnTrova, lstRecords);
  setTabOrder(lstRecords, btnChiudi);
  setTabOrder(btnChiudi, btnStampa);

  connect(btnTrova, &QPushButton::clicked, this, &TDialogoRisultati::btnTrovaClick);
  connect(btnStampa, &QPushButton::clicked, this, &TDialogoRisultati::btnStampaClick);
  // close on a QDialog ends in done, so Chiudi also empties the list.
  connect(btnChiudi, &QPushButton::clicked, this, &QDialog::close);
  connect(lstRecords, &TElencoRighe::DoppioClic, this, &TDialogoRisultati::lstRecordsDblClick);
}

void TDialogoRisultati::AzzeraTrova() {
  // Clears the caller's stored key as well as the field, so the next Trova starts over.
  ultimaRicerca_.clear();
  txtTrova->clear();
}

// The stored key goes by reference, so whatever TrovaInElenco keeps there survives this dialog.
void TDialogoRisultati::btnTrovaClick() { TrovaInElenco(lstRecords, txtTrova, ultimaRicerca_); }

// Prints every line of the list, not only the selected one, under the title given at construction.
void TDialogoRisultati::btnStampaClick() { StampaElenco(titoloStampa_, lstRecords->Righe()); }

void TDialogoRisultati::lstRecordsDblClick() {
  try {
    // Opened before the selection is checked, so an archive that cannot be opened lands in the
    // catch even with no line selected.
    auto archivio = ApriArchivio();
    if (lstRecords->Selezionata() >= 0) {
      // Read once, so every match in the scan uses the same answer.
      const bool consegna = Consegna();
      // Every record is read: of equal lines, the last one in the archive
      // is the one left on the record screen.
      CercaRiga(*archivio, lstRecords->RigaSelezionata(), [consegna](const TScheda& s, int numero) {
        // The record screen is looked up again on each match; with none open, or Consegna false,
        // the match is read and dropped.
        if (ISchedaAperta* scheda = SchedaAperta::Attuale(); consegna && scheda)
          scheda->MostraScheda(s, numero);
      });
    }
    // Not reached when an exception is thrown.
    archivio->Chiudi();
  } catch (const std::exception&) {
    // The screen closes without a word; the record screen keeps what it got.
  }
  // Runs after success and failure alike, so a double click always closes the dialog.
  close();
}

void TDialogoRisultati::done(int risultato) {
  lstRecords->Svuota();
  TDialogoFisso::done(risultato);
}

bool TDialogoRisultati::eventFilter(QObject* oggetto, QEvent* evento) {
  // Only Enter in the find field is handled here; everything else goes to the base filter.
  if (oggetto == txtTrova && evento->type() == QEvent::KeyPress && Invio(static_cast<QKeyEvent*>(evento))) {
    // Enter only moves on; the find waits for Trova.
    btnTrova->setFocus(Qt::TabFocusReason);
    return true;
  }
  return TDialogoFisso::eventFilter(oggetto, evento);
}

void TDialogoRisultati::keyPressEvent(QKeyEvent* evento) {
  // Enter presses a button only when that button has the focus; it never
  // falls through to a default button of the dialog.
  if (Invio(evento)) {
    evento->accept();
    return;
  }
  TDialogoFisso::keyPressEvent(evento);
}
