#pragma once
#include <QWidget>

class QSettings;
namespace Ui {
class FrameGprs;
}

// Settings page: GPRS access point.
class FrameGprs : public QWidget {
  Q_OBJECT

 public:
  explicit FrameGprs(QWidget* parent = nullptr);
  ~FrameGprs() override;

  void loadSettings(QSettings* settings);
  void saveSettings(QSettings* settings);

 private:
  Ui::FrameGprs* ui;
};
