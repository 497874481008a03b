/*
 * Builds the font page, which manages the font files on the printer and its default font. Reads of
 * the printer's font list, free space and font families are requested by emitting signals on the
 * global work controller, and the answers come back through the three slots connected in the
 * constructor. Adding a font packs the whole file into one write-file command, hands its bytes to
 * the worker and then asks for the list again; deleting a font and setting the default font go
 * through name commands sent at once. The default family and size are stored like the other pages'
 * fields.
 */
#include "FrameFonts.h"

#include "ModalDialogs.h"
#include "PageSupport.h"
#include "PortForm.h"
#include "PrinterFileSystem.h"
#include "WorkController.h"
#include "commands/CommandBuffer.h"
#include "ui_FrameFonts.h"

#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QSettings>

#include <cstring>
#include <vector>

namespace {

// Passed only with the write-file command, whose data is a whole font file.
constexpr uint32_t kWriteFileTimeoutMs = 100000;
// Room for the write-file command's header and name beside the file.
constexpr uint32_t kFontCommandRoom = 4096;
constexpr int kNameColumnWidth = 300;
constexpr int kSizeColumnWidth = 100;

std::vector<pages::SettingsField> Fields(Ui::FrameFonts* ui) {
  return {
      {"FrameFonts/comboBoxDefaultFontFamily", ui->comboBoxDefaultFontFamily, ""},
      {"FrameFonts/comboBoxDefaultFontSize", ui->comboBoxDefaultFontSize, ""},
  };
}

// Shared by delete and default-family: both are a function byte and a name, built by
// printerfs::NameCommand.
bool WriteName(ZukIOSettingPackage& holder, uint8_t function, const char* name) {
  const QByteArray command = printerfs::NameCommand(function, name);
  if (command.isEmpty()) return false;  // a name over 16 bits of length
  return holder.WriteCommand(reinterpret_cast<const uint8_t*>(command.constData()),
                             size_t(command.size()));
}

// "26" gives 26, "1 FontB(20)" gives 1; no leading ASCII digits give 0.
int32_t FontSize(const QString& text) {
  const QString trimmed = text.trimmed();
  int digits = 0;
  while (digits < trimmed.size() && trimmed[digits].isDigit()) ++digits;
  return pages::ParseInt32(trimmed.left(digits));
}

// Example: "size:3145728" gives "3.00M"; with no size pair the text is empty, and with several the
// last one wins.
QString FileSizeText(const QString& pairs) {
  QString size;
  for (const QString& pair : pairs.split(',')) {
    const QStringList keyValue = pair.split(':');
    if (keyValue.size() == 2 && keyValue[0] == "size")
      size = QString::asprintf("%.2fM", pages::ParseInt32(keyValue[1]) / 1048576.0);
  }
  return size;
}

}  // namespace

bool ZukIOSettingPackage::WriteFile(const char* name, const uint8_t* data, uint32_t length) {
  // Null data is allowed only with a zero length.
  if (!name || (!data && length)) return false;
  const size_t n = std::strlen(name);
  // The name's length travels in 16 bits.
  if (n > 0xFFFF) return false;
  CommandBuffer command;
  // Twelve fixed bytes: three header bytes, the function, the name length, the file length as two
  // 16-bit halves and two checksums. The sum is 64-bit so a long file cannot wrap it, and a failed
  // reservation returns false.
  if (!command.Reserve(12 + uint64_t(n) + length)) return false;
  command.Put("\x1F\x28\x10", 3);
  command.Put(printerfs::kWriteFile);
  command.PutLe16(uint32_t(n));
  // The file length as 32 bits low byte first: 70000 (0x00011170) goes as 70 11 01 00.
  command.PutLe16(length & 0xFFFF);
  command.PutLe16(length >> 16);
  // One XOR checksum byte over the name, then one over the data, ahead of the name and data they
  // cover.
  command.Put(calcXorChecksum(reinterpret_cast<const uint8_t*>(name), uint32_t(n)));
  command.Put(calcXorChecksum(data, length));
  command.Put(name, n);
  command.Put(data, length);
  return WriteCommand(command.data(), command.size(), kWriteFileTimeoutMs);
}

