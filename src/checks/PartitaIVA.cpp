/*
 * Implements the VAT-number check on the shared frame with a limit of 11 characters. A key filter
 * admits only digits and editing keys. The opener's number is set after construction, while the
 * field is still unlimited, so a longer number stays whole. Controlla first demands exactly 11
 * characters, warning and sending focus back to the field otherwise. It then runs
 * ControllaPartitaIva and, for a valid number, names the issuing office through CodiceUfficioIva
 * and NomeUfficioIva. Either verdict closes the dialog with accept().
 */
#include "checks/PartitaIVA.h"

#include <QKeyEvent>
#include <QLineEdit>

#include "core/checks/Identificativi.h"
#include "platform/Piattaforma.h"

namespace {
constexpr int kLunghezza = 11;
}

TfrmPartitaIva::TfrmPartitaIva(QWidget* parent, const QString& codice)
    : TDialogoControllo(
          parent, QSize(480, 254), QStringLiteral(":/checks/partitaiva.svg"),
          QString::fromUtf8("Immettere il numero di partita IVA e premere il pulsante di controllo."),
          "txtPartitaIva", kLunghezza) {
  setObjectName("frmPartitaIva");
  setWindowTitle(QString::fromUtf8(" Controllo partita IVA"));
  // This aliases the base's field; both names refer to the same widget.
  txtPartitaIva = campo_;
  FormCreate();
  // The text is set while the dialog is still hidden, so AdattaLunghezza returns early and the
  // whole number is kept.
  txtPartitaIva->setText(codice);
}

void TfrmPartitaIva::FormCreate() { Piattaforma::ImpostaFormatiRegionali(); }

bool TfrmPartitaIva::TastoAmmesso(QKeyEvent* evento) { return txtPartitaIvaKeyDown(evento); }

bool TfrmPartitaIva::txtPartitaIvaKeyDown(const QKeyEvent* evento) const {
  switch (evento->key()) {
    // Backspace, Delete and the two arrow keys always pass, whatever modifiers are held.
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Left:
    case Qt::Key_Right:
      return true;
    default:
      break;
  }
  // Any key held with Ctrl, Alt or Meta is dropped, so shortcuts such as pasting never reach the
  // field.
  if (evento->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
  const QString t = evento->text();
  // Exactly one ASCII digit passes; keys with no text, such as Home, give an empty string and are
  // dropped.
  return t.size() == 1 && t[0] >= QLatin1Char('0') && t[0] <= QLatin1Char('9');
}

void TfrmPartitaIva::btnControllaClick() {
  const std::string numero = TestoMaiuscolo();
  // The count is of converted bytes; a 12-digit number from the opener gets the warning and the
  // dialog stays open for correction.
  if (numero.size() != kLunghezza) {
    Piattaforma::Avviso(
        QString::fromUtf8("Attenzione: la partita IVA deve essere composta da 11 caratteri numerici."));
    TornaAlCampo();
    return;
  }
  if (ControllaPartitaIva(numero))
    Piattaforma::Informazione(QString::fromUtf8("Il numero di partita IVA digitato risulta VALIDO.\r\n\r\n"
                                                "E' stato rilasciato dall'Ufficio IVA del Comune di ") +
                              Piattaforma::Da1252(NomeUfficioIva(CodiceUfficioIva(numero))) +
                              QStringLiteral("."));
  else
    Piattaforma::Avviso(QString::fromUtf8(
        "Attenzione: il numero di partita IVA digitato risulta ERRATO!\r\n\r\n"
        "Non è quindi possibile fornire informazioni relative all'Ufficio IVA che lo ha rilasciato."));
  // Reached after either verdict, so the dialog closes once any 11-character number has been
  // checked.
  accept();
}
