#include "FrameLogo.h"

#include <QFile>
#include <QSettings>

#include <new>
#include <optional>
#include <vector>

#include "ModalDialogs.h"
#include "PageSupport.h"
#include "commands/CommandBuffer.h"
#include "commands/ZukPosPrinter.h"
#include "imaging/ImageDecoding.h"
#include "port/ZukMemoryIO.h"
#include "ui_FrameLogo.h"

namespace logo {

bool DownloadNvBitImages(ZukPosPrinter& printer, uint8_t n, const uint16_t* xs, const uint16_t* ys,
                         const uint8_t* const* bitmaps) {
  uint64_t total = 3;
  for (int i = 0; i < n; ++i) total += 4 + 8 * uint64_t(xs[i]) * ys[i];
  CommandBuffer command;
  if (!command.Reserve(total)) return false;
  command.Put("\x1C\x71", 2);
  command.Put(n);
  for (int i = 0; i < n; ++i) {
    command.PutLe16(xs[i]);
    command.PutLe16(ys[i]);
    command.Put(bitmaps[i], 8 * size_t(xs[i]) * ys[i]);
  }
  return printer.WriteCommand(command);
}

bool DownloadLogos(ZukPosPrinter& printer, uint8_t n, const uint8_t* const* images,
                   const uint32_t* lengths) {
  std::vector<std::optional<ColumnBitmap>> converted(n);
  std::vector<uint16_t> xs(n, 0), ys(n, 0);
  std::vector<const uint8_t*> bitmaps(n, nullptr);
  for (int i = 0; i < n; ++i) {
    try {
      converted[i] =
          ImageDataToColumnBitmap(images[i], lengths[i], BinarizationMethod::MeanThreshold);
    } catch (const std::bad_alloc&) {
      return false;  // an image too large to convert here
    }
    if (!converted[i]) continue;  // sent as an empty image
    // The columns right of the last whole 8 are dropped.
    const int32_t x = converted[i]->width / 8;
    const int32_t y = converted[i]->bytesPerColumn;
    if (x > 0xFFFF || y > 0xFFFF) return false;  // beyond the 16-bit size fields
    xs[i] = uint16_t(x);
    ys[i] = uint16_t(y);
    bitmaps[i] = converted[i]->bytes.data();
  }
  return DownloadNvBitImages(printer, n, xs.data(), ys.data(), bitmaps.data());
}

}  // namespace logo

namespace {

// The download is one command; large images need the room.
constexpr uint32_t kDownloadBufferBytes = 1048576;
// The count of the download command is one byte.
constexpr int kMaxLogos = 255;

void ShowWriteFailed() {
  ModalDialogs::showMessage(nullptr, QMessageBox::Warning, "Warning", "Write failed");
}

// A memory port with the receipt holder on it, for one slot's command.
class LogoCommandBuffer {
 public:
  explicit LogoCommandBuffer(uint32_t capacity) : port_(capacity) { printer_.SetIO(&port_); }
  ~LogoCommandBuffer() { printer_.SetIO(nullptr); }
  ZukPosPrinter& printer() { return printer_; }
  QByteArray Bytes() {
    const uint8_t* data = port_.GetDataPointer();
    return data ? QByteArray(reinterpret_cast<const char*>(data), int(port_.GetDataLength()))
                : QByteArray();
  }

 private:
  ZukMemoryIO port_;
  ZukPosPrinter printer_;
};

}  // namespace

FrameLogo::FrameLogo(QWidget* parent) : QFrame(parent), ui(new Ui::FrameLogo) { ui->setupUi(this); }

FrameLogo::~FrameLogo() { delete ui; }

void FrameLogo::loadSettings(QSettings* settings) {
  ui->listWidgetLogo->clear();
  const int count = settings->value("LOGO/LogoFileCount", 0).toInt();
  for (int i = 0; i < count; ++i) {
    const QString path = settings->value(QString("LOGO/LogoFile%1").arg(i)).toString();
    if (!path.isEmpty()) ui->listWidgetLogo->addItem(path);
  }
}

void FrameLogo::saveSettings(QSettings* settings) {
  const int count = ui->listWidgetLogo->count();
  settings->setValue("LOGO/LogoFileCount", count);
  for (int i = 0; i < count; ++i)
    settings->setValue(QString("LOGO/LogoFile%1").arg(i), ui->listWidgetLogo->item(i)->text());
}

void FrameLogo::on_btnAddLogo_clicked() {
  // Qt's dialogs separate a filter's patterns with blanks.
  const QStringList paths = ModalDialogs::getOpenFileNames(nullptr, "Add Logo", QString(),
                                                           "Image Files(*.bmp *.png *.jpg)");
  ui->listWidgetLogo->addItems(paths);
}

void FrameLogo::on_btnDelLogo_clicked() {
  if (ui->listWidgetLogo->count() == 0) return;
  int row = ui->listWidgetLogo->currentRow();
  delete ui->listWidgetLogo->takeItem(row >= 0 ? row : 0);
}

void FrameLogo::on_btnDownloadLogo_clicked() {
  // Every row is one image, in row order; a file that does not open is
  // left out.
  std::vector<QByteArray> files;
  for (int i = 0; i < ui->listWidgetLogo->count(); ++i) {
    QFile file(ui->listWidgetLogo->item(i)->text());
    if (file.open(QIODevice::ReadOnly)) files.push_back(file.readAll());
  }
  LogoCommandBuffer buffer(kDownloadBufferBytes);
  bool written;
  if (files.size() > size_t(kMaxLogos)) {
    written = false;  // the printer could not number them
  } else {
    std::vector<const uint8_t*> images;
    std::vector<uint32_t> lengths;
    for (const QByteArray& f : files) {
      images.push_back(reinterpret_cast<const uint8_t*>(f.constData()));
      lengths.push_back(uint32_t(f.size()));
    }
    written =
        logo::DownloadLogos(buffer.printer(), uint8_t(files.size()), images.data(), lengths.data());
  }
  if (!written) {
    // A command that did not fit is not sent at all: an empty request
    // would report "Write Success".
    ShowWriteFailed();
    return;
  }
  pages::SendToPrinter(buffer.Bytes());
}

void FrameLogo::on_btnPrintLogo_clicked() {
  // The page does not know which numbers are stored: it asks for all.
  LogoCommandBuffer buffer(4096);
  for (int n = 1; n <= kMaxLogos; ++n) {
    const uint8_t print[] = {0x1C, 0x70, uint8_t(n), 0x00};
    buffer.printer().WriteCommand(print, sizeof print);
  }
  const uint8_t feed[] = {0x1B, 0x64, 0x03};
  if (!buffer.printer().WriteCommand(feed, sizeof feed)) ShowWriteFailed();
  pages::SendToPrinter(buffer.Bytes());
}
