#include "referti/ImportazioneReferti.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProgressDialog>
#include <QThread>
#include <atomic>
#include <filesystem>
#include <memory>
#include <vector>

#include "core/archive/Archivio.h"
#include "core/attachments/Allegati.h"
#include "core/common/Percorsi.h"
#include "core/referti/Documento.h"
#include "core/referti/Gabbia.h"
#include "core/referti/Importazione.h"
#include "core/referti/Storia.h"
#include "platform/Piattaforma.h"
#include "platform/Utf8.h"
#include "referti/ImportaReferto.h"
#include "referti/RiepilogoImportazione.h"

namespace ImportazioneReferti {
namespace {

// A reading shorter than this (ms) shows no progress window: a text PDF is read at once.
constexpr int kAttesaFinestra = 400;
// Wide enough for its longest line, a file's name aside (pixels).
constexpr int kLarghezzaFinestra = 420;

std::string Nativo(const QString& percorso) { return QFile::encodeName(percorso).toStdString(); }

struct TLetto {
  TFileReferto file;
  TReferto referto;
  TLetturaReferto lettura = TLetturaReferto::NonLeggibile;
  std::string motivo;      // why a document could not be read, when the reader said it
  bool annullato = false;  // the person stopped the reading: nothing read
};

// Reads one file on a thread of its own while the progress window stays
// alive: its label tells the page being read after `intestazione`, and its
// Annulla ends the reading at once.
TLetto LeggiFuori(const std::string& percorso, QProgressDialog& finestra, const QString& intestazione) {
  TLetto r;
  r.file.percorso = percorso;
  std::atomic<bool> annulla{finestra.wasCanceled()};
  const QMetaObject::Connection fermo =
      QObject::connect(&finestra, &QProgressDialog::canceled, [&annulla] { annulla = true; });
  // Told on the reading's thread, shown on the screen's.
  const TAvanzamento avanzamento = [&finestra, intestazione](int pagina, int pagine) {
    QMetaObject::invokeMethod(
        &finestra,
        [&finestra, intestazione, pagina, pagine] {
          finestra.setLabelText(intestazione + u("Lettura della pagina %1 di %2...").arg(pagina).arg(pagine));
          // A single report's bar counts its pages; several reports' counts the files.
          if (intestazione.isEmpty()) {
            finestra.setMaximum(pagine);
            finestra.setValue(pagina - 1);
          }
        },
        Qt::QueuedConnection);
  };
  std::unique_ptr<QThread> filo(QThread::create([&] {
    try {
      r.lettura = LeggiDocumentoIsolato(percorso, r.referto, r.motivo, avanzamento, &annulla);
    } catch (const std::exception&) {
      r.lettura = TLetturaReferto::NonLeggibile;
    }
    EsitoLettura(r.file, r.lettura, r.referto, r.motivo);
  }));
  QEventLoop attesa;
  QObject::connect(filo.get(), &QThread::finished, &attesa, &QEventLoop::quit);
  filo->start();
  if (!filo->isFinished()) attesa.exec();
  filo->wait();
  // Pages told last are shown now, not over the next file's line.
  QCoreApplication::sendPostedEvents(&finestra, QEvent::MetaCall);
  QObject::disconnect(fermo);
  r.annullato = annulla;
  if (r.annullato) {
    r.referto = TReferto();
    r.file.esito = TEsitoFile::Interrotto;
    r.file.motivo = "importazione interrotta durante la lettura";
  }
  return r;
}

// The single report, read and reviewed as the record screen always did.
void UnoSolo(QWidget* parent, const QString& percorso) {
  // The records would name the report with "?" in place of such characters:
  // said before the report is read and reviewed.
  if (!Allegati::NomeConservabile(Nativo(QFileInfo(percorso).fileName()))) {
    Piattaforma::Avviso(
        u("Attenzione: il nome del file contiene caratteri che l'archivio non può conservare.\r\n\r\n"
          "Rinominare il referto e sceglierlo di nuovo."));
    return;
  }
  // Scanned pages take seconds each: read away from the screen's thread, a
  // progress window (shown only when the reading lasts) telling the page.
  TLetto letto;
  {
    QProgressDialog finestra(u("Lettura del referto..."), u("Annulla"), 0, 0, parent);
    finestra.setObjectName("dlgLetturaReferto");
    finestra.setWindowTitle(u(" Importa referto PDF"));
    finestra.setWindowModality(Qt::WindowModal);
    finestra.setMinimumDuration(kAttesaFinestra);
    finestra.setMinimumWidth(kLarghezzaFinestra);
    finestra.setAutoClose(false);
    finestra.setAutoReset(false);
    finestra.setValue(0);
    letto = LeggiFuori(Nativo(percorso), finestra, QString());
  }
  if (letto.annullato) return;
  const TReferto& referto = letto.referto;
  const TLetturaReferto lettura = letto.lettura;
  if (!letto.motivo.empty()) {
    Piattaforma::Avviso(Piattaforma::Da1252(letto.motivo));
    return;
  }
  switch (lettura) {
    case TLetturaReferto::NonLeggibile:
      Piattaforma::Avviso(
          u("Attenzione: il file scelto non è un documento PDF leggibile, oppure è danneggiato."));
      return;
    case TLetturaReferto::Cifrato:
      Piattaforma::Avviso(
          u("Attenzione: il referto è protetto da una password e non può essere letto.\n\r\n\r"
            "Salvarne una copia senza protezione e importare quella."));
      return;
    case TLetturaReferto::NienteRiconosciuto:
      // The cause the reading met, so the person knows what to do.
      Piattaforma::Avviso(u("Attenzione: ") + Piattaforma::Da1252(TestoNienteRiconosciuto(referto)) +
                          u(".\n\r\n\rGli esami vanno inseriti a mano."));
      return;
    case TLetturaReferto::Letto:
      break;
  }
  TfrmImportaReferto f(parent, referto, percorso);
  Piattaforma::EseguiModale(&f);
}

// The rows the archive holds now (earlier files of the same import included).
std::vector<bool> GiaPresenti(const TReferto& referto) {
  std::error_code ec;
  if (!std::filesystem::exists(Percorsi::File(Percorsi::kArchivio), ec))
    return std::vector<bool>(referto.righe.size(), false);
  auto archivio = ApriArchivio();
  std::vector<bool> r = RigheGiaInArchivio(referto, *archivio);
  archivio->Chiudi();
  return r;
}

}  // namespace

void Importa(QWidget* parent, const QStringList& percorsi) {
  std::vector<std::string> nativi;
  for (const QString& p : percorsi) nativi.push_back(Nativo(p));
  const std::vector<std::string> file = FileDiReferti(nativi);
  if (file.empty()) {
    Piattaforma::Avviso(u("Attenzione: nella cartella scelta non ci sono referti PDF o CDA (XML)."));
    return;
  }
  std::error_code ec;
  if (percorsi.size() == 1 && file.size() == 1 && !std::filesystem::is_directory(nativi.front(), ec)) {
    UnoSolo(parent, percorsi.front());
    return;
  }

  // Read them all first, away from the screen's thread.
  const int n = static_cast<int>(file.size());
  std::vector<TLetto> letti;
  {
    QProgressDialog avanzamento(u("Lettura dei referti..."), u("Annulla"), 0, n, parent);
    avanzamento.setObjectName("dlgLetturaReferti");
    avanzamento.setWindowTitle(u(" Importazione dei referti"));
    avanzamento.setWindowModality(Qt::WindowModal);
    avanzamento.setMinimumDuration(0);
    avanzamento.setMinimumWidth(kLarghezzaFinestra);
    avanzamento.setAutoClose(false);
    avanzamento.setAutoReset(false);
    for (int i = 0; i < n; ++i) {
      if (avanzamento.wasCanceled()) break;
      const QString nome = QFile::decodeName(QByteArray::fromStdString(file[static_cast<std::size_t>(i)]));
      const QString intestazione =
          u("Lettura del file %1 di %2:\n%3\n").arg(i + 1).arg(n).arg(QFileInfo(nome).fileName());
      avanzamento.setLabelText(intestazione);
      avanzamento.setValue(i);
      letti.push_back(LeggiFuori(file[static_cast<std::size_t>(i)], avanzamento, intestazione));
      if (letti.back().annullato) break;
    }
    avanzamento.setValue(n);
  }
  for (std::size_t i = letti.size(); i < file.size(); ++i) {
    TLetto t;
    t.file.percorso = file[i];
    t.file.esito = TEsitoFile::Interrotto;
    t.file.motivo = "importazione interrotta prima di leggerlo";
    letti.push_back(t);
  }

  // Then the reviews, one after another.
  int daRivedere = 0;
  for (const TLetto& t : letti) daRivedere += t.file.esito == TEsitoFile::DaImportare;
  int numero = 0;
  bool fermo = false;
  for (TLetto& t : letti) {
    if (t.file.esito != TEsitoFile::DaImportare) continue;
    ++numero;
    if (fermo) {
      t.file.esito = TEsitoFile::Interrotto;
      t.file.motivo = "importazione interrotta prima della revisione";
      continue;
    }
    std::vector<bool> presenti;
    try {
      presenti = GiaPresenti(t.referto);
    } catch (const std::exception&) {
      presenti.assign(t.referto.righe.size(), false);
    }
    std::size_t gia = 0;
    for (bool p : presenti) gia += p;
    if (gia == t.referto.righe.size()) {
      t.file.esito = TEsitoFile::GiaInArchivio;
      t.file.gia = gia;
      t.file.motivo = "gi\xE0 in archivio";
      continue;
    }
    const QString percorso = QFile::decodeName(QByteArray::fromStdString(t.file.percorso));
    TfrmImportaReferto f(parent, t.referto, percorso);
    f.ImpostaSequenza(numero, daRivedere);
    const int esito = Piattaforma::EseguiModale(&f);
    if (esito == QDialog::Accepted && f.SchedeImportate() > 0) {
      t.file.esito = TEsitoFile::Importato;
      t.file.schede = static_cast<std::size_t>(f.SchedeImportate());
      t.file.gia = gia;
    } else if (esito == TfrmImportaReferto::kSalta) {
      t.file.esito = TEsitoFile::Saltato;
      t.file.motivo = "saltato";
    } else {
      t.file.esito = TEsitoFile::Interrotto;
      t.file.motivo = "importazione interrotta durante la revisione";
      fermo = true;
    }
  }

  std::vector<TFileReferto> esiti;
  for (const TLetto& t : letti) esiti.push_back(t.file);
  TfrmRiepilogoImportazione riepilogo(parent, TestoRiepilogoImportazione(esiti, false));
  Piattaforma::EseguiModale(&riepilogo);
}

}  // namespace ImportazioneReferti
