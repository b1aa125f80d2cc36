/*
 * Shows a report read from a PDF so it can be checked and corrected before it enters the archive.
 * The report's fields sit in line edits, and each exam gets a table row with a tick, the read
 * texts, a computed mark, the laboratory's flag, an alarm box and an OCR note. The page beside the
 * table outlines where the chosen row was read. The constructor fills everything from the TReferto
 * and looks in the archive for rows already stored and for the patient's exam names. It also wires
 * the edits so that marks, notes and archive names follow the screen. btnImportaClick rebuilds a
 * TReferto from the screen, checks it, copies the PDF among the attachments, appends the records
 * and shows the first one in the open record screen.
 */
#include "referti/ImportaReferto.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <algorithm>
#include <exception>
#include <vector>

#include "core/archive/Archivio.h"
#include "core/attachments/Allegati.h"
#include "core/checks/Identificativi.h"
#include "core/common/Percorsi.h"
#include "core/esami/Gruppi.h"
#include "core/referti/Importazione.h"
#include "platform/Piattaforma.h"
#include "platform/SchedaAperta.h"
#include "platform/TestoCampi.h"
#include "platform/Utf8.h"
#include "referti/PaginaReferto.h"
#include "widgets/ErroreArchivio.h"
#include "widgets/IndicatoreRisultato.h"

namespace {
// Asked by CopiaReferto when the attachments folder already holds a file with the report's name.
const QString kMsgSovrascrivi = QString::fromUtf8(
    "Attenzione: nella cartella dei documenti allegati è presente un file con lo stesso nome.\r\n\r\n"
    "Si vuole sovrascrivere il file esistente?");
const QString kMsgNessunaRiga =
    QString::fromUtf8("Attenzione: per importare il referto è necessario spuntare almeno un esame.");
// Shown when any step of CopiaReferto throws; the import then stops before the archive is touched.
const QString kMsgCopia =
    QString::fromUtf8(
        "Attenzione: non è stato possibile copiare il referto nella cartella dei documenti allegati.") +
    "\n\r\n\r" +
    QString::fromUtf8(
        "Accertarsi di possedere i privilegi di scrittura nella cartella di installazione del programma.");
const QString kMsgNome = QString::fromUtf8(
    "Attenzione: il nome del file contiene caratteri che l'archivio non può conservare.\r\n\r\n"
    "Rinominare il referto e ripetere l'importazione.");
// The OCR column holds this text or nothing. RefertoDaSchermo and AggiornaSegno treat any
// non-empty text there as "to be checked".
const QString kDaVerificare = QString::fromUtf8("da verificare");
// The rows read by OCR stand out: each is to be checked against the page.
const QColor kFondoDaVerificare{0xFF, 0xF1, 0xC7};

using TestoCampi::Rifila;

// File names travel as the file system's own text.
std::string Nativo(const QString& s) { return QFile::encodeName(s).toStdString(); }

// A cell's editor takes no more characters than the record's field holds.
class TLimiteCampi : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // Caps the length of line-edit editors only; any other editor is returned unchanged.
  QWidget* createEditor(QWidget* genitore, const QStyleOptionViewItem& opzioni,
                        const QModelIndex& indice) const override {
    QWidget* editor = QStyledItemDelegate::createEditor(genitore, opzioni, indice);
    if (auto* e = qobject_cast<QLineEdit*>(editor)) {
      // Indexed by the column number itself, so the first slot only pads the array. Only columns
      // kEsame through kRiferimento are looked up, thanks to the range test below.
      const Campo campi[] = {Campo::Esame, Campo::Esame, Campo::Risultato, Campo::UM, Campo::Rife};
      if (indice.column() >= TfrmImportaReferto::kEsame &&
          indice.column() <= TfrmImportaReferto::kRiferimento)
        e->setMaxLength(static_cast<int>(InfoCampo(campi[indice.column()]).capacita));
    }
    return editor;
  }
  // An exam the archive holds under another name shows that name after the
  // report's, in grey, so the person sees the row joins a known history.
  void paint(QPainter* pittore, const QStyleOptionViewItem& opzioni,
             const QModelIndex& indice) const override {
    // kRuoloInArchivio is set by MostraNomeInArchivio. An empty value, the usual case, paints the
    // cell the standard way.
    const QString inArchivio = indice.data(TfrmImportaReferto::kRuoloInArchivio).toString();
    if (inArchivio.isEmpty()) return QStyledItemDelegate::paint(pittore, opzioni, indice);
    QStyleOptionViewItem o(opzioni);
    // Fills o.text and o.font from the item, so the name can be measured and shortened below.
    initStyleOption(&o, indice);
    const QString nota = QString::fromUtf8("= ") + inArchivio;
    QFont corsivo = o.font;
    corsivo.setItalic(true);
    const QFontMetrics misura(corsivo);
    constexpr int kMargine = 6;  // between the report's name and the archive's, and at the right edge
    // The note takes what the report's name leaves, at least half the cell.
    const int largoNome = QFontMetrics(o.font).horizontalAdvance(o.text) + 2 * kMargine;
    const int largoNota = std::min(misura.horizontalAdvance(nota) + 2 * kMargine,
                                   std::max(o.rect.width() / 2, o.rect.width() - largoNome));
    o.text = QFontMetrics(o.font).elidedText(o.text, Qt::ElideRight, o.rect.width() - largoNota - kMargine);
    const QWidget* w = o.widget;
    // Without a widget in the option, the application's style draws the cell.
    QStyle* stile = w ? w->style() : QApplication::style();
    // The standard item is drawn first with the shortened name, and the note is then painted over
    // its right part.
    stile->drawControl(QStyle::CE_ItemViewItem, &o, pittore, w);
    // save and restore keep the painter's font and pen unchanged for the cells painted after this
    // one.
    pittore->save();
    pittore->setFont(corsivo);
    // On a selected row the note takes the highlighted-text colour so that it stays readable on
    // the selection ground.
    pittore->setPen(o.state & QStyle::State_Selected ? o.palette.color(QPalette::HighlightedText)
                                                     : QColor(0x70, 0x70, 0x70));
    // The note's room ends kMargine short of the right edge. The note is elided again there, in
    // case the cap above cut its width.
    const QRect spazio(o.rect.right() - largoNota, o.rect.top(), largoNota - kMargine, o.rect.height());
    pittore->drawText(spazio, Qt::AlignRight | Qt::AlignVCenter,
                      misura.elidedText(nota, Qt::ElideRight, spazio.width()));
    pittore->restore();
  }
};

