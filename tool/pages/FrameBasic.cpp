/*
 * Builds the basic-settings page, whose combo boxes are filled in a fixed order because each
 * item's position is the value sent to the printer. The set-basic-parameters button packs the same
 * choices into two commands, a raw setting package and a framed proto request, through one buffer
 * that is sent once. The print-width button converts typed millimetres to dots at the chosen DPI
 * and sends them with the alignment and its single margin. The paper-roll alignment combo shows
 * only the margin that applies to it. Load and save go through one field list, so keys and
 * defaults live in one place.
 */
#include "FrameBasic.h"

#include "PageSupport.h"
#include "PrinterLanguageList.h"
#include "commands/CommandBuffer.h"
#include "commands/ProtoPackage.h"
#include "ui_FrameBasic.h"

#include <QSettings>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

constexpr uint16_t kBasicParametersCommand = 0x0060;
constexpr int kBasicPayloadBytes = 11;
// Four bytes of baud rate, four one-byte indices and four 16-bit values: 4 + 4 + 8 = 16, the exact
// size of the proto data and of the packet's data room.
constexpr int kBasicDeviceDataBytes = 16;

// Whole millimetres to dots, halves rounded upward. In 64 bits, so that any
// typed width has a defined result; only its low 16 bits are sent.
int64_t MillimetresToDots(int32_t mm, int dpi) {
  // Example: 48 mm at 203 dpi is 48 / 25.4 * 203 = 383.62, and adding 0.5 then flooring gives 384.
  return int64_t(std::floor(double(mm) / 25.4 * dpi + 0.5));
}

std::vector<pages::SettingsField> Fields(Ui::FrameBasic* ui) {
  // The default language is the third list entry, formatted as "name(code)" exactly as the
  // constructor formats the combo items, so the stored text matches an item; the list needs at
  // least three entries.
  const PrinterLanguage& utf8 = printerLanguageList[2];
  const QString language = QString::fromUtf8(utf8.name) + QString::asprintf("(%d)", utf8.code);
  return {
      {"FrameBasic/Language", ui->comboBoxLanguage, language, false, true},
      {"FrameBasic/ComBaudrate", ui->comboBoxComBaudrate, "9600", false, true},
      {"FrameBasic/ComParity", ui->comboBoxComParity, 0},
      {"FrameBasic/FontType", ui->comboBoxFontType, 0},
      {"FrameBasic/Density", ui->comboBoxDensity, 1},
      {"FrameBasic/CharsPerLine", ui->comboBoxCharsPerLine, "48", false, true},
      {"FrameBasic/Buzzer", ui->checkBoxBuzzer, true},
      {"FrameBasic/Drawer", ui->checkBoxDrawer, true},
      {"FrameBasic/Cutter", ui->checkBoxCutter, true},
      {"FrameBasic/comboBoxLineFeed", ui->comboBoxLineFeed, 0},
      {"FrameBasic/lineEditIdleTime", ui->lineEditIdleTime, "0"},
      {"FrameBasic/lineEditPowerOffTime", ui->lineEditPowerOffTime, "0"},
      {"FrameBasic/lineEditMaxFeedLength", ui->lineEditMaxFeedLength, "200"},
      {"FrameBasic/lineEditPageLength", ui->lineEditPageLength, "200"},
      {"FrameBasic/comboBoxDPI", ui->comboBoxDPI, "203", false, true},
      {"FrameBasic/lineEditPrintWidth", ui->lineEditPrintWidth, "48"},
      {"FrameBasic/comboBoxPaperRollAlignment", ui->comboBoxPaperRollAlignment, "1"},
      {"FrameBasic/lineEditLeftMargin", ui->lineEditLeftMargin, "0"},
      {"FrameBasic/lineEditRightMargin", ui->lineEditRightMargin, "0"},
  };
}

}  // namespace

// Lays the choices out in the printer's byte order, which differs from the argument order: after
// the two header bytes come baud rate, cutter, buzzer, drawer, characters per line, density, code,
// parity and font.
bool ZukIOSettingPackage::SetBasicParameters(uint8_t code, uint8_t baudrateIndex,
                                             uint8_t parityIndex, uint8_t fontIndex,
                                             uint8_t densityIndex, uint8_t charsPerLineIndex,
                                             bool buzzer, bool drawer, bool cutter) {
  // The printer reads 00 as "used".
  const uint8_t payload[kBasicPayloadBytes] = {0x1F,
                                               0x73,
                                               baudrateIndex,
                                               uint8_t(cutter ? 0 : 1),
                                               uint8_t(buzzer ? 0 : 1),
                                               uint8_t(drawer ? 0 : 1),
                                               charsPerLineIndex,
                                               densityIndex,
                                               code,
                                               parityIndex,
                                               fontIndex};
  return WriteSettingPackage(payload, sizeof payload);
}

