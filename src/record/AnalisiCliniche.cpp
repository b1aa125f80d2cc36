/*
 * The clinical-analysis record screen has a command bar, a fixed-size body of patient, report,
 * exam and notes panels centred in the window, and a status strip that TSuggerimenti fills with
 * hover hints. CreaControlli builds and wires every widget, and FormCreate then caps the fields it
 * made, so the constructor calls them in that order. Records pass between screen and archive as
 * TScheda values in Windows-1252: SchedaDaSchermo reads the fields, MostraScheda writes them, and
 * lblPosizione holds the number of the record shown. Save, browse and duplicate open the archive
 * once per command and turn any std::exception into the archive error.
 */
#include "record/AnalisiCliniche.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>

#include "attachments/AllegaCartella.h"
#include "checks/ApriControllo.h"
#include "core/archive/Archivio.h"
#include "core/archive/Requisiti.h"
#include "core/archive/Scheda.h"
#include "core/attachments/Allegati.h"
#include "core/referti/Gabbia.h"
#include "core/referti/Referto.h"
#include "frequent/ImportaPresc.h"
#include "frequent/ListaPresc.h"
#include "guida/Guida.h"
#include "lists/Allarmanti.h"
#include "lists/TrovaAnalisi.h"
#include "output/ExpAnalisi.h"
#include "output/StampaAnalisi.h"
#include "platform/Aspetto.h"
#include "platform/MenuAvvio.h"
#include "platform/Piattaforma.h"
#include "platform/Suggerimenti.h"
#include "platform/TestoCampi.h"
#include "platform/Utf8.h"
#include "record/Calendario.h"
#include "referti/ImportaReferto.h"
#include "referti/ImportazioneReferti.h"
#include "widgets/ErroreArchivio.h"
#include "widgets/IndicatoreRisultato.h"
#include "widgets/TestiGuida.h"

namespace {
// Shown by Sfoglia when the navigation step reports an empty archive.
const QString kMsgArchivioVuoto = QString::fromUtf8("L'archivio non contiene nessuna scheda.");
// The status strip starts with this text until the first hint or background move replaces it.
const QString kInfoIniziale = QString::fromUtf8("Pronto per archiviare una nuova scheda...");

// The designed client area; a larger (maximised) window centres it.
constexpr int kLarghezza = 1016;
constexpr int kAltezzaComandi = 76;
constexpr int kAltezzaInfo = 32;
// The body gets what the command bar and status strip leave of the 713-pixel designed height: 713
// - 76 - 32 = 605.
constexpr int kAltezzaCorpo = 713 - kAltezzaComandi - kAltezzaInfo;

// Trimming everywhere removes characters with code 32 or less at both ends.
using TestoCampi::Rifila;

// Pictures are drawn at twice their size, sharp on high-density screens.
QPixmap Immagine(const QString& risorsa, QSize dimensione) { return Aspetto::Svg(risorsa, dimensione, 2); }

// Bold blue caption at a fixed rectangle in its panel, vertically centred, with the horizontal
// alignment the caller gives.
QLabel* Didascalia(QWidget* genitore, const QString& testo, QRect dove, Qt::Alignment allineamento) {
  QLabel* l = Aspetto::Etichetta(genitore, "", testo, QFont("Verdana", 10, QFont::Bold),
                                 Aspetto::kBluDidascalie, allineamento | Qt::AlignVCenter, dove);
  // Captions let the pointer through to the panel behind them.
  l->setAttribute(Qt::WA_TransparentForMouseEvents);
  return l;
}
}  // namespace

// The window gets the designed 1016x713 size and is then maximised, and the body stays centred at
// that size.
TfrmAnalisiCliniche::TfrmAnalisiCliniche(QWidget* parent) : QWidget(parent) {
  setObjectName("frmAnalisiCliniche");
  setWindowTitle(QString::fromUtf8(" Sorbatel - Analisi Cliniche"));
  resize(kLarghezza, 713);
  setWindowState(Qt::WindowMaximized);
  CreaControlli();
  FormCreate();
}

// The style sheet selects the frame by its object name, so the style does not reach the labels and
// fields inside it. Registering the frame as a background lets its bare area empty the status
// strip.
QFrame* TfrmAnalisiCliniche::Pannello(QWidget* genitore, const char* nome, const QString& stile) {
  auto* f = new QFrame(genitore);
  f->setObjectName(nome);
  f->setStyleSheet(QString("QFrame#%1 { %2 }").arg(nome, stile));
  suggerimenti_->Sfondo(f);
  return f;
}

// The button is parented to the screen, so callers that put it in a panel reparent it before
// setting its geometry. The icon is a square of side `lato` drawn from :/record/<icona>.svg.
QToolButton* TfrmAnalisiCliniche::Comando(const char* nome, const QString& icona, const QString& suggerimento,
                                          int lato) {
  auto* b = new QToolButton(this);
  b->setObjectName(nome);
  b->setAutoRaise(true);
  // The commands never take keyboard focus, so clicking one leaves the caret in the field being
  // typed.
  b->setFocusPolicy(Qt::NoFocus);
  b->setCursor(Qt::PointingHandCursor);
  b->setIconSize(QSize(lato, lato));
  b->setIcon(QIcon(Immagine(":/record/" + icona + ".svg", QSize(lato, lato))));
  suggerimenti_->Suggerimento(b, suggerimento);
  return b;
}

