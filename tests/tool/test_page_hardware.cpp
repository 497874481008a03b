// The hardware page: its thirty remembered fields and the one 31-byte
// hardware packet that "Set" sends.
#include "FrameHardware.h"
#include "PageRequests.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include <functional>

using namespace tooltest;

namespace {

// The packet of a first start: nothing checked, every field at its default.
const char* kDefaultPacket =
    "1F 53 00 00 00 00 00 00 00 00 13 00 00 0A 04 4C 00 64 00 00 06 3E 81 F4 00 00 00 00 00 00 6B";

// The fourteen check boxes that feed the mask, used by name to clear and set them; all fourteen
// checked give the mask 00 00 3F FF, one bit each, though not in the order listed here.
const char* kChecks[] = {"chkBluetoothFunction",  "chkCutterFunction",    "chkPaperEndingFunction",
                         "chkMaxHeatDot",         "chkHeatOnTime",        "chkHeatOffTime",
                         "chkUsbFunction",        "chkCutBeep",           "chkPrintSpeed",
                         "chkPrintMode",          "chkCutMode",           "chkCoverLockMode",
                         "chkFontMaxEnlargement", "chkMotorStepDetection"};

// The fixture loads the page from the test store when it is built, so each test starts from what
// that store holds; for a first start that means the defaults.
class HardwarePage : public PageRequests {
 public:
  HardwarePage() { page.loadSettings(&Store()); }
  QLineEdit* Edit(const char* name) { return Find<QLineEdit>(&page, name); }
  QComboBox* Combo(const char* name) { return Find<QComboBox>(&page, name); }
  QCheckBox* Check(const char* name) { return Find<QCheckBox>(&page, name); }
  // Clicks Set and turns the hex text of the captured request back into bytes, so tests can read
  // single offsets: 0-1 the header, 2-5 the check-box mask, 6-29 the values and 30 the closing
  // XOR.
  QByteArray Set() {
    Click(&page, "btnSet");
    return FromHex(TakeOne().toLatin1().constData());
  }

