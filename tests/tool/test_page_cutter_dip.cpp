// The cutter and DIP-switch pages: what they remember and the raw commands
// their buttons send.
#include "FrameCutter.h"
#include "FrameDIP.h"
#include "PageRequests.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

using namespace tooltest;

namespace {

// The fixture wraps a fresh FrameCutter loaded from the fixture's store, so every test starts from
// the defaults.
class CutterPage : public PageRequests {
 protected:
  CutterPage() { page.loadSettings(&Store()); }
  QLineEdit* Edit(const char* name) { return Find<QLineEdit>(&page, name); }
  QComboBox* Wait() { return Find<QComboBox>(&page, "comboBoxAutoAppendCutFunctionMaxWaitSecs"); }
  // Fills the three step fields with raw text and leaves all parsing to the page.
  void Steps(const char* home, const char* full, const char* half) {
    Edit("lineEditHomeSteps")->setText(home);
    Edit("lineEditFullCutSteps")->setText(full);
    Edit("lineEditHalfCutSteps")->setText(half);
  }

  FrameCutter page;
};

TEST_F(CutterPage, FirstStartHasEmptyStepsAndNoAutomaticCut) {
  for (const char* name : {"lineEditHomeSteps", "lineEditFullCutSteps", "lineEditHalfCutSteps"})
    EXPECT_EQ(Edit(name)->text(), "") << name;
  EXPECT_EQ(Wait()->currentText(), "Disable");
  Click(&page, "btnSetCutterSteps");
  // Empty step fields each become three zero bytes after the five-byte prefix. The disabled wait
  // sends 00 and then a zero two-byte time.
  EXPECT_EQ(TakeOne(), "1F 28 43 09 00 00 00 00 00 00 00 00 00 00");
  Click(&page, "btnSetAutoAppendCutFunctionMaxWaitSecs");
  EXPECT_EQ(TakeOne(), "1F 28 11 04 00 02 00 00 00");
}

// Each count takes three bytes, high byte first, in home, full, half order: 100 = 00 00 64, 200 =
// 00 00 C8, 300 = 00 01 2C. Only the low 24 bits stay, so 16777216 becomes 00 00 00 and −1 becomes
// FF FF FF. Text that is not an integer gives zero, and spaces around the digits are accepted.
TEST_F(CutterPage, StepCountsAreSentAsTwentyFourBitsHighByteFirst) {
  struct Case {
    const char *home, *full, *half, *bytes;
  } cases[] = {
      {"100", "200", "300", "1F 28 43 09 00 00 00 64 00 00 C8 00 01 2C"},
      {"16777216", "-1", " 7 ", "1F 28 43 09 00 00 00 00 FF FF FF 00 00 07"},
      {"abc", "1.5", "", "1F 28 43 09 00 00 00 00 00 00 00 00 00 00"},
      {"2147483647", "-2147483648", "65536", "1F 28 43 09 00 FF FF FF 00 00 00 01 00 00"},
  };
  // In the last case 2147483647 keeps FF FF FF, −2147483648 = 0x80000000 keeps 00 00 00, and 65536
  // = 0x010000 gives 01 00 00.
  for (const Case& c : cases) {
    Steps(c.home, c.full, c.half);
    Click(&page, "btnSetCutterSteps");
    EXPECT_EQ(TakeOne(), c.bytes) << c.home << " " << c.full << " " << c.half;
  }
}

TEST_F(CutterPage, FeedbackAndAutomaticCutCommands) {
  Click(&page, "btnDisableCutFeedBackFunction");
  // Only the last byte separates disable (00) from enable (02).
  EXPECT_EQ(TakeOne(), "1F 28 11 02 00 01 00");
  Click(&page, "btnEnableCutFeedBackFunction");
  EXPECT_EQ(TakeOne(), "1F 28 11 02 00 01 02");

  // An index n above 0 sends 01 and then n × 500 milliseconds, low byte first: 1 gives 500 =
  // 0x01F4 (F4 01), and 4 gives 2000 = 0x07D0 (D0 07). Index 0 and no selection (−1) both send 00
  // 00 00.
  const std::pair<int, const char*> waits[] = {
      {0, "1F 28 11 04 00 02 00 00 00"}, {1, "1F 28 11 04 00 02 01 F4 01"},
      {2, "1F 28 11 04 00 02 01 E8 03"}, {3, "1F 28 11 04 00 02 01 DC 05"},
      {4, "1F 28 11 04 00 02 01 D0 07"}, {-1, "1F 28 11 04 00 02 00 00 00"},
  };
  // The table above assumes exactly five items, so the count is pinned before the loop.
  ASSERT_EQ(Wait()->count(), 5);
  for (const auto& [index, bytes] : waits) {
    Wait()->setCurrentIndex(index);
    Click(&page, "btnSetAutoAppendCutFunctionMaxWaitSecs");
    EXPECT_EQ(TakeOne(), bytes) << Wait()->currentText().toStdString();
  }
}

TEST_F(CutterPage, WhatIsSavedLoadsBack) {
  Steps("100", "x", "");
  Wait()->setCurrentIndex(3);
  page.saveSettings(&Store());
  // The drop-down is saved by its index, not by its text.
  EXPECT_TRUE(StoreFileText().contains("comboBoxAutoAppendCutFunctionMaxWaitSecs=3"));

  FrameCutter again;
  again.loadSettings(&Store());
  EXPECT_EQ(again.findChild<QLineEdit*>("lineEditHomeSteps")->text(), "100");
  EXPECT_EQ(again.findChild<QLineEdit*>("lineEditFullCutSteps")->text(), "x");
  EXPECT_EQ(again.findChild<QLineEdit*>("lineEditHalfCutSteps")->text(), "");
  // Index 3 reads back as 1.5 seconds, which matches 3 × 500 ms.
  EXPECT_EQ(again.findChild<QComboBox*>("comboBoxAutoAppendCutFunctionMaxWaitSecs")->currentText(),
            "Max wait 1.5 seconds");

  // A stored index past the last item leaves the drop-down with no current item, rather than
  // keeping index 3.
  Store().setValue("FrameCutter/comboBoxAutoAppendCutFunctionMaxWaitSecs", 9);
  again.loadSettings(&Store());
  EXPECT_EQ(again.findChild<QComboBox*>("comboBoxAutoAppendCutFunctionMaxWaitSecs")->currentIndex(),
            -1);
}

// The fixture wraps a FrameDIP whose sixteen check boxes are reached by bank (1 to 2) and switch
// (1 to 8).
class DipPage : public PageRequests {
 protected:
  DipPage() { page.loadSettings(&Store()); }
  QCheckBox* Switch(int bank, int sw) {
    // The QByteArray is kept in a local so the pointer from constData stays valid for the lookup.
    const QByteArray name = QString("checkBox_614_DIP%1_%2").arg(bank).arg(sw).toLatin1();
    return Find<QCheckBox>(&page, name.constData());
  }
  void SetAll(bool on) {
    for (int bank = 1; bank <= 2; ++bank)
      for (int sw = 1; sw <= 8; ++sw) Switch(bank, sw)->setChecked(on);
  }

