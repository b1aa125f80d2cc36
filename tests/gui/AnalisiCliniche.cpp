/*
 * Drives the record screen, TfrmAnalisiCliniche, through its buttons, keys and mouse: saving and
 * field checks, browsing, New, Duplicate and the two erasers, typing, Enter and Tab order, date
 * pickers, hover hints, the commands that open other screens and closing. TSchermo shows the
 * screen in a fresh program folder. The archive is filled beforehand with CreaArchivio and read
 * back with Conta, Leggi and Byte, each through a new handle. Messages and opened dialogs are
 * checked through the registrar's logged events, and FileIo failures are armed to make a save fail
 * at a chosen call.
 */
#include "record/AnalisiCliniche.h"

#include <QtTest>
#include <QtWidgets>

#include "app/Avvio.h"
#include "app/Schermate.h"
#include "checks/CodFisc.h"
#include "checks/PartitaIVA.h"
#include "core/archive/Archivio.h"
#include "core/common/FileIo.h"
#include "core/common/Percorsi.h"
#include "guida/Guida.h"
#include "output/ExpAnalisi.h"
#include "record/Calendario.h"
#include "support/Ambiente.h"
#include "support/Schermi.h"
#include "widgets/TestiGuida.h"

namespace {
using Piattaforma::TEvento;

// Compared character for character with the logged error text, line breaks included.
const QString kErrore = QString::fromUtf8(
    "Attenzione: il sistema non permette di accedere all'archivio.\n\r\n\r"
    "Accertarsi di possedere i privilegi di scrittura nella cartella di installazione del programma.");
// Shown as an information when a browse command finds the archive empty.
const QString kVuoto = QString::fromUtf8("L'archivio non contiene nessuna scheda.");
// Follows a save that appended; kModificata follows one that overwrote the record shown.
const QString kInserita = QString::fromUtf8("La scheda corrente è stata inserita in archivio.");
const QString kModificata =
    QString::fromUtf8("Le modifiche apportate alla scheda corrente sono state salvate in archivio.");

// The record screen shown and active, in a fresh program folder.
struct TSchermo {
  // Built before the screen is fetched, as member order guarantees.
  TAmbiente amb;
  TfrmAnalisiCliniche* f = Schermate::AnalisiCliniche();
  TSchermo() {
    f->show();
    // Made the active window too, so focus set on its controls is what QApplication::focusWidget
    // reports.
    QApplication::setActiveWindow(f);
  }
  Piattaforma::TRegistratore& Reg() { return amb.Reg(); }
  QString Archivio() const { return amb.File(Percorsi::kArchivio); }
  template <typename T = QWidget>
  T* C(const char* nome) const {
    return Controllo<T>(f, nome);
  }
  void Clic(const char* nome) const { C<QAbstractButton>(nome)->click(); }
};

// Record k of a test archive: odd records ticked, even ones not.
TScheda Scheda(int k) {
  TScheda s;
  auto n = std::to_string(k);
  s.Scrivi(Campo::Paziente, "Paziente " + n);
  // Pads one-digit numbers so every code has 16 characters: k = 3 gives "RSSMRA80A01H5003", k = 12
  // gives "RSSMRA80A01H5012".
  s.Scrivi(Campo::CodFisc, "RSSMRA80A01H50" + std::string(k < 10 ? "0" : "") + n);
  s.Scrivi(Campo::NumRef, "R" + n);
  s.Scrivi(Campo::DataRef, "05/03/2021");
  s.Scrivi(Campo::Data, "04/03/2021");
  s.Scrivi(Campo::Esame, "Esame " + n);
  // Result and notes carry k, so the note alone tells which record the screen shows.
  s.Scrivi(Campo::Risultato, n);
  s.Scrivi(Campo::Esito, "NELLA NORMA");
  s.Scrivi(Campo::Note, "nota " + n);
  // Odd k ticked: records 1, 3 and 5 are flagged, 2 and 4 not.
  s.Scrivi(Campo::Allarme, k % 2 ? kAllarmeSi : kAllarmeNo);
  return s;
}

// Records 1 to n in order; ritocco, when given, changes record k just before it is appended.
void CreaArchivio(int n, const std::function<void(int, TScheda&)>& ritocco = nullptr) {
  auto a = ApriArchivio();
  for (int k = 1; k <= n; ++k) {
    TScheda s = Scheda(k);
    if (ritocco) ritocco(k, s);
    a->Accoda(s);
  }
  a->Chiudi();
}

// Each helper opens its own archive handle, so it sees what the screen wrote to the file.
int Conta() { return ApriArchivio()->Conta(); }
TScheda Leggi(int n) { return ApriArchivio()->Leggi(n); }
// The record's raw bytes, for byte-for-byte comparisons that reading single fields would miss.
std::string Byte(const TScheda& s) { return std::string(s.Byte().begin(), s.Byte().end()); }

// Every field Save requires, valid.
void Compila(TfrmAnalisiCliniche* f, const QString& paziente = QString::fromUtf8("Nicolò Rossi")) {
  // A name outside ASCII, so saves through Compila store it in Windows-1252, as the read-backs
  // check.
  Controllo<QLineEdit>(f, "txtPaziente")->setText(paziente);
  Controllo<QLineEdit>(f, "txtCodFisc")->setText("RSSNCL80A01H501U");
  Controllo<QLineEdit>(f, "txtNumRef")->setText("R-17");
  Controllo<QLineEdit>(f, "txtDataRef")->setText("05/03/2021");
  Controllo<QLineEdit>(f, "txtData")->setText("04/03/2021");
  Controllo<QLineEdit>(f, "txtEsame")->setText("Glicemia");
  Controllo<QLineEdit>(f, "txtRisultato")->setText("92");
  // The outcome goes in as edit text of the editable combo, not as a selected item.
  Controllo<QComboBox>(f, "txtEsito")->setEditText("NELLA NORMA");
}

void Entra(QWidget* w) {
  // A synthetic enter event at (1, 1), sent straight to the widget, as if the pointer had entered
  // it, without moving the real mouse.
  QEnterEvent e(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
  QApplication::sendEvent(w, &e);
}
}  // namespace

class TestAnalisiCliniche : public QObject {
  Q_OBJECT
 private slots:
  // A new screen: every edit empty, bold at 12 points, with the lengths listed; the outcome combo
  // editable, two items, none selected; attachment labels hidden; all 20 tool buttons with a hand
  // cursor and no focus; focus on the patient.
  void startsOnAnEmptyNewRecord() {
    TSchermo s;
    const std::pair<const char*, int> lunghezze[] = {
        {"txtPaziente", 50}, {"txtCodFisc", 16},   {"txtNumRef", 20},     {"txtDataRef", 10},
        {"txtData", 10},     {"txtEsame", 120},    {"txtRisultato", 50},  {"txtUM", 50},
        {"txtRife", 50},     {"txtCommento", 250}, {"txtFirmatario", 50}, {"txtNote", 250}};
    for (const auto& [nome, n] : lunghezze) {
      auto* e = s.C<QLineEdit>(nome);
      QVERIFY2(e->maxLength() == n, nome);
      QVERIFY2(e->font().bold() && e->font().pointSize() == 12, nome);
      QVERIFY2(e->text().isEmpty(), nome);
    }
    QCOMPARE(s.C<QComboBox>("txtEsito")->lineEdit()->maxLength(), 50);
    QVERIFY(s.C<QComboBox>("txtEsito")->lineEdit()->font().bold() &&
            s.C<QComboBox>("txtEsito")->lineEdit()->font().pointSize() == 12);
    // The dates are read-only: they are filled from the calendar, as the date-key tests show.
    QVERIFY(s.C<QLineEdit>("txtDataRef")->isReadOnly() && s.C<QLineEdit>("txtData")->isReadOnly());
    QCOMPARE(s.C<QLineEdit>("txtPaziente")->palette().color(QPalette::Text), QColor(128, 64, 0));
    QVERIFY(s.C<QComboBox>("txtEsito")->isEditable());
    QCOMPARE(s.C<QComboBox>("txtEsito")->count(), 2);
    QCOMPARE(s.C<QComboBox>("txtEsito")->itemText(1), QString("FUORI NORMA"));
    QCOMPARE(s.C<QComboBox>("txtEsito")->currentIndex(), -1);
    QVERIFY(s.C<QLabel>("lblPosizione")->isVisible() && s.C<QLabel>("lblPosizione")->text().isEmpty());
    // The attachment labels exist but stay hidden; their texts travel with the record.
    for (auto* l : {s.C<QLabel>("lblFile01"), s.C<QLabel>("lblFile02"), s.C<QLabel>("lblFile03"),
                    s.C<QLabel>("lblDesc01"), s.C<QLabel>("lblDesc02"), s.C<QLabel>("lblDesc03")})
      QVERIFY(!l->isVisible());
    QCOMPARE(s.C<QLabel>("panInfo")->text(), QString("Pronto per archiviare una nuova scheda..."));
    for (auto* b : s.f->findChildren<QToolButton*>())
      QVERIFY2(b->cursor().shape() == Qt::PointingHandCursor && b->focusPolicy() == Qt::NoFocus,
               qPrintable(b->objectName()));
    QCOMPARE(s.f->findChildren<QToolButton*>().size(), 20);
    QCOMPARE(QApplication::focusWidget(), s.C<QLineEdit>("txtPaziente"));
  }

