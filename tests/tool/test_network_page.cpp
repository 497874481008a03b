// The network page: DHCP or fixed address per interface and the address
// frames that follow the choice, the address, name and priority commands
// as the printer receives them, and what survives a restart.
#include "FrameNetwork.h"
#include "PageTestRig.h"

#include <QFrame>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace {

// The order of the five address rows in each fixed-address packet.
const char* const kRows[] = {"IPAddress", "NetMask", "Gateway", "MainDNS", "SecondDNS"};

class NetworkPage : public ::testing::Test {
 protected:
  // The rig's store is empty here, so loading gives the defaults checked below. Before
  // loadSettings neither choice is made (see NetworkPageBeforeLoad).
  NetworkPage() { page.loadSettings(rig.Store().get()); }

  // Finds one byte field by its built name; interface Ethernet, row Gateway and d 3 give
  // lineEdit_Network_EthernetGateway_D3.
  QLineEdit* Byte(const char* interface, const char* row, int d) {
    return page.findChild<QLineEdit*>(
        QStringLiteral("lineEdit_Network_%1%2_D%3").arg(interface).arg(row).arg(d));
  }
  // Types an address into one row: "192.168.1.87".
  void SetRow(const char* interface, const char* row, const QString& address) {
    // The address must split into at least four dot-separated parts. Each part is set unchecked,
    // so text such as "x" or " 9" goes in as typed.
    const QStringList parts = address.split('.');
    for (int d = 0; d < 4; ++d) Byte(interface, row, d)->setText(parts[d]);
  }
  QRadioButton* Radio(const QString& name) { return page.findChild<QRadioButton*>(name); }
  // An interface's frame of five address rows, enabled only while that interface's fixed-address
  // choice is checked.
  QFrame* Frame(const QString& interface) {
    return page.findChild<QFrame*>("frame_Network_" + interface + "NetworkInterfaceAddresses");
  }
  QListWidget* List() { return page.findChild<QListWidget*>("listWidgetNetworkPriority"); }
  QStringList Rows() {
    QStringList rows;
    for (int i = 0; i < List()->count(); ++i) rows << List()->item(i)->text();
    return rows;
  }

  PageTestRig rig;
  FrameNetwork page;
};

// The priority rows a new store gives, in list order.
const QStringList kDefaultRows = {"GPRS", "Ethernet(Ethernet)", "WiFi"};

TEST_F(NetworkPage, AnEmptyStoreGivesTheDefaults) {
  const QString defaults[] = {"192.168.1.87", "255.255.255.0", "192.168.1.1", "8.8.8.8", "8.8.4.4"};
  for (const char* interface : {"Ethernet", "WiFi"}) {
    SCOPED_TRACE(interface);
    EXPECT_TRUE(Radio(QStringLiteral("radioButton%1DHCP").arg(interface))->isChecked());
    EXPECT_FALSE(Frame(interface)->isEnabled());
    for (int r = 0; r < 5; ++r) {
      QStringList typed;
      for (int d = 0; d < 4; ++d) typed << Byte(interface, kRows[r], d)->text();
      EXPECT_EQ(typed.join('.'), defaults[r]);
    }
  }
  EXPECT_EQ(page.findChild<QLineEdit*>("lineEdit_Network_PrinterNetworkName")->text(), "Printer");
  EXPECT_EQ(Rows(), kDefaultRows);
  // No row is current at first, which is why the move buttons do nothing until one is chosen.
  EXPECT_EQ(List()->currentRow(), -1);
}

// Without loadSettings no radio button of either group is checked, the frames stay enabled and the
// priority list stays empty.
TEST(NetworkPageBeforeLoad, NoChoiceIsMadeAndTheFramesAreOpen) {
  FrameNetwork page;
  for (QRadioButton* radio : page.findChildren<QRadioButton*>())
    EXPECT_FALSE(radio->isChecked()) << radio->objectName().toStdString();
  EXPECT_TRUE(
      page.findChild<QFrame*>("frame_Network_EthernetNetworkInterfaceAddresses")->isEnabled());
  EXPECT_EQ(page.findChild<QListWidget*>("listWidgetNetworkPriority")->count(), 0);
}

