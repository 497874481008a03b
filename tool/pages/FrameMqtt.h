#pragma once
#include <QWidget>

class QSettings;
namespace Ui {
class FrameMqtt;
}

// Settings page: Cloud connection over MQTT.
class FrameMqtt : public QWidget {
  Q_OBJECT

 public:
  explicit FrameMqtt(QWidget* parent = nullptr);
  ~FrameMqtt() override;

  void loadSettings(QSettings* settings);
  void saveSettings(QSettings* settings);

 private:
  Ui::FrameMqtt* ui;
};
