/*
 * Drives the full MQTT settings page: the constructor fills the combo boxes, fields() pairs each
 * remembered widget with its settings key and default, and loadSettings and saveSettings walk that
 * list through the shared LoadFields and SaveFields helpers. Most Set buttons read their widgets
 * and hand them to an mqtt helper that sends one request to the printer; the second broker, Google
 * and one-byte handlers build their commands inline through mqtt::Send. The current tab is stored
 * apart from the fields and decides which extra groups show, while the TLS combo governs the
 * certificate rows through the shared TLS rule.
 */
#include "FrameMqtt.h"

#include <QSettings>

#include "MqttPageSupport.h"
#include "ui_FrameMqtt.h"

namespace {

// Holds the index of the tab last shown; it is stored apart from fields() and restored first by
// loadSettings.
const char kTabKey[] = "Mqtt/DefaultYunServer";
// Tab index from which on_tabWidget_currentChanged shows the child subscribe group; the QR code
// format group shows only on this exact index, so inserting or reordering tabs in the form shifts
// both rules.
constexpr int kAliyunTab = 3;

// The reserve connection's texts, each with its terminator, are held
// to these sizes.
constexpr int kReserveTextBytes = 60;
constexpr int kReserveClientIdBytes = 32;

}  // namespace

// Builds the form and fills the combo boxes in code; these item lists, not the form, decide what
// each index means when a handler sends it.
FrameMqtt::FrameMqtt(QWidget* parent) : QWidget(parent), ui(new Ui::FrameMqtt) {
  ui->setupUi(this);
  // Applies the shared list row style to every combo box that is filled below.
  pages::UseListRowStyle({ui->cbxMqttSubscribeTopic, ui->cbxMqttPublishReceiptInfo,
                          ui->cbxMqttPublishQos, ui->cbxGoogleYunServerPort,
                          ui->comboBoxTLSOption, ui->comboBoxAliyunSubTopicQrcodeFormat});
  // These eight credential edits are the same ones fields() marks with a trailing true, so keep
  // both lists in step when a credential field is added.
  for (QLineEdit* secret :
       {ui->lineEditMqttYunPassword, ui->lineEditMqttLoginEncryptYunPassword,
        ui->lineEditMqtt2YunPassword, ui->lineEditAliyunDeviceSecret, ui->lineEditBaiduYunPassword,
        ui->lineEditMicrosoftYunsig, ui->lineEditTencentYunDeviceSecret,
        ui->lineEditClientKeyPassword})
    pages::MakeSecretField(secret);

  // The index of this list is what SendSubscribeTopic receives, so 0 means CPU UUID, 1 MAC address
  // and 2 IMEI number; appending keeps stored indexes valid, reordering does not.
  ui->cbxMqttSubscribeTopic->addItems(QStringList{QStringLiteral("Generate From CPU UUID"),
                                                  QStringLiteral("Generate From MAC Address"),
                                                  QStringLiteral("Generate From IMEI Number")});
  // The receipt handler sends the index itself: index 0 goes as 0 (don't publish), index 1 as 1.
  ui->cbxMqttPublishReceiptInfo->addItems(
      QStringList{QStringLiteral("Don't Publish Receipt Info"), QStringLiteral("Publish Receipt Info")});
  // QoS is read back as text, not as an index, so the item "2" at index 1 is sent as 2.
  ui->cbxMqttPublishQos->addItems(QStringList{QStringLiteral("1"), QStringLiteral("2")});
  // Editable so a port other than the two listed can be typed; the Google handler parses
  // currentText, which covers typed values too.
  ui->cbxGoogleYunServerPort->setEditable(true);
  ui->cbxGoogleYunServerPort->addItems(QStringList{QStringLiteral("8883"), QStringLiteral("443")});
  // Filling the empty list makes option 0 current, which hides the file rows.
  ui->comboBoxTLSOption->addItems(QStringList{tr("Don't use tls authentication"),
                                              tr("Use tls one-way authentication"),
                                              tr("Use tls bidirectional authentication")});
  // Index 0 or 1 goes to SubTopicQrcodeFormatCommand unchanged.
  ui->comboBoxAliyunSubTopicQrcodeFormat->addItems(
      QStringList{tr("Default Format"), tr("Format 1")});
}

// ui is created in the constructor and owned by this page.
FrameMqtt::~FrameMqtt() { delete ui; }

