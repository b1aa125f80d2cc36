// The backup screen, opened from the start menu: each button's path through
// its dialogs and boxes, scripted.
#include "backup/Backup.h"

#include <QFile>
#include <QPushButton>
#include <QtTest>

#include "app/Avvio.h"
#include "app/Schermate.h"
#include "core/archive/Archivio.h"
#include "core/backup/CopiaSicurezza.h"
#include "core/common/FileIo.h"
#include "core/common/Percorsi.h"
#include "support/Ambiente.h"
#include "support/Schermi.h"
#include "widgets/ImmagineAttiva.h"

namespace {
using R = Piattaforma::Risposta;

// Returns an empty array when the file cannot be opened, so a missing file compares equal to empty
// content.
QByteArray Leggi(const QString& f) {
  QFile file(f);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Truncates any existing file. The QVERIFY returns only from this helper on failure, not from the
// calling test.
void Scrivi(const QString& f, const QByteArray& dati) {
  QFile file(f);
  QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(dati);
}

// An archive of two records holding only a patient name; this is where the "2 schede" counts in
// the messages come from.
void DueSchede() {
  auto a = ApriArchivio();
  for (const char* n : {"Mario Rossi", "Anna Bianchi"}) {
    TScheda s;
    s.Scrivi(Campo::Paziente, n);
    a->Accoda(s);
  }
  a->Chiudi();
}

// The event kinds in order.
QStringList Percorso(const Piattaforma::TRegistratore& reg) {
  // Keeps only the event kinds, so a whole sequence of dialogs can be checked with one QCOMPARE.
  QStringList l;
  for (const Piattaforma::TEvento& e : reg.eventi) l << e.tipo;
  return l;
}
}  // namespace

class TestBackup : public QObject {
  Q_OBJECT
 private slots:
  // The hook checks the backup dialog's parent and title, then closes it at once so the modal call
  // returns.
  void startMenuPictureOpensTheScreen() {
    TAmbiente amb;
    auto* img = Controllo<TImmagineAttiva>(Schermate::Avvio(), "imgBackup");
    QVERIFY(img->toolTip().startsWith("Copia di sicurezza"));
    TfrmBackup* aperta = nullptr;
    amb.Reg().suModale = [&](QDialog* d) {
      aperta = qobject_cast<TfrmBackup*>(d);
      QCOMPARE(d->parentWidget(), static_cast<QWidget*>(Schermate::Avvio()));
      QCOMPARE(d->windowTitle(), QString(" Copia di sicurezza"));
      d->close();
    };
    Schermate::Avvio()->show();
    QTest::mouseClick(img, Qt::LeftButton);
    QVERIFY(aperta);
  }

  void createSavesAVerifiedBackup() {
    TAmbiente amb;
    DueSchede();
    TfrmBackup f;
    auto& reg = amb.Reg();

    // With no file to save queued, the save dialog counts as cancelled; its title is the only text
    // recorded.
    Controllo<QPushButton>(&f, "btnCrea")->click();  // cancelled dialog: nothing else
    QCOMPARE(reg.Testi(), QStringList({"Salva la copia di sicurezza"}));

    reg.Svuota();
    const QString senzaEstensione = amb.File("copie/prima");
    QDir().mkpath(amb.File("copie"));
    // The first queued name has no extension and .zip is added to it. The second lies in a folder
    // that was never made, so the second creation fails with an error.
    reg.fileSalvati = {senzaEstensione, amb.File("manca/x.zip")};
    Controllo<QPushButton>(&f, "btnCrea")->click();
    QVERIFY(QFile::exists(senzaEstensione + ".zip"));
    // The copy just written must read back as whole.
    QVERIFY(CopiaSicurezza::Verifica(QFile::encodeName(senzaEstensione + ".zip").toStdString()).Integra());
    Controllo<QPushButton>(&f, "btnCrea")->click();
    QCOMPARE(Percorso(reg), QStringList({"salva", "informazione", "salva", "errore"}));
    // The message gives the full path and the counts: 2 records from DueSchede and 0 attached
    // documents.
    QCOMPARE(reg.Testi("informazione").first(),
             QString("Copia di sicurezza creata e verificata:\r\n" + senzaEstensione +
                     ".zip\r\n\r\n2 schede, 0 documenti allegati."));
    QVERIFY(reg.Testi("errore").first().startsWith(
        QString::fromUtf8("La copia di sicurezza non è stata creata.")));
  }

