/*
 * Tests the request screen for the summary of exam results, which is reached from the start menu
 * and opens the results view as a modal dialog. TSchermo starts from a fresh environment, opens
 * the screen through the start menu and makes it the active window so that focus checks hold.
 * Pressing Visualizza riepilogo checks year, fiscal code, start day and month, end day and month,
 * then whether each date exists and the order of the two dates. The first failing check shows a
 * single box and moves the focus. The registry hooks suMessaggio and suModale run while a box or
 * the view is up, and let the tests look at the screen state at that moment.
 */
#include "summary/MenuRiepLavoro.h"

#include <QtTest>
#include <QtWidgets>

#include "app/Avvio.h"
#include "app/Schermate.h"
#include "checks/CodFisc.h"
#include "checks/PartitaIVA.h"
#include "summary/RiepLavoro.h"
#include "support/Ambiente.h"
#include "support/Schermi.h"
#include "widgets/ImmagineAttiva.h"

namespace {
using Piattaforma::TEvento;

QString u(const char* s) { return QString::fromUtf8(s); }

// Computed once when the tests load: the year the screen is expected to offer by default.
const QString kAnnoCorrente = QDate::currentDate().toString("yyyy");
// Second part of each invalid-date message, appended after the date-specific sentence.
const QString kDataValida =
    u("\n\r\n\rPer poter visualizzare il riepilogo è necessario indicare una data valida.");

// The request screen entered from the start menu, in a fresh program folder.
struct TSchermo {
  TAmbiente amb;
  // The screen's single instance; the constructor reaches it through the start menu's second
  // button.
  TfrmMenuRiepLavoro* f = Schermate::MenuRiepLavoro();
  TSchermo() {
    Schermate::Avvio()->show();
    QTest::mouseClick(Controllo<QWidget>(Schermate::Avvio(), "btnApp02"), Qt::LeftButton);
    // Makes the screen the active window, so that focusWidget reports its fields while the tests
    // run.
    QApplication::setActiveWindow(f);
  }
  Piattaforma::TRegistratore& Reg() { return amb.Reg(); }
  // Shortcut for looking up a named control on the screen; the control type defaults to QWidget.
  template <typename T = QWidget>
  T* C(const char* nome) const {
    return Controllo<T>(f, nome);
  }
};

// findText gives -1 when the text is not in the list, and that clears the selection.
void Scegli(QComboBox* c, const QString& voce) { c->setCurrentIndex(c->findText(voce)); }

// The year is replaced with key events rather than setText, so the field's filter and the year
// labels react as they would to typing.
void ScriviAnno(TfrmMenuRiepLavoro* f, const QString& anno) {
  Controllo<QLineEdit>(f, "txtAnno")->setFocus();
  Controllo<QLineEdit>(f, "txtAnno")->selectAll();
  QTest::keyClick(Controllo<QLineEdit>(f, "txtAnno"), Qt::Key_Delete);
  QTest::keyClicks(Controllo<QLineEdit>(f, "txtAnno"), anno);
}

// A request that passes every check: 2024, 01 Gennaio to 31 Dicembre.
void Compila(TfrmMenuRiepLavoro* f) {
  ScriviAnno(f, "2024");
  Controllo<QLineEdit>(f, "txtCodFisc")->setText("RSSMRA80A01H501U");
  Scegli(Controllo<QComboBox>(f, "txtGiornoInizio"), "01");
  Scegli(Controllo<QComboBox>(f, "txtMeseInizio"), "Gennaio");
  Scegli(Controllo<QComboBox>(f, "txtGiornoFine"), "31");
  Scegli(Controllo<QComboBox>(f, "txtMeseFine"), "Dicembre");
}
}  // namespace

