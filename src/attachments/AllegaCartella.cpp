/*
 * Builds the dialog of three attachment slots. Each slot is a panel with a read-only file name, a
 * delete icon, Browse and Open buttons, and a description field. Browsing copies the chosen file
 * into the attachment folder at once through Allegati, after checking that its name can be stored
 * and asking before overwriting. Setting the name field enables Open through textChanged. The
 * constructor pre-fills the six fields, then finds the widgets that CreaSlot does not return by
 * their object names. Enter clicks only the focused button, and Escape goes through Cancel.
 */
#include "attachments/AllegaCartella.h"

#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <exception>

#include "core/attachments/Allegati.h"
#include "platform/Piattaforma.h"
#include "platform/TestoCampi.h"
#include "widgets/ImmagineAttiva.h"
#include "widgets/OpenURL.h"

namespace {
const QString kTitoloDialogo = QString::fromUtf8("Selezionare il file da allegare:");
const QString kFiltro = QString::fromUtf8("Tutti i file (*.*)");
const QString kMsgSovrascrivi = QString::fromUtf8(
    "Attenzione: nella cartella dei documenti allegati è presente un file con lo stesso nome.\r\n\r\n"
    "Si vuole sovrascrivere il file esistente?");
const QString kMsgNome = QString::fromUtf8(
    "Attenzione: il nome del file \"%1\" contiene caratteri che l'archivio non può conservare.\r\n\r\n"
    "Rinominare il file e sceglierlo di nuovo.");
const QString kMsgCopia = QString::fromUtf8(
    "Attenzione: non è stato possibile copiare il file nella cartella dei documenti allegati.\r\n\r\n"
    "Accertarsi di possedere i privilegi di scrittura nella cartella di installazione del programma e "
    "che il disco non sia pieno.");

using TestoCampi::Rifila;

// File names travel as the file system's own text.
std::string Nativo(const QString& s) { return QFile::encodeName(s).toStdString(); }

// Transparent Verdana 12 label in the dark blue, 400 by 20 pixels at x 12 of `genitore`.
QLabel* Etichetta(QWidget* genitore, const char* nome, const QString& testo, int y) {
  auto* l = new QLabel(testo, genitore);
  l->setObjectName(QString::fromLatin1(nome));
  l->setFont(Aspetto::Carattere("Verdana", 12));
  l->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(Aspetto::kBluNotte.name()));
  l->setGeometry(12, y, 400, 20);
  return l;
}

// Bold Verdana 12 line edit named `nome`, placed at `r` inside `genitore`.
QLineEdit* Campo(QWidget* genitore, const QString& nome, const QRect& r) {
  auto* e = new QLineEdit(genitore);
  e->setObjectName(nome);
  e->setFont(Aspetto::Carattere("Verdana", 12, true));
  e->setGeometry(r);
  return e;
}
}  // namespace

TfrmAllegaCartella::TfrmAllegaCartella(QWidget* parent, const QStringList& allegati)
    : TDialogoFisso(parent, QSize(634, 534), Aspetto::kBluMedio, Qt::white, Centro::Schermo) {
  setObjectName("frmAllegaCartella");
  setWindowTitle(QString::fromUtf8(" Allega file"));

  imgLogo = Aspetto::Figura(this, "imgLogo", QStringLiteral(":/attachments/allega_logo.svg"),
                            QRect(45, 8, 543, 49), 2);

  // Panels are 130 pixels tall, every 140: y = 66, 206 and 346 for slots 1 to 3.
  for (int n = 1; n <= 3; ++n) slot_[n - 1] = CreaSlot(n, 66 + (n - 1) * 140);
  // These lookups rely on the object names CreaSlot gives ("shpFile02", "btnSfoglia02",
  // "lblCampo03"…). findChild searches recursively, which reaches widgets parented to the panels.
  shpFile01 = findChild<QFrame*>("shpFile01");
  shpFile02 = findChild<QFrame*>("shpFile02");
  shpFile03 = findChild<QFrame*>("shpFile03");
  txtFile01 = slot_[0].file, txtFile02 = slot_[1].file, txtFile03 = slot_[2].file;
  txtDesc01 = slot_[0].desc, txtDesc02 = slot_[1].desc, txtDesc03 = slot_[2].desc;
  imgCancella01 = slot_[0].cancella, imgCancella02 = slot_[1].cancella, imgCancella03 = slot_[2].cancella;
  btnApri01 = slot_[0].apri, btnApri02 = slot_[1].apri, btnApri03 = slot_[2].apri;
  btnSfoglia01 = findChild<QPushButton*>("btnSfoglia01");
  btnSfoglia02 = findChild<QPushButton*>("btnSfoglia02");
  btnSfoglia03 = findChild<QPushButton*>("btnSfoglia03");
  lblCampo01 = findChild<QLabel*>("lblCampo01"), lblCampo02 = findChild<QLabel*>("lblCampo02");
  lblCampo03 = findChild<QLabel*>("lblCampo03"), lblCampo04 = findChild<QLabel*>("lblCampo04");
  lblCampo05 = findChild<QLabel*>("lblCampo05"), lblCampo06 = findChild<QLabel*>("lblCampo06");

  const QFont fontPulsanti = Aspetto::Carattere("Verdana", 12, true);
  btnAnnulla = Aspetto::Pulsante(this, "btnAnnulla", QString::fromUtf8("Annulla"), fontPulsanti,
                                 QRect(302, 490, 140, 34));
  btnApplica = Aspetto::Pulsante(this, "btnApplica", QString::fromUtf8("Applica e chiudi"), fontPulsanti,
                                 QRect(452, 490, 165, 34));
  connect(btnAnnulla, &QPushButton::clicked, this, &TfrmAllegaCartella::btnAnnullaClick);
  connect(btnApplica, &QPushButton::clicked, this, &TfrmAllegaCartella::btnApplicaClick);

  QLineEdit* const campi[] = {txtFile01, txtDesc01, txtFile02, txtDesc02, txtFile03, txtDesc03};
  // Extra entries beyond six are ignored and missing ones leave fields empty. Filling a file field
  // fires textChanged, so Open starts enabled for a non-blank pre-filled name.
  for (int i = 0; i < std::min<int>(allegati.size(), 6); ++i) campi[i]->setText(allegati[i]);
  // Without autoDefault no button takes Enter on its own, which keyPressEvent depends on.
  for (QPushButton* b : findChildren<QPushButton*>()) b->setAutoDefault(false);
}

