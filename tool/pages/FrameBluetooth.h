#pragma once
#include <QFrame>

class QSettings;
namespace Ui {
class FrameBluetooth;
}

// Settings page: Bluetooth name and pairing.
class FrameBluetooth : public QFrame {
  Q_OBJECT

 public:
  explicit FrameBluetooth(QWidget* parent = nullptr);
  ~FrameBluetooth() override;

  void loadSettings(QSettings* settings);
  void saveSettings(QSettings* settings);

 private:
  Ui::FrameBluetooth* ui;
};