class TestMenuRiepLavoro : public QObject {
  Q_OBJECT
 private slots:
  void opensFromTheStartMenuEmptyOnTheCurrentYear() {
    TSchermo s;
    QVERIFY(s.f->isVisible());
    // The request screen opens maximised and replaces the start menu on screen.
    QVERIFY(s.f->windowState() & Qt::WindowMaximized);
    QVERIFY(!Schermate::Avvio()->isVisible());
    QCOMPARE(s.f->windowTitle(), QString(" Sorbatel - Riepilogo Risultati Esami"));
    // The view's start-up instance stays hidden; views are opened afresh.
    QCOMPARE(Schermate::RiepLavoro()->windowTitle(), QString(" Sorbatel - Riepilogo Risultati Esami"));
    QVERIFY(!Schermate::RiepLavoro()->isVisible());
    QCOMPARE(QLocale().language(), QLocale::Italian);
    const std::pair<QLineEdit*, int> lunghezze[] = {
        {Controllo<QLineEdit>(s.f, "txtAnno"), 4},
        {Controllo<QLineEdit>(s.f, "txtCodFisc"), 16},
        {Controllo<QLineEdit>(s.f, "txtEsame"), 120},
        {Controllo<QComboBox>(s.f, "txtGiornoInizio")->lineEdit(), 2},
        {Controllo<QComboBox>(s.f, "txtGiornoFine")->lineEdit(), 2},
        {Controllo<QComboBox>(s.f, "txtMeseInizio")->lineEdit(), 9},
        {Controllo<QComboBox>(s.f, "txtMeseFine")->lineEdit(), 9}};
    // Each limit is the longest valid value, e.g. 4 for the year, 16 for the fiscal code and 9 for
    // Settembre.
    for (const auto& [e, n] : lunghezze) QCOMPARE(e->maxLength(), n);
    for (QComboBox* g :
         {Controllo<QComboBox>(s.f, "txtGiornoInizio"), Controllo<QComboBox>(s.f, "txtGiornoFine")}) {
      QCOMPARE(g->count(), 31);
      QCOMPARE(g->itemText(0), QString("01"));
      QCOMPARE(g->itemText(30), QString("31"));
    }
    for (QComboBox* m :
         {Controllo<QComboBox>(s.f, "txtMeseInizio"), Controllo<QComboBox>(s.f, "txtMeseFine")}) {
      QCOMPARE(m->count(), 12);
      QCOMPARE(m->itemText(0), QString("Gennaio"));
      QCOMPARE(m->itemText(8), QString("Settembre"));
    }
    QCOMPARE(Controllo<QGroupBox>(s.f, "grpDataInizio")->title(), QString(" Data inizio intervallo: "));
    QCOMPARE(Controllo<QGroupBox>(s.f, "grpDataFine")->title(), QString(" Data fine intervallo: "));
    QCOMPARE(Controllo<QLabel>(s.f, "titEsecutore")->text(), QString("Codice fiscale paziente:"));
    QCOMPARE(Controllo<QLabel>(s.f, "lblCodFisc")->text(), QString("Esame:"));
    QCOMPARE(Controllo<QPushButton>(s.f, "btnVisualizza")->text(), QString("Visualizza riepilogo"));
    QCOMPARE(Controllo<QLabel>(s.f, "lblAttendere")->text(),
             QString("Caricamento riepilogo in corso. Attendere..."));
    QVERIFY(!Controllo<QLabel>(s.f, "lblAttendere")->isVisible() &&
            !Controllo<QLabel>(s.f, "lblDataInizio")->isVisible() &&
            !Controllo<QLabel>(s.f, "lblDataFine")->isVisible());

    QCOMPARE(Controllo<QLineEdit>(s.f, "txtAnno")->text(), kAnnoCorrente);
    QCOMPARE(Controllo<QLabel>(s.f, "lblAnnoInizio")->text(), kAnnoCorrente);
    QCOMPARE(Controllo<QLabel>(s.f, "lblAnnoFine")->text(), kAnnoCorrente);
    // On opening, the year is already filled in, so the focus starts on the fiscal code.
    QCOMPARE(QApplication::focusWidget(), Controllo<QLineEdit>(s.f, "txtCodFisc"));

    // Leaving and coming back forgets the request.
    Compila(s.f);
    Controllo<QLineEdit>(s.f, "txtEsame")->setText("Glicemia");
    QTest::mouseClick(Controllo<QPushButton>(s.f, "btnEsci"), Qt::LeftButton);
    QVERIFY(!s.f->isVisible());
    QVERIFY(Schermate::Avvio()->isVisible());
    // Coming back through the start menu's picture must reset every field and selector. Only the
    // year is filled again, with the current year.
    QTest::mouseClick(Controllo<QWidget>(Schermate::Avvio(), "imgApp02"), Qt::LeftButton);
    QVERIFY(s.f->isVisible());
    QCOMPARE(Controllo<QLineEdit>(s.f, "txtAnno")->text(), kAnnoCorrente);
    QCOMPARE(Controllo<QLabel>(s.f, "lblAnnoFine")->text(), kAnnoCorrente);
    for (QLineEdit* e : {Controllo<QLineEdit>(s.f, "txtCodFisc"), Controllo<QLineEdit>(s.f, "txtEsame")})
      QVERIFY(e->text().isEmpty());
    for (QComboBox* c :
         {Controllo<QComboBox>(s.f, "txtGiornoInizio"), Controllo<QComboBox>(s.f, "txtMeseInizio"),
          Controllo<QComboBox>(s.f, "txtGiornoFine"), Controllo<QComboBox>(s.f, "txtMeseFine")}) {
      QVERIFY(c->currentText().isEmpty());
      // Empty text alone is not enough: the selector must also have no current index.
      QCOMPARE(c->currentIndex(), -1);
    }
    // The close box leaves the same way.
    s.f->close();
    QVERIFY(!s.f->isVisible() && Schermate::Avvio()->isVisible());
    QVERIFY(s.Reg().eventi.isEmpty());
  }

