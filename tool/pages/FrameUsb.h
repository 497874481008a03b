#pragma once
#include <QWidget>

#include <vector>

#include "PageSupport.h"

class QSettings;
namespace Ui {
class FrameUsb;
}

// Settings page: how the printer presents itself on USB, and the URL of
// its flash-disk function.
class FrameUsb : public QWidget {
  Q_OBJECT

 public:
  explicit FrameUsb(QWidget* parent = nullptr);
  ~FrameUsb() override;

  void loadSettings(QSettings* settings);
  void saveSettings(QSettings* settings);

 private slots:
  void on_btnSetUsbString_clicked();
  void on_btnSetUsbVidAndPid_clicked();
  void on_btnSetUsbFlashDiskUrl_clicked();

 private:
  std::vector<pages::SettingsField> fields() const;

  Ui::FrameUsb* ui;
};
