#pragma once
#include <QHash>
#include <QWidget>

#include "core/archive/Navigazione.h"
#include "platform/SchedaAperta.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QToolButton;
class TScheda;
class TSuggerimenti;

// The record screen: one test record at a time, typed, browsed and saved.
// Created once at start-up; the screens it opens reach it as ISchedaAperta.
class TfrmAnalisiCliniche : public QWidget, public ISchedaAperta {
  Q_OBJECT
 public:
  explicit TfrmAnalisiCliniche(QWidget* parent = nullptr);

  // Puts a record and its 1-based number on screen; the focus and the outcome
  // list's selection stay as they are.
  void MostraScheda(const TScheda& scheda, int numero) override;
  void ImpostaEsame(const QString& esame, const QString& um, const QString& rife) override;
  QStringList TestiScheda() const override;

 protected:
  bool eventFilter(QObject* oggetto, QEvent* evento) override;
  void showEvent(QShowEvent* evento) override;
  void closeEvent(QCloseEvent* evento) override;
  void paintEvent(QPaintEvent* evento) override;
  // Report files or folders dropped on the screen are imported.
  void dragEnterEvent(QDragEnterEvent* evento) override;
  void dropEvent(QDropEvent* evento) override;

 private slots:
  void cmdNuovoClick();
  void cmdDuplicaClick();
  void cmdSalvaClick();
  void cmdTrovaClick();
  void cmdFileClick();
  void cmdStampaClick();
  void cmdPrimoClick();
  void cmdIndietroClick();
  void cmdAvantiClick();
  void cmdUltimoClick();
  void cmdEsportaClick();
  void cmdListinoClick();
  void cmdGuidaClick();
  void cmdEsciClick();
  void cmdImportaRefertoClick();
  void ImportaCartellaReferti();
  void btnCancellaPazClick();
  void btnCodFiscClick();
  void btnCancellaRefClick();
  void btnImpEsameClick();
  void btnEsamiFrequentiClick();
  void txtCodFiscTyping(const QString& testo);

 private:
  void CreaControlli();
  void FormCreate();
  void FormShow();
  void FormClose();
  void txtEsitoCanFocus();
  void EsitoSenzaSelezione();
  // Empties the exam: its fields, outcome, alarm, attachments and position.
  void SvuotaEsame();
  // Empties the report and its exam; the patient stays.
  void SvuotaReferto();
  void TastoData(QLineEdit* campo, int tasto);
  void Sfoglia(TComandoNavigazione comando);
  TScheda SchedaDaSchermo() const;
  void MostraErroreArchivio();
  // The attachment labels take these texts: file and description of the
  // first slot, then of the second and of the third.
  void ImpostaAllegati(const QStringList& fileEDescrizioni);

  QToolButton* Comando(const char* nome, const QString& icona, const QString& suggerimento, int lato);
  QFrame* Pannello(QWidget* genitore, const char* nome, const QString& stile);

  TSuggerimenti* suggerimenti_;
  QHash<QObject*, QWidget*> catenaInvio_;

  // Data fields.
  QLineEdit* txtPaziente;
  QLineEdit* txtCodFisc;
  QLineEdit* txtNumRef;
  QLineEdit* txtDataRef;
  QLineEdit* txtData;
  QLineEdit* txtEsame;
  QLineEdit* txtRisultato;
  QLineEdit* txtUM;
  QLineEdit* txtRife;
  QComboBox* txtEsito;
  QLineEdit* txtCommento;
  QLineEdit* txtFirmatario;
  QLineEdit* txtNote;
  QCheckBox* chkAllarme;

  // The number of the record on screen; empty for a record not yet stored.
  QLabel* lblPosizione;
  // Attachments of the record on screen (hidden).
  QLabel* lblFile01;
  QLabel* lblFile02;
  QLabel* lblFile03;
  QLabel* lblDesc01;
  QLabel* lblDesc02;
  QLabel* lblDesc03;
  // Status strip with the hover hints.
  QLabel* panInfo;

  // Commands.
  QToolButton* cmdNuovo;
  QToolButton* cmdDuplica;
  QToolButton* cmdSalva;
  QToolButton* cmdTrova;
  QToolButton* cmdFile;
  QToolButton* cmdStampa;
  QToolButton* cmdPrimo;
  QToolButton* cmdIndietro;
  QToolButton* cmdAvanti;
  QToolButton* cmdUltimo;
  QToolButton* cmdEsporta;
  QToolButton* cmdListino;
  QToolButton* cmdGuida;
  QToolButton* cmdEsci;
  QToolButton* cmdImportaReferto;
  QToolButton* btnCancellaPaz;
  QToolButton* btnCodFisc;
  QToolButton* btnCancellaRef;
  QToolButton* btnImpEsame;
  QToolButton* btnEsamiFrequenti;
};