  // --- Save ----------------------------------------------------------------

  void saveChecks_data() {
    QTest::addColumn<QString>("campo");  // "*" empties every field
    QTest::addColumn<QString>("valore");
    QTest::addColumn<QString>("messaggio");  // empty: saved
    QTest::addColumn<QString>("fuoco");
    auto u = [](const char* s) { return QString::fromUtf8(s); };
    const QString pre = u("Attenzione: per salvare la scheda è necessario indicare ");
    // Clearing every QLineEdit also clears the combo's own edit; the patient is checked first, so
    // its message is the one shown.
    QTest::newRow("empty screen") << "*"
                                  << "" << pre + u("il nome del paziente.") << "txtPaziente";
    QTest::newRow("patient blanks") << "txtPaziente"
                                    << "   " << pre + u("il nome del paziente.") << "txtPaziente";
    QTest::newRow("no code") << "txtCodFisc"
                             << "" << pre + u("il codice fiscale del paziente.") << "txtCodFisc";
    // Present but one short, so the length message comes instead of the missing-code one.
    QTest::newRow("15-char code")
        << "txtCodFisc"
        << "RSSMRA80A01H501"
        << u("Attenzione: il codice fiscale deve essere composto da 16 caratteri alfanumerici.")
        << "txtCodFisc";
    QTest::newRow("no report") << "txtNumRef"
                               << "" << pre + u("il numero del referto.") << "txtNumRef";
    QTest::newRow("no report date") << "txtDataRef"
                                    << "" << pre + u("la data del referto.") << "txtDataRef";
    QTest::newRow("no sampling date") << "txtData"
                                      << "" << pre + u("la data del prelievo.") << "txtData";
    QTest::newRow("no exam") << "txtEsame"
                             << "" << pre + u("l'esame clinico effettuato.") << "txtEsame";
    QTest::newRow("result blanks") << "txtRisultato"
                                   << "  " << pre + u("il risultato dell'esame clinico.") << "txtRisultato";
    QTest::newRow("no outcome") << "txtEsito"
                                << "" << pre + u("l'esito dell'esame clinico.") << "txtEsito";
    // Seventeen characters with a trailing blank: at most 16 fit, and any 16 are accepted,
    // punctuation included; the save succeeds and the focus stays in txtNote.
    QTest::newRow("16 of any kind") << "txtCodFisc"
                                    << "!!!!----....#### "
                                    << ""
                                    << "txtNote";
  }
  void saveChecks() {
    QFETCH(QString, campo);
    QFETCH(QString, valore);
    QFETCH(QString, messaggio);
    QFETCH(QString, fuoco);
    TSchermo s;
    Compila(s.f);
    if (campo == "*") {
      for (auto* e : s.f->findChildren<QLineEdit*>()) e->clear();
    } else if (campo == "txtEsito") {
      s.C<QComboBox>("txtEsito")->setEditText(valore);
    } else {
      // The column holds an object name, turned into the char pointer C takes.
      s.C<QLineEdit>(campo.toLatin1())->setText(valore);
    }
    // The focus starts in txtNote so the checks can tell when the screen moves it to the faulty
    // field.
    s.C<QLineEdit>("txtNote")->setFocus();
    QWidget* fuocoAlBox = nullptr;
    // Records the focus at the moment the message box appears.
    s.Reg().suMessaggio = [&](const TEvento&) { fuocoAlBox = QApplication::focusWidget(); };
    s.Clic("cmdSalva");
    if (messaggio.isEmpty()) {
      // Saved: the only event is the insertion message and the archive holds one record.
      QCOMPARE(s.Reg().Testi(), QStringList{kInserita});
      QCOMPARE(Conta(), 1);
      return;
    }
    QCOMPARE(s.Reg().Testi("avviso"), QStringList{messaggio});
    // A refused save shows exactly one warning and nothing else.
    QCOMPARE(s.Reg().eventi.size(), 1);
    // The focus moves once the box is gone.
    QCOMPARE(fuocoAlBox, s.C<QLineEdit>("txtNote"));
    // Once the box is gone the focus is on the field the row names.
    QCOMPARE(QApplication::focusWidget(), s.C(fuoco.toLatin1()));
    // Nothing written: the archive file is not even created, and no position appears.
    QVERIFY(!QFile::exists(s.Archivio()));
    QVERIFY(s.C<QLabel>("lblPosizione")->text().isEmpty());
  }

  // The first save appends and shows position 1; the second, with position 1 shown, overwrites
  // that record.
  void saveAppendsThenOverwrites() {
    TSchermo s;
    QVERIFY(!QFile::exists(s.Archivio()));
    Compila(s.f);
    // Stored trimmed, as the read-back at the end shows.
    s.C<QLineEdit>("txtCommento")->setText("  a comment  ");
    s.C<QCheckBox>("chkAllarme")->setChecked(true);
    // Attachment names are taken from the labels when saving.
    s.C<QLabel>("lblFile01")->setText("referto.pdf");
    s.C<QLineEdit>("txtEsame")->setFocus();
    s.Clic("cmdSalva");
    QCOMPARE(s.Reg().Testi(), QStringList{kInserita});
    QCOMPARE(s.C<QLabel>("lblPosizione")->text(), QString("1"));
    // One record on file, exactly kDimensione bytes.
    QCOMPARE(QFileInfo(s.Archivio()).size(), qint64(TScheda::kDimensione));
    // Saving leaves the focus and the edits as they were.
    QCOMPARE(QApplication::focusWidget(), s.C<QLineEdit>("txtEsame"));
    QCOMPARE(s.C<QLineEdit>("txtRisultato")->text(), QString("92"));

    s.C<QLineEdit>("txtRisultato")->setText("95");
    s.Reg().Svuota();
    s.Clic("cmdSalva");
    QCOMPARE(s.Reg().Testi(), QStringList{kModificata});
    QCOMPARE(s.C<QLabel>("lblPosizione")->text(), QString("1"));
    QCOMPARE(Conta(), 1);
    TScheda r = Leggi(1);
    QCOMPARE(r.Leggi(Campo::Paziente), std::string("Nicol\xF2 Rossi"));
    QCOMPARE(r.Leggi(Campo::Risultato), std::string("95"));
    QCOMPARE(r.Leggi(Campo::Commento), std::string("a comment"));
    QCOMPARE(r.Leggi(Campo::File01), std::string("referto.pdf"));
    QCOMPARE(Byte(r).substr(989, 3), std::string("\x02S\xEC", 3));
  }

