/*
 * Builds the dialog shared by the code checks on top of TDialogoFisso: one centred monospace
 * field, a banner image, a wrapped prompt and the Controlla and Chiudi buttons, all placed from
 * the given area's width. The field's length limit follows visibility. While the dialog is hidden
 * the field has no real limit, so a text the opener sets stays whole. On showEvent, and on every
 * textChanged, AdattaLunghezza sets the limit to the larger of the configured length and the
 * current text. An event filter on the field turns Enter into a move to Controlla and lets a
 * subclass drop keys through TastoAmmesso; btnControllaClick itself is left to the subclass.
 */
#include "checks/DialogoControllo.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

#include "core/common/Testo.h"
#include "platform/Piattaforma.h"

namespace {
// hideEvent restores this value, so a text set while the dialog is hidden is never cut.
constexpr int kSenzaLimite = 32767;  // QLineEdit's own default

// Both the main Return key and the keypad Enter count as Enter.
bool Invio(const QKeyEvent* e) { return e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter; }
}  // namespace

TDialogoControllo::TDialogoControllo(QWidget* parent, const QSize& area, const QString& logo,
                                     const QString& titolo, const char* nomeCampo, int lunghezza)
    : TDialogoFisso(parent, area, Aspetto::kAcciaio, Qt::white, Centro::Schermo) {
  // Every horizontal position below is derived from this width; with 480 the 320-wide field sits
  // at x = (480 - 320) / 2 = 80.
  const int w = area.width();

  campo_ = new QLineEdit(this);
  campo_->setObjectName(nomeCampo);
  QFont mono(QStringLiteral("Courier New"), 20, QFont::Bold);
  mono.setStyleHint(QFont::TypeWriter);
  campo_->setFont(mono);
  campo_->setAlignment(Qt::AlignCenter);
  // AdattaLunghezza reads this on every later text change; the configured length is only a floor,
  // since a longer current text raises the limit.
  lunghezza_ = lunghezza;
  // While hidden the field takes any text, so that a longer one put in by
  // the opener stays whole; the typing limit holds while the screen is shown.
  campo_->setMaxLength(kSenzaLimite);
  // Each change re-runs AdattaLunghezza, so deleting characters from an over-long text lowers the
  // limit along with it.
  connect(campo_, &QLineEdit::textChanged, this, &TDialogoControllo::AdattaLunghezza);
  campo_->setGeometry((w - 320) / 2, 122, 320, 44);
  campo_->setStyleSheet(
      QString("QLineEdit { color: %1; background: white; border: 2px solid %2; border-radius: 6px; }"
              "QLineEdit:focus { border-color: %3; }")
          .arg(Aspetto::Css(Aspetto::kBluNotte), Aspetto::Css(Aspetto::kBordoCampo),
               Aspetto::Css(Aspetto::kArancioFuoco)));
  // Key presses on the field reach eventFilter below before the field handles them.
  campo_->installEventFilter(this);

  imgLogo = Aspetto::Figura(this, "imgLogo", logo, QRect(20, 14, w - 40, 64), 2);

  lblTitolo = new QLabel(titolo, this);
  lblTitolo->setObjectName("lblTitolo");
  QFont fontTitolo(QStringLiteral("Verdana"), 9, QFont::Bold);
  fontTitolo.setPointSizeF(8.5);
  lblTitolo->setFont(fontTitolo);
  lblTitolo->setStyleSheet("color: " + Aspetto::Css(Aspetto::kBluTitolo) + ";");
  lblTitolo->setAlignment(Qt::AlignCenter);
  lblTitolo->setWordWrap(true);
  lblTitolo->setGeometry(8, 84, w - 16, 32);

  const QFont fontPulsanti(QStringLiteral("Verdana"), 10, QFont::Bold);
  // Two 120-wide buttons with a 20-pixel gap span 260 pixels, centred: with width 480 they start
  // at 110 and 250.
  const int x = w / 2 - 130;
  btnControlla = Aspetto::Pulsante(this, "btnControlla", QStringLiteral("Controlla"), fontPulsanti,
                                   QRect(x, 192, 120, 36));
  btnChiudi = Aspetto::Pulsante(this, "btnChiudi", QStringLiteral("Chiudi"), fontPulsanti,
                                QRect(x + 140, 192, 120, 36));
  connect(btnControlla, &QPushButton::clicked, this, &TDialogoControllo::btnControllaClick);
  connect(btnChiudi, &QPushButton::clicked, this, &TDialogoControllo::btnChiudiClick);
  // The tab order runs field, Controlla, Chiudi, matching the move Enter makes from the field.
  setTabOrder(campo_, btnControlla);
  setTabOrder(btnControlla, btnChiudi);
}

// The base admits every key; subclasses override this to narrow what can be typed.
bool TDialogoControllo::TastoAmmesso(QKeyEvent*) { return true; }

// The text is first converted to archive bytes and only then upper-cased, so only ASCII letters
// change.
std::string TDialogoControllo::TestoMaiuscolo() const {
  return Testo::MaiuscoleAscii(Piattaforma::A1252(campo_->text()));
}

void TDialogoControllo::TornaAlCampo() { campo_->setFocus(Qt::OtherFocusReason); }

void TDialogoControllo::btnChiudiClick() { reject(); }

// This runs after the base showEvent, so isVisible() is already true and AdattaLunghezza does not
// return early.
void TDialogoControllo::FormShow() {
  AdattaLunghezza();
  campo_->setFocus(Qt::OtherFocusReason);
}

void TDialogoControllo::AdattaLunghezza() {
  // A longer text can be shortened but not lengthened; typing stops at the limit.
  if (!isVisible()) return;
  // Example: length 11 with a 14-character text from the opener gives a limit of 14; deleting one
  // character gives 13; once the text is 11 or shorter, the limit stays at 11.
  const int massimo = std::max(lunghezza_, static_cast<int>(campo_->text().size()));
  // An unchanged limit is left alone, so the caret is not disturbed by a needless reset.
  if (massimo == campo_->maxLength()) return;
  // QLineEdit re-sets its text on a new maximum, which moves the caret to the end.
  const int cursore = campo_->cursorPosition();
  campo_->setMaxLength(massimo);
  campo_->setCursorPosition(cursore);
}

void TDialogoControllo::hideEvent(QHideEvent* evento) {
  // This is reset before hiding, so a setText made while the dialog is hidden is not cut by the
  // limit of the previous showing.
  campo_->setMaxLength(kSenzaLimite);
  TDialogoFisso::hideEvent(evento);
}

void TDialogoControllo::showEvent(QShowEvent* evento) {
  TDialogoFisso::showEvent(evento);
  FormShow();
}

bool TDialogoControllo::eventFilter(QObject* oggetto, QEvent* evento) {
  // Only key presses on the field are filtered; every other event goes straight to the base
  // filter.
  if (oggetto == campo_ && evento->type() == QEvent::KeyPress) {
    auto* tasto = static_cast<QKeyEvent*>(evento);
    if (Invio(tasto)) {
      // Enter only moves on; the check waits for Controlla.
      btnControlla->setFocus(Qt::TabFocusReason);
      return true;
    }
    // Returning true consumes the key, so the field never sees a rejected key.
    if (!TastoAmmesso(tasto)) return true;
  }
  return TDialogoFisso::eventFilter(oggetto, evento);
}
