/*
 * Edits the frequent-exams list on screen and writes it back to its file only on "Salva e chiudi".
 * Each non-spontaneous show reloads the file, inserts each line at its sorted position and clears
 * the three edits. Each non-spontaneous hide empties the list, so unsaved changes are lost.
 * Aggiungi builds a line from the exam, unit and reference values, Elimina removes the selected
 * line, and Stampa prints the current lines. Enter walks from exam to unit to reference to the add
 * button, then clicks the focused button; Escape is ignored.
 */
#include "frequent/ListaPresc.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <exception>

#include "core/common/Percorsi.h"
#include "core/frequent/EsamiFrequenti.h"
#include "platform/Piattaforma.h"
#include "platform/TestoCampi.h"
#include "widgets/Elenchi.h"

namespace {
const QString kTitoloStampa = QString::fromUtf8("Riepilogo esami frequenti");
const QString kMsgNessunEsame =
    QString::fromUtf8("Attenzione: non è stato indicato alcun esame da aggiungere all'elenco.");
const QString kMsgNessunaVoce = QString::fromUtf8(
    "Attenzione: selezionare dall'elenco la voce che si vuole eliminare prima di premere il pulsante di "
    "cancellazione.");
// Shown when writing the file fails; the dialog then stays open.
const QString kMsgSalvataggio =
    QString::fromUtf8("Attenzione: il sistema non permette di aggiornare i dati.") + "\n\r\n\r" +
    QString::fromUtf8("Accertarsi che il database non sia già aperto.");

// Width handed to the list for its entries, wider than the list's own 818 pixels.
constexpr int kLarghezzaVoci = 1500;

bool Invio(const QKeyEvent* e) { return e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter; }

// The edit's text, trimmed by TestoCampi::Rifila and converted to 1252 bytes, in the form
// EsamiFrequenti::Riga takes.
std::string Campo(const QLineEdit* e) { return Piattaforma::A1252(TestoCampi::Rifila(e->text())); }
}  // namespace

