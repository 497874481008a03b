/*
 * Drives the shorter MQTT page in the same way as the full one: fields() lists the remembered
 * widgets for the shared load and save helpers, and each Set button sends one request through the
 * mqtt helpers. Aliyun here carries its own domain and port and goes through the same broker path
 * as a plain server. Two check boxes decide whether heartbeat and ticket-reply info are published
 * to their topics; each topic is sent together with its switch, and each box also enables or
 * disables its topic edit. The tab decides whether the subscribe-topic and TLS widgets or the
 * child topic row show.
 */
#include "FrameMqttPlus.h"

#include <QSettings>

#include "MqttPageSupport.h"
#include "ui_FrameMqttPlus.h"

namespace {

// A key of its own, so this page's tab choice is stored apart from the full MQTT page's.
const char kTabKey[] = "MqttPlus/DefaultYunServer";

// The topic and its publishing switch in one request.
void SendPublishTopic(QWidget* page, bool (ZukIOSettingPackage::*topicCommand)(const char*),
                      const QString& topic, uint8_t flag, bool publish) {
  // Converted once here; the lambda captures it by reference, so the pointer stays valid for the
  // whole call.
  const QByteArray t = topic.toUtf8();
  mqtt::Send(page, [&](pages::PageCommandBuffer& b) {
    // The topic command runs first on the package the buffer holds; if it reports false, && skips
    // the flag and that false is returned to Send.
    return (b.holder().*topicCommand)(t.constData()) && b.Append(mqtt::FlagCommand(flag, publish));
  });
}

}  // namespace

// Only two combo boxes are filled in code here; the TLS list has the same order as on the full
// page, so the shared TLS helpers see the same indexes.
FrameMqttPlus::FrameMqttPlus(QWidget* parent) : QFrame(parent), ui(new Ui::FrameMqttPlus) {
  ui->setupUi(this);
  pages::UseListRowStyle({ui->cbxMqttSubscribeTopic, ui->comboBoxTLSOption});
  // Matches the three entries fields() marks with a trailing true.
  for (QLineEdit* secret : {ui->lineEditMqttYunPassword, ui->lineEditAliyunDeviceSecret,
                            ui->lineEditClientKeyPassword})
    pages::MakeSecretField(secret);
  // The index order is the value sent by SendSubscribeTopic, as on the full page.
  ui->cbxMqttSubscribeTopic->addItems(QStringList{QStringLiteral("Generate From CPU UUID"),
                                                  QStringLiteral("Generate From MAC Address"),
                                                  QStringLiteral("Generate From IMEI Number")});
  // Filling the empty list makes option 0 current, which hides the file rows.
  ui->comboBoxTLSOption->addItems(QStringList{tr("Don't use tls authentication"),
                                              tr("Use tls one-way authentication"),
                                              tr("Use tls bidirectional authentication")});
}

FrameMqttPlus::~FrameMqttPlus() { delete ui; }

