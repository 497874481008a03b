// The system page: name and serial number in a device packet, the
// manufacturer in a raw command, and texts longer than the printer keeps.
#include "FrameSystem.h"
#include "PageRig.h"

#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace tooltest;

namespace {

// Fixture over a FrameSystem page; each helper fills fields, presses a button, and returns the
// bytes from Sent that the press produced.
class SystemPage : public PageTest<FrameSystem> {
 public:
  // Name and serial number go out together in one packet, so both fields are set before the single
  // click.
  QByteArray SetName(const QString& name, const QString& serial) {
    Edit("lineEditSystemName")->setText(name);
    Edit("lineEditSerialNumber")->setText(serial);
    return Sent("btnSetSystemNameAndSerialNumber");
  }
  QByteArray SetManufacturer(const QString& text) {
    Edit("lineEditPrinterManufacturer")->setText(text);
    return Sent("btnSetPrinterManufacturer");
  }
};

// First start shows Printer as the name and leaves the other two fields empty; saving stores
// exactly three keys and keeps spaces and non-Latin text as typed.
TEST_F(SystemPage, FirstStartAndWhatIsSavedLoadsBack) {
  EXPECT_EQ(Edit("lineEditSystemName")->text(), "Printer");
  EXPECT_EQ(Edit("lineEditSerialNumber")->text(), "");
  EXPECT_EQ(Edit("lineEditPrinterManufacturer")->text(), "");

  Edit("lineEditSystemName")->setText(QString::fromUtf8("打印机"));
  Edit("lineEditSerialNumber")->setText("A1");
  Edit("lineEditPrinterManufacturer")->setText(" Acme ");
  {
    auto store = rig.Store();
    page->saveSettings(store.get());
  }
  auto store = rig.Store();
  EXPECT_EQ(store->allKeys().size(), 3);
  EXPECT_EQ(store->value("FrameSystem/lineEditSystemName").toString(), QString::fromUtf8("打印机"));
  EXPECT_EQ(store->value("FrameSystem/lineEditSerialNumber").toString(), "A1");
  EXPECT_EQ(store->value("FrameSystem/lineEditPrinterManufacturer").toString(), " Acme ");
  FrameSystem again;
  again.loadSettings(store.get());
  EXPECT_EQ(again.findChild<QLineEdit*>("lineEditSystemName")->text(), QString::fromUtf8("打印机"));
  EXPECT_EQ(again.findChild<QLineEdit*>("lineEditSerialNumber")->text(), "A1");
  EXPECT_EQ(again.findChild<QLineEdit*>("lineEditPrinterManufacturer")->text(), " Acme ");
}

// Each packet is an eight-byte prefix, the data length low byte first, an XOR check byte over the
// first ten bytes, one over the data, then the data; for Printer and A1 the data is Printer, a
// zero, A1, a zero, 11 bytes, hence 0B 00.
TEST_F(SystemPage, NameAndSerialNumberInADevicePacket) {
  struct Case {
    const char* what;
    QString name, serial;
    const char* sent;
  } cases[] = {
      {"first start", "Printer", "",
       "03 FF 64 00 00 00 00 00 0D 00 95 46 50 72 69 6E 74 65 72 00 00 00 00 00 00"},
      {"with a serial number", "Printer", "A1",
       "03 FF 64 00 00 00 00 00 0B 00 93 36 50 72 69 6E 74 65 72 00 41 31 00"},
      {"both empty", "", "", "03 FF 64 00 00 00 00 00 06 00 9E 00 00 00 00 00 00 00"},
      {"the name in GBK", QString::fromUtf8("打印机"), "A1",
       "03 FF 64 00 00 00 00 00 0A 00 92 05 B4 F2 D3 A1 BB FA 00 41 31 00"},
      {"what GBK lacks becomes a question mark", QString::fromUtf8("ก"), "",
       "03 FF 64 00 00 00 00 00 07 00 9F 3F 3F 00 00 00 00 00 00"},
      {"the serial number in Latin-1", "P", QString::fromUtf8("é\u0100"),
       "03 FF 64 00 00 00 00 00 05 00 9D 86 50 00 E9 3F 00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Hex(SetName(c.name, c.serial)), c.sent);
  }
  EXPECT_TRUE(rig.Warnings().isEmpty());
}

// 99 bytes is the most kept of each text: 99 plus a zero twice is 200, 0xC8, after the 12-byte
// header.
TEST_F(SystemPage, TextsUpToThePrintersRoomGoWhole) {
  const QString name(99, 'N');
  const QString serial(99, 'S');
  const QByteArray sent = SetName(name, serial);
  ASSERT_EQ(sent.size(), 12 + 200);
  EXPECT_EQ(Hex(sent.left(10)), "03 FF 64 00 00 00 00 00 C8 00");
  EXPECT_EQ(uint8_t(sent[10]), XorOf(sent, 0, 10));
  EXPECT_EQ(uint8_t(sent[11]), XorOf(sent, 12, 200));
  EXPECT_EQ(sent.mid(12), name.toLatin1() + '\0' + serial.toLatin1() + '\0');

  // The manufacturer command has a six-byte header ending in the length low byte first, so 128
  // bytes gives 80 00.
  const QByteArray manufacturer = SetManufacturer(QString(128, 'M'));
  ASSERT_EQ(manufacturer.size(), 6 + 128);
  EXPECT_EQ(Hex(manufacturer.left(6)), "1F 28 10 04 80 00");
  // 64 two-byte characters are 128 bytes.
  EXPECT_EQ(SetManufacturer(QString(64, QChar(0xE9))).mid(6), QString(64, QChar(0xE9)).toUtf8());
  EXPECT_TRUE(rig.Warnings().isEmpty());
}

// The manufacturer goes out as UTF-8 with no closing zero; an empty text still sends the header
// with length 00 00.
TEST_F(SystemPage, ManufacturerAsUtf8) {
  EXPECT_EQ(Hex(SetManufacturer("abc")), "1F 28 10 04 03 00 61 62 63");
  EXPECT_EQ(Hex(SetManufacturer("")), "1F 28 10 04 00 00");
  EXPECT_EQ(Hex(SetManufacturer(QString::fromUtf8("é"))), "1F 28 10 04 02 00 C3 A9");
}

// The printer keeps 99 bytes of a name or serial number and 128 of a
// manufacturer: longer texts are cut to those bytes, even inside a
// character, and sent without a message.
TEST_F(SystemPage, TextsBeyondThePrintersRoomAreCutByBytes) {
  // Each 打 is two GBK bytes, so 50 of them make 100 bytes, and cutting at 99 leaves only the first
  // byte of the 50th.
  const QByteArray gbkName = QByteArray::fromHex("B4F2").repeated(50);  // 50 x 打
  // Each 中 is three UTF-8 bytes, so 43 of them make 129, one past the 128 kept, and the cut leaves
  // two bytes of the 43rd.
  const QByteArray utf8Maker = QByteArray::fromHex("E4B8AD").repeated(43);  // 43 x 中
  struct Case {
    const char* what;
    QString name, serial;
    QByteArray data;  // the device packet's data
  } nameCases[] = {
      {"a name of 120 ASCII characters", QString(120, 'N'), "A1",
       QByteArray(99, 'N') + '\0' + "A1" + '\0'},
      {"a serial number of 120 ASCII characters", "Printer", QString(120, 'S'),
       "Printer" + QByteArray(1, '\0') + QByteArray(99, 'S') + '\0'},
      {"both of 120, without serial padding", QString(120, 'N'), QString(120, 'S'),
       QByteArray(99, 'N') + '\0' + QByteArray(99, 'S') + '\0'},
      {"50 Chinese characters: the 50th split after its first byte",
       QString(50, QChar(0x6253)), "", gbkName.left(99) + QByteArray(6, '\0')},
  };
  // The expected header is built from each case's data: its length fits in byte 8 since no case
  // passes 255, byte 9 is zero, and both check bytes are XORs recomputed here.
  for (const Case& c : nameCases) {
    SCOPED_TRACE(c.what);
    const QByteArray sent = SetName(c.name, c.serial);
    ASSERT_EQ(sent.size(), 12 + c.data.size());
    EXPECT_EQ(Hex(sent.left(10)),
              Hex(QByteArray::fromHex("03FF640000000000") + char(c.data.size()) + '\0'));
    EXPECT_EQ(uint8_t(sent[10]), XorOf(sent, 0, 10));
    EXPECT_EQ(uint8_t(sent[11]), XorOf(c.data, 0, c.data.size()));
    EXPECT_EQ(Hex(sent.mid(12)), Hex(c.data));
  }

  struct MakerCase {
    const char* what;
    QString text;
    QByteArray sent;
  } makerCases[] = {
      {"200 ASCII characters", QString(200, 'M'),
       QByteArray::fromHex("1F28100480 00") + QByteArray(128, 'M')},
      {"43 Chinese characters: the 43rd split after two of its bytes", QString(43, QChar(0x4E2D)),
       QByteArray::fromHex("1F28100480 00") + utf8Maker.left(128)},
  };
  for (const MakerCase& c : makerCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Hex(SetManufacturer(c.text)), Hex(c.sent));
  }
  // Cutting an over-long text raises no warning, and the joined list is printed if one appears.
  EXPECT_TRUE(rig.Warnings().isEmpty()) << rig.Warnings().join('\n').toStdString();
}

}  // namespace
