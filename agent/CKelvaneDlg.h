#pragma once
#include "ButtonJobQueue.h"

#include <QDialog>
#include <QString>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The agent's one window: a welcome text, the status line, and buttons for a
// test receipt and a drawer pulse. Closing it ends the agent.
class CKelvaneDlg : public QDialog {
  Q_OBJECT
 public:
  explicit CKelvaneDlg(QWidget* parent = nullptr);
  ~CKelvaneDlg() override;

  void SetStatusText(const QString& text);
  // Shows a note below the welcome text until the controls are next filled
  // from the members (Open Drawer); test receipts still print the welcome
  // text alone.
  void ShowNotice(const QString& text);

  void OnTestReceipt();
  void OnOpenDrawer();
  void OnAbout();

  // Waits until the buttons' jobs have run.
  void WaitForJobs() const { jobs_.WaitUntilIdle(); }

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // Moves the members into the controls.
  void UpdateControls();

  QString m_text;
  QString m_status;
  QPlainTextEdit* content_ = nullptr;
  QLineEdit* status_ = nullptr;
  ButtonJobQueue jobs_;
};
