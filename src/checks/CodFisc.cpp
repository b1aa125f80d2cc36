/*
 * Runs the fiscal-code check on a 16-character field built by TDialogoControllo. Typing
 * upper-cases the field. The check button tests the length, whether the text survives code page
 * 1252, and ControllaCodFisc, then reports the verdict and closes.
 */
#include "checks/CodFisc.h"

#include <QLineEdit>

#include "core/checks/Identificativi.h"
#include "platform/Piattaforma.h"
#include "platform/TestoCampi.h"

namespace {
constexpr int kLunghezza = 16;
}

TfrmCodFisc::TfrmCodFisc(QWidget* parent, const QString& codice)
    : TDialogoControllo(parent, QSize(478, 254), QStringLiteral(":/checks/codfisc.svg"),
                        QString::fromUtf8("Immettere il codice fiscale e premere il pulsante di controllo."),
                        "txtCodFisc", kLunghezza) {
  setObjectName("frmCodFisc");
  setWindowTitle(QString::fromUtf8(" Controllo codice fiscale"));
  txtCodFisc = campo_;
  connect(txtCodFisc, &QLineEdit::textEdited, this, &TfrmCodFisc::txtCodFiscTyping);
  // Regional formats are set before the code is put in the field.
  FormCreate();
  // setText does not emit textEdited, so a pre-filled code is not upper-cased until the user
  // types.
  txtCodFisc->setText(codice);
}

void TfrmCodFisc::FormCreate() { Piattaforma::ImpostaFormatiRegionali(); }

void TfrmCodFisc::txtCodFiscTyping() { TestoCampi::CodiceMaiuscolo(txtCodFisc); }

void TfrmCodFisc::btnControllaClick() {
  const std::string codice = TestoMaiuscolo();
  // A wrong length keeps the dialog open with focus back on the field; either verdict closes it.
  if (codice.size() != kLunghezza) {
    Piattaforma::Avviso(QString::fromUtf8(
        "Attenzione: il codice fiscale deve essere composto da 16 caratteri alfanumerici."));
    TornaAlCampo();
    return;
  }
  // A character the code page lacks would arrive as "?", which the tables
  // value 0 like the other punctuation: such a code cannot be right.
  const bool rappresentabile =
      Piattaforma::Da1252(Piattaforma::A1252(txtCodFisc->text())) == txtCodFisc->text();
  if (rappresentabile && ControllaCodFisc(codice))
    Piattaforma::Informazione(QString::fromUtf8("Il codice fiscale digitato è VALIDO."));
  else
    Piattaforma::Avviso(QString::fromUtf8("Attenzione: il codice fiscale digitato è ERRATO."));
  accept();
}
