// The MQTT page: its form, what it remembers, and the exact bytes of every
// button, compared with the printer's command tables.
#include "FrameMqtt.h"
#include "MqttSettingsCommands.h"
#include "PageRig.h"

#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <functional>

using namespace tooltest;

namespace {

using MqttPage = PageTest<FrameMqtt>;

// Tests the MQTT settings page through a fixture that builds it on a test rig, with helpers to
// find widgets, fill fields, click buttons and read the bytes a click produced. It covers the
// layout and labels, the defaults of an empty store, and saving and reloading every field while
// secrets stay out of the stored text. It checks each button's exact commands as hex, and length
// limits that refuse a whole request, never part of one. Rules that show groups by tab and file
// rows by TLS option are checked too, and so are the file pickers. Several case tables run in
// order on one page.
TEST_F(MqttPage, FormInLayoutOrder) {
  auto* layout = qobject_cast<QVBoxLayout*>(page->layout());
  ASSERT_NE(layout, nullptr);
  const QStringList order = {"tabWidget", "groupBoxMqttSettings", "groupBoxMqttChildSubTopic",
                             "groupBoxAliyunSubTopicQrcodeFormat", "groupBoxTLS"};
  // Five named widgets, then a trailing spacer that takes the leftover height.
  ASSERT_EQ(layout->count(), order.size() + 1);
  for (int i = 0; i < order.size(); ++i)
    EXPECT_EQ(layout->itemAt(i)->widget()->objectName(), order[i]);
  EXPECT_NE(layout->itemAt(order.size())->spacerItem(), nullptr);

  auto* tabs = Find<QTabWidget>("tabWidget");
  // Tab order matters: the visibility rules and the stored default tab both go by tab index.
  const QStringList titles = {"MQTT",     "MQTT(Login Encrypt)", "MQTT(Reserve)", "Aliyun",
                              "BaiduYun", "MicrosoftYun",        "TencentYun",    "GoogleYun"};
  ASSERT_EQ(tabs->count(), titles.size());
  for (int i = 0; i < titles.size(); ++i) EXPECT_EQ(tabs->tabText(i), titles[i]);

  // Every label names its field, as the user reads it.
  const std::pair<const char*, const char*> labels[] = {
      {"labelMqttYunServerIP", "Server Address"},   {"labelMqdo3FzfHnrmzdNZ", "Client ID"},
      {"labelAliyunDeviceSecret", "DeviceSecret"},  {"labelBaiduYunHostName", "HostName"},
      {"labelMicrosoftYunse", "SASToken se"},       {"labelMicrosoftYunsig", "SASToken sig"},
      {"labelTencentYunProductID", "ProductID"},    {"labelGoogleYunServerPort", "Port"},
      {"labelMqttTestWeb", "TEST WEB"},             {"labelMqttNtpServer", "NTP Server"},
      {"labelMqttDateZone", "Date Zone"},           {"labelMqttSubscribeTopic", "Sub Topic"},
      {"labelMqttPublishReceiptInfo", "Pub Receipt Info"}, {"labelMqttPublishQos", "Pub Qos"},
      {"labelMqttHeartbeatInterval", "HeartBeat Interval"},
      {"labelMqttHeartbeatPublishTopic", "HeartBeat Publish Topic"},
      {"labelMqttTicketReplayPublishTopic", "TicketReplay Publish Topic"},
      {"labelMqttKeepAliveInterval", "KeepAlive Interval"},
      {"labelMqttChildSubTopic", "Child Sub Topic"},
      {"labelAliyunSubTopicQrcodeFormat", "Aliyun Sub Topic Qrcode Format"},
      {"labelTLSOption", "TLS Option"},             {"labelClientKeyPassword", "Client Key Password"},
  };
  // Each label must have a buddy, the field it names.
  for (const auto& [name, caption] : labels) {
    auto* label = Find<QLabel>(name);
    EXPECT_EQ(label->text(), caption) << name;
    ASSERT_NE(label->buddy(), nullptr) << name;
    QString field = label->buddy()->objectName();
    // The label name without label must equal the field name without its prefix; cbx is 3
    // characters, and lineEdit and comboBox are both 8. Thus labelMqttDateZone and
    // lineEditMqttDateZone both reduce to MqttDateZone, and labelTLSOption matches
    // comboBoxTLSOption through TLSOption.
    EXPECT_EQ(QString(name).mid(5), field.mid(field.startsWith("cbx") ? 3 : 8)) << name;
  }
  const QStringList items[] = {
      {"Generate From CPU UUID", "Generate From MAC Address", "Generate From IMEI Number"},
      {"Don't Publish Receipt Info", "Publish Receipt Info"},
      {"1", "2"},
      {"8883", "443"},
      {"Don't use tls authentication", "Use tls one-way authentication",
       "Use tls bidirectional authentication"},
      {"Default Format", "Format 1"}};
  const char* combos[] = {"cbxMqttSubscribeTopic", "cbxMqttPublishReceiptInfo",
                          "cbxMqttPublishQos",     "cbxGoogleYunServerPort",
                          "comboBoxTLSOption",     "comboBoxAliyunSubTopicQrcodeFormat"};
  // items and combos are paired by index, six of each.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(Items(combos[i]), items[i]) << combos[i];
  // Being editable, the port combo accepts a port outside its list, as the reload and port tests
  // rely on.
  EXPECT_TRUE(Combo("cbxGoogleYunServerPort")->isEditable());
}

TEST_F(MqttPage, AnEmptyStoreGivesTheDefaults) {
  // An empty store leaves the first tab current.
  EXPECT_EQ(Find<QTabWidget>("tabWidget")->currentIndex(), 0);
  const std::map<QString, QString> texts = {
      {"lineEditMqttYunServerIP", mqtt::kDefaultBrokerAddress},
      {"lineEditMqdw1AprHyxfqnLX", mqtt::kDefaultBrokerAddress},
      {"lineEditMqttYunServerPort", "1883"},
      {"lineEditMqttLoginEncryptYunServerPort", "1883"},
      {"lineEditMqttYunUsername", "mavu"},
      {"lineEditMqttYunPassword", "mavu"},
      {"lineEditMqtt2YunPassword", "mavu"},
      {"lineEditMqttYunClientID", ""},
      {"lineEditBaiduYunPort", ""},
      {"lineEditMqttTestWeb", mqtt::kDefaultTestWeb},
      {"lineEditMqttNtpServer", mqtt::kDefaultNtpServer},
      {"lineEditMqttDateZone", "8"},
      {"lineEditMqttHeartbeatInterval", "30"},
      {"lineEditMqttKeepAliveInterval", "30"},
      {"lineEditMqttChildSubTopic", "data"},
      {"lineEditCaCrt", ""},
  };
  // Fields without a default stay empty, like the client ID and the CA path.
  for (const auto& [name, text] : texts) EXPECT_EQ(Edit(name)->text(), text) << name.toStdString();
  // 8883 is the first item of the port list.
  EXPECT_EQ(Combo("cbxGoogleYunServerPort")->currentText(), "8883");
  EXPECT_EQ(Combo("cbxMqttSubscribeTopic")->currentText(), "Generate From CPU UUID");
  EXPECT_EQ(Combo("cbxMqttPublishQos")->currentText(), "1");
  // The default TLS option 1 is what shows the CA row and hides the client rows checked below.
  EXPECT_EQ(Combo("comboBoxTLSOption")->currentText(), "Use tls one-way authentication");
  // Tab 0 is below 3, so both groups start hidden.
  EXPECT_FALSE(Shown("groupBoxMqttChildSubTopic"));
  EXPECT_FALSE(Shown("groupBoxAliyunSubTopicQrcodeFormat"));
  EXPECT_TRUE(Shown("btnSelectCaCrt"));
  EXPECT_TRUE(Shown("lineEditCaCrt"));
  EXPECT_FALSE(Shown("btnSelectClientCrt"));
  EXPECT_FALSE(Shown("lineEditClientKeyPassword"));
  // Every secret field is masked except while it is being edited; the se field alone is always
  // shown in clear.
  for (const char* secret :
       {"lineEditMqttYunPassword", "lineEditMqttLoginEncryptYunPassword", "lineEditMqtt2YunPassword",
        "lineEditAliyunDeviceSecret", "lineEditBaiduYunPassword", "lineEditMicrosoftYunsig",
        "lineEditTencentYunDeviceSecret", "lineEditClientKeyPassword"})
    EXPECT_EQ(Edit(secret)->echoMode(), QLineEdit::PasswordEchoOnEdit) << secret;
  EXPECT_EQ(Edit("lineEditMicrosoftYunse")->echoMode(), QLineEdit::Normal);
}

TEST_F(MqttPage, EveryKeyLoadsBackAndSecretsAreNeverInClear) {
  // Every line edit gets a text of its own; secrets are marked so the store
  // file can be searched for them.
  std::map<QString, QString> texts;
  // Skips unnamed edits and those whose names start with qt_, which Qt creates itself, not the
  // page.
  for (QLineEdit* edit : page->findChildren<QLineEdit*>()) {
    if (edit->objectName().isEmpty() || edit->objectName().startsWith("qt_")) continue;
    const bool secret = edit->echoMode() == QLineEdit::PasswordEchoOnEdit;
    // The prefix makes each value unique, and lets the stored text be searched for any secret
    // written as typed.
    texts[edit->objectName()] = (secret ? "secret-" : "text-") + edit->objectName();
    edit->setText(texts[edit->objectName()]);
  }
  // Tab 6, past 3, is chosen so that after loading the child-topic group must be shown and the
  // tab-3 group hidden.
  Find<QTabWidget>("tabWidget")->setCurrentIndex(6);
  // A port text that is not one of the list's items, to show that typed text survives.
  Combo("cbxGoogleYunServerPort")->setCurrentText("10443");
  const std::pair<const char*, int> indexes[] = {
      {"cbxMqttSubscribeTopic", 2}, {"cbxMqttPublishReceiptInfo", 1}, {"cbxMqttPublishQos", 1},
      {"comboBoxTLSOption", 2},     {"comboBoxAliyunSubTopicQrcodeFormat", 1}};
  for (const auto& [name, index] : indexes) Combo(name)->setCurrentIndex(index);
  SaveAndReload();

  for (const auto& [name, text] : texts) EXPECT_EQ(Edit(name)->text(), text) << name.toStdString();
  EXPECT_EQ(Find<QTabWidget>("tabWidget")->currentIndex(), 6);
  EXPECT_EQ(Combo("cbxGoogleYunServerPort")->currentText(), "10443");
  for (const auto& [name, index] : indexes) EXPECT_EQ(Combo(name)->currentIndex(), index) << name;
  // The rules follow what was loaded.
  EXPECT_TRUE(Shown("groupBoxMqttChildSubTopic"));
  EXPECT_FALSE(Shown("groupBoxAliyunSubTopicQrcodeFormat"));
  // TLS option 2 was loaded, and that option shows the client key password.
  EXPECT_TRUE(Shown("lineEditClientKeyPassword"));

  const QByteArray stored = rig.StoreFileText();
  // Secrets must not appear as typed, while the se field, not marked secret, is stored as typed.
  EXPECT_FALSE(stored.contains("secret-")) << stored.constData();
  EXPECT_TRUE(stored.contains("text-lineEditMicrosoftYunse"));
  // The keys as the tool has always named them.
  auto store = rig.Store();
  const QStringList keys = {
      "DefaultYunServer", "MqttYunServerIP", "MqttYunServerPort", "MqttYunUsername",
      "MqttYunPassword", "MqttYunClientID", "MqttLoginEncryptYunServerIP",
      "MqttLoginEncryptYunServerPort", "MqttLoginEncryptYunUsername",
      "MqttLoginEncryptYunPassword", "MqttLoginEncryptYunClientID", "Mqdw1AprHyxfqnLX",
      "Mqtt2YunServerPort", "Mqtt2YunUsername", "Mqtt2YunPassword", "Mqdo3FzfHnrmzdNZ",
      "AliyunProductKey", "AliyunDeviceSecret", "AliyunDeviceName", "BaiduYunHostName",
      "BaiduYunPort", "BaiduYunUsername", "BaiduYunPassword", "BaiduYunClientID",
      "AzureYunHostName", "AzureYunDeviceID", "AzureYunSASTokense", "AzureYunSASTokensig",
      "TencentYunProductID", "TencentYunDeviceSecret", "TencentYunDeviceName",
      "GoogleYunProjectID", "GoogleYunDeviceID", "GoogleYunRegion", "GoogleYunRegistry",
      "GoogleYunServerPort", "MqttTestWeb", "MqttNtpServer", "MqttDateZone",
      "MqttSubscribeTopic", "MqttPublishReceiptInfo", "MqttPublishQos",
      "MqttHeartbeatInterval", "MqttHeartbeatPublishTopic", "MqttTicketReplayPublishTopic",
      "MqttKeepAliveInterval", "MqttChildSubscribeTopic", "comboBoxTLSOption", "lineEditCaCrt",
      "lineEditClientCrt", "lineEditClientKey", "lineEditClientKeyPassword",
      "comboBoxAliyunSubTopicQrcodeFormat"};
  // Both lists are sorted first, so only the set of keys under Mqtt is compared: a missing or
  // extra key fails, while their order does not matter.
  store->beginGroup("Mqtt");
  QStringList got = store->childKeys();
  QStringList want = keys;
  got.sort();
  want.sort();
  EXPECT_EQ(got, want);
  // The QoS is stored as its index 1, not as the item text 2.
  EXPECT_EQ(store->value("MqttPublishQos").toInt(), 1);
  // The typed port is stored as its text.
  EXPECT_EQ(store->value("GoogleYunServerPort").toString(), "10443");
}

TEST_F(MqttPage, PlainSecretsFromAnOlderStoreAreAccepted) {
  {
    // The block ends this store handle before Reload reads the values it set.
    auto store = rig.Store();
    store->setValue("Mqtt/MqttYunPassword", "typed long ago");
    // Values as an older store holds them: a plain password, TLS option 0 and default tab 3.
    store->setValue("Mqtt/comboBoxTLSOption", 0);
    store->setValue("Mqtt/DefaultYunServer", 3);
  }
  Reload();
  EXPECT_EQ(Edit("lineEditMqttYunPassword")->text(), "typed long ago");
  // Option 0 hides the CA row, and tab 3 shows both groups.
  EXPECT_FALSE(Shown("btnSelectCaCrt"));
  EXPECT_TRUE(Shown("groupBoxMqttChildSubTopic"));
  EXPECT_TRUE(Shown("groupBoxAliyunSubTopicQrcodeFormat"));
}

TEST_F(MqttPage, ConnectionButtonsSendTheirTabInOneRequest) {
  struct Case {
    const char* what;
    const char* button;
    std::map<QString, QString> fields;
    // The first and third cases differ only in the two bytes after the server name, so a port text
    // that is no number gives 00 00 there.
    const char* hex;
  } cases[] = {
      {"MQTT tab", "btnSetMqttYunConnection",
       {{"lineEditMqttYunServerIP", "abc"}, {"lineEditMqttYunServerPort", "1883"},
        {"lineEditMqttYunUsername", "abc"}, {"lineEditMqttYunPassword", ""},
        {"lineEditMqttYunClientID", "abc"}},
       "1F 28 54 03 00 41 00 41  1F 28 54 07 00 53 61 62 63 00 07 5B  1F 28 51 04 00 61 62 63 00"
       "  1F 28 54 05 00 43 61 62 63 00"},
      {"MQTT tab, empty credentials and client id", "btnSetMqttYunConnection",
       {{"lineEditMqttYunServerIP", "192.168.1.20"}, {"lineEditMqttYunServerPort", "1883"},
        {"lineEditMqttYunUsername", ""}, {"lineEditMqttYunPassword", ""},
        {"lineEditMqttYunClientID", ""}},
       "1F 28 54 03 00 41 00 41  1F 28 54 10 00 53 31 39 32 2E 31 36 38 2E 31 2E 32 30 00 07 5B"
       "  1F 28 51 01 00 00  1F 28 54 04 00 43 00 00 00 00"},
      {"port text that is no number", "btnSetMqttYunConnection",
       {{"lineEditMqttYunServerIP", "abc"}, {"lineEditMqttYunServerPort", "18a3"},
        {"lineEditMqttYunUsername", "abc"}, {"lineEditMqttYunPassword", ""},
        {"lineEditMqttYunClientID", "abc"}},
       "1F 28 54 03 00 41 00 41  1F 28 54 07 00 53 61 62 63 00 00 00  1F 28 51 04 00 61 62 63 00"
       "  1F 28 54 05 00 43 61 62 63 00"},
      {"login encrypt differs in the kind only",
       "btnSetMqttLoginEncryptYunConnection",
       {{"lineEditMqttLoginEncryptYunServerIP", "abc"},
        {"lineEditMqttLoginEncryptYunServerPort", "1883"},
        {"lineEditMqttLoginEncryptYunUsername", "abc"},
        {"lineEditMqttLoginEncryptYunPassword", ""},
        {"lineEditMqttLoginEncryptYunClientID", "abc"}},
       "1F 28 54 03 00 41 63 22  1F 28 54 07 00 53 61 62 63 00 07 5B  1F 28 51 04 00 61 62 63 00"
       "  1F 28 54 05 00 43 61 62 63 00"},
      {"reserve: only its credentials, no kind", "btnSetMqtt2YunConnection",
       {{"lineEditMqdw1AprHyxfqnLX", "abc"}, {"lineEditMqtt2YunServerPort", "1883"},
        {"lineEditMqtt2YunUsername", "e"}, {"lineEditMqtt2YunPassword", ""},
        {"lineEditMqdo3FzfHnrmzdNZ", "d"}},
       "1F 28 51 0C 00 FF 07 5B 61 62 63 00 64 00 65 00 00"},
      {"Aliyun: no server command", "btnSetAliyunConnection",
       {{"lineEditAliyunProductKey", "pk"}, {"lineEditAliyunDeviceSecret", "s"},
        {"lineEditAliyunDeviceName", "dn"}},
       "1F 28 54 03 00 41 01 40  1F 28 51 04 00 70 6B 00 73  1F 28 54 04 00 43 64 6E 00"},
      {"Baidu", "btnSetBaiduYunConnection",
       {{"lineEditBaiduYunHostName", "h"}, {"lineEditBaiduYunPort", "1884"},
        {"lineEditBaiduYunUsername", "u"}, {"lineEditBaiduYunPassword", "p"},
        {"lineEditBaiduYunClientID", "c"}},
       "1F 28 54 03 00 41 02 43  1F 28 54 05 00 53 68 00 07 5C  1F 28 51 03 00 75 00 70"
       "  1F 28 54 03 00 43 63 00"},
      {"Microsoft: port always 00 00, se and sig as credentials", "btnSetMicrosoftYunConnection",
       {{"lineEditMicrosoftYunHostName", "h"}, {"lineEditMicrosoftYunDeviceID", "d"},
        {"lineEditMicrosoftYunse", "1"}, {"lineEditMicrosoftYunsig", "s"}},
       "1F 28 54 03 00 41 03 42  1F 28 54 05 00 53 68 00 00 00  1F 28 51 03 00 31 00 73"
       "  1F 28 54 03 00 43 64 00"},
      {"Tencent", "btnSetTencentYunConnection",
       {{"lineEditTencentYunProductID", "p"}, {"lineEditTencentYunDeviceSecret", "s"},
        {"lineEditTencentYunDeviceName", "n"}},
       "1F 28 54 03 00 41 05 44  1F 28 51 03 00 70 00 73  1F 28 54 03 00 43 6E 00"},
  };
  // Cases run on the same page, so each case fills every field its button reads.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fill(c.fields);
    EXPECT_EQ(Hex(Sent(c.button)), Hex(c.hex));
  }
  // No case may raise a warning.
  EXPECT_TRUE(rig.Warnings().isEmpty()) << rig.Warnings().join('\n').toStdString();
}

