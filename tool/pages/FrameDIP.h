#pragma once
#include <QFrame>

#include <vector>

#include "PageSupport.h"

class QCheckBox;
class QSettings;
namespace Ui {
class FrameDIP;
}

// Settings page: the two banks of eight DIP switches of the 614 printer.
class FrameDIP : public QFrame {
  Q_OBJECT

 public:
  explicit FrameDIP(QWidget* parent = nullptr);
  ~FrameDIP() override;

  void loadSettings(QSettings* settings);
  void saveSettings(QSettings* settings);

 private slots:
  void on_btnSet614DIPSwitch_clicked();

 private:
  // DIP-1 switch 1 to 8, then DIP-2 switch 1 to 8.
  std::vector<QCheckBox*> switches() const;
  std::vector<pages::SettingsField> fields() const;

  Ui::FrameDIP* ui;
};
