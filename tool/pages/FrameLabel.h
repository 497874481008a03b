#pragma once
#include <QWidget>

class QByteArray;
class QSettings;
namespace Ui {
class FrameLabel;
}

// Settings page: Label mode, the label command language, the label sensor
// and its study, the print and tear positions and the label options.
class FrameLabel : public QWidget {
  Q_OBJECT

 public:
  explicit FrameLabel(QWidget* parent = nullptr);
  ~FrameLabel() override;

  void loadSettings(QSettings* settings);
  void saveSettings(QSettings* settings);

 private slots:
  void on_btnEnableLabelMode_clicked();
  void on_btnDisableLabelMode_clicked();
  void on_btnCalibrateLabel_clicked();
  void on_btnStudyLabelReflectSensor_clicked();
  void on_btnStudyLabelThroughSensor_clicked();
  void on_btnSetUnPrintableWhenPaperNotTakedOut_clicked();
  void on_btnSetPrintableWhenPaperNotTakedOut_clicked();
  void on_btnEnablePowerOnFeedBack_clicked();
  void on_btnDisablePowerOnFeedBack_clicked();
  void on_btnEnableCoverCloseStudy_clicked();
  void on_btnDisableCoverCloseStudy_clicked();
  void on_btnSetLabelCmdSet_clicked();
  void on_btnEnableSaveVariables_clicked();
  void on_btnDisableSaveVariables_clicked();
  void on_btnSetLabelPositionAdjustment_clicked();
  void on_btnSetLabelModeSensorSelection_clicked();

 private:
  Ui::FrameLabel* ui;
};