TfrmAllegaCartella::TSlot TfrmAllegaCartella::CreaSlot(int n, int y) {
  // Two-digit slot number: 2 becomes "02".
  const QString nn = QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
  // Indexed by n − 1, so `n` must be 1 to 3.
  const char* ordinale[] = {"1°", "2°", "3°"};
  const QString numero = QString::fromUtf8(ordinale[n - 1]);

  auto* pannello = new QFrame(this);
  pannello->setObjectName("shpFile" + nn);
  pannello->setGeometry(17, y, 600, 130);
  pannello->setStyleSheet(
      QStringLiteral("QFrame#%1 { background: %2; border: 1px solid %3; border-radius: 8px; }")
          .arg(pannello->objectName(), Aspetto::Gradiente(Aspetto::kAllegatiAlto, Aspetto::kBianco),
               Aspetto::Css(Aspetto::kBordoAllegati)));

  // Slot n owns labels 2n−1 and 2n: slot 2 gets lblCampo03 and lblCampo04.
  const QByteArray campoNome =
      QStringLiteral("lblCampo%1").arg(2 * n - 1, 2, 10, QLatin1Char('0')).toLatin1();
  const QByteArray campoDesc = QStringLiteral("lblCampo%1").arg(2 * n, 2, 10, QLatin1Char('0')).toLatin1();
  Etichetta(pannello, campoNome.constData(), QString::fromUtf8("Nome %1 file allegato:").arg(numero), 8);

  TSlot s{};
  s.file = Campo(pannello, "txtFile" + nn, QRect(12, 30, 364, 30));
  // The name changes only through Sfoglia, Cancella or the pre-fill. ClickFocus keeps the field
  // out of the Tab order.
  s.file->setReadOnly(true);
  s.file->setFocusPolicy(Qt::ClickFocus);
  s.file->setStyleSheet(QStringLiteral("QLineEdit { color: %1; background: %2; }")
                            .arg(Aspetto::Css(Aspetto::kTestoSpento), Aspetto::Css(Aspetto::kSfondoSpento)));

  s.cancella = new TImmagineAttiva(pannello);
  s.cancella->setObjectName("imgCancella" + nn);
  s.cancella->setGeometry(382, 34, 22, 22);
  s.cancella->setPixmap(Aspetto::Svg(QStringLiteral(":/attachments/cancella.svg"), QSize(22, 22), 2));
  s.cancella->setToolTip(QString::fromUtf8("Cancella il nome del file"));

  const QFont fontPulsanti = Aspetto::Carattere("Verdana", 12);
  auto* sfoglia = Aspetto::Pulsante(pannello, QStringLiteral("btnSfoglia%1").arg(nn).toLatin1().constData(),
                                    QString::fromUtf8("Sfoglia..."), fontPulsanti, QRect(412, 29, 92, 32));
  s.apri = Aspetto::Pulsante(pannello, QStringLiteral("btnApri%1").arg(nn).toLatin1().constData(),
                             QString::fromUtf8("Apri"), fontPulsanti, QRect(510, 29, 78, 32));
  // Stays off until the name field holds non-blank text, through AbilitaApri.
  s.apri->setEnabled(false);

  Etichetta(pannello, campoDesc.constData(), QString::fromUtf8("Descrizione %1 file allegato:").arg(numero),
            68);
  s.desc = Campo(pannello, "txtDesc" + nn, QRect(12, 90, 576, 30));

  // Each lambda holds its own copy of the slot's four pointers, all widgets owned by this dialog.
  connect(s.file, &QLineEdit::textChanged, this, [s] { AbilitaApri(s); });
  connect(sfoglia, &QPushButton::clicked, this, [this, s] { Sfoglia(s); });
  connect(s.apri, &QPushButton::clicked, this, [this, s] { Apri(s); });
  connect(s.cancella, &TImmagineAttiva::clicked, this, [this, s] { Cancella(s); });
  return s;
}