// A right-aligned bold caption placed in front of each field of the report panel.
QLabel* Didascalia(QWidget* genitore, const QString& testo, const QRect& r) {
  return Aspetto::Etichetta(genitore, "", testo, Aspetto::Carattere("Verdana", 13, true),
                            Aspetto::kBluDidascalie, Qt::AlignRight | Qt::AlignVCenter, r);
}
}  // namespace

// percorso_ is the PDF's path: its file name is shown, used as the attachment's name and copied in
// at import.
TfrmImportaReferto::TfrmImportaReferto(QWidget* parent, const TReferto& referto, const QString& percorso)
    : TDialogoFisso(parent, QSize(1340, 660), Aspetto::kBluMedio, Qt::white, Centro::Schermo),
      percorso_(percorso) {
  setObjectName("frmImportaReferto");
  setWindowTitle(QString::fromUtf8(" Importa referto PDF"));

  Aspetto::Figura(this, "imgLogo", QStringLiteral(":/record/importa_referto.svg"), QRect(20, 10, 44, 44), 2);
  Aspetto::Etichetta(this, "lblTitolo", u("Importa referto PDF"), Aspetto::Carattere("Verdana", 22, true),
                     Qt::white, Qt::AlignLeft | Qt::AlignVCenter, QRect(76, 10, 500, 44));
  Aspetto::Etichetta(this, "lblIstruzioni",
                     u("Confrontare i dati letti con il referto e correggere quelli errati: ogni casella si "
                       "modifica con un doppio clic. Saranno importati gli esami spuntati."),
                     Aspetto::Carattere("Verdana", 12), Qt::white, Qt::AlignLeft | Qt::AlignVCenter,
                     QRect(20, 58, 900, 40))
      ->setWordWrap(true);

  // The report's data.
  auto* panReferto = new QFrame(this);
  panReferto->setObjectName("panReferto");
  panReferto->setGeometry(20, 104, 900, 146);
  panReferto->setStyleSheet("QFrame#panReferto { " + Aspetto::StilePannello() + " }");
  const QFont fontCampo = Aspetto::Carattere("Verdana", 14, true);
  // Every line edit of the report panel shares the bold font; their lengths are capped later, in
  // FormCreate.
  auto campo = [&](const char* nome, const QRect& r) {
    auto* e = new QLineEdit(panReferto);
    e->setObjectName(nome);
    e->setFont(fontCampo);
    e->setGeometry(r);
    return e;
  };
  Didascalia(panReferto, u("Paziente:"), QRect(8, 10, 130, 32));
  txtPaziente = campo("txtPaziente", QRect(146, 10, 320, 32));
  Didascalia(panReferto, u("Codice fiscale:"), QRect(476, 10, 140, 32));
  txtCodFisc = campo("txtCodFisc", QRect(624, 10, 196, 32));
  // Stays empty until MostraControlloCodFisc writes the check-digit verdict.
  lblCodFisc =
      Aspetto::Etichetta(panReferto, "lblCodFisc", QString(), Aspetto::Carattere("Verdana", 11, true),
                         Aspetto::kNellaNorma, Qt::AlignLeft | Qt::AlignVCenter, QRect(826, 10, 70, 32));
  Didascalia(panReferto, u("Data prelievo:"), QRect(8, 56, 130, 32));
  txtData = campo("txtData", QRect(146, 56, 130, 32));
  Didascalia(panReferto, u("Data referto:"), QRect(286, 56, 130, 32));
  txtDataRef = campo("txtDataRef", QRect(424, 56, 130, 32));
  Didascalia(panReferto, u("Referto n.:"), QRect(564, 56, 110, 32));
  txtNumRef = campo("txtNumRef", QRect(682, 56, 208, 32));
  Didascalia(panReferto, u("Firmatario:"), QRect(8, 102, 130, 32));
  txtFirmatario = campo("txtFirmatario", QRect(146, 102, 408, 32));
  for (QLineEdit* e : {txtData, txtDataRef, txtNumRef}) e->setAlignment(Qt::AlignCenter);
  for (QLineEdit* e : {txtData, txtDataRef}) e->setPlaceholderText(u("gg/mm/aaaa"));
  for (QLineEdit* e : {txtPaziente, txtCodFisc}) {
    QPalette p = e->palette();
    p.setColor(QPalette::Text, Aspetto::kMarrone);
    e->setPalette(p);
  }

  // The rows.
  grdRighe = new QTableWidget(0, kColonne, this);
  grdRighe->setObjectName("grdRighe");
  grdRighe->setGeometry(20, 260, 900, 300);
  grdRighe->setFont(Aspetto::Carattere("Tahoma", 13));
  // The delegate caps editor lengths and paints the archive names; the table, as its parent, owns
  // it.
  grdRighe->setItemDelegate(new TLimiteCampi(grdRighe));
  grdRighe->setAlternatingRowColors(true);
  grdRighe->setSelectionMode(QAbstractItemView::SingleSelection);
  // AnyKeyPressed lets typing on a selected cell start editing it, besides the double click the
  // instructions mention.
  grdRighe->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::AnyKeyPressed);
  grdRighe->setWordWrap(false);
  grdRighe->verticalHeader()->hide();
  grdRighe->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  grdRighe->verticalHeader()->setDefaultSectionSize(28);
  grdRighe->horizontalHeader()->setFont(Aspetto::Carattere("Tahoma", 13, true));
  grdRighe->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  grdRighe->horizontalHeader()->setHighlightSections(false);
  grdRighe->setHorizontalHeaderLabels({QString(), u("Esame"), u("Risultato"), u("U.M."),
                                       u("Valori di riferimento"), QString(), u("Lab."), u("Allarme"),
                                       QString()});
  grdRighe->horizontalHeaderItem(kLab)->setToolTip(u("La segnalazione del laboratorio"));
  grdRighe->horizontalHeaderItem(kAllarme)->setToolTip(u("Risultato allarmante"));
  // Widths in column order; the last column, the OCR note, stretches to the table's edge.
  const int larghezze[kColonne] = {30, 230, 110, 90, 170, 34, 44, 70, 100};
  for (int c = 0; c < kColonne; ++c) grdRighe->setColumnWidth(c, larghezze[c]);
  grdRighe->horizontalHeader()->setStretchLastSection(true);
  grdRighe->setStyleSheet(Aspetto::StileGriglia("QTableWidget#grdRighe"));

  // The report's page beside the rows.
  pagReferto = new TPaginaReferto(this);
  pagReferto->setGeometry(936, 104, 384, 540);
  // Why the chosen row has no outline on the page.
  lblContorno = Aspetto::Etichetta(this, "lblContorno", QString(), Aspetto::Carattere("Verdana", 10),
                                   Qt::white, Qt::AlignLeft | Qt::AlignVCenter, QRect(936, 74, 384, 28));
  lblContorno->setWordWrap(true);
  // Shown only for a chosen row that has no boxes on the page; see the currentCellChanged handler
  // below.
  lblContorno->hide();

  // Shown only for a report read by OCR that is not structured; a text layer that could not be
  // read changes its wording below.
  lblVerifica = Aspetto::Etichetta(
      this, "lblVerifica",
      u("Alcune pagine erano immagini: i valori segnati \"da verificare\" vanno confrontati con il referto."),
      Aspetto::Carattere("Verdana", 12, true), Aspetto::kCremisi, Qt::AlignLeft | Qt::AlignVCenter,
      QRect(20, 566, 900, 24));
  lblGiaPresenti =
      Aspetto::Etichetta(this, "lblGiaPresenti", QString(), Aspetto::Carattere("Verdana", 11, true),
                         Aspetto::kBluDidascalie, Qt::AlignLeft | Qt::AlignVCenter, QRect(20, 588, 900, 22));
  // Hidden until AggiornaNotaGiaPresenti has a note to show.
  lblGiaPresenti->hide();
  lblStrutturato = Aspetto::Etichetta(this, "lblStrutturato", u("Dati strutturati del referto (CDA)"),
                                      Aspetto::Carattere("Verdana", 12, true), Qt::white, Qt::AlignCenter,
                                      QRect(620, 18, 300, 28));
  lblStrutturato->setStyleSheet(
      "QLabel#lblStrutturato { background: " + Aspetto::Css(Aspetto::kVerdeStrutturato) +
      "; border-radius: 6px; color: white; }");
  lblStrutturato->setToolTip(
      u("I valori sono quelli del documento strutturato allegato dal laboratorio: "
        "nessuno va letto dalla pagina."));
  // Only a structured document tells of bad bytes, and then lblVerifica is hidden: same place.
  lblCaratteri = Aspetto::Etichetta(
      this, "lblCaratteri",
      u("Il documento contiene byte che non sono caratteri validi: nei testi sono mostrati come \"?\"; "
        "confrontarli con il referto."),
      Aspetto::Carattere("Verdana", 12, true), Aspetto::kCremisi, Qt::AlignLeft | Qt::AlignVCenter,
      QRect(20, 566, 900, 24));
  // Plain text, so a file name that looks like markup is shown as it is.
  lblFile = Aspetto::Etichetta(this, "lblFile", QString(), Aspetto::Carattere("Verdana", 12),
                               Aspetto::kBluNotte, Qt::AlignLeft | Qt::AlignVCenter, QRect(20, 610, 560, 34));
  lblFile->setTextFormat(Qt::PlainText);

  const QFont fontPulsanti = Aspetto::Carattere("Verdana", 12, true);
  btnAnnulla = Aspetto::Pulsante(this, "btnAnnulla", u("Annulla"), fontPulsanti, QRect(620, 610, 140, 34));
  btnImporta = Aspetto::Pulsante(this, "btnImporta", u("Importa"), fontPulsanti, QRect(780, 610, 140, 34));
  btnSalta = Aspetto::Pulsante(this, "btnSalta", u("Salta"), fontPulsanti, QRect(460, 610, 140, 34));
  // Hidden outside a batch; ImpostaSequenza shows it and moves it into the button row.
  btnSalta->hide();
  // With no auto-default button, Enter in a field or cell does not press a button.
  for (QPushButton* b : findChildren<QPushButton*>()) b->setAutoDefault(false);

  // The report as read.
  txtPaziente->setText(Piattaforma::Da1252(referto.paziente));
  // The code is trimmed and uppercased in ASCII before it is shown, the same form the typing
  // handler keeps.
  txtCodFisc->setText(TestoCampi::MaiuscoleAscii(Rifila(Piattaforma::Da1252(referto.codFisc))));
  txtData->setText(Piattaforma::Da1252(referto.dataPrelievo));
  txtDataRef->setText(Piattaforma::Da1252(referto.dataReferto));
  txtNumRef->setText(Piattaforma::Da1252(referto.numero));
  txtFirmatario->setText(Piattaforma::Da1252(referto.firmatario));
  // Puts the cursor at the start, so a long text shows its beginning.
  for (QLineEdit* e : {txtPaziente, txtCodFisc, txtData, txtDataRef, txtNumRef, txtFirmatario})
    e->setCursorPosition(0);
  grdRighe->setRowCount(static_cast<int>(referto.righe.size()));
  for (int r = 0; r < grdRighe->rowCount(); ++r) {
    const TRigaReferto& riga = referto.righe[static_cast<std::size_t>(r)];
    // loinc_ and riquadri_ get one entry per row, in row order. RefertoDaSchermo and the
    // current-cell handler index them by table row, so they rely on the rows staying as built
    // here.
    loinc_.push_back(riga.loinc);
    auto* spunta = new QTableWidgetItem;
    spunta->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    // Every row starts ticked; SegnaGiaPresenti later unticks the rows found in the archive.
    spunta->setCheckState(Qt::Checked);
    grdRighe->setItem(r, kSpunta, spunta);
    const std::pair<int, const std::string*> testi[] = {{kEsame, &riga.esame},
                                                        {kRisultato, &riga.risultato},
                                                        {kUM, &riga.um},
                                                        {kRiferimento, &riga.riferimento}};
    for (const auto& [c, testo] : testi)
      grdRighe->setItem(r, c, new QTableWidgetItem(Piattaforma::Da1252(*testo)));
    // A text shortened to fit its field: never silently, the whole in view.
    const std::pair<int, const std::string*> interi[] = {
        {kRisultato, &riga.risultatoIntero}, {kUM, &riga.umIntera}, {kRiferimento, &riga.riferimentoIntero}};
    // An empty full text means the field was not shortened. Otherwise the cell keeps the whole
    // text under kRuoloIntero and stands out in crimson italics with an explaining tooltip.
    for (const auto& [c, intero] : interi) {
      if (intero->empty()) continue;
      QTableWidgetItem* cella = grdRighe->item(r, c);
      cella->setData(kRuoloIntero, Piattaforma::Da1252(*intero));
      // The capacity quoted is that of the record field matching the column: result, unit or
      // reference.
      cella->setToolTip(u("Testo accorciato per stare nei %1 caratteri della scheda. Testo completo:\n%2")
                            .arg(InfoCampo(c == kRisultato ? Campo::Risultato
                                           : c == kUM      ? Campo::UM
                                                           : Campo::Rife)
                                     .capacita)
                            .arg(Piattaforma::Da1252(*intero)));
      QFont corsivo = cella->font();
      corsivo.setItalic(true);
      cella->setFont(corsivo);
      cella->setForeground(Aspetto::kCremisi);
    }
    // Not editable: AggiornaSegno alone writes the computed mark.
    auto* segno = new QTableWidgetItem;
    segno->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    segno->setTextAlignment(Qt::AlignCenter);
    segno->setFont(QFont("DejaVu Sans", 13, QFont::Bold));
    grdRighe->setItem(r, kSegno, segno);
    // The laboratory's own flag, read from the report; it is not editable, and AggiornaSegno
    // compares it with the computed reading.
    auto* lab = new QTableWidgetItem(Piattaforma::Da1252(riga.segnoLab));
    lab->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    lab->setTextAlignment(Qt::AlignCenter);
    lab->setFont(QFont("DejaVu Sans", 12, QFont::Bold));
    grdRighe->setItem(r, kLab, lab);
    // A critical value is alarming unless the person says otherwise.
    auto* allarme = new QTableWidgetItem;
    allarme->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    // The alarm starts ticked for critical rows only; the person may change it either way.
    allarme->setCheckState(riga.critico ? Qt::Checked : Qt::Unchecked);
    allarme->setToolTip(u("Risultato allarmante"));
    grdRighe->setItem(r, kAllarme, allarme);
    // Not editable: the OCR note comes from the report and is never changed on screen.
    auto* verifica = new QTableWidgetItem(riga.daVerificare ? kDaVerificare : QString());
    verifica->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    verifica->setForeground(Aspetto::kCremisi);
    grdRighe->setItem(r, kVerifica, verifica);
    riquadri_.push_back(riga.riquadri);
    // Every cell AggiornaSegno needs is set above, so this first mark is always computed.
    AggiornaSegno(r);
  }
  // The OCR warning is only for pages read as images; a structured report shows its own badge
  // instead.
  lblVerifica->setVisible(referto.letturaOcr && !referto.strutturato);
  // A page whose text layer was no text: the person is told why it was read as a picture.
  if (referto.testoIllegibile)
    lblVerifica->setText(u("Il testo del PDF non è leggibile: la pagina è stata letta come immagine."));
  lblStrutturato->setVisible(referto.strutturato);
  lblCaratteri->setVisible(referto.caratteriNonValidi);
  // itemChanged is connected only below, so the unticking done here and the names set by
  // LeggiNomiInArchivio do not call grdRigheChange. SegnaGiaPresenti calls AggiornaNotaGiaPresenti
  // itself.
  SegnaGiaPresenti(referto);
  LeggiNomiInArchivio();
  lblFile->setText(u("File: ") + QFileInfo(percorso_).fileName());
  // Shows the verdict on the code as read, before any typing.
  MostraControlloCodFisc();
  pagReferto->ImpostaFile(percorso_);

  // Only the new current row is taken; strutturato is captured by value, so the handler never
  // needs the TReferto later.
  connect(grdRighe, &QTableWidget::currentCellChanged, this,
          [this, strutturato = referto.strutturato](int riga) {
            // The row is -1 when the table has no current cell; such a row, or one past riquadri_,
            // changes nothing.
            if (riga < 0 || riga >= static_cast<int>(riquadri_.size())) return;
            const std::vector<TRiquadro>& riquadri = riquadri_[static_cast<std::size_t>(riga)];
            pagReferto->MostraRiquadri(riquadri);
            // A row with nothing to outline says why, so no outline is not taken for a fault.
            lblContorno->setText(
                !riquadri.empty() ? QString()
                : strutturato
                    ? QString::fromUtf8("Riga del documento strutturato: non ha una posizione sulla pagina.")
                    : QString::fromUtf8("Riga senza posizione sulla pagina (aggiunta o non trovata)."));
            // The label shows exactly when the row has no outline, and its text is then never
            // empty.
            lblContorno->setVisible(riquadri.empty());
          });
  connect(btnImporta, &QPushButton::clicked, this, &TfrmImportaReferto::btnImportaClick);
  connect(btnAnnulla, &QPushButton::clicked, this, &QDialog::reject);
  connect(btnSalta, &QPushButton::clicked, this, [this] { done(kSalta); });
  // textEdited fires for the person's typing only, not for the setText calls made when the dialog
  // is built.
  connect(txtCodFisc, &QLineEdit::textEdited, this, &TfrmImportaReferto::txtCodFiscTyping);
  connect(grdRighe, &QTableWidget::itemChanged, this, &TfrmImportaReferto::grdRigheChange);
  // Each row's mark also depends on the fiscal code and the sampling date, so a change to either
  // field re-reads every row.
  for (QLineEdit* e : {txtCodFisc, txtData})
    connect(e, &QLineEdit::textChanged, this, &TfrmImportaReferto::AggiornaSegni);
  // Another patient's history once the fiscal code is whole (or cleared).
  connect(txtCodFisc, &QLineEdit::textChanged, this, [this](const QString& cf) {
    // A lookup happens only for an empty code or one of 16 characters. Partial codes in between
    // keep the names from the last lookup.
    if (cf.trimmed().isEmpty() || cf.trimmed().size() == 16) LeggiNomiInArchivio();
  });

  QWidget* ordine[] = {txtPaziente,   txtCodFisc, txtData,    txtDataRef, txtNumRef,
                       txtFirmatario, grdRighe,   btnAnnulla, btnImporta};
  // Chains each widget to the next, so Tab runs through the report fields, the table, Annulla and
  // Importa.
  for (std::size_t i = 0; i + 1 < std::size(ordine); ++i) setTabOrder(ordine[i], ordine[i + 1]);
  // The lengths are capped after the texts are set, so QLineEdit::setMaxLength cuts any read text
  // longer than its field.
  FormCreate();
}

