#pragma once
#include <QFrame>

class QSettings;
namespace Ui {
class FrameDIP;
}

// Settings page: The printer's DIP switches.
class FrameDIP : public QFrame {
  Q_OBJECT

 public:
  explicit FrameDIP(QWidget* parent = nullptr);
  ~FrameDIP() override;

  void loadSettings(QSettings* settings);
  void saveSettings(QSettings* settings);

 private:
  Ui::FrameDIP* ui;
};
