/*
 * Builds the black-mark page: each button reads one millimetre field, turns it into dots at 8 per
 * millimetre and sends a short raw command at once. Lengths go through the mark-command framing,
 * and offsets through a command that carries a direction byte and an unsigned distance. The test
 * buttons send fixed byte strings. Load and save share the list from fields().
 */
#include "FrameBlackmarker.h"

#include <QLineEdit>

#include "ui_FrameBlackmarker.h"

namespace {

constexpr int kDotsPerMm = 8;

// The field's millimetres as dots. In 64 bits, so that a large number
// typed in cannot overflow; the commands take the low 16 bits.
int64_t Dots(const QLineEdit* field) {
  // Example: the width default of 35 mm is 280 dots, sent as 18 01.
  return int64_t(pages::ParseInt32(field->text())) * kDotsPerMm;
}

// 1F 1B 1F, the function, 04 05 06 and its argument bytes.
void SendMarkCommand(uint8_t function, std::initializer_list<uint8_t> argument) {
  // The explicit lengths keep each literal to exactly the bytes written, and the argument bytes
  // are appended one char at a time, so a 00 among them is kept.
  QByteArray command("\x1F\x1B\x1F", 3);
  command.append(char(function)).append("\x04\x05\x06", 3);
  for (uint8_t b : argument) command.append(char(b));
  pages::PageCommandBuffer buffer;
  buffer.Append(command);
  pages::SendToPrinter(buffer);
}

void SendMarkLength(uint8_t function, int64_t dots) {
  // Low byte first, then the next: the low 16 bits of the dot count.
  SendMarkCommand(function, {uint8_t(dots), uint8_t(dots >> 8)});
}

// GS ( F: 1 the print start, 2 the cut position; then the direction (0
// forward, 1 backward) and the distance.
void SendPositionOffset(uint8_t selector, int64_t dots) {
  const bool backward = dots < 0;
  // The distance is sent as a magnitude; for example -2 mm is -16 dots, sent as direction 1 and
  // then 10 00.
  const uint64_t n = uint64_t(backward ? -dots : dots);
  const char command[] = {0x1D,
                          0x28,
                          0x46,
                          0x04,
                          0x00,
                          char(selector),
                          char(backward),
                          char(uint8_t(n)),
                          char(uint8_t(n >> 8))};
  pages::PageCommandBuffer buffer;
  buffer.Append(QByteArray(command, sizeof command));
  pages::SendToPrinter(buffer);
}

}  // namespace

FrameBlackmarker::FrameBlackmarker(QWidget* parent) : QFrame(parent), ui(new Ui::FrameBlackmarker) {
  ui->setupUi(this);
}

FrameBlackmarker::~FrameBlackmarker() { delete ui; }

std::vector<pages::SettingsField> FrameBlackmarker::fields() const {
  return {
      {"FrameBlackmarker/lineEditBlackMarkerSearchDistance", ui->lineEditBlackMarkerSearchDistance,
       "300"},
      {"FrameBlackmarker/lineEditBlackMarkerWidth", ui->lineEditBlackMarkerWidth, "35"},
      {"FrameBlackmarker/lineEditCutPositionOffsetToBlackMarker",
       ui->lineEditCutPositionOffsetToBlackMarker, "0"},
      {"FrameBlackmarker/lineEditPrintPositionOffsetToBlackMarker",
       ui->lineEditPrintPositionOffsetToBlackMarker, "0"},
  };
}

void FrameBlackmarker::loadSettings(QSettings* settings) { pages::LoadFields(settings, fields()); }

void FrameBlackmarker::saveSettings(QSettings* settings) { pages::SaveFields(settings, fields()); }

// Enable and disable use the same function and differ only in the argument byte.
void FrameBlackmarker::on_btnEnableBlackMarkerMode_clicked() { SendMarkCommand(0x80, {0x44}); }

void FrameBlackmarker::on_btnDisableBlackMarkerMode_clicked() { SendMarkCommand(0x80, {0x66}); }

void FrameBlackmarker::on_btnSetBlackMarkerSearchDistance_clicked() {
  SendMarkLength(0x81, Dots(ui->lineEditBlackMarkerSearchDistance));
}

void FrameBlackmarker::on_btnSetBlackMarkerWidth_clicked() {
  SendMarkLength(0x82, Dots(ui->lineEditBlackMarkerWidth));
}

void FrameBlackmarker::on_btnSetCutPositionOffsetToBlackMarker_clicked() {
  SendPositionOffset(0x02, Dots(ui->lineEditCutPositionOffsetToBlackMarker));
}

void FrameBlackmarker::on_btnSetPrintPositionOffsetToBlackMarker_clicked() {
  SendPositionOffset(0x01, Dots(ui->lineEditPrintPositionOffsetToBlackMarker));
}

void FrameBlackmarker::on_btnTestCut_clicked() {
  // GS V 0: a full cut.
  pages::SendToPrinter(QByteArray("\x1D\x56\x00", 3));
}

void FrameBlackmarker::on_btnTestPrint_clicked() {
  // GS FF to the print start, "HELLO WORLD!" centred, FF.
  static const char kTestPrint[] =
      "\x1D\x0C"
      "\x1B\x61\x01"
      "HELLO WORLD!\n"
      "\x1B\x61\x00"
      "\x0C";
  // sizeof counts the literal's terminating zero, which the minus one leaves out.
  pages::SendToPrinter(QByteArray(kTestPrint, sizeof kTestPrint - 1));
}