TEST_F(NetworkPage, EachChoiceOpensOrClosesItsOwnFrameOnly) {
  Radio("radioButtonEthernetFixedIP")->click();
  EXPECT_TRUE(Frame("Ethernet")->isEnabled());
  EXPECT_TRUE(Byte("Ethernet", "Gateway", 3)->isEnabled());
  EXPECT_FALSE(Frame("WiFi")->isEnabled());
  EXPECT_FALSE(Radio("radioButtonEthernetDHCP")->isChecked());
  EXPECT_TRUE(Radio("radioButtonWiFiDHCP")->isChecked()) << "the groups are independent";

  Radio("radioButtonWiFiFixedIP")->click();
  Radio("radioButtonEthernetDHCP")->click();
  EXPECT_FALSE(Frame("Ethernet")->isEnabled());
  EXPECT_FALSE(Byte("Ethernet", "IPAddress", 0)->isEnabled());
  EXPECT_TRUE(Frame("WiFi")->isEnabled());
  // Outside the frames everything stays usable.
  for (const char* name :
       {"btnSetEthernetIP", "btnSetWiFiIP", "btnSetPrinterNetworkName", "btnSetNetworkPriority"})
    EXPECT_TRUE(page.findChild<QPushButton*>(name)->isEnabled()) << name;
  EXPECT_TRUE(page.findChild<QLineEdit*>("lineEdit_Network_PrinterNetworkName")->isEnabled());
  EXPECT_TRUE(List()->isEnabled());
}

// With DHCP the packet has header 1F 28 0F and length 05 00. It carries 1F 49, the interface (00
// Ethernet, 01 WiFi) and mode 00, then the payload XOR, 1F^49^00^00 = 56. No address field is
// read, so invalid text changes nothing.
TEST_F(NetworkPage, DhcpSendsTheInterfaceAloneWhateverTheFieldsHold) {
  SetRow("Ethernet", "IPAddress", "1.2.3.4");
  SetRow("WiFi", "NetMask", "x.y.z.w");
  EXPECT_EQ(rig.Press(&page, "btnSetEthernetIP"), Hex("1F 28 0F 05 00 1F 49 00 00 56"));
  EXPECT_EQ(rig.Press(&page, "btnSetWiFiIP"), Hex("1F 28 0F 05 00 1F 49 01 00 57"));
}

TEST_F(NetworkPage, FixedAddressSendsTheFiveAddressesOfItsOwnInterface) {
  for (const char* interface : {"Ethernet", "WiFi"}) {
    Radio(QStringLiteral("radioButton%1FixedIP").arg(interface))->click();
    SetRow(interface, "IPAddress", "192.168.1.87");
    SetRow(interface, "NetMask", "255.255.255.0");
    for (const char* row : {"Gateway", "MainDNS", "SecondDNS"})
      SetRow(interface, row, "192.168.1.1");
  }
  // The other interface's fields differ, so a mix-up shows.
  SetRow("WiFi", "SecondDNS", "10.0.0.9");
  EXPECT_EQ(rig.Press(&page, "btnSetEthernetIP").toHex(' '),
            Hex("1F 28 0F 19 00 1F 49 00 01 C0 A8 01 57 FF FF FF 00 C0 A8 01 01 C0 A8 01 01 "
                "C0 A8 01 01 FE")
                .toHex(' '));
  // Now only Ethernet's fields differ, so WiFi's packet must ignore them. Its XOR ends FF against
  // Ethernet's FE because only the interface byte changed.
  SetRow("WiFi", "SecondDNS", "192.168.1.1");
  SetRow("Ethernet", "IPAddress", "10.0.0.1");
  EXPECT_EQ(rig.Press(&page, "btnSetWiFiIP").toHex(' '),
            Hex("1F 28 0F 19 00 1F 49 01 01 C0 A8 01 57 FF FF FF 00 C0 A8 01 01 C0 A8 01 01 "
                "C0 A8 01 01 FF")
                .toHex(' '));
}

