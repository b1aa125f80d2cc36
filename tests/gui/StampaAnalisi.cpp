/*
 * GUI tests for the exam-card printout opened from the clinical record screen. Each test builds a
 * TSchermo, which holds the test environment and shows the record screen. The recorder's suModale
 * hook catches the modal printout dialog, so a test can press one of its buttons and see whether
 * that closed it. Printing goes to the PDF paths the test queues in the recorder's stampe list.
 * Those pages are read back as positioned words, and InRiga groups them into the bands given by
 * Riga to check the label and value columns row by row.
 */
#include "output/StampaAnalisi.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

#include "app/Schermate.h"
#include "record/AnalisiCliniche.h"
#include "reports/SchedaEsame.h"
#include "support/Ambiente.h"
#include "support/Pdf.h"
#include "support/Schermi.h"

namespace {
// Rows of the card, in points from the top of the page: 10 mm margin, rows
// every 5 mm from 7 mm, 4.6 mm high.
QRectF Riga(int i) { return QRectF(0, Punti(10 + 7 + 5 * i), 1000, Punti(4.6)); }

// amb is declared before f, so the environment exists before the record screen is fetched.
// Swapping the two members would fetch the screen first. The screen is shown and made active so
// that button clicks reach it.
struct TSchermo {
  TAmbiente amb;
  TfrmAnalisiCliniche* f = Schermate::AnalisiCliniche();
  TSchermo() {
    f->show();
    QApplication::setActiveWindow(f);
  }
  Piattaforma::TRegistratore& Reg() { return amb.Reg(); }
  // The order matches the 13 card rows and the 13 values in cardShowsEveryFieldInItsRow. txtEsito
  // is a combo box, so its line edit is used and every field can be filled with setText alike.
  QList<QLineEdit*> Campi() const {
    return {Controllo<QLineEdit>(f, "txtPaziente"),  Controllo<QLineEdit>(f, "txtCodFisc"),
            Controllo<QLineEdit>(f, "txtNumRef"),    Controllo<QLineEdit>(f, "txtDataRef"),
            Controllo<QLineEdit>(f, "txtData"),      Controllo<QLineEdit>(f, "txtEsame"),
            Controllo<QLineEdit>(f, "txtRisultato"), Controllo<QLineEdit>(f, "txtUM"),
            Controllo<QLineEdit>(f, "txtRife"),      Controllo<QComboBox>(f, "txtEsito")->lineEdit(),
            Controllo<QLineEdit>(f, "txtCommento"),  Controllo<QLineEdit>(f, "txtFirmatario"),
            Controllo<QLineEdit>(f, "txtNote")};
  }
  // Opens the printout from the record screen and presses `pulsante`; true
  // when the screen was closed by it.
  bool Premi(const char* pulsante) {
    // Visibility is read inside the hook, while the dialog still exists. If the button left the
    // dialog open, it is rejected so that the click on cmdStampa can return.
    bool chiusa = false;
    Reg().suModale = [&](QDialog* d) {
      Controllo<QPushButton>(d, pulsante)->click();
      chiusa = !d->isVisible();
      if (!chiusa) d->reject();
    };
    Controllo<QToolButton>(f, "cmdStampa")->click();
    return chiusa;
  }
};

// The words of a page that lie in a row's band, left to right.
QList<TParola> InRiga(const QList<TParola>& parole, const QRectF& riga) {
  // A word belongs to a band when its centre lies in it, so a word that straddles a band edge
  // falls in just one band.
  QList<TParola> dentro;
  for (const TParola& p : parole)
    if (riga.contains(p.r.center())) dentro << p;
  // Sorting by the left edge lets the caller join the words in reading order.
  std::sort(dentro.begin(), dentro.end(),
            [](const TParola& a, const TParola& b) { return a.r.left() < b.r.left(); });
  return dentro;
}
}  // namespace

