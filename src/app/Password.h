#pragma once
// The login screen: the main window, asking for the access password.
#include <QWidget>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

class TfrmPassword : public QWidget {
  Q_OBJECT
 public:
  explicit TfrmPassword(QWidget* parent = nullptr);

  // Back after the change-password screen: shown and active, the password
  // emptied and focused.
  void Riprendi();

 protected:
  void showEvent(QShowEvent* e) override;    // FormShow
  void closeEvent(QCloseEvent* e) override;  // FormClose
  void paintEvent(QPaintEvent* e) override;

 private slots:
  void txtPasswordChange();
  void txtPasswordKeyDown();  // Enter
  void cmdOKClick();
  void cmdEsciClick();
  void btnCambiaPasswordClick();

 private:
  QLabel* imgLogo;
  QLabel* lblRigo05;
  QLineEdit* txtPassword;
  QFrame* effPassword;
  QPushButton* cmdOK;
  QPushButton* cmdEsci;
  QPushButton* btnCambiaPassword;
};