// Each field is read as a whole number and its low eight bits sent: 300 = 0x12C gives 2C, and -1
// gives FF. Surrounding spaces are accepted. Empty text, letters, a fraction or an overflowing
// number give 0.
TEST_F(NetworkPage, AnAddressFieldSendsTheLowByteOfItsNumber) {
  Radio("radioButtonEthernetFixedIP")->click();
  const std::pair<const char*, uint8_t> cases[] = {
      {"300", 0x2C}, {"256", 0x00},  {"-1", 0xFF},  {"", 0x00},
      {"abc", 0x00}, {" 12 ", 0x0C}, {"1.5", 0x00}, {"99999999999", 0x00},
  };
  for (const auto& [text, byte] : cases) {
    SCOPED_TRACE(text);
    Byte("Ethernet", "Gateway", 2)->setText(text);
    const QByteArray sent = rig.Press(&page, "btnSetEthernetIP");
    ASSERT_EQ(sent.size(), 30);
    // Offset 19 counts 5 header bytes, 4 payload bytes before the addresses and 8 for address and
    // mask, then the gateway's third byte.
    EXPECT_EQ(uint8_t(sent[5 + 4 + 8 + 2]), byte);  // third byte of the gateway
  }
}

// Name packet payload: 1F 4E, the name, a 00 terminator, then the XOR. "Printer" makes the length
// 0x0B = 11, and an empty name 04.
TEST_F(NetworkPage, PrinterNetworkName) {
  auto* name = page.findChild<QLineEdit*>("lineEdit_Network_PrinterNetworkName");
  EXPECT_EQ(rig.Press(&page, "btnSetPrinterNetworkName"),
            Hex("1F 28 0F 0B 00 1F 4E 50 72 69 6E 74 65 72 00 17"));
  name->setText("");
  EXPECT_EQ(rig.Press(&page, "btnSetPrinterNetworkName"), Hex("1F 28 0F 04 00 1F 4E 00 51"));
  // The 200-character name is cut to its first 128 characters, so the packet is 5 + 2 + 128 + 1 +
  // 1 = 137 bytes.
  name->setText(QString(128, 'n') + QString(72, 'x'));
  EXPECT_EQ(rig.Press(&page, "btnSetPrinterNetworkName"),
            SettingsPacket(Hex("1F 4E") + QByteArray(128, 'n') + Hex("00")));
  EXPECT_EQ(rig.writes.last().size(), 137);
}

// Priority packet: 1F 28 10 06, a two-byte little-endian length, then the rows' initials joined by
// commas (G,E,W), with no XOR byte.
TEST_F(NetworkPage, PriorityFollowsTheRowsAsMoved) {
  EXPECT_EQ(rig.Press(&page, "btnSetNetworkPriority"), Hex("1F 28 10 06 05 00 47 2C 45 2C 57"));

  // No current row: neither button moves anything.
  page.findChild<QPushButton*>("btnNetworkMoveUp")->click();
  page.findChild<QPushButton*>("btnNetworkMoveDown")->click();
  EXPECT_EQ(Rows(), kDefaultRows);

  // The moved row stays current, so each press moves it on.
  List()->setCurrentRow(2);
  page.findChild<QPushButton*>("btnNetworkMoveUp")->click();
  EXPECT_EQ(List()->currentRow(), 1);
  page.findChild<QPushButton*>("btnNetworkMoveUp")->click();
  EXPECT_EQ(List()->currentRow(), 0);
  page.findChild<QPushButton*>("btnNetworkMoveUp")->click();  // already first
  EXPECT_EQ(Rows(), (QStringList{"WiFi", "GPRS", "Ethernet(Ethernet)"}));
  EXPECT_EQ(rig.Press(&page, "btnSetNetworkPriority"), Hex("1F 28 10 06 05 00 57 2C 47 2C 45"));

  // The first press moves GPRS to the end, and the second finds it already last; the row stays
  // current at 2.
  List()->setCurrentRow(1);
  page.findChild<QPushButton*>("btnNetworkMoveDown")->click();
  page.findChild<QPushButton*>("btnNetworkMoveDown")->click();  // already last
  EXPECT_EQ(Rows(), (QStringList{"WiFi", "Ethernet(Ethernet)", "GPRS"}));
  EXPECT_EQ(List()->currentRow(), 2);
}

