/*
 * Sends the label settings as small 1F 28 4C packets. LabelMode carries one value, KeyValue
 * carries a key, a value and an XOR check byte, and the position command carries two values. Send
 * copies each packet into a page buffer and passes it to the printer. Sensor study goes through
 * the worker controller instead, so the printer's reply can be shown. The command-language choice
 * is written through ZukIOSettingPackage::SetLabelCmdSet, defined here.
 */
#include "FrameLabel.h"

#include "PageSupport.h"
#include "PortForm.h"
#include "WorkController.h"
#include "ui_FrameLabel.h"

#include <QSettings>

#include <cstdint>
#include <vector>

namespace {

// Keys of the label setting command 1F 28 4C n n, key, value, check.
constexpr uint8_t kKeyCmdSet = 0x43;            // C
constexpr uint8_t kKeySaveVariables = 0x45;     // E
constexpr uint8_t kKeyPrintNotTakenOut = 0x46;  // F
constexpr uint8_t kKeySensor = 0x53;            // S; with four bytes, the positions
constexpr uint8_t kKeyPowerOnFeedBack = 0x62;   // b
constexpr uint8_t kKeyCoverCloseStudy = 0x63;   // c
constexpr uint8_t kKeySensorStudy = 0x6C;       // l

// The command languages' letters, in the list's order.
constexpr uint8_t kCmdSetLetters[] = {'T', 'E', 'C', 'N', 'Z', 'J'};

// The two bytes after 4C give the payload length, low byte first: here 1, for the single value.
QByteArray LabelMode(uint8_t value) { return QByteArray("\x1F\x28\x4C\x01\x00", 5) + char(value); }

QByteArray KeyValue(uint8_t key, uint8_t value) {
  QByteArray command("\x1F\x28\x4C\x03\x00", 5);
  command += char(key);
  command += char(value);
  // The check byte is key XOR value. For command language C with letter T, it is 0x43 ^ 0x54 =
  // 0x17.
  command += char(key ^ value);
  return command;
}

// Millimetres to dots at 8 dots a millimetre, toward zero.
uint8_t Dots(double mm) { return uint8_t(int(mm * 8.0)); }

void Send(const QByteArray& command) {
  pages::PageCommandBuffer buffer;
  buffer.Append(command);
  pages::SendToPrinter(buffer);
}

// The printer answers a study with one line, which the worker shows.
void Study(uint8_t value) {
  pages::PageCommandBuffer buffer;
  buffer.Append(KeyValue(kKeySensorStudy, value));
  // The bytes go with the current port configuration to the worker instead of through
  // SendToPrinter.
  emit g_workController->doStudyLabelSensorStrength(g_portForm->getPortConfiguration(),
                                                    buffer.Bytes());
}

std::vector<pages::SettingsField> Fields(Ui::FrameLabel* ui) {
  return {
      {"FrameLabel/LabelCmdSet", ui->comboBoxLabelCmdSet, "0"},
      {"FrameLabel/LabelPrintPositionAdjustment", ui->doubleSpinBoxLabelPrintPositionAdjustment,
       "0"},
      {"FrameLabel/LabelTearPositionAdjustment", ui->doubleSpinBoxLabelTearPositionAdjustment,
       "0"},
      {"FrameLabel/comboBoxLabelModeSensorSelection", ui->comboBoxLabelModeSensorSelection, "0"},
  };
}

}  // namespace

bool ZukIOSettingPackage::SetLabelCmdSet(unsigned index) {
  // Indexes 0 to 5 map to T, E, C, N, Z and J. Any index from 6 up writes nothing and returns
  // false.
  if (index >= sizeof kCmdSetLetters) return false;
  const QByteArray command = KeyValue(kKeyCmdSet, kCmdSetLetters[index]);
  return WriteCommand(reinterpret_cast<const uint8_t*>(command.constData()),
                      size_t(command.size()));
}

FrameLabel::FrameLabel(QWidget* parent) : QWidget(parent), ui(new Ui::FrameLabel) {
  ui->setupUi(this);
  pages::UseListRowStyle({ui->comboBoxLabelCmdSet, ui->comboBoxLabelModeSensorSelection});
  // Captioned only by their group boxes' titles.
  pages::TieAccessibleName({ui->comboBoxLabelCmdSet, ui->comboBoxLabelModeSensorSelection});
  ui->comboBoxLabelCmdSet->addItems({"TSC/TSPL", "EPL", "CPCL", "ESC/POS", "ZPL", "JPL"});
  ui->comboBoxLabelModeSensorSelection->addItems(
      {tr("Default Sensor(Gap Recognize)"), tr("Extra Sensor(BlackMarker Recognize)")});
}