// Rebuilt on each call from the live ui pointers; each entry names the settings key, the widget
// and its default for an absent key, with a trailing true on credential edits. Line edits take
// string defaults and combo boxes take an index, except the editable Google port, which takes
// text.
std::vector<pages::SettingsField> FrameMqtt::fields() const {
  // The three broker tabs share these defaults, and the username and the password both default to
  // the same word.
  const QString broker = QString::fromLatin1(mqtt::kDefaultBrokerAddress);
  const QString word = QString::fromLatin1(mqtt::kDefaultBrokerPassword);
  const QString port = QStringLiteral("1883");
  // The TLS combo defaults to index 1, one-way authentication, while the constructor leaves index
  // 0 current until settings are loaded.
  return {
      {"Mqtt/MqttYunServerIP", ui->lineEditMqttYunServerIP, broker},
      {"Mqtt/MqttYunServerPort", ui->lineEditMqttYunServerPort, port},
      {"Mqtt/MqttYunUsername", ui->lineEditMqttYunUsername, word},
      {"Mqtt/MqttYunPassword", ui->lineEditMqttYunPassword, word, true},
      {"Mqtt/MqttYunClientID", ui->lineEditMqttYunClientID, QString()},
      {"Mqtt/MqttLoginEncryptYunServerIP", ui->lineEditMqttLoginEncryptYunServerIP, broker},
      {"Mqtt/MqttLoginEncryptYunServerPort", ui->lineEditMqttLoginEncryptYunServerPort, port},
      {"Mqtt/MqttLoginEncryptYunUsername", ui->lineEditMqttLoginEncryptYunUsername, word},
      {"Mqtt/MqttLoginEncryptYunPassword", ui->lineEditMqttLoginEncryptYunPassword, word, true},
      {"Mqtt/MqttLoginEncryptYunClientID", ui->lineEditMqttLoginEncryptYunClientID, QString()},
      {"Mqtt/Mqtt2YunServerIP", ui->lineEditMqtt2YunServerIP, broker},
      {"Mqtt/Mqtt2YunServerPort", ui->lineEditMqtt2YunServerPort, port},
      {"Mqtt/Mqtt2YunUsername", ui->lineEditMqtt2YunUsername, word},
      {"Mqtt/Mqtt2YunPassword", ui->lineEditMqtt2YunPassword, word, true},
      {"Mqtt/Mqtt2YunClientID", ui->lineEditMqtt2YunClientID, QString()},
      {"Mqtt/AliyunProductKey", ui->lineEditAliyunProductKey, QString()},
      {"Mqtt/AliyunDeviceSecret", ui->lineEditAliyunDeviceSecret, QString(), true},
      {"Mqtt/AliyunDeviceName", ui->lineEditAliyunDeviceName, QString()},
      {"Mqtt/BaiduYunHostName", ui->lineEditBaiduYunHostName, QString()},
      {"Mqtt/BaiduYunPort", ui->lineEditBaiduYunPort, QString()},
      {"Mqtt/BaiduYunUsername", ui->lineEditBaiduYunUsername, QString()},
      {"Mqtt/BaiduYunPassword", ui->lineEditBaiduYunPassword, QString(), true},
      {"Mqtt/BaiduYunClientID", ui->lineEditBaiduYunClientID, QString()},
      {"Mqtt/AzureYunHostName", ui->lineEditMicrosoftYunHostName, QString()},
      {"Mqtt/AzureYunDeviceID", ui->lineEditMicrosoftYunDeviceID, QString()},
      {"Mqtt/AzureYunSASTokense", ui->lineEditMicrosoftYunse, QString()},
      {"Mqtt/AzureYunSASTokensig", ui->lineEditMicrosoftYunsig, QString(), true},
      {"Mqtt/TencentYunProductID", ui->lineEditTencentYunProductID, QString()},
      {"Mqtt/TencentYunDeviceSecret", ui->lineEditTencentYunDeviceSecret, QString(), true},
      {"Mqtt/TencentYunDeviceName", ui->lineEditTencentYunDeviceName, QString()},
      {"Mqtt/GoogleYunProjectID", ui->lineEditGoogleYunProjectID, QString()},
      {"Mqtt/GoogleYunDeviceID", ui->lineEditGoogleYunDeviceID, QString()},
      {"Mqtt/GoogleYunRegion", ui->lineEditGoogleYunRegion, QString()},
      {"Mqtt/GoogleYunRegistry", ui->lineEditGoogleYunRegistry, QString()},
      {"Mqtt/GoogleYunServerPort", ui->cbxGoogleYunServerPort, QStringLiteral("8883")},
      {"Mqtt/MqttTestWeb", ui->lineEditMqttTestWeb, QString::fromLatin1(mqtt::kDefaultTestWeb)},
      {"Mqtt/MqttNtpServer", ui->lineEditMqttNtpServer,
       QString::fromLatin1(mqtt::kDefaultNtpServer)},
      {"Mqtt/MqttDateZone", ui->lineEditMqttDateZone, QStringLiteral("8")},
      {"Mqtt/MqttSubscribeTopic", ui->cbxMqttSubscribeTopic, 0},
      {"Mqtt/MqttPublishReceiptInfo", ui->cbxMqttPublishReceiptInfo, 0},
      {"Mqtt/MqttPublishQos", ui->cbxMqttPublishQos, 0},
      {"Mqtt/MqttHeartbeatInterval", ui->lineEditMqttHeartbeatInterval, QStringLiteral("30")},
      {"Mqtt/MqttHeartbeatPublishTopic", ui->lineEditMqttHeartbeatPublishTopic, QString()},
      {"Mqtt/MqttTicketReplayPublishTopic", ui->lineEditMqttTicketReplayPublishTopic, QString()},
      {"Mqtt/MqttKeepAliveInterval", ui->lineEditMqttKeepAliveInterval, QStringLiteral("30")},
      {"Mqtt/MqttChildSubscribeTopic", ui->lineEditMqttChildSubTopic, QStringLiteral("data")},
      {"Mqtt/comboBoxTLSOption", ui->comboBoxTLSOption, 1},
      {"Mqtt/lineEditCaCrt", ui->lineEditCaCrt, QString()},
      {"Mqtt/lineEditClientCrt", ui->lineEditClientCrt, QString()},
      {"Mqtt/lineEditClientKey", ui->lineEditClientKey, QString()},
      {"Mqtt/lineEditClientKeyPassword", ui->lineEditClientKeyPassword, QString(), true},
      {"Mqtt/comboBoxAliyunSubTopicQrcodeFormat", ui->comboBoxAliyunSubTopicQrcodeFormat, 0},
  };
}

