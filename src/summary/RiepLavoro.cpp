/*
 * Shows one patient's summary for the interval carried by a TRichiestaRiepilogo, as a list of text
 * lines, with commands to search, print, chart, tabulate and manage exam names. The request is
 * fixed at construction; each non-spontaneous show rebuilds the list by opening the archive,
 * reading the lines with RigheRiepilogo and closing it, then fills in the interval and the total.
 * Grafico and Tabella go back to the archive for the selected line's exam or for the listed
 * records and open their own views, while Nomi esami can change the list, so the summary is
 * rebuilt after it. The static UltimaRicerca is shared by every instance.
 */
#include "summary/RiepLavoro.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>
#include <optional>

#include "core/archive/Archivio.h"
#include "core/archive/Scheda.h"
#include "core/summary/Riepilogo.h"
#include "core/trends/Andamento.h"
#include "core/trends/Tabella.h"
#include "esami/NomiEsami.h"
#include "guida/Guida.h"
#include "platform/Aspetto.h"
#include "platform/Piattaforma.h"
#include "platform/TestoCampi.h"
#include "platform/Utf8.h"
#include "reports/Prospetto.h"
#include "trends/Andamento.h"
#include "widgets/Elenchi.h"
#include "widgets/ImmagineAttiva.h"

namespace {
using TestoCampi::Rifila;

// Shown by btnGraficoClick when the selected line no longer matches a record in the archive.
const QString kMsgRiepilogoSuperato =
    u("Attenzione: la scheda della voce selezionata è stata modificata dopo la creazione del riepilogo, "
      "che quindi non è più aggiornato.") +
    "\n\r\n\r" + u("Per visualizzare il grafico è necessario visualizzare di nuovo il riepilogo.");

// Chart and table need at least one listed record.
void AvvisaRiepilogoVuoto() {
  Piattaforma::Avviso(u("Operazione non applicabile: il riepilogo non contiene nessuna voce."));
}

// The layouts position these buttons, so they get an empty rectangle and only a fixed size: the
// given width by 40.
QPushButton* Pulsante(QWidget* genitore, const char* nome, const QString& testo, int larghezza) {
  QPushButton* b = Aspetto::Pulsante(genitore, nome, testo, Aspetto::Carattere("Verdana", 14, true), QRect());
  b->setFixedSize(larghezza, 40);
  // Enter in the find field does not press a button.
  b->setAutoDefault(false);
  return b;
}
}  // namespace

// A class static, so the key passed to TrovaInElenco outlives each summary window.
std::string TfrmRiepLavoro::UltimaRicerca;

// Also used by the menu form when building or running this view throws.
QString TfrmRiepLavoro::MessaggioArchivio() {
  return u("Attenzione: il file di archivio non risulta accessibile.");
}

// A dialog that still gets the title bar, minimise and maximise buttons of a normal window, and
// opens maximised.
TfrmRiepLavoro::TfrmRiepLavoro(QWidget* parent, TRichiestaRiepilogo richiesta)
    : QDialog(parent), richiesta_(std::move(richiesta)) {
  setObjectName("frmRiepLavoro");
  setWindowTitle(u(" Sorbatel - Riepilogo Risultati Esami"));
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                 Qt::WindowCloseButtonHint);
  resize(1016, 713);
  setWindowState(Qt::WindowMaximized);
  CreaControlli();
  FormCreate();
}

