#pragma once
#include <QFrame>

class QSettings;
namespace Ui {
class FrameBlackmarker;
}

// Settings page: Black-mark paper.
class FrameBlackmarker : public QFrame {
  Q_OBJECT

 public:
  explicit FrameBlackmarker(QWidget* parent = nullptr);
  ~FrameBlackmarker() override;

  void loadSettings(QSettings* settings);
  void saveSettings(QSettings* settings);

 private:
  Ui::FrameBlackmarker* ui;
};
