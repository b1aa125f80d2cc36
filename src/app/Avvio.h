/*
 * Declares the start menu. The constructor builds and wires every widget, the overridden events
 * paint the background and make closing quit, and each command has its own private slot.
 */
#pragma once
#include <QWidget>

class QLabel;
class TImmagineAttiva;

// The start menu: the hub between the login and the two work areas.
class TfrmAvvio : public QWidget {
  Q_OBJECT
 public:
  explicit TfrmAvvio(QWidget* parent = nullptr);

 protected:
  void closeEvent(QCloseEvent* e) override;
  void paintEvent(QPaintEvent* e) override;

 private slots:
  void imgApp01Click();
  void imgApp02Click();
  void imgInfoClick();
  void imgGuidaClick();
  void imgCopyrightClick();
  void imgSitoClick();
  void imgEsciClick();
  void imgBackupClick();

 private:
  void FormCreate();

  // Every command is a child of the menu and is deleted with it; the pointers are kept for layout
  // and wiring.
  TImmagineAttiva* imgInfo;
  QLabel* imgTitolo;
  QLabel* imgIcona;
  QLabel* lblSottotitolo;
  TImmagineAttiva* imgGuida;
  // imgApp01/btnApp01 and imgApp02/btnApp02 are the picture and strip of each work area, and each
  // pair shares one slot.
  TImmagineAttiva* imgApp01;
  TImmagineAttiva* btnApp01;
  TImmagineAttiva* imgApp02;
  TImmagineAttiva* btnApp02;
  TImmagineAttiva* imgCopyright;
  QLabel* lblProduttore;
  TImmagineAttiva* imgSito;
  TImmagineAttiva* imgEsci;
  TImmagineAttiva* imgBackup;
};
