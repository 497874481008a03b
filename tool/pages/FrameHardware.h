#pragma once
#include <QWidget>

#include <vector>

#include "PageSupport.h"

class QSettings;
namespace Ui {
class FrameHardware;
}

// Settings page: fourteen hardware parameters sent in one packet; a check
// box marks each one the printer is to take.
class FrameHardware : public QWidget {
  Q_OBJECT

 public:
  explicit FrameHardware(QWidget* parent = nullptr);
  ~FrameHardware() override;

  void loadSettings(QSettings* settings);
  void saveSettings(QSettings* settings);

 private slots:
  void on_btnSet_clicked();

 private:
  std::vector<pages::SettingsField> fields() const;

  Ui::FrameHardware* ui;
};
