// The three small read-only screens: information, splash and guide. Their
// link (text and picture) behaves the same on each, so one table covers them.
#include "app/Info.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>
#include <functional>
#include <memory>

#include "Impostazioni.h"
#include "app/Splash.h"
#include "core/common/Percorsi.h"
#include "guida/Guida.h"
#include "support/Ambiente.h"
#include "support/Schermi.h"
#include "widgets/ImmagineAttiva.h"

namespace {
using Fabbrica = std::function<QDialog*()>;

const QColor kBlu(0x00, 0x00, 0x8B);
const QColor kArancio(0xFF, 0xA5, 0x00);

QColor Colore(QLabel* lnk) { return lnk->palette().color(QPalette::WindowText); }

void AggiungiSchermate() {
  QTest::addColumn<Fabbrica>("crea");
  QTest::addColumn<QString>("immagine");
  QTest::addColumn<QString>("titolo");
  QTest::addColumn<QSize>("area");
  QTest::newRow("information") << Fabbrica([] { return new TfrmInfo; }) << "imgEmail"
                               << " Informazioni su Sorbatel" << QSize(473, 579);
  QTest::newRow("splash") << Fabbrica([] { return new TfrmSplash; }) << "imgWeb"
                          << QString::fromUtf8(" Sorbatel - © Sorbatel") << QSize(661, 467);
  QTest::newRow("guide") << Fabbrica([] { return new TfrmGuida; }) << "imgPDF"
                         << " Guida all'utilizzo del software" << QSize(670, 572);
}

// What each screen's link hands over, given the program folder.
QString Destinazione(const QString& immagine) {
  if (immagine == "imgEmail") return "mailto:" + QString::fromUtf8(Impostazioni::kIndirizzoEmail);
  if (immagine == "imgWeb") return QString::fromUtf8(Impostazioni::kIndirizzoWeb);
  return QString::fromStdString(Percorsi::Cartella()) + "Guida.pdf";
}
}  // namespace

Q_DECLARE_METATYPE(Fabbrica)

class TestInfo : public QObject {
  Q_OBJECT
 private slots:
  void fixedWindowWithoutBorderIcons_data() { AggiungiSchermate(); }
  void fixedWindowWithoutBorderIcons() {
    QFETCH(Fabbrica, crea);
    QFETCH(QString, titolo);
    QFETCH(QSize, area);
    TAmbiente amb;
    std::unique_ptr<QDialog> f(crea());
    QCOMPARE(f->windowTitle(), titolo);
    QCOMPARE(f->minimumSize(), area);
    QCOMPARE(f->maximumSize(), area);
    QVERIFY(!(f->windowFlags() & Qt::WindowCloseButtonHint));
    QVERIFY(!(f->windowFlags() & Qt::WindowMinMaxButtonsHint));
  }

  void linkTurnsOrangeWhilePressedOnTextOrPicture_data() { AggiungiSchermate(); }
  void linkTurnsOrangeWhilePressedOnTextOrPicture() {
    QFETCH(Fabbrica, crea);
    QFETCH(QString, immagine);
    TAmbiente amb;
    std::unique_ptr<QDialog> f(crea());
    auto* lnk = Controllo<TImmagineAttiva>(f.get(), "lnkWeb");
    auto* img = Controllo<TImmagineAttiva>(f.get(), immagine.toLatin1().constData());
    QCOMPARE(Colore(lnk), kBlu);
    for (QWidget* w : {static_cast<QWidget*>(lnk), static_cast<QWidget*>(img)}) {
      QVERIFY(w->cursor().shape() == Qt::PointingHandCursor);
      QTest::mousePress(w, Qt::LeftButton);
      QCOMPARE(Colore(lnk), kArancio);
      // Letting go outside is no click, but the link turns dark blue again.
      QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(-10, -10));
      QCOMPARE(Colore(lnk), kBlu);
    }
    QVERIFY(amb.Reg().eventi.isEmpty());
  }

  void clickOnTextOrPictureOpensTheTarget_data() { AggiungiSchermate(); }
  void clickOnTextOrPictureOpensTheTarget() {
    QFETCH(Fabbrica, crea);
    QFETCH(QString, immagine);
    TAmbiente amb;
    std::unique_ptr<QDialog> f(crea());
    auto* lnk = Controllo<TImmagineAttiva>(f.get(), "lnkWeb");
    QTest::mouseClick(lnk, Qt::LeftButton);
    QTest::mouseClick(Controllo<QWidget>(f.get(), immagine.toLatin1().constData()), Qt::LeftButton);
    const QString atteso = Destinazione(immagine);
    QCOMPARE(amb.Reg().Testi(), (QStringList{atteso, atteso}));
    for (const auto& e : amb.Reg().eventi) QCOMPARE(e.tipo, QString("apri"));
    QCOMPARE(Colore(lnk), kBlu);
  }

  void linkTexts() {
    TAmbiente amb;
    TfrmInfo info;
    TfrmSplash splash;
    TfrmGuida guida;
    QCOMPARE(Controllo<QLabel>(&info, "lnkWeb")->text(), QString::fromUtf8(Impostazioni::kIndirizzoEmail));
    QCOMPARE(Controllo<QLabel>(&splash, "lnkWeb")->text(), QString::fromUtf8(Impostazioni::kIndirizzoWeb));
    auto* lnk = Controllo<QLabel>(&guida, "lnkWeb");
    QCOMPARE(lnk->text(), QString("Visualizza guida in formato PDF"));
    QVERIFY(lnk->font().underline());
    QCOMPARE(lnk->font().family(), QString("Tahoma"));
  }

  void guideLinkWithoutTheDocumentShowsNoMessage() {
    TAmbiente amb;
    QVERIFY(!QFile::exists(amb.File("Guida.pdf")));
    TfrmGuida guida;
    QTest::mouseClick(Controllo<QWidget>(&guida, "lnkWeb"), Qt::LeftButton);
    // Only the hand-off to the desktop: no box of any kind.
    QCOMPARE(amb.Reg().eventi.size(), 1);
    QCOMPARE(amb.Reg().eventi.first().tipo, QString("apri"));
    QCOMPARE(amb.Reg().eventi.first().testo, amb.File("Guida.pdf"));
  }

  void guideShowsWhatTheOpenerSets() {
    TAmbiente amb;
    TfrmGuida guida;
    auto* titolo = Controllo<QLabel>(&guida, "lblTitolo");
    auto* testo = Controllo<QPlainTextEdit>(&guida, "txtGuida");
    QCOMPARE(titolo->text(), QString("Argomento della guida."));
    QVERIFY(testo->isReadOnly());
    QCOMPARE(testo->size(), QSize(625, 350));
    guida.ImpostaArgomento("Titolo", "Uno\r\n\r\nDue");
    QCOMPARE(titolo->text(), QString("Titolo"));
    QCOMPARE(testo->toPlainText(), QString("Uno\n\nDue"));
  }

  void closeButtonClosesTheScreen_data() { AggiungiSchermate(); }
  void closeButtonClosesTheScreen() {
    QFETCH(Fabbrica, crea);
    TAmbiente amb;
    std::unique_ptr<QDialog> f(crea());
    f->show();
    QVERIFY(f->isVisible());
    auto* chiudi = Controllo<QPushButton>(f.get(), "btnChiudi");
    QCOMPARE(chiudi->text(), QString("Chiudi"));
    QTest::mouseClick(chiudi, Qt::LeftButton);
    QVERIFY(!f->isVisible());
  }
};

SORBATEL_TEST_SCHERMO(TestInfo)
#include "Info.moc"
