/*
 * Drives backups through CopiaSicurezza, with three actions. Create saves to a ZIP the user names.
 * Verify checks a chosen copy. Restore checks first, lists what would be replaced, warns when the
 * access password comes with the copy, and asks before calling Ripristina, which checks the copy
 * again. Each action turns the Qt path into file-system-encoded text for the core calls and
 * reports counts or problems in message boxes. Exceptions are shown with their own text.
 */
#include "backup/Backup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <ctime>

#include "core/backup/CopiaSicurezza.h"
#include "core/common/Percorsi.h"
#include "platform/Piattaforma.h"
#include "platform/Utf8.h"

namespace {
// Qt path as the file system's own byte encoding, for the core calls.
std::string Percorso(const QString& file) { return QFile::encodeName(file).toStdString(); }

// Two Qt filter entries separated by ";;": ZIP files, then everything.
const char* kFiltro = "Copia di sicurezza (*.zip);;Tutti i file (*)";

// For 12 records and 3 attachments: "12 schede, 3 documenti allegati".
QString Quante(const CopiaSicurezza::TContenuto& c) {
  return u("%1 schede, %2 documenti allegati").arg(c.schede).arg(c.allegati);
}

// Each problem on its own "- " line, starting with a line break so it follows the file name.
QString Problemi(const CopiaSicurezza::TVerifica& v) {
  QString s;
  for (const std::string& p : v.problemi) s += "\r\n- " + u(p);
  return s;
}

// What a restore replaces, as the user knows it.
QString Descrivi(const std::string& percorso) {
  if (percorso == Percorsi::kArchivio) return u("l'archivio delle analisi (") + Percorsi::kArchivio + ")";
  if (percorso == Percorsi::kPassword) return u("la password di accesso (") + Percorsi::kPassword + ")";
  if (percorso == Percorsi::kEsamiFrequenti)
    return u("l'elenco degli esami frequenti (") + Percorsi::kEsamiFrequenti + ")";
  if (percorso == Percorsi::kNomiEsami)
    return u("i nomi degli esami uniti o separati (") + Percorsi::kNomiEsami + ")";
  // Any path other than the four known ones is taken as an attachment and shown without the
  // attachments prefix and the one character after it.
  return u("il documento allegato ") + u(percorso.substr(std::string(Percorsi::kAllegati).size() + 1));
}

// Word-wrapped black Verdana 12 label, left-aligned and vertically centred.
QLabel* Spiegazione(QWidget* genitore, const char* nome, const char* testo, const QRect& r) {
  auto* l = Aspetto::Etichetta(genitore, nome, u(testo), Aspetto::Carattere("Verdana", 12), Qt::black,
                               Qt::AlignLeft | Qt::AlignVCenter, r);
  l->setWordWrap(true);
  return l;
}
}  // namespace

TfrmBackup::TfrmBackup(QWidget* parent)
    : TDialogoFisso(parent, QSize(560, 430), Aspetto::kAcciaio, Qt::white, Centro::Schermo) {
  setObjectName("frmBackup");
  setWindowTitle(u(" Copia di sicurezza"));

  shpSfondo = Aspetto::RiquadroBianco(this, QRect(24, 18, 512, 70));
  imgLogo = Aspetto::Figura(this, "imgLogo", ":/backup/backup_logo.svg", QRect(32, 26, 496, 54));

  lblDescrizione = Spiegazione(
      this, "lblDescrizione",
      "Un solo file ZIP con l'archivio delle analisi, la password di accesso, l'elenco degli esami "
      "frequenti e tutti i documenti allegati. Conservarlo lontano da questo computer, per esempio su "
      "una chiavetta USB.",
      QRect(32, 100, 496, 72));

  const QFont f = Aspetto::Carattere("Verdana", 12, true);
  btnCrea = Aspetto::Pulsante(this, "btnCrea", u("Crea copia..."), f, QRect(32, 188, 190, 40));
  lblCrea =
      Spiegazione(this, "lblCrea", "Salva una nuova copia e la controlla subito.", QRect(238, 188, 290, 40));
  btnVerifica = Aspetto::Pulsante(this, "btnVerifica", u("Verifica copia..."), f, QRect(32, 244, 190, 40));
  lblVerifica = Spiegazione(this, "lblVerifica", "Controlla che una copia sia integra, senza cambiare nulla.",
                            QRect(238, 244, 290, 40));
  btnRipristina =
      Aspetto::Pulsante(this, "btnRipristina", u("Ripristina copia..."), f, QRect(32, 300, 190, 40));
  lblRipristina = Spiegazione(
      this, "lblRipristina", "Rimette i dati della copia; i file sostituiti restano in una cartella a parte.",
      QRect(238, 300, 290, 40));
  // x = 560 − 24 − 110 = 426, a 24-pixel right margin like the white frame's left one.
  btnChiudi = PulsanteChiudi(QRect(560 - 24 - 110, 372, 110, 36));

  connect(btnCrea, &QPushButton::clicked, this, &TfrmBackup::btnCreaClick);
  connect(btnVerifica, &QPushButton::clicked, this, &TfrmBackup::btnVerificaClick);
  connect(btnRipristina, &QPushButton::clicked, this, &TfrmBackup::btnRipristinaClick);
}

