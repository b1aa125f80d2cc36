/*
 * Each request first checks gRegistratore. When a recorder is set, the request appends a TEvento
 * and returns that recorder's next scripted answer; otherwise it opens the real Qt dialog. Message
 * boxes go through Mostra, which maps the button pressed to a Risposta; TBox lets a question tell
 * Escape or the close button apart from No. The file also converts text to and from Windows-1252
 * through Testo, and installs the Italian Qt translators and default locale.
 */
#include "platform/Piattaforma.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QTimer>
#include <QTranslator>
#include <QUrl>
#include <utility>

#include "core/common/Testo.h"

namespace Piattaforma {
namespace {
// Points at the most recently constructed recorder; while it is null, every request opens a real
// dialog.
TRegistratore* gRegistratore = nullptr;

const char* kTitolo = " Sorbatel";

// Called only while a recorder is set. Scripted answers are consumed from the front: with risposte
// {No}, a first Conferma answers No and a second answers Si by default.
Risposta Registra(const QString& tipo, const QString& testo, Risposta predefinita) {
  TEvento e{tipo, testo};
  gRegistratore->eventi.append(e);
  Risposta r = gRegistratore->risposte.isEmpty() ? predefinita : gRegistratore->risposte.takeFirst();
  // The callback runs after the answer is chosen and before it is returned.
  if (gRegistratore->suMessaggio) gRegistratore->suMessaggio(e);
  return r;
}

// A message box that tells Escape and its close button from a click on the
// button they stand for (No, on a question).
class TBox : public QMessageBox {
 public:
  using QMessageBox::QMessageBox;
  bool chiusa = false;

