// The mark beside the result on the record screen.
#include <QtTest>
#include <QtWidgets>

#include "app/Schermate.h"
#include "core/archive/Archivio.h"
#include "core/common/Percorsi.h"
#include "record/AnalisiCliniche.h"
#include "support/Ambiente.h"
#include "support/Schermi.h"

namespace {
// Fixture shared by every test: an environment, the clinical-analysis screen and its result mark.
// Members are built in declaration order, so amb exists before the screen is created.
struct TSchermo {
  TAmbiente amb;
  TfrmAnalisiCliniche* f = Schermate::AnalisiCliniche();
  // The mark label is looked up once by object name and kept for the whole test.
  QLabel* segno = Controllo<QLabel>(f, "icoValutazione");
  TSchermo() {
    // The window must be shown, because isVisible on the label is true only when every ancestor is
    // visible; the checks on whether the mark is visible depend on this.
    f->show();
    QApplication::setActiveWindow(f);
  }
  // The strip after the pointer has come onto the mark.
  QString Striscia() {
    // The strip is cleared first, so the text read back can only come from the enter event below
    // and not from an earlier hint.
    Controllo<QLabel>(f, "panInfo")->clear();
    // The local, scene and global positions are all set to (1,1), a point just inside the label's
    // corner.
    QEnterEvent e(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    // sendEvent delivers the event synchronously, so the strip's text can be read on the very next
    // line.
    QApplication::sendEvent(segno, &e);
    return Controllo<QLabel>(f, "panInfo")->text();
  }
};

// Builds the QString from UTF-8 bytes explicitly; it is used wherever a literal carries a symbol
// or an accented letter.
QString u(const char* s) { return QString::fromUtf8(s); }

// Valid personal fiscal codes: a woman and a man born in 1980.
const QString kDonna = "VRDLCU80A41H501K";
// The two codes differ in the day field: a woman's code adds 40 to the birth day, so 41 and 01
// both mean the 1st.
const QString kUomo = "RSSMRA80A01H501U";
}  // namespace

class TestIndicatoreRisultato : public QObject {
  Q_OBJECT
 private slots:
  // Each row holds a typed result, a typed reference, the expected mark and the expected strip; an
  // empty mark means no mark and a hidden label.
  void markAndHintAsTyped_data() {
    QTest::addColumn<QString>("risultato");
    QTest::addColumn<QString>("riferimento");
    QTest::addColumn<QString>("segno");
    QTest::addColumn<QString>("striscia");
    // A decimal comma and a trailing flag are accepted, and the spaces around the reference are
    // dropped: 5,2 is above 5,0, so the mark is ▲.
    QTest::newRow("above") << "5,2 H"
                           << " 3,5 - 5,0 " << u("▲")
                           << u("Il risultato è superiore ai valori di riferimento (3,5 - 5,0).");
    // Every value "<5" can stand for lies below 20, so the result is read as inferior.
    QTest::newRow("below") << "<5"
                           << "20 - 40" << u("▼")
                           << u("Il risultato è inferiore ai valori di riferimento (20 - 40).");
    // The result sits exactly on the lower bound and still counts as within, so the bounds are
    // inclusive; an en dash works as the range separator.
    QTest::newRow("within") << "150.000" << u("150.000 – 450.000") << u("✓")
                            << u("Il risultato rientra nei valori di riferimento (150.000 – 450.000).");
    // A word result against a word reference gives ● and the "difforme" wording, not above or
    // below.
    QTest::newRow("outside") << "Positivo"
                             << "negativo" << u("●")
                             << u("Il risultato è difforme dal valore di riferimento (negativo).");
    // "<5" against 2 - 8 could be below 2 or within the range, so no mark is given.
    QTest::newRow("open result not decided") << "<5"
                                             << "2 - 8" << QString() << QString();
    // Free text in the reference gives no mark, and neither does an empty reference in the last
    // row.
    QTest::newRow("unreadable reference") << "4"
                                          << "vedi referto" << QString() << QString();
    // "≤" is not in the archive's code page: it would be stored as "?".
    QTest::newRow("less-or-equal sign typed") << "4" << u("≤ 5") << QString() << QString();
    QTest::newRow("no reference") << "4"
                                  << "" << QString() << QString();
  }
  // Types the reference before the result, each into a focused field as a user would. It then
  // checks the mark, whether the label is visible, the hover strip, the alarm box, and that the
  // result text is left untouched.
  void markAndHintAsTyped() {
    QFETCH(QString, risultato);
    QFETCH(QString, riferimento);
    QFETCH(QString, segno);
    QFETCH(QString, striscia);
    TSchermo s;
    Controllo<QLineEdit>(s.f, "txtRife")->setFocus();
    Digita(Controllo<QLineEdit>(s.f, "txtRife"), riferimento);
    Controllo<QLineEdit>(s.f, "txtRisultato")->setFocus();
    Digita(Controllo<QLineEdit>(s.f, "txtRisultato"), risultato);
    QCOMPARE(s.segno->text(), segno);
    QCOMPARE(s.segno->isVisible(), !segno.isEmpty());
    if (!segno.isEmpty()) QCOMPARE(s.Striscia(), striscia);
    // A mark never ticks the alarm box on its own.
    QVERIFY(!Controllo<QCheckBox>(s.f, "chkAllarme")->isChecked());
    QCOMPARE(Controllo<QLineEdit>(s.f, "txtRisultato")->text(), risultato);
  }