void TfrmAnalisiCliniche::CreaControlli() {
  // The hint helper must exist before Pannello and Comando run, because both register with it. The
  // screen itself counts as background.
  suggerimenti_ = new TSuggerimenti(this);
  suggerimenti_->Sfondo(this);

  auto* principale = new QVBoxLayout(this);
  principale->setContentsMargins(0, 0, 0, 0);
  principale->setSpacing(0);

  // Command bar.
  QFrame* panComandi =
      Pannello(this, "panComandi",
               "background: " + Aspetto::Gradiente(Aspetto::kComandiAlto, Aspetto::kComandiBasso) +
                   ";border-bottom: 1px solid " + Aspetto::Css(Aspetto::kBordoAzzurro) + ";");
  panComandi->setFixedHeight(kAltezzaComandi);
  principale->addWidget(panComandi);
  auto* barra = new QHBoxLayout(panComandi);
  barra->setContentsMargins(6, 4, 6, 4);
  barra->setSpacing(2);
  // This leading stretch and the one added last centre the group of commands in the bar.
  barra->addStretch(1);

  cmdNuovo =
      Comando("cmdNuovo", "nuovo", u("Prepara la schermata per la registrazione di una nuova scheda."), 44);
  cmdDuplica = Comando(
      "cmdDuplica", "duplica",
      u("Prepara la schermata per la registrazione di una nuova scheda duplicando i dati correnti."), 44);
  cmdSalva = Comando("cmdSalva", "salva", u("Salva la scheda corrente in archivio."), 44);
  cmdTrova = Comando("cmdTrova", "trova", u("Trova una scheda in archivio."), 44);
  cmdFile = Comando("cmdFile", "allega", u("Allega file alla scheda corrente."), 26);
  cmdStampa = Comando("cmdStampa", "stampa", u("Stampa la scheda corrente."), 26);
  cmdPrimo = Comando("cmdPrimo", "primo", u("Visualizza la prima scheda in archivio."), 40);
  cmdIndietro = Comando("cmdIndietro", "indietro", u("Visualizza la scheda precedente in archivio."), 40);
  cmdAvanti = Comando("cmdAvanti", "avanti", u("Visualizza la scheda successiva in archivio."), 40);
  cmdUltimo = Comando("cmdUltimo", "ultimo", u("Visualizza l'ultima scheda in archivio."), 40);
  cmdEsporta =
      Comando("cmdEsporta", "esporta", u("Esporta le schede in archivio in un file di Microsoft Excel."), 44);
  cmdListino = Comando(
      "cmdListino", "allarme",
      u("Visualizza il riepilogo degli esami clinici che hanno restituito risultati allarmanti."), 44);
  cmdGuida = Comando("cmdGuida", "guida", u("Visualizza la guida in linea."), 44);
  cmdEsci = Comando("cmdEsci", "esci", u("Esci dalla schermata di lavoro corrente."), 44);
  cmdImportaReferto = Comando("cmdImportaReferto", "importa_referto",
                              u("Importa referto PDF: legge gli esami di un referto del laboratorio e, dopo "
                                "la verifica, li inserisce "
                                "in archivio."),
                              44);
  cmdImportaReferto->setAccessibleName(u("Importa referto PDF"));
  // A whole folder of reports from the button's context menu (or dropped on the screen).
  cmdImportaReferto->setContextMenuPolicy(Qt::CustomContextMenu);
  // The menu lives on the stack, which works because exec blocks until a choice is made or the
  // menu closes.
  connect(cmdImportaReferto, &QWidget::customContextMenuRequested, this, [this](const QPoint& punto) {
    QMenu menu(this);
    menu.setObjectName("mnuImportaReferto");
    menu.addAction(u("Importa referti..."), this, &TfrmAnalisiCliniche::cmdImportaRefertoClick);
    menu.addAction(u("Importa una cartella di referti..."), this,
                   &TfrmAnalisiCliniche::ImportaCartellaReferti);
    menu.exec(cmdImportaReferto->mapToGlobal(punto));
  });
  // Lets dragEnterEvent and dropEvent take report files and folders dropped anywhere on the
  // screen.
  setAcceptDrops(true);

  // The two strips: a picture with its caption on a rounded band.
  for (auto [b, testo] : {std::pair{cmdFile, u("Allega file")}, std::pair{cmdStampa, u("Stampa")}}) {
    b->setText(testo);
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    b->setFont(QFont("Verdana", 9, QFont::Bold));
    b->setFixedSize(120, 40);
    b->setStyleSheet(
        QString("QToolButton#%1 { color: %2; border: 1px solid %3; border-radius: 8px; background: %4; }"
                "QToolButton#%1:hover { background: %5; border-color: %6; }")
            .arg(b->objectName(), Aspetto::Css(Aspetto::kInchiostro), Aspetto::Css(Aspetto::kBordoAzzurro),
                 Aspetto::Gradiente(Aspetto::kBianco, Aspetto::kPulsanteBasso),
                 Aspetto::Css(Aspetto::kBianco), Aspetto::Css(Aspetto::kBordoAttivo)));
  }

  // lblPosizione shows the archive number of the record on screen. Empty means the screen holds no
  // stored record, the condition cmdDuplicaClick checks before duplicating.
  lblPosizione = new QLabel(this);
  lblPosizione->setObjectName("lblPosizione");
  lblPosizione->setAlignment(Qt::AlignCenter);
  lblPosizione->setFont(QFont("Verdana", 14, QFont::Bold));
  // Wide enough for a seven-digit record number: archives grow past 99 999 records.
  lblPosizione->setFixedSize(
      std::max(72, QFontMetrics(lblPosizione->font()).horizontalAdvance("0000000") + 16), 36);
  // Mouse events fall through to the command bar, which is a background, so the strip clears over
  // the number.
  lblPosizione->setAttribute(Qt::WA_TransparentForMouseEvents);
  lblPosizione->setStyleSheet(QString("QLabel#lblPosizione { color: %1; background: %2; border: 1px solid %3;"
                                      " border-radius: 6px; }")
                                  .arg(Aspetto::Css(Aspetto::kBluDidascalie), Aspetto::Css(Aspetto::kBianco),
                                       Aspetto::Css(Aspetto::kBordoAzzurro)));

  // A 10-pixel gap between groups of commands.
  auto separatore = [&] { barra->addSpacing(10); };
  for (QWidget* w : {cmdNuovo, cmdDuplica, cmdSalva, cmdTrova}) barra->addWidget(w);
  separatore();
  barra->addWidget(cmdFile);
  barra->addSpacing(6);
  barra->addWidget(cmdStampa);
  separatore();
  for (QWidget* w :
       std::initializer_list<QWidget*>{cmdPrimo, cmdIndietro, lblPosizione, cmdAvanti, cmdUltimo})
    barra->addWidget(w);
  separatore();
  for (QWidget* w : {cmdEsporta, cmdListino, cmdGuida, cmdEsci}) barra->addWidget(w);
  // The report import comes first, beside New. As much room is left after
  // the last command, so the others stay where they were; that room is the
  // first to go when the window is narrow.
  barra->insertWidget(1, cmdImportaReferto);
  barra->insertSpacing(2, 10);
  // Worked width: a 60-pixel button with spacing 2 gives a 60 + 10 + 2 = 72-pixel spacer. It is
  // Preferred horizontally, so it may shrink.
  barra->addSpacerItem(new QSpacerItem(cmdImportaReferto->sizeHint().width() + 10 + barra->spacing(), 0,
                                       QSizePolicy::Preferred, QSizePolicy::Minimum));
  barra->addStretch(1);

  // Body: the designed area, centred in a larger window.
  auto* riga = new QHBoxLayout;
  riga->setContentsMargins(0, 0, 0, 0);
  principale->addLayout(riga, 0);
  // The body has no layout: every panel inside it is placed at fixed coordinates within its
  // 1016x605 area.
  QWidget* corpo = new QWidget(this);
  corpo->setObjectName("bkgCorpo");
  corpo->setFixedSize(kLarghezza, kAltezzaCorpo);
  suggerimenti_->Sfondo(corpo);
  // Equal stretches on both sides centre the fixed-width body horizontally in a wider window.
  riga->addStretch(1);
  riga->addWidget(corpo);
  riga->addStretch(1);
  // Extra height in a maximised window collects below the body, so the status strip stays at the
  // bottom edge.
  principale->addStretch(1);

  const QFont fontCampo("Verdana", 12, QFont::Bold);
  // Each field gets the shared bold font and an absolute rectangle in its panel. Panels use no
  // layouts, so these rectangles are final.
  auto campo = [&](QWidget* genitore, const char* nome, QRect dove) {
    auto* e = new QLineEdit(genitore);
    e->setObjectName(nome);
    e->setFont(fontCampo);
    e->setGeometry(dove);
    return e;
  };
  // Patient fields draw their text in brown through the palette's Text role.
  auto marrone = [](QLineEdit* e) {
    QPalette p = e->palette();
    p.setColor(QPalette::Text, Aspetto::kMarrone);
    e->setPalette(p);
  };
  const QString stilePannello = Aspetto::StilePannello();

  // Patient panel.
  QFrame* panPaziente = Pannello(corpo, "panPaziente", stilePannello);
  // Panels are 1000 wide at x 8, leaving 8 pixels on each side of the 1016 body. The rows at y 10,
  // 72 and 134 leave 10-pixel gaps after each 52-pixel panel.
  panPaziente->setGeometry(8, 10, 1000, 52);
  Didascalia(panPaziente, u("Paziente:"), QRect(10, 10, 110, 32), Qt::AlignRight);
  txtPaziente = campo(panPaziente, "txtPaziente", QRect(128, 10, 400, 32));
  marrone(txtPaziente);
  btnCancellaPaz = Comando("btnCancellaPaz", "gomma",
                           u("Cancella i campi riguardanti il nome e il codice fiscale del paziente."), 26);
  // Reparenting makes the geometry below relative to the patient panel rather than to the screen.
  btnCancellaPaz->setParent(panPaziente);
  btnCancellaPaz->setGeometry(532, 10, 32, 32);
  Didascalia(panPaziente, u("Codice fiscale:"), QRect(580, 10, 150, 32), Qt::AlignRight);
  txtCodFisc = campo(panPaziente, "txtCodFisc", QRect(738, 10, 212, 32));
  marrone(txtCodFisc);
  btnCodFisc = Comando("btnCodFisc", "controlla", u("Controlla il codice fiscale."), 26);
  btnCodFisc->setParent(panPaziente);
  btnCodFisc->setGeometry(954, 10, 32, 32);

  // Report panel.
  QFrame* panReferto = Pannello(corpo, "panReferto", stilePannello);
  panReferto->setGeometry(8, 72, 1000, 52);
  Didascalia(panReferto, u("Referto n."), QRect(10, 10, 110, 32), Qt::AlignRight);
  txtNumRef = campo(panReferto, "txtNumRef", QRect(128, 10, 240, 32));
  // The report number is centred in its field.
  txtNumRef->setAlignment(Qt::AlignCenter);
  btnCancellaRef =
      Comando("btnCancellaRef", "gomma",
              u("Cancella tutti i campi della scheda corrente ad eccezione dei dati del paziente."), 26);
  btnCancellaRef->setParent(panReferto);
  btnCancellaRef->setGeometry(372, 10, 32, 32);
  Didascalia(panReferto, u("Data referto:"), QRect(580, 10, 150, 32), Qt::AlignRight);
  txtDataRef = campo(panReferto, "txtDataRef", QRect(738, 10, 150, 32));
  txtDataRef->setAlignment(Qt::AlignCenter);
  // Read-only, and eventFilter takes its key presses, so the date can only come from the calendar
  // picker or be cleared.
  txtDataRef->setReadOnly(true);

  // Analysis block.
  QFrame* panAnalisi = Pannello(corpo, "panAnalisi", stilePannello);
  panAnalisi->setGeometry(8, 134, 1000, 372);
  btnEsamiFrequenti = Comando("btnEsamiFrequenti", "elenco",
                              u("Gestisci un elenco personalizzato di esami frequenti per compilare "
                                "velocemente le schede delle analisi."),
                              22);
  // The button moves from the screen into the analysis panel, at the top of its left column.
  btnEsamiFrequenti->setParent(panAnalisi);
  btnEsamiFrequenti->setText(u("Esami frequenti"));
  btnEsamiFrequenti->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  btnEsamiFrequenti->setFont(QFont("Verdana", 9, QFont::Bold));
  btnEsamiFrequenti->setGeometry(14, 18, 190, 36);
  btnEsamiFrequenti->setStyleSheet(QString("QToolButton#btnEsamiFrequenti { color: %1; %2 }"
                                           "QToolButton#btnEsamiFrequenti:hover { background: %3; }")
                                       .arg(Aspetto::Css(Aspetto::kBianco), Aspetto::StileBanner(8),
                                            Aspetto::Css(Aspetto::kBannerAttivo)));
  auto* imgDecorazione = new QLabel(panAnalisi);
  imgDecorazione->setObjectName("imgDecorazione");
  // The pictures are decorative; Immagine draws them at twice the size for sharpness.
  imgDecorazione->setPixmap(Immagine(":/record/decorazione.svg", QSize(190, 290)));
  imgDecorazione->setGeometry(14, 66, 190, 290);

  // The panel holds eight rows 44 pixels apart and 32 high, starting at y 16, with the fields at x
  // 436. Row i's top is 16 + 44 * i, so the last row, row 7, starts at 324.
  constexpr int kPasso = 44, kAlto = 32, kPrimaRiga = 16, kColonna = 436;
  auto* imgDidascalie = new QLabel(panAnalisi);
  imgDidascalie->setObjectName("imgDidascalie");
  imgDidascalie->setPixmap(Immagine(":/record/didascalie.svg", QSize(210, 8 * kPasso)));
  imgDidascalie->setAttribute(Qt::WA_TransparentForMouseEvents);
  // The caption picture spans the eight rows and is raised by half the gap between rows, (44 - 32)
  // / 2 = 6, so each caption lines up with its field.
  imgDidascalie->setGeometry(218, kPrimaRiga - (kPasso - kAlto) / 2, 210, 8 * kPasso);
  auto rigaAnalisi = [&](int i, int larghezza) {
    return QRect(kColonna, kPrimaRiga + i * kPasso, larghezza, kAlto);
  };
  txtData = campo(panAnalisi, "txtData", rigaAnalisi(0, 150));
  txtData->setReadOnly(true);
  txtEsame = campo(panAnalisi, "txtEsame", rigaAnalisi(1, 508));
  btnImpEsame = Comando("btnImpEsame", "freccia",
                        u("Importa i dati dall'elenco personalizzato di esami frequenti."), 26);
  btnImpEsame->setParent(panAnalisi);
  // On row 1 at x 436 + 512 = 948, 4 pixels after the 508-wide exam field.
  btnImpEsame->setGeometry(kColonna + 512, kPrimaRiga + kPasso, 32, 32);
  txtRisultato = campo(panAnalisi, "txtRisultato", rigaAnalisi(2, 360));
  txtUM = campo(panAnalisi, "txtUM", rigaAnalisi(3, 360));
  txtRife = campo(panAnalisi, "txtRife", rigaAnalisi(4, 360));
  // The indicator is handed these fields and the hint helper, and sits on row 2 at x 436 + 366 =
  // 802, 6 pixels after the 360-wide result field.
  auto* icoValutazione = new TIndicatoreRisultato(
      panAnalisi, {txtRisultato, txtRife, txtUM, txtEsame, txtCodFisc, txtData}, suggerimenti_);
  icoValutazione->setGeometry(kColonna + 366, kPrimaRiga + 2 * kPasso, 32, kAlto);
  txtEsito = new QComboBox(panAnalisi);
  txtEsito->setObjectName("txtEsito");
  txtEsito->setEditable(true);
  // Pressing Enter on typed text does not add it to the list as a new item.
  txtEsito->setInsertPolicy(QComboBox::NoInsert);
  txtEsito->setFont(fontCampo);
  // The embedded line edit also needs the font, so typed text matches the other fields.
  txtEsito->lineEdit()->setFont(fontCampo);
  txtEsito->addItems({u("NELLA NORMA"), u("FUORI NORMA")});
  // Free text is stored as typed: no completion from the list, and no item
  // chosen before the user picks one.
  txtEsito->setCompleter(nullptr);
  txtEsito->setCurrentIndex(-1);
  txtEsito->setEditText(QString());
  icoValutazione->SeguiEsito(txtEsito->lineEdit());
  txtEsito->setGeometry(rigaAnalisi(5, 360));
  txtCommento = campo(panAnalisi, "txtCommento", rigaAnalisi(6, 544));
  txtFirmatario = campo(panAnalisi, "txtFirmatario", rigaAnalisi(7, 360));

  // Bottom row.
  QFrame* panNote = Pannello(corpo, "panNote", stilePannello);
  // The bottom row fits the body: notes at x 8 and 660 wide, the alarm panel at x 680 and 328
  // wide, so it ends at 1008 like the panels above.
  panNote->setGeometry(8, 522, 660, 52);
  Didascalia(panNote, u("Note:"), QRect(10, 10, 70, 32), Qt::AlignRight);
  txtNote = campo(panNote, "txtNote", QRect(88, 10, 558, 32));
  QFrame* panAllarme =
      Pannello(corpo, "panAllarme",
               "background: " + Aspetto::Gradiente(Aspetto::kAllarmeAlto, Aspetto::kAllarmeBasso) +
                   ";border: 1px solid " + Aspetto::Css(Aspetto::kBordoAllarme) + "; border-radius: 8px;");
  panAllarme->setGeometry(680, 522, 328, 52);
  auto* icoAllarme = new QLabel(panAllarme);
  icoAllarme->setObjectName("icoAllarme");
  icoAllarme->setPixmap(Immagine(":/record/allarme.svg", QSize(34, 34)));
  icoAllarme->setGeometry(14, 9, 34, 34);
  chkAllarme = new QCheckBox(u("Risultato allarmante"), panAllarme);
  chkAllarme->setObjectName("chkAllarme");
  chkAllarme->setFont(QFont("Verdana", 11, QFont::Bold));
  chkAllarme->setCursor(Qt::PointingHandCursor);
  chkAllarme->setStyleSheet("QCheckBox#chkAllarme::indicator { width: 20px; height: 20px; }");
  chkAllarme->setGeometry(60, 10, 260, 32);
  // The check box has a hint of its own, so hovering it does not fall through to the alarm panel's
  // background.
  suggerimenti_->Suggerimento(
      chkAllarme,
      u("Spunta questa casella per indicare che  l'esame clinico ha restituito un risultato allarmante."));
  const QString suggerimentoData =
      u("Fai clic su questo campo e premi un tasto qualsiasi per importare una data dal calendario.");
  // Both date fields share one hint, because both open the calendar on a key.
  suggerimenti_->Suggerimento(txtDataRef, suggerimentoData);
  suggerimenti_->Suggerimento(txtData, suggerimentoData);

  // Hidden values.
  QLabel** nascoste[] = {&lblFile01, &lblFile02, &lblFile03, &lblDesc01, &lblDesc02, &lblDesc03};
  const char* nomi[] = {"lblFile01", "lblFile02", "lblFile03", "lblDesc01", "lblDesc02", "lblDesc03"};
  // The labels are created hidden and never shown; the loop keeps the pointers and the object
  // names in step by index.
  for (int i = 0; i < 6; ++i) {
    *nascoste[i] = new QLabel(this);
    (*nascoste[i])->setObjectName(nomi[i]);
    (*nascoste[i])->hide();
  }

  // Status strip.
  panInfo = new QLabel(kInfoIniziale, this);
  panInfo->setObjectName("panInfo");
  panInfo->setFont(QFont("Tahoma", 12));
  panInfo->setFixedHeight(kAltezzaInfo);
  panInfo->setContentsMargins(12, 0, 12, 0);
  // Hints are shown as plain text, so no markup inside a hint is interpreted.
  panInfo->setTextFormat(Qt::PlainText);
  panInfo->setStyleSheet(QString("QLabel#panInfo { color: %1; background: %2; border-top: 1px solid %3; }")
                             .arg(Aspetto::Css(Aspetto::kBianco),
                                  Aspetto::Gradiente(Aspetto::kStrisciaAlto, Aspetto::kStrisciaBasso),
                                  Aspetto::Css(Aspetto::kBordoStriscia)));
  principale->addWidget(panInfo);
  // The strip is handed over only now. Until this call the helper's event filter returns at once
  // and shows nothing.
  suggerimenti_->Striscia(panInfo);

  // Keys, focus and the outcome list's selection.
  for (QWidget* w : std::initializer_list<QWidget*>{txtPaziente, txtCodFisc, txtNumRef, txtDataRef, txtData,
                                                    txtEsame, txtRisultato, txtUM, txtRife, txtEsito,
                                                    txtCommento, txtFirmatario, txtNote})
    w->installEventFilter(this);
  // The chain says where Enter moves. The date fields have no successor, because eventFilter gives
  // their Enter to the calendar, and Notes wraps back to Patient.
  const std::pair<QWidget*, QWidget*> invio[] = {
      {txtPaziente, txtCodFisc}, {txtCodFisc, txtNumRef}, {txtNumRef, txtDataRef},
      {txtEsame, txtRisultato},  {txtRisultato, txtUM},   {txtUM, txtRife},
      {txtRife, txtEsito},       {txtEsito, txtCommento}, {txtCommento, txtFirmatario},
      {txtFirmatario, txtNote},  {txtNote, txtPaziente}};
  for (const auto& [da, a] : invio) catenaInvio_.insert(da, a);

  QWidget* ordine[] = {txtNumRef, txtDataRef, txtData,     txtEsame,    txtRisultato,
                       txtUM,     txtRife,    txtEsito,    txtCommento, txtFirmatario,
                       txtNote,   chkAllarme, txtPaziente, txtCodFisc};
  // Linking each consecutive pair sets Tab to run from the report number through the exam rows,
  // then the alarm box, and finally the patient fields.
  for (std::size_t i = 0; i + 1 < std::size(ordine); ++i) setTabOrder(ordine[i], ordine[i + 1]);

  // Commands.
  connect(cmdNuovo, &QToolButton::clicked, this, &TfrmAnalisiCliniche::cmdNuovoClick);
  connect(cmdDuplica, &QToolButton::clicked, this, &TfrmAnalisiCliniche::cmdDuplicaClick);
  connect(cmdSalva, &QToolButton::clicked, this, &TfrmAnalisiCliniche::cmdSalvaClick);
  connect(cmdTrova, &QToolButton::clicked, this, &TfrmAnalisiCliniche::cmdTrovaClick);
  connect(cmdFile, &QToolButton::clicked, this, &TfrmAnalisiCliniche::cmdFileClick);
  connect(cmdStampa, &QToolButton::clicked, this, &TfrmAnalisiCliniche::cmdStampaClick);
  connect(cmdPrimo, &QToolButton::clicked, this, &TfrmAnalisiCliniche::cmdPrimoClick);
  connect(cmdIndietro, &QToolButton::clicked, this, &TfrmAnalisiCliniche::cmdIndietroClick);
  connect(cmdAvanti, &QToolButton::clicked, this, &TfrmAnalisiCliniche::cmdAvantiClick);
  connect(cmdUltimo, &QToolButton::clicked, this, &TfrmAnalisiCliniche::cmdUltimoClick);
  connect(cmdEsporta, &QToolButton::clicked, this, &TfrmAnalisiCliniche::cmdEsportaClick);
  connect(cmdListino, &QToolButton::clicked, this, &TfrmAnalisiCliniche::cmdListinoClick);
  connect(cmdGuida, &QToolButton::clicked, this, &TfrmAnalisiCliniche::cmdGuidaClick);
  connect(cmdEsci, &QToolButton::clicked, this, &TfrmAnalisiCliniche::cmdEsciClick);
  connect(cmdImportaReferto, &QToolButton::clicked, this, &TfrmAnalisiCliniche::cmdImportaRefertoClick);
  connect(btnCancellaPaz, &QToolButton::clicked, this, &TfrmAnalisiCliniche::btnCancellaPazClick);
  connect(btnCodFisc, &QToolButton::clicked, this, &TfrmAnalisiCliniche::btnCodFiscClick);
  connect(btnCancellaRef, &QToolButton::clicked, this, &TfrmAnalisiCliniche::btnCancellaRefClick);
  connect(btnImpEsame, &QToolButton::clicked, this, &TfrmAnalisiCliniche::btnImpEsameClick);
  connect(btnEsamiFrequenti, &QToolButton::clicked, this, &TfrmAnalisiCliniche::btnEsamiFrequentiClick);
  // textEdited fires only when the user types, not on setText, so CodiceMaiuscolo's rewrite does
  // not call this slot again.
  connect(txtCodFisc, &QLineEdit::textEdited, this, &TfrmAnalisiCliniche::txtCodFiscTyping);
}

