/*
 * Drives the network page: the Ethernet and WiFi interfaces are each a bundle of widgets found by
 * object name, with a DHCP or fixed choice and twenty address byte fields, all saved under keys
 * built from widget names. The Set buttons turn a bundle, the printer name or the priority list
 * into command bytes and send them. The priority list shows GPRS, Ethernet and WiFi rows that the
 * move buttons reorder; it is stored and sent as the rows' first letters.
 */
#include "FrameNetwork.h"

#include <QListWidget>
#include <QSettings>

#include <cstring>

#include "PageSupport.h"
#include "ui_FrameNetwork.h"

namespace {

// Row order of the twenty byte fields: four per row, so field n belongs to row n / 4 and byte n %
// 4.
const char* const kAddressRows[] = {"IPAddress", "NetMask", "Gateway", "MainDNS", "SecondDNS"};

// The byte fields' texts when nothing is stored, row by row; the DNS rows
// hold a public resolver pair.
const char* const kDefaultBytes[20] = {"192", "168", "1",   "87", "255", "255", "255",
                                       "0",   "192", "168", "1",  "1",   "8",   "8",
                                       "8",   "8",   "8",   "8",  "4",   "4"};

// Keys follow object names, so renaming a widget in the form drops the value stored under its old
// name.
QString Key(const QObject* widget) { return "FrameNetwork/" + widget->objectName(); }

// Stored as a list of one-letter strings in row order.
const QString kPriorityKey = QStringLiteral("FrameNetwork/listWidgetNetworkPriority");

// A link by the first letter of its row text (or of a stored entry).
QChar Letter(const QString& text) {
  for (QChar letter : {QChar('G'), QChar('E'), QChar('W')})
    if (text.startsWith(letter)) return letter;
  return QChar();
}

}  // namespace

FrameNetwork::FrameNetwork(QWidget* parent) : QFrame(parent), ui(new Ui::FrameNetwork) {
  ui->setupUi(this);
  // Captioned only by its group box's title.
  pages::TieAccessibleName({ui->lineEdit_Network_PrinterNetworkName});
  // Interface numbers 0 and 1 are the values later sent as interfaceNumber.
  ethernet = makeInterface(0, QStringLiteral("Ethernet"));
  wifi = makeInterface(1, QStringLiteral("WiFi"));
}

FrameNetwork::~FrameNetwork() { delete ui; }

// Looks up every widget by a name built from the interface name, such as
// lineEdit_Network_EthernetIPAddress_D0 for Ethernet's first byte; findChild returns nullptr for a
// name the form lacks.
FrameNetwork::Interface FrameNetwork::makeInterface(uint8_t number, const QString& name) {
  Interface i{number,
              findChild<QRadioButton*>("radioButton" + name + "DHCP"),
              findChild<QRadioButton*>("radioButton" + name + "FixedIP"),
              findChild<QFrame*>("frame_Network_" + name + "NetworkInterfaceAddresses"),
              {}};
  int n = 0;
  // Fills bytes row by row, D0 to D3, so n runs 0 to 19 in kAddressRows order, matching
  // kDefaultBytes.
  for (const char* row : kAddressRows)
    for (int d = 0; d < 4; ++d)
      i.bytes[n++] = findChild<QLineEdit*>(
          QStringLiteral("lineEdit_Network_%1%2_D%3").arg(name).arg(row).arg(d));
  return i;
}

// Only the translated suffix changes with language, so each row text keeps the first letter Letter
// maps back: G, E or W. Any letter other than G or E gives the WiFi row.
QString FrameNetwork::rowText(QChar letter) const {
  if (letter == 'G') return QStringLiteral("GPRS");
  if (letter == 'E') return QStringLiteral("Ethernet") + tr("(Ethernet)");
  return QStringLiteral("WiFi");
}

void FrameNetwork::loadSettings(QSettings* settings) {
  for (const Interface* i : {&ethernet, &wifi}) {
    // A click, not setChecked: the address-frame rule follows the choice.
    (settings->value(Key(i->dhcp), true).toBool() ? i->dhcp : i->fixed)->click();
    // Byte n defaults to kDefaultBytes[n], so with nothing stored both interfaces get the same
    // addresses.
    for (int n = 0; n < 20; ++n)
      i->bytes[n]->setText(settings->value(Key(i->bytes[n]), kDefaultBytes[n]).toString());
  }
  ui->lineEdit_Network_PrinterNetworkName->setText(
      settings->value(Key(ui->lineEdit_Network_PrinterNetworkName), "Printer").toString());

  // Cleared first so a second load does not append the rows again.
  ui->listWidgetNetworkPriority->clear();
  const QStringList entries =
      settings->value(kPriorityKey, QStringList{"G", "E", "W"}).toStringList();
  // Unknown entries are dropped, and a repeated letter adds a repeated row.
  for (const QString& entry : entries) {
    const QChar letter = Letter(entry);
    if (!letter.isNull()) ui->listWidgetNetworkPriority->addItem(rowText(letter));
  }
}

