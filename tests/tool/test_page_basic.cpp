// The basic page: its lists and remembered fields, the basic parameters as a
// settings packet followed by a device packet, and the print width.
#include "FrameBasic.h"
#include "PageRig.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include <functional>
#include <iterator>

using namespace tooltest;

namespace {

// The first start's 45 bytes, as the printer's documentation of the two
// packets gives them.
const char kFirstStartBasic[] =
    "1F 28 0F 0C 00 1F 73 01 00 00 00 00 01 FD 00 00 91 "
    "03 FF 60 00 00 00 00 00 10 00 8C 59 00 00 25 80 FD 01 00 00 00 00 00 00 C8 00 C8 00";

using BasicPage = PageTest<FrameBasic>;

// Each language entry carries in parentheses the code it sends, e.g. Iran(10) gives 0A. The baud
// list is not sorted, and its index is what goes into the packet, so inserting or reordering
// entries changes the bytes sent.
TEST_F(BasicPage, ListsInTheirOrder) {
  const QStringList language = Items("comboBoxLanguage");
  ASSERT_EQ(language.size(), 50);
  EXPECT_EQ(language[0], QString::fromUtf8("简体中文(255)"));
  EXPECT_EQ(language[1], QString::fromUtf8("繁體中文(254)"));
  EXPECT_EQ(language[2], "UTF - 8(253)");
  EXPECT_EQ(language[4], "EUC - KR[Korean](251)");
  EXPECT_EQ(language[5], "CP437[U.S.A., Standard Europe](0)");
  EXPECT_EQ(language[15], "Iran(10)");
  EXPECT_EQ(language[16], "CP862[Hebrew](15)");
  EXPECT_EQ(language[20], "CP858 Multilingual Latin I + Euro)(19)");
  EXPECT_EQ(language[49], "Other(Vietnam)(48)");

  EXPECT_EQ(Items("comboBoxComBaudrate"),
            QString("4800,9600,19200,38400,57600,115200,230400,256000,500000,750000,1125000,"
                    "1500000,460800,921600,1200,2400")
                .split(','));
  EXPECT_EQ(Items("comboBoxComParity"), (QStringList{"NONE", "ODD", "EVEN"}));
  EXPECT_EQ(Items("comboBoxFontType"),
            (QStringList{"FONT-A (12x24)", "FONT-B (9x24)", "FONT-C (9x17)", "FONT-D (8x16)"}));
  EXPECT_EQ(Items("comboBoxDensity"), (QStringList{"Light", "Normal", "Dark"}));
  EXPECT_EQ(Items("comboBoxCharsPerLine"), (QStringList{"48", "42"}));
  EXPECT_EQ(Items("comboBoxLineFeed"), (QStringList{"LF (0x0A)", "CR (0x0D)"}));
  EXPECT_EQ(Items("comboBoxDPI"), (QStringList{"203", "300"}));
  EXPECT_EQ(Items("comboBoxPaperRollAlignment"), (QStringList{"Left", "Center", "Right"}));
  // No combo is editable, so setCurrentText in later tests can only select an existing entry.
  for (QComboBox* combo : page->findChildren<QComboBox*>()) EXPECT_FALSE(combo->isEditable());
}

// These defaults are what produce kFirstStartBasic.
TEST_F(BasicPage, FirstStartShowsTheDefaults) {
  EXPECT_EQ(Combo("comboBoxLanguage")->currentText(), "UTF - 8(253)");
  EXPECT_EQ(Combo("comboBoxComBaudrate")->currentText(), "9600");
  EXPECT_EQ(Combo("comboBoxComParity")->currentText(), "NONE");
  EXPECT_EQ(Combo("comboBoxFontType")->currentText(), "FONT-A (12x24)");
  EXPECT_EQ(Combo("comboBoxDensity")->currentText(), "Normal");
  EXPECT_EQ(Combo("comboBoxCharsPerLine")->currentText(), "48");
  for (const char* box : {"checkBoxBuzzer", "checkBoxDrawer", "checkBoxCutter"}) {
    EXPECT_TRUE(Find<QCheckBox>(box)->isChecked()) << box;
    // The three check boxes are laid out right to left.
    EXPECT_EQ(Find<QCheckBox>(box)->layoutDirection(), Qt::RightToLeft) << box;
  }
  EXPECT_EQ(Combo("comboBoxLineFeed")->currentText(), "LF (0x0A)");
  EXPECT_EQ(Edit("lineEditIdleTime")->text(), "0");
  EXPECT_EQ(Edit("lineEditPowerOffTime")->text(), "0");
  EXPECT_EQ(Edit("lineEditMaxFeedLength")->text(), "200");
  EXPECT_EQ(Edit("lineEditPageLength")->text(), "200");
  EXPECT_EQ(Combo("comboBoxDPI")->currentText(), "203");
  EXPECT_EQ(Edit("lineEditPrintWidth")->text(), "48");
  EXPECT_EQ(Combo("comboBoxPaperRollAlignment")->currentText(), "Center");
  // Centre is the default alignment, so both margin rows start hidden.
  for (const char* hidden :
       {"labelLeftMargin", "lineEditLeftMargin", "labelRightMargin", "lineEditRightMargin"})
    EXPECT_TRUE(Find<QWidget>(hidden)->isHidden()) << hidden;
}

TEST_F(BasicPage, WhatIsSavedLoadsBackUnderItsKeys) {
  Combo("comboBoxLanguage")->setCurrentIndex(15);
  Combo("comboBoxComBaudrate")->setCurrentIndex(5);
  Combo("comboBoxComParity")->setCurrentIndex(2);
  Combo("comboBoxFontType")->setCurrentIndex(3);
  Combo("comboBoxDensity")->setCurrentIndex(0);
  Combo("comboBoxCharsPerLine")->setCurrentIndex(1);
  Find<QCheckBox>("checkBoxDrawer")->setChecked(false);
  Combo("comboBoxLineFeed")->setCurrentIndex(1);
  Edit("lineEditIdleTime")->setText("30");
  Edit("lineEditPowerOffTime")->setText("600");
  Edit("lineEditMaxFeedLength")->setText("abc");
  Edit("lineEditPageLength")->setText("150");
  Combo("comboBoxDPI")->setCurrentIndex(1);
  Edit("lineEditPrintWidth")->setText("72");
  Combo("comboBoxPaperRollAlignment")->setCurrentIndex(2);
  Edit("lineEditLeftMargin")->setText("3");
  Edit("lineEditRightMargin")->setText("4");
  {
    auto store = rig.Store();
    page->saveSettings(store.get());
  }

  auto store = rig.Store();
  // Language, baud, chars per line and DPI are stored as item text. Parity, font, density, line
  // feed and alignment are stored as indices. Edits keep their text unchecked, even "abc".
  const std::pair<const char*, QVariant> stored[] = {
      {"FrameBasic/Language", "Iran(10)"},
      {"FrameBasic/ComBaudrate", "115200"},
      {"FrameBasic/ComParity", 2},
      {"FrameBasic/FontType", 3},
      {"FrameBasic/Density", 0},
      {"FrameBasic/CharsPerLine", "42"},
      {"FrameBasic/Buzzer", true},
      {"FrameBasic/Drawer", false},
      {"FrameBasic/Cutter", true},
      {"FrameBasic/comboBoxLineFeed", 1},
      {"FrameBasic/lineEditIdleTime", "30"},
      {"FrameBasic/lineEditPowerOffTime", "600"},
      {"FrameBasic/lineEditMaxFeedLength", "abc"},
      {"FrameBasic/lineEditPageLength", "150"},
      {"FrameBasic/comboBoxDPI", "300"},
      {"FrameBasic/lineEditPrintWidth", "72"},
      {"FrameBasic/comboBoxPaperRollAlignment", 2},
      {"FrameBasic/lineEditLeftMargin", "3"},
      {"FrameBasic/lineEditRightMargin", "4"},
  };
  // Exactly these 19 keys are written, nothing more.
  EXPECT_EQ(store->allKeys().size(), int(std::size(stored)));
  for (const auto& [key, value] : stored)
    EXPECT_EQ(store->value(key).toString(), value.toString()) << key;

  FrameBasic again;
  again.loadSettings(store.get());
  auto combo = [&](const char* n) { return again.findChild<QComboBox*>(n); };
  auto edit = [&](const char* n) { return again.findChild<QLineEdit*>(n); };
  EXPECT_EQ(combo("comboBoxLanguage")->currentIndex(), 15);
  EXPECT_EQ(combo("comboBoxComBaudrate")->currentIndex(), 5);
  EXPECT_EQ(combo("comboBoxComParity")->currentIndex(), 2);
  EXPECT_EQ(combo("comboBoxFontType")->currentIndex(), 3);
  EXPECT_EQ(combo("comboBoxDensity")->currentIndex(), 0);
  EXPECT_EQ(combo("comboBoxCharsPerLine")->currentIndex(), 1);
  EXPECT_FALSE(again.findChild<QCheckBox*>("checkBoxDrawer")->isChecked());
  EXPECT_TRUE(again.findChild<QCheckBox*>("checkBoxBuzzer")->isChecked());
  EXPECT_EQ(combo("comboBoxLineFeed")->currentIndex(), 1);
  EXPECT_EQ(edit("lineEditIdleTime")->text(), "30");
  EXPECT_EQ(edit("lineEditPowerOffTime")->text(), "600");
  EXPECT_EQ(edit("lineEditMaxFeedLength")->text(), "abc");
  EXPECT_EQ(edit("lineEditPageLength")->text(), "150");
  EXPECT_EQ(combo("comboBoxDPI")->currentIndex(), 1);
  EXPECT_EQ(edit("lineEditPrintWidth")->text(), "72");
  EXPECT_EQ(combo("comboBoxPaperRollAlignment")->currentIndex(), 2);
  EXPECT_EQ(edit("lineEditLeftMargin")->text(), "3");
  EXPECT_EQ(edit("lineEditRightMargin")->text(), "4");
}

// Stored texts must equal an item exactly: "9601", " 300" or a change of case match nothing. Such
// a key leaves its combo as it was before loading, so the language stays at index 0 instead of the
// first-start UTF - 8.
TEST_F(BasicPage, StoredTextsMatchItemsExactlyOrChangeNothing) {
  auto store = rig.Store();
  store->setValue("FrameBasic/ComBaudrate", "9601");
  store->setValue("FrameBasic/CharsPerLine", "42");
  store->setValue("FrameBasic/comboBoxDPI", " 300");
  store->setValue("FrameBasic/Language", "utf - 8(253)");
  FrameBasic fresh;
  fresh.loadSettings(store.get());
  EXPECT_EQ(fresh.findChild<QComboBox*>("comboBoxComBaudrate")->currentText(), "9600");
  EXPECT_EQ(fresh.findChild<QComboBox*>("comboBoxCharsPerLine")->currentText(), "42");
  EXPECT_EQ(fresh.findChild<QComboBox*>("comboBoxDPI")->currentText(), "203");
  // The list as built: its first entry.
  EXPECT_EQ(fresh.findChild<QComboBox*>("comboBoxLanguage")->currentIndex(), 0);
}

// Both packets go in one request of 45 bytes, and the worker writes those same bytes to the port.
TEST_F(BasicPage, FirstStartSendsBothPacketsInOneRequest) {
  const QByteArray sent = Sent("btnSetBasicParameters");
  EXPECT_EQ(Hex(sent), kFirstStartBasic);
  // The request goes to the port form's port, and the worker writes it there.
  EXPECT_EQ(rig.WrittenToPort(), sent);
}

TEST_F(BasicPage, EachFieldLandsInItsByte) {
  // Offsets in the 45 bytes: settings payload from 5 (11 bytes, its XOR at
  // 16), device data from 29 (16 bytes, its XOR at 28).
  struct Case {
    const char* what;
    std::function<void(BasicPage&)> set;
    std::vector<std::pair<int, const char*>> bytes;  // offset, hex bytes from there
  } cases[] = {
      {"cutter unused", [](BasicPage& t) { t.Find<QCheckBox>("checkBoxCutter")->setChecked(false); },
       {{8, "01 00 00"}}},
      {"buzzer unused", [](BasicPage& t) { t.Find<QCheckBox>("checkBoxBuzzer")->setChecked(false); },
       {{8, "00 01 00"}}},
      {"drawer unused", [](BasicPage& t) { t.Find<QCheckBox>("checkBoxDrawer")->setChecked(false); },
       {{8, "00 00 01"}}},
      {"115200 baud", [](BasicPage& t) { t.Combo("comboBoxComBaudrate")->setCurrentIndex(5); },
       {{7, "05"}, {29, "00 01 C2 00"}}},
      {"1500000 baud", [](BasicPage& t) { t.Combo("comboBoxComBaudrate")->setCurrentIndex(11); },
       {{7, "0B"}, {29, "00 16 E3 60"}}},
      {"Iran", [](BasicPage& t) { t.Combo("comboBoxLanguage")->setCurrentIndex(15); },
       {{13, "0A"}, {33, "0A"}}},
      {"CP862 after Iran", [](BasicPage& t) { t.Combo("comboBoxLanguage")->setCurrentIndex(16); },
       {{13, "0F"}, {33, "0F"}}},
      {"simplified Chinese", [](BasicPage& t) { t.Combo("comboBoxLanguage")->setCurrentIndex(0); },
       {{13, "FF"}, {33, "FF"}}},
      {"parity, font, density, chars per line",
       [](BasicPage& t) {
         // These four choices are checked only together, through bytes 11 to 15 and 34 to 36.
         t.Combo("comboBoxComParity")->setCurrentIndex(2);
         t.Combo("comboBoxFontType")->setCurrentIndex(3);
         t.Combo("comboBoxDensity")->setCurrentIndex(2);
         t.Combo("comboBoxCharsPerLine")->setCurrentIndex(1);
       },
       {{11, "01 02 FD 02 03"}, {34, "02 03 00"}}},
      {"line feed CR only in the device data",
       [](BasicPage& t) { t.Combo("comboBoxLineFeed")->setCurrentIndex(1); },
       {{5, "1F 73 01 00 00 00 00 01 FD 00 00"}, {36, "01"}}},
      {"times and lengths, little-endian",
       [](BasicPage& t) {
         // Each value is sent as two bytes little-endian from 37. 70000 keeps its low 16 bits
         // 0x1170, giving 70 11; "abc" gives 00 00; -1 gives FF FF; " 300 " is 0x012C, giving 2C
         // 01.
         t.Edit("lineEditIdleTime")->setText("70000");
         t.Edit("lineEditPowerOffTime")->setText("abc");
         t.Edit("lineEditMaxFeedLength")->setText("-1");
         t.Edit("lineEditPageLength")->setText(" 300 ");
       },
       {{37, "70 11 00 00 FF FF 2C 01"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BasicPage& self = *this;
    {
      // The store is cleared and the page reloaded, so each case starts from the first-start
      // values and changes only its own fields.
      auto store = rig.Store();
      store->clear();
      page->loadSettings(store.get());
    }
    c.set(self);
    const QByteArray sent = Sent("btnSetBasicParameters");
    ASSERT_EQ(sent.size(), 45);
    for (const auto& [offset, hex] : c.bytes) {
      // A hex string of n bytes has 3n-1 characters: "01 00 00" has 8, and (8+1)/3 = 3.
      const int n = int((std::string(hex).size() + 1) / 3);
      EXPECT_EQ(Hex(sent.mid(offset, n)), hex) << "at " << offset;
    }
    // All three XORs must be recomputed after every change: the payload's over 5..15, the device
    // header's over 17..26 and the device data's over 29..44.
    EXPECT_EQ(uint8_t(sent[16]), XorOf(sent, 5, 11)) << "settings payload XOR";
    EXPECT_EQ(uint8_t(sent[27]), XorOf(sent, 17, 10)) << "device header XOR";
    EXPECT_EQ(uint8_t(sent[28]), XorOf(sent, 29, 16)) << "device data XOR";
  }
}

// Width in dots is mm × dpi / 25.4, rounded and raised to the next even number. It goes
// little-endian after 1F 28 10 02 05 00, then come the alignment index and a two-byte margin in
// dots. The margin is positive for left, negated for right and 0 for centre; 5 mm at 203 dpi is
// 39.96, sent as 28 00 or D8 FF.
TEST_F(BasicPage, PrintWidthInEvenDotsWithTheAlignedSidesMargin) {
  struct Case {
    const char* what;
    const char* dpi;
    const char* width;
    int alignment;
    const char* left;
    const char* right;
    const char* sent;
  } cases[] = {
      // 383.62 dots round to 384.
      {"48 mm at 203 dpi, centred", "203", "48", 1, "0", "0", "1F 28 10 02 05 00 80 01 01 00 00"},
      // 639.37 rounds to 639, raised to 640.
      {"80 mm at 203 dpi", "203", "80", 1, "0", "0", "1F 28 10 02 05 00 80 02 01 00 00"},
      {"76 mm at 203 dpi", "203", "76", 1, "0", "0", "1F 28 10 02 05 00 60 02 01 00 00"},
      {"80 mm at 300 dpi", "300", "80", 1, "0", "0", "1F 28 10 02 05 00 B2 03 01 00 00"},
      {"left, 5 mm margin", "203", "48", 0, "5", "9", "1F 28 10 02 05 00 80 01 00 28 00"},
      {"right, 5 mm margin", "203", "48", 2, "9", "5", "1F 28 10 02 05 00 80 01 02 D8 FF"},
      {"centre ignores both margins", "203", "48", 1, "5", "5",
       "1F 28 10 02 05 00 80 01 01 00 00"},
      {"a fraction is no width", "203", "57.5", 1, "0", "0", "1F 28 10 02 05 00 00 00 01 00 00"},
      // 25363980083 dots, raised to ...084: only the low 16 bits go.
      {"the largest typed width", "300", "2147483647", 0, "-2147483648", "0",
       "1F 28 10 02 05 00 34 9F 00 C2 60"},
  };
  // All cases share one page; each sets all five inputs, so nothing carries over from the previous
  // case.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Combo("comboBoxDPI")->setCurrentText(c.dpi);
    Edit("lineEditPrintWidth")->setText(c.width);
    Combo("comboBoxPaperRollAlignment")->setCurrentIndex(c.alignment);
    Edit("lineEditLeftMargin")->setText(c.left);
    Edit("lineEditRightMargin")->setText(c.right);
    EXPECT_EQ(Hex(Sent("btnSetPrintWidth")), c.sent);
  }
}

// Index -1, with nothing selected, hides both margins, as centre does.
TEST_F(BasicPage, OnlyTheAlignedSideShowsItsMargin) {
  struct Case {
    int index;
    bool left, right;
  } cases[] = {{0, true, false}, {2, false, true}, {1, false, false}, {-1, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    Combo("comboBoxPaperRollAlignment")->setCurrentIndex(c.index);
    EXPECT_EQ(!Find<QLabel>("labelLeftMargin")->isHidden(), c.left);
    EXPECT_EQ(!Edit("lineEditLeftMargin")->isHidden(), c.left);
    EXPECT_EQ(!Find<QLabel>("labelRightMargin")->isHidden(), c.right);
    EXPECT_EQ(!Edit("lineEditRightMargin")->isHidden(), c.right);
  }
}

}  // namespace
