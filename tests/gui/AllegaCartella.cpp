/*
 * Drives the attachments screen, TfrmAllegaCartella, which the record screen opens from cmdFile
 * with its three file names and descriptions and which copies chosen files into the program's
 * Documenti_Allegati folder. TAllegati fills the record screen's labels, and Apri clicks the
 * command and runs each test's actions inside the modal call. The registrar supplies chosen files
 * and answers in queue order and logs each dialog and message. The tests cover trimming on the way
 * in and out, the overwrite question, failed copies, names Windows-1252 cannot hold, cancelling
 * and which names the open buttons accept.
 */
#include "attachments/AllegaCartella.h"

#include <QtTest>
#include <QtWidgets>

#include "app/Schermate.h"
#include "core/common/FileIo.h"
#include "core/common/Percorsi.h"
#include "record/AnalisiCliniche.h"
#include "support/Ambiente.h"
#include "support/Schermi.h"
#include "widgets/ImmagineAttiva.h"

namespace {
using Piattaforma::Risposta;

const QString kSovrascrivi = QString::fromUtf8(
    "Attenzione: nella cartella dei documenti allegati è presente un file con lo stesso nome.\r\n\r\n"
    "Si vuole sovrascrivere il file esistente?");
const QString kTitoloDialogo = QString::fromUtf8("Selezionare il file da allegare:");
const QString kCopiaFallita = QString::fromUtf8(
    "Attenzione: non è stato possibile copiare il file nella cartella dei documenti allegati.\r\n\r\n"
    "Accertarsi di possedere i privilegi di scrittura nella cartella di installazione del programma e "
    "che il disco non sia pieno.");

// An absent or unreadable file reads as "<missing>", so comparing it with expected content fails
// instead of matching an empty file.
QByteArray Leggi(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Replaces any earlier content; QVERIFY fails the running test and returns if the file cannot be
// opened.
void Scrivi(const QString& path, const QByteArray& byte) {
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(byte);
}

// The record screen with three attachments, the attachments screen opened
// from it; `esterni` is a folder outside the program with files to choose.
struct TAllegati {
  TAmbiente amb;
  QTemporaryDir esterni;
  TfrmAnalisiCliniche* scheda = Schermate::AnalisiCliniche();
  // Six labels in slot order, file 1, description 1, file 2 and so on, the same order as the
  // constructor's list and Allegati.
  QList<QLabel*> etichette{Controllo<QLabel>(scheda, "lblFile01"), Controllo<QLabel>(scheda, "lblDesc01"),
                           Controllo<QLabel>(scheda, "lblFile02"), Controllo<QLabel>(scheda, "lblDesc02"),
                           Controllo<QLabel>(scheda, "lblFile03"), Controllo<QLabel>(scheda, "lblDesc03")};

  TAllegati() {
    scheda->show();
    // Blanks around names and descriptions and an empty slot 2, for the trimming checks and the
    // disabled open button.
    const QStringList valori{" referto.pdf ", " Referto del 5 marzo", "", "", "ricetta.jpg", "Ricetta  "};
    for (int i = 0; i < 6; ++i) etichette[i]->setText(valori[i]);
  }
  QString Esterno(const QString& nome, const QByteArray& contenuto) {
    const QString p = esterni.filePath(nome);
    Scrivi(p, contenuto);
    return p;
  }
  // A path inside the program's attachments folder; with an empty name it is the folder itself,
  // trailing slash included.
  QString Allegato(const QString& nome) const { return amb.Cartella() + "Documenti_Allegati/" + nome; }
  QStringList Etichette() const {
    QStringList l;
    for (QLabel* e : etichette) l << e->text();
    return l;
  }
  Piattaforma::TRegistratore& Reg() { return amb.Reg(); }
  // Opens the screen from the record screen's command and runs `azione` in it.
  void Apri(const std::function<void(TfrmAllegaCartella*)>& azione) {
    // azione is copied into the callback; after it runs, a screen still visible is rejected so the
    // modal call returns and the click below finishes.
    Reg().suModale = [azione](QDialog* d) {
      auto* f = qobject_cast<TfrmAllegaCartella*>(d);
      QVERIFY(f);
      azione(f);
      if (f->isVisible()) f->reject();
    };
    // Returns only after the modal screen has closed, so checks written after Apri see everything
    // it did.
    Controllo<QAbstractButton>(scheda, "cmdFile")->click();
  }
};

void Clic(QWidget* f, const char* nome) { Controllo<QAbstractButton>(f, nome)->click(); }
}  // namespace

class TestAllegaCartella : public QObject {
  Q_OBJECT
 private slots:
  // The received texts arrive trimmed; file names are read-only, descriptions editable, and each
  // open button is enabled only while its slot has a name, here slots 1 and 3. The screen is a
  // fresh instance, not the shared one, and leaves no dialog behind.
  void opensWithTheRecordsAttachmentsTrimmed() {
    TAllegati s;
    s.Apri([&](TfrmAllegaCartella* f) {
      QCOMPARE(f->windowTitle(), QString(" Allega file"));
      QCOMPARE(f->size(), QSize(634, 534));
      QVERIFY(!(f->windowFlags() & Qt::WindowCloseButtonHint));
      QVERIFY(f != Schermate::AllegaCartella());
      QCOMPARE(Controllo<QLineEdit>(f, "txtFile01")->text(), QString("referto.pdf"));
      QCOMPARE(Controllo<QLineEdit>(f, "txtDesc01")->text(), QString("Referto del 5 marzo"));
      QCOMPARE(Controllo<QLineEdit>(f, "txtFile03")->text(), QString("ricetta.jpg"));
      QCOMPARE(Controllo<QLineEdit>(f, "txtDesc03")->text(), QString("Ricetta"));
      QVERIFY(Controllo<QLineEdit>(f, "txtFile01")->isReadOnly() &&
              !Controllo<QLineEdit>(f, "txtDesc01")->isReadOnly());
      QVERIFY(Controllo<QPushButton>(f, "btnApri01")->isEnabled() &&
              !Controllo<QPushButton>(f, "btnApri02")->isEnabled() &&
              Controllo<QPushButton>(f, "btnApri03")->isEnabled());
      QVERIFY(!Controllo<QLabel>(f, "imgLogo")->pixmap().isNull());
      const std::pair<const char*, const char*> testi[] = {
          {"lblCampo01", "Nome 1° file allegato:"}, {"lblCampo02", "Descrizione 1° file allegato:"},
          {"lblCampo03", "Nome 2° file allegato:"}, {"lblCampo04", "Descrizione 2° file allegato:"},
          {"lblCampo05", "Nome 3° file allegato:"}, {"lblCampo06", "Descrizione 3° file allegato:"}};
      for (const auto& [nome, testo] : testi)
        QCOMPARE(Controllo<QLabel>(f, nome)->text(), QString::fromUtf8(testo));
      // Each of these only has to be found by name; the widgets returned are not used.
      for (const char* nome : {"shpFile01", "shpFile02", "shpFile03", "imgCancella01", "btnSfoglia03"})
        Controllo<QWidget>(f, nome);
      QCOMPARE(Controllo<QPushButton>(f, "btnApplica")->text(), QString("Applica e chiudi"));
    });
    QVERIFY(s.scheda->findChildren<QDialog*>().isEmpty());
  }

