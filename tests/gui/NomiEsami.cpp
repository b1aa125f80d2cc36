// The screen of a patient's exam names, and its commands on the summary view
// and the trend chart.
#include "esami/NomiEsami.h"

#include <QtCharts>
#include <QtTest>
#include <QtWidgets>

#include "app/Schermate.h"
#include "core/archive/Archivio.h"
#include "core/common/Percorsi.h"
#include "summary/MenuRiepLavoro.h"
#include "summary/RiepLavoro.h"
#include "support/Ambiente.h"
#include "support/Schermi.h"
#include "trends/Andamento.h"
#include "widgets/Elenchi.h"

namespace {
// Turns a UTF-8 literal into a QString, so expected texts with accented letters, such as "è",
// compare equal to what the screen shows.
QString u(const char* s) { return QString::fromUtf8(s); }

// The patient whose exam names the screen is opened for; every record but the last in the archive
// carries this code.
const char* kRossi = "RSSMRA80A01H501U";

// Only the code, exam name, date and result change between records; patient name, unit, range,
// outcome and alarm are the same in each, so the grid's counts depend only on the names.
TScheda Scheda(const char* codFisc, const char* esame, const char* data, const char* risultato) {
  TScheda s;
  s.Scrivi(Campo::Paziente, "Mario Rossi");
  s.Scrivi(Campo::CodFisc, codFisc);
  s.Scrivi(Campo::Esame, esame);
  s.Scrivi(Campo::Data, data);
  s.Scrivi(Campo::Risultato, risultato);
  s.Scrivi(Campo::UM, "mg/dL");
  s.Scrivi(Campo::Rife, "70 - 110");
  s.Scrivi(Campo::Esito, "NELLA NORMA");
  s.Scrivi(Campo::Allarme, kAllarmeNo);
  return s;
}

// Glucose from two laboratories, a name no dictionary knows, another patient.
void CreaArchivio() {
  // Six records are appended in order: two Glicemia, then GLU - Glucosio, Zucchero lab and
  // Potassio, then one record of another patient.
  auto a = ApriArchivio();
  for (const TScheda& s :
       {Scheda(kRossi, "Glicemia", "10/03/2024", "92"), Scheda(kRossi, "Glicemia", "10/06/2024", "95"),
        Scheda(kRossi, "GLU - Glucosio", "12/09/2024", "101"),
        Scheda(kRossi, "Zucchero lab", "20/10/2024", "99"), Scheda(kRossi, "Potassio", "20/10/2024", "4,1"),
        Scheda("BNCNNA85M41F205X", "Esame di altri", "20/10/2024", "1")})
    a->Accoda(s);
  // The archive is closed before any screen under test reads it.
  a->Chiudi();
}

// The grid as "exam | name | records | origin" lines.
QStringList Righe(QTableWidget* g) {
  QStringList r;
  // A name grouped under the row above has an empty exam cell, so its line starts with " | ", as
  // in " | GLU - Glucosio | 1 | dizionario".
  for (int i = 0; i < g->rowCount(); ++i) {
    QStringList celle;
    for (int c = 0; c < g->columnCount(); ++c) celle << g->item(i, c)->text();
    r << celle.join(" | ");
  }
  return r;
}

// Gives the index of the row whose name cell equals nome, or -1 if there is none. Rows move after
// a join, so each test looks a row up by name just before choosing it.
int Riga(QTableWidget* g, const char* nome) {
  for (int i = 0; i < g->rowCount(); ++i)
    if (g->item(i, TfrmNomiEsami::kNome)->text() == u(nome)) return i;
  return -1;
}
}  // namespace

class TestNomiEsami : public QObject {
  Q_OBJECT
 private slots:
  void listsThePatientsNamesByExamAndJoinsAndSeparatesThem() {
    TAmbiente amb;
    CreaArchivio();
    TfrmNomiEsami f(nullptr, kRossi);
    f.show();
    auto* grd = Controllo<QTableWidget>(&f, "grdNomi");
    // Only this patient's four names are listed, and the other patient's exam is left out.
    // Glicemia counts 2 because two records carry it. Zucchero lab has no exam and no origin.
    QCOMPARE(
        Righe(grd),
        QStringList({u("Glucosio | Glicemia | 2 | dizionario"), u(" | GLU - Glucosio | 1 | dizionario"),
                     u("Potassio | Potassio | 1 | dizionario"), u("Zucchero lab | Zucchero lab | 1 | ")}));
    QCOMPARE(f.Cambiato(), false);

    // Nothing chosen: said, nothing saved.
    Controllo<QPushButton>(&f, "btnSepara")->click();
    // With no row chosen, a warning is logged and the names file is not written.
    QCOMPARE(amb.Reg().Testi("avviso"),
             QStringList{u("Attenzione: scegliere nell'elenco il nome dell'esame.")});
    QVERIFY(!QFile::exists(amb.File(Percorsi::kNomiEsami)));

    grd->setCurrentCell(Riga(grd, "Zucchero lab"), TfrmNomiEsami::kNome);
    Controllo<QComboBox>(&f, "txtUnisci")->setCurrentText(u("Glicemia"));
    // After the join, Zucchero lab sits under the Glucosio group, with the origin "unito a
    // Glicemia".
    Controllo<QPushButton>(&f, "btnUnisci")->click();
    QCOMPARE(Righe(grd),
             QStringList({u("Glucosio | Glicemia | 2 | dizionario"), u(" | GLU - Glucosio | 1 | dizionario"),
                          u(" | Zucchero lab | 1 | unito a Glicemia"),
                          u("Potassio | Potassio | 1 | dizionario")}));
    QVERIFY(f.Cambiato());

    grd->setCurrentCell(Riga(grd, "GLU - Glucosio"), TfrmNomiEsami::kNome);
    Controllo<QPushButton>(&f, "btnSepara")->click();
    // Separating makes GLU - Glucosio an exam of its own, with the origin "separato".
    QCOMPARE(Righe(grd).at(Riga(grd, "GLU - Glucosio")), u("GLU - Glucosio | GLU - Glucosio | 1 | separato"));
    amb.Reg().Svuota();
    Controllo<QPushButton>(&f, "btnSepara")->click();  // the same row, alone already
    QCOMPARE(amb.Reg().Testi("avviso"), QStringList{u("Il nome è già un esame a sé.")});

    // The choices are in the program folder's file; the records are as they were.
    QFile file(amb.File(Percorsi::kNomiEsami));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString testo = QString::fromUtf8(file.readAll());
    // Each choice is saved as one tab-separated line: the action, the name and, for a join, its
    // target. The join comes before the separation, in the order they were made.
    QVERIFY2(testo.endsWith(u("unisci\tZucchero lab\tGlicemia\nsepara\tGLU - Glucosio\n")),
             qPrintable(testo));
    auto a = ApriArchivio();
    // Position 4 holds the fourth appended record, Zucchero lab, so Leggi counts from 1. Its exam
    // name is unchanged: the join lives only in the names file.
    QCOMPARE(QString::fromStdString(a->Leggi(4).Leggi(Campo::Esame)), u("Zucchero lab"));
  }

