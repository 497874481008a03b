// The main window: what it is made of, its message line and answer window,
// what survives a restart, and that every control can be found by what a
// user reads on screen.
#include "MainForm.h"
#include "ParaForm.h"
#include "PortForm.h"
#include "ToolTestSupport.h"

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QtTest/QtTest>
#include <gtest/gtest.h>

#include <memory>

using namespace tooltest;
using testsupport::RunCommand;
using testsupport::TempDir;

namespace {

// Tests the main window: how it stacks the port form, the tab pages and a one-line message label,
// and how pages are built from their keys. It also covers how messages and answers are shown, what
// is saved to the settings store and restored on the next start, how closing waits for a running
// search, and that each control exposes a readable name. The fixture installs a fake network and
// clears the store before every test, so each window starts from defaults. Tests call Start
// themselves, and Restart to close one window and build the next from the same store.
const QStringList kTabTitles = {"Basic",  "System", "Label",   "BlackMarker", "Firmware",
                                "Fonts",  "Hardware", "WiFi",  "Network",     "Bluetooth",
                                "USB",    "Cutter", "MQTT",    "GPRS",        "DIP",
                                "LOGO",   "Qrcode", "Ticket Alarm"};
// The page on tab i carries the i-th key of this comma-separated list as its TabName property.
const QStringList kPageKeys = QString(ParaForm::kPageKeys).split(',');

class MainWindow : public ::testing::Test {
 protected:
  MainWindow() {
    FakeNetwork::Install();
    // Clearing the store first keeps one test's saved port, file and tab from leaking into the
    // next.
    QSettings("com.vantri.dovemarkv3", "config_dovemark_en_us.h").clear();
  }
  ~MainWindow() override { window.reset(); }

  void Start() { window = std::make_unique<MainForm>(); }
  // Closes the window as the user does and lets the event loop finish what
  // the close handed it.
  void Restart() {
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    window.reset();
    // The new window reads the store that the old one wrote while closing.
    Start();
  }
  QTabWidget* Tabs() { return window->findChild<QTabWidget*>("tabs"); }
  // The file behind the same store the window uses, so it can be read from outside the program.
  QString StoreFile() {
    return QSettings("com.vantri.dovemarkv3", "config_dovemark_en_us.h").fileName();
  }

