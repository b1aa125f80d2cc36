#pragma once
// A small report engine: a report is plain data (page, bands, memos, shapes
// and lines) and one renderer lays it out on any QPrinter, a real printer or
// a PDF file. Positions and sizes are in report units of 1/96 inch; memos
// print their text literally, one line per text line, never wrapped and cut
// at their right edge.
#include <QColor>
#include <QDateTime>
#include <QList>
#include <QPageLayout>
#include <QPageRanges>
#include <QPageSize>
#include <QRectF>
#include <QString>
#include <QStringList>

class QPainter;
class QPrinter;

namespace Report {

// Report units per millimetre (1 unit = 1/96 inch).
constexpr double kUnitaPerMm = 96.0 / 25.4;
constexpr double Mm(double mm) { return mm * kUnitaPerMm; }

// What the print dialog asked for that the printer does not do by itself:
// only some pages, several copies, collated or not, the last page first.
struct TRichiesta {
  QPageRanges intervallo;  // page numbers from 1; empty is every page
  int copie = 1;
  bool fascicolate = true;  // 1 2 3 1 2 3 rather than 1 1 2 2 3 3
  bool ultimaPrima = false;
};
// What `stampante` was asked for; copies it makes by itself count as one.
TRichiesta RichiestaDi(const QPrinter& stampante);
// The pages (from 0) to send to the printer, in their order, for a document
// of `pagine` pages; empty when the range holds none of them.
QList<int> Sequenza(const TRichiesta& richiesta, int pagine);

struct TOggetto {
  enum class Tipo { Memo, Rettangolo, Linea };

  Tipo tipo = Tipo::Memo;
  QString nome;
  // Relative to the band, or to the printable area for objects on the page.
  // A line runs from the top left corner to the bottom right one.
  QRectF r;

  // Memo: its lines, printed literally one under the other.
  QStringList righe;
  QString famiglia = QStringLiteral("Arial");
  double punti = 10;
  bool grassetto = false;
  QColor colore = Qt::black;
  Qt::Alignment allineamento = Qt::AlignLeft | Qt::AlignTop;
  // Distance of the text from the memo's left and right edges.
  double rientro = 2;
  // Pitch of the memo's lines; 0 takes the font's own line spacing.
  double interlinea = 0;

  // Fill and outline; an invalid colour draws nothing.
  QColor riempimento;
  QColor contorno;
  double spessore = 1;
};

// Bands print once each, in their order, one under the other; page footers
// print at the foot of every page instead.
struct TBanda {
  enum class Tipo {
    Titolo,    // once, at the top of the first page
    Dati,      // once, after the title; may continue on the next pages
    PieDati,   // once, right after the data band
    PiePagina  // at the foot of every page, its height kept free on each; in
               // its memos "[PAGINA]" reads as the page's number and
               // "[PAGINE]" as the number of pages
  };

  QString nome;
  Tipo tipo = Tipo::Dati;
  double altezza = 0;
  // A band that does not fit goes on splitting between memo lines; one that
  // may not split starts a new page.
  bool divisibile = false;
  QList<TOggetto> oggetti;
  // Starts on a new page, unless nothing is on the current one yet.
  bool nuovaPagina = false;
};

// A part of a band laid on a page: the band's stretch [da, a) drawn at `y`.
struct TPezzo {
  int banda = 0;
  double da = 0;
  double a = 0;
  double y = 0;
};
using TPagina = QList<TPezzo>;

class TReport {
 public:
  // Document name given to the printer (the print queue shows it).
  QString nome;
  // What the user's messages call the document, when not its name: the
  // title of the list being printed, say.
  QString titolo;
  QPageSize::PageSizeId formato = QPageSize::A4;
  QPageLayout::Orientation orientamento = QPageLayout::Portrait;
  double margineMm = 10;

  // Objects drawn straight on every page, outside any band.
  QList<TOggetto> suPagina;
  QList<TBanda> bande;

  // Named objects and bands; a missing name is a fault of the report's own
  // description, so it throws.
  TOggetto& Oggetto(const QString& nome);
  const TOggetto& Oggetto(const QString& nome) const;
  TBanda& Banda(const QString& nome);
  const TBanda& Banda(const QString& nome) const;

  // The printable area of the report's page, in units.
  QSizeF AreaUtile() const;
  // Lays the bands out on pages of the given printable height.
  QList<TPagina> Impagina(double altezzaPagina) const;

  // Asks the print dialog (page and document name preset) and prints the
  // pages, copies and order chosen there; false when the user cancelled,
  // when the chosen range holds no page of the report, or when the chosen
  // printer could not be opened (the user is told of the last two).
  bool Stampa() const;
  // Prints on a printer already set up and chosen, as it was asked; false
  // when it could not be opened.
  bool Disegna(QPrinter* stampante) const;

 private:
  enum class Esito { Stampato, NessunaPagina, NonDisponibile };
  Esito Esegui(QPrinter* stampante) const;
  void DisegnaOggetto(QPainter& p, double scala, const TOggetto& o, double dy, double da, double a) const;
};

// "Stampa eseguita in data dd/mm/yyyy alle ore <time>", the time in the long
// format of the Italian regional settings without its time-zone part.
QString DataOraStampa(const QDateTime& quando = QDateTime::currentDateTime());

// What a memo's font measures, in report units: the width of a text and the
// pitch of its lines (its own interlinea when set). For laying out text that
// must fit a memo, since memos never wrap.
double LarghezzaTesto(const TOggetto& memo, const QString& testo);
double PassoRighe(const TOggetto& memo);

}  // namespace Report