void TfrmRiepLavoro::CreaControlli() {
  const QFont fontRigo = Aspetto::Carattere("Verdana", 13, false);
  const QFont fontValore = Aspetto::Carattere("Verdana", 16, true);

  // Heading: what the summary is about.
  auto* panTitolo = new QFrame(this);
  panTitolo->setObjectName("panTitolo");
  panTitolo->setFixedHeight(76);
  panTitolo->setStyleSheet("QFrame#panTitolo { " + Aspetto::StileBanner(10) + " }");
  auto* imgTitolo = new QLabel(panTitolo);
  imgTitolo->setObjectName("imgTitolo");
  imgTitolo->setPixmap(Aspetto::Svg(":/summary/riepilogo.svg", QSize(60, 60), 2));
  imgTitolo->setFixedSize(60, 60);
  lblTipologia = Aspetto::Etichetta(panTitolo, "lblTipologia", u("Codice fiscale paziente:"),
                                    Aspetto::Carattere("Verdana", 20, true), Qt::white);
  titTipologia = Aspetto::Etichetta(panTitolo, "titTipologia", u("- - -"),
                                    Aspetto::Carattere("Courier New", 26, true), Aspetto::kOroChiaro);
  titTipologia->setTextInteractionFlags(Qt::TextSelectableByMouse);
  // Reserves the width of 17 'W' characters in this font, so a code of up to 17 characters fits
  // without shifting the layout.
  titTipologia->setMinimumWidth(QFontMetrics(titTipologia->font()).horizontalAdvance(QString(17, 'W')));
  imgGuida = new TImmagineAttiva(panTitolo);
  imgGuida->setObjectName("imgGuida");
  imgGuida->ImpostaImmagine(":/summary/guida.svg", QSize(48, 48));
  imgGuida->setToolTip(u("Visualizza la guida in linea."));
  auto* titolo = new QHBoxLayout(panTitolo);
  titolo->setContentsMargins(14, 6, 14, 6);
  titolo->setSpacing(14);
  titolo->addWidget(imgTitolo);
  titolo->addWidget(lblTipologia);
  titolo->addWidget(titTipologia);
  titolo->addStretch(1);
  titolo->addWidget(imgGuida);

  // Find.
  lblRigo01 = Aspetto::Etichetta(
      this, "lblRigo01",
      u("Immettere una o più parole consecutive presenti nella scheda in elenco da cercare e "
        "premere il pulsante Trova."),
      fontRigo, Aspetto::kBluDidascalie);
  lblRigo02 = Aspetto::Etichetta(
      this, "lblRigo02",
      u("Per spostarsi sulla voce successiva contenente la stessa chiave di ricerca, fare di nuovo "
        "clic su Trova."),
      fontRigo, Aspetto::kBluDidascalie);
  txtTrova = new QLineEdit(this);
  txtTrova->setObjectName("txtTrova");
  txtTrova->setFont(Aspetto::Carattere("Verdana", 16, true));
  txtTrova->setFixedHeight(36);
  btnTrova = Pulsante(this, "btnTrova", u("Trova"), 130);
  auto* trova = new QHBoxLayout;
  trova->setSpacing(10);
  trova->addWidget(txtTrova, 1);
  trova->addWidget(btnTrova);

  lstRecords = new TElencoRighe(this);
  lstRecords->setStyleSheet("QListView#lstRecords { background: white; border: 1px solid " +
                            Aspetto::Css(Aspetto::kBordoAzzurro) + "; }");

  // Interval and total, right-aligned under the list.
  const QFont fontInf = Aspetto::Carattere("Verdana", 15, true);
  infIntervallo =
      Aspetto::Etichetta(this, "infIntervallo", u("Intervallo selezionato:"), fontInf, Aspetto::kMarrone);
  lblIntervallo = Aspetto::Etichetta(this, "lblIntervallo", u("Dal gg/mm/aaaa al gg/mm/aaaa"), fontValore,
                                     Aspetto::kMarrone);
  infTotKmPercorsi =
      Aspetto::Etichetta(this, "infTotKmPercorsi", u("Totale analisi cliniche:"), fontInf, Aspetto::kMarrone);
  lblTotCosti = Aspetto::Etichetta(this, "lblTotCosti", u("0"), fontValore, Aspetto::kMarrone);
  for (QLabel* l : {infIntervallo, lblIntervallo, infTotKmPercorsi, lblTotCosti})
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  lblIntervallo->setMinimumWidth(380);
  lblTotCosti->setMinimumWidth(380);
  // Hidden; holds the count ContaCriteri gives for the request, set on each show.
  lblConta = new QLabel(u("0"), this);
  lblConta->setObjectName("lblConta");
  lblConta->hide();
  // Column 0 stretches, which pushes the labels and values to the right; btnNomi later fills that
  // column across both rows.
  auto* valori = new QGridLayout;
  valori->setHorizontalSpacing(12);
  valori->setVerticalSpacing(2);
  valori->setColumnStretch(0, 1);
  valori->addWidget(infIntervallo, 0, 1);
  valori->addWidget(lblIntervallo, 0, 2);
  valori->addWidget(infTotKmPercorsi, 1, 1);
  valori->addWidget(lblTotCosti, 1, 2);

  btnStampa = Pulsante(this, "btnStampa", u("Stampa riepilogo"), 220);
  btnEsci = Pulsante(this, "btnEsci", u("Esci"), 130);
  auto* comandi = new QHBoxLayout;
  comandi->addStretch(1);
  comandi->addWidget(btnStampa);
  comandi->addSpacing(12);
  comandi->addWidget(btnEsci);
  // Further views of the listed records, at the other end of the row.
  btnGrafico = Pulsante(this, "btnGrafico", u("Grafico"), 150);
  // The inserts at 0, 1 and 2 give the row Grafico, 12 px, Tabella, stretch, Stampa, 12 px, Esci.
  comandi->insertWidget(0, btnGrafico);
  btnTabella = Pulsante(this, "btnTabella", u("Tabella"), 150);
  comandi->insertSpacing(1, 12);
  comandi->insertWidget(2, btnTabella);
  // Beside the totals, where the row of commands has no room left.
  btnNomi = Pulsante(this, "btnNomi", u("Nomi esami"), 140);
  btnNomi->setFixedHeight(36);
  valori->addWidget(btnNomi, 0, 0, 2, 1, Qt::AlignLeft | Qt::AlignVCenter);

  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(14, 12, 14, 12);
  v->setSpacing(8);
  v->addWidget(panTitolo);
  v->addSpacing(4);
  v->addWidget(lblRigo01);
  v->addWidget(lblRigo02);
  v->addLayout(trova);
  v->addWidget(lstRecords, 1);
  v->addLayout(valori);
  v->addSpacing(4);
  v->addLayout(comandi);

  setTabOrder(txtTrova, btnTrova);
  setTabOrder(btnTrova, lstRecords);
  setTabOrder(lstRecords, btnStampa);
  setTabOrder(btnStampa, btnEsci);
  // setTabOrder moves its second widget after its first, so these calls slot Grafico, Tabella and
  // Nomi in after the list; the final order is txtTrova, btnTrova, lstRecords, btnGrafico,
  // btnTabella, btnNomi, btnStampa, btnEsci.
  setTabOrder(lstRecords, btnGrafico);
  setTabOrder(btnGrafico, btnTabella);
  setTabOrder(btnTabella, btnNomi);
  setTabOrder(btnNomi, btnStampa);

  connect(btnTrova, &QPushButton::clicked, this, &TfrmRiepLavoro::btnTrovaClick);
  connect(btnStampa, &QPushButton::clicked, this, &TfrmRiepLavoro::btnStampaClick);
  connect(btnEsci, &QPushButton::clicked, this, &TfrmRiepLavoro::btnEsciClick);
  connect(btnGrafico, &QPushButton::clicked, this, &TfrmRiepLavoro::btnGraficoClick);
  connect(btnTabella, &QPushButton::clicked, this, &TfrmRiepLavoro::btnTabellaClick);
  connect(btnNomi, &QPushButton::clicked, this, &TfrmRiepLavoro::btnNomiClick);
  connect(imgGuida, &TImmagineAttiva::clicked, this, &TfrmRiepLavoro::imgGuidaClick);
}