// Each field, the outcome box's line edit included, gets the capacity InfoCampo gives for its
// archive field as its maximum length, so typing cannot exceed what the record stores.
void TfrmAnalisiCliniche::FormCreate() {
  Piattaforma::ImpostaFormatiRegionali();
  const std::pair<QLineEdit*, Campo> lunghezze[] = {{txtPaziente, Campo::Paziente},
                                                    {txtCodFisc, Campo::CodFisc},
                                                    {txtNumRef, Campo::NumRef},
                                                    {txtDataRef, Campo::DataRef},
                                                    {txtData, Campo::Data},
                                                    {txtEsame, Campo::Esame},
                                                    {txtRisultato, Campo::Risultato},
                                                    {txtUM, Campo::UM},
                                                    {txtRife, Campo::Rife},
                                                    {txtEsito->lineEdit(), Campo::Esito},
                                                    {txtCommento, Campo::Commento},
                                                    {txtFirmatario, Campo::Firmatario},
                                                    {txtNote, Campo::Note}};
  for (const auto& [e, c] : lunghezze) e->setMaxLength(static_cast<int>(InfoCampo(c).capacita));
  // The outcome box starts with no list item selected.
  EsitoSenzaSelezione();
}

void TfrmAnalisiCliniche::paintEvent(QPaintEvent*) {
  // The screen paints its own vertical gradient behind the panels.
  Aspetto::DipingiSfondo(this, Aspetto::kLavoroAlto, Aspetto::kLavoroBasso);
}