bool ZukIOSettingPackage::DeleteFile(const char* name) {
  return WriteName(*this, printerfs::kDeleteFile, name);
}

bool ZukIOSettingPackage::SetDefaultFontFamily(const char* family) {
  return WriteName(*this, printerfs::kDefaultFontFamily, family);
}

FrameFonts::FrameFonts(QWidget* parent) : QWidget(parent), ui(new Ui::FrameFonts) {
  ui->setupUi(this);
  pages::UseListRowStyle({ui->comboBoxDefaultFontFamily, ui->comboBoxDefaultFontSize});
  // The leading number of each size item is what FontSize sends, so "1 FontB(20)" sends 1 and "26"
  // sends 26.
  ui->comboBoxDefaultFontSize->addItems({"0 FontA(24)", "1 FontB(20)", "2 FontC(16)", "26", "28",
                                         "30", "32", "34", "36", "38", "40", "42", "44", "46",
                                         "48", "50"});

  // A page built without the tool around it (no worker yet) only shows.
  if (!g_workController) return;
  WorkObject* worker = g_workController->worker();
  // Queued onto this thread, since the worker lives on its own; once each.
  connect(worker, &WorkObject::onReadedPrinterFontDirFreeSpace, this,
          &FrameFonts::onReadedPrinterFontDirFreeSpace, Qt::UniqueConnection);
  connect(worker, &WorkObject::onReadedPrinterFontFileList, this,
          &FrameFonts::onReadedPrinterFontFileList, Qt::UniqueConnection);
  connect(worker, &WorkObject::onReadedPrinterFontFamilies, this,
          &FrameFonts::onReadedPrinterFontFamilies, Qt::UniqueConnection);
}

FrameFonts::~FrameFonts() { delete ui; }

void FrameFonts::loadSettings(QSettings* settings) {
  pages::LoadFields(settings, Fields(ui));
  QComboBox* size = ui->comboBoxDefaultFontSize;
  // The stored default is empty, so a first run shows the first size item instead of an empty
  // field.
  if (size->currentText().isEmpty()) {
    size->setCurrentIndex(0);
    size->setEditText(size->itemText(0));
  }
}

void FrameFonts::saveSettings(QSettings* settings) { pages::SaveFields(settings, Fields(ui)); }

void FrameFonts::on_btnRefresh_clicked() {
  // The answer arrives later through the slots connected in the constructor.
  emit g_workController->doReadPrinterFontFileList(g_portForm->getPortConfiguration());
}

void FrameFonts::onReadedPrinterFontDirFreeSpace(int64_t free_space) {
  // Bytes to megabytes with two decimals: 1572864 shows as 1.50M.
  ui->labelFontDirFreeSpace->setText(tr("Printer Font Dir Free Space:") +
                                     QString::asprintf("%.2fM", double(free_space) / 1024 / 1024));
}

void FrameFonts::onReadedPrinterFontFileList(QStringList printerFontFileList) {
  QTableWidget* table = ui->tableWidgetFonts;
  // clear() also drops the header labels, which are set again below.
  table->clear();
  table->clearSelection();
  table->setSelectionBehavior(QAbstractItemView::SelectRows);
  table->setSelectionMode(QAbstractItemView::SingleSelection);
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // One row per line, so a malformed line leaves an empty row with no name item.
  table->setRowCount(printerFontFileList.size());
  table->setColumnCount(2);
  table->setHorizontalHeaderLabels({tr("File Name"), tr("File Size")});
  table->setColumnWidth(0, kNameColumnWidth);
  table->setColumnWidth(1, kSizeColumnWidth);
  table->horizontalHeader()->setStretchLastSection(true);

  // Each line: the file's name, "|", then key:value pairs separated by
  // commas, of which the size in bytes is shown.
  for (int row = 0; row < printerFontFileList.size(); ++row) {
    const QStringList parts = printerFontFileList[row].split('|');
    if (parts.size() != 2) continue;
    table->setItem(row, 0, new QTableWidgetItem(parts[0]));
    table->setItem(row, 1, new QTableWidgetItem(FileSizeText(parts[1])));
  }
}

