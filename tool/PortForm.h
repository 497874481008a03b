#pragma once
#include "NetPrinterDiscoverThread.h"
#include "PortNameLists.h"
#include "ZukIOPortConfiguration.h"

#include <QFutureWatcher>
#include <QWidget>

#include <array>
#include <utility>

class QAbstractButton;
class QButtonGroup;
class QComboBox;
class QSettings;
namespace Ui {
class PortForm;
}

// The strip where the technician chooses the port every request goes to,
// and checks the printer on it.
class PortForm : public QWidget {
  Q_OBJECT

 public:
  explicit PortForm(QWidget* parent = nullptr);
  ~PortForm() override;

  // The record of the chosen port; all zero when no kind is chosen.
  ZukIOPortConfiguration getPortConfiguration();
  void loadSettings(QSettings* settings);
  void saveSettings(QSettings* settings);
  bool eventFilter(QObject* watched, QEvent* event) override;
  // Raises the search's stop flag and waits until the search has ended.
  void stopNetDiscover();

  // Where the four port lists come from (the library unless replaced).
  void setPortNameSources(PortNameSources sources) { portNameSources = std::move(sources); }

 public slots:
  void on_btnSearchNetPrinter_clicked();
  void onNetDiscoverThreadFinished();
  void netPrinterDiscovered(QString local_ip, QString discovered_mac, QString discovered_ip,
                            QString discovered_name);
  void enumDriverPort();
  void enumComPort();
  void enumUsbPort();
  void enumLptPort();
  void on_btnSelectFile_clicked();
  void on_buttonPrintSelfTestPage_clicked();
  void on_buttonReadPrinterParameters_clicked();

 private:
  struct PortLists {
    QStringList driver, com, usb, lpt;
  };
  // Each port kind's radio with its word in the settings store, in the
  // order the first checked one wins.
  std::array<std::pair<const char*, QAbstractButton*>, 6> portKindRadios() const;
  void fillPortList(QComboBox* list, const QStringList& names);
  void addNetAddress(const QString& text);

  Ui::PortForm* ui;
  NetPrinterDiscoverThread discoverThread;
  QButtonGroup* portKindGroup;
  PortNameSources portNameSources = PortNameSources::Library();
  // The lists of the start-up, read off the GUI thread.
  QFutureWatcher<PortLists> startupLists;
};

// The one port form, set by the main window before any page exists.
extern PortForm* g_portForm;
