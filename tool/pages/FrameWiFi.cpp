/*
 * Configures the printer's Wi-Fi: the network it joins, in a simple and a professional form, its
 * own P2P network, and AirKiss provisioning on or off. Each button reads its fields, builds one
 * command into a page buffer and sends it. The station and professional handlers send only when
 * the build succeeds and warn otherwise. A checkbox chooses which of the two station group boxes
 * is visible, and that choice is applied again after settings load.
 */
#include "FrameWiFi.h"

#include <QSettings>

#include <cstring>

#include "ModalDialogs.h"
#include "ui_FrameWiFi.h"

FrameWiFi::FrameWiFi(QWidget* parent) : QWidget(parent), ui(new Ui::FrameWiFi) {
  ui->setupUi(this);
  pages::UseListRowStyle({ui->comboBoxWifiWpaAuthenticationType,
                          ui->comboBoxWifiWpaEncryptionAlgorithm,
                          ui->comboBoxWifiWepAuthenticationType});
  // The item index is what the command sends: the printer's own names.
  ui->comboBoxWifiWpaAuthenticationType->addItems({"WPA-PSK", "WPA2-PSK"});
  ui->comboBoxWifiWpaEncryptionAlgorithm->addItems({"TPIK", "AES"});
  ui->comboBoxWifiWepAuthenticationType->addItems({"OPEN", "SHARE"});
  // The same four fields carry true as the fourth value in the field table.
  for (QLineEdit* secret : {ui->lineEditWiFiSTAPassword, ui->lineEditWifiWpaSecretKey,
                            ui->lineEditWifiWepSecretKey, ui->lineEditWiFiP2PPassword})
    pages::MakeSecretField(secret);
}

FrameWiFi::~FrameWiFi() { delete ui; }

std::vector<pages::SettingsField> FrameWiFi::fields() const {
  // The radio-button defaults choose no encryption, and each combo default picks the second item
  // of its list.
  return {
      {"FrameWiFi/lineEditWiFiSTASSID", ui->lineEditWiFiSTASSID, "TPLINK"},
      {"FrameWiFi/lineEditWiFiSTAPassword", ui->lineEditWiFiSTAPassword, "90817263", true},
      {"FrameWiFi/lineEditWiFiP2PSSIDPostfix", ui->lineEditWiFiP2PSSIDPostfix, ""},
      {"FrameWiFi/lineEditWiFiP2PPassword", ui->lineEditWiFiP2PPassword, "", true},
      {"Wifi/WifiSsid", ui->lineEditWifiSsid, "TPLINK"},
      {"Wifi/WifiWpaAuthenticationType", ui->comboBoxWifiWpaAuthenticationType, 1},
      {"Wifi/WifiWpaEncryptionAlgorithm", ui->comboBoxWifiWpaEncryptionAlgorithm, 1},
      {"Wifi/WifiWepAuthenticationType", ui->comboBoxWifiWepAuthenticationType, 1},
      {"Wifi/WifiWpaSecretKey", ui->lineEditWifiWpaSecretKey, "90817263", true},
      {"Wifi/WifiWepSecretKey", ui->lineEditWifiWepSecretKey, "90817263", true},
      {"Wifi/radioButtonWifiNoEncryption", ui->radioButtonWifiNoEncryption, true},
      {"Wifi/radioButtonWifiWpaEncryption", ui->radioButtonWifiWpaEncryption, false},
      {"Wifi/radioButtonWifiWepEncryption", ui->radioButtonWifiWepEncryption, false},
      {"FrameWiFi/checkBoxShowProfessionalSettings", ui->checkBoxShowProfessionalSettings, false},
  };
}

void FrameWiFi::loadSettings(QSettings* settings) {
  pages::LoadFields(settings, fields());
  // Setting the checkbox during load emits no state change when its value is unchanged, so
  // visibility is applied here as well.
  showProfessionalSettings();
}

void FrameWiFi::saveSettings(QSettings* settings) { pages::SaveFields(settings, fields()); }

void FrameWiFi::warnTooLong() {
  ModalDialogs::warning(this, QStringLiteral("Wraning"),
                        QStringLiteral("String exceeds length limit"));
}

void FrameWiFi::on_btnSetWiFiSTASSIDPSK_clicked() {
  pages::PageCommandBuffer buffer;
  const QByteArray ssid = ui->lineEditWiFiSTASSID->text().toUtf8();
  const QByteArray password = ui->lineEditWiFiSTAPassword->text().toUtf8();
  // Refused past the packet's one-byte lengths: a request the printer
  // never received would still report success.
  if (!buffer.holder().SetWiFiSSIDAndPassword(ssid.constData(), password.constData())) {
    warnTooLong();
    return;
  }
  pages::SendToPrinter(buffer);
}

void FrameWiFi::on_btnSetWiFiP2PSSIDPSK_clicked() {
  pages::PageCommandBuffer buffer;
  // A postfix gets a leading '-' unless it already has one: "abc" becomes "-abc", and blank text
  // stays empty.
  QString postfix = ui->lineEditWiFiP2PSSIDPostfix->text().trimmed();
  if (!postfix.isEmpty() && !postfix.startsWith('-')) postfix.prepend('-');
  const QByteArray postfixBytes = postfix.toUtf8();
  const QByteArray password = ui->lineEditWiFiP2PPassword->text().toUtf8();
  // The result is not checked: texts over 128 bytes are cut in the command rather than refused.
  buffer.holder().SetWiFiP2PSSIDPostfixAndPassword(postfixBytes.constData(), password.constData());
  pages::SendToPrinter(buffer);
}