// Same layout as the full page's list under the MqttPlus prefix; the two check boxes take bool
// defaults, true, so publishing starts switched on.
std::vector<pages::SettingsField> FrameMqttPlus::fields() const {
  const QString word = QString::fromLatin1(mqtt::kDefaultBrokerPassword);
  return {
      {"MqttPlus/MqttYunServerIP", ui->lineEditMqttYunServerIP,
       QString::fromLatin1(mqtt::kDefaultBrokerAddress)},
      {"MqttPlus/MqttYunServerPort", ui->lineEditMqttYunServerPort, QStringLiteral("1883")},
      {"MqttPlus/MqttYunUsername", ui->lineEditMqttYunUsername, word},
      {"MqttPlus/MqttYunPassword", ui->lineEditMqttYunPassword, word, true},
      {"MqttPlus/MqttYunClientID", ui->lineEditMqttYunClientID, QString()},
      {"MqttPlus/AliyunServerDomain", ui->lineEditAliyunServerDomain,
       QString::fromLatin1(mqtt::kDefaultAliyunEndpoint)},
      {"MqttPlus/AliyunServerPort", ui->lineEditAliyunServerPort, QStringLiteral("1883")},
      {"MqttPlus/AliyunProductKey", ui->lineEditAliyunProductKey, QString()},
      {"MqttPlus/AliyunDeviceName", ui->lineEditAliyunDeviceName, QString()},
      {"MqttPlus/AliyunDeviceSecret", ui->lineEditAliyunDeviceSecret, QString(), true},
      {"MqttPlus/MqttTestWeb", ui->lineEditMqttTestWeb,
       QString::fromLatin1(mqtt::kDefaultTestWeb)},
      {"MqttPlus/MqttNtpServer", ui->lineEditMqttNtpServer,
       QString::fromLatin1(mqtt::kDefaultNtpServer)},
      {"MqttPlus/MqttDateZone", ui->lineEditMqttDateZone, QStringLiteral("8")},
      {"MqttPlus/MqttSubscribeTopic", ui->cbxMqttSubscribeTopic, 0},
      {"MqttPlus/MqttChildSubscribeTopic", ui->lineEditMqttChildSubTopic, QStringLiteral("data")},
      {"MqttPlus/MqttHeartbeatInterval", ui->lineEditMqttHeartbeatInterval, QStringLiteral("30")},
      {"MqttPlus/PublishHeartBeatInfoToTopic", ui->checkBoxPublishHeartBeatInfoToTopic, true},
      {"MqttPlus/MqttHeartbeatPublishTopic", ui->lineEditMqttHeartbeatPublishTopic, QString()},
      {"MqttPlus/PublishTicketReplyInfoToTopic", ui->checkBoxPublishTicketReplyInfoToTopic, true},
      {"MqttPlus/MqttTicketReplayPublishTopic", ui->lineEditMqttTicketReplayPublishTopic,
       QString()},
      {"MqttPlus/MqttKeepAliveInterval", ui->lineEditMqttKeepAliveInterval, QStringLiteral("30")},
      {"MqttPlus/comboBoxTLSOption", ui->comboBoxTLSOption, 1},
      {"MqttPlus/lineEditCaCrt", ui->lineEditCaCrt, QString()},
      {"MqttPlus/lineEditClientCrt", ui->lineEditClientCrt, QString()},
      {"MqttPlus/lineEditClientKey", ui->lineEditClientKey, QString()},
      {"MqttPlus/lineEditClientKeyPassword", ui->lineEditClientKeyPassword, QString(), true},
  };
}

void FrameMqttPlus::loadSettings(QSettings* settings) {
  // A missing tab key gives tab 0.
  ui->tabWidget->setCurrentIndex(settings->value(QLatin1String(kTabKey), 0).toInt());
  // Unlike the full page, the fields are loaded before the tab rule runs.
  pages::LoadFields(settings, fields());
  // Called by hand because setCurrentIndex emits nothing when the index is unchanged.
  on_tabWidget_currentChanged(ui->tabWidget->currentIndex());
  // A check state that did not change ran no rule.
  on_checkBoxPublishHeartBeatInfoToTopic_stateChanged(0);
  // The 0 argument is ignored; each handler reads its own box's checked state.
  on_checkBoxPublishTicketReplyInfoToTopic_stateChanged(0);
}

// Stores the tab index, then every entry of fields() in order.
void FrameMqttPlus::saveSettings(QSettings* settings) {
  settings->setValue(QLatin1String(kTabKey), ui->tabWidget->currentIndex());
  pages::SaveFields(settings, fields());
}

// Same shared helper as the full page, given this page's form.
void FrameMqttPlus::on_btnSetMqttYunConnection_clicked() { mqtt::SendPlainBroker(this, ui); }

// Aliyun goes through the broker path: domain and port, product key in the username position,
// device secret as password and device name as client id.
void FrameMqttPlus::on_btnSetAliyunConnection_clicked() {
  mqtt::SendBrokerConnection(this, mqtt::ServerKind::Aliyun,
                             ui->lineEditAliyunServerDomain->text(),
                             pages::ParseInt32(ui->lineEditAliyunServerPort->text()),
                             ui->lineEditAliyunProductKey->text(),
                             ui->lineEditAliyunDeviceSecret->text(),
                             ui->lineEditAliyunDeviceName->text());
}

