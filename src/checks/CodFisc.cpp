#include "checks/CodFisc.h"

#include <QLineEdit>
#include <algorithm>

#include "core/checks/Identificativi.h"
#include "platform/Piattaforma.h"

namespace {
constexpr int kLunghezza = 16;
}

TfrmCodFisc::TfrmCodFisc(QWidget* parent)
    : TDialogoControllo(parent, QSize(478, 254), QStringLiteral(":/checks/codfisc.svg"),
                        QString::fromUtf8("Immettere il codice fiscale e premere il pulsante di controllo."),
                        "txtCodFisc", kLunghezza) {
  setObjectName("frmCodFisc");
  setWindowTitle(QString::fromUtf8(" Controllo codice fiscale"));
  txtCodFisc = campo_;
  connect(txtCodFisc, &QLineEdit::textEdited, this, &TfrmCodFisc::txtCodFiscTyping);
  FormCreate();
}

void TfrmCodFisc::FormCreate() { Piattaforma::ImpostaFormatiRegionali(); }

void TfrmCodFisc::txtCodFiscTyping() {
  // Trimmed (codes up to 32) and a-z in upper case, keeping the caret where it was.
  const QString prima = txtCodFisc->text();
  qsizetype a = 0, b = prima.size();
  while (a < b && prima[a].unicode() <= 32) ++a;
  while (b > a && prima[b - 1].unicode() <= 32) --b;
  QString dopo = prima.mid(a, b - a);
  for (QChar& c : dopo)
    if (c >= QLatin1Char('a') && c <= QLatin1Char('z')) c = QChar(c.unicode() - 'a' + 'A');
  if (dopo == prima) return;
  const qsizetype cursore = std::clamp<qsizetype>(txtCodFisc->cursorPosition() - a, 0, dopo.size());
  txtCodFisc->setText(dopo);
  txtCodFisc->setCursorPosition(static_cast<int>(cursore));
}

void TfrmCodFisc::btnControllaClick() {
  const std::string codice = TestoMaiuscolo();
  if (codice.size() != kLunghezza) {
    Piattaforma::Avviso(QString::fromUtf8("Attenzione: il codice fiscale deve essere composto da 16 caratteri alfanumerici."));
    TornaAlCampo();
    return;
  }
  if (ControllaCodFisc(codice))
    Piattaforma::Informazione(QString::fromUtf8("Il codice fiscale digitato è VALIDO."));
  else
    Piattaforma::Avviso(QString::fromUtf8("Attenzione: il codice fiscale digitato è ERRATO."));
  accept();
}
