// The USB and GPRS pages: their remembered fields, their commands as the
// printer receives them, and texts too long for the command buffer, which
// are refused with a warning rather than sent as an empty request.
#include "FrameGprs.h"
#include "FrameUsb.h"
#include "PageSupport.h"
#include "PageTestRig.h"

#include <QLineEdit>
#include <string>
#include <gtest/gtest.h>

namespace {

// Each test gets a fresh rig and a page already loaded from the rig's store, so the fields start
// from whatever that store gives before anything is typed.
class UsbPage : public ::testing::Test {
 protected:
  UsbPage() { page.loadSettings(rig.Store().get()); }
  QLineEdit* Edit(const char* name) { return page.findChild<QLineEdit*>(name); }

  PageTestRig rig;
  FrameUsb page;
};

// Settings packets here are 1F 28 0F, then a two-byte count with the low byte first, then the
// payload, then one byte that is the XOR of the payload. The count covers the payload plus that
// last byte. For the URL, the payload 1F 4C 00 is three bytes, so the count is 04, and 1F XOR 4C
// XOR 00 gives 53.
TEST_F(UsbPage, AnEmptyStoreGivesTheDefaultsAndTheirPackets) {
  EXPECT_EQ(Edit("lineEditUsbVendorName")->text(), "PRN");
  EXPECT_EQ(Edit("lineEditUsbDeviceName")->text(), "Printer");
  EXPECT_EQ(Edit("lineEditUsbVid")->text(), "0000");
  EXPECT_EQ(Edit("lineEditUsbPid")->text(), "0000");
  EXPECT_EQ(Edit("lineEditUsbFlashDiskUrl")->text(), "");
  EXPECT_EQ(rig.Press(&page, "btnSetUsbString"),
            Hex("1F 28 0F 0F 00 1F 55 50 52 4E 00 50 72 69 6E 74 65 72 00 40"));
  EXPECT_EQ(rig.Press(&page, "btnSetUsbVidAndPid"), Hex("1F 28 0F 07 00 1F 75 00 00 00 00 6A"));
  EXPECT_EQ(rig.Press(&page, "btnSetUsbFlashDiskUrl"), Hex("1F 28 0F 04 00 1F 4C 00 53"));
}

// The cases pin these outcomes: a value past 16 bits and a negative one both become FF FF, text
// that is not hexadecimal becomes 00 00, and a leading space and lower-case digits are accepted.
TEST_F(UsbPage, IdsAreHexadecimalHighByteFirst) {
  struct {
    const char* vid;
    const char* pid;
    QByteArray ids;
  } cases[] = {
      {"0483", "5720", Hex("04 83 57 20")},
      {"1FFFF", "xyz", Hex("FF FF 00 00")},
      {" abcd", "-1", Hex("AB CD FF FF")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.vid);
    Edit("lineEditUsbVid")->setText(c.vid);
    Edit("lineEditUsbPid")->setText(c.pid);
    EXPECT_EQ(rig.Press(&page, "btnSetUsbVidAndPid"), SettingsPacket(Hex("1F 75") + c.ids));
  }
  // Every press is recorded in rig.writes, so the first entry is the 0483/5720 case. Comparing it
  // with literal bytes pins the framing that SettingsPacket builds: 1F^75^04^83^57^20 gives 9A.
  EXPECT_EQ(rig.writes.first(), Hex("1F 28 0F 07 00 1F 75 04 83 57 20 9A"));
}

// Each name goes out as at most 31 bytes followed by a zero byte, with its spaces kept. So 40 'v'
// become 31, and an empty vendor name is only the zero byte.
TEST_F(UsbPage, NamesAreCutTo31Bytes) {
  Edit("lineEditUsbVendorName")->setText(QString(40, 'v'));
  Edit("lineEditUsbDeviceName")->setText(" d ");
  EXPECT_EQ(rig.Press(&page, "btnSetUsbString"),
            SettingsPacket(Hex("1F 55") + QByteArray(31, 'v') + Hex("00 20 64 20 00")));
  Edit("lineEditUsbVendorName")->setText("");
  Edit("lineEditUsbDeviceName")->setText(QString(32, 'd'));
  EXPECT_EQ(rig.Press(&page, "btnSetUsbString"),
            SettingsPacket(Hex("1F 55 00") + QByteArray(31, 'd') + Hex("00")));
}

// The 4096 bytes are 5 header bytes, 1F 4C, 4087 URL bytes, the zero terminator and the check
// byte. One more URL byte would make 4097, so 4088 and 5000 are not sent, and each raises one
// warning instead.
TEST_F(UsbPage, FlashDiskUrlUpToWhatTheBufferHolds) {
  Edit("lineEditUsbFlashDiskUrl")->setText("abc");
  EXPECT_EQ(rig.Press(&page, "btnSetUsbFlashDiskUrl"), Hex("1F 28 0F 07 00 1F 4C 61 62 63 00 33"));
  Edit("lineEditUsbFlashDiskUrl")->setText(QString(4087, 'u'));
  EXPECT_EQ(rig.Press(&page, "btnSetUsbFlashDiskUrl").size(), 4096);
  EXPECT_TRUE(rig.warnings.isEmpty());
  for (int length : {4088, 5000}) {
    SCOPED_TRACE(length);
    rig.warnings.clear();
    Edit("lineEditUsbFlashDiskUrl")->setText(QString(length, 'u'));
    rig.PressExpectingNothing(&page, "btnSetUsbFlashDiskUrl");
    EXPECT_EQ(rig.warnings, QStringList{"Wraning|String exceeds length limit"});
  }
}

// The store keeps the texts, not the parsed ids: "xyz" and "1FFFF" come back exactly as typed in a
// second page that reads the same store.
TEST_F(UsbPage, WhatIsSavedLoadsBackAsTyped) {
  const std::pair<const char*, const char*> typed[] = {
      {"lineEditUsbVendorName", " Acme "},
      {"lineEditUsbDeviceName", "Till"},
      {"lineEditUsbVid", "xyz"},
      {"lineEditUsbPid", "1FFFF"},
      {"lineEditUsbFlashDiskUrl", "http://127.0.0.1/disk?a=1&b=2"}};
  for (const auto& [name, text] : typed) Edit(name)->setText(text);
  page.saveSettings(rig.Store().get());
  FrameUsb again;
  again.loadSettings(rig.Store().get());
  for (const auto& [name, text] : typed)
    EXPECT_EQ(again.findChild<QLineEdit*>(name)->text(), text) << name;
}

class GprsPage : public ::testing::Test {
 protected:
  GprsPage() { page.loadSettings(rig.Store().get()); }
  QLineEdit* Edit(const char* name) { return page.findChild<QLineEdit*>(name); }