void FrameMqtt::loadSettings(QSettings* settings) {
  // A missing tab key gives tab 0.
  ui->tabWidget->setCurrentIndex(settings->value(QLatin1String(kTabKey), 0).toInt());
  // Run by hand because QTabWidget emits currentChanged only when the index changes, so a stored 0
  // on a page already showing tab 0 would otherwise leave the groups as the form set them.
  on_tabWidget_currentChanged(ui->tabWidget->currentIndex());
  pages::LoadFields(settings, fields());
}

// Mirror of loadSettings: the tab index under kTabKey, then every entry of fields() in the same
// order.
void FrameMqtt::saveSettings(QSettings* settings) {
  settings->setValue(QLatin1String(kTabKey), ui->tabWidget->currentIndex());
  pages::SaveFields(settings, fields());
}

// The plain broker tab is read by the shared helper straight from ui.
void FrameMqtt::on_btnSetMqttYunConnection_clicked() { mqtt::SendPlainBroker(this, ui); }

// The port text is parsed to int32; the other texts go as typed.
void FrameMqtt::on_btnSetMqttLoginEncryptYunConnection_clicked() {
  mqtt::SendBrokerConnection(
      this, mqtt::ServerKind::LoginEncrypt, ui->lineEditMqttLoginEncryptYunServerIP->text(),
      pages::ParseInt32(ui->lineEditMqttLoginEncryptYunServerPort->text()),
      ui->lineEditMqttLoginEncryptYunUsername->text(),
      ui->lineEditMqttLoginEncryptYunPassword->text(),
      ui->lineEditMqttLoginEncryptYunClientID->text());
}

