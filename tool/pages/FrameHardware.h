#pragma once
#include <QWidget>

class QSettings;
namespace Ui {
class FrameHardware;
}

// Settings page: Hardware switches and print head values.
class FrameHardware : public QWidget {
  Q_OBJECT

 public:
  explicit FrameHardware(QWidget* parent = nullptr);
  ~FrameHardware() override;

  void loadSettings(QSettings* settings);
  void saveSettings(QSettings* settings);

 private:
  Ui::FrameHardware* ui;
};
