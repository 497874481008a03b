#pragma once
#include <QWidget>

class QSettings;
namespace Ui {
class FrameSystem;
}

// Settings page: The printer's identity: its system name with its serial
// number, and its manufacturer.
class FrameSystem : public QWidget {
  Q_OBJECT

 public:
  explicit FrameSystem(QWidget* parent = nullptr);
  ~FrameSystem() override;

  void loadSettings(QSettings* settings);
  void saveSettings(QSettings* settings);

 private slots:
  void on_btnSetSystemNameAndSerialNumber_clicked();
  void on_btnSetPrinterManufacturer_clicked();

 private:
  Ui::FrameSystem* ui;
};