  // Three chosen files and two answers, No then Yes. The first browse makes the folder and copies
  // without asking; the second has the same name, is answered No, copies nothing yet shows the
  // name; the third is answered Yes and replaces the content.
  void browseCopiesThenAsksBeforeOverwriting() {
    TAllegati s;
    const QString primo = s.Esterno("analisi.pdf", "prima versione");
    QTemporaryDir altra;
    const QString secondo = altra.filePath("analisi.pdf");
    Scrivi(secondo, "seconda versione");
    s.Reg().fileScelti << primo << secondo << secondo;
    s.Reg().risposte << Risposta::No << Risposta::Si;
    s.Apri([&](TfrmAllegaCartella* f) {
      Clic(f, "btnSfoglia02");  // not yet in the folder, which does not exist yet: no question
      QCOMPARE(Controllo<QLineEdit>(f, "txtFile02")->text(), QString("analisi.pdf"));
      QVERIFY(Controllo<QPushButton>(f, "btnApri02")->isEnabled());
      QCOMPARE(Leggi(s.Allegato("analisi.pdf")), QByteArray("prima versione"));
      QVERIFY(s.Reg().Testi("conferma").isEmpty());
      Clic(f, "btnSfoglia03");  // same name again, answered No: nothing copied, the name kept
      QCOMPARE(Controllo<QLineEdit>(f, "txtFile03")->text(), QString("analisi.pdf"));
      QCOMPARE(Leggi(s.Allegato("analisi.pdf")), QByteArray("prima versione"));
      Clic(f, "btnSfoglia01");  // answered Yes: replaced
      QCOMPARE(Leggi(s.Allegato("analisi.pdf")), QByteArray("seconda versione"));
    });
    QCOMPARE(s.Reg().Testi("file"), QStringList(3, kTitoloDialogo));
    QCOMPARE(s.Reg().Testi("conferma"), QStringList(2, kSovrascrivi));
    QCOMPARE(Leggi(primo), QByteArray("prima versione"));  // the chosen file itself is untouched
  }

