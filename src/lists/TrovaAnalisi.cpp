/*
 * Builds the analysis search dialog on top of the shared results dialog: a filter panel of ten
 * labelled fields covers the same rectangle as the results panel, which stays hidden at first.
 * Pressing Cerca shows a wait notice. The click then reads the ten fields, scans the archive for
 * matching records and, on success, swaps the filter panel for the results panel with the number
 * of lines found. Enter walks the ten fields in a ring. Each show requested by the program resets
 * the find key and focuses the first field.
 */
#include "lists/TrovaAnalisi.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <exception>
#include <vector>

#include "core/archive/Archivio.h"
#include "core/lists/Selezione.h"
#include "platform/Evidenziazione.h"
#include "platform/Piattaforma.h"
#include "platform/Utf8.h"
#include "widgets/Elenchi.h"
#include "widgets/ErroreArchivio.h"

// Storage for the find key the base dialog holds by reference; being static it outlives every
// instance and is shared by all of them.
std::string TfrmTrovaAnalisi::UltimaRicerca;

namespace {
const QColor kEtichette(20, 48, 77);

// Filter grid: two columns of five rows beside the syringe.
constexpr int kColonna[] = {134, 490};
// Columns start at x = 134 and 490 and are 326 wide, so the second ends at 816, inside the
// 833-pixel panel.
constexpr int kLarghezzaCampo = 326;
constexpr int kPrimaRiga = 120;
// Row r starts at y = 120 + 62r: the last row (r = 4) has its label at 368 and its field from 390
// to 418, level with the bottom of the syringe picture at 422.
constexpr int kPassoRiga = 62;
}  // namespace

