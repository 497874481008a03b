/*
 * Edits the printer's hardware parameters. The constructor fills each combo box with items whose
 * index is the value sent, and fields() ties every check box, list and line edit to a settings key
 * and a default. The Set button copies the whole form into one ZukHardwareSettings, which the
 * command holder writes as a single packet. Load and save only go through the field list; nothing
 * reaches the printer until Set is pressed.
 */
#include "FrameHardware.h"

#include "commands/ZukHardwareSettings.h"
#include "ui_FrameHardware.h"

FrameHardware::FrameHardware(QWidget* parent) : QWidget(parent), ui(new Ui::FrameHardware) {
  // setupUi must run first, because the loop and the addItems calls below use the combo boxes it
  // creates.
  ui->setupUi(this);
  // Each list is captioned by its row's check box.
  for (QComboBox* list : {ui->cbxBluetoothFunction, ui->cbxCutterFunction,
                          ui->cbxPaperEndingFunction, ui->cbxUsbFunction, ui->cbxPrintSpeed,
                          ui->cbxPrintMode, ui->cbxCutMode, ui->cbxCoverLockMode,
                          ui->cbxFontMaxEnlargement, ui->cbxMotorStepDetection}) {
    pages::UseListRowStyle(list);
    pages::TieAccessibleName({list});
  }
  // The item index is what the printer takes (the print speed excepted).
  ui->cbxBluetoothFunction->addItems({tr("Enable Bluetooth 2.0+4.0"), tr("Enable Bluetooth 4.0"),
                                      tr("Enable Bluetooth 2.0"), tr("Disable Bluetooth")});
  // Index 2 makes the printer cut on its own when the cover closes.
  ui->cbxCutterFunction->addItems(
      {tr("Enable Cutter"), tr("Disable Cutter"), tr("Auto Cut On Cover Closed")});
  ui->cbxPaperEndingFunction->addItems(
      {tr("Disable Paper Near End Function"), tr("Enable Paper Near End Sensor1"),
       tr("Enable Paper Near End Sensor2"), tr("Enable Paper Near End Sensor1+2")});
  // Index 0 keeps USB for printing; 1 and 2 present it as a serial port or an Rndis port.
  ui->cbxUsbFunction->addItems(
      {tr("USB Printing Support"), tr("USB Serial Port"), tr("USB Rndis Port")});
  // Editable: the typed text, not the index, is the speed.
  ui->cbxPrintSpeed->addItems({"300", "250", "220", "200", "180", "150", "120"});
  // These mode names are not passed through tr(), so they stay untranslated.
  ui->cbxPrintMode->addItems({"Mode 0", "Mode 1", "Mode 2"});
  ui->cbxCutMode->addItems({tr("Both support full cut and half cut"), tr("Only support half cut"),
                            tr("Only support full cut"), tr("Reverse full cut and half cut")});
  ui->cbxCoverLockMode->addItems({tr("Cover lock mode"), tr("Drawer mode")});
  // Sent as the index: 0 for 2, 1 for 8.
  ui->cbxFontMaxEnlargement->addItems({"2", "8"});
  // Motor step detection sends 0 for off and 1 for on.
  ui->cbxMotorStepDetection->addItems({tr("Disable"), tr("Enable")});
}

FrameHardware::~FrameHardware() { delete ui; }

// Each entry is a settings key, its widget and a default. All fourteen check boxes default to
// false, so a form loaded with defaults marks no parameter for the printer. The lists default to
// index 0, except the editable print speed, whose default is the text "300".
std::vector<pages::SettingsField> FrameHardware::fields() const {
  return {
      {"FrameHardware/chkBluetoothFunction", ui->chkBluetoothFunction, false},
      {"FrameHardware/chkCutterFunction", ui->chkCutterFunction, false},
      {"FrameHardware/chkPaperEndingFunction", ui->chkPaperEndingFunction, false},
      {"FrameHardware/chkMaxHeatDot", ui->chkMaxHeatDot, false},
      {"FrameHardware/chkHeatOnTime", ui->chkHeatOnTime, false},
      {"FrameHardware/chkHeatOffTime", ui->chkHeatOffTime, false},
      {"FrameHardware/chkUsbFunction", ui->chkUsbFunction, false},
      {"FrameHardware/chkCutBeep", ui->chkCutBeep, false},
      {"FrameHardware/chkPrintSpeed", ui->chkPrintSpeed, false},
      {"FrameHardware/chkPrintMode", ui->chkPrintMode, false},
      {"FrameHardware/chkCutMode", ui->chkCutMode, false},
      {"FrameHardware/chkCoverLockMode", ui->chkCoverLockMode, false},
      {"FrameHardware/chkFontMaxEnlargement", ui->chkFontMaxEnlargement, false},
      {"FrameHardware/chkMotorStepDetection", ui->chkMotorStepDetection, false},
      {"FrameHardware/cbxBluetoothFunction", ui->cbxBluetoothFunction, 0},
      {"FrameHardware/cbxCutterFunction", ui->cbxCutterFunction, 0},
      {"FrameHardware/cbxPaperEndingFunction", ui->cbxPaperEndingFunction, 0},
      {"FrameHardware/lineEditMaxHeatDot", ui->lineEditMaxHeatDot, "80"},
      {"FrameHardware/lineEditHeatOnTime", ui->lineEditHeatOnTime, "1100"},
      {"FrameHardware/lineEditHeatOffTime", ui->lineEditHeatOffTime, "100"},
      {"FrameHardware/cbxUsbFunction", ui->cbxUsbFunction, 0},
      {"FrameHardware/lineEditBeepCount", ui->lineEditBeepCount, "3"},
      {"FrameHardware/lineEditBeepOnTime", ui->lineEditBeepOnTime, "1000"},
      {"FrameHardware/lineEditBeepOffTime", ui->lineEditBeepOffTime, "500"},
      {"FrameHardware/cbxPrintSpeed", ui->cbxPrintSpeed, "300"},
      {"FrameHardware/cbxPrintMode", ui->cbxPrintMode, 0},
      {"FrameHardware/cbxCutMode", ui->cbxCutMode, 0},
      {"FrameHardware/cbxCoverLockMode", ui->cbxCoverLockMode, 0},
      {"FrameHardware/cbxFontMaxEnlargement", ui->cbxFontMaxEnlargement, 0},
      {"FrameHardware/cbxMotorStepDetection", ui->cbxMotorStepDetection, 0},
  };
}

