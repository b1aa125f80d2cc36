/*
 * Builds and runs the form where the user gives a year, a patient's fiscal code, an optional exam
 * and a start and end day and month, then opens the summary view. CreaControlli places
 * fixed-geometry controls in a fixed-size body that stretch layouts keep centred, makes the window
 * the event filter of the fields, the combos and the Visualizza button, and sets the Enter chain
 * and the tab order; FormCreate then sets the fields' lengths. eventFilter limits what each field
 * accepts, copies the year into both date boxes and clears a combo's text that is not a valid
 * choice when focus leaves it. btnVisualizzaClick runs RichiestaValida, which checks the fields in
 * order and writes the built dates into two hidden labels; Richiesta reads those labels, so it
 * depends on a successful RichiestaValida. Each non-spontaneous show resets the request, and
 * closing shows the start menu again.
 */
#include "summary/MenuRiepLavoro.h"

#include <QAbstractItemView>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>
#include <exception>
#include <tuple>

#include "checks/ApriControllo.h"
#include "core/archive/Scheda.h"
#include "core/summary/Intervallo.h"
#include "core/summary/Riepilogo.h"
#include "platform/Aspetto.h"
#include "platform/MenuAvvio.h"
#include "platform/Piattaforma.h"
#include "platform/TestoCampi.h"
#include "platform/Utf8.h"
#include "summary/RiepLavoro.h"
#include "widgets/ImmagineAttiva.h"

namespace {
using TestoCampi::Rifila;

// The designed client area; a larger (maximised) window centres it.
constexpr int kLarghezza = 1016;
constexpr int kAltezza = 713;

// Both the main Return key and the keypad Enter count, so either one moves along catenaInvio_ in
// eventFilter.
bool Invio(int tasto) { return tasto == Qt::Key_Return || tasto == Qt::Key_Enter; }
// Keys every filter lets through.
bool TastoDiModifica(int tasto) {
  // In eventFilter combos are sent to TastoSelettore before this test, so these four keys reach
  // this check only from the year and code fields, where they let the user delete and move the
  // caret before the character tests run.
  return tasto == Qt::Key_Backspace || tasto == Qt::Key_Delete || tasto == Qt::Key_Left ||
         tasto == Qt::Key_Right;
}
// Moving between controls is not typing: the filters leave it to the window.
bool TastoDiNavigazione(int tasto) { return tasto == Qt::Key_Tab || tasto == Qt::Key_Backtab; }
// Keys that move in the year and the fiscal code or take a copy of them,
// without typing anything.
bool TastoDiCampo(const QKeyEvent* e) {
  // Without this, the year and code filters would refuse these keys: Home and End produce no text,
  // and Ctrl shortcuts make Carattere return false.
  return e->key() == Qt::Key_Home || e->key() == Qt::Key_End || e->matches(QKeySequence::SelectAll) ||
         e->matches(QKeySequence::Copy);
}

// Pastes into the field what its key filter would have let through of the
// clipboard's text, as far as the field's capacity goes.
void Incolla(QLineEdit* campo, bool lettere) {
  // Collects only the characters the field's key filter accepts. For example, "20-24" pasted into
  // the year gives "2024", and " rss-85 t" pasted into the code gives "rss85t".
  QString testo;
  for (const QChar c : QGuiApplication::clipboard()->text()) {
    // QChar::toLatin1 returns 0 for a character outside Latin-1, so such characters never pass the
    // range tests below.
    const char a = c.toLatin1();
    if ((a >= '0' && a <= '9') || (lettere && ((a >= 'A' && a <= 'Z') || (a >= 'a' && a <= 'z')))) testo += c;
  }
  // insert replaces any selected text, so a paste over a selection works like typing over it.
  campo->insert(testo);
}

// True only for one unmodified character within da..a. Shift is not in the mask, so upper-case
// letters still count, while Ctrl, Alt or Meta combinations count as not typing.
bool Carattere(const QKeyEvent* e, char da, char a) {
  if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
  const QString t = e->text();
  return t.size() == 1 && t[0] >= QLatin1Char(da) && t[0] <= QLatin1Char(a);
}

// The focus moving between controls, not to a list or a box and back.
bool FuocoTraCampi(const QEvent* e) {
  // Opening or closing a combo's list (popup reason) and switching windows (active-window reason)
  // are not counted as leaving a field, so the FocusIn reset and LasciaSelettore run only on real
  // moves between controls.
  const Qt::FocusReason r = static_cast<const QFocusEvent*>(e)->reason();
  return r != Qt::PopupFocusReason && r != Qt::ActiveWindowFocusReason;
}

// A caption in the shared caption style, right-aligned unless the caller says otherwise and always
// centred vertically.
QLabel* Didascalia(QWidget* genitore, const char* nome, const QString& testo, const QRect& dove,
                   Qt::Alignment allineamento = Qt::AlignRight) {
  return Aspetto::Etichetta(genitore, nome, testo, Aspetto::Carattere("Verdana", 14, true),
                            Aspetto::kBluDidascalie, allineamento | Qt::AlignVCenter, dove);
}

// Callers give a fixed rectangle, so word wrap keeps long text inside it instead of cutting it off
// on one line.
QLabel* Scritta(QWidget* genitore, const char* nome, const QString& testo, const QRect& dove,
                const QFont& font, const QColor& colore) {
  auto* l = new QLabel(testo, genitore);
  l->setObjectName(nome);
  l->setFont(font);
  l->setStyleSheet(QString("color: %1;").arg(Aspetto::Css(colore)));
  l->setWordWrap(true);
  l->setGeometry(dove);
  return l;
}

QFrame* Pannello(QWidget* genitore, const char* nome, const QRect& dove) {
  auto* f = new QFrame(genitore);
  f->setObjectName(nome);
  // The object-name selector limits the panel style to the frame itself; a plain rule would
  // cascade to every child widget as well.
  f->setStyleSheet(QString("QFrame#%1 { %2 }").arg(nome, Aspetto::StilePannello()));
  f->setGeometry(dove);
  return f;
}
}  // namespace

