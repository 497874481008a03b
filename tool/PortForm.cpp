/*
 * Six radio buttons choose the port kind, and getPortConfiguration turns the checked one and its
 * row into a ZukIOPortConfiguration for the worker's requests. loadSettings checks the remembered
 * kind, starts a network search on discoverThread, and reads the driver, COM, USB and LPT name
 * lists in the background; each list is read again when pressed. The destructor stops the search
 * and waits for the list reading.
 */
#include "PortForm.h"

#include "ModalDialogs.h"
#include "PageSupport.h"
#include "WorkController.h"
#include "ui_PortForm.h"

#include <QButtonGroup>
#include <QDebug>
#include <QDir>
#include <QEvent>
#include <QSettings>
#include <QStandardPaths>
#include <QValidator>
#include <QtConcurrent>

PortForm* g_portForm = nullptr;

namespace {

// Each name field keeps its last byte for the terminating zero, so a name may take kNameSize minus
// one bytes.
constexpr int kMaxNameBytes = int(ZukIOPortConfiguration::kNameSize) - 1;

// A path the record cannot hold whole is refused rather than cut to a
// different path.
class FilePathValidator : public QValidator {
 public:
  using QValidator::QValidator;
  // Returning Invalid makes the line edit refuse a keystroke that would overflow the record, so
  // typing never passes the limit.
  State validate(QString& input, int&) const override {
    return FitsRecord(input) ? Acceptable : Invalid;
  }
  static bool FitsRecord(const QString& path) {
    // Measured as UTF-8 bytes of the native-separator form, which is the form getPortConfiguration
    // stores; a letter outside ASCII counts two or more bytes.
    return QDir::toNativeSeparators(path).toUtf8().size() <= kMaxNameBytes;
  }
};

// Text that is not a whole base-10 number, such as an empty text or "9600x", gives 0.
int Base10(const QString& text) {
  bool ok = false;
  int value = text.toInt(&ok, 10);
  return ok ? value : 0;
}

}  // namespace

PortForm::PortForm(QWidget* parent) : QWidget(parent), ui(new Ui::PortForm) {
  ui->setupUi(this);

  // The lists and the TCP port are captioned by their rows' radio buttons.
  for (QComboBox* list : {ui->cbxDriverPort, ui->cbxComPort, ui->cbxComBaudrate, ui->cbxComParity,
                          ui->cbxComFlowControl, ui->cbxNetAddress, ui->cbxUsbPort,
                          ui->cbxLptPort}) {
    pages::UseListRowStyle(list);
    pages::TieAccessibleName({list});
  }
  pages::TieAccessibleName({ui->lineEditNetPort});

  ui->cbxComBaudrate->addItems({"1200", "2400", "4800", "9600", "19200", "38400", "57600",
                                "115200", "230400", "256000", "500000", "750000", "1125000",
                                "1500000"});
  ui->cbxComBaudrate->setCurrentIndex(3);
  // The item index is the record's parity code.
  ui->cbxComParity->addItems(
      {"NOPARITY", "ODDPARITY", "EVENPARITY", "MARKPARITY", "SPACEPARITY"});
  ui->cbxComParity->setCurrentIndex(0);
  // The item index is the record's flow-control code.
  ui->cbxComFlowControl->addItems(
      {"No FlowControl", "Xon/Xoff FlowControl", "Hardware FlowControl"});
  ui->cbxComFlowControl->setCurrentIndex(0);
  ui->lineEditFileName->setValidator(new FilePathValidator(ui->lineEditFileName));

  // The filter reads these four lists again on each mouse press.
  for (QComboBox* list : {ui->cbxDriverPort, ui->cbxComPort, ui->cbxUsbPort, ui->cbxLptPort})
    list->installEventFilter(this);

  connect(&discoverThread, &NetPrinterDiscoverThread::netPrinterDiscovered, this,
          &PortForm::netPrinterDiscovered);
  connect(&discoverThread, &QThread::finished, this, &PortForm::onNetDiscoverThreadFinished);
  // Runs on the GUI thread when the background reading ends; fillPortList keeps any name already
  // chosen if it is still listed.
  connect(&startupLists, &QFutureWatcher<PortLists>::finished, this, [this] {
    PortLists lists = startupLists.result();
    fillPortList(ui->cbxDriverPort, lists.driver);
    fillPortList(ui->cbxComPort, lists.com);
    fillPortList(ui->cbxUsbPort, lists.usb);
    fillPortList(ui->cbxLptPort, lists.lpt);
  });

  portKindGroup = new QButtonGroup(this);
  // At most one kind is checked; with none checked, getPortConfiguration returns an all-zero
  // record.
  portKindGroup->setExclusive(true);
  for (QAbstractButton* radio :
       {ui->rbCom, ui->rbUsb, ui->rbLpt, ui->rbNet, ui->rbFile, ui->rbDriver})
    portKindGroup->addButton(radio);
}