bool ZukIOSettingPackage::SetBasicParametersByProto(uint32_t baudrate, uint8_t code,
                                                    uint8_t densityIndex, uint8_t fontIndex,
                                                    uint8_t lineFeedIndex, uint16_t idleTime,
                                                    uint16_t powerOffTime, uint16_t maxFeedLength,
                                                    uint16_t pageLength) {
  // The 16 data bytes: the baud rate as 32 bits high byte first, four one-byte indices, then four
  // 16-bit values low byte first.
  CommandBuffer data;
  data.Reserve(kBasicDeviceDataBytes);
  // Example: 115200 is 0x0001C200, sent as 00 01 C2 00.
  data.Put(uint8_t(baudrate >> 24));
  data.Put(uint8_t(baudrate >> 16));
  data.Put(uint8_t(baudrate >> 8));
  data.Put(uint8_t(baudrate));
  data.Put(code);
  data.Put(densityIndex);
  data.Put(fontIndex);
  data.Put(lineFeedIndex);
  // Example: an idle time of 300 (0x012C) is sent as 2C 01.
  data.PutLe16(idleTime);
  data.PutLe16(powerOffTime);
  data.PutLe16(maxFeedLength);
  data.PutLe16(pageLength);
  // Zeroed and sized for the header plus the 16 data bytes; PackProtoPackage fills it and reports
  // the framed size through length, which is the count written.
  uint8_t packet[kProtoHeaderSize + kBasicDeviceDataBytes] = {};
  uint32_t length = 0;
  PackProtoPackage(kProtoRequestType, kBasicParametersCommand, 0, uint32_t(data.size()),
                   data.data(), packet, &length);
  return WriteCommand(packet, length);
}

FrameBasic::FrameBasic(QWidget* parent) : QWidget(parent), ui(new Ui::FrameBasic) {
  ui->setupUi(this);
  pages::UseListRowStyle({ui->comboBoxLanguage, ui->comboBoxComBaudrate, ui->comboBoxComParity,
                          ui->comboBoxFontType, ui->comboBoxDensity, ui->comboBoxCharsPerLine,
                          ui->comboBoxLineFeed, ui->comboBoxDPI,
                          ui->comboBoxPaperRollAlignment});

  // One item per list entry, in list order, so a combo index is also an index into
  // printerLanguageList.
  for (const PrinterLanguage& language : printerLanguageList)
    ui->comboBoxLanguage->addItem(QString::fromUtf8(language.name) +
                                  QString::asprintf("(%d)", language.code));

  // The item's position, not its rate, is the index sent by SetBasicParameters, so this order must
  // stay as it is; the item text itself is parsed for the proto command.
  for (int baudrate : {4800, 9600, 19200, 38400, 57600, 115200, 230400, 256000, 500000, 750000,
                       1125000, 1500000, 460800, 921600, 1200, 2400})
    ui->comboBoxComBaudrate->addItem(QString::asprintf("%d", baudrate));
  // Index 1 selects 9600, matching the stored default.
  ui->comboBoxComBaudrate->setCurrentIndex(1);

  ui->comboBoxComParity->addItems({"NONE", "ODD", "EVEN"});
  ui->comboBoxFontType->addItems(
      {"FONT-A (12x24)", "FONT-B (9x24)", "FONT-C (9x17)", "FONT-D (8x16)"});
  ui->comboBoxDensity->addItems({"Light", "Normal", "Dark"});
  // Normal, matching the stored default index of 1.
  ui->comboBoxDensity->setCurrentIndex(1);
  ui->comboBoxCharsPerLine->addItems({"48", "42"});
  ui->comboBoxLineFeed->addItems({"LF (0x0A)", "CR (0x0D)"});
  // The item text is parsed as the dots per inch in on_btnSetPrintWidth_clicked, so items must
  // stay plain numbers.
  ui->comboBoxDPI->addItems({"203", "300"});
  // The first item becomes current, which shows the left margin only.
  ui->comboBoxPaperRollAlignment->addItems({tr("Left"), tr("Center"), tr("Right")});
}

FrameBasic::~FrameBasic() { delete ui; }

// Fields is rebuilt on each call and only reads the ui pointers, so load and save always use the
// same keys and defaults.
void FrameBasic::loadSettings(QSettings* settings) { pages::LoadFields(settings, Fields(ui)); }