void TfrmImportaReferto::FormCreate() {
  Piattaforma::ImpostaFormatiRegionali();
  const std::pair<QLineEdit*, Campo> lunghezze[] = {
      {txtPaziente, Campo::Paziente}, {txtCodFisc, Campo::CodFisc}, {txtData, Campo::Data},
      {txtDataRef, Campo::DataRef},   {txtNumRef, Campo::NumRef},   {txtFirmatario, Campo::Firmatario}};
  // Each field takes the capacity of the matching record field from InfoCampo.
  for (const auto& [e, c] : lunghezze) e->setMaxLength(static_cast<int>(InfoCampo(c).capacita));
}

void TfrmImportaReferto::txtCodFiscTyping() {
  // Keeps the code uppercase while it is typed, then checks it again.
  TestoCampi::CodiceMaiuscolo(txtCodFisc);
  MostraControlloCodFisc();
}

void TfrmImportaReferto::MostraControlloCodFisc() {
  const QString codice = Rifila(txtCodFisc->text());
  // An empty code is still checked, but only the colour below uses that answer.
  const bool valido = ControllaCodFisc(Piattaforma::A1252(codice));
  lblCodFisc->setText(codice.isEmpty() ? QString()
                      : valido         ? QString::fromUtf8("✓ valido")
                                       : QString::fromUtf8("✗ errato"));
  // The colour is set even for an empty code, when no text shows.
  lblCodFisc->setStyleSheet(QString("QLabel#lblCodFisc { color: %1; background: transparent; }")
                                .arg((valido ? Aspetto::kNellaNorma : Aspetto::kFuoriNorma).name()));
  lblCodFisc->setToolTip(codice.isEmpty() ? QString()
                         : valido
                             ? QString::fromUtf8("Il carattere di controllo del codice fiscale è giusto.")
                             : QString::fromUtf8("Il codice fiscale è ERRATO."));
}