// CreaControlli must come first, because FormCreate sets lengths on the controls it creates.
TfrmMenuRiepLavoro::TfrmMenuRiepLavoro(QWidget* parent) : QWidget(parent) {
  setObjectName("frmMenuRiepLavoro");
  setWindowTitle(u(" Sorbatel - Riepilogo Risultati Esami"));
  resize(kLarghezza, kAltezza);
  setWindowState(Qt::WindowMaximized);
  CreaControlli();
  FormCreate();
}

void TfrmMenuRiepLavoro::CreaControlli() {
  // The designed area, centred in a larger window.
  auto* riga = new QHBoxLayout;
  riga->setContentsMargins(0, 0, 0, 0);
  auto* colonna = new QVBoxLayout(this);
  colonna->setContentsMargins(0, 0, 0, 0);
  colonna->addStretch(1);
  colonna->addLayout(riga);
  colonna->addStretch(1);
  auto* corpo = new QWidget(this);
  corpo->setObjectName("bkgCorpo");
  corpo->setFixedSize(kLarghezza, kAltezza);
  riga->addStretch(1);
  riga->addWidget(corpo);
  riga->addStretch(1);

  // Title banner.
  auto* panTitolo = new QFrame(corpo);
  panTitolo->setObjectName("panTitolo");
  // 1000 wide at x 8 leaves an 8 px margin on each side of the 1016 px body; the panels below use
  // the same span.
  panTitolo->setGeometry(8, 8, 1000, 86);
  panTitolo->setStyleSheet("QFrame#panTitolo { " + Aspetto::StileBanner(10) + " }");
  Aspetto::Figura(panTitolo, "imgTitolo", ":/summary/riepilogo.svg", QRect(20, 7, 72, 72), 2);
  auto* titolo = new QLabel(u("Riepilogo Risultati Esami"), panTitolo);
  titolo->setObjectName("titTitolo");
  titolo->setFont(Aspetto::Carattere("Verdana", 28, true));
  titolo->setStyleSheet("color: white;");
  titolo->setGeometry(112, 12, 860, 38);
  auto* sottotitolo =
      new QLabel(u("I risultati delle analisi cliniche di un paziente in un intervallo di tempo"), panTitolo);
  sottotitolo->setObjectName("titSottotitolo");
  sottotitolo->setFont(Aspetto::Carattere("Verdana", 14, false));
  sottotitolo->setStyleSheet("color: " + Aspetto::Css(Aspetto::kPannelloBasso) + ";");
  sottotitolo->setGeometry(114, 52, 860, 24);

  const QFont fontInfo = Aspetto::Carattere("Verdana", 14, true);
  lblInfo01 =
      Scritta(corpo, "lblInfo01",
              u("E' possibile visualizzare il riepilogo per intervallo di tempo dei risultati delle analisi "
                "cliniche relative a ciascun paziente."),
              QRect(20, 104, 976, 40), fontInfo, Aspetto::kInchiostro);
  lblInfo02 = Scritta(corpo, "lblInfo02",
                      u("Compilare i campi sottostanti e premere il pulsante Visualizza riepilogo."),
                      QRect(20, 144, 976, 22), fontInfo, Aspetto::kInchiostro);
  for (QLabel* l : {lblInfo01, lblInfo02}) l->setAlignment(Qt::AlignCenter);

  const QFont fontCampo = Aspetto::Carattere("Verdana", 16, true);
  const QFont fontNota = Aspetto::Carattere("Verdana", 13, false);
  // Every line field shares this font and the brown text colour, set through the palette.
  auto campo = [&](QWidget* genitore, const char* nome, const QRect& dove) {
    auto* e = new QLineEdit(genitore);
    e->setObjectName(nome);
    e->setFont(fontCampo);
    QPalette p = e->palette();
    p.setColor(QPalette::Text, Aspetto::kMarrone);
    e->setPalette(p);
    e->setGeometry(dove);
    return e;
  };

  // Patient and exam.
  QFrame* panPaziente = Pannello(corpo, "panPaziente", QRect(8, 176, 1000, 214));
  lblCampo01 = Scritta(
      panPaziente, "lblCampo01",
      u("Indicare l'anno solare di interesse, il codice fiscale del paziente e l'esame da riepilogare."),
      QRect(16, 10, 968, 24), Aspetto::Carattere("Verdana", 14, true), Aspetto::kRossoScuro);
  titAnno = Didascalia(panPaziente, "titAnno", u("Anno:"), QRect(16, 44, 250, 34));
  txtAnno = campo(panPaziente, "txtAnno", QRect(276, 44, 90, 34));
  txtAnno->setAlignment(Qt::AlignCenter);
  titEsecutore =
      Didascalia(panPaziente, "titEsecutore", u("Codice fiscale paziente:"), QRect(16, 88, 250, 34));
  txtCodFisc = campo(panPaziente, "txtCodFisc", QRect(276, 88, 250, 34));
  // Clicking this image runs impPazienteClick, which opens the check on the code field's current
  // text.
  impPaziente = new TImmagineAttiva(panPaziente);
  impPaziente->setObjectName("impPaziente");
  impPaziente->setToolTip(u("Controlla il codice fiscale o la partita IVA del paziente."));
  impPaziente->setPixmap(Aspetto::Svg(":/summary/controlla.svg", QSize(30, 30), 2));
  impPaziente->setGeometry(534, 90, 30, 30);
  lblCodFisc = Didascalia(panPaziente, "lblCodFisc", u("Esame:"), QRect(16, 132, 250, 34));
  txtEsame = campo(panPaziente, "txtEsame", QRect(276, 132, 700, 34));
  lblCampo02 =
      Scritta(panPaziente, "lblCampo02",
              u("Per ottenere il riepilogo di tutte le analisi del paziente, lasciare in bianco il campo "
                "riservato all'esame."),
              QRect(276, 172, 708, 36), fontNota, Aspetto::kNotaAzzurra);

  // Interval.
  QFrame* panIntervallo = Pannello(corpo, "panIntervallo", QRect(8, 402, 1000, 196));
  lblCampo03 =
      Scritta(panIntervallo, "lblCampo03",
              u("Indicare l'intervallo di tempo relativo al periodo da riepilogare in base alla data dei "
                "prelievi."),
              QRect(16, 10, 968, 24), Aspetto::Carattere("Verdana", 14, true), Aspetto::kRossoScuro);
  QStringList giorni;
  // Two-digit days: 7 becomes "07". Every month offers 31 days; a day its month does not have is
  // left for CostruisciIntervallo to report when the request is checked.
  for (int g = 1; g <= 31; ++g) giorni << QString("%1").arg(g, 2, 10, QLatin1Char('0'));
  QStringList mesi;
  for (const char* m : kNomiMesi) mesi << QString::fromLatin1(m);
  // The combos are editable so that the text shown can be read back as currentText. NoInsert and
  // no completer keep typed text out of the list, and the filter installed here refuses typing.
  // Index -1 with empty text means that nothing is chosen.
  auto selettore = [&](QWidget* genitore, const char* nome, const QStringList& voci, const QRect& dove) {
    auto* c = new QComboBox(genitore);
    c->setObjectName(nome);
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->setCompleter(nullptr);
    c->setFont(fontCampo);
    c->lineEdit()->setFont(fontCampo);
    c->addItems(voci);
    c->setMaxVisibleItems(12);
    c->setCurrentIndex(-1);
    c->setEditText(QString());
    c->setGeometry(dove);
    c->installEventFilter(this);
    return c;
  };
  // Builds one date box at x. nomi holds six object names in this order: day caption, day combo,
  // month caption, month combo, year label, hidden date label. The out-parameters receive the
  // widgets, and the box and the hidden label come back as a pair for std::tie.
  auto riquadro = [&](const char* nome, const QString& intestazione, int x, const char* nomi[6],
                      QLabel*& titGiorno, QComboBox*& giorno, QLabel*& titMese, QComboBox*& mese,
                      QLabel*& anno) {
    auto* g = new QGroupBox(intestazione, panIntervallo);
    g->setObjectName(nome);
    g->setFont(Aspetto::Carattere("Verdana", 14, true));
    g->setStyleSheet(
        QString("QGroupBox#%1 { color: %2; border: 1px solid %3; border-radius: 8px;"
                " margin-top: 12px; background: rgba(255,255,255,150); }"
                "QGroupBox#%1::title { subcontrol-origin: margin; left: 14px; padding: 0 4px; }")
            .arg(nome, Aspetto::Css(Aspetto::kBluDidascalie), Aspetto::Css(Aspetto::kBordoAzzurro)));
    // The boxes at x 16 and 504, each 480 wide, leave 8 px between them and end at 984 inside the
    // 1000 px panel.
    g->setGeometry(x, 44, 480, 138);
    titGiorno = Didascalia(g, nomi[0], u("Giorno:"), QRect(10, 36, 84, 36));
    giorno = selettore(g, nomi[1], giorni, QRect(100, 36, 84, 36));
    titMese = Didascalia(g, nomi[2], u("Mese:"), QRect(196, 36, 64, 36));
    mese = selettore(g, nomi[3], mesi, QRect(266, 36, 196, 36));
    // The year is not chosen here: AnnoNeiRiquadri copies the year field into this label, so both
    // ends of the interval share one year.
    anno = new QLabel(u("ANNO"), g);
    anno->setObjectName(nomi[4]);
    anno->setFont(Aspetto::Carattere("Verdana", 26, true));
    QPalette p = anno->palette();
    p.setColor(QPalette::WindowText, Aspetto::kMarrone);
    anno->setPalette(p);
    anno->setAlignment(Qt::AlignCenter);
    anno->setGeometry(266, 82, 196, 44);
    // Receives the date RichiestaValida builds for this end; Richiesta reads it from here.
    auto* nascosta = new QLabel(g);
    nascosta->setObjectName(nomi[5]);
    nascosta->hide();
    return std::pair{g, nascosta};
  };
  const char* nomiInizio[6] = {"titGiornoInizio", "txtGiornoInizio", "titMeseInizio",
                               "txtMeseInizio",   "lblAnnoInizio",   "lblDataInizio"};
  const char* nomiFine[6] = {"titGiornoFine", "txtGiornoFine", "titMeseFine",
                             "txtMeseFine",   "lblAnnoFine",   "lblDataFine"};
  std::tie(grpDataInizio, lblDataInizio) =
      riquadro("grpDataInizio", u(" Data inizio intervallo: "), 16, nomiInizio, titGiornoInizio,
               txtGiornoInizio, titMeseInizio, txtMeseInizio, lblAnnoInizio);
  std::tie(grpDataFine, lblDataFine) =
      riquadro("grpDataFine", u(" Data fine intervallo: "), 504, nomiFine, titGiornoFine, txtGiornoFine,
               titMeseFine, txtMeseFine, lblAnnoFine);

  // Commands.
  lblAttendere =
      Scritta(corpo, "lblAttendere", u("Caricamento riepilogo in corso. Attendere..."),
              QRect(16, 622, 560, 40), Aspetto::Carattere("Verdana", 16, true), Aspetto::kRossoAvviso);
  // Stays hidden until a left mouse press on btnVisualizza, and btnVisualizzaClick hides it again
  // on every path.
  lblAttendere->hide();
  const QFont fontPulsanti = Aspetto::Carattere("Verdana", 15, true);
  btnVisualizza = Aspetto::Pulsante(corpo, "btnVisualizza", u("Visualizza riepilogo"), fontPulsanti,
                                    QRect(620, 616, 240, 50));
  btnEsci = Aspetto::Pulsante(corpo, "btnEsci", u("Esci"), fontPulsanti, QRect(876, 616, 132, 50));
  // The filter on the button turns Enter into a click and shows the wait text on a mouse press.
  btnVisualizza->installEventFilter(this);

  // txtEsame is filtered only for Enter; every other key reaches it unchanged.
  for (QLineEdit* e : {txtAnno, txtCodFisc, txtEsame}) e->installEventFilter(this);
  // Enter on a key of this map moves focus to its value. The chain ends on btnVisualizza, which
  // has no entry, so Enter there clicks it. btnEsci is not in the chain.
  catenaInvio_ = {{txtAnno, txtCodFisc},          {txtCodFisc, txtEsame},
                  {txtEsame, txtGiornoInizio},    {txtGiornoInizio, txtMeseInizio},
                  {txtMeseInizio, txtGiornoFine}, {txtGiornoFine, txtMeseFine},
                  {txtMeseFine, btnVisualizza}};
  QWidget* ordine[] = {txtAnno,       txtCodFisc,  txtEsame,      txtGiornoInizio, txtMeseInizio,
                       txtGiornoFine, txtMeseFine, btnVisualizza, btnEsci};
  // Links consecutive pairs, so the nine widgets need eight calls.
  for (std::size_t i = 0; i + 1 < std::size(ordine); ++i) setTabOrder(ordine[i], ordine[i + 1]);

  connect(btnVisualizza, &QPushButton::clicked, this, &TfrmMenuRiepLavoro::btnVisualizzaClick);
  connect(btnEsci, &QPushButton::clicked, this, &TfrmMenuRiepLavoro::btnEsciClick);
  connect(impPaziente, &TImmagineAttiva::clicked, this, &TfrmMenuRiepLavoro::impPazienteClick);
  // textEdited fires only on user edits, not on setText or clear, so FormShow's clearing does not
  // run the upper-casing.
  connect(txtCodFisc, &QLineEdit::textEdited, this, &TfrmMenuRiepLavoro::txtCodFiscTyping);
}