TEST_F(MqttPage, GoogleSendsItsClientIdBeforeTheCredentials) {
  Fill({{"lineEditGoogleYunProjectID", "p"}, {"lineEditGoogleYunDeviceID", "d"},
        {"lineEditGoogleYunRegion", "r"}, {"lineEditGoogleYunRegistry", "g"}});
  // Only the port bytes change with the combo text; a text that is no number gives 00 00.
  const std::pair<const char*, const char*> ports[] = {
      {"8883", "22 B3"}, {"443", "01 BB"}, {"abc", "00 00"}};
  for (const auto& [text, bytes] : ports) {
    Combo("cbxGoogleYunServerPort")->setCurrentText(text);
    EXPECT_EQ(Hex(Sent("btnSetGoogleYunConnection")),
              Hex((std::string("1F 28 54 03 00 41 06 47  1F 28 54 05 00 53 70 00 ") + bytes +
                   "  1F 28 54 03 00 43 64 00  1F 28 51 03 00 72 00 67")
                      .c_str()))
        << text;
  }
}

// The limits count UTF-8 bytes: 20 copies of QChar(0x4E2D), three bytes each, make 60 bytes and
// are refused, while 59 ASCII characters pass; the client ID is refused at 32, the other fields at
// 60.
TEST_F(MqttPage, ReserveTextsOverTheirLimitsAreRefused) {
  struct Case {
    const char* field;
    QString text;
    bool refused;
  } cases[] = {
      {"lineEditMqdo3FzfHnrmzdNZ", QString(32, 'c'), true},
      {"lineEditMqdo3FzfHnrmzdNZ", QString(31, 'c'), false},
      {"lineEditMqdw1AprHyxfqnLX", QString(20, QChar(0x4E2D)), true},  // 60 UTF-8 bytes
      {"lineEditMqdw1AprHyxfqnLX", QString(59, 's'), false},
      {"lineEditMqtt2YunUsername", QString(60, 'u'), true},
      {"lineEditMqtt2YunPassword", QString(60, 'p'), true},
      {"lineEditMqtt2YunPassword", QString(59, 'p'), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " " + std::to_string(c.text.size()));
    // Every pass first resets all four fields to short texts, so only the field under test can
    // exceed its limit.
    Fill({{"lineEditMqdw1AprHyxfqnLX", "s"}, {"lineEditMqtt2YunUsername", "u"},
          {"lineEditMqtt2YunPassword", "p"}, {"lineEditMqdo3FzfHnrmzdNZ", "c"}});
    Edit(c.field)->setText(c.text);
    rig.requests.clear();
    rig.messages.clear();
    Click("btnSetMqtt2YunConnection");
    // A refused click sends no request at all and warns once.
    EXPECT_EQ(rig.requests.size(), c.refused ? 0 : 1);
    EXPECT_EQ(rig.Warnings(),
              c.refused ? QStringList{"Wraning: String exceeds length limit"} : QStringList{});
  }
}

