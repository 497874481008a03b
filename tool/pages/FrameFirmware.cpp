/*
 * Builds the firmware page: a file is picked into a path field, then read whole and sent as one
 * command made of a two-byte header, the file's length and the file itself. Files too large for
 * that command, unreadable files and empty files are refused with a message before anything is
 * sent.
 */
#include "FrameFirmware.h"

#include <QFile>

#include <limits>

#include "ModalDialogs.h"
#include "ui_FrameFirmware.h"

namespace {

// 1F 75 and the file's length, 32-bit high byte first.
constexpr int kHeaderBytes = 6;
// The largest file whose command one byte array holds.
constexpr qint64 kMaxFirmwareBytes = qint64(std::numeric_limits<int>::max()) - 64 - kHeaderBytes;

}  // namespace

FrameFirmware::FrameFirmware(QWidget* parent) : QFrame(parent), ui(new Ui::FrameFirmware) {
  ui->setupUi(this);
}

FrameFirmware::~FrameFirmware() { delete ui; }

std::vector<pages::SettingsField> FrameFirmware::fields() const {
  return {{"FrameFirmware/lineEditFirmware", ui->lineEditFirmware, ""}};
}

void FrameFirmware::loadSettings(QSettings* settings) { pages::LoadFields(settings, fields()); }

void FrameFirmware::saveSettings(QSettings* settings) { pages::SaveFields(settings, fields()); }

void FrameFirmware::on_btnSelectFirmware_clicked() {
  const QString path = ModalDialogs::getOpenFileName(this, tr("Select Firmware"),
                                                     ui->lineEditFirmware->text(), "(*.bin)");
  // A cancelled dialog returns an empty path and leaves the field as it was.
  if (!path.isEmpty()) ui->lineEditFirmware->setText(path);
}

void FrameFirmware::on_btnDownloadFirmware_clicked() {
  const QString path = ui->lineEditFirmware->text();
  if (path.isEmpty()) {
    ModalDialogs::showMessage(this, QMessageBox::Information, tr("Prompt"),
                              tr("Please select firmware"));
    return;
  }
  QFile file(path);
  // If the open fails, this check is skipped and the empty read below reports the failure.
  if (file.open(QIODevice::ReadOnly) && file.size() > kMaxFirmwareBytes) {
    // Refused before reading: the command could not be built whole.
    ModalDialogs::showMessage(this, QMessageBox::Warning, tr("Prompt"),
                              tr("Firmware file too large"));
    return;
  }
  const QByteArray firmware = file.isOpen() ? file.readAll() : QByteArray();
  file.close();
  // An empty file gets the same message as a failed read.
  if (firmware.isEmpty()) {
    ModalDialogs::showMessage(this, QMessageBox::Information, tr("Prompt"),
                              tr("Read firmware file failed"));
    return;
  }
  const uint32_t length = uint32_t(firmware.size());
  QByteArray command;
  command.reserve(kHeaderBytes + firmware.size());
  command.append("\x1F\x75", 2);
  // Example: a 300000-byte file (0x000493E0) sends 00 04 93 E0.
  for (int shift = 24; shift >= 0; shift -= 8) command.append(char(uint8_t(length >> shift)));
  command.append(firmware);
  pages::SendToPrinter(command);
}
