#pragma once
#include <QFrame>

#include <cstdint>

class QSettings;
class ZukPosPrinter;
namespace Ui {
class FrameLogo;
}

// Settings page: image files downloaded into the printer's logo store (FS
// q) and every stored logo printed (FS p).
class FrameLogo : public QFrame {
  Q_OBJECT

 public:
  explicit FrameLogo(QWidget* parent = nullptr);
  ~FrameLogo() override;

  void loadSettings(QSettings* settings);
  void saveSettings(QSettings* settings);

 private slots:
  void on_btnAddLogo_clicked();
  void on_btnDelLogo_clicked();
  void on_btnDownloadLogo_clicked();
  void on_btnPrintLogo_clicked();

 private:
  Ui::FrameLogo* ui;
};

// The logo commands, built on the receipt holder. Each writes one command
// in one write and is true when the whole command was written.
namespace logo {

// FS q: n images, each x (width in units of 8 dots) and y (height in units
// of 8 dots) and its first 8 x columns of y bytes.
bool DownloadNvBitImages(ZukPosPrinter& printer, uint8_t n, const uint16_t* xs, const uint16_t* ys,
                         const uint8_t* const* bitmaps);
// Image files' bytes to column bitmaps (below-mean grey is a dot), then FS
// q. An image that does not decode is sent as 0 x 0; one whose width or
// height in units of 8 dots exceeds 16 bits is refused, with nothing
// written.
bool DownloadLogos(ZukPosPrinter& printer, uint8_t n, const uint8_t* const* images,
                   const uint32_t* lengths);

}  // namespace logo