// Judging by these cases, an entry makes a row from its first character, case counting, and
// duplicates are kept. Unmatched entries give no row, and an empty list sends length 00 00 with
// nothing after it.
TEST_F(NetworkPage, StoredPriorityEntriesMakeTheirRows) {
  struct {
    QStringList stored;
    QStringList rows;
    QByteArray sent;
  } cases[] = {
      {{"W", "E"}, {"WiFi", "Ethernet(Ethernet)"}, Hex("1F 28 10 06 03 00 57 2C 45")},
      {{"x", "g", "1"}, {}, Hex("1F 28 10 06 00 00")},
      {{"Ethernet", "GG", "G"},
       {"Ethernet(Ethernet)", "GPRS", "GPRS"},
       Hex("1F 28 10 06 05 00 45 2C 47 2C 47")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored.join(',').toStdString());
    // Each case overwrites the stored list and reloads the same page, so rows from the previous
    // case must not survive a load.
    rig.Store()->setValue("FrameNetwork/listWidgetNetworkPriority", c.stored);
    page.loadSettings(rig.Store().get());
    EXPECT_EQ(Rows(), c.rows);
    EXPECT_EQ(rig.Press(&page, "btnSetNetworkPriority"), c.sent);
  }
}

TEST_F(NetworkPage, WhatIsSavedLoadsBack) {
  Radio("radioButtonEthernetFixedIP")->click();
  SetRow("Ethernet", "IPAddress", "10.1.2.3");
  // Splits into 9, x, 9 and " 9", which are saved and loaded back exactly as typed (see the check
  // on WiFiSecondDNS_D3).
  SetRow("WiFi", "SecondDNS", "9.x.9. 9");
  page.findChild<QLineEdit*>("lineEdit_Network_PrinterNetworkName")->setText(" Till 4 ");
  List()->setCurrentRow(0);
  // Moving row 0 down gives Ethernet, GPRS, WiFi, which is stored as its initials.
  page.findChild<QPushButton*>("btnNetworkMoveDown")->click();
  page.saveSettings(rig.Store().get());

  // A separate page loads the store, so nothing carries over from the saving page's widgets.
  FrameNetwork again;
  again.loadSettings(rig.Store().get());
  EXPECT_TRUE(again.findChild<QRadioButton*>("radioButtonEthernetFixedIP")->isChecked());
  EXPECT_TRUE(
      again.findChild<QFrame*>("frame_Network_EthernetNetworkInterfaceAddresses")->isEnabled());
  EXPECT_TRUE(again.findChild<QRadioButton*>("radioButtonWiFiDHCP")->isChecked());
  EXPECT_FALSE(
      again.findChild<QFrame*>("frame_Network_WiFiNetworkInterfaceAddresses")->isEnabled());
  for (const char* interface : {"Ethernet", "WiFi"})
    for (const char* row : kRows)
      for (int d = 0; d < 4; ++d) {
        const QString name =
            QStringLiteral("lineEdit_Network_%1%2_D%3").arg(interface).arg(row).arg(d);
        EXPECT_EQ(again.findChild<QLineEdit*>(name)->text(),
                  page.findChild<QLineEdit*>(name)->text())
            << name.toStdString();
      }
  EXPECT_EQ(again.findChild<QLineEdit*>("lineEdit_Network_WiFiSecondDNS_D3")->text(), " 9");
  EXPECT_EQ(again.findChild<QLineEdit*>("lineEdit_Network_PrinterNetworkName")->text(), " Till 4 ");
  QListWidget* list = again.findChild<QListWidget*>("listWidgetNetworkPriority");
  ASSERT_EQ(list->count(), 3);
  EXPECT_EQ(list->item(0)->text(), "Ethernet(Ethernet)");
  EXPECT_EQ(list->item(1)->text(), "GPRS");
  // The list is stored as the rows' initials, which the settings file shows as "E, G, W".
  EXPECT_NE(rig.StoreFileText().find("listWidgetNetworkPriority=E, G, W"), std::string::npos)
      << rig.StoreFileText();
}

TEST_F(NetworkPage, TheAddressReachesThePrinter) {
  rig.Press(&page, "btnSetWiFiIP");
  // The bytes the printer end receives equal the packet that Press returns for this button.
  EXPECT_EQ(rig.PrinterReceived(), Hex("1F 28 0F 05 00 1F 49 01 00 57"));
}

}  // namespace