// consegna_ is what Consegna returns, so with the default false a double click closes the dialog
// without handing any record over.
TfrmTrovaAnalisi::TfrmTrovaAnalisi(QWidget* parent, bool consegna)
    : TDialogoRisultati(parent, "imgRisultati", QStringLiteral(":/lists/risultati.svg"),
                        QString::fromUtf8("Fare doppio clic sulla voce in elenco per richiamare la scheda"),
                        QString::fromUtf8("Riepilogo analisi cliniche"), UltimaRicerca),
      consegna_(consegna) {
  setObjectName("frmTrovaAnalisi");
  setWindowTitle(QString::fromUtf8(" Trova analisi cliniche in archivio"));

  // Placeholder text until a search writes the real count.
  lblTrovate = new QLabel(QString::fromUtf8("Il presente riepilogo contiene 0 schede"), panContainer);
  lblTrovate->setObjectName("lblTrovate");
  lblTrovate->setFont(Aspetto::Carattere("Verdana", 13, true));
  QPalette colore = lblTrovate->palette();
  colore.setColor(QPalette::WindowText, kEtichette);
  lblTrovate->setPalette(colore);
  lblTrovate->setAlignment(Qt::AlignCenter);
  // Sits between the shared Chiudi (x 10 to 140) and Stampa (x 693 to 823) buttons of the results
  // panel.
  lblTrovate->setGeometry(150, 488, 533, 24);
  // Hidden until a search succeeds; panAvvio takes the same rectangle from AreaPannello meanwhile.
  panContainer->hide();

  panAvvio = new QFrame(this);
  panAvvio->setObjectName("panAvvio");
  panAvvio->setGeometry(AreaPannello());

  Aspetto::RiquadroBianco(panAvvio, QRect(12, 10, 809, 94));
  imgRicerca =
      Aspetto::Figura(panAvvio, "imgRicerca", QStringLiteral(":/lists/trova.svg"), QRect(26, 17, 80, 80), 2);
  imgIstruzioniRicerca =
      Aspetto::Figura(panAvvio, "imgIstruzioniRicerca", QStringLiteral(":/lists/istruzioni_ricerca.svg"),
                      QRect(122, 19, 690, 76), 2);
  imgSiringa = Aspetto::Figura(panAvvio, "imgSiringa", QStringLiteral(":/lists/siringa.svg"),
                               QRect(24, 122, 90, 300), 2);

  txtPaziente = Filtro("txtPaziente", "effPaziente", u("Paziente:"), 0, 0, effPaziente);
  txtCodFisc = Filtro("txtCodFisc", "effCodFisc", u("Codice fiscale:"), 0, 1, effCodFisc);
  txtDataRef = Filtro("txtDataRef", "effDataRef", u("Data referto (gg/mm/aaaa):"), 1, 0, effDataRef);
  txtData = Filtro("txtData", "effData", u("Data prelievo (gg/mm/aaaa):"), 1, 1, effData);
  txtEsame = Filtro("txtEsame", "effEsame", u("Esame:"), 2, 0, effEsame);
  txtRisultato = Filtro("txtRisultato", "effRisultato", u("Risultato:"), 2, 1, effRisultato);
  txtEsito = Filtro("txtEsito", "effEsito", u("Esito:"), 3, 0, effEsito);
  txtCommento = Filtro("txtCommento", "effCommento", u("Commento:"), 3, 1, effCommento);
  txtFirmatario = Filtro("txtFirmatario", "effFirmatario", u("Firmatario referto:"), 4, 0, effFirmatario);
  txtNote = Filtro("txtNote", "effNote", u("Note:"), 4, 1, effNote);

  const QFont fontPulsanti = Aspetto::Carattere("Verdana", 13, true);
  btnAnnulla = Aspetto::Pulsante(panAvvio, "btnAnnulla", u("Chiudi"), fontPulsanti, QRect(24, 470, 130, 36));
  // Right edge lined up with the second filter column: 490 + 326 - 130 = 686.
  btnCerca = Aspetto::Pulsante(panAvvio, "btnCerca", u("Cerca"), fontPulsanti,
                               QRect(kColonna[1] + kLarghezzaCampo - 130, 470, 130, 36));

  lblAttendere = Aspetto::Etichetta(panAvvio, "lblAttendere", u("Ricerca schede in corso. Attendere..."),
                                    Aspetto::Carattere("Verdana", 13, true), Aspetto::kCremisi,
                                    Qt::AlignCenter, QRect(170, 476, 500, 24));
  // Shown by pressing Cerca, hidden again only in done.
  lblAttendere->hide();

  lblConta = new QLabel(QStringLiteral("0"), panAvvio);
  lblConta->setObjectName("lblConta");
  lblConta->hide();

  catenaInvio_ = {txtPaziente,  txtCodFisc, txtDataRef,  txtData,       txtEsame,
                  txtRisultato, txtEsito,   txtCommento, txtFirmatario, txtNote};
  // Tab follows the chain's order for the ten fields, then Note, Cerca and Chiudi.
  for (int i = 0; i + 1 < catenaInvio_.size(); ++i) setTabOrder(catenaInvio_[i], catenaInvio_[i + 1]);
  setTabOrder(txtNote, btnCerca);
  setTabOrder(btnCerca, btnAnnulla);

  connect(btnCerca, &QPushButton::pressed, this, &TfrmTrovaAnalisi::btnCercaMouseDown);
  connect(btnCerca, &QPushButton::clicked, this, &TfrmTrovaAnalisi::btnCercaClick);
  connect(btnAnnulla, &QPushButton::clicked, this, &QDialog::close);
  // Runs once at construction, while FormShow runs on every program-requested show.
  FormCreate();
}

// Adds a label and a line edit to panAvvio at grid cell (riga, colonna). It filters the edit for
// Enter and returns it. The highlight from Evidenziazione::Crea is written to the caller's member
// through eff.
QLineEdit* TfrmTrovaAnalisi::Filtro(const char* nome, const char* nomeEvidenziazione,
                                    const QString& etichetta, int riga, int colonna, TEvidenziazione*& eff) {
  const int x = kColonna[colonna];
  const int y = kPrimaRiga + riga * kPassoRiga;
  auto* l = new QLabel(etichetta, panAvvio);
  l->setFont(Aspetto::Carattere("Verdana", 12, true));
  QPalette p = l->palette();
  p.setColor(QPalette::WindowText, kEtichette);
  l->setPalette(p);
  l->setGeometry(x, y, kLarghezzaCampo, 18);

  auto* e = new QLineEdit(panAvvio);
  e->setObjectName(QString::fromLatin1(nome));
  e->setFont(Aspetto::Carattere("Verdana", 13));
  e->setGeometry(x, y + 22, kLarghezzaCampo, 28);
  e->installEventFilter(this);
  eff = Evidenziazione::Crea(e, nomeEvidenziazione);
  return e;
}

