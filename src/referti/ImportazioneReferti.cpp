#include "referti/ImportazioneReferti.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProgressDialog>
#include <QThread>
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
#include "referti/ImportaReferto.h"
#include "referti/RiepilogoImportazione.h"

namespace ImportazioneReferti {
namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

std::string Nativo(const QString& percorso) { return QFile::encodeName(percorso).toStdString(); }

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
  TReferto referto;
  TLetturaReferto lettura = TLetturaReferto::NonLeggibile;
  std::string motivo;  // why a CDA document, or a document beyond the reader's limits, could not be read
  // Scanned pages take a few seconds to read.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  try {
    lettura = LeggiDocumentoIsolato(Nativo(percorso), referto, motivo);
  } catch (const std::exception&) {
    // Whatever breaks inside the reader means the file could not be read.
  }
  QApplication::restoreOverrideCursor();
  if (!motivo.empty()) {
    Piattaforma::Avviso(Piattaforma::Da1252(motivo));
    return;
  }
  switch (lettura) {
    case TLetturaReferto::NonLeggibile:
      Piattaforma::Avviso(u("Attenzione: il file scelto non è un documento PDF leggibile, oppure è danneggiato."));
      return;
    case TLetturaReferto::Cifrato:
      Piattaforma::Avviso(
          u("Attenzione: il referto è protetto da una password e non può essere letto.\n\r\n\r"
            "Salvarne una copia senza protezione e importare quella."));
      return;
    case TLetturaReferto::NienteRiconosciuto:
      Piattaforma::Avviso(
          u("Attenzione: nel referto non è stato riconosciuto nessun esame.\n\r\n\r"
            "Gli esami vanno inseriti a mano; se il referto è una scansione, verificare che sia installata "
            "la lettura dei testi in italiano (tesseract-ocr-ita)."));
      return;
    case TLetturaReferto::Letto:
      break;
  }
  TfrmImportaReferto f(parent, referto, percorso);
  Piattaforma::EseguiModale(&f);
}

struct TLetto {
  TFileReferto file;
  TReferto referto;
};

// Reads one file on a thread of its own while the progress window stays alive.
TLetto LeggiFuori(const std::string& percorso) {
  TLetto r;
  std::unique_ptr<QThread> filo(QThread::create([&] {
    TReferto referto;
    TLetturaReferto lettura = TLetturaReferto::NonLeggibile;
    std::string motivo;
    try {
      lettura = LeggiDocumentoIsolato(percorso, referto, motivo);
    } catch (const std::exception&) {
      lettura = TLetturaReferto::NonLeggibile;
    }
    r.file.percorso = percorso;
    r.referto = std::move(referto);
    switch (lettura) {
      case TLetturaReferto::Letto: r.file.esito = TEsitoFile::DaImportare; break;
      case TLetturaReferto::Cifrato:
        r.file.esito = TEsitoFile::Cifrato;
        r.file.motivo = "il PDF \xE8 protetto da password";
        break;
      case TLetturaReferto::NienteRiconosciuto:
        r.file.esito = TEsitoFile::NienteRiconosciuto;
        r.file.motivo = "nel referto non \xE8 stato riconosciuto nessun esame";
        break;
      case TLetturaReferto::NonLeggibile:
        r.file.esito = TEsitoFile::NonLeggibile;
        r.file.motivo = motivo.empty() ? "non \xE8 un referto leggibile (PDF o CDA), o \xE8 danneggiato" : motivo;
        break;
    }
  }));
  QEventLoop attesa;
  QObject::connect(filo.get(), &QThread::finished, &attesa, &QEventLoop::quit);
  filo->start();
  if (!filo->isFinished()) attesa.exec();
  filo->wait();
  return r;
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
    avanzamento.setAutoClose(false);
    avanzamento.setAutoReset(false);
    for (int i = 0; i < n; ++i) {
      if (avanzamento.wasCanceled()) break;
      const QString nome = QFile::decodeName(QByteArray::fromStdString(file[static_cast<std::size_t>(i)]));
      avanzamento.setLabelText(u("Lettura del file %1 di %2:\n%3").arg(i + 1).arg(n).arg(QFileInfo(nome).fileName()));
      avanzamento.setValue(i);
      letti.push_back(LeggiFuori(file[static_cast<std::size_t>(i)]));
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