  std::unique_ptr<MainForm> window;
};

TEST_F(MainWindow, PortFormAboveTheTabsAboveTheMessageLine) {
  Start();
  EXPECT_EQ(window->windowTitle(), "Dovemark-3.1.3.20221205");
  ASSERT_NE(g_workController, nullptr);
  ASSERT_NE(g_portForm, nullptr);
  ASSERT_NE(g_paraForm, nullptr);
  auto* layout = window->findChild<QVBoxLayout*>("verticalLayout");
  // Exactly three rows: port form, tab pages and message label; stretch 1 on the middle row gives
  // the pages all the extra height.
  ASSERT_EQ(layout->count(), 3);
  EXPECT_EQ(layout->itemAt(0)->widget(), g_portForm);
  EXPECT_EQ(layout->itemAt(1)->widget(), g_paraForm);
  EXPECT_NE(qobject_cast<QLabel*>(layout->itemAt(2)->widget()), nullptr);
  EXPECT_EQ(layout->stretch(1), 1);

  QTabWidget* tabs = Tabs();
  ASSERT_EQ(tabs->count(), kTabTitles.size());
  for (int i = 0; i < tabs->count(); ++i) {
    EXPECT_EQ(tabs->tabText(i), kTabTitles[i]);
    // The tab text is what users read, and the TabName property is the key kept in the store; both
    // follow the same order.
    EXPECT_EQ(tabs->widget(i)->property("TabName").toString(), kPageKeys[i]);
  }
  EXPECT_EQ(tabs->currentIndex(), 0);
  // The answer window exists from the start but is shown only when an answer arrives.
  EXPECT_FALSE(window->answerWindow()->isVisible());
  EXPECT_EQ(window->answerWindow()->size(), QSize(480, 560));
}

// createPage returns a page with no parent, so the unique_ptr owns and deletes it; the mqttplus
// key builds a page whose title repeats MQTT.
TEST(Pages, EachKeyBuildsItsClassOnItsBase) {
  struct Case {
    const char* key;
    const char* className;
    bool frame;
    const char* title;
  } cases[] = {
      {"basic", "FrameBasic", false, "Basic"},
      {"system", "FrameSystem", false, "System"},
      {"label", "FrameLabel", false, "Label"},
      {"blackmarker", "FrameBlackmarker", true, "BlackMarker"},
      {"firmware", "FrameFirmware", true, "Firmware"},
      {"fonts", "FrameFonts", false, "Fonts"},
      {"hardware", "FrameHardware", false, "Hardware"},
      {"wifi", "FrameWiFi", false, "WiFi"},
      {"network", "FrameNetwork", true, "Network"},
      {"bluetooth", "FrameBluetooth", true, "Bluetooth"},
      {"usb", "FrameUsb", false, "USB"},
      {"cutter", "FrameCutter", true, "Cutter"},
      {"mqtt", "FrameMqtt", false, "MQTT"},
      {"gprs", "FrameGprs", false, "GPRS"},
      {"dip", "FrameDIP", true, "DIP"},
      {"logo", "FrameLogo", true, "LOGO"},
      {"qrcode", "FrameQrcode", true, "Qrcode"},
      {"ticketalarm", "FrameReceivedTicketAlarm", true, "Ticket Alarm"},
      {"mqttplus", "FrameMqttPlus", true, "MQTT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    std::unique_ptr<QWidget> page(ParaForm::createPage(c.key));
    ASSERT_NE(page, nullptr);
    EXPECT_STREQ(page->metaObject()->className(), c.className);
    EXPECT_EQ(page->inherits("QFrame"), c.frame);
    EXPECT_EQ(page->windowTitle(), c.title);
    EXPECT_EQ(page->property("TabName").toString(), c.key);
    EXPECT_EQ(page->parent(), nullptr);
  }
  // Keys are matched exactly: a different case, an empty key, a list of keys or a trailing blank
  // all give nullptr.
  for (const char* key : {"WiFi", "", "basic,system", "mqttplus "})
    EXPECT_EQ(std::unique_ptr<QWidget>(ParaForm::createPage(key)), nullptr) << key;
}

TEST_F(MainWindow, MessageLineShowsTheTimeAndTheLatestMessage) {
  Start();
  QLabel* line = qobject_cast<QLabel*>(
      window->findChild<QVBoxLayout*>("verticalLayout")->itemAt(2)->widget());
  // The line stays empty until the first message.
  EXPECT_TRUE(line->text().isEmpty());
  window->onMessage("Write Success");
  // Each message gets the time to the millisecond, HH:MM:SS.mmm, in front of it and replaces the
  // previous one.
  EXPECT_TRUE(QRegularExpression("^\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d Write Success$")
                  .match(line->text())
                  .hasMatch())
      << line->text().toStdString();
  window->onMessage("Opening...");
  EXPECT_TRUE(line->text().endsWith(" Opening...")) << line->text().toStdString();

  // The worker's texts reach it in order.
  TempDir dir;
  // A two-byte write to a file port in a temp dir succeeds, so the worker's last text is Write
  // Success; qWaitFor keeps the event loop running while that text crosses from the worker.
  emit g_workController->doWriteData(FileRecord(dir / "out.bin"), QByteArray("\x12\x54", 2));
  EXPECT_TRUE(QTest::qWaitFor([&] { return line->text().endsWith(" Write Success"); }));
}

TEST_F(MainWindow, AnswerWindowShowsMarkupFormattedAndReappears) {
  Start();
  QTextEdit* answer = window->answerWindow();
  // Plain text keeps its line break; the next call passes markup, which is rendered, so its tags
  // drop out of toPlainText.
  window->onAlertDialog("line one\nline two");
  EXPECT_TRUE(answer->isVisible());
  EXPECT_EQ(answer->toPlainText(), "line one\nline two");
  window->onAlertDialog("<b>Bold</b> answer");
  EXPECT_EQ(answer->toPlainText(), "Bold answer") << "markup shown formatted, not as text";
  // Closing the answer window does not stop the next answer from showing it again.
  answer->close();
  window->onAlertDialog("again");
  EXPECT_TRUE(answer->isVisible());
  EXPECT_EQ(answer->toPlainText(), "again");
  window->close();
  EXPECT_FALSE(answer->isVisible()) << "closing the main window closes it too";
}

TEST_F(MainWindow, PortKindFilePathAndTabSurviveARestart) {
  TempDir dir;
  const QString path = QString::fromStdString(dir / "receipts/out.bin");
  Start();
  window->findChild<QRadioButton*>("rbFile")->click();
  window->findChild<QLineEdit*>("lineEditFileName")->setText(path);
  Tabs()->setCurrentIndex(kPageKeys.indexOf("fonts"));
  // Restart closes this window, which saves its state, and builds a new window from that saved
  // store.
  Restart();

  // Read back as an outside program reads the store's file.
  const std::string script =
      "import configparser,sys; c=configparser.ConfigParser(interpolation=None); "
      "c.read(sys.argv[1]); print(c['PortForm']['checkedPort']); "
      "print(c['PortForm']['filePortSelectedFile']); print(c['ParaForm']['DefaultTab'])";
  // The store is an INI file; interpolation=None keeps configparser from treating a % in a value
  // specially, and the path is passed single-quoted as the script's only argument.
  int status = -1;
  const std::string out = RunCommand("python3 -c \"" + script + "\" '" +
                                         StoreFile().toStdString() + "'",
                                     &status);
  EXPECT_EQ(status, 0);
  // Three printed lines in the script's order: the port kind, the file path exactly as typed, and
  // the current tab's key.
  EXPECT_EQ(out, "file\n" + path.toStdString() + "\nfonts\n");

  // The new window restores the same choices from that store.
  EXPECT_TRUE(window->findChild<QRadioButton*>("rbFile")->isChecked());
  EXPECT_EQ(window->findChild<QLineEdit*>("lineEditFileName")->text(), path);
  EXPECT_EQ(Tabs()->currentWidget()->property("TabName").toString(), "fonts");
}

TEST_F(MainWindow, StoredTabIsMatchedByItsExactKey) {
  const std::pair<const char*, const char*> cases[] = {
      {"wifi", "wifi"}, {"WiFi", "basic"}, {"nothing", "basic"}, {"ticketalarm", "ticketalarm"}};
  // Each pass writes a stored tab key and then builds a new window: only an exact key selects its
  // page, and a key that matches none, even one differing only in case, falls back to basic.
  for (const auto& [stored, current] : cases) {
    SCOPED_TRACE(stored);
    QSettings("com.vantri.dovemarkv3", "config_dovemark_en_us.h")
        .setValue("ParaForm/DefaultTab", stored);
    // The old window goes first so the new one reads the value just written.
    window.reset();
    Start();
    EXPECT_EQ(Tabs()->currentWidget()->property("TabName").toString(), current);
  }
}

TEST_F(MainWindow, ClosingDuringASearchWaitsForItToStop) {
  // block holds the fake search open so that the close happens while the search still runs.
  FakeNetwork::block = true;
  Start();
  // Wait until a search has really begun before closing.
  ASSERT_TRUE(QTest::qWaitFor([] { return FakeNetwork::searches.load() > 0; }));
  window->close();
  EXPECT_TRUE(FakeNetwork::sawStop.load()) << "close returned before the search ended";
  // QPointer turns null once the controller is deleted, and that deletion must wait for the
  // deferred deletes to be delivered.
  QPointer<WorkController> controller = g_workController;
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(controller.isNull()) << "the worker is ended by the event loop";
}

// Screen readers and GUI automation find controls through the accessibility
// tree by their names: every input has one and every button its text.
TEST_F(MainWindow, EveryControlHasANameAUserReads) {
  Start();
  QWidgetList widgets = window->findChildren<QWidget*>();
  widgets << window->answerWindow();
  QSet<QWidget*> labelled;
  // An input also counts as named when a label with visible text has it as its buddy.
  for (QLabel* label : window->findChildren<QLabel*>())
    if (label->buddy() && !label->text().trimmed().isEmpty()) labelled << label->buddy();
  int inputs = 0;
  for (QWidget* w : widgets) {
    const bool input = qobject_cast<QComboBox*>(w) || qobject_cast<QLineEdit*>(w) ||
                       qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QTextEdit*>(w);
    // Buttons are named by their own text, inputs by an accessible name or a label, as the checks
    // below require.
    const bool button = qobject_cast<QAbstractButton*>(w);
    if (!input && !button) continue;
    if (qobject_cast<QLineEdit*>(w) && (qobject_cast<QComboBox*>(w->parentWidget()) ||
                                        qobject_cast<QAbstractSpinBox*>(w->parentWidget())))
      continue;  // the edit field inside an editable drop-down list or a spin box
    if (w->inherits("QTabBar") || w->inherits("QToolButton")) continue;  // the tab bar's own
    if (w->inherits("QTableCornerButton")) continue;  // a table's select-all corner
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
    ASSERT_NE(a, nullptr);
    const QString name = a->text(QAccessible::Name);
    const std::string what = std::string(w->metaObject()->className()) + " " +
                             w->objectName().toStdString();
    EXPECT_FALSE(name.trimmed().isEmpty()) << what;
    if (input)  // a label tied to it, not just its current text
      EXPECT_TRUE(!w->accessibleName().trimmed().isEmpty() || labelled.contains(w)) << what;
    else
      EXPECT_FALSE(static_cast<QAbstractButton*>(w)->text().trimmed().isEmpty()) << what;
    if (input) ++inputs;
  }
  // A floor on the inputs checked keeps the test from passing when the widget search finds almost
  // nothing.
  EXPECT_GE(inputs, 10);
}

}  // namespace