  // Choosing the folder's own file still asks the overwrite question; afterwards the file keeps
  // its content and no second file appears beside it.
  void fileChosenFromTheFolderItself() {
    TAllegati s;
    QVERIFY(QDir().mkpath(s.Allegato("")));
    Scrivi(s.Allegato("referto.pdf"), "contenuto");
    s.Reg().fileScelti << s.Allegato("referto.pdf");
    s.Apri([&](TfrmAllegaCartella* f) {
      Controllo<QLineEdit>(f, "txtFile02")->clear();
      Clic(f, "btnSfoglia02");
      QCOMPARE(Controllo<QLineEdit>(f, "txtFile02")->text(), QString("referto.pdf"));
    });
    QCOMPARE(s.Reg().Testi("conferma"), QStringList{kSovrascrivi});
    QCOMPARE(Leggi(s.Allegato("referto.pdf")), QByteArray("contenuto"));
    QCOMPARE(QDir(s.Allegato("")).entryList(QDir::Files), QStringList{"referto.pdf"});
  }

  // With no file queued each browse ends at the file dialog: no question, nothing copied, slot 1
  // keeps its name and slot 2 stays empty.
  void cancelledDialogEndsTheAction() {
    TAllegati s;
    QVERIFY(QDir().mkpath(s.Allegato("")));
    Scrivi(s.Allegato("referto.pdf"), "contenuto");
    s.Apri([&](TfrmAllegaCartella* f) {
      Clic(f, "btnSfoglia01");  // no file chosen
      QCOMPARE(Controllo<QLineEdit>(f, "txtFile01")->text(), QString("referto.pdf"));
      Clic(f, "btnSfoglia02");
      QVERIFY(Controllo<QLineEdit>(f, "txtFile02")->text().isEmpty());
    });
    QCOMPARE(s.Reg().Testi("file").size(), 2);
    QVERIFY(s.Reg().Testi("conferma").isEmpty());
    QCOMPARE(Leggi(s.Allegato("referto.pdf")), QByteArray("contenuto"));
  }

  // A failed copy is said, and the slot keeps the name it had: the chosen
  // name would point at nothing, or at the file the copy did not replace.
  void failedCopyKeepsTheOldAttachmentAndIsReported_data() {
    QTest::addColumn<int>("guasto");
    QTest::addColumn<int>("n");
    using C = FileIo::TChiamata;
    // Each row names the file call to fail and on which occurrence: the first write, the first or
    // second open, the second read, the flush, the close or the rename.
    QTest::newRow("write half way") << int(C::Scrivi) << 1;
    QTest::newRow("source cannot be opened") << int(C::Apri) << 1;
    QTest::newRow("temporary cannot be made") << int(C::Apri) << 2;
    QTest::newRow("source cannot be read") << int(C::Leggi) << 2;
    QTest::newRow("fsync") << int(C::Fsync) << 1;
    QTest::newRow("close") << int(C::Chiudi) << 1;
    QTest::newRow("rename") << int(C::Rinomina) << 1;
  }
  void failedCopyKeepsTheOldAttachmentAndIsReported() {
    QFETCH(int, guasto);
    QFETCH(int, n);
    TAllegati s;
    QVERIFY(QDir().mkpath(s.Allegato("")));
    Scrivi(s.Allegato("referto.pdf"), "buono");
    // The chosen file has the stored file's name, so the overwrite question comes before the
    // failing copy; its 100000 bytes are what the copy must move.
    s.Reg().fileScelti << s.Esterno("referto.pdf", QByteArray(100000, 'x'));
    // Armed before the screen opens; NessunGuasto disarms it after the screen has closed, before
    // the checks read any file.
    FileIo::FallisciChiamata(static_cast<FileIo::TChiamata>(guasto), n);
    s.Apri([&](TfrmAllegaCartella* f) {
      Clic(f, "btnSfoglia02");
      // The slot was empty and stays so: a failed copy hands no name back.
      QCOMPARE(Controllo<QLineEdit>(f, "txtFile02")->text(), QString());
    });
    FileIo::NessunGuasto();
    QCOMPARE(s.Reg().Testi("conferma").size(), 1);
    QCOMPARE(s.Reg().Testi("errore"), QStringList{kCopiaFallita});
    QCOMPARE(Leggi(s.Allegato("referto.pdf")), QByteArray("buono"));
    // Hidden files are listed too, so a leftover temporary would show here.
    QCOMPARE(QDir(s.Allegato("")).entryList(QDir::Files | QDir::Hidden), QStringList{"referto.pdf"});
    QCOMPARE(s.Reg().eventi.size(), 4);  // modal, file, question, error
  }

