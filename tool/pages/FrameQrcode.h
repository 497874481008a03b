#pragma once
#include <QFrame>

#include <vector>

#include "PageSupport.h"

class QSettings;
namespace Ui {
class FrameQrcode;
}

// Settings page: the text of the printer's own QR code.
class FrameQrcode : public QFrame {
  Q_OBJECT

 public:
  explicit FrameQrcode(QWidget* parent = nullptr);
  ~FrameQrcode() override;

  void loadSettings(QSettings* settings);
  void saveSettings(QSettings* settings);

 private slots:
  void on_btnSetUserDefinedQrcode_clicked();

 private:
  std::vector<pages::SettingsField> fields() const;

  Ui::FrameQrcode* ui;
};