  // The archive shrank (another tool cut it) while record 3 was on screen:
  // its number names no record any more, so Save appends it under its new
  // number instead of padding the file with empty records.
  void saveOfARecordPastTheEndAppends() {
    TSchermo s;
    CreaArchivio(3);
    s.Clic("cmdUltimo");
    QCOMPARE(s.C<QLabel>("lblPosizione")->text(), QString("3"));
    // Cuts the file to one record and 100 bytes while record 3 is shown. Save appends at position
    // 2 over the partial tail, so the file ends at exactly 2 * kDimensione bytes, and a second
    // save overwrites record 2.
    QVERIFY(QFile::resize(s.Archivio(), TScheda::kDimensione + 100));
    s.Clic("cmdSalva");
    QCOMPARE(s.Reg().Testi(), QStringList{kInserita});
    QCOMPARE(s.C<QLabel>("lblPosizione")->text(), QString("2"));
    QCOMPARE(QFileInfo(s.Archivio()).size(), qint64(2) * qint64(TScheda::kDimensione));
    QCOMPARE(Leggi(2).Leggi(Campo::Paziente), std::string("Paziente 3"));
    s.Reg().Svuota();
    s.Clic("cmdSalva");
    QCOMPARE(s.Reg().Testi(), QStringList{kModificata});
    QCOMPARE(Conta(), 2);
  }

  void archiveFailureChangesNothing_data() {
    QTest::addColumn<bool>("cartellaMancante");
    QTest::addColumn<QString>("comando");
    QTest::addColumn<QString>("posizione");
    QTest::addColumn<QString>("posizioneDopo");
    // Two ways to make the archive unreachable: the program folder points at a folder that does
    // not exist, or a folder sits where the archive file belongs.
    for (bool mancante : {true, false}) {
      const char* caso = mancante ? "missing folder" : "archive is a folder";
      // Every command meets the error the same way: the position after is the one before, except
      // for Duplicate.
      QTest::addRow("%s, save new", caso) << mancante << "cmdSalva"
                                          << ""
                                          << "";
      QTest::addRow("%s, save stored", caso) << mancante << "cmdSalva"
                                             << "3"
                                             << "3";
      QTest::addRow("%s, first", caso) << mancante << "cmdPrimo"
                                       << "3"
                                       << "3";
      QTest::addRow("%s, next", caso) << mancante << "cmdAvanti"
                                      << ""
                                      << "";
      // Duplicate has cleared the position before it reaches the archive.
      QTest::addRow("%s, duplicate", caso) << mancante << "cmdDuplica"
                                           << "3"
                                           << "";
    }
  }
  void archiveFailureChangesNothing() {
    QFETCH(bool, cartellaMancante);
    QFETCH(QString, comando);
    QFETCH(QString, posizione);
    QFETCH(QString, posizioneDopo);
    TSchermo s;
    if (cartellaMancante)
      Percorsi::ImpostaCartella((s.amb.Cartella() + "manca/").toStdString());
    else
      QVERIFY(QDir().mkpath(s.Archivio()));
    Compila(s.f);
    // Position 3 makes Save overwrite and the browse commands start from record 3.
    s.C<QLabel>("lblPosizione")->setText(posizione);
    s.Clic(comando.toLatin1());
    // Exactly one event, the archive error, and the typed fields stay on screen.
    QCOMPARE(s.Reg().Testi(), QStringList{kErrore});
    QCOMPARE(s.Reg().eventi.first().tipo, QString("errore"));
    QCOMPARE(s.C<QLabel>("lblPosizione")->text(), posizioneDopo);
    QCOMPARE(s.C<QLineEdit>("txtPaziente")->text(), QString::fromUtf8("Nicolò Rossi"));
    QCOMPARE(s.C<QLineEdit>("txtRisultato")->text(), QString("92"));
  }

  // A device failing at a call of Save: the archive error box and the
  // screen as it was. The archive keeps its records whole: untouched, or
  // (when only the final close fails) with the record written whole.
  void saveFailingDeviceKeepsTheArchive_data() {
    QTest::addColumn<int>("chiamata");
    QTest::addColumn<QString>("posizione");
    QTest::addColumn<int>("scritta");  // the record written whole before the failure; 0: none
    using C = FileIo::TChiamata;
    // An empty position saves a new record, appended as record 4 after the three; "2" overwrites
    // record 2.
    for (const char* pos : {"", "2"}) {
      const bool nuova = !*pos;
      const char* caso = nuova ? "new" : "stored";
      QTest::addRow("open, %s", caso) << int(C::Apri) << QString(pos) << 0;
      QTest::addRow("lock, %s", caso) << int(C::Blocca) << QString(pos) << 0;
      QTest::addRow("write, %s", caso) << int(C::Scrivi) << QString(pos) << 0;
      QTest::addRow("flush to the device, %s", caso) << int(C::Fsync) << QString(pos) << 0;
      // Only a failing final close leaves the record written whole: at 4 when appended, at 2 when
      // overwritten.
      QTest::addRow("close, %s", caso) << int(C::Chiudi) << QString(pos) << (nuova ? 4 : 2);
    }
    QTest::addRow("read, stored") << int(C::Leggi) << "2" << 0;  // the old record, kept to be put back
  }
  void saveFailingDeviceKeepsTheArchive() {
    QFETCH(int, chiamata);
    QFETCH(QString, posizione);
    QFETCH(int, scritta);
    TSchermo s;
    CreaArchivio(3);
    // The archive's bytes before the save, for the cases where nothing may change.
    QFile f(s.Archivio());
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray prima = f.readAll();
    f.close();
    Compila(s.f);
    s.C<QLabel>("lblPosizione")->setText(posizione);
    // Fails the first call of the row's kind made from here on.
    FileIo::FallisciChiamata(static_cast<FileIo::TChiamata>(chiamata), 1);
    s.Clic("cmdSalva");
    // Disarmed before the checks read the archive.
    FileIo::NessunGuasto();
    QCOMPARE(s.Reg().Testi(), QStringList{kErrore});
    QCOMPARE(s.C<QLabel>("lblPosizione")->text(), posizione);
    QCOMPARE(s.C<QLineEdit>("txtPaziente")->text(), QString::fromUtf8("Nicolò Rossi"));
    // Nothing written: the file is identical byte for byte.
    if (!scritta) {
      QVERIFY(f.open(QIODevice::ReadOnly));
      QCOMPARE(f.readAll(), prima);
      return;
    }
    // Otherwise the count tells append from overwrite, and record 1 shows the other records
    // untouched.
    QCOMPARE(Conta(), posizione.isEmpty() ? 4 : 3);
    QCOMPARE(Leggi(scritta).Leggi(Campo::Paziente), std::string("Nicol\xF2 Rossi"));
    QCOMPARE(Leggi(1).Leggi(Campo::Paziente), std::string("Paziente 1"));
  }

  // --- Browsing ------------------------------------------------------------

