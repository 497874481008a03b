#pragma once
#include <QFrame>

#include <vector>

#include "PageSupport.h"

class QSettings;
namespace Ui {
class FrameBlackmarker;
}

// Settings page: paper with printed black marks. Lengths are typed in
// millimetres and sent as dots, 8 to the millimetre.
class FrameBlackmarker : public QFrame {
  Q_OBJECT

 public:
  explicit FrameBlackmarker(QWidget* parent = nullptr);
  ~FrameBlackmarker() override;

  void loadSettings(QSettings* settings);
  void saveSettings(QSettings* settings);

 private slots:
  void on_btnEnableBlackMarkerMode_clicked();
  void on_btnDisableBlackMarkerMode_clicked();
  void on_btnSetBlackMarkerSearchDistance_clicked();
  void on_btnSetBlackMarkerWidth_clicked();
  void on_btnSetCutPositionOffsetToBlackMarker_clicked();
  void on_btnSetPrintPositionOffsetToBlackMarker_clicked();
  void on_btnTestCut_clicked();
  void on_btnTestPrint_clicked();

 private:
  std::vector<pages::SettingsField> fields() const;

  Ui::FrameBlackmarker* ui;
};
