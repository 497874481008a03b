/*
 * Sets how the printer names and identifies itself on USB and the URL of its flash-disk function,
 * and keeps those fields in the settings. Each button turns its fields into bytes, builds one
 * setting package in a page buffer and sends it. Only the URL handler checks the build result
 * before sending.
 */
#include "FrameUsb.h"

#include <QSettings>

#include <cstring>

#include "ModalDialogs.h"
#include "ui_FrameUsb.h"

FrameUsb::FrameUsb(QWidget* parent) : QWidget(parent), ui(new Ui::FrameUsb) { ui->setupUi(this); }

FrameUsb::~FrameUsb() { delete ui; }

// VID and PID are stored as the hex text typed, not as numbers.
std::vector<pages::SettingsField> FrameUsb::fields() const {
  return {
      {"FrameUsb/lineEditUsbVendorName", ui->lineEditUsbVendorName, "PRN"},
      {"FrameUsb/lineEditUsbDeviceName", ui->lineEditUsbDeviceName, "Printer"},
      {"FrameUsb/lineEditUsbVid", ui->lineEditUsbVid, "0000"},
      {"FrameUsb/lineEditUsbPid", ui->lineEditUsbPid, "0000"},
      {"FrameUsb/lineEditUsbFlashDiskUrl", ui->lineEditUsbFlashDiskUrl, ""},
  };
}

void FrameUsb::loadSettings(QSettings* settings) { pages::LoadFields(settings, fields()); }

void FrameUsb::saveSettings(QSettings* settings) { pages::SaveFields(settings, fields()); }

void FrameUsb::on_btnSetUsbString_clicked() {
  const QByteArray vendor = ui->lineEditUsbVendorName->text().toUtf8();
  const QByteArray device = ui->lineEditUsbDeviceName->text().toUtf8();
  pages::PageCommandBuffer buffer;
  buffer.holder().SetUsbStrings(vendor.constData(), device.constData());
  pages::SendToPrinter(buffer);
}

void FrameUsb::on_btnSetUsbVidAndPid_clicked() {
  // Both fields are read as hexadecimal text.
  const int vid = pages::ParseInt32(ui->lineEditUsbVid->text(), 16);
  const int pid = pages::ParseInt32(ui->lineEditUsbPid->text(), 16);
  pages::PageCommandBuffer buffer;
  buffer.holder().SetUsbVidPid(vid, pid);
  pages::SendToPrinter(buffer);
}

void FrameUsb::on_btnSetUsbFlashDiskUrl_clicked() {
  const QByteArray url = ui->lineEditUsbFlashDiskUrl->text().toUtf8();
  pages::PageCommandBuffer buffer;
  // A URL the buffer cannot hold is not sent: an empty request would still
  // report success.
  if (!buffer.holder().SetUsbFlashDiskUrl(url.constData())) {
    ModalDialogs::warning(this, QStringLiteral("Wraning"),
                          QStringLiteral("String exceeds length limit"));
    return;
  }
  pages::SendToPrinter(buffer);
}

bool ZukIOSettingPackage::SetUsbStrings(const char* vendorName, const char* deviceName) {
  if (!vendorName || !deviceName) return false;
  constexpr size_t kMaxText = 31;
  uint8_t payload[2 + 2 * (kMaxText + 1)] = {0x1F, 0x55};
  // Texts longer than 31 bytes are cut, not refused.
  const size_t v = strnlen(vendorName, kMaxText);
  const size_t d = strnlen(deviceName, kMaxText);
  // The zeroed area ends each text with its 00.
  std::memcpy(payload + 2, vendorName, v);
  std::memcpy(payload + 2 + v + 1, deviceName, d);
  // Two prefix bytes, vendor, 00, device, 00: "PRN" and "Printer" give 2 + 3 + 1 + 7 + 1 = 14,
  // which is v + d + 4.
  return WriteSettingPackage(payload, v + d + 4);
}

bool ZukIOSettingPackage::SetUsbVidPid(int vendorId, int productId) {
  // High byte first.
  const uint8_t payload[] = {0x1F,
                             0x75,
                             uint8_t(vendorId >> 8),
                             uint8_t(vendorId),
                             uint8_t(productId >> 8),
                             uint8_t(productId)};
  return WriteSettingPackage(payload, sizeof payload);
}

bool ZukIOSettingPackage::SetUsbFlashDiskUrl(const char* url) {
  if (!url) return false;
  constexpr size_t kMaxUrl = 4096;
  // A longer URL is cut to 4096 bytes rather than refused, so a false return comes only from the
  // null check or WriteSettingPackage.
  const size_t u = strnlen(url, kMaxUrl);
  QByteArray payload("\x1F\x4C", 2);
  payload.append(url, int(u));
  // QByteArray's size does not count its own terminator, so the 00 is appended to be sent: two
  // prefix bytes, the URL, then 00.
  payload.append('\0');
  return WriteSettingPackage(reinterpret_cast<const uint8_t*>(payload.constData()),
                             size_t(payload.size()));
}