// --- Showing and closing ---------------------------------------------------

void TfrmAnalisiCliniche::showEvent(QShowEvent* evento) {
  QWidget::showEvent(evento);
  // Restoring a minimised window is spontaneous and must not wipe the record.
  if (!evento->spontaneous()) FormShow();
}

// Every show that is not a restore starts from an empty record, with focus on the patient field.
void TfrmAnalisiCliniche::FormShow() {
  txtPaziente->clear();
  txtCodFisc->clear();
  SvuotaReferto();
  txtPaziente->setFocus();
}

// Clears the exam rows, notes, outcome, alarm, attachments and record number. Patient, report
// number, both dates and signer stay.
void TfrmAnalisiCliniche::SvuotaEsame() {
  for (QLineEdit* e : {txtEsame, txtRisultato, txtUM, txtRife, txtCommento, txtNote}) e->clear();
  txtEsito->setEditText(QString());
  // Clearing the edit text can leave an item index set, so the selection is dropped explicitly.
  EsitoSenzaSelezione();
  chkAllarme->setChecked(false);
  for (QLabel* l : {lblFile01, lblFile02, lblFile03, lblDesc01, lblDesc02, lblDesc03}) l->clear();
  // With the number gone, the screen no longer refers to a stored record.
  lblPosizione->clear();
}

