#pragma once
#include <QFrame>

#include <array>
#include <cstdint>

class QLineEdit;
class QRadioButton;
class QSettings;
namespace Ui {
class FrameNetwork;
}

// Settings page: Ethernet and Wi-Fi addresses, the printer's network name
// and the order in which it tries its links.
class FrameNetwork : public QFrame {
  Q_OBJECT

 public:
  explicit FrameNetwork(QWidget* parent = nullptr);
  ~FrameNetwork() override;

  void loadSettings(QSettings* settings);
  void saveSettings(QSettings* settings);

 private slots:
  void on_radioButtonEthernetDHCP_clicked();
  void on_radioButtonEthernetFixedIP_clicked();
  void on_radioButtonWiFiDHCP_clicked();
  void on_radioButtonWiFiFixedIP_clicked();
  void on_btnSetEthernetIP_clicked();
  void on_btnSetWiFiIP_clicked();
  void on_btnSetPrinterNetworkName_clicked();
  void on_btnNetworkMoveUp_clicked();
  void on_btnNetworkMoveDown_clicked();
  void on_btnSetNetworkPriority_clicked();

 private:
  // One network interface of the printer as the page shows it: its number
  // in the command, its two choices, its address frame and the twenty byte
  // fields of that frame (IP address, net mask, gateway, main and second
  // DNS server, four bytes each, first byte first).
  struct Interface {
    uint8_t number;
    QRadioButton* dhcp;
    QRadioButton* fixed;
    QFrame* frame;
    std::array<QLineEdit*, 20> bytes;
  };
  Interface makeInterface(uint8_t number, const QString& name);
  void sendAddress(const Interface& interface);
  void moveCurrentRow(int by);
  QString rowText(QChar letter) const;

  Ui::FrameNetwork* ui;
  Interface ethernet;
  Interface wifi;
};