TfrmListaPresc::TfrmListaPresc(QWidget* parent)
    : TDialogoFisso(parent, QSize(862, 560), Aspetto::kAzzurroAcciaio, Qt::white, Centro::Schermo) {
  setObjectName("frmListaPresc");
  setWindowTitle(QString::fromUtf8(" Gestione elenco esami frequenti"));

  imgLogo =
      Aspetto::Figura(this, "imgLogo", QStringLiteral(":/frequent/lista_logo.svg"), QRect(22, 8, 817, 53), 2);
  icoIstruzioni = Aspetto::Figura(this, "icoIstruzioni", QStringLiteral(":/frequent/lista_istruzioni.svg"),
                                  QRect(47, 66, 767, 35), 2);

  const QFont fontEtichette = Aspetto::Carattere("Verdana", 12, true);
  const QFont fontCampi = Aspetto::Carattere("Verdana", 12, true);
  // Labels sit at y 110, and each edit sits just below its label at y 132, starting at the same
  // left edge.
  auto etichetta = [&](const char* nome, const char* testo, int x, int w) {
    auto* l = new QLabel(QString::fromUtf8(testo), this);
    l->setObjectName(QString::fromLatin1(nome));
    l->setFont(fontEtichette);
    l->setStyleSheet(QStringLiteral("color: %1;").arg(Aspetto::kBluNotte.name()));
    l->setGeometry(x, 110, w, 20);
    return l;
  };
  // Every edit is filtered so that eventFilter can move the focus on Enter.
  auto campo = [&](const char* nome, int x, int w) {
    auto* e = new QLineEdit(this);
    e->setObjectName(QString::fromLatin1(nome));
    e->setFont(fontCampi);
    e->setGeometry(x, 132, w, 30);
    e->installEventFilter(this);
    return e;
  };
  lblCampo01 = etichetta("lblCampo01", "Esame:", 22, 330);
  txtEsame = campo("txtEsame", 22, 330);
  Label1 = etichetta("Label1", "U.M.", 362, 150);
  txtUM = campo("txtUM", 362, 150);
  Label2 = etichetta("Label2", "Valori di riferimento:", 522, 180);
  txtRife = campo("txtRife", 522, 150);

  const QFont fontPulsanti = Aspetto::Carattere("Verdana", 12);
  btnTrova = Aspetto::Pulsante(this, "btnTrova", QString::fromUtf8("Aggiungi all'elenco"), fontPulsanti,
                               QRect(682, 131, 158, 32));

  lstRecords = new TElencoRighe(this);
  lstRecords->ImpostaLarghezzaVoci(kLarghezzaVoci);
  lstRecords->setGeometry(22, 176, 818, 298);

  lblRigo03 = Aspetto::Etichetta(
      this, "lblRigo03",
      QString::fromUtf8("Per rimuovere un esame dall'elenco, selezionarlo con un clic e premere il "
                        "pulsante Elimina voce selezionata."),
      Aspetto::Carattere("Verdana", 12), Aspetto::kCremisi, Qt::AlignCenter, QRect(22, 480, 818, 22));

  btnElimina = Aspetto::Pulsante(this, "btnElimina", QString::fromUtf8("Elimina voce selezionata"),
                                 fontPulsanti, QRect(22, 514, 210, 34));
  btnStampa = Aspetto::Pulsante(this, "btnStampa", QString::fromUtf8("Stampa elenco"), fontPulsanti,
                                QRect(242, 514, 150, 34));
  btnAnnulla = Aspetto::Pulsante(this, "btnAnnulla", QString::fromUtf8("Chiudi senza salvare"), fontPulsanti,
                                 QRect(500, 514, 180, 34));
  btnChiudi = Aspetto::Pulsante(this, "btnChiudi", QString::fromUtf8("Salva e chiudi"), fontPulsanti,
                                QRect(690, 514, 150, 34));

  connect(btnTrova, &QPushButton::clicked, this, &TfrmListaPresc::btnTrovaClick);
  connect(btnElimina, &QPushButton::clicked, this, &TfrmListaPresc::btnEliminaClick);
  connect(btnStampa, &QPushButton::clicked, this, &TfrmListaPresc::btnStampaClick);
  connect(btnAnnulla, &QPushButton::clicked, this, &TfrmListaPresc::btnAnnullaClick);
  connect(btnChiudi, &QPushButton::clicked, this, &TfrmListaPresc::btnChiudiClick);

  setTabOrder(txtEsame, txtUM);
  setTabOrder(txtUM, txtRife);
  setTabOrder(txtRife, btnTrova);
  setTabOrder(btnTrova, lstRecords);
  setTabOrder(lstRecords, btnElimina);
  setTabOrder(btnElimina, btnStampa);
  setTabOrder(btnStampa, btnAnnulla);
  setTabOrder(btnAnnulla, btnChiudi);

  FormCreate();
  for (QPushButton* b : findChildren<QPushButton*>()) b->setAutoDefault(false);
}

void TfrmListaPresc::FormCreate() {
  Piattaforma::ImpostaFormatiRegionali();
  // Each edit is capped at the width EsamiFrequenti gives its field, so typed text cannot exceed
  // that width.
  txtEsame->setMaxLength(static_cast<int>(EsamiFrequenti::kLarghezzaEsame));
  txtUM->setMaxLength(static_cast<int>(EsamiFrequenti::kLarghezzaUM));
  txtRife->setMaxLength(static_cast<int>(EsamiFrequenti::kLarghezzaRife));
}

void TfrmListaPresc::FormShow() {
  std::vector<std::string> righe;
  try {
    righe = EsamiFrequenti::Carica(Percorsi::File(Percorsi::kEsamiFrequenti));
  } catch (const std::exception&) {
    // An unreadable list starts empty; saving writes a new one.
  }
  for (QLineEdit* e : {txtEsame, txtUM, txtRife}) e->clear();
  // Emptied first, because the list is rebuilt line by line below.
  lstRecords->Svuota();
  // Each loaded line goes through AggiungiVoce, so the list comes out sorted whatever the file's
  // order.
  for (const std::string& r : righe) AggiungiVoce(r);
  txtEsame->setFocus(Qt::OtherFocusReason);
}

void TfrmListaPresc::FormClose() { lstRecords->Svuota(); }

void TfrmListaPresc::AggiungiVoce(const std::string& riga) {
  // Posizione finds where the new line belongs among the lines already shown, and the line is
  // inserted at that index. Because every add goes through here, the list stays sorted.
  lstRecords->Inserisci(static_cast<int>(EsamiFrequenti::Posizione(lstRecords->Righe(), riga)), riga);
}