void TfrmMenuRiepLavoro::FormCreate() {
  Piattaforma::ImpostaFormatiRegionali();
  txtAnno->setMaxLength(4);
  // The code and exam fields take the capacity of their archive fields as their maximum length.
  txtCodFisc->setMaxLength(static_cast<int>(InfoCampo(Campo::CodFisc).capacita));
  txtEsame->setMaxLength(static_cast<int>(InfoCampo(Campo::Esame).capacita));
  for (QComboBox* g : {txtGiornoInizio, txtGiornoFine}) g->lineEdit()->setMaxLength(2);
  // Days take at most two characters and months at most nine.
  for (QComboBox* m : {txtMeseInizio, txtMeseFine}) m->lineEdit()->setMaxLength(9);
}

void TfrmMenuRiepLavoro::paintEvent(QPaintEvent*) {
  Aspetto::DipingiSfondo(this, Aspetto::kLavoroAlto, Aspetto::kLavoroBasso);
}

// --- Showing and closing ---------------------------------------------------

void TfrmMenuRiepLavoro::showEvent(QShowEvent* evento) {
  QWidget::showEvent(evento);
  // Restoring a minimised window is spontaneous and must keep the request.
  if (!evento->spontaneous()) FormShow();
}

// A request is never remembered from one visit to the next.
void TfrmMenuRiepLavoro::FormShow() {
  // The year starts as the current four-digit year, so it passes its check unless the user changes
  // it.
  txtAnno->setText(QDate::currentDate().toString(QStringLiteral("yyyy")));
  txtCodFisc->clear();
  txtEsame->clear();
  for (QComboBox* c : {txtGiornoInizio, txtMeseInizio, txtGiornoFine, txtMeseFine}) {
    c->setCurrentIndex(-1);
    c->setEditText(QString());
  }
  // Must follow setting the year, so that both date boxes show it from the start.
  AnnoNeiRiquadri();
  // Focus starts on the code because the year is already filled in.
  txtCodFisc->setFocus();
}

