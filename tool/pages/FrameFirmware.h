#pragma once
#include <QFrame>

#include <vector>

#include "PageSupport.h"

class QSettings;
namespace Ui {
class FrameFirmware;
}

// Settings page: sends a firmware file to the printer in one command.
class FrameFirmware : public QFrame {
  Q_OBJECT

 public:
  explicit FrameFirmware(QWidget* parent = nullptr);
  ~FrameFirmware() override;

  void loadSettings(QSettings* settings);
  void saveSettings(QSettings* settings);

 private slots:
  void on_btnSelectFirmware_clicked();
  void on_btnDownloadFirmware_clicked();

 private:
  std::vector<pages::SettingsField> fields() const;

  Ui::FrameFirmware* ui;
};
