#pragma once
#include <QFrame>

#include <vector>

#include "PageSupport.h"

class QSettings;
namespace Ui {
class FrameCutter;
}

// Settings page: the cutter's step counts, its cut feedback and the cut
// the printer appends by itself.
class FrameCutter : public QFrame {
  Q_OBJECT

 public:
  explicit FrameCutter(QWidget* parent = nullptr);
  ~FrameCutter() override;

  void loadSettings(QSettings* settings);
  void saveSettings(QSettings* settings);

 private slots:
  void on_btnSetCutterSteps_clicked();
  void on_btnDisableCutFeedBackFunction_clicked();
  void on_btnEnableCutFeedBackFunction_clicked();
  void on_btnSetAutoAppendCutFunctionMaxWaitSecs_clicked();

 private:
  std::vector<pages::SettingsField> fields() const;

  Ui::FrameCutter* ui;
};
