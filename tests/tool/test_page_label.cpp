// The label page: each button's label setting command, the positions in
// dots, the remembered fields, and the sensor study answered by a printer
// through the worker into the main window's answer window.
#include "FrameLabel.h"
#include "MainForm.h"
#include "PageRig.h"
#include "PrinterSimulator.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QPushButton>
#include <QSettings>
#include <QTextEdit>
#include <QtTest/QtTest>
#include <gtest/gtest.h>

#include <memory>

using namespace tooltest;
using testsupport::Bytes;
using testsupport::PrinterSimulator;

namespace {

// Fixture built on PageTest. The rig records each request and hands out the store. Spin finds the
// two position spin boxes by name.
class LabelPage : public PageTest<FrameLabel> {
 public:
  QDoubleSpinBox* Spin(const char* name) { return Find<QDoubleSpinBox>(name); }
};

// The item order matters: the command-set index picks the letter byte that is sent, and the sensor
// index picks 00 or 01. The spin boxes run from -4 to 4 with two decimals, which bounds the dot
// values below to -32..32.
TEST_F(LabelPage, ListsAndAdjustmentRange) {
  EXPECT_EQ(Items("comboBoxLabelCmdSet"),
            (QStringList{"TSC/TSPL", "EPL", "CPCL", "ESC/POS", "ZPL", "JPL"}));
  EXPECT_EQ(Items("comboBoxLabelModeSensorSelection"),
            (QStringList{"Default Sensor(Gap Recognize)", "Extra Sensor(BlackMarker Recognize)"}));
  for (const char* name : {"doubleSpinBoxLabelPrintPositionAdjustment",
                           "doubleSpinBoxLabelTearPositionAdjustment"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(Spin(name)->minimum(), -4.0);
    EXPECT_EQ(Spin(name)->maximum(), 4.0);
    EXPECT_EQ(Spin(name)->decimals(), 2);
    EXPECT_EQ(Spin(name)->singleStep(), 1.0);
  }
}

// A first start shows the first language, the first sensor and zero adjustments. After changes,
// saving writes four keys, two of them named without the widget prefix, and a new page reads them
// back.
TEST_F(LabelPage, FirstStartAndWhatIsSavedLoadsBack) {
  EXPECT_EQ(Combo("comboBoxLabelCmdSet")->currentText(), "TSC/TSPL");
  EXPECT_EQ(Combo("comboBoxLabelModeSensorSelection")->currentIndex(), 0);
  EXPECT_EQ(Spin("doubleSpinBoxLabelPrintPositionAdjustment")->value(), 0.0);
  EXPECT_EQ(Spin("doubleSpinBoxLabelTearPositionAdjustment")->value(), 0.0);

  Combo("comboBoxLabelCmdSet")->setCurrentIndex(4);
  Combo("comboBoxLabelModeSensorSelection")->setCurrentIndex(1);
  Spin("doubleSpinBoxLabelPrintPositionAdjustment")->setValue(1.25);
  Spin("doubleSpinBoxLabelTearPositionAdjustment")->setValue(-3.5);
  {
    // The block ends this store before a second one reads, so the checks see what was written and
    // not the first object's own view.
    auto store = rig.Store();
    page->saveSettings(store.get());
  }
  auto store = rig.Store();
  // Four keys in all: the save writes nothing beyond these.
  EXPECT_EQ(store->allKeys().size(), 4);
  EXPECT_EQ(store->value("FrameLabel/LabelCmdSet").toInt(), 4);
  EXPECT_EQ(store->value("FrameLabel/LabelPrintPositionAdjustment").toDouble(), 1.25);
  EXPECT_EQ(store->value("FrameLabel/LabelTearPositionAdjustment").toDouble(), -3.5);
  EXPECT_EQ(store->value("FrameLabel/comboBoxLabelModeSensorSelection").toInt(), 1);

  FrameLabel again;
  again.loadSettings(store.get());
  EXPECT_EQ(again.findChild<QComboBox*>("comboBoxLabelCmdSet")->currentIndex(), 4);
  EXPECT_EQ(again.findChild<QComboBox*>("comboBoxLabelModeSensorSelection")->currentIndex(), 1);
  EXPECT_EQ(again.findChild<QDoubleSpinBox*>("doubleSpinBoxLabelPrintPositionAdjustment")->value(),
            1.25);
  EXPECT_EQ(again.findChild<QDoubleSpinBox*>("doubleSpinBoxLabelTearPositionAdjustment")->value(),
            -3.5);
}

// Loading converts what it finds. 7 is clamped to the maximum 4.0, and the text 1.234 is rounded
// to two decimals. Text that is not a number becomes index 0 even though the combo was on 3, and
// the text 1 reads as index 1.
TEST_F(LabelPage, StoredValuesAreClampedAndRounded) {
  auto store = rig.Store();
  store->setValue("FrameLabel/LabelPrintPositionAdjustment", 7);
  store->setValue("FrameLabel/LabelTearPositionAdjustment", "1.234");
  store->setValue("FrameLabel/LabelCmdSet", "not a number");
  store->setValue("FrameLabel/comboBoxLabelModeSensorSelection", "1");
  Combo("comboBoxLabelCmdSet")->setCurrentIndex(3);
  page->loadSettings(store.get());
  EXPECT_EQ(Spin("doubleSpinBoxLabelPrintPositionAdjustment")->value(), 4.0);
  EXPECT_EQ(Spin("doubleSpinBoxLabelTearPositionAdjustment")->value(), 1.23);
  EXPECT_EQ(Combo("comboBoxLabelCmdSet")->currentIndex(), 0);
  EXPECT_EQ(Combo("comboBoxLabelModeSensorSelection")->currentIndex(), 1);
}

// Each button sends one request to the rig's file port. A command with length 3 or 4 ends in the
// XOR of the bytes after the little-endian length word, e.g. 6C ^ FE = 92. The two study buttons
// use the study request kind; every other button uses a plain write.
TEST_F(LabelPage, EachButtonsCommandAndRequest) {
  struct Case {
    const char* button;
    const char* sent;
    const char* request;
  } cases[] = {
      {"btnEnableLabelMode", "1F 28 4C 01 00 31", "doWriteData"},
      {"btnDisableLabelMode", "1F 28 4C 01 00 00", "doWriteData"},
      {"btnCalibrateLabel", "1F 63", "doWriteData"},
      {"btnStudyLabelReflectSensor", "1F 28 4C 03 00 6C FE 92", "doStudyLabelSensorStrength"},
      {"btnStudyLabelThroughSensor", "1F 28 4C 03 00 6C 00 6C", "doStudyLabelSensorStrength"},
      {"btnSetUnPrintableWhenPaperNotTakedOut", "1F 28 4C 03 00 46 01 47", "doWriteData"},
      {"btnSetPrintableWhenPaperNotTakedOut", "1F 28 4C 03 00 46 00 46", "doWriteData"},
      {"btnEnablePowerOnFeedBack", "1F 28 4C 03 00 62 00 62", "doWriteData"},
      {"btnDisablePowerOnFeedBack", "1F 28 4C 03 00 62 01 63", "doWriteData"},
      {"btnEnableCoverCloseStudy", "1F 28 4C 03 00 63 01 62", "doWriteData"},
      {"btnDisableCoverCloseStudy", "1F 28 4C 03 00 63 00 63", "doWriteData"},
      {"btnSetLabelCmdSet", "1F 28 4C 03 00 43 54 17", "doWriteData"},
      {"btnEnableSaveVariables", "1F 28 4C 03 00 45 01 44", "doWriteData"},
      {"btnDisableSaveVariables", "1F 28 4C 03 00 45 00 45", "doWriteData"},
      {"btnSetLabelPositionAdjustment", "1F 28 4C 04 00 53 00 00 53", "doWriteData"},
      {"btnSetLabelModeSensorSelection", "1F 28 4C 03 00 53 00 53", "doWriteData"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    rig.requests.clear();
    Click(c.button);
    ASSERT_EQ(rig.requests.size(), 1);
    EXPECT_EQ(rig.requests[0].kind, c.request);
    EXPECT_EQ(Hex(rig.requests[0].data), c.sent);
    EXPECT_STREQ(rig.requests[0].record.filePath, rig.filePort.c_str());
  }
}

// Index i sends its own letter byte after 43, with 43 ^ letter as the check byte; for index 0, 43
// ^ 54 = 17. The second sensor sends 01, then 53 ^ 01 = 52.
TEST_F(LabelPage, CommandSetLettersAndSensors) {
  const char* sent[] = {"1F 28 4C 03 00 43 54 17", "1F 28 4C 03 00 43 45 06",
                        "1F 28 4C 03 00 43 43 00", "1F 28 4C 03 00 43 4E 0D",
                        "1F 28 4C 03 00 43 5A 19", "1F 28 4C 03 00 43 4A 09"};
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    Combo("comboBoxLabelCmdSet")->setCurrentIndex(i);
    EXPECT_EQ(Hex(Sent("btnSetLabelCmdSet")), sent[i]);
  }
  Combo("comboBoxLabelModeSensorSelection")->setCurrentIndex(1);
  EXPECT_EQ(Hex(Sent("btnSetLabelModeSensorSelection")), "1F 28 4C 03 00 53 01 52");

  // A damaged stored index leaves no current item: no language to set,
  // and any sensor but the first.
  auto store = rig.Store();
  // Index 9 lies past both lists, so loading leaves both combos without a current item.
  store->setValue("FrameLabel/LabelCmdSet", 9);
  store->setValue("FrameLabel/comboBoxLabelModeSensorSelection", 9);
  page->loadSettings(store.get());
  // With no current command set, the button sends nothing at all.
  EXPECT_EQ(Hex(Sent("btnSetLabelCmdSet")), "");
  EXPECT_EQ(Hex(Sent("btnSetLabelModeSensorSelection")), "1F 28 4C 03 00 53 01 52");
}

// Positions go out at eight dots per spin-box unit, tear before print, each as a signed byte.
// Print 1.00 × 8 = 8 gives 08, tear -0.50 × 8 = -4 gives FC, and the check byte is 53 ^ FC ^ 08 =
// A7. At the ends, 4.00 and -4.00 give 20 and E0.
TEST_F(LabelPage, PositionsInDotsTearFirst) {
  struct Case {
    double print, tear;
    const char* sent;
  } cases[] = {
      {1.00, -0.50, "1F 28 4C 04 00 53 FC 08 A7"},
      {4.00, -4.00, "1F 28 4C 04 00 53 E0 20 93"},
      // Toward zero: 0.96 dots are none, 1.04 are one.
      {0.12, -0.12, "1F 28 4C 04 00 53 00 00 53"},
      {0.13, 0.00, "1F 28 4C 04 00 53 00 01 52"},
      {2.50, 0.00, "1F 28 4C 04 00 53 00 14 47"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sent);
    Spin("doubleSpinBoxLabelPrintPositionAdjustment")->setValue(c.print);
    Spin("doubleSpinBoxLabelTearPositionAdjustment")->setValue(c.tear);
    EXPECT_EQ(Hex(Sent("btnSetLabelPositionAdjustment")), c.sent);
  }
}

// The whole road: the page in the tool's window, the worker on the port
// form's port, the printer's one-line answer in the answer window.
class LabelStudy : public ::testing::Test {
 protected:
  // Installs the fake network, clears the tool's stored settings so the window starts from
  // defaults, then builds the main window and finds its label page.
  LabelStudy() {
    FakeNetwork::Install();
    QSettings("com.vantri.dovemarkv3", "config_dovemark_en_us.h").clear();
    window = std::make_unique<MainForm>();
    page = window->findChild<FrameLabel*>();
  }
  // Order matters: old bytes and answers are cleared first, the command must fully arrive (within
  // 10 s) before the printer answers, and the check for extra received bytes comes only after the
  // answer is shown, so a trailing byte sent with the command would fail it.
  void Study(const char* button, const Bytes& command, const std::string& answer,
             PrinterSimulator& printer) {
    printer.ClearReceived();
    window->answerWindow()->clear();
    page->findChild<QPushButton*>(button)->click();
    ASSERT_TRUE(printer.WaitReceived(command.size(), 10000));
    printer.Send(Bytes(answer.begin(), answer.end()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->answerWindow()->toPlainText().isEmpty(); },
                                10000));
    EXPECT_EQ(printer.Received(), command) << "exactly the command, nothing more";
    EXPECT_EQ(window->answerWindow()->toPlainText().toStdString(), answer);
  }

  std::unique_ptr<MainForm> window;
  FrameLabel* page = nullptr;
};

TEST_F(LabelStudy, NetworkPrinterAnswersTheReflectStudy) {
  // A TCP printer on the loopback address. The port form points at its listening port before the
  // study, so the worker connects there.
  PrinterSimulator printer(PrinterSimulator::Link::Tcp);
  ASSERT_TRUE(printer.ok());
  g_portForm->findChild<QRadioButton*>("rbNet")->setChecked(true);
  g_portForm->findChild<QComboBox*>("cbxNetAddress")->setCurrentText("127.0.0.1");
  g_portForm->findChild<QLineEdit*>("lineEditNetPort")->setText(QString::number(printer.Port()));
  Study("btnStudyLabelReflectSensor", {0x1F, 0x28, 0x4C, 0x03, 0x00, 0x6C, 0xFE, 0x92},
        "REFLECT=1820\n", printer);
}

TEST_F(LabelStudy, SerialPrinterAnswersTheThroughStudy) {
  // A pseudo-terminal printer: its device path is added to the serial list and selected, and the
  // serial radio is chosen, so the worker opens that device.
  PrinterSimulator printer(PrinterSimulator::Link::Pty);
  ASSERT_TRUE(printer.ok());
  auto* ports = g_portForm->findChild<QComboBox*>("cbxComPort");
  ports->addItem(QString::fromStdString(printer.PortPath()));
  ports->setCurrentIndex(ports->count() - 1);
  g_portForm->findChild<QRadioButton*>("rbCom")->setChecked(true);
  Study("btnStudyLabelThroughSensor", {0x1F, 0x28, 0x4C, 0x03, 0x00, 0x6C, 0x00, 0x6C},
        "THROUGH=0412\n", printer);
}

}  // namespace
