#pragma once
#include <QWidget>

class QSettings;
namespace Ui {
class FrameUsb;
}

// Settings page: USB identity.
class FrameUsb : public QWidget {
  Q_OBJECT

 public:
  explicit FrameUsb(QWidget* parent = nullptr);
  ~FrameUsb() override;

  void loadSettings(QSettings* settings);
  void saveSettings(QSettings* settings);

 private:
  Ui::FrameUsb* ui;
};