  void folderThatCannotBeCreatedIsReported() {
    TAllegati s;
    // A plain file where the attachments folder belongs keeps the folder from being made; slot 1
    // keeps its name and the copy error is shown.
    Scrivi(s.amb.File(Percorsi::kAllegati), "un file, non una cartella");
    s.Reg().fileScelti << s.Esterno("analisi.pdf", "x");
    s.Apri([&](TfrmAllegaCartella* f) {
      Clic(f, "btnSfoglia01");
      QCOMPARE(Controllo<QLineEdit>(f, "txtFile01")->text(), QString("referto.pdf"));
    });
    QCOMPARE(s.Reg().Testi("errore"), QStringList{kCopiaFallita});
  }

  // The record keeps names in Windows-1252: a name with a character it lacks
  // would be stored with "?" and "Apri" would find nothing. Such a file is
  // refused, named in the message, before anything is asked or copied.
  void namesTheArchiveCannotHoldAreRefused_data() {
    QTest::addColumn<QString>("nome");
    QTest::addColumn<bool>("accettato");
    // The accepted names use only characters Windows-1252 has, euro, dash and accents included;
    // each refused name has a character outside it.
    QTest::newRow("accents and euro") << QString::fromUtf8("perché 5€ – ok.pdf") << true;
    // A question mark in the name itself is accepted: only characters missing from the code page
    // are refused.
    QTest::newRow("question mark kept") << QString::fromUtf8("chi è?.pdf") << true;
    QTest::newRow("check mark") << QString::fromUtf8("referto ✓.pdf") << false;
    QTest::newRow("Cyrillic") << QString::fromUtf8("анализ.pdf") << false;
    QTest::newRow("Polish letter") << QString::fromUtf8("Łódź.pdf") << false;
    QTest::newRow("emoji") << QString::fromUtf8("esami 🩸.pdf") << false;
  }
  void namesTheArchiveCannotHoldAreRefused() {
    QFETCH(QString, nome);
    QFETCH(bool, accettato);
    TAllegati s;
    s.Reg().fileScelti << s.Esterno(nome, "contenuto scelto");
    s.Apri([&](TfrmAllegaCartella* f) {
      Clic(f, "btnSfoglia02");
      // A refused name leaves slot 2 empty; an accepted one shows as chosen, and its open button
      // hands the full path in the folder to the registrar.
      QCOMPARE(Controllo<QLineEdit>(f, "txtFile02")->text(), accettato ? nome : QString());
      if (accettato) {
        Clic(f, "btnApri02");
        QCOMPARE(s.Reg().Testi("apri"), QStringList{s.Allegato(nome)});
      }
    });
    // The copy exists only for accepted names, and no question is asked either way since the
    // folder starts absent.
    QCOMPARE(QFile::exists(s.Allegato(nome)), accettato);
    const QStringList avvisi = s.Reg().Testi("avviso");
    QCOMPARE(avvisi.size(), accettato ? 0 : 1);
    if (!accettato) {
      QVERIFY(avvisi[0].contains(nome));
      QVERIFY(avvisi[0].contains(QString::fromUtf8("Rinominare il file")));
    }
    QVERIFY(s.Reg().Testi("conferma").isEmpty());
  }