void TfrmAnalisiCliniche::SvuotaReferto() {
  // Clears the report number, both dates and the signer, then everything SvuotaEsame clears. Only
  // the patient fields survive.
  for (QLineEdit* e : {txtNumRef, txtDataRef, txtData, txtFirmatario}) e->clear();
  SvuotaEsame();
}

// Closing is always accepted, but FormClose only hides the window, so the screen and its fields
// survive for the next show.
void TfrmAnalisiCliniche::closeEvent(QCloseEvent* evento) {
  evento->accept();
  FormClose();
}

void TfrmAnalisiCliniche::FormClose() {
  // The start menu comes back before the screen hides.
  MenuAvvio::Mostra();
  hide();
}

// Goes through closeEvent, so Exit and the window's close button behave the same.
void TfrmAnalisiCliniche::cmdEsciClick() { close(); }

// --- Hints, keys and focus -------------------------------------------------

bool TfrmAnalisiCliniche::eventFilter(QObject* oggetto, QEvent* evento) {
  // Events of the registered fields arrive here. Whatever is not consumed goes on to QWidget's
  // filter.
  switch (evento->type()) {
    case QEvent::FocusIn:
      // Entering the outcome box drops any selected item, keeping the text as typed.
      if (oggetto == txtEsito) txtEsitoCanFocus();
      break;
    case QEvent::KeyPress: {
      auto* tasto = static_cast<QKeyEvent*>(evento);
      // Every other key in a date field is consumed: Backspace and Delete clear it, and any other
      // key, Enter and letters included, opens the calendar.
      if (oggetto == txtDataRef || oggetto == txtData) {
        const int k = tasto->key();
        // Moving on with Tab and holding a modifier stay possible in a date field.
        const bool passa = k == Qt::Key_Tab || k == Qt::Key_Backtab || k == Qt::Key_Shift ||
                           k == Qt::Key_Control || k == Qt::Key_Alt || k == Qt::Key_Meta ||
                           k == Qt::Key_AltGr || k == Qt::Key_CapsLock;
        if (passa) break;
        TastoData(static_cast<QLineEdit*>(oggetto), k);
        return true;
      }
      // Enter moves to the field's successor in catenaInvio_. A field with no successor lets Enter
      // through.
      if (tasto->key() == Qt::Key_Return || tasto->key() == Qt::Key_Enter) {
        if (QWidget* prossimo = catenaInvio_.value(oggetto)) {
          if (oggetto == txtEsito && txtEsito->view()->isVisible()) break;  // Enter picks from the open list
          // TabFocusReason makes the next line edit select its whole text, as it does when reached
          // with Tab.
          prossimo->setFocus(Qt::TabFocusReason);
          return true;
        }
      }
      break;
    }
    default:
      break;
  }
  return QWidget::eventFilter(oggetto, evento);
}

