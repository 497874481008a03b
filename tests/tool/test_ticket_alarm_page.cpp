// The received-ticket alarm page: its form, what it remembers, and the
// three alarm commands its one button sends.
#include "FrameReceivedTicketAlarm.h"
#include "PageHarness.h"

#include <QGroupBox>
#include <QLabel>
#include <gtest/gtest.h>

using namespace tooltest;

namespace {

// First start: LED, buzzer, audio.
const char kFirstStart[] =
    "1F 28 10 16 13 00 02 01 01 88 13 00 00 80 EE 36 00 64 00 00 00 E8 03 00 00"
    "1F 28 10 16 13 00 02 02 01 88 13 00 00 80 EE 36 00 F4 01 00 00 B8 0B 00 00"
    "1F 28 10 16 13 00 02 03 01 88 13 00 00 80 EE 36 00 B8 0B 00 00 B8 0B 00 00";

class TicketAlarmPage : public PageTest<FrameReceivedTicketAlarm> {
 public:
  QGroupBox* Box(const char* name) { return Get<QGroupBox>(name); }
  // Clears the harness's requests first so only this click's requests count; anything but exactly
  // one request returns an empty array, which then fails any comparison with the expected bytes.
  QByteArray Set() {
    harness.requests.clear();
    Click("btnSetReceivedTicketAlarm");
    return harness.requests.size() == 1 ? harness.requests[0] : QByteArray();
  }
};

TEST_F(TicketAlarmPage, FormAsTheUserReadsIt) {
  EXPECT_EQ(page->windowTitle(), "Ticket Alarm");
  // Each alarm is a checkable group box, titled as the user sees it.
  const std::pair<const char*, const char*> boxes[] = {
      {"groupBoxLedAlarm", "Led Alarm"},
      {"groupBoxBuzzerAlarm", "Buzzer Alarm"},
      {"groupBoxAudioAlarm", "Audio Alarm"}};
  for (const auto& [name, title] : boxes) {
    ASSERT_NE(Box(name), nullptr);
    EXPECT_EQ(Box(name)->title(), title);
    EXPECT_TRUE(Box(name)->isCheckable());
  }
  // The LED and audio labels share the caption "Alarm Startup Wait Secs"; only their names tell
  // them apart.
  const std::pair<const char*, const char*> labels[] = {
      {"labelLedAlarmStartupWaitSecs", "Alarm Startup Wait Secs"},
      {"labelLedAlarmStartedDurationSecs", "Alarm Max Duration Secs"},
      {"labelLedAlarmOnSecs", "Led On Secs"},
      {"labelLedAlarmOffSecs", "Led Off Secs"},
      {"labelBuzzerAlarmOnSecs", "Buzzer On Secs"},
      {"labelBuzzerAlarmOffSecs", "Buzzer Off Secs"},
      {"labelAudioAlarmStartupWaitSecs", "Alarm Startup Wait Secs"},
      {"labelAudioAlarmOffSecs", "Audio Off Secs"}};
  for (const auto& [name, caption] : labels) {
    auto* label = Get<QLabel>(name);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), caption);
    ASSERT_NE(label->buddy(), nullptr) << name;
    // Each label's buddy is its field: "labelLedAlarmOnSecs".mid(5) is "LedAlarmOnSecs", so the
    // buddy must be "lineEditLedAlarmOnSecs".
    EXPECT_EQ(label->buddy()->objectName(), "lineEdit" + QString(name).mid(5));
  }
  // The audio alarm has no on-time field.
  EXPECT_EQ(page->findChild<QLineEdit*>("lineEditAudioAlarmOnSecs"), nullptr);
  auto* tips = Get<QLabel>("labelTips");
  EXPECT_TRUE(tips->wordWrap());
  EXPECT_EQ(tips->text(),
            "Tips: \nPress the paper feed button, open the cover, printer has error, or detect "
            "that the paper is taken away, the alarm will be cancelled");
  // Unchecking a group greys its fields.
  Box("groupBoxBuzzerAlarm")->setChecked(false);
  EXPECT_FALSE(Edit("lineEditBuzzerAlarmOnSecs")->isEnabled());
  // Only the unchecked group greys; the LED fields stay enabled.
  EXPECT_TRUE(Edit("lineEditLedAlarmOnSecs")->isEnabled());
}

// The fields start on their defaults, and the first click sends all three commands in a single
// request.
TEST_F(TicketAlarmPage, FirstStartSendsTheDefaultAlarmsThroughTheWorker) {
  EXPECT_EQ(Edit("lineEditLedAlarmStartupWaitSecs")->text(), "5");
  EXPECT_EQ(Edit("lineEditBuzzerAlarmStartedDurationSecs")->text(), "3600");
  EXPECT_EQ(Edit("lineEditLedAlarmOnSecs")->text(), "0.1");
  EXPECT_EQ(Edit("lineEditBuzzerAlarmOnSecs")->text(), "0.5");
  EXPECT_EQ(Edit("lineEditLedAlarmOffSecs")->text(), "1");
  EXPECT_EQ(Edit("lineEditAudioAlarmOffSecs")->text(), "3");
  EXPECT_TRUE(Box("groupBoxAudioAlarm")->isChecked());

  // kFirstStart holds three 25-byte commands (LED, buzzer, audio), 75 bytes in all.
  EXPECT_EQ(Hex(Set()), Hex(kFirstStart));
  // Once the worker is done, the port file holds the same 75 bytes, so the request reached the
  // port unchanged.
  ASSERT_TRUE(harness.WaitForWorker());
  QFile port(QString::fromStdString(harness.PortFile()));
  ASSERT_TRUE(port.open(QIODevice::ReadOnly));
  EXPECT_EQ(Hex(port.readAll()), Hex(kFirstStart));
}