  // A copy cut to half its size must be reported as damaged. The third click, with no file left
  // queued, ends after the file dialog.
  void verifyReportsWholeOrDamaged() {
    TAmbiente amb;
    DueSchede();
    const QString zip = amb.File("copia.zip");
    CopiaSicurezza::Crea(QFile::encodeName(zip).toStdString());
    const QByteArray z = Leggi(zip);
    Scrivi(amb.File("rotta.zip"), z.left(z.size() / 2));
    TfrmBackup f;
    auto& reg = amb.Reg();
    reg.fileScelti = {zip, amb.File("rotta.zip")};
    Controllo<QPushButton>(&f, "btnVerifica")->click();
    Controllo<QPushButton>(&f, "btnVerifica")->click();
    Controllo<QPushButton>(&f, "btnVerifica")->click();  // cancelled
    QCOMPARE(Percorso(reg), QStringList({"file", "informazione", "file", "errore", "file"}));
    QCOMPARE(reg.Testi("file").first(), QString("Scegliere la copia di sicurezza da verificare"));
    QVERIFY(
        reg.Testi("informazione").first().startsWith(QString::fromUtf8("La copia di sicurezza è integra:")));
    QVERIFY(
        reg.Testi("errore").first().startsWith(QString::fromUtf8("La copia di sicurezza è danneggiata:\r\n") +
                                               amb.File("rotta.zip") + "\r\n\r\n- "));
  }

  void restoreAsksNamingWhatItReplaces() {
    TAmbiente amb;
    DueSchede();
    // A password store exists, so the restore question also mentions the password.
    Scrivi(amb.File(Percorsi::kPassword), "[Accesso]\r\nValore=00\r\n");
    const QString zip = amb.File("copia.zip");
    CopiaSicurezza::Crea(QFile::encodeName(zip).toStdString());
    const QByteArray salvato = Leggi(amb.File(Percorsi::kArchivio));
    // The live archive is overwritten with bytes that are not an archive; a finished restore must
    // bring back the saved content.
    Scrivi(amb.File(Percorsi::kArchivio), "rotto");
    TfrmBackup f;
    auto& reg = amb.Reg();

    // A damaged copy is refused before any question.
    const QByteArray z = Leggi(zip);
    // Dropping the last 10 bytes damages the copy; it is refused with an error before any
    // confirmation.
    Scrivi(amb.File("rotta.zip"), z.left(z.size() - 10));
    reg.fileScelti = {amb.File("rotta.zip")};
    Controllo<QPushButton>(&f, "btnRipristina")->click();
    QCOMPARE(reg.Testi("conferma").size(), 0);
    QVERIFY(reg.Testi("errore").first().contains(QString::fromUtf8("non sarà ripristinata")));

    // No: nothing changes.
    reg.Svuota();
    reg.fileScelti = {zip};
    // Ok to the box describing the copy, then No to the confirmation.
    reg.risposte = {R::Ok, R::No};
    Controllo<QPushButton>(&f, "btnRipristina")->click();
    QCOMPARE(Percorso(reg), QStringList({"file", "informazione", "conferma"}));
    const QString domanda = reg.Testi("conferma").first();
    QVERIFY(domanda.contains(QString::fromUtf8("l'archivio delle analisi (Registro_Analisi_Cliniche.pro)")));
    QVERIFY(domanda.contains(QString::fromUtf8("la password di accesso diventerà quella della copia")));
    QCOMPARE(Leggi(amb.File(Percorsi::kArchivio)), QByteArray("rotto"));

    // Yes: the copy is back, the broken archive kept aside.
    reg.Svuota();
    reg.fileScelti = {zip};
    // No answers are queued after Svuota, and the restore goes through as after Yes.
    Controllo<QPushButton>(&f, "btnRipristina")->click();
    QCOMPARE(Leggi(amb.File(Percorsi::kArchivio)), salvato);
    const QStringList info = reg.Testi("informazione");
    QCOMPARE(info.size(), 2);
    QVERIFY(info.last().startsWith("Ripristino completato: 2 schede"));
    // The last message names the folder the replaced files were moved into. It lies in the test
    // folder, starts with "Ripristino_" and holds the broken archive.
    const QString vecchi = info.last().mid(info.last().indexOf(amb.Cartella()));
    QVERIFY(vecchi.startsWith(amb.Cartella() + "Ripristino_"));
    QCOMPARE(Leggi(vecchi + "/" + Percorsi::kArchivio), QByteArray("rotto"));
  }