// Runs on each keystroke in the fiscal-code field and rewrites it trimmed and upper-cased.
void TfrmAnalisiCliniche::txtCodFiscTyping(const QString&) { TestoCampi::CodiceMaiuscolo(txtCodFisc); }

void TfrmAnalisiCliniche::txtEsitoCanFocus() { EsitoSenzaSelezione(); }

// No item of the outcome list selected; the typed text stays.
void TfrmAnalisiCliniche::EsitoSenzaSelezione() {
  // Returns at once when no item is current. Otherwise it keeps the shown text, drops the index,
  // and puts the text back, because setCurrentIndex(-1) empties an editable combo's edit text.
  if (txtEsito->currentIndex() == -1) return;
  const QString testo = txtEsito->currentText();
  txtEsito->setCurrentIndex(-1);
  txtEsito->setEditText(testo);
}

// Backspace or Delete empties the field without opening the calendar.
void TfrmAnalisiCliniche::TastoData(QLineEdit* campo, int tasto) {
  if (tasto == Qt::Key_Backspace || tasto == Qt::Key_Delete) {
    campo->clear();
    return;
  }
  // The picker returns the day; the field that asked for it takes it.
  TfrmCalendario f(this);
  // The field changes only if the dialog is accepted with a non-empty date, so cancelling keeps
  // the old value.
  if (Piattaforma::EseguiModale(&f) == QDialog::Accepted && !f.DataScelta().isEmpty())
    campo->setText(f.DataScelta());
}

// --- Record and screen -----------------------------------------------------

TScheda TfrmAnalisiCliniche::SchedaDaSchermo() const {
  // Builds a record from the screen. The text fields and hidden attachment labels are converted to
  // Windows-1252, and the outcome is the combo's current text, free text included.
  TScheda s;
  const std::pair<Campo, QString> campi[] = {
      {Campo::Paziente, txtPaziente->text()},   {Campo::CodFisc, txtCodFisc->text()},
      {Campo::NumRef, txtNumRef->text()},       {Campo::DataRef, txtDataRef->text()},
      {Campo::Data, txtData->text()},           {Campo::Esame, txtEsame->text()},
      {Campo::Risultato, txtRisultato->text()}, {Campo::UM, txtUM->text()},
      {Campo::Rife, txtRife->text()},           {Campo::Esito, txtEsito->currentText()},
      {Campo::Commento, txtCommento->text()},   {Campo::Firmatario, txtFirmatario->text()},
      {Campo::Note, txtNote->text()},           {Campo::File01, lblFile01->text()},
      {Campo::File02, lblFile02->text()},       {Campo::File03, lblFile03->text()},
      {Campo::Desc01, lblDesc01->text()},       {Campo::Desc02, lblDesc02->text()},
      {Campo::Desc03, lblDesc03->text()}};
  for (const auto& [c, testo] : campi) s.Scrivi(c, Piattaforma::A1252(testo));
  // The alarm is stored as one of two marker values, never as the check box's text.
  s.Scrivi(Campo::Allarme, chkAllarme->isChecked() ? kAllarmeSi : kAllarmeNo);
  return s;
}

// Fills only exam, unit and reference, leaving result, outcome and the rest as they are.
void TfrmAnalisiCliniche::ImpostaEsame(const QString& esame, const QString& um, const QString& rife) {
  txtEsame->setText(esame);
  txtUM->setText(um);
  txtRife->setText(rife);
}

// The list alternates file and description, file first: item 0 goes to lblFile01, 1 to lblDesc01,
// 2 to lblFile02. A shorter list leaves later labels unchanged, and items past six are ignored.
void TfrmAnalisiCliniche::ImpostaAllegati(const QStringList& fileEDescrizioni) {
  QLabel* const etichette[] = {lblFile01, lblDesc01, lblFile02, lblDesc02, lblFile03, lblDesc03};
  for (int i = 0; i < 6 && i < fileEDescrizioni.size(); ++i) etichette[i]->setText(fileEDescrizioni[i]);
}