void FrameMqtt::on_btnSetMqtt2YunConnection_clicked() {
  // Converted to UTF-8 first so the limits below count bytes, not characters: 30 characters of a
  // script that takes three bytes each make 90 bytes and are refused.
  const QByteArray server = ui->lineEditMqtt2YunServerIP->text().toUtf8();
  const int32_t port = pages::ParseInt32(ui->lineEditMqtt2YunServerPort->text());
  const QByteArray user = ui->lineEditMqtt2YunUsername->text().toUtf8();
  const QByteArray password = ui->lineEditMqtt2YunPassword->text().toUtf8();
  const QByteArray clientId = ui->lineEditMqtt2YunClientID->text().toUtf8();
  // The >= leaves room for each terminator: a 59-byte server, user or password passes and 60
  // fails, a 31-byte client id passes and 32 fails. A refused request warns and sends nothing.
  if (server.size() >= kReserveTextBytes || clientId.size() >= kReserveClientIdBytes ||
      user.size() >= kReserveTextBytes || password.size() >= kReserveTextBytes) {
    mqtt::Warn(this, QStringLiteral("String exceeds length limit"));
    return;
  }
  // The lambda captures the byte arrays by reference, so their constData pointers are valid only
  // while these locals live.
  mqtt::Send(this, [&](pages::PageCommandBuffer& b) {
    return b.holder().SetReserveMqttConnection(server.constData(), port, user.constData(),
                                               password.constData(), clientId.constData());
  });
}

// Aliyun sends only product key, device secret and device name; this page passes no server address
// for it.
void FrameMqtt::on_btnSetAliyunConnection_clicked() {
  mqtt::SendCredentials(this, mqtt::ServerKind::Aliyun, ui->lineEditAliyunProductKey->text(),
                        ui->lineEditAliyunDeviceSecret->text(), ui->lineEditAliyunDeviceName->text());
}

// Same path as the login-encrypt tab, with Baidu's host, port and credentials.
void FrameMqtt::on_btnSetBaiduYunConnection_clicked() {
  mqtt::SendBrokerConnection(this, mqtt::ServerKind::Baidu, ui->lineEditBaiduYunHostName->text(),
                             pages::ParseInt32(ui->lineEditBaiduYunPort->text()),
                             ui->lineEditBaiduYunUsername->text(),
                             ui->lineEditBaiduYunPassword->text(),
                             ui->lineEditBaiduYunClientID->text());
}

void FrameMqtt::on_btnSetMicrosoftYunConnection_clicked() {
  // The page has no port field for the hub: the command carries 0.
  mqtt::SendBrokerConnection(this, mqtt::ServerKind::Azure,
                             ui->lineEditMicrosoftYunHostName->text(), 0,
                             ui->lineEditMicrosoftYunse->text(),
                             ui->lineEditMicrosoftYunsig->text(),
                             ui->lineEditMicrosoftYunDeviceID->text());
}

// Same credential path as Aliyun, with the product id in the product key position.
void FrameMqtt::on_btnSetTencentYunConnection_clicked() {
  mqtt::SendCredentials(this, mqtt::ServerKind::Tencent, ui->lineEditTencentYunProductID->text(),
                        ui->lineEditTencentYunDeviceSecret->text(),
                        ui->lineEditTencentYunDeviceName->text());
}

// Google's texts fill the generic slots: project id as server with the chosen port, device id as
// client id, region and registry as the username and password pair.
void FrameMqtt::on_btnSetGoogleYunConnection_clicked() {
  const QByteArray project = ui->lineEditGoogleYunProjectID->text().toUtf8();
  const int32_t port = pages::ParseInt32(ui->cbxGoogleYunServerPort->currentText());
  const QByteArray device = ui->lineEditGoogleYunDeviceID->text().toUtf8();
  const QByteArray region = ui->lineEditGoogleYunRegion->text().toUtf8();
  const QByteArray registry = ui->lineEditGoogleYunRegistry->text().toUtf8();
  // Here the client id goes before the credentials.
  mqtt::Send(this, [&](pages::PageCommandBuffer& b) {
    // The && chain stops at the first step that reports false, and that result is what Send
    // receives.
    return b.Append(mqtt::ServerKindCommand(mqtt::ServerKind::Google)) &&
           b.holder().SetMqttServer(project.constData(), port) &&
           b.holder().SetMqttClientId(device.constData()) &&
           b.holder().SetMqttUsernameAndPassword(region.constData(), registry.constData());
  });
}

// The test web and NTP helpers are the same ones the shorter MQTT page uses.
void FrameMqtt::on_btnMqttSetTestWeb_clicked() {
  mqtt::SendTestWeb(this, ui->lineEditMqttTestWeb->text());
}

void FrameMqtt::on_btnMqttSetNtpServer_clicked() {
  // The time zone text travels with the NTP server in one call.
  mqtt::SendNtpServer(this, ui->lineEditMqttNtpServer->text(), ui->lineEditMqttDateZone->text());
}

void FrameMqtt::on_btnMqttSetSubscribeTopic_clicked() {
  mqtt::SendSubscribeTopic(this, ui->cbxMqttSubscribeTopic->currentIndex());
}