 protected:
  void keyPressEvent(QKeyEvent* evento) override {
    // Escape sets the flag before the base class closes the box.
    if (evento->matches(QKeySequence::Cancel)) chiusa = true;
    QMessageBox::keyPressEvent(evento);
  }
  void closeEvent(QCloseEvent* evento) override {
    // A close that comes from no clicked button is the title bar's close button, or Escape.
    if (!clickedButton()) chiusa = true;
    QMessageBox::closeEvent(evento);
  }
};

Risposta Mostra(QMessageBox::Icon icona, const QString& tipo, const QString& testo,
                QMessageBox::StandardButtons pulsanti) {
  if (gRegistratore)
    return Registra(tipo, testo, pulsanti.testFlag(QMessageBox::Yes) ? Risposta::Si : Risposta::Ok);
  TBox box(icona, QString::fromUtf8(kTitolo), testo, pulsanti, QApplication::activeWindow());
  const int esito = box.exec();
  // Only boxes with a Yes button report Chiusa. On Ok/Cancel boxes, Escape falls through to the
  // switch as the button Qt maps it to.
  if (box.chiusa && pulsanti.testFlag(QMessageBox::Yes)) return Risposta::Chiusa;
  switch (esito) {
    case QMessageBox::Yes:
      return Risposta::Si;
    case QMessageBox::No:
      return Risposta::No;
    case QMessageBox::Cancel:
      return Risposta::Annulla;
    // Ok, and any result not listed, becomes Risposta::Ok.
    default:
      return Risposta::Ok;
  }
}
}  // namespace

Risposta Avviso(const QString& testo) {
  return Mostra(QMessageBox::Warning, "avviso", testo, QMessageBox::Ok | QMessageBox::Cancel);
}
Risposta Informazione(const QString& testo) {
  return Mostra(QMessageBox::Information, "informazione", testo, QMessageBox::Ok | QMessageBox::Cancel);
}
Risposta Errore(const QString& testo) {
  return Mostra(QMessageBox::Critical, "errore", testo, QMessageBox::Ok | QMessageBox::Cancel);
}
Risposta Messaggio(const QString& testo) {
  return Mostra(QMessageBox::NoIcon, "messaggio", testo, QMessageBox::Ok);
}
Risposta Domanda(const QString& testo) {
  return Mostra(QMessageBox::Question, "conferma", testo, QMessageBox::Yes | QMessageBox::No);
}
Risposta Conferma(const QString& testo) {
  const Risposta r = Domanda(testo);
  // Conferma folds a closed box into No; Domanda keeps the two apart.
  return r == Risposta::Chiusa ? Risposta::No : r;
}

int EseguiModale(QDialog* finestra) {
  if (gRegistratore) {
    gRegistratore->eventi.append({"modale", finestra->objectName()});
    // Without suModale the screen is only recorded and never shown, and it counts as rejected.
    if (!gRegistratore->suModale) return QDialog::Rejected;
    auto azione = gRegistratore->suModale;
    // A zero timer fires only once exec's event loop is running. With finestra as its context, the
    // timer is dropped if the window is destroyed first.
    QTimer::singleShot(0, finestra, [azione, finestra] { azione(finestra); });
  }
  return finestra->exec();
}

void ApriEsterno(const QString& destinazione, const QString& comando) {
  if (gRegistratore) {
    // A null comando records the destination itself as the command text.
    gRegistratore->eventi.append({"apri", destinazione, comando.isNull() ? destinazione : comando});
    return;
  }
  // An absolute path is a local file; an address may come with a scheme
  // (https:, mailto:) or without one (www.example.it), as the desktop accepts it.
  QDesktopServices::openUrl(QUrl::fromUserInput(destinazione));
}

bool DialogoStampa(QPrinter* stampante) {
  if (gRegistratore) {
    gRegistratore->eventi.append({"stampa", stampante->docName()});
    const QString pdf = gRegistratore->stampe.isEmpty() ? QString() : gRegistratore->stampe.takeFirst();
    // An empty answer, or no answer left, counts as cancelling, and nothing is printed.
    if (pdf.isEmpty()) return false;
    // The printer is redirected to a PDF at the scripted path before suStampa sees it.
    stampante->setOutputFormat(QPrinter::PdfFormat);
    stampante->setOutputFileName(pdf);
    if (gRegistratore->suStampa) gRegistratore->suStampa(stampante);
    return true;
  }
  QPrintDialog dialogo(stampante, QApplication::activeWindow());
  return dialogo.exec() == QDialog::Accepted;
}

QString ScegliFile(const QString& titolo, const QString& filtro) {
  if (gRegistratore) {
    gRegistratore->eventi.append({"file", titolo});
    return gRegistratore->fileScelti.isEmpty() ? QString() : gRegistratore->fileScelti.takeFirst();
  }
  // "*.*" is every file on Windows but only names with a dot here: the
  // description stays as given and the real pattern becomes "*".
  QString filtri = filtro;
  QFileDialog::Options opzioni;
  // For example, "Tutti i file (*.*)" becomes "Tutti i file (*.*) (*)", and the extra pattern is
  // hidden from view.
  if (filtro.endsWith(QLatin1String("(*.*)"))) {
    filtri += QLatin1String(" (*)");
    opzioni |= QFileDialog::HideNameFilterDetails;
  }
  return QFileDialog::getOpenFileName(QApplication::activeWindow(), titolo, QString(), filtri, nullptr,
                                      opzioni);
}

QStringList ScegliFileMultipli(const QString& titolo, const QString& filtro) {
  if (gRegistratore) {
    gRegistratore->eventi.append({"file", titolo});
    if (gRegistratore->fileScelti.isEmpty()) return {};
    // One answer can stand for several files, one per line; empty lines are skipped.
    return gRegistratore->fileScelti.takeFirst().split('\n', Qt::SkipEmptyParts);
  }
  return QFileDialog::getOpenFileNames(QApplication::activeWindow(), titolo, QString(), filtro);
}

QString ScegliCartella(const QString& titolo) {
  if (gRegistratore) {
    gRegistratore->eventi.append({"cartella", titolo});
    return gRegistratore->fileScelti.isEmpty() ? QString() : gRegistratore->fileScelti.takeFirst();
  }
  return QFileDialog::getExistingDirectory(QApplication::activeWindow(), titolo);
}

QString SalvaFile(const QString& titolo, const QString& filtro, const QString& proposto) {
  if (gRegistratore) {
    gRegistratore->eventi.append({"salva", titolo});
    return gRegistratore->fileSalvati.isEmpty() ? QString() : gRegistratore->fileSalvati.takeFirst();
  }
  return QFileDialog::getSaveFileName(QApplication::activeWindow(), titolo, proposto, filtro);
}

// The newest recorder replaces any earlier one.
TRegistratore::TRegistratore() { gRegistratore = this; }
TRegistratore::~TRegistratore() {
  // The global is cleared only if it still points here, so destroying an older recorder does not
  // disable a newer one.
  if (gRegistratore == this) gRegistratore = nullptr;
}

QStringList TRegistratore::Testi(const QString& tipo) const {
  QStringList l;
  // An empty tipo collects the texts of every event.
  for (const TEvento& e : eventi)
    if (tipo.isEmpty() || e.tipo == tipo) l << e.testo;
  return l;
}

std::string A1252(const QString& testo) {
  std::string s;
  // One byte per character; the reserve counts UTF-16 units, which can exceed the code points.
  s.reserve(static_cast<std::size_t>(testo.size()));
  // toUcs4 joins surrogate pairs, so each character outside the BMP yields one byte.
  for (char32_t c : testo.toUcs4()) s.push_back(static_cast<char>(Testo::ACp1252(c)));
  return s;
}

QString Da1252(const std::string& byte) {
  QString s;
  s.reserve(static_cast<qsizetype>(byte.size()));
  // Each byte becomes exactly one QChar.
  for (unsigned char b : byte) s.append(QChar(static_cast<char16_t>(Testo::DaCp1252(b))));
  return s;
}

namespace {
// What Qt's Italian catalogue lacks: the file picker's names for the kinds
// of entries (Qt 6 moved them to a context the catalogue does not have yet).
class TTraduzioniAggiunte : public QTranslator {
 public:
  // Reporting itself as not empty makes Qt consult this translator even though it loaded no file.
  bool isEmpty() const override { return false; }
  QString translate(const char* contesto, const char* testo, const char* /*disambiguazione*/,
                    int /*n*/) const override {
    // Other contexts get a null string, which lets the remaining translators answer.
    if (qstrcmp(contesto, "QAbstractFileIconProvider") != 0) return QString();
    static const std::pair<const char*, const char*> kVoci[] = {
        {"Folder", "Cartella"},    {"File", "File"},   {"%1 File", "File %1"},
        {"Drive", "Unit\u00E0"},   {"Alias", "Alias"}, {"Shortcut", "Collegamento"},
        {"Unknown", "Sconosciuto"}};
    for (const auto& [inglese, italiano] : kVoci)
      if (qstrcmp(testo, inglese) == 0) return QString::fromUtf8(italiano);
    return QString();
  }
};
}  // namespace

void CaricaTraduzioni() {
  // Static, so the installed translator outlives this call.
  static QTranslator qt;
  // If the catalogue cannot be loaded, it is simply not installed; the additions below are
  // installed in either case.
  if (qt.load(QLocale(QLocale::Italian, QLocale::Italy), "qtbase", "_",
              QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QCoreApplication::installTranslator(&qt);
  static TTraduzioniAggiunte aggiunte;
  // Qt asks the most recently installed translator first, so these additions take priority within
  // their context.
  QCoreApplication::installTranslator(&aggiunte);
}

// Only widgets created after this call pick up the new default locale.
void ImpostaFormatiRegionali() { QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy)); }

}  // namespace Piattaforma