void TfrmRiepLavoro::FormCreate() { Piattaforma::ImpostaFormatiRegionali(); }

void TfrmRiepLavoro::paintEvent(QPaintEvent*) {
  Aspetto::DipingiSfondo(this, Aspetto::kLavoroAlto, Aspetto::kLavoroBasso);
}

// --- Building the summary --------------------------------------------------

void TfrmRiepLavoro::showEvent(QShowEvent* evento) {
  QDialog::showEvent(evento);
  if (!evento->spontaneous()) FormShow();
}

void TfrmRiepLavoro::FormShow() {
  const QString codice = Rifila(Piattaforma::Da1252(richiesta_.codFisc));
  // An empty code shows "- - -", the same text the heading starts with.
  titTipologia->setText(codice.isEmpty() ? u("- - -") : codice);
  const TRichiestaRiepilogo& r = richiesta_;
  lblConta->setText(QString::number(ContaCriteri(r)));
  // The list is emptied before the archive is read, so a failure leaves no lines from an earlier
  // build.
  lstRecords->Svuota();
  try {
    auto archivio = ApriArchivio();
    std::vector<std::string> righe = RigheRiepilogo(*archivio, r);
    archivio->Chiudi();
    // The lines are set only after the archive has been closed and the whole list has been read.
    lstRecords->Imposta(std::move(righe));
  } catch (const std::exception&) {
    // A summary that could not be built whole is no answer: say so rather
    // than show part of it.
    lblTotCosti->setText(u("0"));
    Piattaforma::Messaggio(MessaggioArchivio());
    return;
  }
  lblIntervallo->setText(u("Dal   ") + Rifila(Piattaforma::Da1252(r.dataInizio)) + u("   al   ") +
                         Rifila(Piattaforma::Da1252(r.dataFine)));
  // The total is the number of lines listed, so it matches what Stampa prints.
  lblTotCosti->setText(QString::number(lstRecords->Conta()));
  txtTrova->setFocus();
}

