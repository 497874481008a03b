#pragma once
#include <QWidget>

#include <vector>

#include "PageSupport.h"

class QSettings;
namespace Ui {
class FrameWiFi;
}

// Settings page: the network the printer joins, its own P2P network and
// whether it takes AirKiss provisioning.
class FrameWiFi : public QWidget {
  Q_OBJECT

 public:
  explicit FrameWiFi(QWidget* parent = nullptr);
  ~FrameWiFi() override;

  void loadSettings(QSettings* settings);
  void saveSettings(QSettings* settings);

 private slots:
  void on_btnSetWiFiSTASSIDPSK_clicked();
  void on_btnSetWiFiP2PSSIDPSK_clicked();
  void on_btnEnableAirkiss_clicked();
  void on_btnDisableAirkiss_clicked();
  void on_checkBoxShowProfessionalSettings_stateChanged(int state);
  void on_btnWifiSetSsid_clicked();

 private:
  std::vector<pages::SettingsField> fields() const;
  void showProfessionalSettings();
  void sendAirkiss(bool enable);
  void warnTooLong();

  Ui::FrameWiFi* ui;
};
