#pragma once
#include <QWidget>

class QSettings;
namespace Ui {
class FrameBasic;
}

// Settings page: Basic printing parameters and the code page, and the print
// width with the paper roll's alignment.
class FrameBasic : public QWidget {
  Q_OBJECT

 public:
  explicit FrameBasic(QWidget* parent = nullptr);
  ~FrameBasic() override;

  void loadSettings(QSettings* settings);
  void saveSettings(QSettings* settings);

 private slots:
  void on_btnSetBasicParameters_clicked();
  void on_comboBoxPaperRollAlignment_currentIndexChanged(int index);
  void on_btnSetPrintWidth_clicked();

 private:
  Ui::FrameBasic* ui;
};
