#pragma once
#include <QWidget>

#include <vector>

#include "PageSupport.h"

class QSettings;
namespace Ui {
class FrameMqtt;
}

// Settings page: the printer's cloud connection over MQTT, for a plain
// broker and five cloud services, its MQTT options and TLS files.
class FrameMqtt : public QWidget {
  Q_OBJECT

 public:
  explicit FrameMqtt(QWidget* parent = nullptr);
  ~FrameMqtt() override;

  void loadSettings(QSettings* settings);
  void saveSettings(QSettings* settings);

 private slots:
  void on_btnSetMqttYunConnection_clicked();
  void on_btnSetMqttLoginEncryptYunConnection_clicked();
  void on_btnSetMqtt2YunConnection_clicked();
  void on_btnSetAliyunConnection_clicked();
  void on_btnSetBaiduYunConnection_clicked();
  void on_btnSetMicrosoftYunConnection_clicked();
  void on_btnSetTencentYunConnection_clicked();
  void on_btnSetGoogleYunConnection_clicked();
  void on_btnMqttSetTestWeb_clicked();
  void on_btnMqttSetNtpServer_clicked();
  void on_btnMqttSetSubscribeTopic_clicked();
  void on_btnMqttSetPublishReceiptInfo_clicked();
  void on_btnMqttSetPublishQos_clicked();
  void on_btnMqttSetHeartbeatInterval_clicked();
  void on_btnMqttSetHeartbeatPublishTopic_clicked();
  void on_btnMqttSetTicketReplayPublishTopic_clicked();
  void on_btnMqttSetKeepAliveInterval_clicked();
  void on_btnSetMqttChildSubTopic_clicked();
  void on_tabWidget_currentChanged(int index);
  void on_comboBoxTLSOption_currentIndexChanged(int index);
  void on_btnSelectCaCrt_clicked();
  void on_btnSelectClientCrt_clicked();
  void on_btnSelectClientKey_clicked();
  void on_btnSetTLSOption_clicked();
  void on_btnSetAliyunSubTopicQrcodeFormat_clicked();

 private:
  // Every remembered field but the current tab, in store order.
  std::vector<pages::SettingsField> fields() const;

  Ui::FrameMqtt* ui;
};