  // One reference split by sex, read on the real screen for the patient the
  // fiscal code names; the mark follows every field the reading uses.
  void readsThePatientsPartOfTheReference_data() {
    // Each row adds the fiscal code, the exam and the unit, so the sex and the unit can affect the
    // reading.
    QTest::addColumn<QString>("codFisc");
    QTest::addColumn<QString>("esame");
    QTest::addColumn<QString>("unita");
    QTest::addColumn<QString>("risultato");
    QTest::addColumn<QString>("riferimento");
    QTest::addColumn<QString>("segno");
    QTest::addColumn<QString>("striscia");
    // One reference with a part for men and a part for women; which part applies comes only from
    // the fiscal code.
    const QString emoglobina = "uomini 13 - 17; donne 12 - 16";
    QTest::newRow("woman") << kDonna << "Emoglobina"
                           << "g/dL"
                           << "12,5" << emoglobina << u("✓")
                           << u("Il risultato rientra nei valori di riferimento (valori per donne 12 - 16).");
    // The same 12,5 is below the men's lower bound of 13, so a man gets ▼ where a woman gets ✓.
    QTest::newRow("man")
        << kUomo << "Emoglobina"
        << "g/dL"
        << "12,5" << emoglobina << u("▼")
        << u("Il risultato è inferiore ai valori di riferimento (valori per uomini 13 - 17).");
    // A code whose check character does not match, or an 11-digit number, names no sex, so the
    // split reference stays unread.
    QTest::newRow("wrong check character") << "VRDLCU80A41H501X"
                                           << "Emoglobina"
                                           << "g/dL"
                                           << "12,5" << emoglobina << QString() << QString();
    QTest::newRow("VAT number") << "01114601006"
                                << "Emoglobina"
                                << "g/dL"
                                << "12,5" << emoglobina << QString() << QString();
    // 25 falls in the 20 - 30 band, so the strip names the band "insufficienza" instead of a
    // range.
    QTest::newRow("graded")
        << kDonna << "Vitamina D"
        << "ng/mL"
        << "25"
        << "< 20 carenza; 20 - 30 insufficienza; 30 - 100 sufficienza" << u("▼")
        << u("Il risultato è inferiore ai valori di riferimento (fascia \"insufficienza\").");
    // The reference carries a different unit from the unit field, and for this exam no conversion
    // is made, so there is no mark.
    QTest::newRow("unit of the reference differs") << kUomo << "Sodio"
                                                   << "mmol/L"
                                                   << "140"
                                                   << "135 - 145 mg/dL" << QString() << QString();
  }
  // Types the fields in the order the array lists them, with the fiscal code last, so the mark is
  // checked once every field is filled.
  void readsThePatientsPartOfTheReference() {
    QFETCH(QString, codFisc);
    QFETCH(QString, esame);
    QFETCH(QString, unita);
    QFETCH(QString, risultato);
    QFETCH(QString, riferimento);
    QFETCH(QString, segno);
    QFETCH(QString, striscia);
    TSchermo s;
    Controllo<QLineEdit>(s.f, "txtData")->setText("04/03/2025");
    const std::pair<QLineEdit*, QString> campi[] = {{Controllo<QLineEdit>(s.f, "txtEsame"), esame},
                                                    {Controllo<QLineEdit>(s.f, "txtUM"), unita},
                                                    {Controllo<QLineEdit>(s.f, "txtRife"), riferimento},
                                                    {Controllo<QLineEdit>(s.f, "txtRisultato"), risultato},
                                                    {Controllo<QLineEdit>(s.f, "txtCodFisc"), codFisc}};
    // The array order is the typing order.
    for (const auto& [campo, testo] : campi) {
      campo->setFocus();
      Digita(campo, testo);
    }
    QCOMPARE(s.segno->text(), segno);
    QCOMPARE(s.segno->isVisible(), !segno.isEmpty());
    if (!segno.isEmpty()) QCOMPARE(s.Striscia(), striscia);
    QVERIFY(!Controllo<QCheckBox>(s.f, "chkAllarme")->isChecked());
  }

