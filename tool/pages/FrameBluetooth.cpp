/*
 * Builds the Bluetooth page: the name and password go to the printer as one setting package of two
 * zero-ended texts. The device class and address are typed as one hexadecimal byte per field and
 * sent through a shared raw-command builder. Load and save use the list from fields().
 */
#include "FrameBluetooth.h"

#include <QSettings>

#include <cstring>

#include "ui_FrameBluetooth.h"

FrameBluetooth::FrameBluetooth(QWidget* parent) : QFrame(parent), ui(new Ui::FrameBluetooth) {
  ui->setupUi(this);
  pages::MakeSecretField(ui->lineEditBluetoothPassword);
}

FrameBluetooth::~FrameBluetooth() { delete ui; }

std::vector<pages::SettingsField> FrameBluetooth::fields() const {
  return {
      {"FrameBluetooth/lineEditBluetoothName", ui->lineEditBluetoothName, "Printer"},
      {"FrameBluetooth/lineEditBluetoothPassword", ui->lineEditBluetoothPassword, "0592", true},
      {"FrameBluetooth/lineEditBluetoothDeviceClassB0", ui->lineEditBluetoothDeviceClassB0, "00"},
      {"FrameBluetooth/lineEditBluetoothDeviceClassB1", ui->lineEditBluetoothDeviceClassB1, "1F"},
      {"FrameBluetooth/lineEditBluetoothDeviceClassB2", ui->lineEditBluetoothDeviceClassB2, "00"},
      {"FrameBluetooth/lineEditBluetoothAddressB0", ui->lineEditBluetoothAddressB0, "00"},
      {"FrameBluetooth/lineEditBluetoothAddressB1", ui->lineEditBluetoothAddressB1, "00"},
      {"FrameBluetooth/lineEditBluetoothAddressB2", ui->lineEditBluetoothAddressB2, "00"},
      {"FrameBluetooth/lineEditBluetoothAddressB3", ui->lineEditBluetoothAddressB3, "00"},
      {"FrameBluetooth/lineEditBluetoothAddressB4", ui->lineEditBluetoothAddressB4, "00"},
      {"FrameBluetooth/lineEditBluetoothAddressB5", ui->lineEditBluetoothAddressB5, "00"},
  };
}

void FrameBluetooth::loadSettings(QSettings* settings) { pages::LoadFields(settings, fields()); }

void FrameBluetooth::saveSettings(QSettings* settings) { pages::SaveFields(settings, fields()); }

void FrameBluetooth::on_btnSetBluetoothNameAndPassword_clicked() {
  const QByteArray name = ui->lineEditBluetoothName->text().toUtf8();
  const QByteArray password = ui->lineEditBluetoothPassword->text().toUtf8();
  pages::PageCommandBuffer buffer;
  // Both byte arrays live until the method returns, so the pointers taken from them stay valid
  // while the package is built.
  buffer.holder().SetBluetoothNameAndPassword(name.constData(), password.constData());
  pages::SendToPrinter(buffer);
}

void FrameBluetooth::sendHexBytes(char function, std::initializer_list<QLineEdit*> fields) {
  QByteArray command("\x1F\x28", 2);
  // Example: the address sends 1F 28 62, then 06 00, then its six bytes.
  command += function;
  command += char(fields.size());
  command += char(0);
  // Each field is read as hexadecimal and only its low byte kept, so "1F" gives 1F and "1FF" gives
  // FF.
  for (QLineEdit* field : fields) command += char(pages::ParseInt32(field->text(), 16) & 0xFF);
  pages::PageCommandBuffer buffer;
  buffer.Append(command);
  pages::SendToPrinter(buffer);
}

void FrameBluetooth::on_btnSetBluetoothDeviceClass_clicked() {
  sendHexBytes(0x74, {ui->lineEditBluetoothDeviceClassB0, ui->lineEditBluetoothDeviceClassB1,
                      ui->lineEditBluetoothDeviceClassB2});
}

void FrameBluetooth::on_btnSetBluetoothAddress_clicked() {
  sendHexBytes(0x62, {ui->lineEditBluetoothAddressB0, ui->lineEditBluetoothAddressB1,
                      ui->lineEditBluetoothAddressB2, ui->lineEditBluetoothAddressB3,
                      ui->lineEditBluetoothAddressB4, ui->lineEditBluetoothAddressB5});
}

bool ZukIOSettingPackage::SetBluetoothNameAndPassword(const char* name, const char* password) {
  // A null text fails before anything is written.
  if (!name || !password) return false;
  constexpr size_t kMaxText = 99;
  // Two header bytes, then room for two texts of up to 99 bytes, each with its 00; the partial
  // initializer zeroes the rest of the array.
  uint8_t payload[2 + 2 * (kMaxText + 1)] = {0x1F, 0x42};
  const size_t n = strnlen(name, kMaxText);
  const size_t p = strnlen(password, kMaxText);
  // The zeroed area ends each text with its 00.
  std::memcpy(payload + 2, name, n);
  // The password starts one past the name's 00. Example: a 7-byte name and a 4-byte password put
  // the name at 2 to 8, its 00 at 9, the password at 10 to 13 and its 00 at 14.
  std::memcpy(payload + 2 + n + 1, password, p);
  // That is 2 + (n + 1) + (p + 1) bytes, 15 in the example; texts longer than 99 bytes are cut to
  // 99 by strnlen.
  return WriteSettingPackage(payload, n + p + 4);
}
