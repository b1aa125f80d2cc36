/*
 * Lays out the one-page "Scheda Esame Clinico" as objects placed straight on the page, with no
 * bands, so the engine prints a single page. That page holds a header box, thirteen label and
 * value rows, a vertical separator and a footer box. Campi and Etichette are parallel lists
 * indexed by row. The value memos carry the names in Campi, and Prepara uses those names to find
 * them and write one value each, plus the print date, before Stampa hands the report to the
 * engine.
 */
#include "reports/SchedaEsame.h"

#include <QColor>

using Report::Mm;
using Report::TOggetto;

namespace {
const QColor kAcciaioChiaro{176, 196, 222};  // light steel blue
const QColor kOro{255, 215, 0};              // gold
// Campi and Etichette must each hold at least this many entries, since the loops index both up to
// kRighe - 1.
constexpr int kRighe = 13;
constexpr double kPassoRighe = 5;  // mm

// Takes its rectangle in millimetres and converts it to report units; an invalid fill leaves only
// the black outline, as on the row boxes.
TOggetto Riquadro(const QString& nome, const QRectF& mm, const QColor& riempimento) {
  TOggetto o;
  o.tipo = TOggetto::Tipo::Rettangolo;
  o.nome = nome;
  o.r = QRectF(Mm(mm.left()), Mm(mm.top()), Mm(mm.width()), Mm(mm.height()));
  o.riempimento = riempimento;
  o.contorno = Qt::black;
  return o;
}

// Also takes millimetres; AlignVCenter is always added, so the single line sits centred vertically
// whatever horizontal alignment is passed.
TOggetto Testo(const QString& nome, const QRectF& mm, const QString& testo, double punti,
               Qt::Alignment orizzontale) {
  TOggetto o;
  o.nome = nome;
  o.r = QRectF(Mm(mm.left()), Mm(mm.top()), Mm(mm.width()), Mm(mm.height()));
  o.righe = QStringList{testo};
  o.famiglia = QStringLiteral("Arial");
  o.punti = punti;
  o.colore = Qt::black;
  o.allineamento = orizzontale | Qt::AlignVCenter;
  return o;
}
}  // namespace

// Position i belongs to row i + 1, and these names are the keys Prepara looks the value memos up
// by.
const QStringList& TSchedaEsame::Campi() {
  static const QStringList campi{"txtPaziente", "txtCodFisc",    "txtNumRef", "txtDataRef", "txtData",
                                 "txtEsame",    "txtRisultato",  "txtUM",     "txtRife",    "txtEsito",
                                 "txtCommento", "txtFirmatario", "txtNote"};
  return campi;
}

const QStringList& TSchedaEsame::Etichette() {
  static const QStringList etichette{QString::fromUtf8("Paziente:"),
                                     QString::fromUtf8("Codice fiscale:"),
                                     QString::fromUtf8("Referto n."),
                                     QString::fromUtf8("Data referto:"),
                                     QString::fromUtf8("Data prelievo:"),
                                     QString::fromUtf8("Esame:"),
                                     QString::fromUtf8("Risultato:"),
                                     QString::fromUtf8("Unità di Misura:"),
                                     QString::fromUtf8("Valori di riferimento:"),
                                     QString::fromUtf8("Esito:"),
                                     QString::fromUtf8("Commento:"),
                                     QString::fromUtf8("Firmatario referto:"),
                                     QString::fromUtf8("Note:")};
  return etichette;
}

TSchedaEsame::TSchedaEsame() {
  report_.nome = QStringLiteral("Scheda Esame Clinico");
  report_.formato = QPageSize::A4;
  report_.orientamento = QPageLayout::Portrait;
  report_.margineMm = 10;

  QList<TOggetto>& o = report_.suPagina;
  o.append(Riquadro(QStringLiteral("shpIntestazione"), QRectF(1, 1, 188, 5.8), kAcciaioChiaro));
  o.append(Testo(QStringLiteral("titArcataSup"), QRectF(2, 2, 185.8, 4.2),
                 QStringLiteral("SCHEDA ESAME CLINICO"), 9, Qt::AlignHCenter));
  for (int i = 0; i < kRighe; ++i) {
    // Rows start 7 mm down and are 5 mm apart: row 13 (i = 12) sits at 67 mm, and its 4.6 mm box
    // ends at 71.6 mm, just above the footer box at 72 mm.
    const double alto = 7 + i * kPassoRighe;
    // Zero padding gives the names shpRiga01 to shpRiga13 and titRiga01 to titRiga13.
    const QString n = QString::number(i + 1).rightJustified(2, u'0');
    o.append(Riquadro(QStringLiteral("shpRiga") + n, QRectF(1, alto, 188, 4.6), QColor()));
    // The ninth label, the longest, is a little wider.
    o.append(Testo(QStringLiteral("titRiga") + n, QRectF(2, alto + 0.5, i == 8 ? 39.5 : 37.8, 3.5),
                   Etichette()[i], 7, Qt::AlignLeft));
    o.append(Testo(Campi()[i], QRectF(44, alto + 0.5, 144, 3.5), QString(), 7, Qt::AlignLeft));
  }
  TOggetto separatore;
  separatore.tipo = TOggetto::Tipo::Linea;
  separatore.nome = QStringLiteral("linSeparatore");
  // With zero width, the corner-to-corner line is vertical. It stands at 42 mm, between the labels
  // (which end by 41.5 mm) and the values (which start at 44 mm), and runs from 7 to 71.6 mm
  // across every row.
  separatore.r = QRectF(Mm(42), Mm(7), 0, Mm(64.6));
  separatore.contorno = Qt::black;
  o.append(separatore);
  o.append(Riquadro(QStringLiteral("shpCalce"), QRectF(1, 72, 188, 5.8), kOro));
  o.append(Testo(QStringLiteral("txtCalce"), QRectF(2, 73, 185.8, 4.2), QStringLiteral("Data e ora stampa"),
                 8, Qt::AlignHCenter));
}

void TSchedaEsame::Prepara(const QStringList& valori) {
  for (int i = 0; i < kRighe; ++i)
    report_.Oggetto(Campi()[i]).righe = QStringList{i < valori.size() ? valori[i] : QString()};
  report_.Oggetto(QStringLiteral("txtCalce")).righe = QStringList{Report::DataOraStampa()};
}

bool TSchedaEsame::Stampa(const QStringList& valori) {
  Prepara(valori);
  return report_.Stampa();
}
