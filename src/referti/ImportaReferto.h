#pragma once
// The review of a laboratory's PDF report before it enters the archive: the
// report's data and every row it was read into, all editable; the ticked rows
// become one record each, with the report attached.
#include <QString>
#include <vector>

#include "core/referti/Referto.h"
#include "platform/Aspetto.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;
class TPaginaReferto;

class TfrmImportaReferto : public TDialogoFisso {
  Q_OBJECT
 public:
  // Grid columns.
  enum { kSpunta, kEsame, kRisultato, kUM, kRiferimento, kSegno, kVerifica, kColonne };

  // `percorso` is the chosen PDF, copied into the attachment folder on import.
  TfrmImportaReferto(QWidget* parent, const TReferto& referto, const QString& percorso);

  QLineEdit* txtPaziente;
  QLineEdit* txtCodFisc;
  QLabel* lblCodFisc;     // whether the fiscal code's check character is right
  QLineEdit* txtData;     // sampling date
  QLineEdit* txtDataRef;  // report date
  QLineEdit* txtNumRef;
  QTableWidget* grdRighe;
  QLabel* lblVerifica;  // shown when values were read from an image
  QLabel* lblFile;
  QPushButton* btnAnnulla;
  QPushButton* btnImporta;
  TPaginaReferto* pagReferto;  // the report's page, the chosen row's words outlined

  // The report as the screen now holds it: the edits and the ticked rows.
  TReferto RefertoDaSchermo() const;

 private slots:
  void btnImportaClick();
  void txtCodFiscTyping();
  void grdRigheChange(QTableWidgetItem* cella);

 private:
  void FormCreate();
  void MostraControlloCodFisc();
  void AggiornaSegno(int riga);
  // Copies the report into the attachment folder once; false after telling
  // the user why it could not.
  bool CopiaReferto(const std::string& nome);

  QString percorso_;
  std::vector<std::vector<TRiquadro>> riquadri_;  // each grid row's words on the page
  bool copiato_ = false;
};