  // The same result against the same reference: the mark changes with the
  // patient and stays without a sampling date (the sex needs none); the
  // unit and the exam decide whether a value converts.
  void followsTheFieldsTheReadingUses() {
    // Plain setText calls, with no typing, are enough to update the mark, as each check in between
    // shows.
    TSchermo s;
    Controllo<QLineEdit>(s.f, "txtData")->setText("04/03/2025");
    Controllo<QLineEdit>(s.f, "txtEsame")->setText("Glicemia");
    Controllo<QLineEdit>(s.f, "txtUM")->setText("mg/dL");
    Controllo<QLineEdit>(s.f, "txtRife")->setText("uomini 70 - 100; donne 60 - 90");
    Controllo<QLineEdit>(s.f, "txtRisultato")->setText("95");
    // The reference is split by sex and there is no fiscal code yet, so it cannot be read.
    QVERIFY(s.segno->text().isEmpty());  // nobody yet
    Controllo<QLineEdit>(s.f, "txtCodFisc")->setText(kUomo);
    QCOMPARE(s.segno->text(), u("✓"));
    Controllo<QLineEdit>(s.f, "txtCodFisc")->setText(kDonna);
    // 95 lies within the men's 70 - 100 but above the women's 60 - 90.
    QCOMPARE(s.segno->text(), u("▲"));
    Controllo<QLineEdit>(s.f, "txtData")->setText("");
    QCOMPARE(s.segno->text(), u("▲"));
    Controllo<QLineEdit>(s.f, "txtData")->setText("04/03/2025");
    QCOMPARE(s.segno->text(), u("▲"));

    // The reference states its own unit, which differs from the field unit, so the result is
    // converted before the comparison.
    Controllo<QLineEdit>(s.f, "txtRife")->setText("70 - 100 mg/dL");
    Controllo<QLineEdit>(s.f, "txtUM")->setText("mmol/L");
    Controllo<QLineEdit>(s.f, "txtRisultato")->setText("5,5");  // 99 mg/dL
    QCOMPARE(s.segno->text(), u("✓"));
    // The strip says the value was converted; QVERIFY2 prints the whole strip if the check fails.
    QVERIFY2(s.Striscia().contains("convertit"), qPrintable(s.Striscia()));
    Controllo<QLineEdit>(s.f, "txtUM")->setText("mg/dL");
    // With the unit set to mg/dL, 5,5 is taken as it stands and is below 70.
    QCOMPARE(s.segno->text(), u("▼"));
    Controllo<QLineEdit>(s.f, "txtUM")->setText("mmol/L");
    Controllo<QLineEdit>(s.f, "txtEsame")->setText("Sodio");  // no factor between the two units for it
    QCOMPARE(s.segno->text(), QString());
  }

  // The stored outcome stands; where it and the reading disagree, the hint says so.
  void outcomeThatDisagreesIsShown() {
    TSchermo s;
    Controllo<QLineEdit>(s.f, "txtRife")->setText("0 - 21");
    Controllo<QLineEdit>(s.f, "txtRisultato")->setText("21");
    // 21 equals the upper bound and counts as within; the strip has no outcome note yet.
    QCOMPARE(s.segno->text(), u("✓"));
    QVERIFY(!s.Striscia().contains("esito"));
    // The outcome box is editable; an outcome that disagrees leaves the mark at ✓ and only adds
    // the note to the strip.
    Controllo<QComboBox>(s.f, "txtEsito")->setEditText("FUORI NORMA");
    QCOMPARE(s.segno->text(), u("✓"));
    QCOMPARE(s.Striscia(), u("Il risultato rientra nei valori di riferimento (0 - 21). L'esito registrato "
                             "(FUORI NORMA) non concorda con questa lettura: vale l'esito."));
    // An outcome that agrees with the reading takes the note away again.
    Controllo<QComboBox>(s.f, "txtEsito")->setEditText("NELLA NORMA");
    QVERIFY(!s.Striscia().contains("esito"));
  }