TfrmImportaReferto::~TfrmImportaReferto() = default;

void TfrmImportaReferto::LeggiNomiInArchivio() {
  const QString cf = txtCodFisc->text().trimmed().toUpper();
  // Cached per uppercased code: once gruppi_ exists, a second call with the same code does
  // nothing.
  if (gruppi_ && cf == codFiscNomi_) return;
  codFiscNomi_ = cf;
  nomiArchivio_.clear();
  try {
    // The grouping is read once, on the first call, and kept for the dialog's life.
    if (!gruppi_) gruppi_ = std::make_unique<Esami::TRaggruppamento>(Esami::RaggruppamentoCorrente());
    // Looking must not create an archive that is not there.
    if (QFile::exists(QFile::decodeName(Percorsi::File(Percorsi::kArchivio).c_str()))) {
      auto archivio = ApriArchivio();
      // The names stored for the patient with this code; they stay empty when no archive file
      // exists.
      nomiArchivio_ = Esami::NomiDelPaziente(*archivio, Piattaforma::A1252(cf));
      archivio->Chiudi();
    }
  } catch (const std::exception&) {
    // No history to show: the rows are imported as they are all the same.
    if (!gruppi_) gruppi_ = std::make_unique<Esami::TRaggruppamento>();
  }
  // Every row's exam name is compared again against the newly read names.
  for (int r = 0; r < grdRighe->rowCount(); ++r) MostraNomeInArchivio(r);
}