// --- Commands --------------------------------------------------------------

void TfrmRiepLavoro::btnTrovaClick() { TrovaInElenco(lstRecords, txtTrova, UltimaRicerca); }

void TfrmRiepLavoro::btnStampaClick() {
  if (lstRecords->Conta() == 0) {
    Piattaforma::Avviso(u("Operazione di stampa non applicabile: il riepilogo non contiene nessuna voce."));
    return;
  }
  // Answering No prints nothing; the list is unchanged either way.
  if (Piattaforma::Conferma(u("Si vuole stampare il presente riepilogo?")) == Piattaforma::Risposta::No)
    return;
  // The printed page is the listed lines followed by a separator, the interval and the total.
  std::vector<std::string> righe = lstRecords->Righe();
  righe.emplace_back("- - - - - - - - - - - - - - - -");
  // Both prefixes are 27 characters long, so that the two values line up.
  righe.push_back("INTERVALLO SELEZIONATO:    " + Piattaforma::A1252(Rifila(lblIntervallo->text())));
  righe.push_back("TOTALE ANALISI CLINICHE:   " + Piattaforma::A1252(Rifila(lblTotCosti->text())));
  StampaElenco(u("Riepilogo analisi cliniche - Codice fiscale paziente: ") + Rifila(titTipologia->text()),
               righe);
}

void TfrmRiepLavoro::imgGuidaClick() {
  TfrmGuida f(this);
  // The topic's title and text, which the modal guide dialog shows.
  f.ImpostaArgomento(
      u("App Riepilogo Risultati Esami"),

      u("L'app Riepilogo Risultati Esami consente di ottenere il riepilogo dei risultati delle analisi "
        "cliniche "
        "relative a ciascun paziente in un certo intervallo di tempo. A tal fine, è sufficiente indicare il "
        "codice "
        "fiscale del paziente e, se si desidera, una tipologia di esame clinico. Fatto ciò, bisogna "
        "selezionare la "
        "data di inizio e quella di fine intervallo e premere il pulsante Visualizza riepilogo. Per ottenere "
        "il "
        "riepilogo di tutte le analisi effettuate dal paziente in un determinato arco di tempo, è necessario "
        "lasciare vuoto il campo di testo riservato all'esame.") +
          "\r\n\r\n" +
          u("Il riepilogo che si ottiene visualizza un elenco di tutti gli esami medici a cui si è "
            "sottoposto il "
            "paziente nell'intervallo di tempo prescelto, riportandone") +
          u(" il numero totale in calce e indicando, per ciascuno di essi, la data del prelievo, il tipo di "
            "analisi, il "
            "risultato ottenuto, l'unità di misura, i valori di riferimento e l'esito dell'esame (nella") +
          u(" norma o fuori norma). Tale riepilogo può essere stampato su carta facendo clic sull'apposito "
            "pulsante."));
  Piattaforma::EseguiModale(&f);
}