// The cases run in order on one page: the zone -5 and 5.5 cases reuse the NTP server that the case
// before them set.
TEST_F(MqttPage, OptionButtonsSendOneCommandEach) {
  struct Case {
    const char* what;
    // Prepares the page before the button is clicked.
    std::function<void(MqttPage&)> set;
    const char* button;
    const char* hex;
  } cases[] = {
      {"empty TEST WEB host",
       [](MqttPage& t) { t.Edit("lineEditMqttTestWeb")->clear(); }, "btnMqttSetTestWeb",
       "1F 28 54 02 00 44 00"},
      {"NTP server, zone 8",
       [](MqttPage& t) {
         t.Edit("lineEditMqttNtpServer")->setText("192.168.1.1");
         t.Edit("lineEditMqttDateZone")->setText("8");
       },
       "btnMqttSetNtpServer", "1F 28 54 0E 00 54 31 39 32 2E 31 36 38 2E 31 2E 31 00 20"},
      {"zone -5", [](MqttPage& t) { t.Edit("lineEditMqttDateZone")->setText("-5"); },
       "btnMqttSetNtpServer", "1F 28 54 0E 00 54 31 39 32 2E 31 36 38 2E 31 2E 31 00 EC"},
      {"zone 5.5 is no integer",
       [](MqttPage& t) { t.Edit("lineEditMqttDateZone")->setText("5.5"); }, "btnMqttSetNtpServer",
       "1F 28 54 0E 00 54 31 39 32 2E 31 36 38 2E 31 2E 31 00 00"},
      {"subscribe topic from the MAC address",
       [](MqttPage& t) { t.Combo("cbxMqttSubscribeTopic")->setCurrentIndex(1); },
       "btnMqttSetSubscribeTopic", "1F 28 54 03 00 54 01 55 1F 28 54 03 00 49 01 48"},
      {"publish receipt info",
       [](MqttPage& t) { t.Combo("cbxMqttPublishReceiptInfo")->setCurrentIndex(1); },
       "btnMqttSetPublishReceiptInfo", "1F 28 54 03 00 52 01 53"},
      {"QoS 2", [](MqttPage& t) { t.Combo("cbxMqttPublishQos")->setCurrentIndex(1); },
       "btnMqttSetPublishQos", "1F 28 54 03 00 51 02 53"},
      {"QoS 1", [](MqttPage& t) { t.Combo("cbxMqttPublishQos")->setCurrentIndex(0); },
       "btnMqttSetPublishQos", "1F 28 54 03 00 51 01 50"},
      {"heartbeat 30",
       [](MqttPage& t) { t.Edit("lineEditMqttHeartbeatInterval")->setText("30"); },
       "btnMqttSetHeartbeatInterval", "1F 28 54 05 00 48 00 00 00 1E"},
      {"keep-alive -1",
       [](MqttPage& t) { t.Edit("lineEditMqttKeepAliveInterval")->setText("-1"); },
       "btnMqttSetKeepAliveInterval", "1F 28 54 05 00 50 FF FF FF FF"},
      {"heartbeat topic alone: this page sends no flag",
       [](MqttPage& t) { t.Edit("lineEditMqttHeartbeatPublishTopic")->setText("hb"); },
       "btnMqttSetHeartbeatPublishTopic", "1F 28 54 04 00 68 68 62 00"},
      {"empty ticket-reply topic",
       [](MqttPage& t) { t.Edit("lineEditMqttTicketReplayPublishTopic")->clear(); },
       "btnMqttSetTicketReplayPublishTopic", "1F 28 54 04 00 72 00 00 00 00"},
      {"empty child topic",
       [](MqttPage& t) { t.Edit("lineEditMqttChildSubTopic")->clear(); }, "btnSetMqttChildSubTopic",
       "1F 28 54 04 00 69 00 00 00 00"},
      {"QR format 1",
       [](MqttPage& t) { t.Combo("comboBoxAliyunSubTopicQrcodeFormat")->setCurrentIndex(1); },
       "btnSetAliyunSubTopicQrcodeFormat", "1F 28 10 16 02 00 01 01"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.set(*this);
    EXPECT_EQ(Hex(Sent(c.button)), Hex(c.hex));
  }
}

// A request whose commands do not all fit is not sent in part.
TEST_F(MqttPage, ATextTooLongForTheBufferSendsNothing) {
  const std::pair<const char*, const char*> cases[] = {
      {"lineEditMqttYunServerIP", "btnSetMqttYunConnection"},  // 'A' went in, 'S' did not
      {"lineEditMqttHeartbeatPublishTopic", "btnMqttSetHeartbeatPublishTopic"},
      {"lineEditMqttNtpServer", "btnMqttSetNtpServer"},
  };
  for (const auto& [field, button] : cases) {
    SCOPED_TRACE(field);
    // Clearing before the click makes any partial request or extra warning show up.
    Edit(field)->setText(QString(4090, 'x'));
    rig.requests.clear();
    rig.messages.clear();
    Click(button);
    EXPECT_TRUE(rig.requests.isEmpty());
    EXPECT_EQ(rig.Warnings(), QStringList{"Wraning: String exceeds length limit"});
  }
}

TEST_F(MqttPage, TabRuleShowsTheCloudGroups) {
  auto* tabs = Find<QTabWidget>("tabWidget");
  // The order crosses from below 3 to 3 and above and back again, so each change must hide as well
  // as show: tabs 3 and up show the child-topic group, and only tab 3 the QR-format group.
  for (int tab : {3, 0, 4, 7, 2, 3, 1, 5, 6}) {
    tabs->setCurrentIndex(tab);
    EXPECT_EQ(Shown("groupBoxMqttChildSubTopic"), tab >= 3) << tab;
    EXPECT_EQ(Shown("groupBoxAliyunSubTopicQrcodeFormat"), tab == 3) << tab;
  }
}

TEST_F(MqttPage, TlsOptionRuleShowsTheFileRows) {
  const QStringList ca = {"btnSelectCaCrt", "lineEditCaCrt"};
  const QStringList others = {"btnSelectClientCrt", "lineEditClientCrt",
                              "btnSelectClientKey", "lineEditClientKey",
                              "labelClientKeyPassword", "lineEditClientKeyPassword"};
  // The sequence ends with 2 and then -1, so the no-selection case is checked right after option 2
  // had shown every row.
  for (int option : {2, 0, 1, 2, -1}) {
    Combo("comboBoxTLSOption")->setCurrentIndex(option);
    // No selection leaves the rows as option 2 showed them.
    const int shown = option < 0 ? 2 : option;
    // Options 1 and 2 show the CA row; only option 2 shows the client certificate, key and
    // password rows.
    for (const QString& w : ca) EXPECT_EQ(Shown(w), shown >= 1) << option << w.toStdString();
    for (const QString& w : others) EXPECT_EQ(Shown(w), shown == 2) << option << w.toStdString();
    // The option's own label, combo and button are never hidden.
    for (const char* w : {"labelTLSOption", "comboBoxTLSOption", "btnSetTLSOption"})
      EXPECT_TRUE(Shown(w)) << w;
  }
}

TEST_F(MqttPage, TlsCommandCarriesTheFilesOfTheOption) {
  // Three small files with known contents, so that their bytes can be found in the commands.
  const QString ca = rig.WriteFile("ca.crt", "CA");
  const QString crt = rig.WriteFile("client.crt", "CRT");
  const QString key = rig.WriteFile("client.key", "KEY");
  auto setTls = [&](int option, const QString& caPath, const QString& crtPath,
                    const QString& keyPath) {
    Combo("comboBoxTLSOption")->setCurrentIndex(option);
    Edit("lineEditCaCrt")->setText(caPath);
    Edit("lineEditClientCrt")->setText(crtPath);
    Edit("lineEditClientKey")->setText(keyPath);
  };
  // Blanks around the password exercise the trimming.
  Edit("lineEditClientKeyPassword")->setText("  pw ");

  setTls(0, ca, crt, key);  // no files read
  EXPECT_EQ(Hex(Sent("btnSetTLSOption")), Hex("1F 28 10 07 09 00 00 00 00 00 00 00 00 00 00"));
  setTls(1, "", crt, key);
  // Under option 1 the client files are ignored; only the CA path changes the command.
  EXPECT_EQ(Hex(Sent("btnSetTLSOption")), Hex("1F 28 54 03 00 4E 50 4B"));
  setTls(1, ca, "", "");
  EXPECT_EQ(Hex(Sent("btnSetTLSOption")), Hex("1F 28 54 05 00 4E 50 4B 43 41"));
  // Both ways: the key password arrives trimmed, no 00 after it.
  setTls(2, ca, crt, key);
  EXPECT_EQ(Hex(Sent("btnSetTLSOption")),
            Hex("1F 28 10 07 13 00 02 02 00 03 00 03 00 02 00 43 41 43 52 54 4B 45 59 70 77"));
  setTls(2, "", "", "");  // 15 bytes and the password
  EXPECT_EQ(Hex(Sent("btnSetTLSOption")),
            Hex("1F 28 10 07 0B 00 02 00 00 00 00 00 00 02 00 70 77"));
  EXPECT_TRUE(rig.Warnings().isEmpty());
}

TEST_F(MqttPage, AFileThatCannotBeReadStopsTheRequest) {
  const QString ca = rig.WriteFile("ca.crt", "CA");
  const QString crt = rig.WriteFile("client.crt", "CRT");
  const QString empty = rig.WriteFile("empty.key", "");
  // A path inside the rig's directory to a file that is never written.
  const QString missing = rig.Path("missing.key");
  struct Case {
    int option;
    QString ca, crt, key;
    QString warning;
  } cases[] = {
      // The CA's text has a blank before the path, the others none.
      {1, missing, "", "", "Wraning: Unable read file " + missing},
      {2, ca, missing, crt, "Wraning: Unable read file" + missing},
      {2, ca, crt, missing, "Wraning: Unable read file" + missing},
      {2, ca, crt, empty, "Wraning: Unable read file" + empty},
      {2, empty, missing, missing, "Wraning: Unable read file " + empty},
      {2, rig.Path(""), crt, crt, "Wraning: Unable read file " + rig.Path("")},
  };
  // Each case clears the rig first so that only this click's request and warning are seen. In the
  // fifth case the CA file is empty and the others missing, yet the warning names the CA, so the
  // CA is checked first and the first failure stops the request.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.warning.toStdString());
    Combo("comboBoxTLSOption")->setCurrentIndex(c.option);
    Edit("lineEditCaCrt")->setText(c.ca);
    Edit("lineEditClientCrt")->setText(c.crt);
    Edit("lineEditClientKey")->setText(c.key);
    rig.requests.clear();
    rig.messages.clear();
    Click("btnSetTLSOption");
    EXPECT_TRUE(rig.requests.isEmpty());
    EXPECT_EQ(rig.Warnings(), QStringList{c.warning});
    // A refused request leaves the CA path as typed.
    EXPECT_EQ(Edit("lineEditCaCrt")->text(), c.ca);
  }
}