void FrameMqtt::on_btnMqttSetPublishReceiptInfo_clicked() {
  // The index is narrowed to one byte; with two items it is 0 or 1.
  const auto publish = uint8_t(ui->cbxMqttPublishReceiptInfo->currentIndex());
  mqtt::Send(this, [&](auto& b) {
    return b.Append(mqtt::GuardedByteCommand(mqtt::kPublishReceiptInfo, publish));
  });
}

void FrameMqtt::on_btnMqttSetPublishQos_clicked() {
  // Parsed from the item text as set in the constructor: "1" gives 1, "2" gives 2.
  const auto qos = uint8_t(pages::ParseInt32(ui->cbxMqttPublishQos->currentText()));
  mqtt::Send(this,
             [&](auto& b) { return b.Append(mqtt::GuardedByteCommand(mqtt::kPublishQos, qos)); });
}

// Heartbeat and keep-alive share SendInterval and differ only in the command constant.
void FrameMqtt::on_btnMqttSetHeartbeatInterval_clicked() {
  mqtt::SendInterval(this, mqtt::kHeartbeatInterval, ui->lineEditMqttHeartbeatInterval->text());
}

void FrameMqtt::on_btnMqttSetHeartbeatPublishTopic_clicked() {
  // Kept in a local so the pointer handed to the command stays valid inside the lambda.
  const QByteArray topic = ui->lineEditMqttHeartbeatPublishTopic->text().toUtf8();
  mqtt::Send(this,
             [&](auto& b) { return b.holder().SetMqttHeartbeatPublishTopic(topic.constData()); });
}

// Sent as typed in one command, as with the heartbeat topic.
void FrameMqtt::on_btnMqttSetTicketReplayPublishTopic_clicked() {
  const QByteArray topic = ui->lineEditMqttTicketReplayPublishTopic->text().toUtf8();
  mqtt::Send(this,
             [&](auto& b) { return b.holder().SetMqttTicketReplyPublishTopic(topic.constData()); });
}

void FrameMqtt::on_btnMqttSetKeepAliveInterval_clicked() {
  mqtt::SendInterval(this, mqtt::kKeepAliveInterval, ui->lineEditMqttKeepAliveInterval->text());
}

void FrameMqtt::on_btnSetMqttChildSubTopic_clicked() {
  mqtt::SendChildSubscribeTopic(this, ui->lineEditMqttChildSubTopic->text());
}

// With kAliyunTab at 3: tab 2 hides both groups, tab 3 shows both, tab 4 and later show only the
// child subscribe group.
void FrameMqtt::on_tabWidget_currentChanged(int index) {
  ui->groupBoxMqttChildSubTopic->setVisible(index >= kAliyunTab);
  ui->groupBoxAliyunSubTopicQrcodeFormat->setVisible(index == kAliyunTab);
}

// Runs whenever the current index changes, including when the constructor fills the list, so the
// certificate rows follow the option.
void FrameMqtt::on_comboBoxTLSOption_currentIndexChanged(int index) {
  mqtt::ApplyTlsOptionRule(mqtt::TlsWidgetsOf(ui), index);
}

// Fills the path edit that fields() stores under Mqtt/lineEditCaCrt.
void FrameMqtt::on_btnSelectCaCrt_clicked() { mqtt::PickCertificate(this, ui->lineEditCaCrt); }

void FrameMqtt::on_btnSelectClientCrt_clicked() {
  mqtt::PickCertificate(this, ui->lineEditClientCrt);
}

// Keys go through PickKey, a picker apart from the one both certificate edits use.
void FrameMqtt::on_btnSelectClientKey_clicked() { mqtt::PickKey(this, ui->lineEditClientKey); }

// Reads the option and the path edits through TlsWidgetsOf(ui), the same bundle the option rule
// uses.
void FrameMqtt::on_btnSetTLSOption_clicked() { mqtt::SendTlsOption(this, mqtt::TlsWidgetsOf(ui)); }

void FrameMqtt::on_btnSetAliyunSubTopicQrcodeFormat_clicked() {
  // Narrowed to one byte as with the receipt setting.
  const auto format = uint8_t(ui->comboBoxAliyunSubTopicQrcodeFormat->currentIndex());
  mqtt::Send(this,
             [&](auto& b) { return b.Append(mqtt::SubTopicQrcodeFormatCommand(format)); });
}
