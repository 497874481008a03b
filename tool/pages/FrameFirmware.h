#pragma once
#include <QFrame>

class QSettings;
namespace Ui {
class FrameFirmware;
}

// Settings page: Firmware update.
class FrameFirmware : public QFrame {
  Q_OBJECT

 public:
  explicit FrameFirmware(QWidget* parent = nullptr);
  ~FrameFirmware() override;

  void loadSettings(QSettings* settings);
  void saveSettings(QSettings* settings);

 private:
  Ui::FrameFirmware* ui;
};
