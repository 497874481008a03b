#pragma once
#include <QFrame>

class QSettings;
namespace Ui {
class FrameMqttPlus;
}

// Settings page: MQTT for a plain broker and one cloud platform.
class FrameMqttPlus : public QFrame {
  Q_OBJECT

 public:
  explicit FrameMqttPlus(QWidget* parent = nullptr);
  ~FrameMqttPlus() override;

  void loadSettings(QSettings* settings);
  void saveSettings(QSettings* settings);

 private:
  Ui::FrameMqttPlus* ui;
};