// The TLS command travels whole in its 65536-byte buffer or not at all.
TEST_F(MqttPage, TlsFilesTooLargeForTheBufferAreNotSent) {
  struct Case {
    int option;
    int caBytes, crtBytes;
    bool sent;
  } cases[] = {
      {1, 65528, 0, true},  // 8 + CA = 65536
      {1, 65529, 0, false},
      {1, 10 << 20, 0, false},
      {2, 65000, 521, true},  // 15 + 65521
      {2, 65000, 522, false},
  };
  // Option 1 adds 8 bytes of header, so 65528 bytes of CA fill the buffer exactly and 65529
  // overflow it. Option 2 adds 15, and 15 + 65000 + 521 is again 65536, while 522 overflows. A 10
  // MiB CA must be refused too.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.option) + " " + std::to_string(c.caBytes) + "+" +
                 std::to_string(c.crtBytes));
    Combo("comboBoxTLSOption")->setCurrentIndex(c.option);
    Edit("lineEditCaCrt")->setText(rig.WriteFile("big.crt", QByteArray(c.caBytes, 'c')));
    Edit("lineEditClientCrt")->setText(
        c.crtBytes ? rig.WriteFile("c.crt", QByteArray(c.crtBytes, 'r')) : "");
    // Key and password are cleared so that only the CA and the client certificate count toward the
    // size.
    Edit("lineEditClientKey")->clear();
    Edit("lineEditClientKeyPassword")->clear();
    rig.requests.clear();
    rig.messages.clear();
    Click("btnSetTLSOption");
    if (c.sent) {
      ASSERT_EQ(rig.requests.size(), 1);
      // Both accepted cases fill the buffer exactly, so the request is 65536 bytes.
      EXPECT_EQ(rig.requests[0].data.size(), 65536);
      EXPECT_TRUE(rig.Warnings().isEmpty());
    } else {
      EXPECT_TRUE(rig.requests.isEmpty());
      EXPECT_EQ(rig.Warnings(), QStringList{"Wraning: File exceeds length limit"});
    }
  }
}

