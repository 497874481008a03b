// The port form: the record it makes of the chosen port, what it remembers,
// its port lists and the network address list.
#include "ModalDialogs.h"
#include "PortForm.h"
#include "SocatPty.h"
#include "SysfsFixture.h"
#include "ToolTestSupport.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QStandardPaths>
#include <QtTest/QtTest>
#include <gtest/gtest.h>

#include <memory>

using namespace tooltest;

namespace {

// Installs the fake network, clears the stored settings, points g_workController at the fixture's
// own controller, and gives the form its port names from four member lists that a test can change
// between refreshes.
class PortFormTest : public ::testing::Test {
 protected:
  PortFormTest() {
    FakeNetwork::Install();
    store.clear();
    g_workController = &controller;
    form = std::make_unique<PortForm>();
    // The lambdas read the members each time they are called, so assigning com later changes what
    // the next refresh sees; the order is driver, COM, USB, then LPT.
    form->setPortNameSources({[this] { return driver; }, [this] { return com; },
                              [this] { return usb; }, [this] { return lpt; }});
  }
  // The form is destroyed first, while the controller member still exists, and only then is the
  // global cleared so no later test reaches this fixture's controller.
  ~PortFormTest() override {
    form.reset();
    g_workController = nullptr;
  }
  template <class W>
  W* Get(const char* name) {
    // A missing child fails the test with its name, but the null is still returned to the caller.
    W* w = form->findChild<W*>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  QComboBox* Combo(const char* name) { return Get<QComboBox>(name); }
  void Load() {
    form->loadSettings(&store);
    // The lists may fill after loadSettings returns, so Load waits until the COM list holds as
    // many items as com.
    EXPECT_TRUE(QTest::qWaitFor([this] { return Combo("cbxComPort")->count() == com.size(); }));
  }

  QStringList driver{"Front Desk"}, com{"ttyS0", "ttyUSB0"}, usb{"VID:0x0483,PID:0x5720"},
      lpt{"LPT1"};
  QSettings store{"com.vantri.dovemarkv3", "config_dovemark_en_us.h"};
  WorkController controller;
  std::unique_ptr<PortForm> form;
};

// An empty store gives USB, data.bin on the desktop, 9600 baud with no parity and no flow control,
// network port 9100, the first item of each list, and a network search started on its own.
TEST_F(PortFormTest, FirstStartChoosesUsbTheDesktopFileAndSearches) {
  Load();
  EXPECT_TRUE(Get<QRadioButton>("rbUsb")->isChecked());
  EXPECT_EQ(Get<QLineEdit>("lineEditFileName")->text(),
            QStandardPaths::writableLocation(QStandardPaths::DesktopLocation) + "/data.bin");
  EXPECT_EQ(Combo("cbxComBaudrate")->currentText(), "9600");
  EXPECT_EQ(Combo("cbxComParity")->currentText(), "NOPARITY");
  EXPECT_EQ(Combo("cbxComFlowControl")->currentText(), "No FlowControl");
  EXPECT_EQ(Get<QLineEdit>("lineEditNetPort")->text(), "9100");
  EXPECT_TRUE(QTest::qWaitFor([] { return FakeNetwork::searches.load() > 0; }));
  EXPECT_EQ(Combo("cbxUsbPort")->currentText(), "VID:0x0483,PID:0x5720");
  EXPECT_EQ(Combo("cbxDriverPort")->currentText(), "Front Desk");
  EXPECT_EQ(Combo("cbxLptPort")->currentText(), "LPT1");
}

// Only the six exact lowercase tags check a radio; COM in capitals or an empty tag checks none,
// and saving with none checked stores an empty tag, not the text that was read.
TEST_F(PortFormTest, StoredPortKindIsMatchedExactly) {
  struct Case {
    QString stored;
    const char* checked;  // null: no radio checked
  } cases[] = {{"drv", "rbDriver"}, {"com", "rbCom"}, {"net", "rbNet"}, {"usb", "rbUsb"},
               {"lpt", "rbLpt"},    {"file", "rbFile"}, {"COM", nullptr}, {"", nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored.toStdString());
    // A new form for each case, so no radio checked by the previous case carries over.
    form = std::make_unique<PortForm>();
    store.setValue("PortForm/checkedPort", c.stored);
    form->loadSettings(&store);
    for (auto* radio : form->findChildren<QRadioButton*>())
      EXPECT_EQ(radio->isChecked(), c.checked && radio->objectName() == c.checked)
          << radio->objectName().toStdString();
    QSettings saved("com.vantri.dovemarkv3", "config_dovemark_en_us.h");
    form->saveSettings(&saved);
    EXPECT_EQ(saved.value("PortForm/checkedPort").toString(),
              c.checked ? c.stored : QString());
  }
}

// Each list's item index is its code in the record; rows pair a parity and a
// flow control of different indexes, so that one landing in the other's field
// shows.
TEST_F(PortFormTest, SerialRecordHoldsEachChoiceInItsOwnField) {
  Load();
  Get<QRadioButton>("rbCom")->click();
  const struct {
    const char* baud;
    const char* parity;
    const char* flow;
    int32_t baudrate, parityCode, flowCode;
  } rows[] = {
      {"115200", "EVENPARITY", "Hardware FlowControl", 115200, 2, 2},
      {"1200", "ODDPARITY", "Hardware FlowControl", 1200, 1, 2},
      {"1500000", "SPACEPARITY", "Xon/Xoff FlowControl", 1500000, 4, 1},
      {"9600", "MARKPARITY", "No FlowControl", 9600, 3, 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.parity) + ", " + row.flow);
    Combo("cbxComPort")->setCurrentText("ttyUSB0");
    Combo("cbxComBaudrate")->setCurrentText(row.baud);
    Combo("cbxComParity")->setCurrentText(row.parity);
    Combo("cbxComFlowControl")->setCurrentText(row.flow);
    // Value-initialised, so the memcmp below requires every byte not set here to be zero in the
    // form's record as well.
    ZukIOPortConfiguration expected{};
    expected.portKind = PortKind_Com;
    strcpy(expected.displayName, "ttyUSB0");
    strcpy(expected.comName, "ttyUSB0");
    expected.baudrate = row.baudrate;
    expected.parity = row.parityCode;
    expected.flowControl = row.flowCode;
    ZukIOPortConfiguration record = form->getPortConfiguration();
    EXPECT_EQ(record.parity, row.parityCode);
    EXPECT_EQ(record.flowControl, row.flowCode);
    EXPECT_EQ(memcmp(&record, &expected, sizeof record), 0) << "every other byte stays zero";
  }
}

// For each simple kind the record carries the one chosen name twice: in displayName and in the
// field belonging to that kind.
TEST_F(PortFormTest, RecordOfEachPortKind) {
  Load();
  Combo("cbxNetAddress")->setEditText("192.0.2.7");
  Get<QLineEdit>("lineEditFileName")->setText("/tmp/out/data.bin");

  const std::pair<const char*, std::pair<int, std::string>> simple[] = {
      {"rbDriver", {PortKind_Prn, "Front Desk"}},
      {"rbNet", {PortKind_Tcp, "192.0.2.7"}},
      {"rbUsb", {PortKind_Usb, "VID:0x0483,PID:0x5720"}},
      {"rbLpt", {PortKind_Lpt, "LPT1"}},
      {"rbFile", {PortKind_File, "/tmp/out/data.bin"}},
  };
  for (const auto& [radio, want] : simple) {
    SCOPED_TRACE(radio);
    Get<QRadioButton>(radio)->click();
    ZukIOPortConfiguration r = form->getPortConfiguration();
    EXPECT_EQ(r.portKind, want.first);
    EXPECT_EQ(std::string(r.displayName), want.second);
    // Picks the field of the record's kind; any other kind falls to filePath, which only the
    // rbFile row reaches here.
    const char* field = r.portKind == PortKind_Prn   ? r.prnName
                        : r.portKind == PortKind_Tcp ? r.netHost
                        : r.portKind == PortKind_Usb ? r.usbName
                        : r.portKind == PortKind_Lpt ? r.lptName
                                                     : r.filePath;
    EXPECT_EQ(std::string(field), want.second);
  }
  Get<QRadioButton>("rbNet")->click();
  EXPECT_EQ(form->getPortConfiguration().tcpPort, 9100);
  // Letters, empty text or a number past 32 bits each give tcpPort 0 instead of part of a value.
  for (const char* text : {"abc", "", "99999999999"}) {
    Get<QLineEdit>("lineEditNetPort")->setText(text);
    EXPECT_EQ(form->getPortConfiguration().tcpPort, 0) << text;
  }
}

// With an empty kind stored no radio is checked, and the self-test button still sends its two-byte
// command with a record of all zero bytes.
TEST_F(PortFormTest, NoPortChosenGivesAnAllZeroRecordToTheSelfTest) {
  store.setValue("PortForm/checkedPort", "");
  Load();
  ZukIOPortConfiguration sent{};
  // Set to -1 so that if doWriteData never fires, the all-zero check fails instead of passing on
  // the initial value.
  sent.portKind = -1;
  QByteArray bytes;
  QObject::connect(&controller, &WorkController::doWriteData, form.get(),
                   [&](ZukIOPortConfiguration r, QByteArray d) {
                     sent = r;
                     bytes = d;
                   });
  Get<QPushButton>("buttonPrintSelfTestPage")->click();
  const ZukIOPortConfiguration zero{};
  EXPECT_EQ(memcmp(&sent, &zero, sizeof sent), 0);
  EXPECT_EQ(bytes, QByteArray("\x12\x54", 2));
}

// The record holds 299 bytes of path but not 307; a longer path is refused from the dialog and
// from typing, and an over-long stored path gives empty names in the record, never a cut one.
TEST_F(PortFormTest, AFilePathTheRecordCannotHoldIsRefusedNotCut) {
  Load();
  QLineEdit* edit = Get<QLineEdit>("lineEditFileName");
  Get<QRadioButton>("rbFile")->click();
  // 5 + 290 + 4 = 299 bytes.
  const QString fits = "/tmp/" + QString(290, 'a') + ".bin";  // 299 bytes
  // Each é is two UTF-8 bytes: 5 + 298 + 4 = 307 bytes.
  const QString tooLong = "/tmp/" + QString(149, QChar(0xE9)) + ".bin";  // 307 bytes

  ModalDialogs::setSaveFileName([&](QWidget*, const QString&, const QString&, const QString&) {
    return fits;
  });
  Get<QPushButton>("btnSelectFile")->click();
  EXPECT_EQ(edit->text(), fits);
  EXPECT_EQ(std::string(form->getPortConfiguration().filePath), fits.toStdString());

  ModalDialogs::setSaveFileName([&](QWidget*, const QString&, const QString&, const QString&) {
    return tooLong;
  });
  Get<QPushButton>("btnSelectFile")->click();
  EXPECT_EQ(edit->text(), fits) << "the chosen path is refused";

  // The cursor is moved to the end so the typed x would be the byte past the limit.
  edit->setFocus();
  edit->end(false);
  QTest::keyClicks(edit, "x");
  EXPECT_EQ(edit->text(), fits) << "typing past the limit is refused";

  // setText bypasses the typing limit, so here the record itself must refuse the path: the kind
  // stays File while filePath and displayName are left empty.
  edit->setText(tooLong);  // as a stored value could hold it
  ZukIOPortConfiguration r = form->getPortConfiguration();
  EXPECT_EQ(r.portKind, PortKind_File);
  EXPECT_EQ(r.filePath[0], '\0');
  EXPECT_EQ(r.displayName[0], '\0');

  ModalDialogs::setSaveFileName([](QWidget*, const QString&, const QString&, const QString&) {
    return QString();  // cancelled
  });
  // A cancelled dialog returns an empty name, which must leave the field's text as it was.
  edit->setText("/tmp/keep.bin");
  Get<QPushButton>("btnSelectFile")->click();
  EXPECT_EQ(edit->text(), "/tmp/keep.bin");
}

TEST_F(PortFormTest, APressOnAListRefreshesItKeepingTheChoiceWhileItExists) {
  Load();
  QComboBox* list = Combo("cbxComPort");
  list->setCurrentText("ttyUSB0");
  // A mouse press sent straight to the combo triggers the refresh; the popup is hidden at once so
  // the next step runs without it open.
  auto press = [&] {
    QMouseEvent event(QEvent::MouseButtonPress, QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(list, &event);
    list->hidePopup();
  };
  com = QStringList{"ttyACM0", "ttyS0", "ttyUSB0"};  // an adapter was plugged in
  press();
  EXPECT_EQ(list->count(), 3);
  EXPECT_EQ(list->currentText(), "ttyUSB0");
  com = QStringList{"ttyACM0", "ttyS0"};  // and the chosen one unplugged
  press();
  // When the chosen name disappears the first item is selected, and an empty list leaves index -1.
  EXPECT_EQ(list->currentText(), "ttyACM0");
  com = QStringList{};
  press();
  EXPECT_EQ(list->currentIndex(), -1);
}

// The answers repeat one printer, give one whose name is its own address, one whose name is only
// spaces, and one whose name differs from another only in case.
TEST_F(PortFormTest, FoundPrintersFillTheAddressListOncePerText) {
  FakeNetwork::answers = {
      {"192.0.2.1", "00-11-22-33-44-55", "192.0.2.10", "Kitchen"},
      {"192.0.2.1", "00-11-22-33-44-55", "192.0.2.10", "Kitchen"},  // answered twice
      {"192.0.2.1", "00-11-22-33-44-66", "192.0.2.11", "192.0.2.11"},  // no name of its own
      {"192.0.2.1", "00-11-22-33-44-77", "192.0.2.12", "   "},
      {"192.0.2.1", "00-11-22-33-44-88", "192.0.2.13", "kitchen"},
  };
  Load();
  QComboBox* list = Combo("cbxNetAddress");
  QPushButton* search = Get<QPushButton>("btnSearchNetPrinter");
  ASSERT_TRUE(QTest::qWaitFor([&] { return search->isEnabled() && list->count() > 0; }));
  QStringList items;
  for (int i = 0; i < list->count(); ++i) items << list->itemText(i);
  // Each answer adds its address and then its name; a text already in the list is not added again,
  // a blank name or a name equal to the address adds nothing, and the match is case-sensitive, so
  // kitchen stays beside Kitchen.
  EXPECT_EQ(items, (QStringList{"192.0.2.10", "Kitchen", "192.0.2.11", "192.0.2.12",
                                "192.0.2.13", "kitchen"}));
  EXPECT_EQ(list->currentText(), "192.0.2.10");

  // A new search starts from an empty list.
  FakeNetwork::answers = {{"192.0.2.1", "00-11-22-33-44-99", "192.0.2.20", ""}};
  // With block set the fake search keeps running, so the disabled button and the stop can be
  // observed mid-search.
  FakeNetwork::block = true;
  search->click();
  EXPECT_FALSE(search->isEnabled());
  ASSERT_TRUE(QTest::qWaitFor([&] { return list->count() == 1; }));
  EXPECT_EQ(list->itemText(0), "192.0.2.20");
  // A click during a search must neither clear the list nor start another search, as the unchanged
  // count below shows.
  search->click();  // ignored while searching
  // Stopping must reach the running search and afterwards enable the button again.
  form->stopNetDiscover();
  EXPECT_TRUE(FakeNetwork::sawStop.load());
  EXPECT_TRUE(QTest::qWaitFor([&] { return search->isEnabled(); }));
  EXPECT_EQ(list->count(), 1);
}

// form.reset runs the destructor while the blocked search is still running, and the destructor
// must send the stop.
TEST_F(PortFormTest, DestroyingTheFormStopsARunningSearch) {
  FakeNetwork::block = true;
  Load();
  ASSERT_TRUE(QTest::qWaitFor([] { return FakeNetwork::searches.load() > 0; }));
  form.reset();
  EXPECT_TRUE(FakeNetwork::sawStop.load());
}

// Names are read up to the first empty one, two zero bytes in a row, or to the end of the buffer
// when the last name has no zero; anything after the empty name is ignored.
TEST(PortNameLists, NamesUpToTheEmptyName) {
  struct Case {
    const char* what;
    std::string list;
    QStringList names;
  } cases[] = {
      {"nothing stored", std::string(8, '\0'), {}},
      {"names and the final zero", std::string("COM1\0ttyUSB0\0\0junk", 19), {"COM1", "ttyUSB0"}},
      {"UTF-8 names", std::string("Caf\xC3\xA9\0\0", 7), {QString::fromUtf8("Caf\xC3\xA9")}},
      {"a list that fills its buffer", std::string("LPT1\0LPT2", 9), {"LPT1", "LPT2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(NamesFromList(c.list.data(), c.list.size()), c.names);
    // Widening each byte to one UTF-16 unit gives the same list in the wide form.
    std::u16string wide(c.list.begin(), c.list.end());
    // Skipped for the UTF-8 case, where widening byte by byte would not give é.
    if (c.list.find('\xC3') == std::string::npos) {
      EXPECT_EQ(NamesFromWideList(wide.data(), wide.size()), c.names);
    }
  }
}

// Builds a sysfs tree with one serial line, one USB printer and one parallel port, both printers
// using a socat pty as their node, and checks the lists the form fills from the library's
// enumerations.
TEST(PortFormLibrary, ListsComeFromTheLibrarysEnumerations) {
  FakeNetwork::Install();
  testsupport::SocatPty printer;
  testsupport::SysfsFixture sysfs;
  sysfs.AddSerialLine("ttyUSB0", true);
  testsupport::SysfsFixture::UsbPrinter usb;
  usb.vendorId = 0x0483;
  usb.productId = 0x5720;
  usb.node = printer.PortPath();
  sysfs.AddUsbPrinter(usb);
  sysfs.AddParallelPort(0, printer.PortPath());

  WorkController controller;
  g_workController = &controller;
  QSettings store("com.vantri.dovemarkv3", "config_dovemark_en_us.h");
  store.clear();
  {
    PortForm form;
    form.loadSettings(&store);
    QComboBox* usbList = form.findChild<QComboBox*>("cbxUsbPort");
    // Two items in the USB list: the vendor and product entry, then one ending in /usb/lp0, with
    // the first selected.
    ASSERT_TRUE(QTest::qWaitFor([&] { return usbList->count() == 2; }));
    EXPECT_EQ(usbList->itemText(0), "VID:0x0483,PID:0x5720");
    EXPECT_TRUE(usbList->itemText(1).endsWith("/usb/lp0")) << usbList->itemText(1).toStdString();
    EXPECT_EQ(usbList->currentIndex(), 0);
    EXPECT_NE(form.findChild<QComboBox*>("cbxComPort")->findText("ttyUSB0"), -1);
    EXPECT_EQ(form.findChild<QComboBox*>("cbxLptPort")->itemText(0), "LPT1");
  }
  // Cleared by hand because this test has no fixture destructor, and only after the form's block
  // has ended.
  g_workController = nullptr;
}

}  // namespace
