/*
 * Tests of the start-up screens: the login shown alone at launch, the start menu's pictures and
 * strips opening a work area in its place, its icons opening modal screens, the guide text, the
 * web link and the two ways to end the program. MenuVisibile and Clic act on the single start menu
 * that Schermate hands out, so every test drives the same instance the program uses. Each test
 * except the launch test sets up a TAmbiente first. The launch test runs Applicazione::Avvia on
 * qApp itself and discards the screens it made with Schermate::Distruggi.
 */
#include "app/Avvio.h"

#include <QPlainTextEdit>
#include <QtTest>

#include "Impostazioni.h"
#include "app/Applicazione.h"
#include "app/Info.h"
#include "app/Password.h"
#include "app/Schermate.h"
#include "app/Splash.h"
#include "guida/Guida.h"
#include "record/AnalisiCliniche.h"
#include "summary/MenuRiepLavoro.h"
#include "support/Ambiente.h"
#include "support/Schermi.h"
#include "widgets/ImmagineAttiva.h"
#include "widgets/TestiGuida.h"

namespace {
// The joined guide text must start with this sentence followed by one space.
const QString kPrimaFrase = QString::fromUtf8(
    "Sorbatel è un software che consente di registrare i risultati delle analisi cliniche a cui ci si "
    "sottopone periodicamente per monitorare il proprio stato di salute.");

// Shows the start menu and returns that same shared instance.
TfrmAvvio* MenuVisibile() {
  Schermate::Avvio()->show();
  return Schermate::Avvio();
}

// Finds the child by object name and left-clicks it; QTest clicks at the widget's centre by
// default.
void Clic(TfrmAvvio* menu, const char* nome) {
  QTest::mouseClick(Controllo<QWidget>(menu, nome), Qt::LeftButton);
}
}  // namespace

class TestAvvio : public QObject {
  Q_OBJECT
 private slots:
  // The login screen is asked for first; the start menu must then exist too, titled and maximized.
  void createsStartupScreensLoginFirst() {
    TAmbiente amb;
    QVERIFY(Schermate::Password());
    QCOMPARE(Schermate::Password()->windowTitle(), QString(" Sorbatel - Autenticazione"));
    QCOMPARE(Schermate::Avvio()->windowTitle(), QString(" Sorbatel"));
    QVERIFY(Schermate::Avvio()->windowState() & Qt::WindowMaximized);
  }

