// What the desktop receives from TMisc::Open, and what each screen hands to
// TMisc::Open: a file path in double quotes, a web address bare.
#include "widgets/OpenURL.h"

#include <QtTest>
#include <QtWidgets>
#include <functional>

#include "Impostazioni.h"
#include "app/Avvio.h"
#include "app/Info.h"
#include "app/Schermate.h"
#include "app/Splash.h"
#include "attachments/AllegaCartella.h"
#include "guida/Guida.h"
#include "output/ExpAnalisi.h"
#include "platform/Piattaforma.h"
#include "support/Ambiente.h"
#include "support/Schermi.h"
#include "widgets/ImmagineAttiva.h"

namespace {
using Azione = std::function<void()>;

// QTest::mouseClick sends a real press and release to the named child, so pictures and labels are
// clicked as well as buttons.
void Clic(QWidget* schermata, const char* nome) {
  QTest::mouseClick(Controllo<QWidget>(schermata, nome), Qt::LeftButton);
}

// A link screen opened on its own, its link clicked.
template <typename T>
Azione Collegamento(const char* nome) {
  // The screen is built inside the action and destroyed when the action returns. Only the name
  // literal is captured.
  return [nome] {
    T f;
    Clic(&f, nome);
  };
}
}  // namespace

// Lets the data columns and QFETCH carry an Azione.
Q_DECLARE_METATYPE(Azione)

class TestOpenURL : public QObject {
  Q_OBJECT
 private slots:
  // Quotes are removed only when the text both starts and ends with one. A lone quote or an
  // opening quote alone is kept, and quotes inside the text stay.
  void handsTheTargetOverWithoutItsQuotes_data() {
    QTest::addColumn<QString>("comando");
    QTest::addColumn<QString>("aperto");
    QTest::newRow("quoted path with blanks") << "\"/home/anna/Sorbatel 2/Guida.pdf\""
                                             << "/home/anna/Sorbatel 2/Guida.pdf";
    QTest::newRow("quoted address") << "\"mailto:a@b.it\""
                                    << "mailto:a@b.it";
    QTest::newRow("bare address") << "https://www.sorbatel.it"
                                  << "https://www.sorbatel.it";
    QTest::newRow("quote only at start") << "\"/tmp/a.pdf"
                                         << "\"/tmp/a.pdf";
    QTest::newRow("lone quote") << "\""
                                << "\"";
    QTest::newRow("inner quotes kept") << "\"/tmp/a \"b\".pdf\""
                                       << "/tmp/a \"b\".pdf";
  }
  void handsTheTargetOverWithoutItsQuotes() {
    QFETCH(QString, comando);
    QFETCH(QString, aperto);
    // Records what TMisc::Open would hand to the desktop, as one "apri" event per call.
    Piattaforma::TRegistratore reg;
    TMisc::Open(comando);
    QCOMPARE(reg.eventi.size(), 1);
    QCOMPARE(reg.eventi.first().tipo, QString("apri"));
    QCOMPARE(reg.eventi.first().testo, aperto);
  }

  // `comando` with the program folder for %1.
  void eachScreenHandsItsTextWithItsQuotes_data() {
    QTest::addColumn<Azione>("azione");
    QTest::addColumn<QString>("comando");
    const QString web = QString::fromUtf8(Impostazioni::kIndirizzoWeb);
    const QString email = QString::fromUtf8(Impostazioni::kIndirizzoEmail);
    // The start menu is shown before its picture is clicked.
    QTest::newRow("start menu, web picture") << Azione([] {
      Schermate::Avvio()->show();
      Clic(Schermate::Avvio(), "imgSito");
    }) << web;
    QTest::newRow("splash, picture") << Collegamento<TfrmSplash>("imgWeb") << web;
    QTest::newRow("splash, link") << Collegamento<TfrmSplash>("lnkWeb") << web;
    QTest::newRow("information, picture") << Collegamento<TfrmInfo>("imgEmail") << "\"mailto:" + email + "\"";
    QTest::newRow("information, link") << Collegamento<TfrmInfo>("lnkWeb") << "\"mailto:" + email + "\"";
    // %1 stands for the program folder and is filled in by the test.
    QTest::newRow("guide, picture") << Collegamento<TfrmGuida>("imgPDF") << "\"%1Guida.pdf\"";
    QTest::newRow("guide, link") << Collegamento<TfrmGuida>("lnkWeb") << "\"%1Guida.pdf\"";
    QTest::newRow("attachments, open") << Azione([] {
      TfrmAllegaCartella f;
      // The blanks around the file name are trimmed, and the file is looked for under
      // Documenti_Allegati in the program folder.
      Controllo<QLineEdit>(&f, "txtFile02")->setText("  referto del 5 marzo.pdf ");
      Controllo<QPushButton>(&f, "btnApri02")->click();
    }) << "\"%1Documenti_Allegati/referto del 5 marzo.pdf\"";
    QTest::newRow("export, open the written file") << Azione([] {
      TfrmExpAnalisi f;
      f.show();
      Clic(&f, "cmdEsporta");  // both questions answered Yes
    }) << "\"%1Analisi_Cliniche.xls\"";
  }
  void eachScreenHandsItsTextWithItsQuotes() {
    QFETCH(Azione, azione);
    QFETCH(QString, comando);
    TAmbiente amb;
    // The folder is filled in only when the placeholder is there; QString::arg warns when the text
    // has none.
    if (comando.contains("%1")) comando = comando.arg(amb.Cartella());
    azione();
    QList<Piattaforma::TEvento> aperti;
    // Other events logged by the screens are ignored. Exactly one open is expected.
    for (const auto& e : amb.Reg().eventi)
      if (e.tipo == "apri") aperti << e;
    QCOMPARE(aperti.size(), 1);
    QCOMPARE(aperti.first().comando, comando);
    // The desktop gets the same text without the quotes around it.
    const bool virgolette = comando.startsWith('"');
    // mid(1, size - 2) drops the first and last character: "\"%1Guida.pdf\"" becomes %1Guida.pdf
    // with the folder filled in.
    QCOMPARE(aperti.first().testo, virgolette ? comando.mid(1, comando.size() - 2) : comando);
  }
};

SORBATEL_TEST_SCHERMO(TestOpenURL)
#include "OpenURL.moc"
