// The black-mark page: its four remembered lengths and the bytes of its
// eight buttons.
#include "FrameBlackmarker.h"
#include "PageRequests.h"

#include <QLineEdit>

using namespace tooltest;

namespace {

class BlackMarkPage : public PageRequests {
 protected:
  // Loading before any test runs means the fields show whatever the store holds, or the page's
  // defaults when it is empty, and the first test relies on that.
  BlackMarkPage() { page.loadSettings(&Store()); }
  // Looks a line edit up by its object name on the page the fixture owns.
  QLineEdit* Edit(const char* name) { return Find<QLineEdit>(&page, name); }

  FrameBlackmarker page;
};

TEST_F(BlackMarkPage, FirstStartSendsTheDefaultsTopToBottom) {
  EXPECT_EQ(Edit("lineEditBlackMarkerSearchDistance")->text(), "300");
  EXPECT_EQ(Edit("lineEditBlackMarkerWidth")->text(), "35");
  EXPECT_EQ(Edit("lineEditCutPositionOffsetToBlackMarker")->text(), "0");
  EXPECT_EQ(Edit("lineEditPrintPositionOffsetToBlackMarker")->text(), "0");
  for (const char* button :
       {"btnSetBlackMarkerSearchDistance", "btnSetBlackMarkerWidth",
        "btnSetCutPositionOffsetToBlackMarker", "btnSetPrintPositionOffsetToBlackMarker"})
    Click(&page, button);
  // There is one write per click, in click order, so writes[i] matches the i-th button of the loop
  // above.
  ASSERT_EQ(writes.size(), 4);
  // Search distance goes out as millimetres times 8, low byte first: 300 × 8 = 2400 = 0x0960,
  // hence 60 09. The width traces the same way: 35 × 8 = 280 = 0x0118.
  EXPECT_EQ(Hex(writes[0]), "1F 1B 1F 81 04 05 06 60 09");  // 2400 dots
  EXPECT_EQ(Hex(writes[1]), "1F 1B 1F 82 04 05 06 18 01");  // 280 dots
  // The two offset commands differ only in the byte after 04 00, 02 for cut and 01 for print. A
  // zero offset gives a zero sign byte and a zero magnitude.
  EXPECT_EQ(Hex(writes[2]), "1D 28 46 04 00 02 00 00 00");
  EXPECT_EQ(Hex(writes[3]), "1D 28 46 04 00 01 00 00 00");
}

TEST_F(BlackMarkPage, FixedCommandsWhateverTheFieldsHold) {
  // Every length field gets a value that the four fixed buttons must ignore, so any use of the
  // fields would change their bytes.
  for (const char* name :
       {"lineEditBlackMarkerSearchDistance", "lineEditBlackMarkerWidth",
        "lineEditCutPositionOffsetToBlackMarker", "lineEditPrintPositionOffsetToBlackMarker"})
    Edit(name)->setText("-77");
  const std::pair<const char*, const char*> cases[] = {
      {"btnEnableBlackMarkerMode", "1F 1B 1F 80 04 05 06 44"},
      {"btnDisableBlackMarkerMode", "1F 1B 1F 80 04 05 06 66"},
      {"btnTestCut", "1D 56 00"},
      {"btnTestPrint", "1D 0C 1B 61 01 48 45 4C 4C 4F 20 57 4F 52 4C 44 21 0A 1B 61 00 0C"},
  };
  for (const auto& [button, bytes] : cases) {
    Click(&page, button);
    EXPECT_EQ(TakeOne(), bytes) << button;
  }
}

// Offsets go out as a sign byte (01 for negative) and then the magnitude of mm × 8, low byte
// first: −3 gives −24, so 01 18 00, and 5 gives 40, so 00 28 00. The search distance instead
// carries the two's-complement low 16 bits, so −1 × 8 = −8 becomes F8 FF. Text is trimmed and may
// carry a plus sign: " +4 " is 32, sent as 20 00.
TEST_F(BlackMarkPage, MillimetresBecomeDotsInSixteenBits) {
  struct Case {
    const char* button;
    const char* field;
    const char* text;
    // For 2147483647, 2147483647 × 8 = 0x3FFFFFFF8 keeps F8 FF. −2147483648 × 8 has a magnitude of
    // 0x400000000, whose low 16 bits are zero, so only the sign byte 01 is left.
    const char* bytes;
  } cases[] = {
      {"btnSetCutPositionOffsetToBlackMarker", "lineEditCutPositionOffsetToBlackMarker", "-3",
       "1D 28 46 04 00 02 01 18 00"},
      {"btnSetPrintPositionOffsetToBlackMarker", "lineEditPrintPositionOffsetToBlackMarker", "-3",
       "1D 28 46 04 00 01 01 18 00"},
      {"btnSetCutPositionOffsetToBlackMarker", "lineEditCutPositionOffsetToBlackMarker", "5",
       "1D 28 46 04 00 02 00 28 00"},
      {"btnSetBlackMarkerSearchDistance", "lineEditBlackMarkerSearchDistance", "-1",
       "1F 1B 1F 81 04 05 06 F8 FF"},
      {"btnSetBlackMarkerSearchDistance", "lineEditBlackMarkerSearchDistance", "10",
       "1F 1B 1F 81 04 05 06 50 00"},
      {"btnSetBlackMarkerWidth", "lineEditBlackMarkerWidth", " +4 ", "1F 1B 1F 82 04 05 06 20 00"},
      // 65536 dots: only the low 16 bits go out.
      {"btnSetBlackMarkerSearchDistance", "lineEditBlackMarkerSearchDistance", "8192",
       "1F 1B 1F 81 04 05 06 00 00"},
      {"btnSetCutPositionOffsetToBlackMarker", "lineEditCutPositionOffsetToBlackMarker", "8192",
       "1D 28 46 04 00 02 00 00 00"},
      {"btnSetPrintPositionOffsetToBlackMarker", "lineEditPrintPositionOffsetToBlackMarker",
       "-8192", "1D 28 46 04 00 01 01 00 00"},
      // The largest numbers a field takes, times 8, beyond 32 bits.
      {"btnSetBlackMarkerSearchDistance", "lineEditBlackMarkerSearchDistance", "2147483647",
       "1F 1B 1F 81 04 05 06 F8 FF"},
      {"btnSetCutPositionOffsetToBlackMarker", "lineEditCutPositionOffsetToBlackMarker",
       "-2147483648", "1D 28 46 04 00 02 01 00 00"},
      {"btnSetPrintPositionOffsetToBlackMarker", "lineEditPrintPositionOffsetToBlackMarker",
       "2147483647", "1D 28 46 04 00 01 00 F8 FF"},
      // Not an integer: 0.
      {"btnSetBlackMarkerSearchDistance", "lineEditBlackMarkerSearchDistance", "12.5",
       "1F 1B 1F 81 04 05 06 00 00"},
      {"btnSetBlackMarkerWidth", "lineEditBlackMarkerWidth", "abc", "1F 1B 1F 82 04 05 06 00 00"},
      {"btnSetCutPositionOffsetToBlackMarker", "lineEditCutPositionOffsetToBlackMarker", "",
       "1D 28 46 04 00 02 00 00 00"},
      {"btnSetPrintPositionOffsetToBlackMarker", "lineEditPrintPositionOffsetToBlackMarker", "-2.5",
       "1D 28 46 04 00 01 00 00 00"},
  };
  // Each field is set again before its click, so no case inherits a value from the one before, and
  // a failure names the field and its text.
  for (const Case& c : cases) {
    Edit(c.field)->setText(c.text);
    Click(&page, c.button);
    EXPECT_EQ(TakeOne(), c.bytes) << c.field << " = " << c.text;
  }
}

// Values are saved as each field's raw text, not as parsed numbers, so "4 mm" and the empty print
// offset must come back unchanged.
TEST_F(BlackMarkPage, WhatIsSavedLoadsBack) {
  Edit("lineEditBlackMarkerSearchDistance")->setText("120");
  Edit("lineEditBlackMarkerWidth")->setText("4 mm");
  Edit("lineEditCutPositionOffsetToBlackMarker")->setText("-3");
  Edit("lineEditPrintPositionOffsetToBlackMarker")->setText("");
  page.saveSettings(&Store());
  const QByteArray text = StoreFileText();
  EXPECT_TRUE(text.contains("[FrameBlackmarker]")) << text.constData();
  EXPECT_TRUE(text.contains("lineEditBlackMarkerWidth=4 mm")) << text.constData();

  // A second page reading the same store must show every field exactly as the first page holds it.
  FrameBlackmarker again;
  again.loadSettings(&Store());
  for (const char* name :
       {"lineEditBlackMarkerSearchDistance", "lineEditBlackMarkerWidth",
        "lineEditCutPositionOffsetToBlackMarker", "lineEditPrintPositionOffsetToBlackMarker"})
    EXPECT_EQ(again.findChild<QLineEdit*>(name)->text(), Edit(name)->text()) << name;
}

// WrittenToPort gives what actually reached the port, so both commands appear back to back, in
// click order, with nothing between them.
TEST_F(BlackMarkPage, TheCommandsReachThePort) {
  Click(&page, "btnEnableBlackMarkerMode");
  Click(&page, "btnTestCut");
  EXPECT_EQ(Hex(WrittenToPort()), "1F 1B 1F 80 04 05 06 44 1D 56 00");
}

}  // namespace