TEST_F(TicketAlarmPage, ADisabledAlarmIsSentWithItsTimes) {
  Box("groupBoxBuzzerAlarm")->setChecked(false);
  // Unchecking the buzzer changes only byte 8 of the second command (offset 25 + 8 = 33) to 0; its
  // times are sent as before.
  QByteArray expected = QByteArray::fromHex(kFirstStart);
  expected[25 + 8] = 0;  // only byte 8 of the second command
  EXPECT_EQ(Hex(Set()), Hex(expected));
}

// Worked values from the table: 0.0015 s is 1.5 ms and is sent as 1; -1 s is -1000 ms, two's
// complement FFFFFC18 sent low byte first; 1e3 s is 1000000 ms = 0x000F4240; 2147483.647 s is
// 2147483647 ms, the largest signed 32-bit value, and one more millisecond gives 0.
TEST_F(TicketAlarmPage, SecondsBecomeWholeMilliseconds) {
  struct Case {
    const char* text;
    const char* bytes;  // little-endian milliseconds
  } cases[] = {
      {"1.001", "E8 03 00 00"},  // cut, not rounded
      {"0.0015", "01 00 00 00"},
      {"", "00 00 00 00"},
      {"soon", "00 00 00 00"},
      {"-1", "18 FC FF FF"},
      {" 2 ", "D0 07 00 00"},
      {"1e3", "40 42 0F 00"},
      {"2147483.647", "FF FF FF 7F"},
      {"-2147483.648", "00 00 00 80"},
      // What the 32-bit field cannot hold counts as 0, as typed numbers do.
      {"2147483.648", "00 00 00 00"},
      {"-2147483.649", "00 00 00 00"},
      {"1e300", "00 00 00 00"},
      {"inf", "00 00 00 00"},
      {"nan", "00 00 00 00"},
  };
  // Each case types the same text into the LED on time and the audio off time.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Edit("lineEditLedAlarmOnSecs")->setText(c.text);
    Edit("lineEditAudioAlarmOffSecs")->setText(c.text);
    const QByteArray sent = Set();
    // Every value, even an unusable one, still gives all three 25-byte commands.
    ASSERT_EQ(sent.size(), 75);
    // Offset 17 of the first command holds the LED on time, as the table's bytes show.
    EXPECT_EQ(Hex(sent.mid(17, 4)), Hex(c.bytes));
    // The audio command carries its off time as its on time too.
    EXPECT_EQ(Hex(sent.mid(50 + 17, 4)), Hex(c.bytes));
    // Offset 21 of the third command holds the off time itself.
    EXPECT_EQ(Hex(sent.mid(50 + 21, 4)), Hex(c.bytes));
  }
}

// Text is stored as typed, even a non-number such as "later", and SaveAndReload restores it
// unchanged.
TEST_F(TicketAlarmPage, FieldsAreKeptAsTypedAcrossARestart) {
  Box("groupBoxLedAlarm")->setChecked(false);
  Edit("lineEditLedAlarmStartupWaitSecs")->setText("later");
  Edit("lineEditAudioAlarmStartedDurationSecs")->setText("12.5");
  SaveAndReload();
  EXPECT_FALSE(Box("groupBoxLedAlarm")->isChecked());
  EXPECT_TRUE(Box("groupBoxBuzzerAlarm")->isChecked());
  EXPECT_EQ(Edit("lineEditLedAlarmStartupWaitSecs")->text(), "later");
  EXPECT_EQ(Edit("lineEditAudioAlarmStartedDurationSecs")->text(), "12.5");
  EXPECT_EQ(Edit("lineEditBuzzerAlarmOnSecs")->text(), "0.5");

  // The page's group holds exactly 14 keys: for each alarm its group box and its fields, with no
  // key for the absent audio on time.
  auto store = harness.Store();
  store->beginGroup("FrameReceivedTicketAlarm");
  QStringList keys = store->childKeys();
  keys.sort();
  QStringList want = {"groupBoxLedAlarm", "lineEditLedAlarmStartupWaitSecs",
                      "lineEditLedAlarmStartedDurationSecs", "lineEditLedAlarmOnSecs",
                      "lineEditLedAlarmOffSecs", "groupBoxBuzzerAlarm",
                      "lineEditBuzzerAlarmStartupWaitSecs",
                      "lineEditBuzzerAlarmStartedDurationSecs", "lineEditBuzzerAlarmOnSecs",
                      "lineEditBuzzerAlarmOffSecs", "groupBoxAudioAlarm",
                      "lineEditAudioAlarmStartupWaitSecs",
                      "lineEditAudioAlarmStartedDurationSecs", "lineEditAudioAlarmOffSecs"};
  want.sort();
  EXPECT_EQ(keys, want);
  // The unchecked box is stored as the text "false".
  EXPECT_EQ(store->value("groupBoxLedAlarm").toString(), "false");
}

}  // namespace
