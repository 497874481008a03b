#pragma once
#include <QFrame>

class QSettings;
namespace Ui {
class FrameLogo;
}

// Settings page: Logo images stored in the printer.
class FrameLogo : public QFrame {
  Q_OBJECT

 public:
  explicit FrameLogo(QWidget* parent = nullptr);
  ~FrameLogo() override;

  void loadSettings(QSettings* settings);
  void saveSettings(QSettings* settings);

 private:
  Ui::FrameLogo* ui;
};
