// The Bluetooth page: its remembered fields, the name and password packet,
// and the raw class and address commands read from hexadecimal fields.
#include "FrameBluetooth.h"
#include "PageTestRig.h"

#include <QLineEdit>
#include <gtest/gtest.h>

#include <iterator>

namespace {

class BluetoothPage : public ::testing::Test {
 protected:
  // `rig` is declared before `page`, so the rig's pointers and store exist when the page is built
  // and loads from the rig's still-empty store file.
  BluetoothPage() { page.loadSettings(rig.Store().get()); }
  QLineEdit* Edit(const QString& name) { return page.findChild<QLineEdit*>(name); }

  PageTestRig rig;
  FrameBluetooth page;
};

// Both `defaults` and `typed` below are matched to these names by index, so all three arrays must
// keep the same order and length.
const char* const kFields[] = {"lineEditBluetoothName",          "lineEditBluetoothPassword",
                               "lineEditBluetoothDeviceClassB0", "lineEditBluetoothDeviceClassB1",
                               "lineEditBluetoothDeviceClassB2", "lineEditBluetoothAddressB0",
                               "lineEditBluetoothAddressB1",     "lineEditBluetoothAddressB2",
                               "lineEditBluetoothAddressB3",     "lineEditBluetoothAddressB4",
                               "lineEditBluetoothAddressB5"};

TEST_F(BluetoothPage, AnEmptyStoreGivesTheDefaultsAndTheirCommands) {
  const char* const defaults[] = {"Printer", "0592", "00", "1F", "00", "00",
                                  "00",      "00",   "00", "00", "00"};
  for (size_t i = 0; i < std::size(kFields); ++i)
    EXPECT_EQ(Edit(kFields[i])->text(), defaults[i]) << kFields[i];
  EXPECT_EQ(Edit("lineEditBluetoothPassword")->echoMode(), QLineEdit::PasswordEchoOnEdit);
  // The command is the five fixed bytes followed by the three class fields in order; the defaults
  // give the last three bytes.
  EXPECT_EQ(rig.Press(&page, "btnSetBluetoothDeviceClass"), Hex("1F 28 74 03 00 00 1F 00"));
  EXPECT_EQ(rig.Press(&page, "btnSetBluetoothAddress"), Hex("1F 28 62 06 00 00 00 00 00 00 00"));
}

TEST_F(BluetoothPage, ByteFieldsAreHexadecimalAndSendTheirLowByte) {
  // This table records how a field's text turns into a byte. The text is read as hexadecimal with
  // surrounding blanks ignored, and only the low byte is sent. Text that does not parse gives 0.
  // For example, "1FF" sends FF, "100" sends 00 and "-1" sends FF.
  const std::pair<const char*, uint8_t> cases[] = {
      {"1a", 0x1A},  {"1F", 0x1F},  {"G7", 0x00}, {"", 0x00},     {"1FF", 0xFF},
      {"100", 0x00}, {" a ", 0x0A}, {"-1", 0xFF}, {"0x12", 0x12},
  };
  for (const auto& [text, byte] : cases) {
    SCOPED_TRACE(text);
    Edit("lineEditBluetoothAddressB4")->setText(text);
    Edit("lineEditBluetoothDeviceClassB2")->setText(text);
    QByteArray address = rig.Press(&page, "btnSetBluetoothAddress");
    // The address command has five leading bytes and then fields B0 to B5 at indexes 5 to 10, so
    // B4 is at index 9. The class command has its B2 field at index 7.
    ASSERT_EQ(address.size(), 11);
    EXPECT_EQ(uint8_t(address[9]), byte);
    QByteArray deviceClass = rig.Press(&page, "btnSetBluetoothDeviceClass");
    ASSERT_EQ(deviceClass.size(), 8);
    EXPECT_EQ(uint8_t(deviceClass[7]), byte);
  }
  // Each field lands in its own place.
  for (int i = 0; i < 6; ++i)
    Edit(QStringLiteral("lineEditBluetoothAddressB%1").arg(i))
        ->setText(QString::number(0xA0 + i, 16));
  EXPECT_EQ(rig.Press(&page, "btnSetBluetoothAddress"), Hex("1F 28 62 06 00 A0 A1 A2 A3 A4 A5"));
  for (int i = 0; i < 3; ++i)
    Edit(QStringLiteral("lineEditBluetoothDeviceClassB%1").arg(i))
        ->setText(QString::number(0xC0 + i, 16));
  EXPECT_EQ(rig.Press(&page, "btnSetBluetoothDeviceClass"), Hex("1F 28 74 03 00 C0 C1 C2"));
}

TEST_F(BluetoothPage, NameAndPassword) {
  // In the first case, the 11-byte payload gives length bytes 0C 00, and its checksum is the last
  // byte. The last case expects only 99 of the 150 name characters and 99 of the 120 password
  // characters, each followed by a zero byte.
  struct {
    QString name, password;
    QByteArray sent;
  } cases[] = {
      {"Printer", "", Hex("1F 28 0F 0C 00 1F 42 50 72 69 6E 74 65 72 00 00 1B")},
      {" a ", "0592", SettingsPacket(Hex("1F 42 20 61 20 00 30 35 39 32 00"))},
      {QString(150, 'n'), QString(120, 'p'),
       SettingsPacket(Hex("1F 42") + QByteArray(99, 'n') + Hex("00") + QByteArray(99, 'p') +
                      Hex("00"))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name.left(10).toStdString());
    Edit("lineEditBluetoothName")->setText(c.name);
    Edit("lineEditBluetoothPassword")->setText(c.password);
    // Comparing the spaced hex text makes a mismatch readable byte by byte in the failure message.
    EXPECT_EQ(rig.Press(&page, "btnSetBluetoothNameAndPassword").toHex(' '), c.sent.toHex(' '));
  }
}

TEST_F(BluetoothPage, WhatIsSavedLoadsBackAsTypedAndThePasswordNotInClear) {
  // The values that are not hexadecimal, the blanks and the empty field must come back exactly as
  // typed. This shows that saving keeps the raw text and that conversion happens only when a
  // command is sent.
  const char* const typed[] = {
      "Kitchen ", "pair-Secret-7", "zz", "1FF", "", "0a", "b", "G7", "3", "44", " 5 "};
  for (size_t i = 0; i < std::size(kFields); ++i) Edit(kFields[i])->setText(typed[i]);
  page.saveSettings(rig.Store().get());
  // Searching the raw file catches a password stored as plain text under any key.
  EXPECT_EQ(rig.StoreFileText().find("pair-Secret-7"), std::string::npos) << rig.StoreFileText();

  FrameBluetooth again;
  again.loadSettings(rig.Store().get());
  for (size_t i = 0; i < std::size(kFields); ++i)
    EXPECT_EQ(again.findChild<QLineEdit*>(kFields[i])->text(), typed[i]) << kFields[i];
}

TEST_F(BluetoothPage, TheNameReachesThePrinter) {
  // With the name left at its default and the password emptied, the file must hold exactly the
  // bytes of the first name-and-password case. This shows the request passes unchanged through the
  // worker and the file port.
  Edit("lineEditBluetoothPassword")->setText("");
  rig.Press(&page, "btnSetBluetoothNameAndPassword");
  EXPECT_EQ(rig.PrinterReceived(), Hex("1F 28 0F 0C 00 1F 42 50 72 69 6E 74 65 72 00 00 1B"));
}

}  // namespace