void TfrmImportaReferto::MostraNomeInArchivio(int riga) {
  QTableWidgetItem* cella = grdRighe->item(riga, kEsame);
  if (!cella || !gruppi_) return;
  // A list of one exam goes in, and the first name that comes back is taken as this row's. An
  // empty name means no other archive name is shown.
  const std::vector<std::string> nomi =
      Esami::NomiInArchivio({Piattaforma::A1252(cella->text())}, nomiArchivio_, *gruppi_);
  const QString nome = Piattaforma::Da1252(nomi.front());
  // Blocked because setData raises itemChanged. On the exam column, grdRigheChange would then call
  // this method again.
  const QSignalBlocker quieto(grdRighe);
  cella->setData(kRuoloInArchivio, nome);
  cella->setToolTip(nome.isEmpty() ? QString()
                                   : QString::fromUtf8("In archivio questo esame si chiama «%1»: la scheda "
                                                       "tiene il nome del referto, l'andamento li riunisce.")
                                         .arg(nome));
}

void TfrmImportaReferto::grdRigheChange(QTableWidgetItem* cella) {
  const int c = cella->column();
  // A tick changed on any row refreshes the note about rows already in the archive.
  if (c == kSpunta) AggiornaNotaGiaPresenti();
  if (c == kEsame) MostraNomeInArchivio(cella->row());
  // The mark depends on these four texts; the tick, the alarm and the OCR note leave it alone.
  if (c == kEsame || c == kRisultato || c == kUM || c == kRiferimento) AggiornaSegno(cella->row());
}