void TfrmMenuRiepLavoro::closeEvent(QCloseEvent* evento) {
  // The close is accepted and FormClose shows the start menu and hides this form; the next show
  // starts a fresh request through FormShow.
  evento->accept();
  FormClose();
}

void TfrmMenuRiepLavoro::FormClose() {
  MenuAvvio::Mostra();
  hide();
}

void TfrmMenuRiepLavoro::btnEsciClick() { close(); }

// --- Keys and focus --------------------------------------------------------

void TfrmMenuRiepLavoro::AnnoNeiRiquadri() {
  // Both labels receive the same text, and CostruisciIntervallo later reads the year from these
  // labels rather than from txtAnno.
  const QString anno = Rifila(txtAnno->text());
  lblAnnoInizio->setText(anno);
  lblAnnoFine->setText(anno);
}

void TfrmMenuRiepLavoro::txtCodFiscTyping() { TestoCampi::CodiceMaiuscolo(txtCodFisc); }

// Returning true consumes the key. Backspace and Delete clear the whole choice rather than one
// character, so "07" becomes empty text with index -1, which RichiestaValida then reports as a
// missing day.
bool TfrmMenuRiepLavoro::TastoSelettore(QComboBox* selettore, int tasto) {
  if (tasto == Qt::Key_Backspace || tasto == Qt::Key_Delete) {
    selettore->setCurrentIndex(-1);
    selettore->setEditText(QString());
    return true;
  }
  // Left and Right move the caret; everything else, typing included, is
  // refused: a value comes from the list.
  return tasto != Qt::Key_Left && tasto != Qt::Key_Right;
}