class TestStampaAnalisi : public QObject {
  Q_OBJECT
 private slots:
  void fixedScreenCentredOverTheRecordScreen() {
    TSchermo s;
    s.f->setGeometry(100, 80, 900, 600);
    QRect dove, proprietario;
    TfrmStampaAnalisi* visto = nullptr;
    // Both geometries are taken while the dialog is still shown, before it is rejected.
    s.Reg().suModale = [&](QDialog* d) {
      visto = qobject_cast<TfrmStampaAnalisi*>(d);
      dove = d->frameGeometry();
      proprietario = s.f->frameGeometry();
      d->reject();
    };
    Controllo<QToolButton>(s.f, "cmdStampa")->click();
    QVERIFY(visto);
    QCOMPARE(s.Reg().Testi("modale"), QStringList{"frmStampaAnalisi"});
    // A tolerance of 2 pixels, in Manhattan length, allows for rounding when the dialog is
    // centred.
    QVERIFY((dove.center() - proprietario.center()).manhattanLength() <= 2);
    QVERIFY(s.f->findChildren<QDialog*>().isEmpty());  // destroyed on return

    // Built directly, without the record screen's button, to check its fixed properties.
    TfrmStampaAnalisi d(s.f);
    QCOMPARE(d.windowTitle(), QString(" Stampa scheda"));
    QCOMPARE(d.size(), QSize(364, 287));
    // Equal minimum and maximum sizes mean the dialog cannot be resized.
    QCOMPARE(d.minimumSize(), d.maximumSize());
    QVERIFY(!(d.windowFlags() & Qt::WindowCloseButtonHint));
    QCOMPARE(Controllo<QPushButton>(&d, "btnAnnulla")->text(), QString("Annulla"));
    QCOMPARE(Controllo<QPushButton>(&d, "btnStampa")->text(), QString("Stampa"));
    QVERIFY(Controllo<QPushButton>(&d, "btnAnnulla")->geometry().right() <
            Controllo<QPushButton>(&d, "btnStampa")->geometry().left());
    QVERIFY(!Controllo<QLabel>(&d, "imgTitolo")->pixmap().isNull());
    QVERIFY(!Controllo<QLabel>(&d, "imgIstruzioni")->pixmap().isNull());
  }

  void cardShowsEveryFieldInItsRow() {
    TSchermo s;
    // Thirteen values, one per card row, in the order of Campi().
    const QStringList valori{
        "Mario Rossi", "RSSMRA80A01H501U", "R-2024/17",   "05/03/2024", "04/03/2024",    "Emocromo",   "12,5",
        "g/dL",        "12 - 16",          "NELLA NORMA", "Nessun [x]", "Dott. Bianchi", "Note [DATE]"};
    const QList<QLineEdit*> campi = s.Campi();
    // Typed with blanks around, not saved: printed as typed, trimmed.
    for (int i = 0; i < campi.size(); ++i) {
      // Worked example: "Mario Rossi" becomes "  Mario Rossi \t", 15 characters. When the padded
      // text would exceed the field's maxLength, the bare value is typed instead.
      const QString testo = "  " + valori[i] + " \t";
      campi[i]->setText(testo.size() <= campi[i]->maxLength() ? testo : valori[i]);
    }
    const QString pdf = s.amb.File("scheda.pdf");
    s.Reg().stampe = QStringList{pdf};
    // Returns true only if Stampa closed the dialog by itself.
    QVERIFY(s.Premi("btnStampa"));
    QCOMPARE(s.Reg().Testi("stampa"), QStringList{"Scheda Esame Clinico"});
    QCOMPARE(campi[0]->text(), "  Mario Rossi \t");  // the record screen is left as it is

    const QList<QList<TParola>> pagine = PagineParole(pdf);
    QCOMPARE(pagine.size(), 1);
    const QList<TParola>& parole = pagine[0];
    // Labels are the words left of 52 mm and must start at 12 mm or later. Values must start at 54
    // mm. Both checks allow 0.5 points of slack.
    const double colonnaValori = Punti(10 + 44);
    for (int i = 0; i < 13; ++i) {
      const QList<TParola> riga = InRiga(parole, Riga(i));
      QStringList etichetta, valore;
      for (const TParola& p : riga) {
        if (p.r.left() < Punti(10 + 42)) {
          QVERIFY(p.r.left() >= Punti(10 + 2) - 0.5);
          etichetta << p.testo;
        } else {
          QVERIFY(p.r.left() >= colonnaValori - 0.5);
          valore << p.testo;
        }
      }
      QCOMPARE(etichetta.join(' '), TSchedaEsame::Etichette()[i]);
      QCOMPARE(valore.join(' '), valori[i]);
    }
    const QStringList testo = PagineTesto(pdf);
    QVERIFY(testo[0].contains("SCHEDA ESAME CLINICO"));
    QVERIFY(testo[0].contains(
        QRegularExpression("Stampa eseguita in data \\d\\d/\\d\\d/\\d{4} alle ore \\d\\d:\\d\\d:\\d\\d")));
    // The footer sits under the last row.
    const QList<TParola> calce = InRiga(parole, QRectF(0, Punti(10 + 72), 1000, Punti(5.8)));
    QVERIFY(!calce.isEmpty());
    QCOMPARE(calce.first().testo, QString("Stampa"));
  }