void TfrmImportaReferto::AggiornaSegni() {
  for (int r = 0; r < grdRighe->rowCount(); ++r) AggiornaSegno(r);
}

void TfrmImportaReferto::AggiornaSegno(int riga) {
  QTableWidgetItem* segno = grdRighe->item(riga, kSegno);
  const QTableWidgetItem* testi[] = {grdRighe->item(riga, kRisultato), grdRighe->item(riga, kRiferimento),
                                     grdRighe->item(riga, kUM), grdRighe->item(riga, kEsame)};
  // Returns without change if the mark cell or any of the four text cells is missing.
  if (!segno || std::find(std::begin(testi), std::end(testi), nullptr) != std::end(testi)) return;
  // Each row read with the patient and sampling date the report's fields now hold.
  const TLettura l = TIndicatoreRisultato::Lettura(testi[0]->text(), testi[1]->text(), testi[2]->text(),
                                                   testi[3]->text(), txtCodFisc->text(), txtData->text());
  // Blocked for the rest of the method. The backgrounds set below would otherwise raise
  // itemChanged on the text columns, and grdRigheChange would call this method again without end.
  const QSignalBlocker quieto(grdRighe);
  segno->setText(TIndicatoreRisultato::Segno(l));
  segno->setForeground(TIndicatoreRisultato::Colore(l));
  segno->setToolTip(TIndicatoreRisultato::Descrizione(l, testi[1]->text()));

  // The laboratory's verdict against our reading: where they disagree the
  // row stands out, both marks in view.
  QTableWidgetItem* lab = grdRighe->item(riga, kLab);
  if (!lab) return;
  // The laboratory's flag is checked against the computed evaluation, both read in the archive's
  // encoding.
  const bool discorde = VerdettoDiscorde(Piattaforma::A1252(lab->text()), l.valutazione);
  // An antibiogram's S, I, R said in words.
  const QString esito = Piattaforma::Da1252(EsitoDelLaboratorio(Piattaforma::A1252(lab->text())));
  // Words are added only for outcomes other than the two plain verdicts, "NELLA NORMA" and "FUORI
  // NORMA".
  const QString parole =
      esito.isEmpty() || esito == "NELLA NORMA" || esito == "FUORI NORMA" ? QString() : " (" + esito + ")";
  // The row's disagreement is also stored on the lab cell, under Qt::UserRole.
  lab->setData(Qt::UserRole, discorde);
  lab->setToolTip(
      lab->text().isEmpty() ? QString()
      : discorde ? QString::fromUtf8("Il laboratorio segnala %1, ma la lettura dei valori di riferimento "
                                     "dà un altro esito: verificare.")
                       .arg(lab->text())
                 : QString::fromUtf8("La segnalazione del laboratorio: %1").arg(lab->text() + parole));
  // A disagreement colours the whole row; else a row read by OCR stands out in
  // every cell but the tick.
  const QTableWidgetItem* verifica = grdRighe->item(riga, kVerifica);
  const bool daVerificare = verifica && !verifica->text().isEmpty();
  // A default QBrush resets the ground, so a row that stops disagreeing or needing a check loses
  // its colour. The tick column never takes the OCR colour.
  for (int c = 0; c < kColonne; ++c)
    if (QTableWidgetItem* cella = grdRighe->item(riga, c))
      cella->setBackground(discorde                      ? QBrush(QColor(0xFF, 0xE0, 0xB2))
                           : daVerificare && c >= kEsame ? QBrush(kFondoDaVerificare)
                                                         : QBrush());
}

