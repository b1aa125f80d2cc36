#pragma once
// Everything a screen asks of the outside world goes through here: message
// boxes, modal screens, opening documents and addresses. Tests install a
// TRegistratore, which records each request and answers as scripted instead
// of opening anything.
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <string>

class QDialog;
class QPrinter;
class QWidget;

namespace Piattaforma {

// Chiusa: a question's box closed without an answer (Escape, its close button).
enum class Risposta { Ok, Annulla, Si, No, Chiusa };

// Warning, information and error boxes show OK and Cancel.
Risposta Avviso(const QString& testo);
Risposta Informazione(const QString& testo);
Risposta Errore(const QString& testo);
// A plain box: no icon, one OK button.
Risposta Messaggio(const QString& testo);
// A Yes/No question; closing the box without an answer counts as No.
Risposta Conferma(const QString& testo);
// The same question for the callers that tell a closed box (Chiusa) from No.
Risposta Domanda(const QString& testo);

// Shows a screen modally and returns its result code (QDialog::exec).
int EseguiModale(QDialog* finestra);

// Hands a document, file or address to the desktop; the result is ignored.
// `comando` is the text as the screen wrote it (TMisc::Open's argument, a
// path still in its double quotes), kept for the recorder.
void ApriEsterno(const QString& destinazione, const QString& comando = QString());

// The print dialog for `stampante`, the system's default printer preselected;
// true when the user chose to print.
bool DialogoStampa(QPrinter* stampante);

// The file-open dialog; the chosen file's full path, empty when cancelled.
QString ScegliFile(const QString& titolo, const QString& filtro);
// The same dialog choosing one file or several; none when cancelled. A
// recorder's answer may hold several paths, one a line.
QStringList ScegliFileMultipli(const QString& titolo, const QString& filtro);
// The folder dialog; the chosen folder, empty when cancelled. Recorded as "cartella".
QString ScegliCartella(const QString& titolo);
// The file-save dialog, opened on `proposto`; the chosen path, empty when cancelled.
QString SalvaFile(const QString& titolo, const QString& filtro, const QString& proposto);

struct TEvento {
  // "avviso", "informazione", "errore", "messaggio", "conferma", "modale",
  // "apri", "stampa", "file", "cartella", "salva"
  QString tipo;
  // message text, screen objectName, opened target, printed document's name
  // or file dialog's title
  QString testo;
  // "apri": the text the screen handed over, before its quotes were removed
  QString comando{};
};

class TRegistratore {
 public:
  TRegistratore();   // becomes the active recorder
  ~TRegistratore();  // restores real dialogs
  TRegistratore(const TRegistratore&) = delete;
  TRegistratore& operator=(const TRegistratore&) = delete;

  QList<TEvento> eventi;
  // Answers for the next boxes, in order; when empty a box answers Ok (Si for a question).
  // Chiusa is a question's box closed without an answer, which Conferma reports as No.
  QList<Risposta> risposte;
  // Runs once each box is recorded, as if the user read it (e.g. to check focus).
  std::function<void(const TEvento&)> suMessaggio;
  // When set, a modal screen is really shown and this runs inside its loop;
  // it must close the screen. When not set, the screen is only recorded.
  std::function<void(QDialog*)> suModale;
  // Answers for the next print dialogs, in order: a path prints there as PDF;
  // an empty text, or no answer left, is the user cancelling.
  QStringList stampe;
  // Runs on the printer of each answered print dialog, as the user's choices
  // there (pages, copies, order).
  std::function<void(QPrinter*)> suStampa;
  // Answers for the next file and folder dialogs, in order; none left is a cancel.
  QStringList fileScelti;
  // Answers for the next file-save dialogs, in order; none left is a cancel.
  QStringList fileSalvati;

  QStringList Testi(const QString& tipo = QString()) const;
  void Svuota() { eventi.clear(); }
};

// Converts between the GUI's text and the archive's Windows-1252 bytes.
std::string A1252(const QString& testo);
QString Da1252(const std::string& byte);

// The Italian translation of Qt's standard buttons and dialogs.
void CaricaTraduzioni();
// The process-wide conventions the date screens set when created: Italian
// formats, decimal comma.
void ImpostaFormatiRegionali();

}  // namespace Piattaforma
