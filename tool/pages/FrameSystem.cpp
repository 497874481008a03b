/*
 * Sets the printer's system name together with its serial number, sets its manufacturer, and keeps
 * all three fields in the settings. The name and serial are packed into one protocol package by
 * PackProtoPackage. The manufacturer goes as a plain prefixed command. Both handlers build into a
 * page buffer and then send it.
 */
#include "FrameSystem.h"

#include "PageSupport.h"
#include "commands/CommandBuffer.h"
#include "commands/ProtoPackage.h"
#include "ui_FrameSystem.h"

#include <QSettings>
#include <QTextCodec>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr uint16_t kSystemNameCommand = 0x0064;
// Serial number absent: the name and six zero bytes.
constexpr size_t kNoSerialPadding = 6;

// Shared by load and save, so both use the same keys and defaults.
std::vector<pages::SettingsField> Fields(Ui::FrameSystem* ui) {
  return {
      {"FrameSystem/lineEditSystemName", ui->lineEditSystemName, "Printer"},
      {"FrameSystem/lineEditSerialNumber", ui->lineEditSerialNumber, ""},
      {"FrameSystem/lineEditPrinterManufacturer", ui->lineEditPrinterManufacturer, ""},
  };
}

}  // namespace

bool ZukIOSettingPackage::SetPrinterManufacturer(const char* text) {
  if (!text) return false;
  // Cut by bytes to what the printer keeps, even inside a character.
  const size_t n = std::min(std::strlen(text), kMaxManufacturer);
  CommandBuffer command;
  // Four prefix bytes, two length bytes, then the text.
  if (!command.Reserve(6 + n)) return false;
  command.Put("\x1F\x28\x10\x04", 4);
  command.PutLe16(uint32_t(n));
  command.Put(text, n);
  return WriteCommand(command.data(), command.size());
}

bool ZukIOSettingPackage::SetSystemNameAndSerialNumber(const char* name, const char* serial) {
  if (!name || !serial) return false;
  // Each cut by bytes to what the printer keeps, even inside a character.
  const size_t nameLength = std::min(std::strlen(name), kMaxSystemText);
  const size_t serialLength = std::min(std::strlen(serial), kMaxSystemText);
  CommandBuffer data;
  if (!data.Reserve(2 * kMaxSystemText + 2)) return false;
  data.Put(name, nameLength);
  // Payload layout: name "P" with serial "12" gives "P" 00 "12" 00, five bytes; with no serial it
  // gives "P" and six zeros, seven bytes.
  if (serialLength) {
    data.Put(uint8_t(0));
    data.Put(serial, serialLength);
    data.Put(uint8_t(0));
  } else {
    for (size_t i = 0; i < kNoSerialPadding; ++i) data.Put(uint8_t(0));
  }
  // Sized for the largest payload: both texts at their limit plus the two separators.
  uint8_t packet[kProtoHeaderSize + 2 * kMaxSystemText + 2];
  uint32_t length = 0;
  PackProtoPackage(kProtoRequestType, kSystemNameCommand, 0, uint32_t(data.size()), data.data(),
                   packet, &length);
  return WriteCommand(packet, length);
}

FrameSystem::FrameSystem(QWidget* parent) : QWidget(parent), ui(new Ui::FrameSystem) {
  ui->setupUi(this);
}

FrameSystem::~FrameSystem() { delete ui; }

void FrameSystem::loadSettings(QSettings* settings) { pages::LoadFields(settings, Fields(ui)); }

void FrameSystem::saveSettings(QSettings* settings) { pages::SaveFields(settings, Fields(ui)); }

void FrameSystem::on_btnSetSystemNameAndSerialNumber_clicked() {
  // The printer shows its name in the Chinese code page.
  QByteArray name;
  // Falls back to Latin-1 when this Qt build has no GBK codec; characters Latin-1 cannot hold then
  // become '?'.
  if (QTextCodec* gbk = QTextCodec::codecForName("GBK"))
    name = gbk->fromUnicode(ui->lineEditSystemName->text());
  else
    name = ui->lineEditSystemName->text().toLatin1();
  // The serial is Latin-1 in every case, so characters outside it become '?'.
  const QByteArray serial = ui->lineEditSerialNumber->text().toLatin1();

  pages::PageCommandBuffer buffer;
  buffer.holder().SetSystemNameAndSerialNumber(name.constData(), serial.constData());
  pages::SendToPrinter(buffer);
}

void FrameSystem::on_btnSetPrinterManufacturer_clicked() {
  // UTF-8 here, unlike the name, so the byte cut in SetPrinterManufacturer may split a multi-byte
  // character.
  const QByteArray text = ui->lineEditPrinterManufacturer->text().toUtf8();
  pages::PageCommandBuffer buffer;
  buffer.holder().SetPrinterManufacturer(text.constData());
  pages::SendToPrinter(buffer);
}