  // Answered Yes, a restore that cannot finish leaves every file as it was
  // and says why: the copy changed while the question was open, or a file
  // could not be moved part way through.
  void restoreThatCannotFinishChangesNothing_data() {
    // cambiata picks the failure: damage the copy while the question is open, or make a rename
    // fail.
    QTest::addColumn<bool>("cambiata");
    QTest::addColumn<QString>("inizio");
    QTest::newRow("copy changed after the check")
        << true << QString::fromUtf8("La copia di sicurezza è cambiata e non è stata ripristinata:\r\n");
    QTest::newRow("second file cannot be moved")
        << false << QString::fromUtf8("Ripristino non riuscito (spostamento di ");
  }
  void restoreThatCannotFinishChangesNothing() {
    QFETCH(bool, cambiata);
    QFETCH(QString, inizio);
    TAmbiente amb;
    DueSchede();
    Scrivi(amb.File(Percorsi::kPassword), "[Accesso]\r\nValore=00\r\n");
    const QString zip = amb.File("copia.zip");
    CopiaSicurezza::Crea(QFile::encodeName(zip).toStdString());
    // After the copy is made, the live archive and password store are changed, so any partial
    // restore would show.
    Scrivi(amb.File(Percorsi::kArchivio), "attuale");
    Scrivi(amb.File(Percorsi::kPassword), "[Accesso]\r\nValore=11\r\n");
    // A listing of the folder before the click; it must match afterwards, so no temporary or
    // Ripristino_ folder is left behind.
    const QStringList cartella = QDir(amb.Cartella()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    TfrmBackup f;
    auto& reg = amb.Reg();
    reg.fileScelti = {zip};
    if (cambiata) {
      const QByteArray z = Leggi(zip);
      // Runs on every message; when the confirmation appears it truncates the copy, so the copy no
      // longer matches the one checked before the question.
      reg.suMessaggio = [z, &zip](const Piattaforma::TEvento& e) {
        if (e.tipo == "conferma") Scrivi(zip, z.left(z.size() - 10));
      };
    } else {
      // Moving the archive aside and putting the copy's in place are the
      // first two renames; the third, moving the password store, fails.
      FileIo::FallisciChiamata(FileIo::TChiamata::Rinomina, 3);
    }
    Controllo<QPushButton>(&f, "btnRipristina")->click();
    // The injected fault is cleared right after the click, so it cannot reach later file calls.
    FileIo::NessunGuasto();
    QCOMPARE(Percorso(reg), QStringList({"file", "informazione", "conferma", "errore"}));
    QVERIFY2(reg.Testi("errore").first().startsWith(inizio), qPrintable(reg.Testi("errore").first()));
    if (!cambiata)
      QVERIFY(reg.Testi("errore").first().contains(QString::fromUtf8("nessun file è stato cambiato")));
    // The archive, the password store and the folder listing all match what they were before the
    // click.
    QCOMPARE(Leggi(amb.File(Percorsi::kArchivio)), QByteArray("attuale"));
    QCOMPARE(Leggi(amb.File(Percorsi::kPassword)), QByteArray("[Accesso]\r\nValore=11\r\n"));
    QCOMPARE(QDir(amb.Cartella()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), cartella);
  }
};

// Registers this test class with the GUI test runner.
SORBATEL_TEST_SCHERMO(TestBackup)
#include "Backup.moc"