  // --- Visualizza riepilogo -------------------------------------------------

  void requestChecks() {
    using F = TfrmMenuRiepLavoro;
    // Clears both the selection and the editable text, so the selector is empty in both senses.
    auto svuota = [](QComboBox* c) {
      c->setCurrentIndex(-1);
      c->setEditText(QString());
    };
    // Leaves only the year, so the first case shows that the year check comes before all the
    // others.
    auto soloAnno = [&](F* f, const QString& anno) {
      ScriviAnno(f, anno);
      Controllo<QLineEdit>(f, "txtCodFisc")->clear();
      for (QComboBox* c :
           {Controllo<QComboBox>(f, "txtGiornoInizio"), Controllo<QComboBox>(f, "txtMeseInizio"),
            Controllo<QComboBox>(f, "txtGiornoFine"), Controllo<QComboBox>(f, "txtMeseFine")})
        svuota(c);
    };
    auto intervallo = [](F* f, const char* gi, const char* mi, const char* gf, const char* mf) {
      Scegli(Controllo<QComboBox>(f, "txtGiornoInizio"), gi);
      Scegli(Controllo<QComboBox>(f, "txtMeseInizio"), mi);
      Scegli(Controllo<QComboBox>(f, "txtGiornoFine"), gf);
      Scegli(Controllo<QComboBox>(f, "txtMeseFine"), mf);
    };
    const QString a = "avviso", m = "messaggio";
    const QString cascata = u(" selezionandolo dall'elenco a cascata.");
    const struct {
      const char* nome;
      // Applied after Compila, so every case starts from the valid 2024 request.
      std::function<void(F*)> ritocco;  // applied to a valid request
      // avviso marks a missing or badly sized field, messaggio a date that does not exist or a
      // reversed range.
      QString tipo;                     // kind of box; empty: the view opens
      QString messaggio;
      const char* fuoco;     // nullptr: the focus stays where it was
      QString inizio, fine;  // lblDataInizio and lblDataFine afterwards
    } casi[] = {
        {"three-digit year, nothing else given", [&](F* f) { soloAnno(f, "202"); }, a,
         u("Attenzione: indicare l'anno solare utilizzando quattro cifre."), "txtAnno", "", ""},
        {"three-digit year, the rest valid", [](F* f) { ScriviAnno(f, "202"); }, a,
         u("Attenzione: indicare l'anno solare utilizzando quattro cifre."), "txtAnno", "", ""},
        {"empty code before a missing day",
         [&](F* f) {
           Controllo<QLineEdit>(f, "txtCodFisc")->clear();
           svuota(Controllo<QComboBox>(f, "txtGiornoInizio"));
           svuota(Controllo<QComboBox>(f, "txtMeseFine"));
         },
         a, u("Attenzione: indicare il codice fiscale del paziente."), "txtCodFisc", "", ""},
        {"code of blanks", [](F* f) { Controllo<QLineEdit>(f, "txtCodFisc")->setText("   "); }, a,
         u("Attenzione: indicare il codice fiscale del paziente."), "txtCodFisc", "", ""},
        {"15-character code", [](F* f) { Controllo<QLineEdit>(f, "txtCodFisc")->setText("RSSMRA80A01H501"); },
         a, u("Attenzione: indicare il codice fiscale del paziente utilizzando 16 caratteri alfanumerici."),
         "txtCodFisc", "", ""},
        {"no start day, no end month",
         [&](F* f) {
           svuota(Controllo<QComboBox>(f, "txtGiornoInizio"));
           svuota(Controllo<QComboBox>(f, "txtMeseFine"));
         },
         a, u("Attenzione: indicare il giorno di inizio intervallo") + cascata, "txtGiornoInizio", "", ""},
        {"no start month", [&](F* f) { svuota(Controllo<QComboBox>(f, "txtMeseInizio")); }, a,
         u("Attenzione: indicare il mese di inizio intervallo") + cascata, "txtMeseInizio", "", ""},
        {"no end day", [&](F* f) { svuota(Controllo<QComboBox>(f, "txtGiornoFine")); }, a,
         u("Attenzione: indicare il giorno di fine intervallo") + cascata, "txtGiornoFine", "", ""},
        {"no end month", [&](F* f) { svuota(Controllo<QComboBox>(f, "txtMeseFine")); }, a,
         u("Attenzione: indicare il mese di fine intervallo") + cascata, "txtMeseFine", "", ""},
        {"31 April", [&](F* f) { intervallo(f, "31", "Aprile", "30", "Maggio"); }, m,
         u("Attenzione: la data 31/04/2024 di inizio intervallo non esiste.") + kDataValida,
         "txtGiornoInizio", "31/04/2024", ""},
        {"29 February 2023",
         [&](F* f) {
           // 2023 is not a leap year, so the start passes and shows 01/01/2023, while the end
           // 29/02/2023 is reported and its field gets the focus.
           ScriviAnno(f, "2023");
           intervallo(f, "01", "Gennaio", "29", "Febbraio");
         },
         m, u("Attenzione: la data 29/02/2023 di fine intervallo non esiste.") + kDataValida, "txtGiornoFine",
         "01/01/2023", "29/02/2023"},
        {"reversed", [&](F* f) { intervallo(f, "15", "Marzo", "10", "Marzo"); }, m,
         u("Attenzione: la data di fine intervallo (10/03/2024) non può essere anteriore a quella di inizio "
           "intervallo (15/03/2024).\n\r\n\rPer poter visualizzare il riepilogo è necessario indicare un "
           "intervallo "
           "di tempo valido."),
         nullptr, "15/03/2024", "10/03/2024"},
        {"whole year", [](F*) {}, "", "", nullptr, "01/01/2024", "31/12/2024"},
        {"29 February 2024", [&](F* f) { intervallo(f, "01", "Gennaio", "29", "Febbraio"); }, "", "", nullptr,
         "01/01/2024", "29/02/2024"},
        {"one day", [&](F* f) { intervallo(f, "15", "Marzo", "15", "Marzo"); }, "", "", nullptr, "15/03/2024",
         "15/03/2024"},
        {"wrong check character",
         [](F* f) { Controllo<QLineEdit>(f, "txtCodFisc")->setText("RSSMRA80A01H501X"); }, "", "", nullptr,
         "01/01/2024", "31/12/2024"},
    };
    for (const auto& c : casi) {
      // Each case gets a fresh environment and a fresh screen state, so boxes and focus do not
      // carry over.
      TSchermo s;
      Compila(s.f);
      c.ritocco(s.f);
      // Stale label text shows whether the labels are really rewritten, or emptied, by each
      // request.
      Controllo<QLabel>(s.f, "lblDataInizio")->setText("old");
      Controllo<QLabel>(s.f, "lblDataFine")->setText("old");
      // The focus is placed away from the button, so any later focus is known to come from the
      // click or from the fault handling.
      Controllo<QLineEdit>(s.f, "txtEsame")->setFocus();
      QWidget* fuocoAlBox = nullptr;
      bool attendereAlBox = false;
      s.Reg().suMessaggio = [&](const TEvento&) {
        fuocoAlBox = QApplication::focusWidget();
        attendereAlBox = Controllo<QLabel>(s.f, "lblAttendere")->isVisible();
      };
      QString visto;
      bool attendereAllaVista = false;
      // The view is rejected at once. The hook keeps the interval the view shows and whether the
      // wait label was still up at that moment.
      s.Reg().suModale = [&](QDialog* d) {
        visto = Controllo<QLabel>(d, "lblIntervallo")->text();
        attendereAllaVista = Controllo<QLabel>(s.f, "lblAttendere")->isVisible();
        d->reject();
      };
      // A press of the mouse shows the wait label before the checks run.
      QTest::mousePress(Controllo<QPushButton>(s.f, "btnVisualizza"), Qt::LeftButton);
      QVERIFY2(Controllo<QLabel>(s.f, "lblAttendere")->isVisible(), c.nome);
      QTest::mouseRelease(Controllo<QPushButton>(s.f, "btnVisualizza"), Qt::LeftButton);

      QVERIFY2(Controllo<QLabel>(s.f, "lblDataInizio")->text() == c.inizio, c.nome);
      QVERIFY2(Controllo<QLabel>(s.f, "lblDataFine")->text() == c.fine, c.nome);
      // The wait label is gone again once the checks and any box or view are done.
      QVERIFY2(!Controllo<QLabel>(s.f, "lblAttendere")->isVisible(), c.nome);
      if (c.tipo.isEmpty()) {
        QVERIFY2(s.Reg().Testi() == QStringList{"frmRiepLavoro"}, c.nome);
        QVERIFY2(attendereAllaVista, c.nome);
        // The view's interval label joins the two dates with runs of three blanks, e.g. Dal
        // 01/01/2024   al   31/12/2024.
        QVERIFY2(visto == u("Dal   ") + c.inizio + u("   al   ") + c.fine, c.nome);
        // The view is not left behind as a child of the request screen.
        QVERIFY2(s.f->findChildren<QDialog*>().isEmpty(), c.nome);
        continue;
      }
      QVERIFY2(s.Reg().eventi.size() == 1, c.nome);
      QVERIFY2(s.Reg().eventi.first().tipo == c.tipo, c.nome);
      QVERIFY2(s.Reg().eventi.first().testo == c.messaggio, qPrintable(s.Reg().eventi.first().testo));
      QVERIFY2(attendereAlBox, c.nome);
      // The click put the focus on the button; a fault moves it on once its box is gone.
      QVERIFY2(fuocoAlBox == Controllo<QPushButton>(s.f, "btnVisualizza"), c.nome);
      QVERIFY2(QApplication::focusWidget() ==
                   (c.fuoco ? s.C(c.fuoco) : Controllo<QPushButton>(s.f, "btnVisualizza")),
               c.nome);
    }
  }