void FrameHardware::loadSettings(QSettings* settings) { pages::LoadFields(settings, fields()); }

void FrameHardware::saveSettings(QSettings* settings) { pages::SaveFields(settings, fields()); }

void FrameHardware::on_btnSet_clicked() {
  using pages::ParseInt32;
  ZukHardwareSettings s;
  // Reset() runs before any assignment, so the values copied from the form below overwrite
  // whatever it sets.
  s.Reset();
  // Each presence flag copies its row's check box, one for each of the fourteen parameters.
  s.bluetoothFunctionPresent = ui->chkBluetoothFunction->isChecked();
  s.cutterFunctionPresent = ui->chkCutterFunction->isChecked();
  s.paperEndingFunctionPresent = ui->chkPaperEndingFunction->isChecked();
  s.maxHeatDotPresent = ui->chkMaxHeatDot->isChecked();
  s.heatOnTimePresent = ui->chkHeatOnTime->isChecked();
  s.heatOffTimePresent = ui->chkHeatOffTime->isChecked();
  s.usbFunctionPresent = ui->chkUsbFunction->isChecked();
  s.cutBeepPresent = ui->chkCutBeep->isChecked();
  s.printSpeedPresent = ui->chkPrintSpeed->isChecked();
  s.printModePresent = ui->chkPrintMode->isChecked();
  s.cutModePresent = ui->chkCutMode->isChecked();
  s.coverLockModePresent = ui->chkCoverLockMode->isChecked();
  s.fontMaxEnlargementPresent = ui->chkFontMaxEnlargement->isChecked();
  s.motorStepDetectionPresent = ui->chkMotorStepDetection->isChecked();

  // Every value goes out; the flags only say which ones the printer takes.
  s.bluetoothFunction = ui->cbxBluetoothFunction->currentIndex();
  s.cutterFunction = ui->cbxCutterFunction->currentIndex();
  s.paperEndingFunction = ui->cbxPaperEndingFunction->currentIndex();
  // The heat and beep values are typed text parsed as 32-bit integers; the form's defaults are 80,
  // 1100 and 100 for the heat rows.
  s.maxHeatDot = ParseInt32(ui->lineEditMaxHeatDot->text());
  s.heatOnTime = ParseInt32(ui->lineEditHeatOnTime->text());
  s.heatOffTime = ParseInt32(ui->lineEditHeatOffTime->text());
  s.usbFunction = ui->cbxUsbFunction->currentIndex();
  s.beepCount = ParseInt32(ui->lineEditBeepCount->text());
  s.beepOnTime = ParseInt32(ui->lineEditBeepOnTime->text());
  s.beepOffTime = ParseInt32(ui->lineEditBeepOffTime->text());
  // Print speed comes from currentText. A typed 275 is sent as 275, and picking the second listed
  // item sends 250, not its index 1.
  s.printSpeed = ParseInt32(ui->cbxPrintSpeed->currentText());
  s.printMode = ui->cbxPrintMode->currentIndex();
  s.cutMode = ui->cbxCutMode->currentIndex();
  s.coverLockMode = ui->cbxCoverLockMode->currentIndex();
  s.fontMaxEnlargement = ui->cbxFontMaxEnlargement->currentIndex();
  s.motorStepDetection = ui->cbxMotorStepDetection->currentIndex();

  // The buffer collects the bytes that SetHardwareSettings writes, and SendToPrinter then passes
  // those bytes on.
  pages::PageCommandBuffer buffer;
  buffer.holder().SetHardwareSettings(s);
  pages::SendToPrinter(buffer);
}
