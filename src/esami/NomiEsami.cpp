/*
 * Shows one patient's exam names grouped into exams, and lets the person join a name to another
 * name's exam or separate it. FormShow reads the patient's names from the archive and groups them
 * with the current grouping. It then fills one table row per name and the list of join targets.
 * Both buttons go through NomeScelto and then Cambia. Cambia reloads the grouping, applies the
 * change, saves it and calls FormShow again, so the table shows the new grouping with the same
 * name still selected. Cambiato later reports whether any change was saved.
 */
#include "esami/NomiEsami.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QShowEvent>
#include <QTableWidget>
#include <QVBoxLayout>
#include <exception>

#include "core/archive/Archivio.h"
#include "core/common/Percorsi.h"
#include "core/esami/Gruppi.h"
#include "platform/Aspetto.h"
#include "platform/Piattaforma.h"
#include "platform/Utf8.h"

namespace {

// Shown when the archive cannot be opened or read; the table and the join list are then left
// empty.
const char* kMsgArchivio = "Attenzione: il file di archivio non risulta accessibile.";

// What placed a name in its row's exam.
QString Origine(const Esami::TRaggruppamento& r, const Esami::TGruppo& g, const std::string& nome) {
  // A saved choice for the name takes precedence over the dictionary. A separation reads
  // "separato"; a join reads "unito a" and the other name, with the choice's note in brackets when
  // it has one.
  if (const Esami::TScelta* s = r.Scelte().Di(nome)) {
    if (s->separa) return u("separato");
    return s->nota.empty()
               ? u("unito a ") + Piattaforma::Da1252(s->con)
               : u("unito a ") + Piattaforma::Da1252(s->con) + " (" + Piattaforma::Da1252(s->nota) + ")";
  }
  // With no saved choice, a group whose esame is not negative is shown as coming from the
  // dictionary; any other group gives an empty cell.
  return g.esame >= 0 ? u("dizionario") : QString();
}
}  // namespace

TfrmNomiEsami::TfrmNomiEsami(QWidget* parent, const QString& codFisc) : QDialog(parent), codFisc_(codFisc) {
  setObjectName("frmNomiEsami");
  setWindowTitle(u("Nomi degli esami"));
  resize(900, 600);
  CreaControlli();
}

void TfrmNomiEsami::CreaControlli() {
  titNomi = Aspetto::Etichetta(this, "titNomi", u("Nomi degli esami"),
                               Aspetto::Carattere("Verdana", 18, true), Aspetto::kAcciaio);
  titNomi->setTextFormat(Qt::PlainText);
  lblSpiega = Aspetto::Etichetta(
      this, "lblSpiega",
      u("Laboratori diversi stampano lo stesso esame con nomi diversi: il programma li riunisce in un solo "
        "esame nel grafico, nella tabella per il medico e nel riepilogo. Per correggere, scegliere un nome "
        "nell'elenco: Unisci a lo rende lo stesso esame del nome scelto accanto, Separa ne fa un esame a sé. "
        "Le schede conservano sempre il nome del loro referto."),
      Aspetto::Carattere("Verdana", 12), Aspetto::kMarrone);
  lblSpiega->setWordWrap(true);

  // Starts with no rows; the four columns follow the order of the Colonna enum, whose values are
  // used as column indices below.
  grdNomi = new QTableWidget(0, 4, this);
  grdNomi->setObjectName("grdNomi");
  grdNomi->setHorizontalHeaderLabels({u("Esame"), u("Nome nel referto"), u("Schede"), u("Origine")});
  grdNomi->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grdNomi->setSelectionBehavior(QAbstractItemView::SelectRows);
  grdNomi->setSelectionMode(QAbstractItemView::SingleSelection);
  grdNomi->verticalHeader()->hide();
  grdNomi->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  // The count column takes only the width of its numbers, and the other three columns share the
  // rest.
  grdNomi->horizontalHeader()->setSectionResizeMode(kSchede, QHeaderView::ResizeToContents);

  // Buttons of fixed size with autoDefault off, so a focused button does not become the dialog's
  // default button that Enter would press.
  auto pulsante = [this](const char* nome, const QString& testo, int larghezza) {
    QPushButton* b = Aspetto::Pulsante(this, nome, testo, Aspetto::Carattere("Verdana", 14, true), QRect());
    b->setFixedSize(larghezza, 40);
    b->setAutoDefault(false);
    return b;
  };
  txtUnisci = new QComboBox(this);
  txtUnisci->setObjectName("txtUnisci");
  txtUnisci->setMinimumWidth(300);
  btnUnisci = pulsante("btnUnisci", u("Unisci a"), 150);
  btnSepara = pulsante("btnSepara", u("Separa"), 150);
  btnEsci = pulsante("btnEsci", u("Esci"), 130);
  auto* comandi = new QHBoxLayout;
  comandi->addWidget(btnUnisci);
  comandi->addWidget(txtUnisci);
  comandi->addSpacing(12);
  comandi->addWidget(btnSepara);
  comandi->addStretch(1);
  comandi->addWidget(btnEsci);

  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(14, 12, 14, 12);
  v->setSpacing(8);
  v->addWidget(titNomi);
  v->addWidget(lblSpiega);
  v->addWidget(grdNomi, 1);
  v->addLayout(comandi);

  connect(btnUnisci, &QPushButton::clicked, this, &TfrmNomiEsami::btnUnisciClick);
  connect(btnSepara, &QPushButton::clicked, this, &TfrmNomiEsami::btnSeparaClick);
  // Closes without writing anything further, since each change was already saved when it was made.
  connect(btnEsci, &QPushButton::clicked, this, &QDialog::close);
}

