/*
 * Sets how the printer signals a received ticket with its LED, its buzzer and an audio prompt, and
 * keeps those settings between runs. The click handler turns each seconds field into milliseconds
 * with SecondsToMilliseconds. It appends one 25-byte command per alarm kind to a single page
 * buffer, which then goes out in one send. Each kind's group box gives its enabled flag.
 * loadSettings and saveSettings walk the same field table: they store group boxes' checked states
 * themselves and pass every other field through the shared page helpers.
 */
#include "FrameReceivedTicketAlarm.h"

#include <QGroupBox>
#include <QSettings>

#include <cmath>

#include "ui_FrameReceivedTicketAlarm.h"

namespace {

// Sent as the kind byte, the eighth byte of each command.
enum AlarmKind : uint8_t { kLed = 1, kBuzzer = 2, kAudio = 3 };

// Writes the value's unsigned bits low byte first: 1000 (0x3E8) gives E8 03 00 00, and -1 gives FF
// FF FF FF.
void PutLe32(uint8_t* out, int32_t value) {
  const auto v = uint32_t(value);
  for (int i = 0; i < 4; ++i) out[i] = uint8_t(v >> (8 * i));
}

}  // namespace

bool ZukIOSettingPackage::SetReceivedTicketAlarm(uint8_t kind, uint8_t enabled,
                                                 int32_t startupWaitMs, int32_t maxDurationMs,
                                                 int32_t onMs, int32_t offMs) {
  // Seven fixed bytes, the kind and the enabled flag fill the first nine; four 4-byte times follow
  // at offsets 9, 13, 17 and 21, so 9 + 16 = 25 bytes, every zero-initialized byte being
  // overwritten.
  uint8_t command[25] = {0x1F, 0x28, 0x10, 0x16, 0x13, 0x00, 0x02, kind, enabled};
  PutLe32(command + 9, startupWaitMs);
  PutLe32(command + 13, maxDurationMs);
  PutLe32(command + 17, onMs);
  PutLe32(command + 21, offMs);
  return WriteCommand(command, sizeof command);
}

FrameReceivedTicketAlarm::FrameReceivedTicketAlarm(QWidget* parent)
    : QFrame(parent), ui(new Ui::FrameReceivedTicketAlarm) {
  ui->setupUi(this);
}

FrameReceivedTicketAlarm::~FrameReceivedTicketAlarm() { delete ui; }

int32_t FrameReceivedTicketAlarm::SecondsToMilliseconds(const QString& text) {
  bool ok = false;
  const double seconds = text.toDouble(&ok);  // "." always, whatever the locale
  // Empty or non-numeric text gives 0, the same as a typed 0.
  if (!ok) return 0;
  // Cut, not rounded: 1.001 s gives 1000 ms, as the product lies just
  // below 1001.
  const double ms = std::trunc(seconds * 1000.0);
  // A time past the 32-bit range becomes 0, not the nearest limit: "2147484" s is 2147484000 ms,
  // above INT32_MAX, so 0; negative times inside the range pass as negative values.
  if (!std::isfinite(ms) || ms < double(INT32_MIN) || ms > double(INT32_MAX)) return 0;
  return int32_t(ms);
}