PortForm::~PortForm() {
  // No thread may outlive the form.
  stopNetDiscover();
  startupLists.waitForFinished();
  delete ui;
}

ZukIOPortConfiguration PortForm::getPortConfiguration() {
  // Every field starts at zero; only the checked kind's fields and the display name are filled.
  ZukIOPortConfiguration record{};
  // Writes the same UTF-8 name into the kind's field and into displayName.
  auto put = [&record](char(&field)[ZukIOPortConfiguration::kNameSize], const QString& text) {
    QByteArray bytes = text.toUtf8();
    CopyPortName(field, bytes.constData());
    CopyPortName(record.displayName, bytes.constData());
  };
  if (ui->rbDriver->isChecked()) {
    record.portKind = PortKind_Prn;
    put(record.prnName, ui->cbxDriverPort->currentText());
  } else if (ui->rbCom->isChecked()) {
    record.portKind = PortKind_Com;
    put(record.comName, ui->cbxComPort->currentText());
    record.baudrate = Base10(ui->cbxComBaudrate->currentText());
    record.parity = ui->cbxComParity->currentIndex();
    record.flowControl = ui->cbxComFlowControl->currentIndex();
  } else if (ui->rbNet->isChecked()) {
    record.portKind = PortKind_Tcp;
    put(record.netHost, ui->cbxNetAddress->currentText());
    record.tcpPort = Base10(ui->lineEditNetPort->text());
  } else if (ui->rbUsb->isChecked()) {
    record.portKind = PortKind_Usb;
    put(record.usbName, ui->cbxUsbPort->currentText());
  } else if (ui->rbLpt->isChecked()) {
    record.portKind = PortKind_Lpt;
    put(record.lptName, ui->cbxLptPort->currentText());
  } else if (ui->rbFile->isChecked()) {
    record.portKind = PortKind_File;
    QString path = QDir::toNativeSeparators(ui->lineEditFileName->text());
    // An over-long path stays out of the record: the open then fails
    // instead of writing to the file a cut path names.
    if (FilePathValidator::FitsRecord(path)) put(record.filePath, path);
  }
  return record;
}

// The words stored under PortForm/checkedPort; loadSettings and saveSettings both walk this table,
// so a saved word always maps back to its radio.
std::array<std::pair<const char*, QAbstractButton*>, 6> PortForm::portKindRadios() const {
  return {{{"drv", ui->rbDriver},
           {"com", ui->rbCom},
           {"net", ui->rbNet},
           {"usb", ui->rbUsb},
           {"lpt", ui->rbLpt},
           {"file", ui->rbFile}}};
}

void PortForm::loadSettings(QSettings* settings) {
  // Without a stored value, the USB row is checked; a word not in the table checks nothing. click,
  // unlike setChecked, also emits clicked as a user's press would.
  const QString checked =
      settings->value(QStringLiteral("PortForm/checkedPort"), QStringLiteral("usb")).toString();
  for (const auto& [word, radio] : portKindRadios()) {
    if (checked == QLatin1String(word)) {
      radio->click();
      break;
    }
  }

  const QString defaultFile =
      QStandardPaths::writableLocation(QStandardPaths::DesktopLocation) + "/data.bin";
  const QString file =
      settings->value(QStringLiteral("PortForm/filePortSelectedFile"), defaultFile).toString();
  // A stored path too long for the record is dropped, leaving the field as it was.
  if (FilePathValidator::FitsRecord(file)) ui->lineEditFileName->setText(file);

  // Each load starts a network search through the search button's own slot.
  ui->btnSearchNetPrinter->click();

  // The lists are read off the GUI thread so that a slow spooler never
  // holds up the window; they fill in as soon as they are known.
  PortNameSources sources = portNameSources;
  startupLists.setFuture(QtConcurrent::run([sources] {
    return PortLists{sources.driver(), sources.com(), sources.usb(), sources.lpt()};
  }));
}