void FrameNetwork::saveSettings(QSettings* settings) {
  for (const Interface* i : {&ethernet, &wifi}) {
    settings->setValue(Key(i->dhcp), i->dhcp->isChecked());
    for (QLineEdit* edit : i->bytes) settings->setValue(Key(edit), edit->text());
  }
  settings->setValue(Key(ui->lineEdit_Network_PrinterNetworkName),
                     ui->lineEdit_Network_PrinterNetworkName->text());
  // A row whose text starts with no known letter stores an entry Letter cannot map, which the next
  // load skips.
  QStringList letters;
  for (int row = 0; row < ui->listWidgetNetworkPriority->count(); ++row)
    letters << Letter(ui->listWidgetNetworkPriority->item(row)->text());
  settings->setValue(kPriorityKey, letters);
}

// The address frame is editable only for a fixed address.
void FrameNetwork::on_radioButtonEthernetDHCP_clicked() { ethernet.frame->setEnabled(false); }
void FrameNetwork::on_radioButtonEthernetFixedIP_clicked() { ethernet.frame->setEnabled(true); }
void FrameNetwork::on_radioButtonWiFiDHCP_clicked() { wifi.frame->setEnabled(false); }
void FrameNetwork::on_radioButtonWiFiFixedIP_clicked() { wifi.frame->setEnabled(true); }

void FrameNetwork::sendAddress(const Interface& interface) {
  // The byte fields are parsed even for DHCP; SetNetworkInterfaceAddress then writes only the
  // header.
  const bool fixed = interface.fixed->isChecked();
  uint8_t address[5][4];
  // Each parsed int keeps its low 8 bits: 255 stays 255, 256 becomes 0.
  for (int n = 0; n < 20; ++n)
    address[n / 4][n % 4] = uint8_t(pages::ParseInt32(interface.bytes[n]->text()));
  pages::PageCommandBuffer buffer;
  buffer.holder().SetNetworkInterfaceAddress(interface.number, fixed, address[0], address[1],
                                             address[2], address[3], address[4]);
  pages::SendToPrinter(buffer);
}

void FrameNetwork::on_btnSetEthernetIP_clicked() { sendAddress(ethernet); }

void FrameNetwork::on_btnSetWiFiIP_clicked() { sendAddress(wifi); }

void FrameNetwork::on_btnSetPrinterNetworkName_clicked() {
  pages::PageCommandBuffer buffer;
  const QByteArray name = ui->lineEdit_Network_PrinterNetworkName->text().toUtf8();
  buffer.holder().SetPrinterNetworkName(name.constData());
  pages::SendToPrinter(buffer);
}

// by is -1 or +1. Nothing moves with no current row or at either end: row 0 up gives to = -1.
// Moving row 1 down among three takes it out, leaving two, and inserts it at 2, the end.
void FrameNetwork::moveCurrentRow(int by) {
  QListWidget* list = ui->listWidgetNetworkPriority;
  const int row = list->currentRow();
  const int to = row + by;
  if (row < 0 || to < 0 || to >= list->count()) return;
  list->insertItem(to, list->takeItem(row));
  list->setCurrentRow(to);
}

void FrameNetwork::on_btnNetworkMoveUp_clicked() { moveCurrentRow(-1); }

void FrameNetwork::on_btnNetworkMoveDown_clicked() { moveCurrentRow(1); }

void FrameNetwork::on_btnSetNetworkPriority_clicked() {
  QStringList letters;
  for (int row = 0; row < ui->listWidgetNetworkPriority->count(); ++row)
    letters << Letter(ui->listWidgetNetworkPriority->item(row)->text());
  // With all three rows the text is "G,E,W", five bytes; longer text is cut to 128 bytes.
  const QByteArray text = letters.join(',').toUtf8().left(128);
  QByteArray command("\x1F\x28\x10\x06", 4);
  // The length follows as two bytes, low byte first: 5 becomes 0x05, 0x00.
  command += char(text.size() & 0xFF);
  command += char(text.size() >> 8);
  command += text;
  pages::PageCommandBuffer buffer;
  buffer.Append(command);
  pages::SendToPrinter(buffer);
}

// The payload is a four-byte header, then for a fixed address the five four-byte addresses, 24
// bytes in all; a DHCP request sends the header alone and ignores the address pointers.
bool ZukIOSettingPackage::SetNetworkInterfaceAddress(
    uint8_t interfaceNumber, uint8_t fixed, const uint8_t ipAddress[4], const uint8_t netMask[4],
    const uint8_t gateway[4], const uint8_t mainDns[4], const uint8_t secondDns[4]) {
  uint8_t payload[24] = {0x1F, 0x49, interfaceNumber, uint8_t(fixed ? 0x01 : 0x00)};
  size_t n = 4;
  if (fixed) {
    for (const uint8_t* address : {ipAddress, netMask, gateway, mainDns, secondDns}) {
      // A null address rejects the whole request before anything is written.
      if (!address) return false;
      std::memcpy(payload + n, address, 4);
      n += 4;
    }
  }
  return WriteSettingPackage(payload, n);
}

// Writes the two-byte header, up to 128 name bytes and a terminating zero that the zero-filled
// array supplies: a 7-byte name gives 10 bytes, a longer one than 128 is cut.
bool ZukIOSettingPackage::SetPrinterNetworkName(const char* name) {
  if (!name) return false;
  constexpr size_t kMaxName = 128;
  uint8_t payload[2 + kMaxName + 1] = {0x1F, 0x4E};
  const size_t l = strnlen(name, kMaxName);
  std::memcpy(payload + 2, name, l);
  return WriteSettingPackage(payload, l + 3);
}