void TfrmMenuRiepLavoro::LasciaSelettore(QComboBox* selettore) {
  // Text that is not a valid day (GiornoSelezionabile) or month (PezzoMese non-empty) is cleared,
  // so RichiestaValida sees the field as empty and asks for it again.
  const std::string testo = Piattaforma::A1252(selettore->currentText());
  const bool giorno = selettore == txtGiornoInizio || selettore == txtGiornoFine;
  const bool valido = giorno ? GiornoSelezionabile(testo) : !PezzoMese(testo).empty();
  if (valido) return;
  selettore->setCurrentIndex(-1);
  selettore->setEditText(QString());
}

// Returning true consumes the event. The order of the tests matters: Enter is handled first for
// every filtered object; then the button, the exam field and Tab or Backtab pass; combos go to
// TastoSelettore; editing keys pass; the year and code fields let through navigation, copy and a
// filtered paste; and only then are characters tested.
bool TfrmMenuRiepLavoro::eventFilter(QObject* oggetto, QEvent* evento) {
  auto* selettore = qobject_cast<QComboBox*>(oggetto);
  switch (evento->type()) {
    case QEvent::KeyPress: {
      auto* e = static_cast<QKeyEvent*>(evento);
      const int k = e->key();
      if (Invio(k)) {
        // QHash::value gives nullptr for a missing key, so an object outside the chain goes on to
        // the button test.
        if (QWidget* prossimo = catenaInvio_.value(oggetto)) {
          // With TabFocusReason, FuocoTraCampi counts the move, so the field left is checked and a
          // combo that is reached has its list reset.
          prossimo->setFocus(Qt::TabFocusReason);
          return true;
        }
        if (oggetto == btnVisualizza) {
          btnVisualizza->click();
          return true;
        }
        // Enter on any other filtered object is not consumed and reaches that object as usual.
        return false;
      }
      if (oggetto == btnVisualizza || oggetto == txtEsame || TastoDiNavigazione(k)) break;
      if (selettore) return TastoSelettore(selettore, k);
      if (TastoDiModifica(k)) break;
      if (oggetto == txtAnno || oggetto == txtCodFisc) {
        if (TastoDiCampo(e)) break;
        if (e->matches(QKeySequence::Paste)) {
          // A pasted code turns upper case like a typed one; the year labels follow.
          Incolla(static_cast<QLineEdit*>(oggetto), oggetto == txtCodFisc);
          if (oggetto == txtCodFisc)
            txtCodFiscTyping();
          else
            AnnoNeiRiquadri();
          return true;
        }
      }
      // A key that is not a digit is consumed. For example, typing 'a' in the year does nothing.
      if (oggetto == txtAnno) return !Carattere(e, '0', '9');
      if (oggetto == txtCodFisc)
        return !(Carattere(e, '0', '9') || Carattere(e, 'A', 'Z') || Carattere(e, 'a', 'z'));
      break;
    }
    case QEvent::KeyRelease:
      // The year labels follow on key release, after the key press has changed the field's text.
      if (oggetto == txtAnno) AnnoNeiRiquadri();
      break;
    case QEvent::FocusIn:
      // The list opens with no position chosen; the text stays.
      if (selettore && FuocoTraCampi(evento) && selettore->currentIndex() != -1) {
        // Setting the index to -1 and restoring the text means the list opens with no row
        // highlighted while the chosen value stays visible.
        const QString testo = selettore->currentText();
        selettore->setCurrentIndex(-1);
        selettore->setEditText(testo);
      }
      break;
    case QEvent::FocusOut:
      // Focus moving into a combo's own list or to another window must not clear a partly chosen
      // value.
      if (!FuocoTraCampi(evento)) break;
      if (oggetto == txtAnno) AnnoNeiRiquadri();
      if (selettore) LasciaSelettore(selettore);
      break;
    case QEvent::Wheel:
      // The wheel would pick a value without the list.
      if (selettore) return true;
      break;
    case QEvent::MouseButtonPress:
      // Only a press of the mouse announces the wait; the keyboard does not.
      if (oggetto == btnVisualizza && static_cast<QMouseEvent*>(evento)->button() == Qt::LeftButton)
        lblAttendere->show();
      break;
    default:
      break;
  }
  return QWidget::eventFilter(oggetto, evento);
}

