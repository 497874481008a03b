#pragma once
#include <QWidget>

class QSettings;
namespace Ui {
class FrameBasic;
}

// Settings page: Basic printing parameters and the code page.
class FrameBasic : public QWidget {
  Q_OBJECT

 public:
  explicit FrameBasic(QWidget* parent = nullptr);
  ~FrameBasic() override;

  void loadSettings(QSettings* settings);
  void saveSettings(QSettings* settings);

 private:
  Ui::FrameBasic* ui;
};