// Tab 0 is the plain broker: it shows the subscribe-topic row and the TLS group and hides the
// child topic row; every other tab does the reverse.
void FrameMqttPlus::on_tabWidget_currentChanged(int index) {
  const bool broker = index == 0;
  for (QWidget* w : {static_cast<QWidget*>(ui->labelMqttSubscribeTopic),
                     static_cast<QWidget*>(ui->cbxMqttSubscribeTopic),
                     static_cast<QWidget*>(ui->btnMqttSetSubscribeTopic),
                     static_cast<QWidget*>(ui->groupBoxTLS)})
    w->setVisible(broker);
  for (QWidget* w : {static_cast<QWidget*>(ui->labelMqttChildSubTopic),
                     static_cast<QWidget*>(ui->lineEditMqttChildSubTopic),
                     static_cast<QWidget*>(ui->btnSetMqttChildSubTopic)})
    w->setVisible(!broker);
}

void FrameMqttPlus::on_btnMqttSetTestWeb_clicked() {
  mqtt::SendTestWeb(this, ui->lineEditMqttTestWeb->text());
}

void FrameMqttPlus::on_btnMqttSetNtpServer_clicked() {
  mqtt::SendNtpServer(this, ui->lineEditMqttNtpServer->text(), ui->lineEditMqttDateZone->text());
}

void FrameMqttPlus::on_btnMqttSetSubscribeTopic_clicked() {
  mqtt::SendSubscribeTopic(this, ui->cbxMqttSubscribeTopic->currentIndex());
}

void FrameMqttPlus::on_btnSetMqttChildSubTopic_clicked() {
  mqtt::SendChildSubscribeTopic(this, ui->lineEditMqttChildSubTopic->text());
}

void FrameMqttPlus::on_btnMqttSetHeartbeatInterval_clicked() {
  mqtt::SendInterval(this, mqtt::kHeartbeatInterval, ui->lineEditMqttHeartbeatInterval->text());
}

// The topic edit is editable only while its box is checked, yet the topic is still sent with the
// switch off.
void FrameMqttPlus::on_checkBoxPublishHeartBeatInfoToTopic_stateChanged(int) {
  ui->lineEditMqttHeartbeatPublishTopic->setEnabled(
      ui->checkBoxPublishHeartBeatInfoToTopic->isChecked());
}

void FrameMqttPlus::on_btnMqttSetHeartbeatPublishTopic_clicked() {
  // Sends the heartbeat topic and kPublishHeartbeat set to the box's state in one request.
  SendPublishTopic(this, &ZukIOSettingPackage::SetMqttHeartbeatPublishTopic,
                   ui->lineEditMqttHeartbeatPublishTopic->text(), mqtt::kPublishHeartbeat,
                   ui->checkBoxPublishHeartBeatInfoToTopic->isChecked());
}

void FrameMqttPlus::on_checkBoxPublishTicketReplyInfoToTopic_stateChanged(int) {
  ui->lineEditMqttTicketReplayPublishTopic->setEnabled(
      ui->checkBoxPublishTicketReplyInfoToTopic->isChecked());
}

void FrameMqttPlus::on_btnMqttSetTicketReplayPublishTopic_clicked() {
  // Same as the heartbeat case, with the ticket-reply topic and flag.
  SendPublishTopic(this, &ZukIOSettingPackage::SetMqttTicketReplyPublishTopic,
                   ui->lineEditMqttTicketReplayPublishTopic->text(), mqtt::kPublishTicketReply,
                   ui->checkBoxPublishTicketReplyInfoToTopic->isChecked());
}

void FrameMqttPlus::on_btnMqttSetKeepAliveInterval_clicked() {
  mqtt::SendInterval(this, mqtt::kKeepAliveInterval, ui->lineEditMqttKeepAliveInterval->text());
}

// Shared TLS rule, as on the full page.
void FrameMqttPlus::on_comboBoxTLSOption_currentIndexChanged(int index) {
  mqtt::ApplyTlsOptionRule(mqtt::TlsWidgetsOf(ui), index);
}

void FrameMqttPlus::on_btnSelectCaCrt_clicked() { mqtt::PickCertificate(this, ui->lineEditCaCrt); }

void FrameMqttPlus::on_btnSelectClientCrt_clicked() {
  mqtt::PickCertificate(this, ui->lineEditClientCrt);
}

void FrameMqttPlus::on_btnSelectClientKey_clicked() { mqtt::PickKey(this, ui->lineEditClientKey); }

// Reads the option and paths through the same widget bundle as the rule above.
void FrameMqttPlus::on_btnSetTLSOption_clicked() {
  mqtt::SendTlsOption(this, mqtt::TlsWidgetsOf(ui));
}
