// The MQTT Plus page: the second, shorter MQTT page the page container
// builds for "mqttplus". What it shares with the MQTT page (broker
// connection, TLS group) is checked there in full; here its own form, keys
// and buttons.
#include "FrameMqttPlus.h"
#include "MqttSettingsCommands.h"
#include "PageHarness.h"
#include "ParaForm.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace tooltest;

namespace {

using MqttPlusPage = PageTest<FrameMqttPlus>;

TEST_F(MqttPlusPage, FormInLayoutOrder) {
  auto* layout = qobject_cast<QVBoxLayout*>(page->layout());
  ASSERT_NE(layout, nullptr);
  const QStringList order = {"tabWidget", "groupBoxMqttSettings", "groupBoxTLS"};
  ASSERT_EQ(layout->count(), order.size() + 1);
  for (int i = 0; i < order.size(); ++i)
    EXPECT_EQ(layout->itemAt(i)->widget()->objectName(), order[i]);
  auto* tabs = Get<QTabWidget>("tabWidget");
  ASSERT_EQ(tabs->count(), 2);
  EXPECT_EQ(tabs->tabText(0), "MQTT");
  EXPECT_EQ(tabs->tabText(1), "Aliyun");
  EXPECT_EQ(Get<QGroupBox>("groupBoxTLS")->title(), "TLS");

  // The settings group, row by row: what stands in column 0.
  auto* grid = qobject_cast<QGridLayout*>(Get("groupBoxMqttSettings")->layout());
  ASSERT_NE(grid, nullptr);
  const QStringList captions = {"TEST WEB",           "NTP Server",
                                "Sub Topic",          "Child Sub Topic",
                                "HeartBeat Interval", "Publish heartbeat Info To Topic",
                                "Publish TicketReply Info To Topic", "KeepAlive Interval"};
  ASSERT_EQ(grid->rowCount(), captions.size());
  for (int row = 0; row < captions.size(); ++row) {
    QWidget* first = grid->itemAtPosition(row, 0)->widget();
    const QString text = qobject_cast<QLabel*>(first) ? qobject_cast<QLabel*>(first)->text()
                                                      : qobject_cast<QCheckBox*>(first)->text();
    EXPECT_EQ(text, captions[row]) << row;
    EXPECT_EQ(qobject_cast<QPushButton*>(grid->itemAtPosition(row, 2)->widget())->text(), "Set");
  }
  for (const char* box : {"checkBoxPublishHeartBeatInfoToTopic", "checkBoxPublishTicketReplyInfoToTopic"})
    EXPECT_EQ(Get(box)->layoutDirection(), Qt::RightToLeft) << box;
  // The Aliyun port field is disabled, yet the save-and-reload test still expects its text to come
  // back.
  EXPECT_FALSE(Edit("lineEditAliyunServerPort")->isEnabled());
  // These fields echo their text only while being edited. The save-and-reload test uses this echo
  // mode to pick out the fields whose text must not appear in the store file.
  for (const char* secret :
       {"lineEditMqttYunPassword", "lineEditAliyunDeviceSecret", "lineEditClientKeyPassword"})
    EXPECT_EQ(Edit(secret)->echoMode(), QLineEdit::PasswordEchoOnEdit) << secret;
  ExpectEveryControlNamed(page.get());

  // The page container's factory must build this class for the key "mqttplus", with the window
  // title "MQTT".
  std::unique_ptr<QWidget> built(ParaForm::createPage("mqttplus"));
  EXPECT_NE(qobject_cast<FrameMqttPlus*>(built.get()), nullptr);
  EXPECT_EQ(built->windowTitle(), "MQTT");
}

// With nothing stored, each field shows its built-in value. The heartbeat publish topic is the one
// field whose default is empty text.
TEST_F(MqttPlusPage, AnEmptyStoreGivesTheDefaults) {
  const std::map<QString, QString> texts = {
      {"lineEditMqttYunServerIP", mqtt::kDefaultBrokerAddress},
      {"lineEditMqttYunServerPort", "1883"},
      {"lineEditAliyunServerPort", "1883"},
      {"lineEditMqttYunUsername", "mavu"},
      {"lineEditMqttYunPassword", "mavu"},
      {"lineEditAliyunServerDomain", mqtt::kDefaultAliyunEndpoint},
      {"lineEditMqttTestWeb", mqtt::kDefaultTestWeb},
      {"lineEditMqttNtpServer", mqtt::kDefaultNtpServer},
      {"lineEditMqttDateZone", "8"},
      {"lineEditMqttHeartbeatInterval", "30"},
      {"lineEditMqttKeepAliveInterval", "30"},
      {"lineEditMqttChildSubTopic", "data"},
      {"lineEditMqttHeartbeatPublishTopic", ""},
  };
  for (const auto& [name, text] : texts) EXPECT_EQ(Edit(name)->text(), text) << name.toStdString();
  // Tab 0 is the default. The tab rule therefore shows the subscribe-topic combo and hides the
  // child-topic row. The default one-way TLS option shows the CA row but not the client
  // certificate row.
  EXPECT_EQ(Get<QTabWidget>("tabWidget")->currentIndex(), 0);
  EXPECT_EQ(Combo("cbxMqttSubscribeTopic")->currentText(), "Generate From CPU UUID");
  EXPECT_EQ(Combo("comboBoxTLSOption")->currentText(), "Use tls one-way authentication");
  EXPECT_TRUE(Get<QCheckBox>("checkBoxPublishHeartBeatInfoToTopic")->isChecked());
  EXPECT_TRUE(Get<QCheckBox>("checkBoxPublishTicketReplyInfoToTopic")->isChecked());
  EXPECT_TRUE(Edit("lineEditMqttHeartbeatPublishTopic")->isEnabled());
  EXPECT_TRUE(Edit("lineEditMqttTicketReplayPublishTopic")->isEnabled());
  // The broker tab: the subscribe-topic row and TLS (only its CA row).
  EXPECT_TRUE(Shown("cbxMqttSubscribeTopic"));
  EXPECT_FALSE(Shown("lineEditMqttChildSubTopic"));
  EXPECT_TRUE(Shown("groupBoxTLS"));
  EXPECT_TRUE(Shown("lineEditCaCrt"));
  EXPECT_FALSE(Shown("lineEditClientCrt"));
}

// Every line edit gets a text unique to its name, with a "secret-" prefix on the password-echo
// ones. The tab, both combos and one checkbox are moved off their defaults. After saving and
// reloading, each value must come back.
TEST_F(MqttPlusPage, All27KeysComeBackAndSecretsAreNeverInClear) {
  std::map<QString, QString> texts;
  for (QLineEdit* edit : page->findChildren<QLineEdit*>()) {
    const bool secret = edit->echoMode() == QLineEdit::PasswordEchoOnEdit;
    texts[edit->objectName()] = (secret ? "secret-" : "text-") + edit->objectName();
    edit->setText(texts[edit->objectName()]);
  }
  Get<QTabWidget>("tabWidget")->setCurrentIndex(1);
  Combo("cbxMqttSubscribeTopic")->setCurrentIndex(2);
  Combo("comboBoxTLSOption")->setCurrentIndex(2);
  Get<QCheckBox>("checkBoxPublishHeartBeatInfoToTopic")->setChecked(false);
  SaveAndReload();

  // The disabled Aliyun port included.
  for (const auto& [name, text] : texts) EXPECT_EQ(Edit(name)->text(), text) << name.toStdString();
  EXPECT_EQ(Get<QTabWidget>("tabWidget")->currentIndex(), 1);
  EXPECT_EQ(Combo("cbxMqttSubscribeTopic")->currentIndex(), 2);
  EXPECT_EQ(Combo("comboBoxTLSOption")->currentIndex(), 2);
  EXPECT_FALSE(Get<QCheckBox>("checkBoxPublishHeartBeatInfoToTopic")->isChecked());
  EXPECT_TRUE(Get<QCheckBox>("checkBoxPublishTicketReplyInfoToTopic")->isChecked());
  // The rules follow what was loaded.
  EXPECT_FALSE(Edit("lineEditMqttHeartbeatPublishTopic")->isEnabled());
  EXPECT_TRUE(Edit("lineEditMqttTicketReplayPublishTopic")->isEnabled());
  EXPECT_FALSE(Shown("groupBoxTLS"));
  EXPECT_TRUE(Shown("lineEditMqttChildSubTopic"));
  EXPECT_TRUE(Shown("lineEditClientKeyPassword"));

  // The raw file must not contain the "secret-" prefix. So no password-echo field may be written
  // as the clear text that was typed.
  const QByteArray stored = harness.StoreFileBytes();
  EXPECT_FALSE(stored.contains("secret-")) << stored.constData();
  auto store = harness.Store();
  store->beginGroup("MqttPlus");
  // Both lists are sorted before comparing, so order does not matter. The comparison is exact, so
  // an extra or missing key fails the test. The TLS keys are named after their widgets rather than
  // after settings.
  QStringList keys = store->childKeys();
  QStringList want = {
      "DefaultYunServer", "MqttYunServerIP", "MqttYunServerPort", "MqttYunUsername",
      "MqttYunPassword", "MqttYunClientID", "AliyunServerDomain", "AliyunServerPort",
      "AliyunProductKey", "AliyunDeviceName", "AliyunDeviceSecret", "MqttTestWeb",
      "MqttNtpServer", "MqttDateZone", "MqttSubscribeTopic", "MqttChildSubscribeTopic",
      "MqttHeartbeatInterval", "PublishHeartBeatInfoToTopic", "MqttHeartbeatPublishTopic",
      "PublishTicketReplyInfoToTopic", "MqttTicketReplayPublishTopic", "MqttKeepAliveInterval",
      "comboBoxTLSOption", "lineEditCaCrt", "lineEditClientCrt", "lineEditClientKey",
      "lineEditClientKeyPassword"};
  ASSERT_EQ(want.size(), 27);
  keys.sort();
  want.sort();
  EXPECT_EQ(keys, want);
}

TEST_F(MqttPlusPage, ConnectionTabsSendServerCredentialsAndClientId) {
  struct Case {
    const char* what;
    const char* button;
    std::map<QString, QString> fields;
    const char* hex;
  } cases[] = {
      {"MQTT tab", "btnSetMqttYunConnection",
       {{"lineEditMqttYunServerIP", "192.168.1.20"}, {"lineEditMqttYunServerPort", "1883"},
        {"lineEditMqttYunUsername", ""}, {"lineEditMqttYunPassword", ""},
        {"lineEditMqttYunClientID", ""}},
       "1F 28 54 03 00 41 00 41  1F 28 54 10 00 53 31 39 32 2E 31 36 38 2E 31 2E 32 30 00 07 5B"
       "  1F 28 51 01 00 00  1F 28 54 04 00 43 00 00 00 00"},
      {"Aliyun tab adds its server", "btnSetAliyunConnection",
       {{"lineEditAliyunServerDomain", "a.b"}, {"lineEditAliyunServerPort", "1883"},
        {"lineEditAliyunProductKey", ""}, {"lineEditAliyunDeviceName", ""},
        {"lineEditAliyunDeviceSecret", ""}},
       "1F 28 54 03 00 41 01 40  1F 28 54 07 00 53 61 2E 62 00 07 5B  1F 28 51 01 00 00"
       "  1F 28 54 04 00 43 00 00 00 00"},
      {"product key and secret as credentials, device name as client id",
       "btnSetAliyunConnection",
       {{"lineEditAliyunServerDomain", "a.b"}, {"lineEditAliyunServerPort", "x"},
        {"lineEditAliyunProductKey", "k"}, {"lineEditAliyunDeviceName", "n"},
        {"lineEditAliyunDeviceSecret", "s"}},
       "1F 28 54 03 00 41 01 40  1F 28 54 07 00 53 61 2E 62 00 00 00  1F 28 51 03 00 6B 00 73"
       "  1F 28 54 03 00 43 6E 00"},
  };
  // The cases share one page. Fill overwrites only the fields a case lists, and Sent returns hex
  // text in the same form that Hex produces.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fill(c.fields);
    EXPECT_EQ(Sent(c.button), Hex(c.hex));
  }
}

