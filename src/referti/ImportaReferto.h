#pragma once
// The review of a laboratory's PDF report before it enters the archive: the
// report's data and every row it was read into, all editable; the ticked rows
// become one record each, with the report attached.
#include <QString>
#include <memory>
#include <vector>

#include "core/referti/Referto.h"
#include "platform/Aspetto.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;
class TPaginaReferto;
namespace Esami {
class TRaggruppamento;
}

class TfrmImportaReferto : public TDialogoFisso {
  Q_OBJECT
 public:
  // Grid columns.
  // kLab: the laboratory's own verdict; kAllarme: "Risultato allarmante" for the row's record.
  enum { kSpunta, kEsame, kRisultato, kUM, kRiferimento, kSegno, kLab, kAllarme, kVerifica, kColonne };
  // A result, unit or reference cell whose text was shortened to fit the
  // record's field holds the whole text under this role (its tooltip says it).
  static constexpr int kRuoloIntero = Qt::UserRole + 1;
  // An exam cell whose exam the archive holds under another name: that name
  // (shown after the report's, which the record keeps).
  static constexpr int kRuoloInArchivio = Qt::UserRole + 2;

  // `percorso` is the chosen PDF, copied into the attachment folder on import.
  TfrmImportaReferto(QWidget* parent, const TReferto& referto, const QString& percorso);
  ~TfrmImportaReferto() override;

  // The report as the screen now holds it: the edits and the ticked rows.
  TReferto RefertoDaSchermo() const;

  // One of several reports reviewed in turn: "Importa e avanti" and "Salta"
  // (result kSalta), the place in the title, no box after the import (the
  // summary at the end says it).
  enum { kSalta = 2 };
  void ImpostaSequenza(int numero, int totale);
  // Records the import appended; 0 before it.
  int SchedeImportate() const { return importate_; }
 private slots:
  void btnImportaClick();
  void txtCodFiscTyping();
  void grdRigheChange(QTableWidgetItem* cella);
  void AggiornaSegni();

 private:
  void FormCreate();
  void MostraControlloCodFisc();
  void AggiornaSegno(int riga);
  void SegnaGiaPresenti(const TReferto& referto);
  void AggiornaNotaGiaPresenti();
  // The names the patient's exams have in the archive, read again for the
  // fiscal code the screen holds; then every exam cell's.
  void LeggiNomiInArchivio();
  void MostraNomeInArchivio(int riga);
  // Copies the report into the attachment folder once; false after telling
  // the user why it could not.
  bool CopiaReferto(const std::string& nome);

  QString percorso_;
  std::vector<std::vector<TRiquadro>> riquadri_;  // each grid row's words on the page
  std::vector<std::string> loinc_;                // each grid row's LOINC code (structured reports)
  bool copiato_ = false;
  bool sequenza_ = false;
  std::vector<bool> presenti_;  // rows already in the archive when the review opened
  int importate_ = 0;
  std::vector<std::string> nomiArchivio_;  // the patient's record names
  std::unique_ptr<Esami::TRaggruppamento> gruppi_;
  QString codFiscNomi_;  // the fiscal code nomiArchivio_ was read for

  QLineEdit* txtPaziente;
  QLineEdit* txtCodFisc;
  QLabel* lblCodFisc;     // whether the fiscal code's check character is right
  QLineEdit* txtData;     // sampling date
  QLineEdit* txtDataRef;  // report date
  QLineEdit* txtNumRef;
  QLineEdit* txtFirmatario;
  QTableWidget* grdRighe;
  QLabel* lblVerifica;     // shown when values were read from an image
  QLabel* lblStrutturato;  // shown when the report was read from its CDA document
  QLabel* lblCaratteri;    // shown when the document had bytes that are no characters ("?")
  QLabel* lblGiaPresenti;  // shown when rows are already in the archive (those are unticked)
  QLabel* lblContorno;     // why the chosen row has no outline on the page
  QLabel* lblFile;
  QPushButton* btnAnnulla;
  QPushButton* btnImporta;
  TPaginaReferto* pagReferto;  // the report's page, the chosen row's words outlined

  QPushButton* btnSalta;  // shown in a sequence
};
