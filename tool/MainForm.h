#pragma once
#include <QPointer>
#include <QTextEdit>
#include <QWidget>

class QLabel;
class QSettings;
class WorkController;
namespace Ui {
class MainForm;
}

// The tool's window: the port form, the settings pages and the message
// line, with a separate window for the printer's longer answers.
class MainForm : public QWidget {
  Q_OBJECT

 public:
  explicit MainForm(QWidget* parent = nullptr);
  ~MainForm() override;

  // Resizes the window to wanted where its screen's available area holds
  // it with the window's frame, and otherwise to what the area holds.
  void resizeWithinScreen(const QSize& wanted);

  // The separate answer window.
  QTextEdit* answerWindow() { return &alertWindow; }

 public slots:
  // Shows the message after the local time, replacing the previous line.
  void onMessage(QString msg);
  // Puts the text into the answer window and shows it.
  void onAlertDialog(QString msg);

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  // Tells, once a run, that the secrets' key file is there but unusable.
  void warnOnceAboutSecretKey();

  Ui::MainForm* ui;
  QSettings* settings = nullptr;
  QLabel* statusLabel = nullptr;
  QTextEdit alertWindow;
  // Handed to the event loop for deletion when the window closes.
  QPointer<WorkController> workController;
  bool secretKeyWarned = false;
};
