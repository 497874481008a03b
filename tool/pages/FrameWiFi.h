#pragma once
#include <QWidget>

class QSettings;
namespace Ui {
class FrameWiFi;
}

// Settings page: Wi-Fi connection.
class FrameWiFi : public QWidget {
  Q_OBJECT

 public:
  explicit FrameWiFi(QWidget* parent = nullptr);
  ~FrameWiFi() override;

  void loadSettings(QSettings* settings);
  void saveSettings(QSettings* settings);

 private:
  Ui::FrameWiFi* ui;
};