  PageTestRig rig;
  FrameGprs page;
};

// Ties each GPRS edit to its button and to the letter byte that follows the count in that button's
// command.
struct GprsRow {
  const char* edit;
  const char* button;
  char letter;
};
const GprsRow kGprsRows[] = {{"lineEditGprsApnName", "btnGprsSetApnName", 'N'},
                             {"lineEditGprsApnUsername", "btnGprsSetApnUsername", 'U'},
                             {"lineEditGprsApnPassword", "btnGprsSetApnPassword", 'P'}};

// GPRS commands have no check byte and no terminator. Each is 1F 28 67, a two-byte count (low byte
// first) covering the letter and the text, the letter, then the text. CMNET gives 5 + 1 = 06, and
// an empty field sends only the letter with a count of 01.
TEST_F(GprsPage, AnEmptyStoreGivesTheDefaultsAndTheirCommands) {
  EXPECT_EQ(Edit("lineEditGprsApnName")->text(), "CMNET");
  EXPECT_EQ(Edit("lineEditGprsApnUsername")->text(), "");
  EXPECT_EQ(Edit("lineEditGprsApnPassword")->text(), "");
  EXPECT_EQ(Edit("lineEditGprsApnPassword")->echoMode(), QLineEdit::PasswordEchoOnEdit);
  EXPECT_EQ(rig.Press(&page, "btnGprsSetApnName"), Hex("1F 28 67 06 00 4E 43 4D 4E 45 54"));
  EXPECT_EQ(rig.Press(&page, "btnGprsSetApnUsername"), Hex("1F 28 67 01 00 55"));
  EXPECT_EQ(rig.Press(&page, "btnGprsSetApnPassword"), Hex("1F 28 67 01 00 50"));
}

// Texts go out untrimmed and in UTF-8. The é in the user name is C3 A9, so "useré" counts 1 + 6 =
// 07.
TEST_F(GprsPage, EachRowSendsItsOwnTextAsTyped) {
  Edit("lineEditGprsApnName")->setText(" net ");
  Edit("lineEditGprsApnUsername")->setText("user\xC3\xA9");
  Edit("lineEditGprsApnPassword")->setText("pw 1");
  EXPECT_EQ(rig.Press(&page, "btnGprsSetApnName"), Hex("1F 28 67 06 00 4E 20 6E 65 74 20"));
  EXPECT_EQ(rig.Press(&page, "btnGprsSetApnUsername"), Hex("1F 28 67 07 00 55 75 73 65 72 C3 A9"));
  EXPECT_EQ(rig.Press(&page, "btnGprsSetApnPassword"), Hex("1F 28 67 05 00 50 70 77 20 31"));
}

// 4090 text bytes plus the letter make the count FB 0F, which is 4091, and with the five header
// bytes the command fills exactly 4096. 4091 text bytes would need 4097, so every row refuses them
// with a warning.
TEST_F(GprsPage, TextsUpToWhatTheBufferHolds) {
  for (const GprsRow& row : kGprsRows) {
    SCOPED_TRACE(row.button);
    rig.warnings.clear();
    Edit(row.edit)->setText(QString(4090, 'a'));
    const QByteArray sent = rig.Press(&page, row.button);
    EXPECT_EQ(sent.size(), 4096);
    EXPECT_EQ(sent.left(6), QByteArray("\x1F\x28\x67\xFB\x0F", 5) + row.letter);
    EXPECT_TRUE(rig.warnings.isEmpty());

    for (int length : {4091, 5000}) {
      rig.warnings.clear();
      Edit(row.edit)->setText(QString(length, 'a'));
      rig.PressExpectingNothing(&page, row.button);
      EXPECT_EQ(rig.warnings, QStringList{"Wraning|String exceeds length limit"});
    }
  }
}

// With room enough, the length field still has to count the text.
TEST(GprsCommand, ATextTheLengthFieldCannotCountIsRefused) {
  // The 1 << 17 byte buffer is far larger than the text needs, so only the two-byte count can stop
  // it. 0xFFFE bytes plus the letter give FF FF, the largest count, and the command is that text
  // plus six bytes.
  pages::PageCommandBuffer roomy(1 << 17);
  const std::string longest(0xFFFE, 'a');
  ASSERT_TRUE(roomy.holder().SetGprsApnUsername(longest.c_str()));
  EXPECT_EQ(roomy.Bytes().size(), 0xFFFE + 6);
  EXPECT_EQ(roomy.Bytes().left(6), Hex("1F 28 67 FF FF 55"));

  pages::PageCommandBuffer again(1 << 17);
  // 0xFFFF bytes would need a count of 0x10000, so the call returns false and leaves the buffer
  // empty.
  EXPECT_FALSE(again.holder().SetGprsApnUsername(std::string(0xFFFF, 'a').c_str()));
  EXPECT_TRUE(again.Bytes().isEmpty());
}

// Only the password is checked against the file's text. The trailing space of the APN name must
// survive the round trip.
TEST_F(GprsPage, WhatIsSavedLoadsBackAndThePasswordNotInClear) {
  Edit("lineEditGprsApnName")->setText("internet ");
  Edit("lineEditGprsApnUsername")->setText("shop");
  Edit("lineEditGprsApnPassword")->setText("apn-Secret-9");
  page.saveSettings(rig.Store().get());
  const std::string stored = rig.StoreFileText();
  EXPECT_EQ(stored.find("apn-Secret-9"), std::string::npos) << stored;
  EXPECT_NE(stored.find("[Gprs]"), std::string::npos) << stored;

  FrameGprs again;
  again.loadSettings(rig.Store().get());
  EXPECT_EQ(again.findChild<QLineEdit*>("lineEditGprsApnName")->text(), "internet ");
  EXPECT_EQ(again.findChild<QLineEdit*>("lineEditGprsApnUsername")->text(), "shop");
  EXPECT_EQ(again.findChild<QLineEdit*>("lineEditGprsApnPassword")->text(), "apn-Secret-9");
}

// PrinterReceived gives what reached the printer's end of the port. Nothing is typed first, so
// these are the default CMNET command's bytes.
TEST_F(GprsPage, TheNameReachesThePrinter) {
  rig.Press(&page, "btnGprsSetApnName");
  EXPECT_EQ(rig.PrinterReceived(), Hex("1F 28 67 06 00 4E 43 4D 4E 45 54"));
}

}  // namespace