  void browse_data() {
    QTest::addColumn<int>("conta");
    QTest::addColumn<QString>("da");
    QTest::addColumn<QString>("comando");
    QTest::addColumn<int>("mostrata");  // 0: no record shown
    QTest::addColumn<QString>("posizioneDopo");
    QTest::addColumn<bool>("vuoto");  // the empty-archive message
    struct TRiga {
      int conta;
      const char* da;
      const char* comando;
      int mostrata;
      const char* dopo;
      bool vuoto;
    };
    // Columns: records, starting position, command, record shown (0 none), position after,
    // empty-archive message. With no position every command but Ultimo shows record 1; at the
    // first record Indietro, and at the last Avanti, show nothing and keep the position. For 5
    // records from "5", Avanti keeps 5 and Indietro shows 4.
    const TRiga righe[] = {
        {0, "", "cmdPrimo", 0, "", true},     {0, "", "cmdUltimo", 0, "", true},
        {0, "", "cmdAvanti", 0, "", true},    {0, "", "cmdIndietro", 0, "", true},
        {0, "3", "cmdAvanti", 0, "", true},   {0, "3", "cmdIndietro", 0, "3", true},
        {1, "", "cmdPrimo", 1, "1", false},   {1, "", "cmdUltimo", 1, "1", false},
        {1, "", "cmdAvanti", 1, "1", false},  {1, "", "cmdIndietro", 1, "1", false},
        {1, "1", "cmdPrimo", 1, "1", false},  {1, "1", "cmdUltimo", 1, "1", false},
        {1, "1", "cmdAvanti", 0, "1", false}, {1, "1", "cmdIndietro", 0, "1", false},
        {3, "", "cmdPrimo", 1, "1", false},   {3, "", "cmdUltimo", 3, "3", false},
        {3, "", "cmdAvanti", 1, "1", false},  {3, "", "cmdIndietro", 1, "1", false},
        {3, "1", "cmdPrimo", 1, "1", false},  {3, "1", "cmdUltimo", 3, "3", false},
        {3, "1", "cmdAvanti", 2, "2", false}, {3, "1", "cmdIndietro", 0, "1", false},
        {3, "3", "cmdPrimo", 1, "1", false},  {3, "3", "cmdUltimo", 3, "3", false},
        {3, "3", "cmdAvanti", 0, "3", false}, {3, "3", "cmdIndietro", 2, "2", false},
        {5, "", "cmdPrimo", 1, "1", false},   {5, "", "cmdUltimo", 5, "5", false},
        {5, "", "cmdAvanti", 1, "1", false},  {5, "", "cmdIndietro", 1, "1", false},
        {5, "1", "cmdPrimo", 1, "1", false},  {5, "1", "cmdUltimo", 5, "5", false},
        {5, "1", "cmdAvanti", 2, "2", false}, {5, "1", "cmdIndietro", 0, "1", false},
        {5, "5", "cmdPrimo", 1, "1", false},  {5, "5", "cmdUltimo", 5, "5", false},
        {5, "5", "cmdAvanti", 0, "5", false}, {5, "5", "cmdIndietro", 4, "4", false},
    };
    for (const TRiga& r : righe)
      QTest::addRow("%d records, from '%s', %s", r.conta, r.da, r.comando)
          << r.conta << QString(r.da) << QString(r.comando) << r.mostrata << QString(r.dopo) << r.vuoto;
  }
  void browse() {
    QFETCH(int, conta);
    QFETCH(QString, da);
    QFETCH(QString, comando);
    QFETCH(int, mostrata);
    QFETCH(QString, posizioneDopo);
    QFETCH(bool, vuoto);
    TSchermo s;
    // With conta 0 no archive exists before the command.
    if (conta) CreaArchivio(conta);
    s.C<QLabel>("lblPosizione")->setText(da);
    // Survives only if no record is shown, since every record brings its own note.
    s.C<QLineEdit>("txtNote")->setText("unchanged");
    // Selected beforehand so the check below can see that showing a record keeps the selection.
    s.C<QComboBox>("txtEsito")->setCurrentIndex(1);
    s.C<QLineEdit>("txtNumRef")->setFocus();
    s.Clic(comando.toLatin1());
    QCOMPARE(s.Reg().Testi(), vuoto ? QStringList{kVuoto} : QStringList{});
    // The empty-archive message is an information, not a warning.
    if (vuoto) QCOMPARE(s.Reg().eventi.first().tipo, QString("informazione"));
    QCOMPARE(s.C<QLabel>("lblPosizione")->text(), posizioneDopo);
    QCOMPARE(s.C<QLineEdit>("txtNote")->text(),
             mostrata ? QString("nota %1").arg(mostrata) : QString("unchanged"));
    if (mostrata) {
      QCOMPARE(s.C<QLineEdit>("txtPaziente")->text(), QString("Paziente %1").arg(mostrata));
      // Odd records are ticked, so the tick follows the record shown.
      QCOMPARE(s.C<QCheckBox>("chkAllarme")->isChecked(), mostrata % 2 == 1);
    }
    // Showing a record leaves the focus and the outcome list's selection alone.
    QCOMPARE(QApplication::focusWidget(), s.C<QLineEdit>("txtNumRef"));
    QCOMPARE(s.C<QComboBox>("txtEsito")->currentIndex(), 1);
    // Browsing an empty archive creates it.
    QVERIFY(QFileInfo::exists(s.Archivio()));
    // The file holds exactly conta records: browsing never adds one.
    QCOMPARE(QFileInfo(s.Archivio()).size(), qint64(conta) * qint64(TScheda::kDimensione));
  }

  // Letters that Windows-1252 has and Latin-1 lacks (€ “ ” Œ and the rest of
  // 0x80-0x9F) typed or already stored: saved, browsed back and saved again,
  // the record is the same byte for byte.
  void windows1252LettersSurviveSaveBrowseSave() {
    TSchermo s;
    CreaArchivio(1, [](int, TScheda& r) {
      std::string tutti;  // every byte from 0x80 up, the five undefined ones included
      for (int b = 0x80; b <= 0xFF; ++b) tutti += static_cast<char>(b);
      r.Scrivi(Campo::Commento, tutti);
      r.Scrivi(Campo::Note, "\x80 \x93Nota\x94 \x8C\x9C \x8A\x9A \x8E\x9E \x9F \x85 \x96\x97 \x99 \x89");
    });
    Compila(s.f);
    // These three are emptied and refilled through Digita with letters of the 0x80-0x9F range.
    for (QLineEdit* e :
         {s.C<QLineEdit>("txtPaziente"), s.C<QLineEdit>("txtEsame"), s.C<QLineEdit>("txtCommento")})
      e->clear();
    Digita(s.C<QLineEdit>("txtPaziente"), QString::fromUtf8("Œdipe “Nicolò” €"));
    Digita(s.C<QLineEdit>("txtEsame"), QString::fromUtf8("Glicemia – ‘a digiuno’ …"));
    Digita(s.C<QLineEdit>("txtCommento"), QString::fromUtf8("Costo 5 € – Š ž Ÿ ™ ‰ • † ‡ ƒ ˆ ˜ ‹ ›"));
    s.Clic("cmdSalva");
    QCOMPARE(s.Reg().Testi(), QStringList{kInserita});
    QCOMPARE(s.C<QLabel>("lblPosizione")->text(), QString("2"));
    const TScheda digitata = Leggi(2);
    // Each typed letter is stored as a single Windows-1252 byte.
    QCOMPARE(digitata.Leggi(Campo::Paziente), std::string("\x8C"
                                                          "dipe \x93Nicol\xF2\x94 \x80"));
    QCOMPARE(digitata.Leggi(Campo::Esame), std::string("Glicemia \x96 \x91"
                                                       "a digiuno\x92 \x85"));
    QCOMPARE(
        digitata.Leggi(Campo::Commento),
        std::string("Costo 5 \x80 \x96 \x8A \x9E \x9F \x99 \x89 \x95 \x86 \x87 \x83 \x88 \x98 \x8B \x9B"));

    // Both records as stored: the one written directly and the one saved from the screen.
    const std::string prima[] = {Byte(Leggi(1)), Byte(digitata)};
    // Each record is reached from the other end, so the screen is refilled from the archive before
    // saving.
    for (int n : {1, 2}) {
      // Another record in between, so the screen holds nothing of this one.
      s.Clic(n == 1 ? "cmdUltimo" : "cmdPrimo");
      s.Clic(n == 1 ? "cmdPrimo" : "cmdUltimo");
      QCOMPARE(s.C<QLabel>("lblPosizione")->text(), QString::number(n));
      s.Reg().Svuota();
      s.Clic("cmdSalva");
      QCOMPARE(s.Reg().Testi(), QStringList{kModificata});
      // Saving the browsed record writes back exactly the bytes it was read from.
      QCOMPARE(Byte(Leggi(n)), prima[n - 1]);
    }
    // The screen, left on record 2, shows the typed text again.
    QCOMPARE(s.C<QLineEdit>("txtPaziente")->text(), QString::fromUtf8("Œdipe “Nicolò” €"));
    QCOMPARE(Conta(), 2);
  }