void TfrmTrovaAnalisi::FormCreate() { Piattaforma::ImpostaFormatiRegionali(); }

void TfrmTrovaAnalisi::FormShow() {
  AzzeraTrova();
  txtPaziente->setFocus(Qt::OtherFocusReason);
}

void TfrmTrovaAnalisi::showEvent(QShowEvent* evento) {
  TDialogoRisultati::showEvent(evento);
  // Spontaneous show events come from the window system, so only shows the program asks for reset
  // the screen.
  if (!evento->spontaneous()) FormShow();
}

bool TfrmTrovaAnalisi::eventFilter(QObject* oggetto, QEvent* evento) {
  if (evento->type() == QEvent::KeyPress) {
    // qobject_cast gives null for anything that is not a QLineEdit, and the chain holds no null,
    // so i is -1 for other widgets, txtTrova included.
    const int i = catenaInvio_.indexOf(qobject_cast<QLineEdit*>(oggetto));
    const int tasto = static_cast<QKeyEvent*>(evento)->key();
    if (i >= 0 && (tasto == Qt::Key_Return || tasto == Qt::Key_Enter)) {
      // Enter moves to the next filter and never starts the search.
      catenaInvio_[(i + 1) % catenaInvio_.size()]->setFocus(Qt::TabFocusReason);
      return true;
    }
  }
  // Other keys and objects, including Enter in txtTrova, go on to the results dialog's filter.
  return TDialogoRisultati::eventFilter(oggetto, evento);
}

void TfrmTrovaAnalisi::btnCercaMouseDown() {
  // Connected to pressed, which fires on mouse down before clicked fires on release, so the notice
  // shows before the search begins.
  lblAttendere->show();
  // Painted now: the search that follows keeps the event loop busy.
  lblAttendere->repaint();
}

void TfrmTrovaAnalisi::btnCercaClick() {
  auto testo = [](const QLineEdit* e) { return Piattaforma::A1252(e->text()); };
  // All ten field and text pairs go in; FiltriAttivi returns the ones the search uses, and
  // Corrisponde tests each record against those.
  const std::vector<TFiltro> attivi = FiltriAttivi({{Campo::Paziente, testo(txtPaziente)},
                                                    {Campo::CodFisc, testo(txtCodFisc)},
                                                    {Campo::DataRef, testo(txtDataRef)},
                                                    {Campo::Data, testo(txtData)},
                                                    {Campo::Esame, testo(txtEsame)},
                                                    {Campo::Risultato, testo(txtRisultato)},
                                                    {Campo::Esito, testo(txtEsito)},
                                                    {Campo::Commento, testo(txtCommento)},
                                                    {Campo::Firmatario, testo(txtFirmatario)},
                                                    {Campo::Note, testo(txtNote)}});
  lblConta->setText(QString::number(attivi.size()));

  std::vector<std::string> righe;
  try {
    auto archivio = ApriArchivio();
    // Emptied only once the archive is open, so a failure to open keeps the previous list.
    lstRecords->Svuota();
    righe = RigheScelte(*archivio, [&attivi](const TScheda& s) { return Corrisponde(s, attivi); });
    archivio->Chiudi();
  } catch (const std::exception&) {
    // The filters stay as typed, so the user can try again.
    Piattaforma::Messaggio(kMsgErroreArchivio);
    return;
  }

  // The lines are moved in after the archive is closed, and lblTrovate then reads the count back
  // from the list.
  lstRecords->Imposta(std::move(righe));
  lblTrovate->setText(
      QString::fromUtf8("Il presente riepilogo contiene %1 schede.").arg(lstRecords->Conta()));
  // The panels swap only on success; the error path returns with the filters still showing.
  panContainer->show();
  panAvvio->hide();
  // Clears the find field but not the stored key; AzzeraTrova, run from FormShow, clears both.
  txtTrova->clear();
  txtTrova->setFocus(Qt::OtherFocusReason);
}

bool TfrmTrovaAnalisi::Consegna() const { return consegna_; }

void TfrmTrovaAnalisi::done(int risultato) {
  // The base done then empties the list.
  lblAttendere->hide();
  TDialogoRisultati::done(risultato);
}