void PortForm::saveSettings(QSettings* settings) {
  QString checked;
  for (const auto& [word, radio] : portKindRadios()) {
    if (radio->isChecked()) {
      checked = QLatin1String(word);
      break;
    }
  }
  settings->setValue(QStringLiteral("PortForm/checkedPort"), checked);
  settings->setValue(QStringLiteral("PortForm/filePortSelectedFile"),
                     ui->lineEditFileName->text());
}

bool PortForm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress) {
    // Fresh names before the popup opens (a printer may just have been
    // plugged in).
    if (watched == ui->cbxDriverPort)
      enumDriverPort();
    else if (watched == ui->cbxComPort)
      enumComPort();
    else if (watched == ui->cbxUsbPort)
      enumUsbPort();
    else if (watched == ui->cbxLptPort)
      enumLptPort();
  }
  // The press is not consumed: it still reaches the list, which opens its popup with the new
  // names.
  return QWidget::eventFilter(watched, event);
}

void PortForm::fillPortList(QComboBox* list, const QStringList& names) {
  const QString remembered = list->currentText();
  list->clear();
  list->addItems(names);
  int index = names.indexOf(remembered);
  // Keeps the previous choice where its name is still listed, else takes the first name, else
  // selects nothing; e.g. with COM3 chosen and new names COM1, COM4, the list shows COM1.
  list->setCurrentIndex(index >= 0 ? index : (names.isEmpty() ? -1 : 0));
}

void PortForm::enumDriverPort() { fillPortList(ui->cbxDriverPort, portNameSources.driver()); }
void PortForm::enumComPort() { fillPortList(ui->cbxComPort, portNameSources.com()); }
void PortForm::enumUsbPort() { fillPortList(ui->cbxUsbPort, portNameSources.usb()); }
void PortForm::enumLptPort() { fillPortList(ui->cbxLptPort, portNameSources.lpt()); }

void PortForm::on_btnSelectFile_clicked() {
  QString path = ModalDialogs::getSaveFileName(this, tr("Select File"),
                                               ui->lineEditFileName->text(),
                                               tr("Bin File(*.bin)"));
  // A cancelled dialog's empty path and an over-long path both leave the field unchanged.
  if (!path.isEmpty() && FilePathValidator::FitsRecord(path)) ui->lineEditFileName->setText(path);
}

void PortForm::on_buttonPrintSelfTestPage_clicked() {
  // The printer's command to print its diagnostic page.
  emit g_workController->doWriteData(getPortConfiguration(), QByteArray("\x12\x54", 2));
}

void PortForm::on_buttonReadPrinterParameters_clicked() {
  emit g_workController->doReadPrinterParameters(getPortConfiguration());
}

void PortForm::on_btnSearchNetPrinter_clicked() {
  // A press during a search is ignored; the button stays disabled until
  // onNetDiscoverThreadFinished re-enables it.
  if (discoverThread.isRunning()) return;
  ui->cbxNetAddress->clear();
  ui->btnSearchNetPrinter->setEnabled(false);
  // Cleared before each start, since stopNetDiscover leaves it at 1.
  discoverThread.stopFlag.store(0);
  discoverThread.start(QThread::InheritPriority);
}

void PortForm::onNetDiscoverThreadFinished() { ui->btnSearchNetPrinter->setEnabled(true); }

void PortForm::netPrinterDiscovered(QString local_ip, QString discovered_mac, QString discovered_ip,
                                    QString discovered_name) {
  qDebug().noquote() << local_ip << discovered_mac << discovered_ip << discovered_name;
  // Both the address and the name become host choices; addNetAddress skips blanks and repeats.
  addNetAddress(discovered_ip);
  addNetAddress(discovered_name);
}

void PortForm::addNetAddress(const QString& text) {
  if (text.trimmed().isEmpty()) return;
  if (ui->cbxNetAddress->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive) >= 0) return;
  ui->cbxNetAddress->addItem(text);
}

void PortForm::stopNetDiscover() {
  discoverThread.stopFlag.store(1);
  // Blocks until the library's loop sees the flag and run returns; on a thread never started, it
  // returns at once.
  discoverThread.wait();
}
