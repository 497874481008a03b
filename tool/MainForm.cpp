#include "MainForm.h"

#include "ModalDialogs.h"
#include "ParaForm.h"
#include "PortForm.h"
#include "SecretSettings.h"
#include "SettingsFileChecks.h"
#include "WorkController.h"
#include "ui_MainForm.h"

#include <QCloseEvent>
#include <QLabel>
#include <QScreen>
#include <QSettings>
#include <QStyle>
#include <QTime>

MainForm::MainForm(QWidget* parent)
    : QWidget(parent), ui(new Ui::MainForm), alertWindow(nullptr) {
  ui->setupUi(this);
  setWindowTitle(QStringLiteral("Dovemark-3.1.3.20221205"));

  // The pages that loadSettings builds reach the worker and the port form
  // through these pointers, so they are set first.
  workController = new WorkController;
  g_workController = workController;
  g_portForm = new PortForm(nullptr);
  g_paraForm = new ParaForm(nullptr);
  statusLabel = new QLabel(nullptr);
  // A label's accessible name replaces its text for screen readers: the
  // line's own text is what they read, its role goes to the description.
  statusLabel->setAccessibleDescription(tr("Message"));

  alertWindow.resize(480, 560);
  alertWindow.setAccessibleName(tr("Printer answer"));

  ui->verticalLayout->addWidget(g_portForm, 0);
  ui->verticalLayout->addWidget(g_paraForm, 1);
  ui->verticalLayout->addWidget(statusLabel, 0);

  settings = new QSettings(QStringLiteral("com.vantri.dovemarkv3"),
                           QStringLiteral("config_dovemark_en_us.h"), this);
  bool copyFailed = false;
  const QString unreadableCopy = settingsfile::KeepUnreadableCopy(settings, &copyFailed);
  g_portForm->loadSettings(settings);
  g_paraForm->loadSettings(settings);

  connect(workController->worker(), &WorkObject::onMessage, this, &MainForm::onMessage);
  connect(workController->worker(), &WorkObject::onAlertDialog, this, &MainForm::onAlertDialog);

  if (!unreadableCopy.isEmpty() || copyFailed) {
    ModalDialogs::warning(
        this, tr("Settings"),
        tr("Part of the settings file %1 cannot be read; Dovemark starts with the defaults "
           "where it could not read it.")
                .arg(settings->fileName()) +
            QLatin1Char(' ') +
            (copyFailed ? tr("No copy of the file could be kept: closing Dovemark writes "
                             "it anew.")
                        : tr("The file as it was is kept as %1.").arg(unreadableCopy)));
  }
  warnOnceAboutSecretKey();
}

void MainForm::warnOnceAboutSecretKey() {
  if (secretKeyWarned) return;
  const QString problem = pages::SecretKeyProblem();
  if (problem.isEmpty()) return;
  secretKeyWarned = true;
  ModalDialogs::warning(
      this, tr("Remembered passwords"),
      tr("Dovemark cannot use its key file %1: %2.\n\nThe passwords it remembers stay "
         "stored but cannot be opened, and new ones cannot be remembered: type them again "
         "where they are needed until the file is put right. Dovemark leaves the file as "
         "it is.")
          .arg(pages::SecretKeyPath(), problem));
}

MainForm::~MainForm() {
  // Closing hands the controller to the event loop; a window destroyed
  // without being closed still ends the worker thread.
  delete workController.data();
  g_workController = nullptr;
  g_portForm = nullptr;
  g_paraForm = nullptr;
  delete ui;
}

void MainForm::resizeWithinScreen(const QSize& wanted) {
  const QScreen* screen = this->screen();
  if (!screen) {
    resize(wanted);
    return;
  }
  // The window system's frame is known only once the window is shown;
  // until then a title bar's height stands in for it.
  QSize frame = frameGeometry().size() - size();
  if (frame.isNull()) frame = QSize(0, style()->pixelMetric(QStyle::PM_TitleBarHeight));
  resize(wanted.boundedTo(screen->availableGeometry().size() - frame));
}

void MainForm::onMessage(QString msg) {
  statusLabel->setText(QTime::currentTime().toString(QStringLiteral("HH:mm:ss.zzz")) +
                       QLatin1Char(' ') + msg);
}

void MainForm::onAlertDialog(QString msg) {
  alertWindow.setText(msg);
  alertWindow.show();
}

void MainForm::closeEvent(QCloseEvent* event) {
  g_portForm->saveSettings(settings);
  g_paraForm->saveSettings(settings);
  // QSettings caches its values: write them out now, not at some later
  // moment the program may not reach.
  settings->sync();
  const QString notSaved = settingsfile::WriteProblem(settings);
  if (!notSaved.isEmpty()) {
    ModalDialogs::warning(this, tr("Settings not saved"),
                          tr("Dovemark could not save its settings to %1: %2.\n\nThe changes "
                             "of this session are lost; the file keeps what it held before.")
                              .arg(settings->fileName(), notSaved));
  }
  warnOnceAboutSecretKey();
  g_portForm->stopNetDiscover();
  if (workController) workController->deleteLater();
  alertWindow.close();
  QWidget::closeEvent(event);
}