void FrameFonts::on_btnAddFont_clicked() {
  const QString path = ModalDialogs::getOpenFileName(this, "Select Font", QString(),
                                                     "font file(*.ttf *.ttc *.otf)");
  if (path.isEmpty()) return;
  QFile file(path);
  QByteArray data;
  if (file.open(QIODevice::ReadOnly)) data = file.readAll();
  if (data.isEmpty()) {
    ModalDialogs::warning(this, "Wraning", "Unable read file " + path);
    return;
  }

  const QByteArray name =
      (QString::fromLatin1(printerfs::kFontDirectory) + QFileInfo(path).fileName()).toUtf8();
  // Sized for the file plus room for the command's own bytes.
  pages::PageCommandBuffer buffer(uint32_t(data.size()) + kFontCommandRoom);
  // A false result, from a name over 16 bits or a failed reservation, stops before anything is
  // emitted.
  if (!buffer.holder().WriteFile(name.constData(),
                                 reinterpret_cast<const uint8_t*>(data.constData()),
                                 uint32_t(data.size()))) {
    ModalDialogs::warning(this, "Wraning",
                          tr("The font file is too large to send. Nothing was sent."));
    return;
  }
  // The worker checks the free space first; the list read after it shows
  // the outcome.
  emit g_workController->doWritePrinterFontFileData(g_portForm->getPortConfiguration(),
                                                    buffer.Bytes());
  emit g_workController->doReadPrinterFontFileList(g_portForm->getPortConfiguration());
}

void FrameFonts::on_btnDeleteFont_clicked() {
  const int row = ui->tableWidgetFonts->currentRow();
  // A row whose list line had no name has nothing to delete either.
  const QTableWidgetItem* item = row >= 0 ? ui->tableWidgetFonts->item(row, 0) : nullptr;
  if (!item) {
    ModalDialogs::warning(this, "Wraning", tr("Please select a font to delete"));
    return;
  }
  const QByteArray name =
      (QString::fromLatin1(printerfs::kFontDirectory) + item->text()).toUtf8();
  pages::PageCommandBuffer buffer;
  if (!buffer.holder().DeleteFile(name.constData())) {
    ModalDialogs::warning(this, "Wraning",
                          tr("The font file name is too long to send. Nothing was sent."));
    return;
  }
  pages::SendToPrinter(buffer);
  emit g_workController->doReadPrinterFontFileList(g_portForm->getPortConfiguration());
}

void FrameFonts::on_btnSelectDefaultFontFamilyFromPrinter_clicked() {
  emit g_workController->doReadPrinterFontFamilies(g_portForm->getPortConfiguration());
}

void FrameFonts::onReadedPrinterFontFamilies(QStringList printerFontFamilies) {
  QComboBox* family = ui->comboBoxDefaultFontFamily;
  // Saved before clear(), which empties both the list and the current text.
  const QString typed = family->currentText();
  family->clear();
  family->addItems(printerFontFamilies);
  family->setCurrentText(typed);
  // Opens the list so a family can be picked straight away.
  family->showPopup();
}

void FrameFonts::on_btnSetPrinterDefaultFont_clicked() {
  const QByteArray family = ui->comboBoxDefaultFontFamily->currentText().toUtf8();
  // Only the low byte of the parsed number is sent.
  const uint8_t size = uint8_t(FontSize(ui->comboBoxDefaultFontSize->currentText()));
  pages::PageCommandBuffer buffer;
  // Both commands go, or neither: a size set without its family would
  // report success for half the request.
  if (!buffer.holder().SetDefaultFontFamily(family.constData()) ||
      !buffer.Append(QByteArray("\x1F\x28\x10\x12\x01\x00", 6) + char(size))) {
    ModalDialogs::warning(this, "Wraning",
                          tr("The default font family is too long to send. Nothing was sent."));
    return;
  }
  pages::SendToPrinter(buffer);
}