  // A value longer than its edit is shown from its first character, after a
  // browse and after a hand-back through MostraScheda alike.
  void shownValuesStartAtTheirFirstCharacter() {
    TSchermo s;
    // "Inizio " plus 250 characters is longer than any edit's maxLength.
    const std::string lungo(250, 'x');
    CreaArchivio(1, [&](int, TScheda& r) {
      for (Campo c : {Campo::Paziente, Campo::CodFisc, Campo::NumRef, Campo::Esame, Campo::Risultato,
                      Campo::UM, Campo::Rife, Campo::Esito, Campo::Commento, Campo::Firmatario, Campo::Note})
        r.Scrivi(c, "Inizio " + lungo);
    });
    QList<QLineEdit*> campi = {
        s.C<QLineEdit>("txtPaziente"), s.C<QLineEdit>("txtCodFisc"),          s.C<QLineEdit>("txtNumRef"),
        s.C<QLineEdit>("txtEsame"),    s.C<QLineEdit>("txtRisultato"),        s.C<QLineEdit>("txtUM"),
        s.C<QLineEdit>("txtRife"),     s.C<QLineEdit>("txtCommento"),         s.C<QLineEdit>("txtFirmatario"),
        s.C<QLineEdit>("txtNote"),     s.C<QComboBox>("txtEsito")->lineEdit()};
    for (int via = 0; via < 2; ++via) {
      // setText leaves the cursor at the end, so a 0 after showing the record means the screen put
      // it back at the start.
      for (QLineEdit* e : campi) e->setCursorPosition(0);
      if (via == 0)
        s.Clic("cmdPrimo");
      else
        s.f->MostraScheda(Leggi(1), 1);
      for (QLineEdit* e : campi) {
        QVERIFY(e->text().startsWith("Inizio"));
        QVERIFY2(e->cursorPosition() == 0, qPrintable(e->objectName()));
      }
    }
  }

  // Archives of a million records and more: the position shows seven digits whole.
  void positionShowsSevenDigits() {
    TSchermo s;
    s.C<QLabel>("lblPosizione")->setText("8888888");
    const int serve = QFontMetrics(s.C<QLabel>("lblPosizione")->font()).horizontalAdvance("8888888");
    // The label must fit the seven digits with 4 pixels to spare.
    QVERIFY2(serve + 4 <= s.C<QLabel>("lblPosizione")->width(), qPrintable(QString::number(serve)));
  }

  void unknownAlarmKeepsTheTick() {
    TSchermo s;
    CreaArchivio(3, [](int k, TScheda& r) {
      // An alarm value that is neither flag.
      if (k == 2) r.Scrivi(Campo::Allarme, "Fo");
    });
    for (bool spunta : {true, false}) {
      s.C<QCheckBox>("chkAllarme")->setChecked(spunta);
      // Avanti from position 1 shows record 2 without the screen having shown record 1.
      s.C<QLabel>("lblPosizione")->setText("1");
      s.Clic("cmdAvanti");
      QCOMPARE(s.C<QLabel>("lblPosizione")->text(), QString("2"));
      // The tick is left as it was, ticked or not.
      QCOMPARE(s.C<QCheckBox>("chkAllarme")->isChecked(), spunta);
    }
  }

  // --- New, duplicate, erasers ---------------------------------------------

  void newKeepsTheReport() {
    TSchermo s;
    CreaArchivio(2, [](int k, TScheda& r) {
      if (k == 2) {
        r.Scrivi(Campo::UM, "mg/dl");
        r.Scrivi(Campo::Rife, "70-110");
        r.Scrivi(Campo::Commento, "ok");
        r.Scrivi(Campo::Firmatario, "Dott. Bianchi");
        r.Scrivi(Campo::File01, "a.pdf");
        r.Scrivi(Campo::Desc03, "terzo");
        r.Scrivi(Campo::Allarme, kAllarmeSi);
      }
    });
    s.Clic("cmdUltimo");
    // Selected so the check below sees New clear the outcome.
    s.C<QComboBox>("txtEsito")->setCurrentIndex(0);
    s.Clic("cmdNuovo");
    // New keeps the patient, the report fields and the signer; it clears the exam fields, outcome,
    // tick, attachments and position, and moves the focus to the exam.
    const std::pair<QLineEdit*, QString> tenuti[] = {
        {s.C<QLineEdit>("txtPaziente"), "Paziente 2"}, {s.C<QLineEdit>("txtCodFisc"), "RSSMRA80A01H5002"},
        {s.C<QLineEdit>("txtNumRef"), "R2"},           {s.C<QLineEdit>("txtDataRef"), "05/03/2021"},
        {s.C<QLineEdit>("txtData"), "04/03/2021"},     {s.C<QLineEdit>("txtFirmatario"), "Dott. Bianchi"}};
    for (const auto& [e, testo] : tenuti) QCOMPARE(e->text(), testo);
    for (auto* e : {s.C<QLineEdit>("txtEsame"), s.C<QLineEdit>("txtRisultato"), s.C<QLineEdit>("txtUM"),
                    s.C<QLineEdit>("txtRife"), s.C<QLineEdit>("txtCommento"), s.C<QLineEdit>("txtNote")})
      QVERIFY2(e->text().isEmpty(), qPrintable(e->objectName()));
    QVERIFY(s.C<QComboBox>("txtEsito")->currentText().isEmpty());
    QCOMPARE(s.C<QComboBox>("txtEsito")->currentIndex(), -1);
    QVERIFY(!s.C<QCheckBox>("chkAllarme")->isChecked());
    for (auto* l : {s.C<QLabel>("lblFile01"), s.C<QLabel>("lblDesc03"), s.C<QLabel>("lblPosizione")})
      QVERIFY(l->text().isEmpty());
    QCOMPARE(QApplication::focusWidget(), s.C<QLineEdit>("txtEsame"));
    QVERIFY(s.Reg().eventi.isEmpty());

    s.C<QLineEdit>("txtEsame")->setText("Colesterolo");
    s.C<QLineEdit>("txtRisultato")->setText("180");
    s.C<QComboBox>("txtEsito")->setEditText("NELLA NORMA");
    s.Clic("cmdSalva");
    QCOMPARE(s.Reg().Testi(), QStringList{kInserita});
    QCOMPARE(s.C<QLabel>("lblPosizione")->text(), QString("3"));
    // Saved as record 3, with no attachment carried over.
    QCOMPARE(Leggi(3).Leggi(Campo::File01), std::string());
  }

  // On a record never saved Duplicate only warns: the attachment label stays and no archive is
  // created.
  void duplicateOnANewRecordOnlyWarns() {
    TSchermo s;
    Compila(s.f);
    s.C<QLabel>("lblFile02")->setText("b.pdf");
    s.Clic("cmdDuplica");
    QCOMPARE(s.Reg().Testi("avviso"),
             QStringList{
                 QString::fromUtf8("Attenzione: la duplicazione di una scheda può avvenire soltanto dopo che "
                                   "questa è stata inserita in archivio.")});
    QCOMPARE(s.Reg().eventi.size(), 1);
    QCOMPARE(s.C<QLabel>("lblFile02")->text(), QString("b.pdf"));
    QVERIFY(!QFile::exists(s.Archivio()));
  }

