#pragma once
#include <QFrame>

#include <vector>

#include "PageSupport.h"

class QSettings;
namespace Ui {
class FrameReceivedTicketAlarm;
}

// Settings page: how the printer draws attention to a received ticket,
// with its LED, its buzzer and an audio prompt.
class FrameReceivedTicketAlarm : public QFrame {
  Q_OBJECT

 public:
  explicit FrameReceivedTicketAlarm(QWidget* parent = nullptr);
  ~FrameReceivedTicketAlarm() override;

  void loadSettings(QSettings* settings);
  void saveSettings(QSettings* settings);

  // Seconds as typed, in whole milliseconds cut toward zero; 0 for text
  // that is no number and for a time the 32-bit field cannot hold.
  static int32_t SecondsToMilliseconds(const QString& text);

 private slots:
  void on_btnSetReceivedTicketAlarm_clicked();

 private:
  // The group boxes' checked states and the times, in store order.
  std::vector<pages::SettingsField> fields() const;

  Ui::FrameReceivedTicketAlarm* ui;
};