void FrameBasic::saveSettings(QSettings* settings) { pages::SaveFields(settings, Fields(ui)); }

void FrameBasic::on_btnSetBasicParameters_clicked() {
  const int language = ui->comboBoxLanguage->currentIndex();
  // currentIndex is -1 when the combo has no current item; that case and any index past the list
  // send nothing.
  if (language < 0 || language >= int(printerLanguageList.size())) return;
  const uint8_t code = uint8_t(printerLanguageList[size_t(language)].code);

  // Both commands are written through the same buffer's holder, setting package first, and the
  // buffer goes to SendToPrinter once at the end.
  pages::PageCommandBuffer buffer;
  buffer.holder().SetBasicParameters(
      code, uint8_t(ui->comboBoxComBaudrate->currentIndex()),
      uint8_t(ui->comboBoxComParity->currentIndex()), uint8_t(ui->comboBoxFontType->currentIndex()),
      uint8_t(ui->comboBoxDensity->currentIndex()),
      uint8_t(ui->comboBoxCharsPerLine->currentIndex()), ui->checkBoxBuzzer->isChecked(),
      ui->checkBoxDrawer->isChecked(), ui->checkBoxCutter->isChecked());

  // Each value is narrowed to 16 bits below, so only its low 16 bits are sent; for example 70000
  // (0x11170) goes as 4464 (0x1170).
  const int32_t pageLength = pages::ParseInt32(ui->lineEditPageLength->text());
  const int32_t maxFeedLength = pages::ParseInt32(ui->lineEditMaxFeedLength->text());
  const int32_t powerOffTime = pages::ParseInt32(ui->lineEditPowerOffTime->text());
  const int32_t idleTime = pages::ParseInt32(ui->lineEditIdleTime->text());
  // The rate comes from the item text rather than the index, so the proto command carries the
  // actual rate, for example 9600.
  const int32_t baudrate = pages::ParseInt32(ui->comboBoxComBaudrate->currentText());
  buffer.holder().SetBasicParametersByProto(
      uint32_t(baudrate), code, uint8_t(ui->comboBoxDensity->currentIndex()),
      uint8_t(ui->comboBoxFontType->currentIndex()), uint8_t(ui->comboBoxLineFeed->currentIndex()),
      uint16_t(idleTime), uint16_t(powerOffTime), uint16_t(maxFeedLength), uint16_t(pageLength));

  pages::SendToPrinter(buffer);
}

void FrameBasic::on_comboBoxPaperRollAlignment_currentIndexChanged(int index) {
  // Only the side the roll is aligned to has a margin.
  const bool left = index == 0;
  // Center (index 1) and no current item (-1) hide both margins.
  const bool right = index == 2;
  ui->labelLeftMargin->setVisible(left);
  ui->lineEditLeftMargin->setVisible(left);
  ui->labelRightMargin->setVisible(right);
  ui->lineEditRightMargin->setVisible(right);
}

void FrameBasic::on_btnSetPrintWidth_clicked() {
  const int dpi = pages::ParseInt32(ui->comboBoxDPI->currentText());
  const int32_t width = pages::ParseInt32(ui->lineEditPrintWidth->text());
  // Example: 48 mm at 300 dpi gives 567 dots, rounded below to 568; at 203 dpi 384 is already even
  // and stays.
  int64_t dots = MillimetresToDots(width, dpi);
  // The printer takes an even number of dots.
  dots = ((dots + 1) / 2) * 2;

  const int alignment = ui->comboBoxPaperRollAlignment->currentIndex();
  // Left alignment sends the left margin as a positive offset, right alignment the right margin as
  // a negative one, and center an offset of 0.
  int64_t offset = 0;
  if (alignment == 0)
    offset = MillimetresToDots(pages::ParseInt32(ui->lineEditLeftMargin->text()), dpi);
  else if (alignment == 2)
    offset = -MillimetresToDots(pages::ParseInt32(ui->lineEditRightMargin->text()), dpi);

  // Width and offset go low byte first as their low 16 bits; a negative offset is two's
  // complement, so a 5 mm right margin at 203 dpi is -40 dots, sent as D8 FF.
  const uint8_t command[] = {0x1F,
                             0x28,
                             0x10,
                             0x02,
                             0x05,
                             0x00,
                             uint8_t(dots),
                             uint8_t(uint64_t(dots) >> 8),
                             uint8_t(alignment),
                             uint8_t(offset),
                             uint8_t(uint64_t(offset) >> 8)};
  pages::PageCommandBuffer buffer;
  buffer.holder().WriteCommand(command, sizeof command);
  pages::SendToPrinter(buffer);
}
