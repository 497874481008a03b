/*
 * Builds and sends the GPRS access point settings. Each Set button passes its line edit's text to
 * send(), which converts it to UTF-8 and hands it to one of three ZukIOSettingPackage setters
 * defined here. Each of those setters frames the text with WriteApnCommand. The page's three
 * fields load from and save to QSettings through the shared field list.
 */
#include "FrameGprs.h"

#include <QSettings>

#include <cstring>
#include <vector>

#include "ModalDialogs.h"
#include "ui_FrameGprs.h"

namespace {

// 1F 28 67, the letter and text's length (little-endian), the letter of
// the field, the text.
bool WriteApnCommand(ZukIOSettingPackage& holder, char letter, const char* text) {
  if (!text) return false;
  // Together with the check below, the longest text is 65534 bytes, so the two-byte length never
  // wraps.
  const size_t l = std::strlen(text);
  // The length field holds the letter too.
  if (l + 1 > 0xFFFF) return false;
  // Six header bytes come before the text. For "CMNET" (5 bytes) the command is 11 bytes long, and
  // its length bytes are 06 00.
  std::vector<uint8_t> command(l + 6);
  command[0] = 0x1F;
  command[1] = 0x28;
  command[2] = 0x67;
  command[3] = uint8_t(l + 1);
  command[4] = uint8_t((l + 1) >> 8);
  command[5] = uint8_t(letter);
  // Only the text's bytes are copied, not its terminating zero.
  std::memcpy(command.data() + 6, text, l);
  return holder.WriteCommand(command.data(), command.size());
}

}  // namespace

FrameGprs::FrameGprs(QWidget* parent) : QWidget(parent), ui(new Ui::FrameGprs) {
  ui->setupUi(this);
  pages::MakeSecretField(ui->lineEditGprsApnPassword);
}

FrameGprs::~FrameGprs() { delete ui; }

std::vector<pages::SettingsField> FrameGprs::fields() const {
  return {
      {"Gprs/APNName", ui->lineEditGprsApnName, "CMNET"},
      {"Gprs/APNUsername", ui->lineEditGprsApnUsername, ""},
      {"Gprs/APNPassword", ui->lineEditGprsApnPassword, "", true},
  };
}

void FrameGprs::loadSettings(QSettings* settings) { pages::LoadFields(settings, fields()); }

void FrameGprs::saveSettings(QSettings* settings) { pages::SaveFields(settings, fields()); }

void FrameGprs::send(const QString& text, bool (ZukIOSettingPackage::*builder)(const char*)) {
  // The limit counts UTF-8 bytes, so a character outside ASCII uses more than one of them.
  const QByteArray bytes = text.toUtf8();
  pages::PageCommandBuffer buffer;
  // A text the buffer cannot hold is not sent: an empty request would
  // still report success.
  if (!(buffer.holder().*builder)(bytes.constData())) {
    ModalDialogs::warning(this, QStringLiteral("Wraning"),
                          QStringLiteral("String exceeds length limit"));
    return;
  }
  pages::SendToPrinter(buffer);
}

void FrameGprs::on_btnGprsSetApnName_clicked() {
  send(ui->lineEditGprsApnName->text(), &ZukIOSettingPackage::SetGprsApnName);
}

void FrameGprs::on_btnGprsSetApnUsername_clicked() {
  send(ui->lineEditGprsApnUsername->text(), &ZukIOSettingPackage::SetGprsApnUsername);
}

void FrameGprs::on_btnGprsSetApnPassword_clicked() {
  send(ui->lineEditGprsApnPassword->text(), &ZukIOSettingPackage::SetGprsApnPassword);
}

// The letters N, U and P select name, username and password within the same command frame.
bool ZukIOSettingPackage::SetGprsApnName(const char* name) {
  return WriteApnCommand(*this, 'N', name);
}

bool ZukIOSettingPackage::SetGprsApnUsername(const char* username) {
  return WriteApnCommand(*this, 'U', username);
}

bool ZukIOSettingPackage::SetGprsApnPassword(const char* password) {
  return WriteApnCommand(*this, 'P', password);
}
