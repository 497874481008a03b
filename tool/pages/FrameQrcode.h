#pragma once
#include <QFrame>

class QSettings;
namespace Ui {
class FrameQrcode;
}

// Settings page: The user-defined QR code.
class FrameQrcode : public QFrame {
  Q_OBJECT

 public:
  explicit FrameQrcode(QWidget* parent = nullptr);
  ~FrameQrcode() override;

  void loadSettings(QSettings* settings);
  void saveSettings(QSettings* settings);

 private:
  Ui::FrameQrcode* ui;
};