  // A woman's and a man's stored result against the same reference, browsed.
  void browsingReadsEachRecordsPatient() {
    TSchermo s;
    {
      // The archive handle goes out of scope at the closing brace, before any browsing starts.
      auto a = ApriArchivio();
      // The third code has a check character that does not match, so its record should get no
      // mark.
      for (const QString& cf : {kDonna, kUomo, QString("RSSMRA80A01H501X")}) {
        TScheda r;
        r.Scrivi(Campo::Paziente, "Paziente");
        r.Scrivi(Campo::CodFisc, cf.toStdString());
        r.Scrivi(Campo::NumRef, "R1");
        r.Scrivi(Campo::DataRef, "05/03/2021");
        r.Scrivi(Campo::Data, "04/03/2021");
        r.Scrivi(Campo::Esame, "Emoglobina");
        r.Scrivi(Campo::Risultato, "12,5");
        r.Scrivi(Campo::UM, "g/dL");
        // A second spelling of the split reference, "M:" and "F:", is read just like "uomini" and
        // "donne".
        r.Scrivi(Campo::Rife, "M: 13 - 17 F: 12 - 16");
        r.Scrivi(Campo::Allarme, kAllarmeNo);
        a->Accoda(r);
      }
    }
    // Marks in archive order: the woman within, the man below 13, and none for the code that does
    // not check out.
    const QString attesi[] = {u("✓"), u("▼"), QString()};
    Controllo<QToolButton>(s.f, "cmdPrimo")->click();
    for (const QString& atteso : attesi) {
      QCOMPARE(s.segno->text(), atteso);
      Controllo<QToolButton>(s.f, "cmdAvanti")->click();
    }
  }

  // Browsing shows each record's own mark; the stored record is saved as it was.
  void followsBrowsingAndNeverChangesTheRecord() {
    TSchermo s;
    {
      auto a = ApriArchivio();
      // Above 5,0, within, and an unreadable result; each record stores "FUORI NORMA", yet the
      // mark follows the reading.
      const char* coppie[][2] = {{"7,1", "3,5 - 5,0"}, {"4", "3,5 - 5,0"}, {"n.d.", "3,5 - 5,0"}};
      for (auto& c : coppie) {
        TScheda r;
        r.Scrivi(Campo::Paziente, "Rossi Mario");
        r.Scrivi(Campo::CodFisc, "RSSMRA80A01H501U");
        r.Scrivi(Campo::NumRef, "R1");
        r.Scrivi(Campo::DataRef, "05/03/2021");
        r.Scrivi(Campo::Data, "04/03/2021");
        r.Scrivi(Campo::Esame, "Potassio");
        r.Scrivi(Campo::Risultato, c[0]);
        r.Scrivi(Campo::Rife, c[1]);
        r.Scrivi(Campo::Esito, "FUORI NORMA");
        r.Scrivi(Campo::Allarme, kAllarmeNo);
        a->Accoda(r);
      }
    }
    const QString attesi[] = {u("▲"), u("✓"), QString()};
    Controllo<QToolButton>(s.f, "cmdPrimo")->click();
    for (int i = 0; i < 3; ++i) {
      // The position label counts from 1.
      QCOMPARE(Controllo<QLabel>(s.f, "lblPosizione")->text(), QString::number(i + 1));
      QCOMPARE(s.segno->text(), attesi[i]);
      QVERIFY(!Controllo<QCheckBox>(s.f, "chkAllarme")->isChecked());
      Controllo<QToolButton>(s.f, "cmdAvanti")->click();
    }
    // Saving the record shown above its reference keeps it byte for byte.
    Controllo<QToolButton>(s.f, "cmdPrimo")->click();
    // A snapshot of the stored record, taken before saving, to compare with the record after the
    // save.
    const TScheda prima = ApriArchivio()->Leggi(1);
    Controllo<QToolButton>(s.f, "cmdSalva")->click();
    QCOMPARE(s.amb.Reg().Testi().size(), 1);  // the save was confirmed
    const TScheda dopo = ApriArchivio()->Leggi(1);
    // Every field index from 0 to kNumCampi - 1 is compared, so any rewritten field fails the
    // test.
    for (int c = 0; c < kNumCampi; ++c)
      QCOMPARE(dopo.Leggi(static_cast<Campo>(c)), prima.Leggi(static_cast<Campo>(c)));
    // A new record empties the fields and the mark goes.
    Controllo<QToolButton>(s.f, "cmdNuovo")->click();
    // The empty fields give no reading, so the label is both cleared and hidden.
    QVERIFY(s.segno->text().isEmpty());
    QVERIFY(!s.segno->isVisible());
  }
};

SORBATEL_TEST_SCHERMO(TestIndicatoreRisultato)
#include "IndicatoreRisultato.moc"
