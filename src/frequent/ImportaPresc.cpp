/*
 * Lets the person pick a line of the frequent-exams file and copy its exam, unit and reference
 * values into the open record screen. Each non-spontaneous show loads the file into the list and
 * empties the search field, and each non-spontaneous hide empties the list. Trova searches the
 * list using the run-wide UltimaRicerca, and Stampa prints the lines. A double click copies the
 * selected line and closes the screen. Enter in the search field moves the focus to Trova;
 * elsewhere it clicks the focused button.
 */
#include "frequent/ImportaPresc.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <exception>

#include "core/common/Percorsi.h"
#include "core/frequent/EsamiFrequenti.h"
#include "platform/Piattaforma.h"
#include "platform/SchedaAperta.h"
#include "widgets/Elenchi.h"

namespace {
const QString kTitoloStampa = QString::fromUtf8("Riepilogo esami frequenti");
// Width handed to the list for its entries, wider than the list's own 818 pixels.
constexpr int kLarghezzaVoci = 1500;

// Both the main Return key and the keypad Enter count.
bool Invio(const QKeyEvent* e) { return e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter; }
}  // namespace

// Empty at program start, and kept between openings of the screen.
std::string TfrmImportaPresc::UltimaRicerca;

TfrmImportaPresc::TfrmImportaPresc(QWidget* parent)
    : TDialogoFisso(parent, QSize(862, 560), Aspetto::kBluMedio, Qt::white, Centro::Schermo) {
  setObjectName("frmImportaPresc");
  setWindowTitle(QString::fromUtf8(" Importazione dati da elenco esami frequenti"));

  imgLogo = Aspetto::Figura(this, "imgLogo", QStringLiteral(":/frequent/importa_logo.svg"),
                            QRect(22, 8, 817, 53), 2);
  icoIstruzioni = Aspetto::Figura(this, "icoIstruzioni", QStringLiteral(":/frequent/importa_istruzioni.svg"),
                                  QRect(110, 68, 642, 32), 2);
  imgLente =
      Aspetto::Figura(this, "imgLente", QStringLiteral(":/frequent/lente.svg"), QRect(22, 110, 32, 32), 2);

  txtTrova = new QLineEdit(this);
  txtTrova->setObjectName("txtTrova");
  txtTrova->setFont(Aspetto::Carattere("Verdana", 12, true));
  txtTrova->setGeometry(62, 111, 620, 30);
  // Lets eventFilter catch Enter typed in the search field.
  txtTrova->installEventFilter(this);

  const QFont fontPulsanti = Aspetto::Carattere("Verdana", 12);
  btnTrova =
      Aspetto::Pulsante(this, "btnTrova", QString::fromUtf8("Trova"), fontPulsanti, QRect(692, 110, 148, 32));

  lstRecords = new TElencoRighe(this);
  lstRecords->ImpostaLarghezzaVoci(kLarghezzaVoci);
  lstRecords->setGeometry(22, 154, 818, 320);

  lblRigo03 = Aspetto::Etichetta(
      this, "lblRigo03", QString::fromUtf8("Fare doppio clic su una voce in elenco per richiamare la scheda"),
      Aspetto::Carattere("Verdana", 12), Aspetto::kCremisi, Qt::AlignCenter, QRect(22, 480, 818, 22));

  btnChiudi = Aspetto::Pulsante(this, "btnChiudi", QString::fromUtf8("Chiudi"), fontPulsanti,
                                QRect(22, 514, 150, 34));
  btnStampa = Aspetto::Pulsante(this, "btnStampa", QString::fromUtf8("Stampa"), fontPulsanti,
                                QRect(690, 514, 150, 34));

  connect(btnTrova, &QPushButton::clicked, this, &TfrmImportaPresc::btnTrovaClick);
  connect(btnStampa, &QPushButton::clicked, this, &TfrmImportaPresc::btnStampaClick);
  connect(btnChiudi, &QPushButton::clicked, this, &QDialog::reject);
  connect(lstRecords, &TElencoRighe::DoppioClic, this, &TfrmImportaPresc::lstRecordsDblClick);

  setTabOrder(txtTrova, btnTrova);
  setTabOrder(btnTrova, lstRecords);
  setTabOrder(lstRecords, btnChiudi);
  setTabOrder(btnChiudi, btnStampa);

  FormCreate();
  // Run after every button exists, so that none of them can become the dialog's default;
  // keyPressEvent gives Enter its meaning instead.
  for (QPushButton* b : findChildren<QPushButton*>()) b->setAutoDefault(false);
}

