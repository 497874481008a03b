#pragma once
#include <QWidget>

class QSettings;
namespace Ui {
class FrameLabel;
}

// Settings page: Label mode and the label sensor.
class FrameLabel : public QWidget {
  Q_OBJECT

 public:
  explicit FrameLabel(QWidget* parent = nullptr);
  ~FrameLabel() override;

  void loadSettings(QSettings* settings);
  void saveSettings(QSettings* settings);

 private:
  Ui::FrameLabel* ui;
};
