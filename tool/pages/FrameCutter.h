#pragma once
#include <QFrame>

class QSettings;
namespace Ui {
class FrameCutter;
}

// Settings page: Cutter settings.
class FrameCutter : public QFrame {
  Q_OBJECT

 public:
  explicit FrameCutter(QWidget* parent = nullptr);
  ~FrameCutter() override;

  void loadSettings(QSettings* settings);
  void saveSettings(QSettings* settings);

 private:
  Ui::FrameCutter* ui;
};
