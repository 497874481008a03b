/*
 * Builds the DIP-switch page: sixteen check boxes, listed in one fixed order by switches(), are
 * stored with per-switch defaults and sent together as one command. Set614DIPSwitch writes each
 * bank as a bank byte followed by its eight switches as the characters '1' and '0', from switch 8
 * down to switch 1.
 */
#include "FrameDIP.h"

#include <QCheckBox>

#include "ui_FrameDIP.h"

bool ZukIOSettingPackage::Set614DIPSwitch(const bool (&states)[16]) {
  // Six header bytes plus two banks of one bank byte and eight characters fill the 24 bytes.
  uint8_t command[24] = {0x1D, 0x28, 0x45, 0x13, 0x00, 0x03};
  size_t n = 6;
  for (int bank = 0; bank < 2; ++bank) {
    command[n++] = uint8_t(0x09 + bank);
    // Example: with the defaults, DIP-1 is written as "11101110", switch 8 first.
    for (int sw = 7; sw >= 0; --sw) command[n++] = states[bank * 8 + sw] ? '1' : '0';
  }
  return WriteCommand(command, sizeof command);
}

FrameDIP::FrameDIP(QWidget* parent) : QFrame(parent), ui(new Ui::FrameDIP) { ui->setupUi(this); }

FrameDIP::~FrameDIP() { delete ui; }

std::vector<QCheckBox*> FrameDIP::switches() const {
  return {ui->checkBox_614_DIP1_1, ui->checkBox_614_DIP1_2, ui->checkBox_614_DIP1_3,
          ui->checkBox_614_DIP1_4, ui->checkBox_614_DIP1_5, ui->checkBox_614_DIP1_6,
          ui->checkBox_614_DIP1_7, ui->checkBox_614_DIP1_8, ui->checkBox_614_DIP2_1,
          ui->checkBox_614_DIP2_2, ui->checkBox_614_DIP2_3, ui->checkBox_614_DIP2_4,
          ui->checkBox_614_DIP2_5, ui->checkBox_614_DIP2_6, ui->checkBox_614_DIP2_7,
          ui->checkBox_614_DIP2_8};
}

std::vector<pages::SettingsField> FrameDIP::fields() const {
  // Unless stored: DIP-1 all on but switches 1 and 5, DIP-2 all off.
  static const char* const kKeys[16] = {
      "FrameDIP/checkBox_614_DIP1_1", "FrameDIP/checkBox_614_DIP1_2",
      "FrameDIP/checkBox_614_DIP1_3", "FrameDIP/checkBox_614_DIP1_4",
      "FrameDIP/checkBox_614_DIP1_5", "FrameDIP/checkBox_614_DIP1_6",
      "FrameDIP/checkBox_614_DIP1_7", "FrameDIP/checkBox_614_DIP1_8",
      "FrameDIP/checkBox_614_DIP2_1", "FrameDIP/checkBox_614_DIP2_2",
      "FrameDIP/checkBox_614_DIP2_3", "FrameDIP/checkBox_614_DIP2_4",
      "FrameDIP/checkBox_614_DIP2_5", "FrameDIP/checkBox_614_DIP2_6",
      "FrameDIP/checkBox_614_DIP2_7", "FrameDIP/checkBox_614_DIP2_8"};
  static const bool kDefaults[16] = {false, true,  true,  true,  false, true,  true,  true,
                                     false, false, false, false, false, false, false, false};
  std::vector<QCheckBox*> boxes = switches();
  std::vector<pages::SettingsField> fields;
  // kKeys and kDefaults are indexed in switches() order, so all three lists must stay in step.
  for (size_t i = 0; i < boxes.size(); ++i) fields.push_back({kKeys[i], boxes[i], kDefaults[i]});
  return fields;
}

void FrameDIP::loadSettings(QSettings* settings) { pages::LoadFields(settings, fields()); }

void FrameDIP::saveSettings(QSettings* settings) { pages::SaveFields(settings, fields()); }

void FrameDIP::on_btnSet614DIPSwitch_clicked() {
  bool states[16];
  std::vector<QCheckBox*> boxes = switches();
  // Relies on switches() returning all 16 boxes.
  for (size_t i = 0; i < 16; ++i) states[i] = boxes[i]->isChecked();
  pages::PageCommandBuffer buffer;
  buffer.holder().Set614DIPSwitch(states);
  pages::SendToPrinter(buffer);
}