void TfrmBackup::btnCreaClick() {
  // Proposes the Documents folder, or the home folder when that location is unset or missing.
  QString cartella = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (cartella.isEmpty() || !QDir(cartella).exists()) cartella = QDir::homePath();
  // The proposed file name is built from the current time.
  const QString proposto = QDir(cartella).filePath(u(CopiaSicurezza::NomeProposto(std::time(nullptr))));
  QString file = Piattaforma::SalvaFile(u("Salva la copia di sicurezza"), u(kFiltro), proposto);
  if (file.isEmpty()) return;
  // "copia" becomes "copia.zip", while "copia.bak" is kept as chosen.
  if (QFileInfo(file).suffix().isEmpty()) file += ".zip";
  try {
    const CopiaSicurezza::TContenuto c = CopiaSicurezza::Crea(Percorso(file));
    Piattaforma::Informazione(
        u("Copia di sicurezza creata e verificata:\r\n%1\r\n\r\n%2.").arg(file, Quante(c)));
  } catch (const std::exception& e) {
    Piattaforma::Errore(u("La copia di sicurezza non è stata creata.\r\n\r\n") + u(std::string(e.what())));
  }
}

void TfrmBackup::btnVerificaClick() {
  const QString file =
      Piattaforma::ScegliFile(u("Scegliere la copia di sicurezza da verificare"), u(kFiltro));
  if (file.isEmpty()) return;
  try {
    // Damage comes back as problems in `v`; only a copy that cannot be read throws.
    const CopiaSicurezza::TVerifica v = CopiaSicurezza::Verifica(Percorso(file));
    if (v.Integra())
      Piattaforma::Informazione(
          u("La copia di sicurezza è integra:\r\n%1\r\n\r\n%2.").arg(file, Quante(v.contenuto)));
    else
      Piattaforma::Errore(u("La copia di sicurezza è danneggiata:\r\n%1\r\n%2").arg(file, Problemi(v)));
  } catch (const std::exception& e) {
    Piattaforma::Errore(u("La copia di sicurezza non si può leggere.\r\n\r\n") + u(std::string(e.what())));
  }
}

void TfrmBackup::btnRipristinaClick() {
  const QString file =
      Piattaforma::ScegliFile(u("Scegliere la copia di sicurezza da ripristinare"), u(kFiltro));
  if (file.isEmpty()) return;
  try {
    // The restore checks the copy before asking anything.
    const CopiaSicurezza::TVerifica v = CopiaSicurezza::Verifica(Percorso(file));
    if (!v.Integra()) {
      Piattaforma::Errore(u("La copia di sicurezza è danneggiata e non sarà ripristinata:\r\n%1\r\n%2")
                              .arg(file, Problemi(v)));
      return;
    }
    Piattaforma::Informazione(
        u("La copia di sicurezza è integra:\r\n%1\r\n\r\n%2.").arg(file, Quante(v.contenuto)));

    QString domanda;
    const std::vector<std::string> sostituiti = CopiaSicurezza::DaSostituire(v.contenuto);
    if (sostituiti.empty()) {
      domanda = u("Nessun file attuale sarà sostituito.");
    } else {
      domanda = u("Saranno sostituiti:");
      // At most eight entries are listed: with 11 replaced files, eight lines follow, plus "e
      // altri 3 documenti allegati".
      constexpr std::size_t kMostrati = 8;
      for (std::size_t i = 0; i < sostituiti.size() && i < kMostrati; ++i)
        domanda += "\r\n- " + Descrivi(sostituiti[i]);
      if (sostituiti.size() > kMostrati)
        domanda += u("\r\n- e altri %1 documenti allegati").arg(sostituiti.size() - kMostrati);
      domanda +=
          u("\r\n\r\nI file attuali saranno spostati in una cartella Ripristino_ nella cartella del "
            "programma.");
    }
    // The warning depends only on the copy holding the password file, whether or not a current one
    // is replaced.
    for (const CopiaSicurezza::TVoce& voce : v.contenuto.voci)
      if (voce.percorso == Percorsi::kPassword)
        domanda += u("\r\n\r\nAttenzione: la password di accesso diventerà quella della copia.");
    domanda += u("\r\n\r\nRipristinare la copia di sicurezza?");
    // Answering No leaves every file as it was.
    if (Piattaforma::Conferma(domanda) == Piattaforma::Risposta::No) return;

    // Ripristina checks the copy again, so a file changed since the first check is reported here
    // and nothing is restored.
    const CopiaSicurezza::TRipristino r = CopiaSicurezza::Ripristina(Percorso(file));
    if (!r.verifica.Integra()) {
      Piattaforma::Errore(u("La copia di sicurezza è cambiata e non è stata ripristinata:\r\n%1\r\n%2")
                              .arg(file, Problemi(r.verifica)));
      return;
    }
    QString esito = u("Ripristino completato: %1.").arg(Quante(r.verifica.contenuto));
    // An empty folder name means no file was set aside, so no folder line is added.
    if (!r.cartellaVecchi.empty())
      esito += u("\r\n\r\nI file sostituiti sono conservati nella cartella:\r\n") +
               QDir::toNativeSeparators(u(Percorsi::File(r.cartellaVecchi)));
    Piattaforma::Informazione(esito);
  } catch (const std::exception& e) {
    Piattaforma::Errore(u(std::string(e.what())));
  }
}
