#pragma once
#include <QWidget>

class QSettings;
namespace Ui {
class FrameSystem;
}

// Settings page: The printer's identity and system settings.
class FrameSystem : public QWidget {
  Q_OBJECT

 public:
  explicit FrameSystem(QWidget* parent = nullptr);
  ~FrameSystem() override;

  void loadSettings(QSettings* settings);
  void saveSettings(QSettings* settings);

 private:
  Ui::FrameSystem* ui;
};