void TfrmImportaReferto::SegnaGiaPresenti(const TReferto& referto) {
  std::vector<bool> presenti;
  try {
    // Looking must not create an archive that is not there.
    if (!QFile::exists(QFile::decodeName(Percorsi::File(Percorsi::kArchivio).c_str()))) return;
    auto archivio = ApriArchivio();
    presenti = RigheGiaInArchivio(referto, *archivio);
    archivio->Chiudi();
  } catch (const std::exception&) {
    // An archive that cannot be read recognises nothing; the import says why later.
  }
  // One flag per row, in row order. It may be shorter than the table, so both loops here bound i
  // by both sizes.
  presenti_ = presenti;
  for (std::size_t i = 0; i < presenti.size() && i < static_cast<std::size_t>(grdRighe->rowCount()); ++i) {
    if (!presenti[i]) continue;
    QTableWidgetItem* spunta = grdRighe->item(static_cast<int>(i), kSpunta);
    // A stored row is unticked and marked so; the person may tick it again.
    spunta->setCheckState(Qt::Unchecked);
    spunta->setToolTip(QString::fromUtf8("Già in archivio"));
  }
  AggiornaNotaGiaPresenti();
}

void TfrmImportaReferto::AggiornaNotaGiaPresenti() {
  int quante = 0, spuntate = 0;
  // Counts rows already stored (quante) and, among them, those ticked again (spuntate).
  for (std::size_t i = 0; i < presenti_.size() && i < static_cast<std::size_t>(grdRighe->rowCount()); ++i) {
    if (!presenti_[i]) continue;
    ++quante;
    const QTableWidgetItem* spunta = grdRighe->item(static_cast<int>(i), kSpunta);
    spuntate += spunta && spunta->checkState() == Qt::Checked;
  }
  QString nota;
  // Worked case: with five flags, three true and one of those ticked, the second sentence reads "3
  // esami … e 1 è spuntato".
  if (quante > 0 && spuntate > 0) {
    // Ticked again by the person: said, since those rows would be in the archive twice.
    nota = quante == 1 ? QString::fromUtf8(
                             "1 esame di questo referto è già in archivio ed è spuntato: sarà "
                             "inserito una seconda volta.")
           : spuntate == 1 ? QString::fromUtf8(
                                 "%1 esami di questo referto sono già in archivio e 1 è spuntato: "
                                 "sarà inserito una seconda volta.")
                                 .arg(quante)
                           : QString::fromUtf8(
                                 "%1 esami di questo referto sono già in archivio e %2 sono spuntati: "
                                 "saranno inseriti una seconda volta.")
                                 .arg(quante)
                                 .arg(spuntate);
  } else if (quante > 0) {
    // The whole-report sentence needs every flagged row stored and none ticked again; it compares
    // against presenti_.size(), not the row count.
    nota = quante == static_cast<int>(presenti_.size())
               ? QString::fromUtf8("Questo referto è già in archivio: nessun esame è spuntato.")
           : quante == 1
               ? QString::fromUtf8("1 esame di questo referto è già in archivio: non è spuntato.")
               : QString::fromUtf8("%1 esami di questo referto sono già in archivio: non sono spuntati.")
                     .arg(quante);
  }
  lblGiaPresenti->setText(nota);
  lblGiaPresenti->setVisible(!nota.isEmpty());
}

TReferto TfrmImportaReferto::RefertoDaSchermo() const {
  TReferto r;
  r.paziente = Piattaforma::A1252(txtPaziente->text());
  r.codFisc = Piattaforma::A1252(txtCodFisc->text());
  r.dataPrelievo = Piattaforma::A1252(txtData->text());
  r.dataReferto = Piattaforma::A1252(txtDataRef->text());
  r.numero = Piattaforma::A1252(txtNumRef->text());
  r.firmatario = Piattaforma::A1252(txtFirmatario->text());
  for (int i = 0; i < grdRighe->rowCount(); ++i) {
    // Unticked rows are left out, so the rows of the TReferto are the ticked ones in table order.
    // btnImportaClick relies on that numbering.
    if (grdRighe->item(i, kSpunta)->checkState() != Qt::Checked) continue;
    TRigaReferto riga;
    riga.esame = Piattaforma::A1252(grdRighe->item(i, kEsame)->text());
    riga.risultato = Piattaforma::A1252(grdRighe->item(i, kRisultato)->text());
    riga.um = Piattaforma::A1252(grdRighe->item(i, kUM)->text());
    riga.riferimento = Piattaforma::A1252(grdRighe->item(i, kRiferimento)->text());
    // The OCR note, the laboratory's flag and the LOINC code travel with the row, although only
    // the flag and the alarm can be changed here.
    riga.daVerificare = !grdRighe->item(i, kVerifica)->text().isEmpty();
    riga.segnoLab = Piattaforma::A1252(grdRighe->item(i, kLab)->text());
    riga.critico = grdRighe->item(i, kAllarme)->checkState() == Qt::Checked;
    // The LOINC code comes from loinc_ by table row, since the table never shows it.
    riga.loinc = loinc_[static_cast<std::size_t>(i)];
    r.righe.push_back(riga);
  }
  return r;
}