TEST_F(MqttPage, FilePickersStartAtTheFieldAndKeepItWhenCancelled) {
  struct Case {
    const char* button;
    const char* field;
    const char* filter;
  } cases[] = {
      {"btnSelectCaCrt", "lineEditCaCrt", "crt file(*.crt);;All File(*.*)"},
      {"btnSelectClientCrt", "lineEditClientCrt", "crt file(*.crt);;All File(*.*)"},
      {"btnSelectClientKey", "lineEditClientKey", "key file(*.key);;All File(*.*)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    // The field's text must be where the dialog starts, and a cancelled dialog must leave that
    // text alone.
    Edit(c.field)->setText("/old/place");
    rig.dialogs.clear();
    // An empty answer stands for the user cancelling the dialog.
    rig.openFileAnswer.clear();
    Click(c.button);
    EXPECT_EQ(Edit(c.field)->text(), "/old/place");
    rig.openFileAnswer = "/new/file";
    Click(c.button);
    EXPECT_EQ(Edit(c.field)->text(), "/new/file");
    // Both dialogs start at /old/place, because the field changes only after the second dialog
    // returns.
    const QString dialog = QString("Select File | /old/place | ") + c.filter;
    EXPECT_EQ(rig.DialogTexts(), (QStringList{dialog, dialog}));
  }
}

// Through the worker to the port, as the user's click travels.
TEST_F(MqttPage, TheWorkerWritesTheRequestToThePort) {
  Fill({{"lineEditMqttYunServerIP", "abc"}, {"lineEditMqttYunServerPort", "1883"},
        {"lineEditMqttYunUsername", "abc"}, {"lineEditMqttYunPassword", ""},
        {"lineEditMqttYunClientID", "abc"}});
  // This click goes through the worker, and what reaches the port must equal the bytes of the
  // first connection case.
  Click("btnSetMqttYunConnection");
  EXPECT_EQ(Hex(rig.WrittenToPort()),
            Hex("1F 28 54 03 00 41 00 41 1F 28 54 07 00 53 61 62 63 00 07 5B 1F 28 51 04 00 61 62"
                " 63 00 1F 28 54 05 00 43 61 62 63 00"));
}

}  // namespace