  // Both erasers empty their file names and disable their open buttons but keep the descriptions;
  // a typed name enables its button at once. Apply trims everything onto the record screen's
  // labels, so slots 1 and 3 keep "Referto del 5 marzo" and "Ricetta".
  void applyHandsBackTrimmedAndClearedSlotKeepsItsDescription() {
    TAllegati s;
    s.Apri([&](TfrmAllegaCartella* f) {
      QTest::mouseClick(Controllo<TImmagineAttiva>(f, "imgCancella01"), Qt::LeftButton);
      QTest::mouseClick(Controllo<TImmagineAttiva>(f, "imgCancella03"), Qt::LeftButton);
      QVERIFY(Controllo<QLineEdit>(f, "txtFile01")->text().isEmpty() &&
              Controllo<QLineEdit>(f, "txtFile03")->text().isEmpty());
      QVERIFY(!Controllo<QPushButton>(f, "btnApri01")->isEnabled() &&
              !Controllo<QPushButton>(f, "btnApri03")->isEnabled());
      Controllo<QLineEdit>(f, "txtFile02")->setText("  nuovo.pdf\t");
      QVERIFY(Controllo<QPushButton>(f, "btnApri02")->isEnabled());
      Controllo<QLineEdit>(f, "txtDesc02")->setText("   Nuova descrizione  ");
      Clic(f, "btnApplica");
      QVERIFY(!f->isVisible());
    });
    QCOMPARE(s.Etichette(),
             (QStringList{"", "Referto del 5 marzo", "nuovo.pdf", "Nuova descrizione", "", "Ricetta"}));
  }

  void applyHandsTheTextsBackToItsOpenerOnly() {
    TAllegati s;
    // Opened by another opener: the texts go back to that opener alone,
    // trimmed, and the record screen keeps its own.
    TfrmAllegaCartella f(nullptr, {" a.pdf ", "A", "", "", "c.pdf", ""});
    QCOMPARE(Controllo<QLineEdit>(&f, "txtFile03")->text(), QString("c.pdf"));
    Controllo<QLineEdit>(&f, "txtDesc01")->setText(" x ");
    Clic(&f, "btnApplica");
    QCOMPARE(f.result(), int(QDialog::Accepted));
    QCOMPARE(f.Allegati(), (QStringList{"a.pdf", "x", "", "", "c.pdf", ""}));
    // The record screen's label keeps its leading blank: nothing was written to it.
    QCOMPARE(s.Etichette()[1], QString(" Referto del 5 marzo"));
  }

  void annullaKeepsTheLabelsButNotTheCopiedFile_data() {
    QTest::addColumn<bool>("esc");
    QTest::newRow("Annulla") << false;
    QTest::newRow("Escape") << true;
  }
  // Annulla and Escape both reject: the labels stay as they were, but the file the browse copied
  // stays in the folder.
  void annullaKeepsTheLabelsButNotTheCopiedFile() {
    QFETCH(bool, esc);
    TAllegati s;
    const QStringList prima = s.Etichette();
    s.Reg().fileScelti << s.Esterno("nuovo.pdf", "nuovo");
    s.Apri([&](TfrmAllegaCartella* f) {
      Clic(f, "btnSfoglia02");
      Controllo<QLineEdit>(f, "txtDesc02")->setText("descrizione");
      if (esc)
        QTest::keyClick(Controllo<QLineEdit>(f, "txtDesc02"), Qt::Key_Escape);
      else
        Clic(f, "btnAnnulla");
      QVERIFY(!f->isVisible());
      QCOMPARE(f->result(), int(QDialog::Rejected));
    });
    QCOMPARE(s.Etichette(), prima);
    QCOMPARE(Leggi(s.Allegato("nuovo.pdf")), QByteArray("nuovo"));
  }

  // A name with blanks around it opens trimmed, in the attachments folder. Names with a path part,
  // or only "..", still enable the button but open nothing, so exactly one open is logged.
  void openHandsOnlyBareNamesOfTheFolder() {
    TAllegati s;
    s.Apri([&](TfrmAllegaCartella* f) {
      Controllo<QLineEdit>(f, "txtFile01")->setText(" referto del 5.pdf ");
      Clic(f, "btnApri01");
      for (const char* cattivo :
           {"../unins000.dll", "..", "sotto/file.pdf", "..\\Registro_Analisi_Cliniche.pro"}) {
        Controllo<QLineEdit>(f, "txtFile02")->setText(cattivo);
        QVERIFY(Controllo<QPushButton>(f, "btnApri02")->isEnabled());
        Clic(f, "btnApri02");
      }
    });
    QCOMPARE(s.Reg().Testi("apri"), QStringList{s.Allegato("referto del 5.pdf")});
  }
};

SORBATEL_TEST_SCHERMO(TestAllegaCartella)
#include "AllegaCartella.moc"