  void duplicateThenSaveAppendsACopy() {
    TSchermo s;
    CreaArchivio(4, [](int k, TScheda& r) {
      if (k == 4) {
        r.Scrivi(Campo::File01, "a.pdf");
        r.Scrivi(Campo::Desc01, "primo");
        r.Scrivi(Campo::File02, "b.jpg");
        r.Scrivi(Campo::Desc02, "secondo");
      }
    });
    const std::string originale = Byte(Leggi(4));
    s.Clic("cmdUltimo");
    // Record 4's attachments are on screen before duplicating.
    QCOMPARE(s.C<QLabel>("lblFile02")->text(), QString("b.jpg"));
    s.Clic("cmdDuplica");
    QCOMPARE(s.Reg().Testi("informazione"),
             QStringList{QString::fromUtf8(
                 "E' ora possibile apportare le proprie modifiche alla scheda corrente.\n\r\n\r"
                 "Al termine premere Salva per inserire la scheda in archivio.")});
    // Duplicate focuses the sampling date and clears the position and the attachment names and
    // descriptions, keeping the other fields.
    QCOMPARE(QApplication::focusWidget(), s.C<QLineEdit>("txtData"));
    QVERIFY(s.C<QLabel>("lblPosizione")->text().isEmpty());
    for (auto* l : {s.C<QLabel>("lblFile01"), s.C<QLabel>("lblFile02"), s.C<QLabel>("lblDesc01"),
                    s.C<QLabel>("lblDesc02")})
      QVERIFY(l->text().isEmpty());
    QCOMPARE(s.C<QLineEdit>("txtPaziente")->text(), QString("Paziente 4"));
    QVERIFY(!s.C<QCheckBox>("chkAllarme")->isChecked());

    s.Reg().Svuota();
    s.Clic("cmdSalva");
    QCOMPARE(s.Reg().Testi(), QStringList{kInserita});
    QCOMPARE(s.C<QLabel>("lblPosizione")->text(), QString("5"));
    // Save appends the copy as record 5 and leaves record 4 byte for byte as it was.
    QCOMPARE(Byte(Leggi(4)), originale);
    TScheda copia = Leggi(5);
    QCOMPARE(copia.Leggi(Campo::Paziente), std::string("Paziente 4"));
    QCOMPARE(copia.Leggi(Campo::Note), std::string("nota 4"));
    QCOMPARE(copia.Leggi(Campo::File01), std::string());
    QCOMPARE(copia.Leggi(Campo::Desc02), std::string());
  }

  void erasersThenSave_data() {
    QTest::addColumn<QString>("gomma");
    QTest::addColumn<QString>("fuoco");
    QTest::addColumn<QString>("posizione");  // after the eraser
    QTest::addColumn<QString>("messaggio");
    QTest::addColumn<int>("contaDopo");
    // The patient eraser keeps the position, so Save overwrites record 2 and keeps its attachment;
    // the report eraser clears it, so Save appends record 4.
    QTest::newRow("patient eraser overwrites") << "btnCancellaPaz"
                                               << "txtPaziente"
                                               << "2" << kModificata << 3;
    QTest::newRow("report eraser appends") << "btnCancellaRef"
                                           << "txtNumRef"
                                           << "" << kInserita << 4;
  }
  void erasersThenSave() {
    QFETCH(QString, gomma);
    QFETCH(QString, fuoco);
    QFETCH(QString, posizione);
    QFETCH(QString, messaggio);
    QFETCH(int, contaDopo);
    TSchermo s;
    CreaArchivio(3, [](int k, TScheda& r) {
      if (k == 2) r.Scrivi(Campo::File03, "c.pdf");
    });
    const std::string originale = Byte(Leggi(2));
    // With no position Indietro shows record 1; Avanti then shows record 2.
    s.Clic("cmdIndietro");
    s.Clic("cmdAvanti");
    QCOMPARE(s.C<QLabel>("lblPosizione")->text(), QString("2"));
    s.Clic(gomma.toLatin1());
    QCOMPARE(QApplication::focusWidget(), s.C(fuoco.toLatin1()));
    QCOMPARE(s.C<QLabel>("lblPosizione")->text(), posizione);
    const bool paziente = gomma == "btnCancellaPaz";
    // The patient eraser takes only the patient; the report eraser all but the patient.
    QCOMPARE(s.C<QLineEdit>("txtPaziente")->text().isEmpty(), paziente);
    QCOMPARE(s.C<QLineEdit>("txtCodFisc")->text().isEmpty(), paziente);
    for (auto* e : {s.C<QLineEdit>("txtNumRef"), s.C<QLineEdit>("txtDataRef"), s.C<QLineEdit>("txtData"),
                    s.C<QLineEdit>("txtEsame"), s.C<QLineEdit>("txtNote")})
      QCOMPARE(e->text().isEmpty(), !paziente);
    // The attachment label goes with the report fields: only the report eraser clears it.
    QCOMPARE(s.C<QLabel>("lblFile03")->text().isEmpty(), !paziente);

    Compila(s.f, "Nuovo Paziente");
    s.Clic("cmdSalva");
    QCOMPARE(s.Reg().Testi(), QStringList{messaggio});
    QCOMPARE(Conta(), contaDopo);
    if (paziente) {
      QCOMPARE(Leggi(2).Leggi(Campo::Paziente), std::string("Nuovo Paziente"));
      QCOMPARE(Leggi(2).Leggi(Campo::File03), std::string("c.pdf"));
    } else {
      // Appended: record 2 stays as it was.
      QCOMPARE(Byte(Leggi(2)), originale);
      QCOMPARE(Leggi(4).Leggi(Campo::Paziente), std::string("Nuovo Paziente"));
    }
  }

  // --- Typing, keys, focus -------------------------------------------------

  void fiscalCodeTyping_data() {
    QTest::addColumn<QString>("tasti");
    QTest::addColumn<QString>("atteso");
    QTest::newRow("lower to upper") << "rssmra80a01h501u"
                                    << "RSSMRA80A01H501U";
    QTest::newRow("trailing blank vanishes") << "ab "
                                             << "AB";
    QTest::newRow("leading blank vanishes") << " x"
                                            << "X";
    // Blanks never stay, wherever typed; everything else is upper-cased and kept.
    QTest::newRow("blank in the middle cannot stay") << "ab c"
                                                     << "ABC";
    QTest::newRow("other characters kept") << "a1-b."
                                           << "A1-B.";
  }
  void fiscalCodeTyping() {
    QFETCH(QString, tasti);
    QFETCH(QString, atteso);
    TSchermo s;
    s.C<QLineEdit>("txtCodFisc")->setFocus();
    QTest::keyClicks(s.C<QLineEdit>("txtCodFisc"), tasti);
    QCOMPARE(s.C<QLineEdit>("txtCodFisc")->text(), atteso);
    // The cursor stays at the end of what was typed.
    QCOMPARE(s.C<QLineEdit>("txtCodFisc")->cursorPosition(), atteso.size());
  }

  void enterMovesAlongTheChain() {
    TSchermo s;
    // Enter moves to the next field and wraps from notes to patient. txtData is no start here:
    // Enter in a date field opens the calendar.
    const std::pair<const char*, const char*> catena[] = {
        {"txtPaziente", "txtCodFisc"}, {"txtCodFisc", "txtNumRef"}, {"txtNumRef", "txtDataRef"},
        {"txtEsame", "txtRisultato"},  {"txtRisultato", "txtUM"},   {"txtUM", "txtRife"},
        {"txtRife", "txtEsito"},       {"txtEsito", "txtCommento"}, {"txtCommento", "txtFirmatario"},
        {"txtFirmatario", "txtNote"},  {"txtNote", "txtPaziente"}};
    for (const auto& [da, a] : catena) {
      s.C(da)->setFocus();
      QTest::keyClick(s.C(da), Qt::Key_Return);
      QVERIFY2(QApplication::focusWidget() == s.C(a), da);
    }
    QCOMPARE(s.C<QComboBox>("txtEsito")->count(), 2);  // Enter adds nothing to the outcome list
    // No message and no calendar along the way.
    QVERIFY(s.Reg().eventi.isEmpty());
  }

  void outcomeSelectionClearedOnFocus() {
    TSchermo s;
    s.C<QLineEdit>("txtNote")->setFocus();
    s.C<QComboBox>("txtEsito")->setCurrentIndex(1);
    s.C<QComboBox>("txtEsito")->setFocus();
    // Focusing the outcome drops the selected item but keeps its text in the edit.
    QCOMPARE(s.C<QComboBox>("txtEsito")->currentIndex(), -1);
    QCOMPARE(s.C<QComboBox>("txtEsito")->currentText(), QString("FUORI NORMA"));
  }