  void keyboardActivationShowsNoWaitLabel() {
    TSchermo s;
    Compila(s.f);
    bool attendere = true;
    s.Reg().suModale = [&](QDialog* d) {
      attendere = Controllo<QLabel>(s.f, "lblAttendere")->isVisible();
      d->reject();
    };
    // Return on the last selector only moves the focus to the button; the view opens on the next
    // key.
    Controllo<QComboBox>(s.f, "txtMeseFine")->setFocus();
    QTest::keyClick(Controllo<QComboBox>(s.f, "txtMeseFine"), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), Controllo<QPushButton>(s.f, "btnVisualizza"));
    QTest::keyClick(Controllo<QPushButton>(s.f, "btnVisualizza"), Qt::Key_Return);
    QCOMPARE(s.Reg().Testi(), QStringList{"frmRiepLavoro"});
    // Activating the button from the keyboard runs the checks without showing the wait label,
    // unlike a mouse press.
    QVERIFY(!attendere);
    QTest::keyClick(Controllo<QPushButton>(s.f, "btnVisualizza"), Qt::Key_Space);
    QCOMPARE(s.Reg().Testi(), (QStringList{"frmRiepLavoro", "frmRiepLavoro"}));
    QVERIFY(!attendere);
  }

  // --- Keys ----------------------------------------------------------------

  void enterMovesAlongTheChain() {
    TSchermo s;
    const std::pair<const char*, const char*> catena[] = {
        {"txtAnno", "txtCodFisc"},          {"txtCodFisc", "txtEsame"},
        {"txtEsame", "txtGiornoInizio"},    {"txtGiornoInizio", "txtMeseInizio"},
        {"txtMeseInizio", "txtGiornoFine"}, {"txtGiornoFine", "txtMeseFine"},
        {"txtMeseFine", "btnVisualizza"}};
    for (const auto& [da, a] : catena) {
      s.C(da)->setFocus();
      QTest::keyClick(s.C(da), Qt::Key_Return);
      // The failing step's name becomes the failure message, so a broken link in the chain is easy
      // to spot.
      QVERIFY2(QApplication::focusWidget() == s.C(a), da);
    }
    QVERIFY(s.Reg().eventi.isEmpty());
  }

  void yearAndCodeFilters() {
    TSchermo s;
    Controllo<QLineEdit>(s.f, "txtAnno")->setFocus();
    Controllo<QLineEdit>(s.f, "txtAnno")->clear();
    QTest::keyClicks(Controllo<QLineEdit>(s.f, "txtAnno"), "2a0 -2.");
    // Only digits get through: 2a0 -2. keeps 2, 0 and 2.
    QCOMPARE(Controllo<QLineEdit>(s.f, "txtAnno")->text(), QString("202"));
    // The year labels follow every key.
    QCOMPARE(Controllo<QLabel>(s.f, "lblAnnoInizio")->text(), QString("202"));
    QTest::keyClick(Controllo<QLineEdit>(s.f, "txtAnno"), Qt::Key_Left);
    // With the cursor moved one place left, Backspace removes the 0, leaving 22 with the cursor
    // after the first 2. Typing 19 there gives 2192.
    QTest::keyClick(Controllo<QLineEdit>(s.f, "txtAnno"), Qt::Key_Backspace);
    QTest::keyClicks(Controllo<QLineEdit>(s.f, "txtAnno"), "19");
    QCOMPARE(Controllo<QLineEdit>(s.f, "txtAnno")->text(), QString("2192"));
    QCOMPARE(Controllo<QLabel>(s.f, "lblAnnoFine")->text(), QString("2192"));
    QTest::keyClick(Controllo<QLineEdit>(s.f, "txtAnno"), Qt::Key_Home);
    QTest::keyClick(Controllo<QLineEdit>(s.f, "txtAnno"), Qt::Key_Delete);
    QTest::keyClick(Controllo<QLineEdit>(s.f, "txtAnno"), Qt::Key_End);
    QTest::keyClick(Controllo<QLineEdit>(s.f, "txtAnno"), '5');
    // Home and Delete drop the leading 2, leaving 192, and the 5 typed at the end gives 1925.
    QCOMPARE(Controllo<QLineEdit>(s.f, "txtAnno")->text(), QString("1925"));

    Controllo<QLineEdit>(s.f, "txtCodFisc")->setFocus();
    Digita(Controllo<QLineEdit>(s.f, "txtCodFisc"), u("rss mra-8è0a01/h501u"));
    // Blanks, punctuation and the accented letter are dropped, and lower case becomes upper case.
    QCOMPARE(Controllo<QLineEdit>(s.f, "txtCodFisc")->text(), QString("RSSMRA80A01H501U"));
    QTest::keyClicks(Controllo<QLineEdit>(s.f, "txtCodFisc"), "Z");  // the 17th character
    // The field is full at 16 characters, so a 17th key changes nothing.
    QCOMPARE(Controllo<QLineEdit>(s.f, "txtCodFisc")->text(), QString("RSSMRA80A01H501U"));

    Controllo<QLineEdit>(s.f, "txtEsame")->setFocus();
    Digita(Controllo<QLineEdit>(s.f, "txtEsame"), u("Glicemia - 2° prelievo"));
    // The exam field has no filter, so punctuation and the degree sign are kept.
    QCOMPARE(Controllo<QLineEdit>(s.f, "txtEsame")->text(), u("Glicemia - 2° prelievo"));
    QVERIFY(s.Reg().eventi.isEmpty());
  }

  // Both fields take the keys to select, copy and paste; what is pasted goes
  // through the field's filter, a fiscal code turns upper case.
  void yearAndCodeCopyAndPaste() {
    TSchermo s;
    Controllo<QLineEdit>(s.f, "txtCodFisc")->setFocus();
    QApplication::clipboard()->setText(u(" rss mra-80a01 h501u è\n"));
    QTest::keyClick(Controllo<QLineEdit>(s.f, "txtCodFisc"), Qt::Key_V, Qt::ControlModifier);
    // Pasted text goes through the same filter as typed keys: blanks, hyphen, accented letter and
    // line end are dropped, and letters become upper case.
    QCOMPARE(Controllo<QLineEdit>(s.f, "txtCodFisc")->text(), QString("RSSMRA80A01H501U"));
    QTest::keyClick(Controllo<QLineEdit>(s.f, "txtCodFisc"), Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(Controllo<QLineEdit>(s.f, "txtCodFisc")->selectedText(), QString("RSSMRA80A01H501U"));
    QApplication::clipboard()->clear();
    QTest::keyClick(Controllo<QLineEdit>(s.f, "txtCodFisc"), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QString("RSSMRA80A01H501U"));
    QTest::keyClick(Controllo<QLineEdit>(s.f, "txtCodFisc"), Qt::Key_Delete);
    QApplication::clipboard()->setText("rss mra 80a01h501uXYZ");  // as much as the field holds
    QTest::keyClick(Controllo<QLineEdit>(s.f, "txtCodFisc"), Qt::Key_V, Qt::ControlModifier);
    // After filtering, the paste would be 19 characters; the field keeps the first 16.
    QCOMPARE(Controllo<QLineEdit>(s.f, "txtCodFisc")->text(), QString("RSSMRA80A01H501U"));

    Controllo<QLineEdit>(s.f, "txtAnno")->setFocus();
    Controllo<QLineEdit>(s.f, "txtAnno")->clear();
    QApplication::clipboard()->setText(u("anno 2.0-2 1"));
    QTest::keyClick(Controllo<QLineEdit>(s.f, "txtAnno"), Qt::Key_V, Qt::ControlModifier);
    // Only the digits of the pasted text stay, 2, 0, 2 and 1, and the year labels follow the paste
    // as they follow keys.
    QCOMPARE(Controllo<QLineEdit>(s.f, "txtAnno")->text(), QString("2021"));
    QCOMPARE(Controllo<QLabel>(s.f, "lblAnnoInizio")->text(), QString("2021"));
    QTest::keyClick(Controllo<QLineEdit>(s.f, "txtAnno"), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(Controllo<QLineEdit>(s.f, "txtAnno"), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QString("2021"));
    // Other shortcuts stay refused.
    QTest::keyClick(Controllo<QLineEdit>(s.f, "txtAnno"), Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(Controllo<QLineEdit>(s.f, "txtAnno")->text(), QString("2021"));
    QVERIFY(s.Reg().eventi.isEmpty());
  }

  void selectorsTakeOnlyListValues() {
    TSchermo s;
    QComboBox* giorno = Controllo<QComboBox>(s.f, "txtGiornoInizio");
    // One day selector and one month selector stand for all four.
    QComboBox* mese = Controllo<QComboBox>(s.f, "txtMeseFine");
    giorno->setFocus();
    QTest::keyClicks(giorno, "12");
    QTest::keyClick(giorno, Qt::Key_Down);
    QTest::keyClick(giorno, Qt::Key_F4);
    // Typed digits, the arrow keys and F4 all leave the day empty and the list closed, so a value
    // can only come from the list.
    QVERIFY(giorno->currentText().isEmpty());
    QVERIFY(!giorno->view()->isVisible());
    Scegli(giorno, "12");
    QTest::keyClicks(giorno, "3a");
    QTest::keyClick(giorno, Qt::Key_Up);
    // Once a value is chosen, typed characters and Up do not change it.
    QCOMPARE(giorno->currentText(), QString("12"));
    QTest::keyClick(giorno, Qt::Key_Delete);
    QVERIFY(giorno->currentText().isEmpty());
    // Delete clears both the text and the index.
    QCOMPARE(giorno->currentIndex(), -1);
    Scegli(mese, "Marzo");
    mese->setFocus();
    QTest::keyClick(mese, Qt::Key_Backspace);
    QVERIFY(mese->currentText().isEmpty());

    // Taking the focus forgets the list position, not the text.
    Controllo<QLineEdit>(s.f, "txtEsame")->setFocus();
    Scegli(mese, "Aprile");
    mese->setFocus();
    // Gaining the focus drops the list position set by Scegli but keeps the text shown.
    QCOMPARE(mese->currentIndex(), -1);
    QCOMPARE(mese->currentText(), QString("Aprile"));

    // Leaving a selector empties a text that is not in its list.
    const struct {
      QComboBox* c;
      const char* testo;
      // Whether the text must still be there once the focus leaves the selector.
      bool resta;
    } casi[] = {{Controllo<QComboBox>(s.f, "txtGiornoFine"), "31", true},
                {Controllo<QComboBox>(s.f, "txtGiornoFine"), "07", true},
                {Controllo<QComboBox>(s.f, "txtGiornoFine"), "32", false},
                {Controllo<QComboBox>(s.f, "txtGiornoFine"), "7", false},
                {Controllo<QComboBox>(s.f, "txtMeseInizio"), " dicembre", true},
                {Controllo<QComboBox>(s.f, "txtMeseInizio"), "Dic", false},
                {Controllo<QComboBox>(s.f, "txtMeseInizio"), "Mars", false}};
    for (const auto& c : casi) {
      c.c->setFocus();
      c.c->setEditText(c.testo);
      Controllo<QLineEdit>(s.f, "txtEsame")->setFocus();
      // Leaving the selector for the exam field is what triggers the check.
      QVERIFY2(c.c->currentText() == (c.resta ? QString(c.testo) : QString()), c.testo);
    }
    QVERIFY(s.Reg().eventi.isEmpty());
  }

  // --- Check button --------------------------------------------------------

  void patientButtonRoutes_data() {
    QTest::addColumn<QString>("codice");
    QTest::addColumn<QString>("schermata");
    QTest::addColumn<QString>("testo");
    // A blank field goes to the fiscal-code screen, with nothing filled in there.
    QTest::newRow("blank") << ""
                           << "frmCodFisc"
                           << "";
    // Digits alone go to the VAT-number screen, carrying the number over.
    QTest::newRow("digits only") << "12345670017"
                                 << "frmPartitaIva"
                                 << "12345670017";
    QTest::newRow("fiscal code") << "RSSMRA80A01H501U"
                                 << "frmCodFisc"
                                 << "RSSMRA80A01H501U";
    // A single letter among digits is enough to choose the fiscal-code screen.
    QTest::newRow("digits and a letter") << "0123456789X"
                                         << "frmCodFisc"
                                         << "0123456789X";
  }
  void patientButtonRoutes() {
    QFETCH(QString, codice);
    QFETCH(QString, schermata);
    QFETCH(QString, testo);
    TSchermo s;
    Controllo<QLineEdit>(s.f, "txtCodFisc")->setText(codice);
    // The dash stays if no known screen opens, so the comparison also catches a missing dialog.
    QString visto = "-";
    // Reads the field of whichever check screen opened, then closes it at once.
    s.Reg().suModale = [&](QDialog* d) {
      if (auto* c = qobject_cast<TfrmCodFisc*>(d)) visto = Controllo<QLineEdit>(c, "txtCodFisc")->text();
      if (auto* p = qobject_cast<TfrmPartitaIva*>(d))
        visto = Controllo<QLineEdit>(p, "txtPartitaIva")->text();
      d->reject();
    };
    QTest::mouseClick(Controllo<TImmagineAttiva>(s.f, "impPaziente"), Qt::LeftButton);
    QCOMPARE(s.Reg().Testi("modale"), QStringList{schermata});
    QCOMPARE(visto, testo);
    // The check screen is closed without accepting, so the request screen's own field keeps what
    // it had.
    QCOMPARE(Controllo<QLineEdit>(s.f, "txtCodFisc")->text(), codice);
    QVERIFY(s.f->findChildren<QDialog*>().isEmpty());
    QCOMPARE(Controllo<TImmagineAttiva>(s.f, "impPaziente")->cursor().shape(), Qt::PointingHandCursor);
  }
};

SORBATEL_TEST_SCHERMO(TestMenuRiepLavoro)
#include "MenuRiepLavoro.moc"