  FrameDIP page;
};

TEST_F(DipPage, FirstStartSendsTheFactorySwitches) {
  const bool dip1[8] = {false, true, true, true, false, true, true, true};
  for (int sw = 1; sw <= 8; ++sw) {
    EXPECT_EQ(Switch(1, sw)->isChecked(), dip1[sw - 1]) << sw;
    EXPECT_FALSE(Switch(2, sw)->isChecked()) << sw;
  }
  Click(&page, "btnSet614DIPSwitch");
  // After the seven-byte prefix, each bank sends eight ASCII characters, '1' for on and '0' for
  // off, from switch 8 down to switch 1, with 0A between the banks. The factory bank 1, with
  // switches 2–4 and 6–8 on, thus reads 1 1 1 0 1 1 1 0. The length 13 00 is 19 = 2 + 8 + 1 + 8.
  EXPECT_EQ(TakeOne(), "1D 28 45 13 00 03 09 31 31 31 30 31 31 31 30 0A 30 30 30 30 30 30 30 30");
}

TEST_F(DipPage, SwitchEightComesFirstInEachBank) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, int>> on;
    const char* bytes;
  } cases[] = {
      {"DIP-2 switch 1",
       {{2, 1}},
       "1D 28 45 13 00 03 09 30 30 30 30 30 30 30 30 0A 30 30 30 30 30 30 30 31"},
      {"DIP-1 switch 8",
       {{1, 8}},
       "1D 28 45 13 00 03 09 31 30 30 30 30 30 30 30 0A 30 30 30 30 30 30 30 30"},
      {"DIP-1 switch 1, DIP-2 switch 8",
       {{1, 1}, {2, 8}},
       "1D 28 45 13 00 03 09 30 30 30 30 30 30 30 31 0A 31 30 30 30 30 30 30 30"},
      {"none", {}, "1D 28 45 13 00 03 09 30 30 30 30 30 30 30 30 0A 30 30 30 30 30 30 30 30"},
  };
  for (const Case& c : cases) {
    // Every switch is cleared first, so only the listed ones are on.
    SetAll(false);
    for (auto [bank, sw] : c.on) Switch(bank, sw)->setChecked(true);
    Click(&page, "btnSet614DIPSwitch");
    EXPECT_EQ(TakeOne(), c.bytes) << c.what;
  }
  SetAll(true);
  Click(&page, "btnSet614DIPSwitch");
  EXPECT_EQ(TakeOne(), "1D 28 45 13 00 03 09 31 31 31 31 31 31 31 31 0A 31 31 31 31 31 31 31 31");
}

TEST_F(DipPage, WhatIsSavedLoadsBackAndReachesThePort) {
  SetAll(false);
  Switch(1, 3)->setChecked(true);
  Switch(2, 6)->setChecked(true);
  page.saveSettings(&Store());
  const QByteArray text = StoreFileText();
  // Each switch is saved as true or false, including the ones that are off.
  EXPECT_TRUE(text.contains("checkBox_614_DIP1_3=true")) << text.constData();
  EXPECT_TRUE(text.contains("checkBox_614_DIP1_2=false")) << text.constData();

  FrameDIP again;
  again.loadSettings(&Store());
  for (int bank = 1; bank <= 2; ++bank)
    for (int sw = 1; sw <= 8; ++sw) {
      const QString name = QString("checkBox_614_DIP%1_%2").arg(bank).arg(sw);
      EXPECT_EQ(again.findChild<QCheckBox*>(name)->isChecked(),
                (bank == 1 && sw == 3) || (bank == 2 && sw == 6))
          << name.toStdString();
    }
  // Clicking the loaded copy shows that the restored switches reach the port: bank 1 switch 3 is
  // that bank's sixth character, and bank 2 switch 6 is the third.
  again.findChild<QAbstractButton*>("btnSet614DIPSwitch")->click();
  EXPECT_EQ(Hex(WrittenToPort()),
            "1D 28 45 13 00 03 09 30 30 30 30 30 31 30 30 0A 30 30 31 30 30 30 30 30");
}

}  // namespace
