/*
 * A print dialog that gathers the texts of the record screen currently open, trims each one, and
 * hands the list to TSchedaEsame to print on a card. The constructor sets the Italian regional
 * formats, then builds the white frame, the two SVG pictures and the two buttons. The dialog then
 * closes as accepted when the card was printed, and as rejected in every other case.
 */
#include "output/StampaAnalisi.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "platform/Piattaforma.h"
#include "platform/SchedaAperta.h"
#include "reports/SchedaEsame.h"

namespace {
// Leading and trailing characters up to the blank go, as everywhere else.
QString Pulito(const QString& s) {
  // Any character at or below code 32 counts as blank, so tabs and line breaks go too: "\t 12,5
  // \n" becomes "12,5".
  qsizetype inizio = 0;
  qsizetype fine = s.size();
  while (inizio < fine && s[inizio].unicode() <= 32) ++inizio;
  while (fine > inizio && s[fine - 1].unicode() <= 32) --fine;
  return s.mid(inizio, fine - inizio);
}
}  // namespace

// The dialog is 364 by 287, shades from steel blue to white, and is centred on its owner when
// shown.
TfrmStampaAnalisi::TfrmStampaAnalisi(QWidget* parent)
    : TDialogoFisso(parent, QSize(364, 287), Aspetto::kAcciaio, Qt::white, Centro::Proprietario) {
  setObjectName("frmStampaAnalisi");
  setWindowTitle(QStringLiteral(" Stampa scheda"));
  // The Italian formats are set before any widget below is made.
  FormCreate();

  Aspetto::RiquadroBianco(this, QRect(10, 10, 344, 214));
  Aspetto::Figura(this, "imgTitolo", QStringLiteral(":/output/stampa_titolo.svg"), QRect(16, 16, 332, 112),
                  2);
  Aspetto::Figura(this, "imgIstruzioni", QStringLiteral(":/output/stampa_istruzioni.svg"),
                  QRect(16, 134, 332, 84), 2);

  const QFont font(QStringLiteral("Verdana"), 10, QFont::Bold);
  btnAnnulla =
      Aspetto::Pulsante(this, "btnAnnulla", QStringLiteral("Annulla"), font, QRect(24, 238, 140, 36));
  btnStampa = Aspetto::Pulsante(this, "btnStampa", QStringLiteral("Stampa"), font, QRect(200, 238, 140, 36));
  connect(btnAnnulla, &QPushButton::clicked, this, &TfrmStampaAnalisi::btnAnnullaClick);
  connect(btnStampa, &QPushButton::clicked, this, &TfrmStampaAnalisi::btnStampaClick);
}

void TfrmStampaAnalisi::FormCreate() { Piattaforma::ImpostaFormatiRegionali(); }

void TfrmStampaAnalisi::btnStampaClick() {
  QStringList valori;
  // With no record screen open the list stays empty and is still handed to the printout.
  if (const ISchedaAperta* schermo = SchedaAperta::Attuale())
    for (const QString& testo : schermo->TestiScheda()) valori << Pulito(testo);
  TSchedaEsame scheda;
  // Stampa's result alone decides how the dialog ends.
  const bool stampata = scheda.Stampa(valori);
  // The screen closes whether the card was printed or the dialog cancelled.
  if (stampata)
    accept();
  else
    reject();
}

void TfrmStampaAnalisi::btnAnnullaClick() { reject(); }
