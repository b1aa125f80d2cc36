#pragma once
// The change-password screen, reached from the login screen and always
// returning to it.
#include <QWidget>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

class TfrmCambiaPassword : public QWidget {
  Q_OBJECT
 public:
  explicit TfrmCambiaPassword(QWidget* parent = nullptr);

 protected:
  void showEvent(QShowEvent* e) override;    // FormShow
  void closeEvent(QCloseEvent* e) override;  // FormClose
  void paintEvent(QPaintEvent* e) override;

 private slots:
  void txtChange();
  void txtPasswordOldKeyDown();  // Enter
  void txtPasswordNewKeyDown();
  void txtConfermaKeyDown();
  void cmdOKClick();
  void cmdEsciClick();

 private:
  // Shows `testo`, then empties the new password and its confirmation and
  // puts the focus back on the new one.
  void ReinserisciNuova(const QString& testo);

  QLabel* imgLogo;
  QLabel* lblRigo05;
  QLineEdit* txtPasswordOld;
  QFrame* effPasswordOld;
  QLabel* lblRigo06;
  QLineEdit* txtPasswordNew;
  QFrame* effPasswordNew;
  QLabel* lblRigo07;
  QLineEdit* txtConferma;
  QFrame* effConferma;
  QPushButton* cmdEsci;
  QPushButton* cmdOK;
};