  // From the summary view: the list gathers the names the person joined.
  void reachedFromTheSummaryWhichIsRebuiltAfterAChange() {
    TAmbiente amb;
    CreaArchivio();
    TfrmMenuRiepLavoro* m = Schermate::MenuRiepLavoro();
    Controllo<QLineEdit>(m, "txtCodFisc")->setText(kRossi);
    Controllo<QLineEdit>(m, "txtEsame")->setText("Glicemia");
    Controllo<QLabel>(m, "lblDataInizio")->setText("01/01/2024");
    Controllo<QLabel>(m, "lblDataFine")->setText("31/12/2024");
    TfrmRiepLavoro v(m, m->Richiesta());
    v.show();
    // Glicemia over 2024 gives two Glicemia rows and one GLU - Glucosio row, which the dictionary
    // places under the same exam.
    QCOMPARE(Controllo<TElencoRighe>(&v, "lstRecords")->Conta(), 3);  // the two glucose names
    // Runs when the summary opens the names dialog as a modal. It makes the join from inside the
    // dialog, then closes it so control returns to the summary.
    amb.Reg().suModale = [&](QDialog* d) {
      auto* f = qobject_cast<TfrmNomiEsami*>(d);
      QVERIFY(f);
      QVERIFY(Controllo<QLabel>(f, "titNomi")->text().endsWith(QString(kRossi)));
      auto* grd = Controllo<QTableWidget>(f, "grdNomi");
      grd->setCurrentCell(Riga(grd, "Zucchero lab"), TfrmNomiEsami::kNome);
      Controllo<QComboBox>(f, "txtUnisci")->setCurrentText(u("GLU - Glucosio"));
      Controllo<QPushButton>(f, "btnUnisci")->click();
      f->close();
    };
    Controllo<QPushButton>(&v, "btnNomi")->click();
    QCOMPARE(amb.Reg().Testi("modale"), QStringList{"frmNomiEsami"});
    // 3 + 1: Zucchero lab, now joined to a glucose name, adds its one record once the summary is
    // rebuilt.
    QCOMPARE(Controllo<TElencoRighe>(&v, "lstRecords")->Conta(), 4);
  }

  // From the chart: redrawn with the joined name's points, the title the exam's name.
  void reachedFromTheChartWhichIsRedrawnAfterAChange() {
    TAmbiente amb;
    CreaArchivio();
    TfrmAndamento g(nullptr, {kRossi, "Glicemia", "01/01/2024", "31/12/2024"});
    g.show();
    QCOMPARE(g.Dati().punti.size(), 3u);
    // The chart is asked for Glicemia, but its data carry the dictionary's exam name.
    QCOMPARE(QString::fromStdString(g.Dati().esame), u("Glucosio"));
    // The third point, dated 12/09/2024, is the GLU - Glucosio record. Its tip names the wording
    // used in the report.
    QVERIFY(TfrmAndamento::Suggerimento(g.Dati(), g.Dati().punti[2])
                .endsWith(u("\nnel referto: GLU - Glucosio")));
    amb.Reg().suModale = [&](QDialog* d) {
      auto* f = qobject_cast<TfrmNomiEsami*>(d);
      QVERIFY(f);
      auto* grd = Controllo<QTableWidget>(f, "grdNomi");
      grd->setCurrentCell(Riga(grd, "Zucchero lab"), TfrmNomiEsami::kNome);
      Controllo<QComboBox>(f, "txtUnisci")->setCurrentText(u("Glicemia"));
      Controllo<QPushButton>(f, "btnUnisci")->click();
      f->close();
    };
    Controllo<QPushButton>(&g, "btnNomi")->click();
    // The join adds Zucchero lab's record as a fourth point once the chart is redrawn.
    QCOMPARE(g.Dati().punti.size(), 4u);
  }
};

SORBATEL_TEST_SCHERMO(TestNomiEsami)
#include "NomiEsami.moc"
