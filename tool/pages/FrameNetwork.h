#pragma once
#include <QFrame>

class QSettings;
namespace Ui {
class FrameNetwork;
}

// Settings page: Ethernet and Wi-Fi addresses and interface priority.
class FrameNetwork : public QFrame {
  Q_OBJECT

 public:
  explicit FrameNetwork(QWidget* parent = nullptr);
  ~FrameNetwork() override;

  void loadSettings(QSettings* settings);
  void saveSettings(QSettings* settings);

 private:
  Ui::FrameNetwork* ui;
};