  void outcomeKeepsFreeTextAsTyped() {
    TSchermo s;
    QCOMPARE(s.C<QComboBox>("txtEsito")->currentText(), QString());
    s.C<QComboBox>("txtEsito")->setFocus();
    QTest::keyClicks(s.C<QComboBox>("txtEsito")->lineEdit(), "fuori");
    QTest::keyClick(s.C<QComboBox>("txtEsito")->lineEdit(), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), s.C<QLineEdit>("txtCommento"));
    // The free text stays as typed, not completed to an item, and Enter moves on to the comment.
    QCOMPARE(s.C<QComboBox>("txtEsito")->currentText(), QString("fuori"));
    QCOMPARE(s.C<QComboBox>("txtEsito")->currentIndex(), -1);
  }

  void tabOrder() {
    TSchermo s;
    // chkAllarme sits between notes and patient, and Tab comes back round to txtNumRef.
    const char* ordine[] = {"txtNumRef", "txtDataRef", "txtData",     "txtEsame",    "txtRisultato",
                            "txtUM",     "txtRife",    "txtEsito",    "txtCommento", "txtFirmatario",
                            "txtNote",   "chkAllarme", "txtPaziente", "txtCodFisc",  "txtNumRef"};
    s.C<QLineEdit>("txtNumRef")->setFocus();
    for (const char* nome : ordine) {
      QVERIFY2(QApplication::focusWidget() == s.C(nome), nome);
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    QVERIFY(s.Reg().eventi.isEmpty());  // Tab in a date field opens no picker
  }

  void dateFieldKeys_data() {
    QTest::addColumn<QString>("campo");
    QTest::addColumn<int>("tasto");
    QTest::addColumn<bool>("apre");
    // In both date fields Backspace and Delete empty the field; the other keys listed open the
    // calendar and keep the text.
    for (const char* campo : {"txtDataRef", "txtData"}) {
      QTest::addRow("%s Backspace", campo) << campo << int(Qt::Key_Backspace) << false;
      QTest::addRow("%s Delete", campo) << campo << int(Qt::Key_Delete) << false;
      QTest::addRow("%s letter", campo) << campo << int(Qt::Key_A) << true;
      QTest::addRow("%s Enter", campo) << campo << int(Qt::Key_Return) << true;
      QTest::addRow("%s Space", campo) << campo << int(Qt::Key_Space) << true;
    }
  }
  void dateFieldKeys() {
    QFETCH(QString, campo);
    QFETCH(int, tasto);
    QFETCH(bool, apre);
    TSchermo s;
    auto* e = s.C<QLineEdit>(campo.toLatin1());
    e->setText("05/03/2021");
    e->setFocus();
    QTest::keyClick(e, Qt::Key(tasto));
    // The calendar's object name is logged when it opens modally.
    QCOMPARE(s.Reg().Testi("modale"), apre ? QStringList{"frmCalendario"} : QStringList{});
    QCOMPARE(e->text(), apre ? QString("05/03/2021") : QString());
    QCOMPARE(QApplication::focusWidget(), e);
  }

  void datePickerImportsIntoTheField() {
    TSchermo s;
    s.C<QLineEdit>("txtData")->setText("01/01/2020");
    s.Reg().suModale = [&](QDialog* d) {
      auto* cal = qobject_cast<TfrmCalendario*>(d);
      // The calendar opens on today, not on the date in the field.
      QCOMPARE(Controllo<QCalendarWidget>(cal, "calAppuntamenti")->selectedDate(), QDate::currentDate());
      Controllo<QCalendarWidget>(cal, "calAppuntamenti")->setSelectedDate(QDate(2021, 3, 5));
      Controllo<QPushButton>(cal, "btnImportaData")->click();
    };
    QTest::keyClick(s.C<QLineEdit>("txtData"), Qt::Key_X);
    // Importing writes the chosen date as dd/MM/yyyy into the field that asked, here txtData;
    // txtDataRef stays empty.
    QCOMPARE(s.C<QLineEdit>("txtData")->text(), QString("05/03/2021"));
    QCOMPARE(s.C<QLineEdit>("txtDataRef")->text(), QString());
  }

  // The report date's picker fills the report date; a picker left with
  // Annulla fills nothing.
  void datePickerFillsTheFieldThatAsked() {
    TSchermo s;
    s.C<QLineEdit>("txtData")->setText("01/01/2020");
    // Read when each picker opens: the first imports, the second is cancelled.
    bool importa = true;
    s.Reg().suModale = [&](QDialog* d) {
      auto* cal = qobject_cast<TfrmCalendario*>(d);
      Controllo<QCalendarWidget>(cal, "calAppuntamenti")->setSelectedDate(QDate(2021, 3, 5));
      Controllo<QPushButton>(cal, importa ? "btnImportaData" : "btnAnnulla")->click();
    };
    // A digit opens the picker from the report date; Enter opens it from the sampling date.
    QTest::keyClick(s.C<QLineEdit>("txtDataRef"), Qt::Key_5);
    importa = false;
    QTest::keyClick(s.C<QLineEdit>("txtData"), Qt::Key_Return);
    QCOMPARE(s.C<QLineEdit>("txtDataRef")->text(), QString("05/03/2021"));
    QCOMPARE(s.C<QLineEdit>("txtData")->text(), QString("01/01/2020"));
    QVERIFY(s.f->findChildren<QDialog*>().isEmpty());  // destroyed on return
  }

  void fiscalCodeButtonRoutes_data() {
    QTest::addColumn<QString>("codice");
    QTest::addColumn<QString>("schermata");
    QTest::addColumn<QString>("testo");
    // Blanks trimmed to nothing open frmCodFisc with an empty code.
    QTest::newRow("blank") << "   "
                           << "frmCodFisc"
                           << "";
    // Trimmed to digits only, the code goes to frmPartitaIva instead.
    QTest::newRow("digits only") << " 01234567890"
                                 << "frmPartitaIva"
                                 << "01234567890";
    QTest::newRow("fiscal code") << "RSSMRA80A01H501U"
                                 << "frmCodFisc"
                                 << "RSSMRA80A01H501U";
    // One letter among the digits is enough for frmCodFisc.
    QTest::newRow("digits and a letter") << "0123456789X"
                                         << "frmCodFisc"
                                         << "0123456789X";
  }
  void fiscalCodeButtonRoutes() {
    QFETCH(QString, codice);
    QFETCH(QString, schermata);
    QFETCH(QString, testo);
    TSchermo s;
    s.C<QLineEdit>("txtCodFisc")->setText(codice);
    QString visto;
    s.Reg().suModale = [&](QDialog* d) {
      // Whichever screen opened, its edit's text is what it received.
      if (auto* c = qobject_cast<TfrmCodFisc*>(d)) visto = Controllo<QLineEdit>(c, "txtCodFisc")->text();
      if (auto* p = qobject_cast<TfrmPartitaIva*>(d))
        visto = Controllo<QLineEdit>(p, "txtPartitaIva")->text();
      // Rejected so the modal call returns; the record screen's code keeps its text either way.
      d->reject();
    };
    s.Clic("btnCodFisc");
    QCOMPARE(s.Reg().Testi("modale"), QStringList{schermata});
    QCOMPARE(visto, testo);
    QCOMPARE(s.C<QLineEdit>("txtCodFisc")->text(), codice);
    QVERIFY(s.f->findChildren<QDialog*>().isEmpty());
  }

  void guideShowsTheRecordParagraphs() {
    TSchermo s;
    QString titolo, testo;
    s.Reg().suModale = [&](QDialog* d) {
      auto* g = qobject_cast<TfrmGuida*>(d);
      titolo = Controllo<QLabel>(g, "lblTitolo")->text();
      testo = Controllo<QPlainTextEdit>(g, "txtGuida")->toPlainText();
      d->reject();
    };
    s.Clic("cmdGuida");
    QPlainTextEdit atteso;
    // Paragraphs 1 to 10 of the guide, joined and passed through a plain-text edit so both sides
    // are compared in the same form.
    atteso.setPlainText(TestiGuida::Unisci(TestiGuida::Paragrafi().mid(1, 10)));
    QCOMPARE(titolo, QString("App Analisi Cliniche"));
    QCOMPARE(testo, atteso.toPlainText());
  }

  void hoverHints_data() {
    QTest::addColumn<QString>("controllo");
    QTest::addColumn<QString>("suggerimento");
    auto u = [](const char* s) { return QString::fromUtf8(s); };
    // Both date fields share this hint.
    const char* data =
        "Fai clic su questo campo e premi un tasto qualsiasi per importare una data dal calendario.";
    const std::pair<const char*, const char*> righe[] = {
        {"cmdNuovo", "Prepara la schermata per la registrazione di una nuova scheda."},
        {"cmdDuplica",
         "Prepara la schermata per la registrazione di una nuova scheda duplicando i dati correnti."},
        {"cmdSalva", "Salva la scheda corrente in archivio."},
        {"cmdTrova", "Trova una scheda in archivio."},
        {"cmdFile", "Allega file alla scheda corrente."},
        {"cmdStampa", "Stampa la scheda corrente."},
        {"cmdPrimo", "Visualizza la prima scheda in archivio."},
        {"cmdIndietro", "Visualizza la scheda precedente in archivio."},
        {"cmdAvanti", "Visualizza la scheda successiva in archivio."},
        {"cmdUltimo", "Visualizza l'ultima scheda in archivio."},
        {"cmdEsporta", "Esporta le schede in archivio in un file di Microsoft Excel."},
        {"cmdListino",
         "Visualizza il riepilogo degli esami clinici che hanno restituito risultati allarmanti."},
        {"cmdGuida", "Visualizza la guida in linea."},
        {"cmdEsci", "Esci dalla schermata di lavoro corrente."},
        {"cmdImportaReferto",
         "Importa referto PDF: legge gli esami di un referto del laboratorio e, dopo la "
         "verifica, li inserisce in archivio."},
        {"btnCancellaPaz", "Cancella i campi riguardanti il nome e il codice fiscale del paziente."},
        {"btnCodFisc", "Controlla il codice fiscale."},
        {"btnCancellaRef",
         "Cancella tutti i campi della scheda corrente ad eccezione dei dati del paziente."},
        {"btnImpEsame", "Importa i dati dall'elenco personalizzato di esami frequenti."},
        {"btnEsamiFrequenti",
         "Gestisci un elenco personalizzato di esami frequenti per compilare velocemente le schede delle "
         "analisi."},
        {"chkAllarme",
         "Spunta questa casella per indicare che  l'esame clinico ha restituito un risultato allarmante."},
        {"txtDataRef", data},
        {"txtData", data}};
    for (const auto& [nome, testo] : righe) QTest::newRow(nome) << QString(nome) << u(testo);
  }
  void hoverHints() {
    QFETCH(QString, controllo);
    QFETCH(QString, suggerimento);
    TSchermo s;
    // Entering the control shows its hint; entering txtEsame, which has none, keeps it; entering
    // the patient panel, or the screen after the control, empties the strip.
    Entra(s.C(controllo.toLatin1()));
    QCOMPARE(s.C<QLabel>("panInfo")->text(), suggerimento);
    Entra(s.C<QLineEdit>("txtEsame"));  // no hint of its own: the strip stays
    QCOMPARE(s.C<QLabel>("panInfo")->text(), suggerimento);
    Entra(s.C("panPaziente"));
    QVERIFY(s.C<QLabel>("panInfo")->text().isEmpty());
    Entra(s.C(controllo.toLatin1()));
    Entra(s.f);
    QVERIFY(s.C<QLabel>("panInfo")->text().isEmpty());
  }

  void movingBackOntoTheBackgroundEmptiesTheStrip() {
    TSchermo s;
    auto* pannello = s.C("panPaziente");
    // A plain mouse move over the patient panel, at a point in the panel's own coordinates.
    auto muovi = [&](QPoint p) {
      QMouseEvent e(QEvent::MouseMove, p, pannello->mapToGlobal(p), Qt::NoButton, Qt::NoButton,
                    Qt::NoModifier);
      QApplication::sendEvent(pannello, &e);
    };
    Entra(s.C<QToolButton>("btnCodFisc"));
    muovi(s.C<QToolButton>("btnCodFisc")->geometry().center());  // still over the button
    QCOMPARE(s.C<QLabel>("panInfo")->text(), QString("Controlla il codice fiscale."));
    muovi(QPoint(40, 26));  // over the caption "Paziente:", which lets the pointer through
    QVERIFY(s.C<QLabel>("panInfo")->text().isEmpty());
  }

  void exportOpensTheExportScreenOnTheArchive() {
    TSchermo s;
    CreaArchivio(2);
    int righe = 0;
    s.Reg().suModale = [&](QDialog* d) {
      // One grid row for each of the two records.
      righe = Controllo<QTableView>(d, "grdRecords")->model()->rowCount();
      // The export screen is a child of the record screen.
      QCOMPARE(d->parentWidget(), s.f);
      d->reject();
    };
    s.Clic("cmdEsporta");
    QCOMPARE(s.Reg().Testi(), QStringList{"frmExpAnalisi"});
    QCOMPARE(righe, 2);
    QVERIFY(s.f->findChildren<QDialog*>().isEmpty());
  }

  void everyCommandOpensItsScreen() {
    const std::pair<const char*, const char*> comandi[] = {
        {"cmdTrova", "frmTrovaAnalisi"},       {"cmdFile", "frmAllegaCartella"},
        {"cmdStampa", "frmStampaAnalisi"},     {"cmdEsporta", "frmExpAnalisi"},
        {"cmdListino", "frmAllarmanti"},       {"btnImpEsame", "frmImportaPresc"},
        {"btnEsamiFrequenti", "frmListaPresc"}};
    TSchermo s;
    for (const auto& [comando, schermata] : comandi) {
      // The log is emptied each time, so each command logs exactly its own screen's name.
      s.Reg().Svuota();
      s.Clic(comando);
      QCOMPARE(s.Reg().Testi(), QStringList{QString::fromLatin1(schermata)});
      // The screen is a fresh instance, gone once it closed.
      QVERIFY(s.f->findChildren<QDialog*>().isEmpty());
    }
  }

  void closingReturnsToTheMenuAndReopensEmpty_data() {
    QTest::addColumn<bool>("comandoEsci");
    QTest::newRow("close box") << false;
    QTest::newRow("cmdEsci") << true;
  }
  void closingReturnsToTheMenuAndReopensEmpty() {
    QFETCH(bool, comandoEsci);
    TSchermo s;
    CreaArchivio(2);
    s.Clic("cmdUltimo");
    // State left on screen before closing: a shown record, a description, a selected outcome and a
    // hint.
    s.C<QLabel>("lblDesc01")->setText("x");
    s.C<QComboBox>("txtEsito")->setCurrentIndex(1);
    Entra(s.C<QToolButton>("cmdNuovo"));
    if (comandoEsci)
      s.Clic("cmdEsci");
    else
      s.f->close();
    // Closing either way shows the start screen and asks nothing.
    QVERIFY(Schermate::Avvio()->isVisible());
    QVERIFY(!s.f->isVisible());
    QVERIFY(s.Reg().eventi.isEmpty());

    Schermate::Avvio()->hide();
    s.f->show();
    QApplication::setActiveWindow(s.f);
    // Reopened, the screen is as new: empty edits and labels, no outcome, no tick, focus on the
    // patient.
    for (auto* e : s.f->findChildren<QLineEdit*>())
      QVERIFY2(e->text().isEmpty(), qPrintable(e->objectName()));
    QCOMPARE(s.C<QComboBox>("txtEsito")->currentIndex(), -1);
    QVERIFY(!s.C<QCheckBox>("chkAllarme")->isChecked());
    QVERIFY(s.C<QLabel>("lblDesc01")->text().isEmpty());
    QVERIFY(s.C<QLabel>("lblPosizione")->text().isEmpty());
    QCOMPARE(QApplication::focusWidget(), s.C<QLineEdit>("txtPaziente"));
  }
};

SORBATEL_TEST_SCHERMO(TestAnalisiCliniche)
#include "AnalisiCliniche.moc"