// The outcome comes from currentText, which for this editable combo is the text on screen.
QStringList TfrmAnalisiCliniche::TestiScheda() const {
  return {txtPaziente->text(), txtCodFisc->text(),      txtNumRef->text(),    txtDataRef->text(),
          txtData->text(),     txtEsame->text(),        txtRisultato->text(), txtUM->text(),
          txtRife->text(),     txtEsito->currentText(), txtCommento->text(),  txtFirmatario->text(),
          txtNote->text()};
}

// Fills every field and hidden label from the record, decoding Windows-1252, and shows `numero` as
// the position that Save and browsing read back.
void TfrmAnalisiCliniche::MostraScheda(const TScheda& scheda, int numero) {
  auto testo = [&](Campo c) { return Piattaforma::Da1252(scheda.Leggi(c)); };
  const std::pair<QLineEdit*, Campo> campi[] = {{txtPaziente, Campo::Paziente},
                                                {txtCodFisc, Campo::CodFisc},
                                                {txtNumRef, Campo::NumRef},
                                                {txtDataRef, Campo::DataRef},
                                                {txtData, Campo::Data},
                                                {txtEsame, Campo::Esame},
                                                {txtRisultato, Campo::Risultato},
                                                {txtUM, Campo::UM},
                                                {txtRife, Campo::Rife},
                                                {txtCommento, Campo::Commento},
                                                {txtFirmatario, Campo::Firmatario},
                                                {txtNote, Campo::Note}};
  // Each value is shown from its first character, however long it is.
  for (const auto& [e, c] : campi) {
    e->setText(testo(c));
    e->setCursorPosition(0);
  }
  // The outcome goes in as edit text, so a value not in the list is shown as stored.
  txtEsito->setEditText(testo(Campo::Esito));
  if (txtEsito->lineEdit()) txtEsito->lineEdit()->setCursorPosition(0);
  // An alarm value that is neither marker leaves the check box as it was.
  const std::string allarme = scheda.Leggi(Campo::Allarme);
  if (allarme == kAllarmeSi)
    chkAllarme->setChecked(true);
  else if (allarme == kAllarmeNo)
    chkAllarme->setChecked(false);
  const std::pair<QLabel*, Campo> allegati[] = {{lblFile01, Campo::File01}, {lblFile02, Campo::File02},
                                                {lblFile03, Campo::File03}, {lblDesc01, Campo::Desc01},
                                                {lblDesc02, Campo::Desc02}, {lblDesc03, Campo::Desc03}};
  for (const auto& [l, c] : allegati) l->setText(testo(c));
  // The shown number becomes the position used by later saves and browsing.
  lblPosizione->setText(QString::number(numero));
}

void TfrmAnalisiCliniche::MostraErroreArchivio() { Piattaforma::Errore(kMsgErroreArchivio); }

// --- New and save ----------------------------------------------------------

void TfrmAnalisiCliniche::cmdNuovoClick() {
  // Keeps patient, report number, dates and signer, clears the exam part and the record number,
  // and moves focus to the exam.
  SvuotaEsame();
  txtEsame->setFocus();
}

// Checks the required fields first, then saves at the position shown and displays the number the
// archive returns.
void TfrmAnalisiCliniche::cmdSalvaClick() {
  const std::pair<Campo, QLineEdit*> campi[] = {
      {Campo::Paziente, txtPaziente},   {Campo::CodFisc, txtCodFisc},
      {Campo::NumRef, txtNumRef},       {Campo::DataRef, txtDataRef},
      {Campo::Data, txtData},           {Campo::Esame, txtEsame},
      {Campo::Risultato, txtRisultato}, {Campo::Esito, txtEsito->lineEdit()}};
  // Maps a required field to its edit. The outcome box is reached through its line edit.
  auto campo = [&](Campo c) -> QLineEdit* {
    for (const auto& [k, e] : campi)
      if (k == c) return e;
    return nullptr;
  };
  // RequisitoMancante reads the required fields through this lambda as Windows-1252 text. A result
  // carries the missing field and the message to show.
  const auto mancante = RequisitoMancante([&](Campo c) { return Piattaforma::A1252(campo(c)->text()); });
  if (mancante) {
    Piattaforma::Avviso(Piattaforma::Da1252(mancante->messaggio));
    // The outcome is focused through the combo box itself rather than its inner line edit.
    if (mancante->campo == Campo::Esito)
      txtEsito->setFocus();
    else
      campo(mancante->campo)->setFocus();
    return;
  }

  // The position comes from the label's text before the save, possibly with no value.
  const std::optional<int> posizione = PosizioneDaTesto(Piattaforma::A1252(lblPosizione->text()));
  int numero = 0;
  // Any std::exception from opening, saving or closing shows the archive error and leaves the
  // position label unchanged.
  try {
    auto archivio = ApriArchivio();
    numero = archivio->Salva(posizione, SchedaDaSchermo());
    archivio->Chiudi();
  } catch (const std::exception&) {
    MostraErroreArchivio();
    return;
  }
  // Example: with position 7 and Salva returning 7, the changes message appears. With no position,
  // the empty optional never equals an int, so the inserted message appears.
  lblPosizione->setText(QString::number(numero));
  // A shown record whose number the archive no longer holds was appended.
  Piattaforma::Informazione(
      posizione == numero ? u("Le modifiche apportate alla scheda corrente sono state salvate in archivio.")
                          : u("La scheda corrente è stata inserita in archivio."));
}

// --- Browsing --------------------------------------------------------------

void TfrmAnalisiCliniche::cmdPrimoClick() { Sfoglia(TComandoNavigazione::Primo); }
void TfrmAnalisiCliniche::cmdIndietroClick() { Sfoglia(TComandoNavigazione::Indietro); }
void TfrmAnalisiCliniche::cmdAvantiClick() { Sfoglia(TComandoNavigazione::Avanti); }
void TfrmAnalisiCliniche::cmdUltimoClick() { Sfoglia(TComandoNavigazione::Ultimo); }

// Naviga gets the command, the shown position and the archive's count. The record is read while
// the archive is open, and the screen changes only once the archive has closed without error.
void TfrmAnalisiCliniche::Sfoglia(TComandoNavigazione comando) {
  using A = TPassoNavigazione::Azione;
  TPassoNavigazione passo;
  TScheda scheda;
  try {
    auto archivio = ApriArchivio();
    // The step is decided from the position on screen, so browsing from an unsaved record starts
    // from no position.
    passo = ::Naviga(comando, PosizioneDaTesto(Piattaforma::A1252(lblPosizione->text())), archivio->Conta());
    if (passo.azione == A::Mostra) scheda = archivio->Leggi(passo.numero);
    archivio->Chiudi();
  } catch (const std::exception&) {
    MostraErroreArchivio();
    return;
  }
  switch (passo.azione) {
    case A::Mostra:
      MostraScheda(scheda, passo.numero);
      break;
    case A::ArchivioVuoto:
      // The position is cleared only when the step asks for it, so the empty-archive message may
      // leave a number shown.
      if (passo.svuotaPosizione) lblPosizione->clear();
      Piattaforma::Informazione(kMsgArchivioVuoto);
      break;
    case A::Nessuna:
      break;
  }
}