void TfrmRiepLavoro::btnGraficoClick() {
  if (lstRecords->Conta() == 0) {
    AvvisaRiepilogoVuoto();
    return;
  }
  // With no line selected, Selezionata below 0 becomes 0, so the chart is for the first line.
  const int riga = std::max(lstRecords->Selezionata(), 0);
  std::optional<std::string> esame;
  try {
    auto archivio = ApriArchivio();
    // The exam is looked up from the line's text together with the request's fiscal code; an empty
    // result means no record matches that line now.
    esame = EsameDellaRiga(*archivio, richiesta_.codFisc, lstRecords->Righe()[riga]);
    archivio->Chiudi();
  } catch (const std::exception&) {
    Piattaforma::Messaggio(MessaggioArchivio());
    return;
  }
  if (!esame) {
    // The line's record was changed or removed since the summary was built.
    Piattaforma::Avviso(kMsgRiepilogoSuperato);
    return;
  }
  // The chart gets the code, the exam found and the request's two dates.
  TfrmAndamento f(this, {Rifila(Piattaforma::Da1252(richiesta_.codFisc)), Piattaforma::Da1252(*esame),
                         Rifila(Piattaforma::Da1252(richiesta_.dataInizio)),
                         Rifila(Piattaforma::Da1252(richiesta_.dataFine))});
  Piattaforma::EseguiModale(&f);
}

void TfrmRiepLavoro::btnTabellaClick() {
  if (lstRecords->Conta() == 0) {
    AvvisaRiepilogoVuoto();
    return;
  }
  const TRichiestaRiepilogo& r = richiesta_;
  std::vector<TScheda> schede;
  try {
    auto archivio = ApriArchivio();
    // The records are read again rather than taken from the list's text, so the table reflects the
    // archive as it is now.
    schede = SchedeRiepilogo(*archivio, r);
    archivio->Chiudi();
  } catch (const std::exception&) {
    Piattaforma::Messaggio(MessaggioArchivio());
    return;
  }
  if (schede.empty()) {
    // The archive lost the listed records since the summary was built.
    AvvisaRiepilogoVuoto();
    return;
  }
  // The patient and code in the heading come from the first record.
  const TTitoloProspetto titolo{Piattaforma::Da1252(schede.front().Leggi(Campo::Paziente)),
                                Piattaforma::Da1252(schede.front().Leggi(Campo::CodFisc)),
                                Rifila(Piattaforma::Da1252(r.dataInizio)),
                                Rifila(Piattaforma::Da1252(r.dataFine))};
  TProspetto prospetto;
  prospetto.Stampa(TabellaMedico(schede), titolo);
}

void TfrmRiepLavoro::btnNomiClick() {
  TfrmNomiEsami f(this, Rifila(Piattaforma::Da1252(richiesta_.codFisc)));
  Piattaforma::EseguiModale(&f);
  // The exam filter gathers names by exam: a join or separation changes the list.
  if (f.Cambiato()) FormShow();
}

void TfrmRiepLavoro::btnEsciClick() { close(); }

// --- Closing ---------------------------------------------------------------

// Every way out (Esci, the close box, Esc) ends here.
void TfrmRiepLavoro::done(int risultato) {
  // Every close, whether accepted or rejected, empties the list before the dialog finishes.
  FormClose();
  QDialog::done(risultato);
}

void TfrmRiepLavoro::FormClose() { lstRecords->Svuota(); }