void TfrmAllegaCartella::AbilitaApri(const TSlot& s) {
  // A name of only spaces counts as empty.
  s.apri->setEnabled(!Rifila(s.file->text()).isEmpty());
}

void TfrmAllegaCartella::Sfoglia(const TSlot& s) {
  const QString scelto = Piattaforma::ScegliFile(kTitoloDialogo, kFiltro);
  // A cancelled dialog ends here: nothing is asked and nothing copied.
  if (scelto.isEmpty()) return;
  // Only the bare name goes into the slot; the full path is used just as the copy's source.
  const QString nomeScelto = QFileInfo(scelto).fileName();
  // The record would store such a name with "?" and "Apri" would find
  // nothing: the person renames the file instead.
  if (!Allegati::NomeConservabile(Nativo(Rifila(nomeScelto)))) {
    Piattaforma::Avviso(kMsgNome.arg(nomeScelto));
    return;
  }
  // Kept so a failed copy can put the slot back as it was.
  const QString prima = s.file->text();
  // Set before copying; the target name is read back from the field, trimmed. Declining the
  // overwrite leaves the new name, since a file of that name is already in the folder.
  s.file->setText(nomeScelto);
  try {
    // Any failure here, in the existence check or in the copy throws into the catch below.
    Allegati::CreaCartella();
    const std::string nome = Nativo(Rifila(s.file->text()));
    if (Allegati::Esiste(nome) && Piattaforma::Conferma(kMsgSovrascrivi) == Piattaforma::Risposta::No) return;
    Allegati::Copia(Nativo(scelto), nome);
  } catch (const std::exception&) {
    // The slot would name a file that is not there, or another one.
    s.file->setText(prima);
    Piattaforma::Errore(kMsgCopia);
  }
}

void TfrmAllegaCartella::Apri(const TSlot& s) {
  const QString nome = Rifila(s.file->text());
  // A name from the archive could point outside the folder: only a bare
  // file name of the folder is handed on.
  if (!Allegati::NomeSemplice(Nativo(nome))) return;
  // The name is appended directly to the folder text, and the whole path is wrapped in double
  // quotes for the opener.
  TMisc::Open(QLatin1Char('"') + QFile::decodeName(Allegati::Cartella().c_str()) + nome + QLatin1Char('"'));
}

// Only the name is cleared: the description stays and the file stays in the folder. textChanged
// then turns Open off.
void TfrmAllegaCartella::Cancella(const TSlot& s) { s.file->clear(); }

// Always six entries, file then description for each slot.
QStringList TfrmAllegaCartella::Allegati() const {
  QStringList testi;
  for (const QLineEdit* campo : {txtFile01, txtDesc01, txtFile02, txtDesc02, txtFile03, txtDesc03})
    testi << Rifila(campo->text());
  return testi;
}

// Accepted, so the opener reads Allegati(); Annulla rejects and the opener keeps its values.
void TfrmAllegaCartella::btnApplicaClick() { accept(); }

void TfrmAllegaCartella::btnAnnullaClick() { reject(); }

void TfrmAllegaCartella::keyPressEvent(QKeyEvent* evento) {
  // Enter presses the button that has the focus and nothing else: no button
  // of this screen is a default one.
  if (evento->key() == Qt::Key_Return || evento->key() == Qt::Key_Enter) {
    // With focus on a field, Enter does nothing, and the key is consumed either way.
    if (auto* b = qobject_cast<QPushButton*>(focusWidget())) b->click();
    return;
  }
  if (evento->key() == Qt::Key_Escape) {
    // Escape follows the same path as clicking Annulla.
    btnAnnulla->click();
    return;
  }
  TDialogoFisso::keyPressEvent(evento);
}