bool TfrmImportaReferto::CopiaReferto(const std::string& nome) {
  // copiato_ makes the copy happen once per dialog: a second Importa after an archive failure
  // neither copies nor asks again.
  if (copiato_) return true;
  try {
    Allegati::CreaCartella();
    // As when attaching a file: No keeps the folder's file, which the
    // records then name.
    if (!Allegati::Esiste(nome) || Piattaforma::Conferma(kMsgSovrascrivi) != Piattaforma::Risposta::No)
      Allegati::Copia(Nativo(percorso_), nome);
  } catch (const std::exception&) {
    Piattaforma::Errore(kMsgCopia);
    return false;
  }
  // Set only when no step threw, so a failed copy is tried again at the next Importa.
  copiato_ = true;
  return true;
}

void TfrmImportaReferto::btnImportaClick() {
  // Runs in order: ticked rows, required data, file name, copy, append, learning the names,
  // showing the record. Any failing step stops the rest.
  const TReferto referto = RefertoDaSchermo();
  if (referto.righe.empty()) {
    Piattaforma::Avviso(kMsgNessunaRiga);
    grdRighe->setFocus();
    return;
  }
  // RequisitoMancanteReferto names the missing field and, for a row's field, the row's place among
  // the ticked rows.
  if (const auto mancante = RequisitoMancanteReferto(referto)) {
    Piattaforma::Avviso(Piattaforma::Da1252(mancante->requisito.messaggio));
    const std::pair<Campo, QLineEdit*> campi[] = {
        {Campo::Paziente, txtPaziente}, {Campo::CodFisc, txtCodFisc}, {Campo::NumRef, txtNumRef},
        {Campo::DataRef, txtDataRef},   {Campo::Data, txtData},       {Campo::Firmatario, txtFirmatario}};
    // A missing report field focuses its line edit; any other field is taken to belong to a row.
    for (const auto& [c, e] : campi)
      if (c == mancante->requisito.campo) {
        e->setFocus();
        return;
      }
    // A row's exam or result: the cell of the n-th ticked row.
    std::size_t n = 0;
    for (int i = 0; i < grdRighe->rowCount(); ++i) {
      // n counts ticked rows only, short-circuited for unticked ones. For example, with rows 0 and
      // 2 ticked and riga 1, the loop stops at table row 2.
      if (grdRighe->item(i, kSpunta)->checkState() != Qt::Checked || n++ != mancante->riga) continue;
      // The exam column for a missing exam; anything else lands on the result.
      grdRighe->setCurrentCell(i, mancante->requisito.campo == Campo::Esame ? kEsame : kRisultato);
      grdRighe->setFocus();
      break;
    }
    return;
  }

  const QString nomeFile = QFileInfo(percorso_).fileName();
  // The records would store such a name with "?" and name no file.
  if (!Allegati::NomeConservabile(Nativo(nomeFile))) {
    Piattaforma::Avviso(kMsgNome);
    return;
  }
  // The PDF is copied before any record is written, so a failed copy adds no record.
  if (!CopiaReferto(Nativo(nomeFile))) return;
  // The records are built from the checked report, with the attachment's file name in the
  // archive's encoding.
  const std::vector<TScheda> schede = SchedeDaReferto(referto, Piattaforma::A1252(nomeFile));
  int primo = 0;
  try {
    auto archivio = ApriArchivio();
    // primo is the number AccodaTutte returns; it is passed below as the first new record's
    // number.
    primo = archivio->AccodaTutte(schede);
    archivio->Chiudi();
  } catch (const std::exception&) {
    // The PDF stays copied and copiato_ stays set, so a retry goes straight to the archive.
    Piattaforma::Errore(kMsgErroreArchivio);
    return;
  }
  try {
    // Learned only after the records are stored; a failure here leaves the stored records in
    // place.
    ImparaNomiEsami(referto);
  } catch (const std::exception&) {
    // The records are in: a join not learned only leaves the names apart.
  }
  // If a record screen is open, it shows the first new record.
  if (ISchedaAperta* scheda = SchedaAperta::Attuale()) scheda->MostraScheda(schede.front(), primo);
  const int n = static_cast<int>(schede.size());
  // The count of records added by this import.
  importate_ = n;
  // Within a batch no message is shown: the dialog closes at once for the next report.
  if (sequenza_) {
    accept();
    return;
  }
  Piattaforma::Informazione(
      n == 1 ? QString::fromUtf8("Il referto è stato importato: è stata inserita in archivio 1 scheda.")
             : QString::fromUtf8("Il referto è stato importato: sono state inserite in archivio %1 schede.")
                   .arg(n));
  accept();
}

// numero and totale only go into the title; the dialog then closes without a message after each
// import.
void TfrmImportaReferto::ImpostaSequenza(int numero, int totale) {
  sequenza_ = true;
  setWindowTitle(QString::fromUtf8(" Importa referto PDF (%1 di %2)").arg(numero).arg(totale));
  btnImporta->setText(QString::fromUtf8("Importa e avanti"));
  // The wider button keeps the row's right edge, clear of the page beside it.
  btnImporta->setGeometry(740, 610, 180, 34);
  btnAnnulla->setGeometry(580, 610, 140, 34);
  btnSalta->setGeometry(420, 610, 140, 34);
  btnSalta->show();
  lblFile->setGeometry(20, 610, 380, 34);
  // Puts Importa after Salta in the Tab order, so Salta joins the chain.
  setTabOrder(btnSalta, btnImporta);
}