void TfrmImportaPresc::FormCreate() { Piattaforma::ImpostaFormatiRegionali(); }

void TfrmImportaPresc::FormShow() {
  std::vector<std::string> righe;
  try {
    // Assigned only on success: after a failure righe is still empty and the list shows nothing.
    righe = EsamiFrequenti::Carica(Percorsi::File(Percorsi::kEsamiFrequenti));
  } catch (const std::exception&) {
    // An unreadable list shows empty, without a message.
  }
  txtTrova->clear();
  lstRecords->Imposta(std::move(righe));  // file order
  txtTrova->setFocus(Qt::OtherFocusReason);
}

// The list is emptied on hide so that the next show starts again from the file.
void TfrmImportaPresc::FormClose() { lstRecords->Svuota(); }

void TfrmImportaPresc::btnTrovaClick() { TrovaInElenco(lstRecords, txtTrova, UltimaRicerca); }

void TfrmImportaPresc::btnStampaClick() { StampaElenco(kTitoloStampa, lstRecords->Righe()); }

void TfrmImportaPresc::lstRecordsDblClick() {
  try {
    ISchedaAperta* scheda = SchedaAperta::Attuale();
    // Nothing is copied when no record screen is open or no line is selected, yet the screen still
    // closes as accepted below.
    if (scheda && lstRecords->Selezionata() >= 0) {
      // Dividi splits the selected line into its exam, unit and reference parts, and each part is
      // converted from 1252 before being set.
      const EsamiFrequenti::TVoce v = EsamiFrequenti::Dividi(lstRecords->RigaSelezionata());
      scheda->ImpostaEsame(Piattaforma::Da1252(v.esame), Piattaforma::Da1252(v.um),
                           Piattaforma::Da1252(v.rife));
    }
  } catch (const std::exception&) {
    // The record screen is left as it was.
  }
  // Reached alike after a copy, after a skipped copy and after a caught failure.
  accept();
}

// Minimising and restoring the window hide and show it spontaneously: the
// search and the list stay as they are.
void TfrmImportaPresc::showEvent(QShowEvent* evento) {
  TDialogoFisso::showEvent(evento);
  if (!evento->spontaneous()) FormShow();
}

void TfrmImportaPresc::hideEvent(QHideEvent* evento) {
  if (!evento->spontaneous()) FormClose();
  TDialogoFisso::hideEvent(evento);
}

bool TfrmImportaPresc::eventFilter(QObject* oggetto, QEvent* evento) {
  // Enter in the search field only moves the focus to Trova and is consumed; a second Enter then
  // reaches keyPressEvent, which clicks Trova.
  if (oggetto == txtTrova && evento->type() == QEvent::KeyPress && Invio(static_cast<QKeyEvent*>(evento))) {
    btnTrova->setFocus(Qt::TabFocusReason);
    return true;
  }
  return TDialogoFisso::eventFilter(oggetto, evento);
}

void TfrmImportaPresc::keyPressEvent(QKeyEvent* evento) {
  // Enter presses the button that has the focus and nothing else: no button
  // of this screen is a default one.
  if (evento->key() == Qt::Key_Return || evento->key() == Qt::Key_Enter) {
    // When the focus is on something other than a button, Enter does nothing.
    if (auto* b = qobject_cast<QPushButton*>(focusWidget())) b->click();
    return;
  }
  TDialogoFisso::keyPressEvent(evento);
}
