// The mark beside the result on the record screen.
#include <QtTest>
#include <QtWidgets>

#include "app/Schermate.h"
#include "core/archive/Archivio.h"
#include "core/common/Percorsi.h"
#include "record/AnalisiCliniche.h"
#include "support/Ambiente.h"

namespace {
struct TSchermo {
  TAmbiente amb;
  TfrmAnalisiCliniche* f = Schermate::AnalisiCliniche();
  QLabel* segno = Controllo<QLabel>(f, "icoValutazione");
  TSchermo() {
    f->show();
    QApplication::setActiveWindow(f);
  }
  // The strip after the pointer has come onto the mark.
  QString Striscia() {
    f->panInfo->clear();
    QEnterEvent e(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QApplication::sendEvent(segno, &e);
    return f->panInfo->text();
  }
};

QString u(const char* s) { return QString::fromUtf8(s); }
}  // namespace

class TestIndicatoreRisultato : public QObject {
  Q_OBJECT
 private slots:
  void markAndHintAsTyped_data() {
    QTest::addColumn<QString>("risultato");
    QTest::addColumn<QString>("riferimento");
    QTest::addColumn<QString>("segno");
    QTest::addColumn<QString>("striscia");
    QTest::newRow("above") << "5,2 H" << " 3,5 - 5,0 " << u("▲")
                           << u("Il risultato è superiore ai valori di riferimento (3,5 - 5,0).");
    QTest::newRow("below") << "<5" << "20 - 40" << u("▼")
                           << u("Il risultato è inferiore ai valori di riferimento (20 - 40).");
    QTest::newRow("within") << "150.000" << u("150.000 – 450.000") << u("✓")
                            << u("Il risultato rientra nei valori di riferimento (150.000 – 450.000).");
    QTest::newRow("outside") << "Positivo" << "negativo" << u("●")
                             << u("Il risultato è difforme dal valore di riferimento (negativo).");
    QTest::newRow("open result not decided") << "<5" << "2 - 8" << QString() << QString();
    QTest::newRow("unreadable reference") << "4" << "vedi referto" << QString() << QString();
    // "≤" is not in the archive's code page: it would be stored as "?".
    QTest::newRow("less-or-equal sign typed") << "4" << u("≤ 5") << QString() << QString();
    QTest::newRow("no reference") << "4" << "" << QString() << QString();
  }
  void markAndHintAsTyped() {
    QFETCH(QString, risultato);
    QFETCH(QString, riferimento);
    QFETCH(QString, segno);
    QFETCH(QString, striscia);
    TSchermo s;
    s.f->txtRife->setFocus();
    Digita(s.f->txtRife, riferimento);
    s.f->txtRisultato->setFocus();
    Digita(s.f->txtRisultato, risultato);
    QCOMPARE(s.segno->text(), segno);
    QCOMPARE(s.segno->isVisible(), !segno.isEmpty());
    if (!segno.isEmpty()) QCOMPARE(s.Striscia(), striscia);
    QVERIFY(!s.f->chkAllarme->isChecked());
    QCOMPARE(s.f->txtRisultato->text(), risultato);
  }

  // Browsing shows each record's own mark; the stored record is saved as it was.
  void followsBrowsingAndNeverChangesTheRecord() {
    TSchermo s;
    {
      auto a = ApriArchivio();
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
    s.f->cmdPrimo->click();
    for (int i = 0; i < 3; ++i) {
      QCOMPARE(s.f->lblPosizione->text(), QString::number(i + 1));
      QCOMPARE(s.segno->text(), attesi[i]);
      QVERIFY(!s.f->chkAllarme->isChecked());
      s.f->cmdAvanti->click();
    }
    // Saving the record shown above its reference keeps it byte for byte.
    s.f->cmdPrimo->click();
    const TScheda prima = ApriArchivio()->Leggi(1);
    s.f->cmdSalva->click();
    QCOMPARE(s.amb.Reg().Testi().size(), 1);  // the save was confirmed
    const TScheda dopo = ApriArchivio()->Leggi(1);
    for (int c = 0; c < kNumCampi; ++c)
      QCOMPARE(dopo.Leggi(static_cast<Campo>(c)), prima.Leggi(static_cast<Campo>(c)));
    // A new record empties the fields and the mark goes.
    s.f->cmdNuovo->click();
    QVERIFY(s.segno->text().isEmpty());
    QVERIFY(!s.segno->isVisible());
  }
};

QTEST_MAIN(TestIndicatoreRisultato)
#include "IndicatoreRisultato.moc"
