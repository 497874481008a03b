#include "MainForm.h"

#include "ParaForm.h"
#include "PortForm.h"
#include "WorkController.h"
#include "ui_MainForm.h"

#include <QCloseEvent>
#include <QLabel>
#include <QSettings>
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
  g_portForm->loadSettings(settings);
  g_paraForm->loadSettings(settings);

  connect(workController->worker(), &WorkObject::onMessage, this, &MainForm::onMessage);
  connect(workController->worker(), &WorkObject::onAlertDialog, this, &MainForm::onAlertDialog);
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
  g_portForm->stopNetDiscover();
  if (workController) workController->deleteLater();
  alertWindow.close();
  QWidget::closeEvent(event);
}