FrameLabel::~FrameLabel() { delete ui; }

void FrameLabel::loadSettings(QSettings* settings) { pages::LoadFields(settings, Fields(ui)); }

void FrameLabel::saveSettings(QSettings* settings) { pages::SaveFields(settings, Fields(ui)); }

// Label mode on is the character 1.
void FrameLabel::on_btnEnableLabelMode_clicked() { Send(LabelMode(0x31)); }

void FrameLabel::on_btnDisableLabelMode_clicked() { Send(LabelMode(0x00)); }

// 1F 63 is sent as it is, outside the 1F 28 4C frame.
void FrameLabel::on_btnCalibrateLabel_clicked() { Send(QByteArray("\x1F\x63", 2)); }

// The study value is FE for the reflective sensor and 00 for the through sensor.
void FrameLabel::on_btnStudyLabelReflectSensor_clicked() { Study(0xFE); }

void FrameLabel::on_btnStudyLabelThroughSensor_clicked() { Study(0x00); }

void FrameLabel::on_btnSetUnPrintableWhenPaperNotTakedOut_clicked() {
  Send(KeyValue(kKeyPrintNotTakenOut, 0x01));
}

void FrameLabel::on_btnSetPrintableWhenPaperNotTakedOut_clicked() {
  Send(KeyValue(kKeyPrintNotTakenOut, 0x00));
}

// The printer's flag means "no feed back", hence 00 to enable.
void FrameLabel::on_btnEnablePowerOnFeedBack_clicked() {
  Send(KeyValue(kKeyPowerOnFeedBack, 0x00));
}

void FrameLabel::on_btnDisablePowerOnFeedBack_clicked() {
  Send(KeyValue(kKeyPowerOnFeedBack, 0x01));
}

void FrameLabel::on_btnEnableCoverCloseStudy_clicked() {
  Send(KeyValue(kKeyCoverCloseStudy, 0x01));
}

void FrameLabel::on_btnDisableCoverCloseStudy_clicked() {
  Send(KeyValue(kKeyCoverCloseStudy, 0x00));
}

void FrameLabel::on_btnSetLabelCmdSet_clicked() {
  pages::PageCommandBuffer buffer;
  // The list's six items line up with the six letters, so its index picks one of them.
  buffer.holder().SetLabelCmdSet(unsigned(ui->comboBoxLabelCmdSet->currentIndex()));
  pages::SendToPrinter(buffer);
}

// Save variables takes 01 to enable and 00 to disable, the opposite of power-on feed back.
void FrameLabel::on_btnEnableSaveVariables_clicked() { Send(KeyValue(kKeySaveVariables, 0x01)); }

void FrameLabel::on_btnDisableSaveVariables_clicked() { Send(KeyValue(kKeySaveVariables, 0x00)); }

void FrameLabel::on_btnSetLabelPositionAdjustment_clicked() {
  // 2.5 mm gives 20 dots, and 1.99 mm gives 15, because the int cast cuts toward zero.
  const uint8_t print = Dots(ui->doubleSpinBoxLabelPrintPositionAdjustment->value());
  const uint8_t tear = Dots(ui->doubleSpinBoxLabelTearPositionAdjustment->value());
  // Tear first, though print stands first on the form.
  QByteArray command("\x1F\x28\x4C\x04\x00", 5);
  command += char(kKeySensor);
  command += char(tear);
  command += char(print);
  // With tear 8 and print 16, the check byte is 0x53 ^ 0x08 ^ 0x10 = 0x4B.
  command += char(kKeySensor ^ tear ^ print);
  Send(command);
}

void FrameLabel::on_btnSetLabelModeSensorSelection_clicked() {
  // Any index other than 0 sends 01, including -1 from an empty list.
  const uint8_t sensor = ui->comboBoxLabelModeSensorSelection->currentIndex() == 0 ? 0x00 : 0x01;
  Send(KeyValue(kKeySensor, sensor));
}
