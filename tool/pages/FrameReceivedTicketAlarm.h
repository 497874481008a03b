#pragma once
#include <QFrame>

class QSettings;
namespace Ui {
class FrameReceivedTicketAlarm;
}

// Settings page: Alarm on received tickets.
class FrameReceivedTicketAlarm : public QFrame {
  Q_OBJECT

 public:
  explicit FrameReceivedTicketAlarm(QWidget* parent = nullptr);
  ~FrameReceivedTicketAlarm() override;

  void loadSettings(QSettings* settings);
  void saveSettings(QSettings* settings);

 private:
  Ui::FrameReceivedTicketAlarm* ui;
};
