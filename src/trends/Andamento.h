#pragma once
// The trend chart: every result of one patient's exam across the whole
// archive, by sampling date, against its reference band, with the summary's
// interval shaded. Opened by the summary view; it prints and saves a picture.
#include <QDialog>
#include <QString>

#include "core/trends/Andamento.h"

class QChart;
class QChartView;
class QLabel;
class QPainter;
class QPushButton;

// What the chart is asked for: the patient, the exam and the summary's
// interval (gg/mm/aaaa), as the opener has them.
struct TRichiestaAndamento {
  QString codFisc;
  QString esame;
  QString dataInizio;
  QString dataFine;
};

class TfrmAndamento : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmAndamento(QWidget* parent = nullptr, const TRichiestaAndamento& richiesta = {});

  const TRichiestaAndamento& Richiesta() const { return richiesta_; }

  // What the chart shows, as built when the screen was shown.
  const TDatiAndamento& Dati() const { return dati_; }

  // A chart of the data: series named and coloured as on screen. The caller owns it.
  static QChart* CreaGrafico(const TDatiAndamento& dati);
  // What a point's tooltip says: date, value, the value as written when it
  // was converted, reference.
  static QString Suggerimento(const TDatiAndamento& dati, const TPuntoAndamento& punto);

 protected:
  void showEvent(QShowEvent* evento) override;
  void paintEvent(QPaintEvent* evento) override;

 private slots:
  void btnStampaClick();
  void btnSalvaClick();
  void btnNomiClick();

 private:
  void CreaControlli();
  void FormShow();
  // The title, the chart and the notes drawn into `area`: one drawing for the
  // printer and the picture.
  void Disegna(QPainter& p, const QRectF& area) const;
  QString Titolo() const;
  QString TestoEsclusi() const;
  QString TestoNota() const;

  const TRichiestaAndamento richiesta_;
  TDatiAndamento dati_;

  QLabel* titEsame;
  QChartView* grfAndamento;
  QLabel* lblNota;
  QLabel* lblEsclusi;
  QPushButton* btnStampa;
  QPushButton* btnSalva;
  QPushButton* btnEsci;
  // The patient's exam names, where names are joined or separated; the chart is redrawn after a change.
  QPushButton* btnNomi;
};