void TfrmListaPresc::btnTrovaClick() {
  // Only the exam is required; the unit and reference may be left empty. An exam made only of
  // blanks counts as empty.
  if (TestoCampi::Rifila(txtEsame->text()).isEmpty()) {
    Piattaforma::Avviso(kMsgNessunEsame);
    txtEsame->setFocus(Qt::OtherFocusReason);
    return;
  }
  try {
    // Riga builds the list line from the three trimmed fields; if it throws, nothing is added.
    AggiungiVoce(EsamiFrequenti::Riga(Campo(txtEsame), Campo(txtUM), Campo(txtRife)));
  } catch (const std::exception&) {
    return;  // the edits keep their text
  }
  // After an add the edits are cleared and the focus returns to the exam field for the next entry.
  for (QLineEdit* e : {txtEsame, txtUM, txtRife}) e->clear();
  txtEsame->setFocus(Qt::OtherFocusReason);
}

void TfrmListaPresc::btnEliminaClick() {
  // A negative index means no line is selected.
  const int i = lstRecords->Selezionata();
  if (i < 0) {
    Piattaforma::Avviso(kMsgNessunaVoce);
    return;
  }
  lstRecords->Rimuovi(i);
  // The next entry is not selected in its place: each removal is chosen.
  lstRecords->Seleziona(-1);
}

void TfrmListaPresc::btnStampaClick() { StampaElenco(kTitoloStampa, lstRecords->Righe()); }

// Leaves without writing: the list's changes are dropped and the file stays as it was.
void TfrmListaPresc::btnAnnullaClick() { reject(); }

void TfrmListaPresc::btnChiudiClick() {
  try {
    // Writes the lines in their current on-screen order, which is the sorted order kept by
    // AggiungiVoce, since removals do not reorder.
    EsamiFrequenti::Salva(Percorsi::File(Percorsi::kEsamiFrequenti), lstRecords->Righe());
  } catch (const std::exception&) {
    // The previous file is still whole; the list stays for another try.
    Piattaforma::Messaggio(kMsgSalvataggio);
    return;
  }
  // The dialog closes only after a successful write.
  accept();
}

// Minimising and restoring the window hide and show it spontaneously: the
// unsaved edits stay.
void TfrmListaPresc::showEvent(QShowEvent* evento) {
  TDialogoFisso::showEvent(evento);
  if (!evento->spontaneous()) FormShow();
}

void TfrmListaPresc::hideEvent(QHideEvent* evento) {
  if (!evento->spontaneous()) FormClose();
  TDialogoFisso::hideEvent(evento);
}

bool TfrmListaPresc::eventFilter(QObject* oggetto, QEvent* evento) {
  // Enter in one of the three edits moves the focus to the next one and is consumed. From the
  // reference edit the focus lands on the add button, where a further Enter reaches keyPressEvent
  // and adds the entry.
  if (evento->type() == QEvent::KeyPress && Invio(static_cast<QKeyEvent*>(evento))) {
    QWidget* prossimo = oggetto == txtEsame  ? static_cast<QWidget*>(txtUM)
                        : oggetto == txtUM   ? static_cast<QWidget*>(txtRife)
                        : oggetto == txtRife ? static_cast<QWidget*>(btnTrova)
                                             : nullptr;
    if (prossimo) {
      prossimo->setFocus(Qt::TabFocusReason);
      return true;
    }
  }
  // Enter on any other widget, and every other event, goes on to the base class handling.
  return TDialogoFisso::eventFilter(oggetto, evento);
}

void TfrmListaPresc::keyPressEvent(QKeyEvent* evento) {
  // Enter presses the button that has the focus and nothing else: no button
  // of this screen is a default one.
  if (evento->key() == Qt::Key_Return || evento->key() == Qt::Key_Enter) {
    // Enter with the focus away from the buttons does nothing.
    if (auto* b = qobject_cast<QPushButton*>(focusWidget())) b->click();
    return;
  }
  // Escape would drop the edits unasked: the screen is left only by its
  // buttons, which say what becomes of them.
  if (evento->key() == Qt::Key_Escape) return;
  TDialogoFisso::keyPressEvent(evento);
}
