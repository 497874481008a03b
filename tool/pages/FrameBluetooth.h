#pragma once
#include <QFrame>

#include <vector>

#include "PageSupport.h"

class QLineEdit;
class QSettings;
namespace Ui {
class FrameBluetooth;
}

// Settings page: Bluetooth name and pairing password, device class and
// address.
class FrameBluetooth : public QFrame {
  Q_OBJECT

 public:
  explicit FrameBluetooth(QWidget* parent = nullptr);
  ~FrameBluetooth() override;

  void loadSettings(QSettings* settings);
  void saveSettings(QSettings* settings);

 private slots:
  void on_btnSetBluetoothNameAndPassword_clicked();
  void on_btnSetBluetoothDeviceClass_clicked();
  void on_btnSetBluetoothAddress_clicked();

 private:
  std::vector<pages::SettingsField> fields() const;
  // The raw command: 1F 28, function, the byte count (little-endian) and a
  // byte from each hexadecimal field.
  void sendHexBytes(char function, std::initializer_list<QLineEdit*> fields);

  Ui::FrameBluetooth* ui;
};