// --- Duplicate and erasers -------------------------------------------------

void TfrmAnalisiCliniche::cmdDuplicaClick() {
  // Duplicating needs a stored record: the trimmed position label must not be empty.
  if (Rifila(lblPosizione->text()).isEmpty()) {
    Piattaforma::Avviso(
        QString::fromUtf8("Attenzione: la duplicazione di una scheda può avvenire soltanto dopo che questa è "
                          "stata inserita in archivio."));
    return;
  }
  // Attachments and the position are cleared, so the same field values become a new, unsaved
  // record.
  for (QLabel* l : {lblFile01, lblFile02, lblFile03, lblDesc01, lblDesc02, lblDesc03, lblPosizione})
    l->clear();
  // If the archive cannot be opened, the error is shown and the message skipped, but the labels
  // are already cleared.
  try {
    auto archivio = ApriArchivio();
    // Focus goes to the sampling date, the usual field to change in a copy.
    txtData->setFocus();
    archivio->Chiudi();
  } catch (const std::exception&) {
    MostraErroreArchivio();
    return;
  }
  Piattaforma::Informazione(
      QString::fromUtf8("E' ora possibile apportare le proprie modifiche alla scheda corrente.") +
      "\n\r\n\r" + QString::fromUtf8("Al termine premere Salva per inserire la scheda in archivio."));
}

// Clears everything except the patient and starts again from the report number.
void TfrmAnalisiCliniche::btnCancellaRefClick() {
  SvuotaReferto();
  txtNumRef->setFocus();
}

// Clears only the patient's name and fiscal code.
void TfrmAnalisiCliniche::btnCancellaPazClick() {
  txtPaziente->clear();
  txtCodFisc->clear();
  txtPaziente->setFocus();
}

// --- Other screens ---------------------------------------------------------

void TfrmAnalisiCliniche::btnCodFiscClick() { ApriControllo(this, txtCodFisc->text()); }

// The help shows TestiGuida's paragraphs 1 through 10 (mid(1, 10)), joined, under this screen's
// topic.
void TfrmAnalisiCliniche::cmdGuidaClick() {
  TfrmGuida f(this);
  f.ImpostaArgomento(QString::fromUtf8("App Analisi Cliniche"),
                     TestiGuida::Unisci(TestiGuida::Paragrafi().mid(1, 10)));
  Piattaforma::EseguiModale(&f);
}

void TfrmAnalisiCliniche::cmdTrovaClick() {
  TfrmTrovaAnalisi f(this, /*consegna=*/true);  // a double click shows the record here
  Piattaforma::EseguiModale(&f);
}
// The dialog gets the attachments as trimmed file and description pairs, slot by slot, in the
// order ImpostaAllegati expects.
void TfrmAnalisiCliniche::cmdFileClick() {
  QStringList allegati;
  for (const QLabel* l : {lblFile01, lblDesc01, lblFile02, lblDesc02, lblFile03, lblDesc03})
    allegati << Rifila(l->text());
  TfrmAllegaCartella f(this, allegati);
  // The attachments change only when the dialog is accepted.
  if (Piattaforma::EseguiModale(&f) == QDialog::Accepted) ImpostaAllegati(f.Allegati());
}
void TfrmAnalisiCliniche::cmdStampaClick() {
  // Printing and the later commands open their screens modally with no result used here.
  TfrmStampaAnalisi f(this);
  Piattaforma::EseguiModale(&f);
}
void TfrmAnalisiCliniche::cmdEsportaClick() {
  TfrmExpAnalisi f(this);
  Piattaforma::EseguiModale(&f);
}
void TfrmAnalisiCliniche::cmdListinoClick() {
  TfrmAllarmanti f(this);
  Piattaforma::EseguiModale(&f);
}
void TfrmAnalisiCliniche::btnImpEsameClick() {
  TfrmImportaPresc f(this);
  Piattaforma::EseguiModale(&f);
}
void TfrmAnalisiCliniche::btnEsamiFrequentiClick() {
  TfrmListaPresc f(this);
  Piattaforma::EseguiModale(&f);
}

void TfrmAnalisiCliniche::cmdImportaRefertoClick() {
  // The report's reader gets ready while the file is being chosen.
  Gabbia::Prepara();
  // One report as always, or several: a whole history at once.
  const QStringList percorsi =
      Piattaforma::ScegliFileMultipli(QString::fromUtf8("Selezionare il referto PDF o CDA da importare:"),
                                      QString::fromUtf8("Referti PDF o CDA (*.pdf *.xml)"));
  // A cancelled choice gives an empty list, and nothing is imported.
  if (percorsi.isEmpty()) return;
  // Each chosen PDF or CDA file goes to the shared import, with this screen as owner.
  ImportazioneReferti::Importa(this, percorsi);
}

void TfrmAnalisiCliniche::ImportaCartellaReferti() {
  const QString cartella =
      Piattaforma::ScegliCartella(QString::fromUtf8("Selezionare la cartella dei referti da importare:"));
  // An empty result means the folder choice was cancelled.
  if (cartella.isEmpty()) return;
  // The folder goes to the same import as a one-item list.
  ImportazioneReferti::Importa(this, {cartella});
}

// A drag is accepted only when it carries at least one URL and every one is local. Otherwise the
// drop is refused and dropEvent is not called.
void TfrmAnalisiCliniche::dragEnterEvent(QDragEnterEvent* e) {
  // Report files or folders dragged from the desktop.
  const QList<QUrl> indirizzi = e->mimeData()->urls();
  if (!indirizzi.isEmpty() &&
      std::all_of(indirizzi.begin(), indirizzi.end(), [](const QUrl& url) { return url.isLocalFile(); }))
    e->acceptProposedAction();
}

void TfrmAnalisiCliniche::dropEvent(QDropEvent* e) {
  QStringList percorsi;
  // Each dropped URL becomes a local path, so files and folders go to the same import as the
  // command.
  for (const QUrl& url : e->mimeData()->urls()) percorsi << url.toLocalFile();
  if (percorsi.isEmpty()) return;
  // The drop is acknowledged before the import runs.
  e->acceptProposedAction();
  ImportazioneReferti::Importa(this, percorsi);
}