  void longCommentIsCutAtTheMemoEdge() {
    TSchermo s;
    QString commento;
    // Each piece such as "c007-" is 5 characters long, so 50 pieces reach 250. The text has no
    // blanks, so the printed value is a single word.
    for (int i = 0; commento.size() < 250; ++i) commento += QString("c%1-").arg(i, 3, 10, QChar('0'));
    commento.truncate(250);
    Controllo<QLineEdit>(s.f, "txtCommento")->setText(commento);
    Controllo<QLineEdit>(s.f, "txtNote")->setText("nota");
    const QString pdf = s.amb.File("lungo.pdf");
    s.Reg().stampe = QStringList{pdf};
    QVERIFY(s.Premi("btnStampa"));
    // Row 10 is the comment row, because txtCommento is the eleventh field in Campi().
    const QList<TParola> riga = InRiga(PagineParole(pdf)[0], Riga(10));
    QCOMPARE(riga.size(), 2);
    const TParola& valore = riga[1];
    // The value must be cut, but not down to nothing.
    QVERIFY2(valore.testo.size() > 60 && valore.testo.size() < 250, qPrintable(valore.testo));
    QVERIFY(commento.startsWith(valore.testo));
    // Nothing starts past the memo's right edge; the next row is untouched.
    QVERIFY(valore.r.right() <= Punti(10 + 44 + 144) + Punti(3));
    // The notes row still ends with its own value, so the long comment did not spill past its
    // memo.
    QCOMPARE(InRiga(PagineParole(pdf)[0], Riga(12)).last().testo, QString("nota"));
  }

  void annullaClosesWithoutPrinting() {
    TSchermo s;
    s.Reg().stampe = QStringList{s.amb.File("mai.pdf")};
    QVERIFY(s.Premi("btnAnnulla"));
    QVERIFY(s.Reg().Testi("stampa").isEmpty());
    // Annulla leaves no print entry and no file.
    QVERIFY(!QFile::exists(s.amb.File("mai.pdf")));
  }

  void unprintedCardStillClosesTheScreen_data() {
    QTest::addColumn<QString>("risposta");
    QTest::addColumn<int>("errori");
    // An empty answer stands for a cancelled print dialog. The second row gives a path inside a
    // missing folder, so opening the printer fails and one error is recorded.
    QTest::newRow("print dialog cancelled") << QString() << 0;
    QTest::newRow("printer cannot open") << "manca/scheda.pdf" << 1;
  }
  void unprintedCardStillClosesTheScreen() {
    QFETCH(QString, risposta);
    QFETCH(int, errori);
    TSchermo s;
    // An empty answer stays empty. Any other answer becomes a path in the environment's folder.
    s.Reg().stampe = QStringList{risposta.isEmpty() ? risposta : s.amb.File(risposta)};
    QVERIFY(s.Premi("btnStampa"));
    QCOMPARE(s.Reg().Testi("stampa"), QStringList{"Scheda Esame Clinico"});
    QCOMPARE(s.Reg().Testi("errore").size(), errori);
    // Whichever way printing fails, no PDF is left in the folder.
    QVERIFY(QDir(s.amb.Cartella()).entryList({"*.pdf"}).isEmpty());
  }

  void emptyRecordPrintsEmptyValues() {
    TSchermo s;
    const QString pdf = s.amb.File("vuota.pdf");
    s.Reg().stampe = QStringList{pdf};
    QVERIFY(s.Premi("btnStampa"));
    const QList<TParola> parole = PagineParole(pdf)[0];
    for (int i = 0; i < 13; ++i)
      for (const TParola& p : InRiga(parole, Riga(i))) QVERIFY(p.r.left() < Punti(10 + 42));
  }
};

SORBATEL_TEST_SCHERMO(TestStampaAnalisi)
#include "StampaAnalisi.moc"
