#pragma once
#include <QFrame>

#include <vector>

#include "PageSupport.h"

class QSettings;
namespace Ui {
class FrameMqttPlus;
}

// Settings page: the shorter MQTT page for a plain broker and the Aliyun
// platform, with switches for heartbeat and ticket-reply publishing.
class FrameMqttPlus : public QFrame {
  Q_OBJECT

 public:
  explicit FrameMqttPlus(QWidget* parent = nullptr);
  ~FrameMqttPlus() override;

  void loadSettings(QSettings* settings);
  void saveSettings(QSettings* settings);

 private slots:
  void on_btnSetMqttYunConnection_clicked();
  void on_btnSetAliyunConnection_clicked();
  void on_tabWidget_currentChanged(int index);
  void on_btnMqttSetTestWeb_clicked();
  void on_btnMqttSetNtpServer_clicked();
  void on_btnMqttSetSubscribeTopic_clicked();
  void on_btnSetMqttChildSubTopic_clicked();
  void on_btnMqttSetHeartbeatInterval_clicked();
  void on_checkBoxPublishHeartBeatInfoToTopic_stateChanged(int state);
  void on_btnMqttSetHeartbeatPublishTopic_clicked();
  void on_checkBoxPublishTicketReplyInfoToTopic_stateChanged(int state);
  void on_btnMqttSetTicketReplayPublishTopic_clicked();
  void on_btnMqttSetKeepAliveInterval_clicked();
  void on_comboBoxTLSOption_currentIndexChanged(int index);
  void on_btnSelectCaCrt_clicked();
  void on_btnSelectClientCrt_clicked();
  void on_btnSelectClientKey_clicked();
  void on_btnSetTLSOption_clicked();

 private:
  // Every remembered field but the current tab, in store order.
  std::vector<pages::SettingsField> fields() const;

  Ui::FrameMqttPlus* ui;
};
