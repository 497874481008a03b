/*
 * Sends a user-chosen text to the printer as its own QR code and keeps that text in the settings.
 * The click handler encodes the field as UTF-8 and builds one command into a page buffer through
 * SetUserDefinedQrcode. It sends only when that build succeeded. Load and save share one field
 * table, so they read and write the same key.
 */
#include "FrameQrcode.h"

#include <cstring>

#include "ModalDialogs.h"
#include "commands/CommandBuffer.h"
#include "ui_FrameQrcode.h"

bool ZukIOSettingPackage::SetUserDefinedQrcode(const char* text) {
  if (!text) return false;
  const size_t length = std::strlen(text);
  // The length goes out as a 16-bit field, so 0xFFFF bytes is the most; the limit counts UTF-8
  // bytes, not characters.
  if (length > 0xFFFF) return false;
  CommandBuffer command;
  // Three prefix bytes, two length bytes, then the text: "ab" needs 3 + 2 + 2 = 7 bytes.
  if (!command.Reserve(length + 5)) return false;
  command.Put("\x1F\x28\x71", 3);
  command.PutLe16(uint32_t(length));
  command.Put(text, length);
  return WriteCommand(command.data(), command.size());
}

FrameQrcode::FrameQrcode(QWidget* parent) : QFrame(parent), ui(new Ui::FrameQrcode) {
  ui->setupUi(this);
  // Captioned only by its group box's title.
  pages::TieAccessibleName({ui->lineEditUserDefinedQrcode});
}

FrameQrcode::~FrameQrcode() { delete ui; }

void FrameQrcode::loadSettings(QSettings* settings) { pages::LoadFields(settings, fields()); }

void FrameQrcode::saveSettings(QSettings* settings) { pages::SaveFields(settings, fields()); }

std::vector<pages::SettingsField> FrameQrcode::fields() const {
  return {{"FrameQrcode/lineEditUserDefinedQrcode", ui->lineEditUserDefinedQrcode, ""}};
}

void FrameQrcode::on_btnSetUserDefinedQrcode_clicked() {
  // Sent as typed: "{}" is the printer's to fill in.
  const QByteArray text = ui->lineEditUserDefinedQrcode->text().toUtf8();
  pages::PageCommandBuffer buffer;
  if (!buffer.holder().SetUserDefinedQrcode(text.constData())) {
    // An empty request would still report "Write Success".
    ModalDialogs::showMessage(this, QMessageBox::Warning, tr("Warning"),
                              tr("The text is too long to send"));
    return;
  }
  pages::SendToPrinter(buffer);
}
