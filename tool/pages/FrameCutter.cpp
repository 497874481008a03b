/*
 * Builds the cutter page: the three step counts are packed into one fixed-size command by
 * SetCutterSteps, while the feedback and automatic-cut buttons send short raw commands through
 * SendCommand. The automatic-cut combo's position picks a wait from kMaxWaitMs, so the combo items
 * and that table must keep the same length and order.
 */
#include "FrameCutter.h"

#include "ui_FrameCutter.h"

namespace {

// The wait of each item of the automatic cut list, in its order; the first
// item switches the cut off.
constexpr uint16_t kMaxWaitMs[] = {0, 500, 1000, 1500, 2000};

void SendCommand(const QByteArray& command) {
  pages::PageCommandBuffer buffer;
  buffer.Append(command);
  pages::SendToPrinter(buffer);
}

}  // namespace

bool ZukIOSettingPackage::SetCutterSteps(int32_t homeSteps, int32_t fullCutSteps,
                                         int32_t halfCutSteps) {
  // Five header bytes and three 3-byte counts fill the 14 bytes exactly.
  uint8_t command[14] = {0x1F, 0x28, 0x43, 0x09, 0x00};
  size_t n = 5;
  for (int32_t steps : {homeSteps, fullCutSteps, halfCutSteps}) {
    // The low 24 bits of each count, high byte first; for example 1000 steps is 00 03 E8.
    command[n++] = uint8_t(steps >> 16);
    command[n++] = uint8_t(steps >> 8);
    command[n++] = uint8_t(steps);
  }
  return WriteCommand(command, sizeof command);
}

FrameCutter::FrameCutter(QWidget* parent) : QFrame(parent), ui(new Ui::FrameCutter) {
  ui->setupUi(this);
  pages::UseListRowStyle(ui->comboBoxAutoAppendCutFunctionMaxWaitSecs);
  // Captioned only by its group box's title.
  pages::TieAccessibleName({ui->comboBoxAutoAppendCutFunctionMaxWaitSecs});
  ui->comboBoxAutoAppendCutFunctionMaxWaitSecs->addItems(
      {tr("Disable"), tr("Max wait 0.5 seconds"), tr("Max wait 1.0 seconds"),
       tr("Max wait 1.5 seconds"), tr("Max wait 2.0 seconds")});
}

FrameCutter::~FrameCutter() { delete ui; }

std::vector<pages::SettingsField> FrameCutter::fields() const {
  return {
      {"FrameCutter/lineEditHomeSteps", ui->lineEditHomeSteps, ""},
      {"FrameCutter/lineEditFullCutSteps", ui->lineEditFullCutSteps, ""},
      {"FrameCutter/lineEditHalfCutSteps", ui->lineEditHalfCutSteps, ""},
      {"FrameCutter/comboBoxAutoAppendCutFunctionMaxWaitSecs",
       ui->comboBoxAutoAppendCutFunctionMaxWaitSecs, 0},
  };
}

void FrameCutter::loadSettings(QSettings* settings) { pages::LoadFields(settings, fields()); }

void FrameCutter::saveSettings(QSettings* settings) { pages::SaveFields(settings, fields()); }

void FrameCutter::on_btnSetCutterSteps_clicked() {
  pages::PageCommandBuffer buffer;
  buffer.holder().SetCutterSteps(pages::ParseInt32(ui->lineEditHomeSteps->text()),
                                 pages::ParseInt32(ui->lineEditFullCutSteps->text()),
                                 pages::ParseInt32(ui->lineEditHalfCutSteps->text()));
  pages::SendToPrinter(buffer);
}

void FrameCutter::on_btnDisableCutFeedBackFunction_clicked() {
  // Disable and enable differ only in the last byte.
  SendCommand(QByteArray("\x1F\x28\x11\x02\x00\x01\x00", 7));
}

void FrameCutter::on_btnEnableCutFeedBackFunction_clicked() {
  SendCommand(QByteArray("\x1F\x28\x11\x02\x00\x01\x02", 7));
}

void FrameCutter::on_btnSetAutoAppendCutFunctionMaxWaitSecs_clicked() {
  const int index = ui->comboBoxAutoAppendCutFunctionMaxWaitSecs->currentIndex();
  // No current item sends what "Disable" does.
  const uint16_t waitMs = index > 0 && index < int(std::size(kMaxWaitMs)) ? kMaxWaitMs[index] : 0;
  // The switch byte is 1 for any nonzero wait, then the wait in milliseconds low byte first; for
  // example index 3, 1500 ms (0x05DC), sends 01 DC 05.
  const char command[] = {0x1F,
                          0x28,
                          0x11,
                          0x04,
                          0x00,
                          0x02,
                          char(waitMs ? 1 : 0),
                          char(uint8_t(waitMs)),
                          char(uint8_t(waitMs >> 8))};
  SendCommand(QByteArray(command, sizeof command));
}