// Each Set button sends the topic command, then a two-byte switch command. The switch uses
// sub-command 80 for the heartbeat and 81 for the ticket reply, with value 01 when the box is
// checked. An unchecked box still sends its greyed topic.
TEST_F(MqttPlusPage, PublishTopicsCarryTheirSwitch) {
  struct Case {
    const char* what;
    const char* box;
    bool checked;
    const char* field;
    const char* topic;
    const char* button;
    const char* hex;
  } cases[] = {
      {"empty heartbeat topic, unchecked", "checkBoxPublishHeartBeatInfoToTopic",
       false, "lineEditMqttHeartbeatPublishTopic", "", "btnMqttSetHeartbeatPublishTopic",
       "1F 28 54 04 00 68 00 00 00 00 1F 28 54 02 00 80 00"},
      {"ticket reply PrintSuccess, checked",
       "checkBoxPublishTicketReplyInfoToTopic", true, "lineEditMqttTicketReplayPublishTopic",
       "PrintSuccess", "btnMqttSetTicketReplayPublishTopic",
       "1F 28 54 0E 00 72 50 72 69 6E 74 53 75 63 63 65 73 73 00 1F 28 54 02 00 81 01"},
      {"an unchecked box still sends the greyed topic", "checkBoxPublishTicketReplyInfoToTopic",
       false, "lineEditMqttTicketReplayPublishTopic", "r", "btnMqttSetTicketReplayPublishTopic",
       "1F 28 54 03 00 72 72 00 1F 28 54 02 00 81 00"},
      {"heartbeat checked", "checkBoxPublishHeartBeatInfoToTopic", true,
       "lineEditMqttHeartbeatPublishTopic", "hb", "btnMqttSetHeartbeatPublishTopic",
       "1F 28 54 04 00 68 68 62 00 1F 28 54 02 00 80 01"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The topic is set before the box is toggled, so disabling the field must leave its text
    // unchanged.
    Edit(c.field)->setText(c.topic);
    Get<QCheckBox>(c.box)->setChecked(c.checked);
    // The field greys with its box at once and keeps its text.
    EXPECT_EQ(Edit(c.field)->isEnabled(), c.checked);
    EXPECT_EQ(Edit(c.field)->text(), c.topic);
    EXPECT_EQ(Sent(c.button), Hex(c.hex));
  }
}

// A topic that fits when its switch does not: the printer would get the
// topic without the switch the user set, so nothing goes.
TEST_F(MqttPlusPage, ATopicLeavingNoRoomForItsSwitchSendsNothing) {
  const std::pair<const char*, const char*> cases[] = {
      {"lineEditMqttHeartbeatPublishTopic", "btnMqttSetHeartbeatPublishTopic"},
      {"lineEditMqttTicketReplayPublishTopic", "btnMqttSetTicketReplayPublishTopic"},
  };
  for (const auto& [field, button] : cases) {
    SCOPED_TRACE(field);
    // The topic command takes 7 + 4085 = 4092 bytes. The 7-byte switch command would bring the
    // total to 4099, which is past the 4096-byte buffer. So the click must send nothing, queue no
    // request and raise exactly one warning.
    Edit(field)->setText(QString(4085, 'x'));  // 4092 bytes of the 4096
    // The warnings are cleared so that only the warning from this click is compared.
    harness.warnings.clear();
    EXPECT_EQ(Sent(button), "");
    EXPECT_TRUE(harness.requests.isEmpty());
    EXPECT_EQ(harness.warnings, QStringList{"Wraning: String exceeds length limit"});
    // Now 7 + 4082 = 4089 bytes, and the switch command makes exactly 4096, which still fits.
    Edit(field)->setText(QString(4082, 'x'));  // topic and switch fill the buffer exactly
    // Sent returns hex text, so the length is compared with the hex text of 4096 bytes.
    EXPECT_EQ(Sent(button).size(), Hex(QByteArray(4096, 0)).size());
  }
}

TEST_F(MqttPlusPage, OptionRowsAndTlsSendTheirCommands) {
  Fill({{"lineEditMqttNtpServer", "192.168.1.1"}, {"lineEditMqttDateZone", "-5"},
        {"lineEditMqttTestWeb", ""}, {"lineEditMqttChildSubTopic", ""},
        {"lineEditMqttHeartbeatInterval", "30"}, {"lineEditMqttKeepAliveInterval", "-1"}});
  Combo("cbxMqttSubscribeTopic")->setCurrentIndex(1);

  // ZoneByte turns zone -5 into EC, which is -20 as a byte, four times the zone. It follows the
  // terminated host name.
  EXPECT_EQ(Sent("btnMqttSetNtpServer"),
            Hex("1F 28 54 0E 00 54 31 39 32 2E 31 36 38 2E 31 2E 31 00 EC"));
  // An empty TEST WEB host goes out in the short form: sub-command 44 plus a terminator, length 2.
  EXPECT_EQ(Sent("btnMqttSetTestWeb"), Hex("1F 28 54 02 00 44 00"));
  // Subscribe index 1 sends two guarded commands, 54 and 49. Each ends with the XOR of its
  // sub-command and value: 54^01 = 55 and 49^01 = 48.
  EXPECT_EQ(Sent("btnMqttSetSubscribeTopic"),
            Hex("1F 28 54 03 00 54 01 55 1F 28 54 03 00 49 01 48"));
  // An empty child topic goes out in the ten-byte empty form, with four zero bytes after
  // sub-command 69.
  EXPECT_EQ(Sent("btnSetMqttChildSubTopic"), Hex("1F 28 54 04 00 69 00 00 00 00"));
  EXPECT_EQ(Sent("btnMqttSetHeartbeatInterval"), Hex("1F 28 54 05 00 48 00 00 00 1E"));
  // A keep-alive of -1 is sent as a 32-bit big-endian value, FF FF FF FF.
  EXPECT_EQ(Sent("btnMqttSetKeepAliveInterval"), Hex("1F 28 54 05 00 50 FF FF FF FF"));
  Combo("comboBoxTLSOption")->setCurrentIndex(0);
  // TLS option 0 sends the TLS-off form. It has length 9: a zero mode byte and four zero 16-bit
  // part lengths.
  EXPECT_EQ(Sent("btnSetTLSOption"), Hex("1F 28 10 07 09 00 00 00 00 00 00 00 00 00 00"));
  Combo("comboBoxTLSOption")->setCurrentIndex(1);
  Edit("lineEditCaCrt")->clear();
  // Option 1 with an empty CA field sends only the NPK header, with no certificate data.
  EXPECT_EQ(Sent("btnSetTLSOption"), Hex("1F 28 54 03 00 4E 50 4B"));

  // a missing client certificate stops the request.
  const std::string ca = WriteFile("ca.crt", "CA");
  Combo("comboBoxTLSOption")->setCurrentIndex(2);
  Edit("lineEditCaCrt")->setText(QString::fromStdString(ca));
  Edit("lineEditClientCrt")->setText("/no/such/client.crt");
  EXPECT_EQ(Sent("btnSetTLSOption"), "");
  EXPECT_EQ(harness.warnings, QStringList{"Wraning: Unable read file/no/such/client.crt"});

  // nextOpenFileName scripts the dialog's answer. openDialogs records each dialog as caption,
  // directory and filter joined by " | "; the directory is empty here.
  harness.nextOpenFileName = "/picked/client.key";
  Click("btnSelectClientKey");
  EXPECT_EQ(Edit("lineEditClientKey")->text(), "/picked/client.key");
  EXPECT_EQ(harness.openDialogs,
            QStringList{"Select File |  | key file(*.key);;All File(*.*)"});
}

TEST_F(MqttPlusPage, TabRuleSwapsTheSubscribeRowsAndTls) {
  auto* tabs = Get<QTabWidget>("tabWidget");
  // Visiting tabs 1, 0, 1 checks that the rule swaps the rows in both directions, not only from
  // the initial state.
  for (int tab : {1, 0, 1}) {
    tabs->setCurrentIndex(tab);
    for (const char* w : {"labelMqttSubscribeTopic", "cbxMqttSubscribeTopic",
                          "btnMqttSetSubscribeTopic", "groupBoxTLS"})
      EXPECT_EQ(Shown(w), tab == 0) << tab << w;
    for (const char* w : {"labelMqttChildSubTopic", "lineEditMqttChildSubTopic",
                          "btnSetMqttChildSubTopic"})
      EXPECT_EQ(Shown(w), tab != 0) << tab << w;
  }
}

}  // namespace
