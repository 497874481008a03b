#pragma once
#include <QWidget>

class QSettings;
namespace Ui {
class FrameFonts;
}

// Settings page: Font files kept in the printer and its default font.
class FrameFonts : public QWidget {
  Q_OBJECT

 public:
  explicit FrameFonts(QWidget* parent = nullptr);
  ~FrameFonts() override;

  void loadSettings(QSettings* settings);
  void saveSettings(QSettings* settings);

 private:
  Ui::FrameFonts* ui;
};