void FrameWiFi::sendAirkiss(bool enable) {
  pages::PageCommandBuffer buffer;
  // Three bytes, the last 01 to enable and 00 to disable.
  const uint8_t payload[] = {0x1F, 0x4B, uint8_t(enable ? 0x01 : 0x00)};
  buffer.holder().WriteSettingPackage(payload, sizeof payload);
  pages::SendToPrinter(buffer);
}

void FrameWiFi::on_btnEnableAirkiss_clicked() { sendAirkiss(true); }

void FrameWiFi::on_btnDisableAirkiss_clicked() { sendAirkiss(false); }

void FrameWiFi::on_checkBoxShowProfessionalSettings_stateChanged(int) {
  showProfessionalSettings();
}

void FrameWiFi::showProfessionalSettings() {
  // Exactly one of the two station group boxes is visible at a time.
  const bool professional = ui->checkBoxShowProfessionalSettings->isChecked();
  ui->groupBoxWiFiSTAPRO->setVisible(professional);
  ui->groupBoxWiFiSTA->setVisible(!professional);
}

void FrameWiFi::on_btnWifiSetSsid_clicked() {
  const QByteArray ssid = ui->lineEditWifiSsid->text().toUtf8();
  const bool none = ui->radioButtonWifiNoEncryption->isChecked();
  const bool wpa = ui->radioButtonWifiWpaEncryption->isChecked();
  const bool wep = ui->radioButtonWifiWepEncryption->isChecked();
  const int wpaAuthentication = ui->comboBoxWifiWpaAuthenticationType->currentIndex();
  const int wpaCipher = ui->comboBoxWifiWpaEncryptionAlgorithm->currentIndex();
  const QByteArray wpaKey = ui->lineEditWifiWpaSecretKey->text().toUtf8();
  const int wepAuthentication = ui->comboBoxWifiWepAuthenticationType->currentIndex();
  const QByteArray wepKey = ui->lineEditWifiWepSecretKey->text().toUtf8();

  pages::PageCommandBuffer buffer;
  if (!buffer.holder().SetWiFiSSIDWithSecurity(ssid.constData(), none, wpa, wep, wpaAuthentication,
                                               wpaCipher, wpaKey.constData(), wepAuthentication,
                                               wepKey.constData())) {
    warnTooLong();
    return;
  }
  pages::SendToPrinter(buffer);
}

bool ZukIOSettingPackage::SetWiFiSSIDWithSecurity(const char* ssid, bool noEncryption, bool wpa,
                                                  bool wep, int wpaAuthenticationIndex,
                                                  int wpaCipherIndex, const char* wpaKey,
                                                  int wepAuthenticationIndex, const char* wepKey) {
  if (!ssid || !wpaKey || !wepKey) return false;
  uint8_t authentication = 0x00, cipher = 0x00;
  const char* key = "";
  // The first checked option in the order none, WPA, WEP wins; with none checked, authentication,
  // cipher and key stay 0, 0 and empty, as for no encryption.
  if (noEncryption) {
  } else if (wpa) {
    // WPA index 0 or 1 gives authentication 2 or 3, and the cipher byte is the algorithm index
    // itself.
    authentication = uint8_t(2 + wpaAuthenticationIndex);
    cipher = uint8_t(wpaCipherIndex);
    key = wpaKey;
  } else if (wep) {
    // WEP "OPEN" (index 0) sends authentication 0 with cipher 1; "SHARE" (index 1) sends
    // authentication 1 with cipher 0.
    authentication = wepAuthenticationIndex == 0 ? 0x00 : 0x01;
    cipher = wepAuthenticationIndex == 0 ? 0x01 : 0x00;
    key = wepKey;
  }
  // The key is capped at kMaxWiFiKey bytes, while the SSID goes at its full length.
  return SetWiFiStation(ssid, std::strlen(ssid), authentication, cipher, key,
                        strnlen(key, kMaxWiFiKey));
}

bool ZukIOSettingPackage::SetWiFiP2PSSIDPostfixAndPassword(const char* postfix,
                                                           const char* password) {
  if (!postfix || !password) return false;
  constexpr size_t kMaxText = 128;
  const size_t p = strnlen(postfix, kMaxText);
  const size_t w = strnlen(password, kMaxText);
  // Zero past the four fixed bytes; 6 + 2 × 129 = 264 bytes holds both texts at their cap with
  // their terminators.
  uint8_t command[6 + 2 * (kMaxText + 1)] = {0x1F, 0x28, 0x10, 0x05};
  const size_t n = p + w + 2;
  // Both texts with their terminators, low byte first: "-abc" with an 8-byte password gives n =
  // 14, bytes 0E 00, and 20 bytes written; the largest, 258, gives 02 01.
  command[4] = uint8_t(n);
  command[5] = uint8_t(n >> 8);
  // The zeroed area ends each text with its 00.
  std::memcpy(command + 6, postfix, p);
  std::memcpy(command + 6 + p + 1, password, w);
  return WriteCommand(command, n + 6);
}