std::vector<pages::SettingsField> FrameReceivedTicketAlarm::fields() const {
  // Defaults apply when a key is absent: every kind starts enabled, waiting 5 s, with a 3600 s
  // limit; the audio kind has no on-time field, so the table has 14 entries, not 15.
  return {
      {"FrameReceivedTicketAlarm/groupBoxLedAlarm", ui->groupBoxLedAlarm, true},
      {"FrameReceivedTicketAlarm/lineEditLedAlarmStartupWaitSecs",
       ui->lineEditLedAlarmStartupWaitSecs, 5},
      {"FrameReceivedTicketAlarm/lineEditLedAlarmStartedDurationSecs",
       ui->lineEditLedAlarmStartedDurationSecs, 3600},
      {"FrameReceivedTicketAlarm/lineEditLedAlarmOnSecs", ui->lineEditLedAlarmOnSecs,
       QStringLiteral("0.1")},
      {"FrameReceivedTicketAlarm/lineEditLedAlarmOffSecs", ui->lineEditLedAlarmOffSecs, 1},
      {"FrameReceivedTicketAlarm/groupBoxBuzzerAlarm", ui->groupBoxBuzzerAlarm, true},
      {"FrameReceivedTicketAlarm/lineEditBuzzerAlarmStartupWaitSecs",
       ui->lineEditBuzzerAlarmStartupWaitSecs, 5},
      {"FrameReceivedTicketAlarm/lineEditBuzzerAlarmStartedDurationSecs",
       ui->lineEditBuzzerAlarmStartedDurationSecs, 3600},
      {"FrameReceivedTicketAlarm/lineEditBuzzerAlarmOnSecs", ui->lineEditBuzzerAlarmOnSecs,
       QStringLiteral("0.5")},
      {"FrameReceivedTicketAlarm/lineEditBuzzerAlarmOffSecs", ui->lineEditBuzzerAlarmOffSecs, 3},
      {"FrameReceivedTicketAlarm/groupBoxAudioAlarm", ui->groupBoxAudioAlarm, true},
      {"FrameReceivedTicketAlarm/lineEditAudioAlarmStartupWaitSecs",
       ui->lineEditAudioAlarmStartupWaitSecs, 5},
      {"FrameReceivedTicketAlarm/lineEditAudioAlarmStartedDurationSecs",
       ui->lineEditAudioAlarmStartedDurationSecs, 3600},
      {"FrameReceivedTicketAlarm/lineEditAudioAlarmOffSecs", ui->lineEditAudioAlarmOffSecs, 3},
  };
}

// The field table knows no group boxes: their checked state is kept here,
// each in its place in the table's order.
void FrameReceivedTicketAlarm::loadSettings(QSettings* settings) {
  for (const pages::SettingsField& f : fields()) {
    // An absent key takes the table's default, so a fresh setup shows every group box checked.
    if (auto* box = qobject_cast<QGroupBox*>(f.widget))
      box->setChecked(settings->value(QLatin1String(f.key), f.defaultValue).toBool());
    else
      pages::LoadFields(settings, {f});
  }
}

void FrameReceivedTicketAlarm::saveSettings(QSettings* settings) {
  for (const pages::SettingsField& f : fields()) {
    if (auto* box = qobject_cast<QGroupBox*>(f.widget))
      settings->setValue(QLatin1String(f.key), box->isChecked());
    else
      pages::SaveFields(settings, {f});
  }
}

void FrameReceivedTicketAlarm::on_btnSetReceivedTicketAlarm_clicked() {
  pages::PageCommandBuffer buffer;
  auto& h = buffer.holder();
  // Any field that is not a number, or is out of range, goes out as 0 ms.
  const auto ms = [](const QLineEdit* field) { return SecondsToMilliseconds(field->text()); };
  // The times are sent even for a kind whose group box is unchecked; only the enabled byte
  // differs.
  h.SetReceivedTicketAlarm(kLed, ui->groupBoxLedAlarm->isChecked() ? 1 : 0,
                           ms(ui->lineEditLedAlarmStartupWaitSecs),
                           ms(ui->lineEditLedAlarmStartedDurationSecs),
                           ms(ui->lineEditLedAlarmOnSecs), ms(ui->lineEditLedAlarmOffSecs));
  h.SetReceivedTicketAlarm(kBuzzer, ui->groupBoxBuzzerAlarm->isChecked() ? 1 : 0,
                           ms(ui->lineEditBuzzerAlarmStartupWaitSecs),
                           ms(ui->lineEditBuzzerAlarmStartedDurationSecs),
                           ms(ui->lineEditBuzzerAlarmOnSecs), ms(ui->lineEditBuzzerAlarmOffSecs));
  // The audio prompt has no on time: its off time fills both fields.
  const int32_t audioOff = ms(ui->lineEditAudioAlarmOffSecs);
  h.SetReceivedTicketAlarm(kAudio, ui->groupBoxAudioAlarm->isChecked() ? 1 : 0,
                           ms(ui->lineEditAudioAlarmStartupWaitSecs),
                           ms(ui->lineEditAudioAlarmStartedDurationSecs), audioOff, audioOff);
  // The three 25-byte commands always fit.
  pages::SendToPrinter(buffer);
}