  // No TAmbiente here: this runs the real start-up on qApp.
  void startUpShowsOnlyTheLoginInItalian() {
    Applicazione::Avvia(*qApp);
    QStringList visibili;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible()) visibili << w->objectName();
    // Of all top-level widgets, only the login is visible after start-up.
    QCOMPARE(visibili, QStringList{"frmPassword"});
    // Qt's own buttons speak Italian.
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QString("Annulla"));
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "&Yes"), QString::fromUtf8("&Sì"));
    // With quit-on-last-window-closed off, hiding every window does not end the program.
    QVERIFY(!QGuiApplication::quitOnLastWindowClosed());
    // Removes the screens Avvia created.
    Schermate::Distruggi();
  }

  // Each work area is reachable both from its picture and from its strip label; riepilogo tells
  // which of the two screens must open.
  void pictureAndStripOpenTheirWorkArea_data() {
    QTest::addColumn<QString>("controllo");
    QTest::addColumn<bool>("riepilogo");
    QTest::newRow("records picture") << "imgApp01" << false;
    QTest::newRow("records strip") << "btnApp01" << false;
    QTest::newRow("summary picture") << "imgApp02" << true;
    QTest::newRow("summary strip") << "btnApp02" << true;
  }
  void pictureAndStripOpenTheirWorkArea() {
    QFETCH(QString, controllo);
    QFETCH(bool, riepilogo);
    TAmbiente amb;
    TfrmAvvio* menu = MenuVisibile();
    Clic(menu, controllo.toLatin1().constData());
    // The flag swaps which screen must be shown and which must stay hidden.
    QWidget* aperta = riepilogo ? static_cast<QWidget*>(Schermate::MenuRiepLavoro())
                                : static_cast<QWidget*>(Schermate::AnalisiCliniche());
    QWidget* altra = riepilogo ? static_cast<QWidget*>(Schermate::AnalisiCliniche())
                               : static_cast<QWidget*>(Schermate::MenuRiepLavoro());
    QVERIFY(aperta->isVisible());
    QVERIFY(aperta->windowState() & Qt::WindowMaximized);
    QVERIFY(!altra->isVisible());
    QVERIFY(!menu->isVisible());
    // Opening a work area records no message or dialog.
    QVERIFY(amb.Reg().eventi.isEmpty());
    // Closing the work area brings the start menu back.
    aperta->close();
    QVERIFY(menu->isVisible() && !aperta->isVisible());
  }

  void iconsOpenTheirScreenModallyAndDiscardIt_data() {
    QTest::addColumn<QString>("controllo");
    QTest::addColumn<QString>("schermata");
    QTest::newRow("information") << "imgInfo"
                                 << "frmInfo";
    QTest::newRow("guide") << "imgGuida"
                           << "frmGuida";
    QTest::newRow("splash") << "imgCopyright"
                            << "frmSplash";
  }
  // Each icon opens one modal screen; the recorder holds its object name as the only text, with
  // the event kind "modale".
  void iconsOpenTheirScreenModallyAndDiscardIt() {
    QFETCH(QString, controllo);
    QFETCH(QString, schermata);
    TAmbiente amb;
    TfrmAvvio* menu = MenuVisibile();
    Clic(menu, controllo.toLatin1().constData());
    QCOMPARE(amb.Reg().Testi(), QStringList{schermata});
    QCOMPARE(amb.Reg().eventi.first().tipo, QString("modale"));
    // A new screen each time, gone once closed; the start-up instance stays hidden.
    QVERIFY(menu->findChildren<QDialog*>().isEmpty());
    QVERIFY(!Schermate::Info()->isVisible() && !Schermate::Guida()->isVisible() &&
            !Schermate::Splash()->isVisible());
    QVERIFY(menu->isVisible());
  }

  void guideShowsTheOverview() {
    TAmbiente amb;
    TfrmAvvio* menu = MenuVisibile();
    QString titolo, testo;
    bool visibile = false;
    // The hook runs while the guide is shown modally, so its title and text are read before it
    // closes; closing it ends the modal call.
    amb.Reg().suModale = [&](QDialog* d) {
      auto* g = qobject_cast<TfrmGuida*>(d);
      QVERIFY(g);
      visibile = g->isVisible();
      titolo = Controllo<QLabel>(g, "lblTitolo")->text();
      testo = Controllo<QPlainTextEdit>(g, "txtGuida")->toPlainText();
      g->close();
    };
    Clic(menu, "imgGuida");
    QVERIFY(visibile);
    QCOMPARE(titolo, QString("Uno sguardo ad Sorbatel"));
    // The text box shows exactly the joined paragraphs (it keeps line breaks as LF).
    const QString atteso = TestiGuida::Unisci(TestiGuida::Paragrafi());
    // The source text uses CRLF, but the edit holds LF, so the expected text is converted before
    // the comparison.
    QCOMPARE(testo, QString(atteso).replace("\r\n", "\n"));
  }

  // No paragraph may hold a line break, so splitting the joined text on CRLF CRLF gives the list
  // back unchanged.
  void overviewHasSeventeenParagraphsSeparatedByAnEmptyLine() {
    const QStringList p = TestiGuida::Paragrafi();
    QCOMPARE(p.size(), 17);
    for (const QString& s : p) {
      QVERIFY(!s.trimmed().isEmpty());
      QVERIFY2(!s.contains('\r') && !s.contains('\n'), qPrintable(s));
    }
    const QString unito = TestiGuida::Unisci(p);
    QCOMPARE(unito.split("\r\n\r\n"), p);
    QVERIFY(unito.startsWith(kPrimaFrase + ' '));
    // The access-password paragraph names the password of a new installation.
    QVERIFY(p[14].contains('"' + QString::fromUtf8(Impostazioni::kPasswordIniziale) + '"'));
  }

  // Exactly one event, of kind "apri", carrying the web address from Impostazioni.
  void webIconOpensTheMakersSite() {
    TAmbiente amb;
    Clic(MenuVisibile(), "imgSito");
    QCOMPARE(amb.Reg().eventi.size(), 1);
    QCOMPARE(amb.Reg().eventi.first().tipo, QString("apri"));
    QCOMPARE(amb.Reg().eventi.first().testo, QString::fromUtf8(Impostazioni::kIndirizzoWeb));
  }

  void exitAndCloseBoxEndTheProgram_data() {
    QTest::addColumn<bool>("chiusura");
    QTest::newRow("exit picture") << false;
    QTest::newRow("close box") << true;
  }
  void exitAndCloseBoxEndTheProgram() {
    QFETCH(bool, chiusura);
    TAmbiente amb;
    TfrmAvvio* menu = MenuVisibile();
    // Both the exit picture and the window's close box must end the program with exit code 0.
    const int codice = CodiceUscita([menu, chiusura] {
      if (chiusura)
        menu->close();
      else
        Clic(menu, "imgEsci");
    });
    QCOMPARE(codice, 0);
  }

  // All nine clickable controls show a pointing-hand cursor.
  void picturesTakeClicksWithAHandCursor() {
    TAmbiente amb;
    for (const char* nome : {"imgApp01", "btnApp01", "imgApp02", "btnApp02", "imgInfo", "imgGuida",
                             "imgCopyright", "imgSito", "imgEsci"}) {
      auto* c = Controllo<TImmagineAttiva>(Schermate::Avvio(), nome);
      QVERIFY2(c->cursor().shape() == Qt::PointingHandCursor, nome);
    }
    QCOMPARE(Controllo<QLabel>(Schermate::Avvio(), "btnApp01")->text(), QString("ANALISI CLINICHE"));
    QCOMPARE(Controllo<QLabel>(Schermate::Avvio(), "btnApp02")->text(), QString("RIEPILOGO RISULTATI"));
  }
};

// Registers this test class with the GUI test runner.
SORBATEL_TEST_SCHERMO(TestAvvio)
#include "Avvio.moc"