  FrameHardware page;
};

// With an empty store, every listed combo sits on its first item and the edits hold their
// defaults, and together they give kDefaultPacket; for example, heat on 1100 is bytes 14-15, 04
// 4C.
TEST_F(HardwarePage, FirstStartShowsTheDefaultsAndSendsTheirPacket) {
  for (const char* check : kChecks) EXPECT_FALSE(Check(check)->isChecked()) << check;
  for (const char* combo : {"cbxBluetoothFunction", "cbxCutterFunction", "cbxPaperEndingFunction",
                            "cbxUsbFunction", "cbxPrintMode", "cbxCutMode", "cbxCoverLockMode",
                            "cbxFontMaxEnlargement", "cbxMotorStepDetection"})
    EXPECT_EQ(Combo(combo)->currentIndex(), 0) << combo;
  EXPECT_EQ(Combo("cbxBluetoothFunction")->currentText(), "Enable Bluetooth 2.0+4.0");
  EXPECT_EQ(Combo("cbxPrintSpeed")->currentText(), "300");
  EXPECT_EQ(Edit("lineEditMaxHeatDot")->text(), "80");
  EXPECT_EQ(Edit("lineEditHeatOnTime")->text(), "1100");
  EXPECT_EQ(Edit("lineEditHeatOffTime")->text(), "100");
  EXPECT_EQ(Edit("lineEditBeepCount")->text(), "3");
  EXPECT_EQ(Edit("lineEditBeepOnTime")->text(), "1000");
  EXPECT_EQ(Edit("lineEditBeepOffTime")->text(), "500");

  Click(&page, "btnSet");
  EXPECT_EQ(TakeOne(), kDefaultPacket);
}

// Each case clears every box, checks its own list and sends. Bytes 2-5 must match the expected
// mask while bytes 6 onward, XOR included, still match the default packet, so in these cases a
// check box changes nothing but the mask.
TEST_F(HardwarePage, TheCheckBoxesSetOnlyTheMask) {
  struct Case {
    std::vector<const char*> checked;
    const char* mask;
  } cases[] = {
      {{std::begin(kChecks), std::end(kChecks)}, "00 00 3F FF"},
      // The packet carries these two the other way round from the form.
      {{"chkCoverLockMode"}, "00 00 08 00"},
      {{"chkFontMaxEnlargement"}, "00 00 10 00"},
      {{"chkBluetoothFunction", "chkPaperEndingFunction"}, "00 00 00 21"},
      {{"chkMotorStepDetection"}, "00 00 20 00"},
  };
  for (const Case& c : cases) {
    for (const char* check : kChecks) Check(check)->setChecked(false);
    for (const char* check : c.checked) Check(check)->setChecked(true);
    QByteArray packet = Set();
    ASSERT_EQ(packet.size(), 31);
    EXPECT_EQ(Hex(packet.mid(2, 4)), c.mask) << c.checked.front();
    // The values are those of the defaults whatever is checked.
    EXPECT_EQ(Hex(packet.mid(6)), Hex(FromHex(kDefaultPacket).mid(6)));
  }
}

// Each case moves one field away from the defaults and reads the bytes at its offset. Speed is one
// byte: over 255 gives 00, and -1 wraps to FF. Heat dots are divided by eight into one byte (80
// gives 0A, 7 gives 00, -8 gives FF, 2048 gives 256 and so 00). Heat times are two big-endian
// bytes that wrap, so 65600 gives 00 40. Text that isn't a whole number gives 0, and a combo with
// no current item gives FF.
TEST_F(HardwarePage, EachFieldLandsInItsBytes) {
  struct Case {
    const char* what;
    std::function<void(HardwarePage&)> set;
    int offset;
    const char* bytes;
  } cases[] = {
      {"speed 300 is above a byte", [](auto& t) { t.Combo("cbxPrintSpeed")->setCurrentIndex(0); },
       24, "00"},
      {"speed 250", [](auto& t) { t.Combo("cbxPrintSpeed")->setCurrentIndex(1); }, 24, "FA"},
      {"typed speed 275", [](auto& t) { t.Combo("cbxPrintSpeed")->setEditText("275"); }, 24, "00"},
      {"typed speed -1", [](auto& t) { t.Combo("cbxPrintSpeed")->setEditText("-1"); }, 24, "FF"},
      {"typed speed 120 ", [](auto& t) { t.Combo("cbxPrintSpeed")->setEditText(" 120 "); }, 24,
       "78"},
      {"full cut only", [](auto& t) { t.Combo("cbxCutMode")->setCurrentIndex(2); }, 26, "66"},
      {"half cut only", [](auto& t) { t.Combo("cbxCutMode")->setCurrentIndex(1); }, 26, "68"},
      {"reversed", [](auto& t) { t.Combo("cbxCutMode")->setCurrentIndex(3); }, 26, "72"},
      {"font enlargement 8 is its index",
       [](auto& t) { t.Combo("cbxFontMaxEnlargement")->setCurrentIndex(1); }, 28, "01"},
      {"drawer mode", [](auto& t) { t.Combo("cbxCoverLockMode")->setCurrentIndex(1); }, 27, "01"},
      {"bluetooth off", [](auto& t) { t.Combo("cbxBluetoothFunction")->setCurrentIndex(3); }, 11,
       "03"},
      {"auto cut", [](auto& t) { t.Combo("cbxCutterFunction")->setCurrentIndex(2); }, 12, "02"},
      {"sensors 1+2", [](auto& t) { t.Combo("cbxPaperEndingFunction")->setCurrentIndex(3); }, 18,
       "03"},
      {"rndis", [](auto& t) { t.Combo("cbxUsbFunction")->setCurrentIndex(2); }, 19, "02"},
      {"mode 2", [](auto& t) { t.Combo("cbxPrintMode")->setCurrentIndex(2); }, 25, "02"},
      {"step detection", [](auto& t) { t.Combo("cbxMotorStepDetection")->setCurrentIndex(1); }, 29,
       "01"},
      {"no current item", [](auto& t) { t.Combo("cbxPrintMode")->setCurrentIndex(-1); }, 25, "FF"},
      {"beep fields cut to their widths",
       [](auto& t) {
         // Beep count, on time and off time share bytes 20-23, the count above two 12-bit times.
         // The defaults 3, 1000 and 500 give 06 3E 81 F4. Here 200 keeps its low seven bits (72),
         // 5000 its low twelve (0x388) and 4096 none, which gives 90 38 80 00.
         t.Edit("lineEditBeepCount")->setText("200");
         t.Edit("lineEditBeepOnTime")->setText("5000");
         t.Edit("lineEditBeepOffTime")->setText("4096");
       },
       20, "90 38 80 00"},
      {"heat dot 7", [](auto& t) { t.Edit("lineEditMaxHeatDot")->setText("7"); }, 13, "00"},
      {"heat dot -8", [](auto& t) { t.Edit("lineEditMaxHeatDot")->setText("-8"); }, 13, "FF"},
      {"heat dot 2048", [](auto& t) { t.Edit("lineEditMaxHeatDot")->setText("2048"); }, 13, "00"},
      {"heat dot abc", [](auto& t) { t.Edit("lineEditMaxHeatDot")->setText("abc"); }, 13, "00"},
      {"heat on 65600", [](auto& t) { t.Edit("lineEditHeatOnTime")->setText("65600"); }, 14,
       "00 40"},
      {"heat off 12.5", [](auto& t) { t.Edit("lineEditHeatOffTime")->setText("12.5"); }, 16,
       "00 00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    page.loadSettings(&Store());  // back to the defaults
    c.set(*this);
    QByteArray packet = Set();
    ASSERT_EQ(packet.size(), 31);
    // Reads as many bytes at the offset as the case expects, so two- and four-byte fields are
    // checked whole.
    EXPECT_EQ(Hex(packet.mid(c.offset, FromHex(c.bytes).size())), c.bytes);
    uint8_t x = 0;
    // The last byte is the XOR of bytes 11 to 29. For the defaults, 0A^04^4C^64^06^3E^81^F4 = 6B.
    // Bytes 6-10 stay outside it.
    for (int i = 11; i <= 29; ++i) x ^= uint8_t(packet[i]);
    EXPECT_EQ(uint8_t(packet[30]), x) << "the closing XOR covers the values";
  }
}

// The speed check box and the speed value are independent: clearing the box drops mask bit 0x0100,
// while the chosen 250 still goes out as FA at byte 24.
TEST_F(HardwarePage, UncheckingKeepsTheValueAndClearsOnlyItsBit) {
  Check("chkPrintSpeed")->setChecked(true);
  Combo("cbxPrintSpeed")->setCurrentIndex(1);
  QByteArray checked = Set();
  Check("chkPrintSpeed")->setChecked(false);
  QByteArray unchecked = Set();
  EXPECT_EQ(Hex(checked.mid(2, 4)), "00 00 01 00");
  EXPECT_EQ(Hex(unchecked.mid(2, 4)), "00 00 00 00");
  EXPECT_EQ(Hex(checked.mid(6)), Hex(unchecked.mid(6)));
  EXPECT_EQ(uint8_t(unchecked[24]), 0xFA);
}

// Saves odd states: a typed speed that isn't among the items, a heat time that isn't a number and
// an empty beep off time. A fresh page must load them back and send byte for byte the same packet.
TEST_F(HardwarePage, WhatIsSavedLoadsBack) {
  for (const char* check : {"chkCutBeep", "chkCoverLockMode", "chkMotorStepDetection"})
    Check(check)->setChecked(true);
  Combo("cbxCutterFunction")->setCurrentIndex(1);
  Combo("cbxCutMode")->setCurrentIndex(3);
  Combo("cbxFontMaxEnlargement")->setCurrentIndex(1);
  Combo("cbxPrintSpeed")->setEditText("275");  // not among the items
  Edit("lineEditHeatOnTime")->setText("9x");
  Edit("lineEditBeepOffTime")->setText("");
  // Saved before Set, so the reload is compared with exactly the state that produced sent.
  page.saveSettings(&Store());
  const QByteArray sent = Set();

  FrameHardware again;
  again.loadSettings(&Store());
  for (const char* check : kChecks)
    EXPECT_EQ(again.findChild<QCheckBox*>(check)->isChecked(), Check(check)->isChecked()) << check;
  EXPECT_EQ(again.findChild<QComboBox*>("cbxCutterFunction")->currentIndex(), 1);
  EXPECT_EQ(again.findChild<QComboBox*>("cbxCutMode")->currentIndex(), 3);
  EXPECT_EQ(again.findChild<QComboBox*>("cbxPrintSpeed")->currentText(), "275");
  EXPECT_EQ(again.findChild<QLineEdit*>("lineEditHeatOnTime")->text(), "9x");
  EXPECT_EQ(again.findChild<QLineEdit*>("lineEditBeepOffTime")->text(), "");
  again.findChild<QAbstractButton*>("btnSet")->click();
  EXPECT_EQ(TakeOne(), Hex(sent)) << "the reloaded page sends what the saved one did";

  // How the store holds them: states as booleans, indexes as numbers, the
  // speed as its text.
  const QByteArray text = StoreFileText();
  for (const char* line : {"chkCutBeep=true", "chkBluetoothFunction=false", "cbxCutMode=3",
                           "cbxPrintSpeed=275", "lineEditMaxHeatDot=80"})
    EXPECT_TRUE(text.contains(line)) << line << "\n" << text.constData();
}

// Index 3 lies past the USB combo's items. Loading leaves the combo at -1 instead of picking an
// item, and -1 goes out as FF at byte 19.
TEST_F(HardwarePage, AStoredIndexOutsideTheItemsLeavesNoCurrentItem) {
  Store().setValue("FrameHardware/cbxUsbFunction", 3);
  page.loadSettings(&Store());
  EXPECT_EQ(Combo("cbxUsbFunction")->currentIndex(), -1);
  EXPECT_EQ(uint8_t(Set()[19]), 0xFF);
}

// The default packet is also what the port receives, not only what the request records.
TEST_F(HardwarePage, ThePacketReachesThePort) {
  Click(&page, "btnSet");
  EXPECT_EQ(Hex(WrittenToPort()), kDefaultPacket);
}

}  // namespace