void TfrmNomiEsami::paintEvent(QPaintEvent*) {
  QPainter p(this);
  QLinearGradient g(0, 0, 0, height());
  g.setColorAt(0, Aspetto::kLavoroAlto);
  g.setColorAt(1, Aspetto::kLavoroBasso);
  p.fillRect(rect(), g);
}

void TfrmNomiEsami::showEvent(QShowEvent* evento) {
  QDialog::showEvent(evento);
  // Only shows made by the program reload the data: a window restored after minimising keeps its
  // table without reading the archive again.
  if (!evento->spontaneous()) FormShow();
}

void TfrmNomiEsami::FormShow() {
  const QString codFisc = codFisc_.trimmed();
  titNomi->setText(u("Nomi degli esami   -   Codice fiscale paziente: ") + codFisc);
  // The selected name is saved before the table is emptied, so a refresh after a change selects
  // the same name again if it is still listed.
  const QString scelto =
      grdNomi->currentRow() >= 0 ? grdNomi->item(grdNomi->currentRow(), kNome)->text() : QString();
  grdNomi->setRowCount(0);
  txtUnisci->clear();
  std::vector<Esami::TGruppo> gruppi;
  Esami::TRaggruppamento r;
  try {
    auto archivio = ApriArchivio();
    const std::vector<std::string> nomi = Esami::NomiDelPaziente(*archivio, Piattaforma::A1252(codFisc));
    // The archive is closed as soon as the names are read, because the grouping needs only the
    // names.
    archivio->Chiudi();
    r = Esami::RaggruppamentoCorrente();
    gruppi = Esami::Raggruppa(nomi, r);
  } catch (const std::exception&) {
    Piattaforma::Messaggio(u(kMsgArchivio));
    return;
  }
  QStringList bersagli;
  for (const Esami::TGruppo& g : gruppi)
    for (const Esami::TNomeGruppo& n : g.nomi) {
      const int riga = grdNomi->rowCount();
      grdNomi->insertRow(riga);
      // Only a group's first row carries the exam's name; the group's other rows leave that cell
      // blank, so each exam reads as one block.
      const QString esame = &n == &g.nomi.front() ? Piattaforma::Da1252(g.nome) : QString();
      grdNomi->setItem(riga, kEsame, new QTableWidgetItem(esame));
      grdNomi->setItem(riga, kNome, new QTableWidgetItem(Piattaforma::Da1252(n.nome)));
      auto* schede = new QTableWidgetItem(QString::number(n.schede));
      schede->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      grdNomi->setItem(riga, kSchede, schede);
      grdNomi->setItem(riga, kOrigine, new QTableWidgetItem(Origine(r, g, n.nome)));
      // Every listed name becomes a join target in table order, the selected name included.
      bersagli << Piattaforma::Da1252(n.nome);
      if (Piattaforma::Da1252(n.nome) == scelto) grdNomi->setCurrentCell(riga, kNome);
    }
  txtUnisci->addItems(bersagli);
}

QString TfrmNomiEsami::NomeScelto() {
  const int riga = grdNomi->currentRow();
  if (riga < 0) {
    Piattaforma::Avviso(u("Attenzione: scegliere nell'elenco il nome dell'esame."));
    grdNomi->setFocus();
    return QString();
  }
  return grdNomi->item(riga, kNome)->text();
}

template <typename F>
bool TfrmNomiEsami::Cambia(F cambio, const QString& giaFatto) {
  try {
    // The grouping is read again here rather than taken from the table, so the change applies to
    // what is saved now.
    Esami::TRaggruppamento r = Esami::RaggruppamentoCorrente();
    // A false result means the change would alter nothing. The person is told with giaFatto and
    // nothing is written.
    if (!cambio(r)) {
      Piattaforma::Avviso(giaFatto);
      return false;
    }
    r.Scelte().Salva();
  } catch (const std::exception&) {
    Piattaforma::Errore(u("Attenzione: non è stato possibile salvare il file ") + Percorsi::kNomiEsami +
                        u(" nella cartella del programma."));
    return false;
  }
  cambiato_ = true;
  // Reloads the table so that its rows, origins and targets show the grouping just saved.
  FormShow();
  return true;
}

void TfrmNomiEsami::btnUnisciClick() {
  const QString nome = NomeScelto();
  if (nome.isEmpty()) return;
  const QString con = txtUnisci->currentText();
  // The join list is empty when the table could not be filled, and then nothing is done.
  if (con.isEmpty()) return;
  Cambia(
      [&](Esami::TRaggruppamento& r) { return r.Unisci(Piattaforma::A1252(nome), Piattaforma::A1252(con)); },
      u("I due nomi sono già lo stesso esame."));
}

void TfrmNomiEsami::btnSeparaClick() {
  const QString nome = NomeScelto();
  if (nome.isEmpty()) return;
  Cambia([&](Esami::TRaggruppamento& r) { return r.Separa(Piattaforma::A1252(nome)); },
         u("Il nome è già un esame a sé."));
}