// --- Commands --------------------------------------------------------------

void TfrmMenuRiepLavoro::impPazienteClick() { ApriControllo(this, txtCodFisc->text()); }

// Both hidden dates are cleared first, so each check starts without the dates of the previous one.
bool TfrmMenuRiepLavoro::RichiestaValida() {
  lblDataInizio->clear();
  lblDataFine->clear();

  auto vuoto = [](const QWidget* w) {
    // Widgets that are not line edits are treated as combos; only combos are passed here.
    if (auto* e = qobject_cast<const QLineEdit*>(w)) return Rifila(e->text()).isEmpty();
    return Rifila(static_cast<const QComboBox*>(w)->currentText()).isEmpty();
  };
  const QString selezionare = u("selezionandolo dall'elenco a cascata.");
  const QString messaggioCodFisc =
      Piattaforma::Da1252(MessaggioCodFisc(Piattaforma::A1252(txtCodFisc->text())));
  // Every condition is evaluated when the array is built, but the loop reports and focuses only
  // the first one that fails, in the order of the fields on screen.
  const struct {
    bool fallisce;
    QString messaggio;
    QWidget* fuoco;
  } controlli[] = {
      {txtAnno->text().toUcs4().size() != 4,
       u("Attenzione: indicare l'anno solare utilizzando quattro cifre."), txtAnno},
      // Its text is shared with the command line.
      {!messaggioCodFisc.isEmpty(), messaggioCodFisc, txtCodFisc},
      {vuoto(txtGiornoInizio), u("Attenzione: indicare il giorno di inizio intervallo ") + selezionare,
       txtGiornoInizio},
      {vuoto(txtMeseInizio), u("Attenzione: indicare il mese di inizio intervallo ") + selezionare,
       txtMeseInizio},
      {vuoto(txtGiornoFine), u("Attenzione: indicare il giorno di fine intervallo ") + selezionare,
       txtGiornoFine},
      {vuoto(txtMeseFine), u("Attenzione: indicare il mese di fine intervallo ") + selezionare, txtMeseFine},
  };
  for (const auto& c : controlli) {
    if (!c.fallisce) continue;
    Piattaforma::Avviso(c.messaggio);
    c.fuoco->setFocus();
    return false;
  }

  using Piattaforma::A1252;
  // Both ends take their year from the date-box labels, which share the value of txtAnno.
  const TIntervallo intervallo =
      CostruisciIntervallo(A1252(txtGiornoInizio->currentText()), A1252(txtMeseInizio->currentText()),
                           A1252(lblAnnoInizio->text()), A1252(txtGiornoFine->currentText()),
                           A1252(txtMeseFine->currentText()), A1252(lblAnnoFine->text()));
  const QString inizio = Piattaforma::Da1252(intervallo.inizio);
  const QString fine = Piattaforma::Da1252(intervallo.fine);
  lblDataInizio->setText(inizio);
  // The message's text is shared with the command line.
  const QString messaggio = Piattaforma::Da1252(MessaggioIntervallo(intervallo));
  // An impossible start focuses the start day; an impossible end shows the end date and focuses
  // the end day; Invertito shows the message without moving focus; only Valido returns true, with
  // both hidden dates filled.
  switch (intervallo.esito) {
    case TEsitoIntervallo::InizioInesistente:
      Piattaforma::Messaggio(messaggio);
      txtGiornoInizio->setFocus();
      return false;
    case TEsitoIntervallo::FineInesistente:
      lblDataFine->setText(fine);
      Piattaforma::Messaggio(messaggio);
      txtGiornoFine->setFocus();
      return false;
    case TEsitoIntervallo::Invertito:
      lblDataFine->setText(fine);
      Piattaforma::Messaggio(messaggio);
      return false;
    case TEsitoIntervallo::Valido:
      lblDataFine->setText(fine);
      return true;
  }
  // Reached only for a result outside the four cases handled above.
  return false;
}

// The dates come from the hidden labels, so the request is complete only after RichiestaValida has
// returned true.
TRichiestaRiepilogo TfrmMenuRiepLavoro::Richiesta() const {
  return {Piattaforma::A1252(txtCodFisc->text()), Piattaforma::A1252(txtEsame->text()),
          Piattaforma::A1252(lblDataInizio->text()), Piattaforma::A1252(lblDataFine->text())};
}

void TfrmMenuRiepLavoro::btnVisualizzaClick() {
  try {
    if (!RichiestaValida()) {
      lblAttendere->hide();
      return;
    }
    // The summary view is created on the stack, runs modally and is destroyed when this method
    // returns; it receives the request by value.
    TfrmRiepLavoro f(this, Richiesta());
    Piattaforma::EseguiModale(&f);
    lblAttendere->hide();
  } catch (const std::exception&) {
    lblAttendere->hide();
    Piattaforma::Messaggio(TfrmRiepLavoro::MessaggioArchivio());
  }
}
