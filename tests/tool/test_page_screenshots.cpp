// The main window on a real X server (Xvfb). On a screen that holds it, one
// picture of every page, and of the inner tabs and choices that change
// what a page shows, is kept as an artifact of the run, with a second
// picture scrolled to the end where the page scrolls. On a screen shorter
// than the window, the window is limited to the screen and every tab can
// still be reached.
#include "MainForm.h"
#include "ParaForm.h"
#include "ToolTestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest/QtTest>
#include <gtest/gtest.h>

#include <memory>

using namespace tooltest;

namespace {

class OnScreen : public ::testing::Test {
 protected:
  OnScreen() {
    FakeNetwork::Install();
    QSettings("com.vantri.dovemarkv3", "config_dovemark_en_us.h").clear();
    window = std::make_unique<MainForm>();
    // As the program sizes it.
    window->resizeWithinScreen(QSize(1000, 960));
    window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    QTest::qWait(100);
  }

  QTabWidget* Tabs() { return window->findChild<QTabWidget*>("tabs"); }
  QScrollArea* Area() { return qobject_cast<QScrollArea*>(Tabs()->currentWidget()); }

  // The window as the screen shows it, saved under the artifacts folder.
  void Shot(const QString& name) {
    QCoreApplication::processEvents();
    QTest::qWait(20);
    const QString dir = qEnvironmentVariable("DOVEMARK_SCREENSHOT_DIR");
    ASSERT_FALSE(dir.isEmpty());
    const QString path = QDir(dir).filePath("dovemark-" + name + ".png");
    QPixmap shot = window->screen()->grabWindow(window->winId());
    EXPECT_EQ(shot.size(), window->size()) << name.toStdString();
    EXPECT_TRUE(shot.save(path, "PNG")) << path.toStdString();
  }
  // The current page, and where it scrolls, the page scrolled to its end.
  void PageShots(const QString& name) {
    QScrollBar* bar = Area()->verticalScrollBar();
    bar->setValue(0);
    Shot("page-" + name);
    if (bar->maximum() > 0) {
      bar->setValue(bar->maximum());
      Shot("page-" + name + "-end");
      bar->setValue(0);
    }
  }
  // Each inner tab of the current page, with its tab's object name.
  void InnerTabShots(const QString& key, QWidget* page) {
    auto* inner = page->findChild<QTabWidget*>("tabWidget");
    ASSERT_NE(inner, nullptr);
    for (int t = 0; t < inner->count(); ++t) {
      inner->setCurrentIndex(t);
      PageShots(key + "-" + inner->widget(t)->objectName());
    }
    inner->setCurrentIndex(0);
  }

  std::unique_ptr<MainForm> window;
};

TEST_F(OnScreen, EveryPageAtTheWindowsOwnSize) {
  ASSERT_EQ(window->size(), QSize(1000, 960));
  QTabWidget* tabs = Tabs();
  for (int i = 0; i < tabs->count(); ++i) {
    tabs->setCurrentIndex(i);
    const QString key = tabs->widget(i)->property("TabName").toString();
    QWidget* page = ParaForm::pageOf(tabs->widget(i));
    if (key != "mqtt") PageShots(key);  // the MQTT page by its inner tabs
    if (key == "wifi") {
      page->findChild<QCheckBox*>("checkBoxShowProfessionalSettings")->setChecked(true);
      PageShots("wifi-professional");
    } else if (key == "mqtt") {
      InnerTabShots(key, page);
      // The tallest view: the Aliyun tab's two extra groups and every TLS row.
      page->findChild<QTabWidget*>("tabWidget")->setCurrentIndex(3);
      page->findChild<QComboBox*>("comboBoxTLSOption")->setCurrentIndex(2);
      PageShots("mqtt-tabAliYun-tls-bidirectional");
    }
  }
  // The MQTT Plus page in a tab of its own, where a page list names it.
  tabs->setCurrentIndex(QString(ParaForm::kPageKeys).split(',').indexOf("mqtt"));
  std::unique_ptr<QWidget> mqtt(Area()->takeWidget());
  QWidget* plus = ParaForm::createPage("mqttplus");
  QSettings store("com.vantri.dovemarkv3", "config_dovemark_en_us.h");
  ParaForm::loadPage(plus, &store);
  Area()->setWidget(plus);
  plus->findChild<QComboBox*>("comboBoxTLSOption")->setCurrentIndex(2);
  InnerTabShots("mqttplus", plus);
}

TEST_F(OnScreen, WindowStaysOnAShortScreenWithEveryTabInReach) {
  const QRect area = window->screen()->availableGeometry();
  ASSERT_LT(area.height(), 960) << "meant for a screen shorter than the window";
  EXPECT_EQ(window->width(), 1000);
  EXPECT_TRUE(area.contains(window->frameGeometry()))
      << window->frameGeometry().height() << " high on " << area.height();
  QTabWidget* tabs = Tabs();
  for (int i = 0; i < tabs->count(); ++i) {
    tabs->setCurrentIndex(i);
    EXPECT_TRUE(tabs->tabBar()->rect().contains(tabs->tabBar()->tabRect(i)))
        << tabs->tabText(i).toStdString();
  }
  tabs->setCurrentIndex(QString(ParaForm::kPageKeys).split(',').indexOf("network"));
  const QString name = qEnvironmentVariableIsSet("QT_FONT_DPI")
                           ? "short-screen-dpi" + qEnvironmentVariable("QT_FONT_DPI")
                           : QString("short-screen");
  Shot(name + "-network");
}

}  // namespace
