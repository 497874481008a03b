// The main window on a real X server (Xvfb): it opens at 1000 by 960 with
// every tab title shown whole. The picture is kept as an artifact of the run.
#include "MainForm.h"
#include "ToolTestSupport.h"

#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest/QtTest>
#include <gtest/gtest.h>

namespace {

TEST(Screenshot, MainWindowAt1000By960WithEveryTabTitleReadable) {
  tooltest::FakeNetwork::Install();
  MainForm window;
  window.resize(1000, 960);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  QTest::qWait(200);

  EXPECT_EQ(window.size(), QSize(1000, 960));
  QTabBar* bar = window.findChild<QTabWidget*>("tabs")->tabBar();
  for (QToolButton* scroll : bar->findChildren<QToolButton*>())
    EXPECT_FALSE(scroll->isVisible()) << "tabs scrolled out of sight";
  const QFontMetrics metrics(bar->font());
  for (int i = 0; i < bar->count(); ++i) {
    SCOPED_TRACE(bar->tabText(i).toStdString());
    const QRect tab = bar->tabRect(i);
    EXPECT_TRUE(bar->rect().contains(tab)) << "tab outside the bar";
    EXPECT_GE(tab.width(), metrics.horizontalAdvance(bar->tabText(i))) << "title cut";
  }

  const QString path = qEnvironmentVariable("DOVEMARK_SCREENSHOT");
  ASSERT_FALSE(path.isEmpty());
  QPixmap shot = window.screen()->grabWindow(window.winId());
  EXPECT_EQ(shot.size(), QSize(1000, 960));
  EXPECT_TRUE(shot.save(path, "PNG"));
}

}  // namespace
