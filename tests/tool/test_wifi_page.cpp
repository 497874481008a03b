// The Wi-Fi page: its remembered fields, the packets of its five buttons as
// the printer receives them, and the texts it refuses rather than send.
#include "FrameWiFi.h"
#include "PageTestRig.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace {

class WiFiPage : public ::testing::Test {
 protected:
  WiFiPage() { page.loadSettings(rig.Store().get()); }

  // Looks up a child widget by type and object name, and records a failure naming it when it is
  // absent, so a renamed widget is reported by its name.
  template <class T>
  T* W(const char* name) {
    T* w = page.findChild<T*>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  QLineEdit* Edit(const char* name) { return W<QLineEdit>(name); }
  QComboBox* Combo(const char* name) { return W<QComboBox>(name); }
  QRadioButton* Radio(const char* name) { return W<QRadioButton>(name); }
  // Uses isHidden rather than isVisible because the page is never shown in these tests. isVisible
  // would be false for every group, while isHidden reflects only the page's own show and hide
  // calls.
  bool StationShown() { return !W<QGroupBox>("groupBoxWiFiSTA")->isHidden(); }
  bool ProfessionalShown() { return !W<QGroupBox>("groupBoxWiFiSTAPRO")->isHidden(); }

  PageTestRig rig;
  FrameWiFi page;
};

// The four fields whose echo mode the defaults test checks.
const char* const kSecretFields[] = {"lineEditWiFiSTAPassword", "lineEditWifiWpaSecretKey",
                                     "lineEditWifiWepSecretKey", "lineEditWiFiP2PPassword"};

// The WPA and WEP keys share the station password's default, and the professional SSID shares the
// station SSID's default.
TEST_F(WiFiPage, AnEmptyStoreGivesTheDefaults) {
  const std::pair<const char*, const char*> texts[] = {
      {"lineEditWiFiSTASSID", "TPLINK"},       {"lineEditWiFiSTAPassword", "90817263"},
      {"lineEditWiFiP2PSSIDPostfix", ""},      {"lineEditWiFiP2PPassword", ""},
      {"lineEditWifiSsid", "TPLINK"},          {"lineEditWifiWpaSecretKey", "90817263"},
      {"lineEditWifiWepSecretKey", "90817263"}};
  for (const auto& [name, text] : texts) EXPECT_EQ(Edit(name)->text(), text) << name;
  EXPECT_EQ(Combo("comboBoxWifiWpaAuthenticationType")->currentText(), "WPA2-PSK");
  EXPECT_EQ(Combo("comboBoxWifiWpaEncryptionAlgorithm")->currentText(), "AES");
  EXPECT_EQ(Combo("comboBoxWifiWepAuthenticationType")->currentText(), "SHARE");
  EXPECT_TRUE(Radio("radioButtonWifiNoEncryption")->isChecked());
  EXPECT_FALSE(W<QCheckBox>("checkBoxShowProfessionalSettings")->isChecked());
  EXPECT_TRUE(StationShown());
  EXPECT_FALSE(ProfessionalShown());
  for (const char* name : kSecretFields)
    EXPECT_EQ(Edit(name)->echoMode(), QLineEdit::PasswordEchoOnEdit) << name;
}

// Everything is moved off its default (combos to index 0, the WEP radio and the check box on), so
// the second page shows each value really came from the store. The check box state comes back as
// the station group hidden and the professional group shown.
TEST_F(WiFiPage, WhatIsSavedLoadsBackAndNoSecretIsStoredInClear) {
  const std::pair<const char*, const char*> texts[] = {
      {"lineEditWiFiSTASSID", "Shop floor"},       {"lineEditWiFiSTAPassword", "sta-Secret-1"},
      {"lineEditWiFiP2PSSIDPostfix", " till 2 "},  {"lineEditWiFiP2PPassword", "p2p-Secret-2"},
      {"lineEditWifiSsid", "Back office"},         {"lineEditWifiWpaSecretKey", "wpa-Secret-3"},
      {"lineEditWifiWepSecretKey", "wep-Secret-4"}};
  for (const auto& [name, text] : texts) Edit(name)->setText(text);
  Combo("comboBoxWifiWpaAuthenticationType")->setCurrentIndex(0);
  Combo("comboBoxWifiWpaEncryptionAlgorithm")->setCurrentIndex(0);
  Combo("comboBoxWifiWepAuthenticationType")->setCurrentIndex(0);
  Radio("radioButtonWifiWepEncryption")->setChecked(true);
  W<QCheckBox>("checkBoxShowProfessionalSettings")->setChecked(true);
  page.saveSettings(rig.Store().get());

  // The four secrets must be absent from the file's text while the plain SSID is present under
  // [Wifi]. This way a missing file or section cannot pass the secret check.
  const std::string stored = rig.StoreFileText();
  for (const char* secret : {"sta-Secret-1", "p2p-Secret-2", "wpa-Secret-3", "wep-Secret-4"})
    EXPECT_EQ(stored.find(secret), std::string::npos) << secret << " in\n" << stored;
  EXPECT_NE(stored.find("[Wifi]"), std::string::npos) << stored;
  EXPECT_NE(stored.find("WifiSsid=Back office"), std::string::npos) << stored;

  FrameWiFi again;
  again.loadSettings(rig.Store().get());
  for (const auto& [name, text] : texts)
    EXPECT_EQ(again.findChild<QLineEdit*>(name)->text(), text) << name;
  for (const char* name :
       {"comboBoxWifiWpaAuthenticationType", "comboBoxWifiWpaEncryptionAlgorithm",
        "comboBoxWifiWepAuthenticationType"})
    EXPECT_EQ(again.findChild<QComboBox*>(name)->currentIndex(), 0) << name;
  EXPECT_TRUE(again.findChild<QRadioButton*>("radioButtonWifiWepEncryption")->isChecked());
  EXPECT_FALSE(again.findChild<QRadioButton*>("radioButtonWifiNoEncryption")->isChecked());
  EXPECT_TRUE(again.findChild<QGroupBox*>("groupBoxWiFiSTA")->isHidden());
  EXPECT_FALSE(again.findChild<QGroupBox*>("groupBoxWiFiSTAPRO")->isHidden());
}

// Two clicks return to the start. The P2P and Airkiss groups are not touched by the check box.
TEST_F(WiFiPage, TheCheckBoxSwapsTheStationGroupsOnly) {
  auto* check = W<QCheckBox>("checkBoxShowProfessionalSettings");
  check->click();
  EXPECT_FALSE(StationShown());
  EXPECT_TRUE(ProfessionalShown());
  check->click();
  EXPECT_TRUE(StationShown());
  EXPECT_FALSE(ProfessionalShown());
  EXPECT_FALSE(W<QGroupBox>("groupBoxWiFiP2P")->isHidden());
  EXPECT_FALSE(W<QGroupBox>("groupBoxAirkiss")->isHidden());
}

// The payload is 1F 77, the SSID length, the SSID, two bytes (03 01 with a password, 00 00
// without), the password length, then the password. Count and check byte are as in other settings
// packets: for "abc" with no password, 9 payload bytes give a count of 0A.
TEST_F(WiFiPage, StationPacket) {
  struct {
    const char* ssid;
    const char* password;
    QByteArray sent;
  } cases[] = {
      {"abc", "", Hex("1F 28 0F 0A 00 1F 77 03 61 62 63 00 00 00 0B")},
      {"abc", "pw", SettingsPacket(Hex("1F 77 03 61 62 63 03 01 02 70 77"))},
      // Untrimmed, and counted in UTF-8 bytes.
      {" é ", "", SettingsPacket(Hex("1F 77 04 20 C3 A9 20 00 00 00"))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ssid);
    Edit("lineEditWiFiSTASSID")->setText(QString::fromUtf8(c.ssid));
    Edit("lineEditWiFiSTAPassword")->setText(c.password);
    EXPECT_EQ(rig.Press(&page, "btnSetWiFiSTASSIDPSK").toHex(' '), c.sent.toHex(' '));
  }
  EXPECT_TRUE(rig.warnings.isEmpty());
}

// Each text has a one-byte length, so an SSID or password can have at most 255 bytes, and the two
// together at most 294. The last case is 86 characters of 3 UTF-8 bytes each, 258 in all, so it is
// refused although it is short in characters.
TEST_F(WiFiPage, StationTextsPastTheirLengthsAreRefusedWithAWarning) {
  struct {
    const char* what;
    QString ssid, password;
    bool sent;
  } cases[] = {
      {"SSID of 255 bytes", QString(255, 'S'), "", true},
      {"SSID of 256 bytes", QString(256, 'S'), "", false},
      {"password of 256 bytes", "s", QString(256, 'p'), false},
      {"294 bytes together", QString(200, 'S'), QString(94, 'p'), true},
      {"295 bytes together", QString(200, 'S'), QString(95, 'p'), false},
      {"86 characters, 258 UTF-8 bytes", QString(86, QChar(0x4E2D)), "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    rig.warnings.clear();
    Edit("lineEditWiFiSTASSID")->setText(c.ssid);
    Edit("lineEditWiFiSTAPassword")->setText(c.password);
    if (c.sent) {
      QByteArray bytes = rig.Press(&page, "btnSetWiFiSTASSIDPSK");
      // The 12 fixed bytes are five header bytes, 1F 77, the SSID length, the two security bytes,
      // the password length and the check byte.
      EXPECT_EQ(bytes.size(), c.ssid.toUtf8().size() + c.password.toUtf8().size() + 12);
      EXPECT_TRUE(rig.warnings.isEmpty());
    } else {
      rig.PressExpectingNothing(&page, "btnSetWiFiSTASSIDPSK");
      EXPECT_EQ(rig.warnings, QStringList{"Wraning|String exceeds length limit"});
    }
  }
}

// Traced through the table: with no encryption the combos are ignored and all three bytes are 00.
// With WPA, the authentication byte is 02 plus the WPA authentication index, and the cipher byte
// is the WPA cipher index. With WEP, the authentication byte is the WEP authentication index, and
// the cipher byte still follows the WPA cipher combo.
TEST_F(WiFiPage, ProfessionalSecurityBytes) {
  Edit("lineEditWifiSsid")->setText("ab");
  Edit("lineEditWifiWpaSecretKey")->setText("wpa");
  Edit("lineEditWifiWepSecretKey")->setText("wep!");
  struct {
    const char* radio;
    int wpaAuthentication, wpaCipher, wepAuthentication;
    QByteArray tail;  // authentication, cipher, key length, key
  } cases[] = {
      {"radioButtonWifiNoEncryption", 1, 1, 1, Hex("00 00 00")},
      {"radioButtonWifiWpaEncryption", 0, 0, 1, Hex("02 00 03") + "wpa"},
      {"radioButtonWifiWpaEncryption", 1, 1, 0, Hex("03 01 03") + "wpa"},
      {"radioButtonWifiWpaEncryption", 0, 1, 0, Hex("02 01 03") + "wpa"},
      {"radioButtonWifiWepEncryption", 1, 1, 0, Hex("00 01 04") + "wep!"},
      {"radioButtonWifiWepEncryption", 0, 0, 1, Hex("01 00 04") + "wep!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.radio) + " " + std::to_string(c.wpaAuthentication) +
                 std::to_string(c.wpaCipher) + std::to_string(c.wepAuthentication));
    Radio(c.radio)->setChecked(true);
    Combo("comboBoxWifiWpaAuthenticationType")->setCurrentIndex(c.wpaAuthentication);
    Combo("comboBoxWifiWpaEncryptionAlgorithm")->setCurrentIndex(c.wpaCipher);
    Combo("comboBoxWifiWepAuthenticationType")->setCurrentIndex(c.wepAuthentication);
    EXPECT_EQ(rig.Press(&page, "btnWifiSetSsid").toHex(' '),
              SettingsPacket(Hex("1F 77 02 61 62") + c.tail).toHex(' '));
  }
}

// The store's default combos give 03 01, the same bytes that indexes 1 and 1 produce in the table
// above. The 100 'k' then 20 'x' are cut to 99 'k', with length 63.
TEST_F(WiFiPage, ProfessionalKeyIsCutTo99BytesAndTheTextsToTheirLimits) {
  Radio("radioButtonWifiWpaEncryption")->setChecked(true);
  Edit("lineEditWifiWpaSecretKey")->setText(QString(100, 'k') + QString(20, 'x'));
  Edit("lineEditWifiSsid")->setText("ab");
  EXPECT_EQ(rig.Press(&page, "btnWifiSetSsid").toHex(' '),
            SettingsPacket(Hex("1F 77 02 61 62 03 01 63") + QByteArray(99, 'k')).toHex(' '));

  // Beside a full key the SSID may have 195 bytes.
  Edit("lineEditWifiSsid")->setText(QString(195, 's'));
  // 195 + 99 = 294, the same combined text limit as in the station packet, so one more SSID byte
  // is refused.
  EXPECT_EQ(rig.Press(&page, "btnWifiSetSsid").size(), 195 + 99 + 12);
  EXPECT_TRUE(rig.warnings.isEmpty());
  Edit("lineEditWifiSsid")->setText(QString(196, 's'));
  rig.PressExpectingNothing(&page, "btnWifiSetSsid");
  // Without a key, 255.
  Radio("radioButtonWifiNoEncryption")->setChecked(true);
  Edit("lineEditWifiSsid")->setText(QString(255, 's'));
  EXPECT_EQ(rig.Press(&page, "btnWifiSetSsid").size(), 255 + 12);
  Edit("lineEditWifiSsid")->setText(QString(256, 's'));
  rig.PressExpectingNothing(&page, "btnWifiSetSsid");
  // This test never clears warnings, so both refusals (196 and 256 SSID bytes) are listed.
  EXPECT_EQ(rig.warnings, (QStringList{"Wraning|String exceeds length limit",
                                       "Wraning|String exceeds length limit"}));
}

// After the two-byte count (low byte first) come the postfix, a zero byte, the password and a zero
// byte, with no check byte. The postfix is trimmed and, when not empty, starts with a single '-':
// "  abc \t" and "-abc" both become -abc, and "   " becomes empty. The password keeps its spaces.
// "-abc" with "pw" counts 5 + 3 = 08, and each part is cut to 128 bytes, so 200 'x' leave '-' and
// 127 'x'.
TEST_F(WiFiPage, P2PPostfixAndPassword) {
  struct {
    QString postfix, password;
    QByteArray sent;
  } cases[] = {
      {"", "", Hex("1F 28 10 05 02 00 00 00")},
      {"  abc \t", "pw", Hex("1F 28 10 05 08 00 2D 61 62 63 00 70 77 00")},
      {"-abc", "", Hex("1F 28 10 05 06 00 2D 61 62 63 00 00")},
      {"   ", " p ", Hex("1F 28 10 05 05 00 00 20 70 20 00")},
      // The "-" counts toward the 128 bytes.
      {QString(200, 'x'), "", Hex("1F 28 10 05 82 00 2D") + QByteArray(127, 'x') + Hex("00 00")},
      {"", QString(200, 'p'), Hex("1F 28 10 05 82 00 00") + QByteArray(128, 'p') + Hex("00")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.postfix.toStdString());
    Edit("lineEditWiFiP2PSSIDPostfix")->setText(c.postfix);
    Edit("lineEditWiFiP2PPassword")->setText(c.password);
    EXPECT_EQ(rig.Press(&page, "btnSetWiFiP2PSSIDPSK").toHex(' '), c.sent.toHex(' '));
  }
}

// Disable sends 00 and enable sends 01 after 1F 4B. The check bytes follow from 1F XOR 4B = 54.
TEST_F(WiFiPage, AirkissReachesThePrinter) {
  EXPECT_EQ(rig.Press(&page, "btnDisableAirkiss"), Hex("1F 28 0F 04 00 1F 4B 00 54"));
  EXPECT_EQ(rig.Press(&page, "btnEnableAirkiss"), Hex("1F 28 0F 04 00 1F 4B 01 55"));
  // Through the worker to the port the port form names, in order.
  EXPECT_EQ(rig.PrinterReceived(), Hex("1F 28 0F 04 00 1F 4B 00 54 1F 28 0F 04 00 1F 4B 01 55"));
}

}  // namespace
