// Every page fits its window: at the window's own size, on a short screen
// and at the smallest size the window allows (and, run again with
// QT_FONT_DPI=120, with larger text), each page and each inner tab or
// choice that changes what a page shows is walked, and every control that
// shows must have at least the room it asks for and be reachable, scrolling
// where the room is short.
#include "MainForm.h"
#include "ParaForm.h"
#include "ToolTestSupport.h"

#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QComboBox>
#include <QLayout>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest/QtTest>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <vector>

using namespace tooltest;

void PrintTo(const QSize& size, std::ostream* os) { *os << size.width() << "x" << size.height(); }
void PrintTo(const QString& text, std::ostream* os) { *os << text.toStdString(); }

namespace {

// The room a widget asks for: its minimum size where one is set, else its
// minimum size hint (none when its policy ignores hints), within its
// maximum size.
QSize RoomAskedFor(const QWidget* w) {
  const QSize hint = w->minimumSizeHint();
  const QSizePolicy policy = w->sizePolicy();
  auto one = [](int set, int hint, QSizePolicy::Policy p, int max) {
    const int need = set > 0 ? set : p == QSizePolicy::Ignored ? 0 : qMax(hint, 0);
    return qMin(need, max);
  };
  return {one(w->minimumWidth(), hint.width(), policy.horizontalPolicy(), w->maximumWidth()),
          one(w->minimumHeight(), hint.height(), policy.verticalPolicy(), w->maximumHeight())};
}

QString Describe(const QWidget* w) {
  return QString("%1 \"%2\"").arg(w->metaObject()->className(), w->objectName());
}

// Why a shown widget cannot be seen whole, or "" when it can: each parent
// up to the window must hold it, except that a scroll area's contents may
// be larger than the area when its scroll bars reach all of them.
QString Unreachable(QWidget* w) {
  QRect r = w->rect();
  QWidget* child = w;
  for (QWidget* parent = w->parentWidget(); parent && !child->isWindow();
       child = parent, parent = parent->parentWidget()) {
    auto* area = qobject_cast<QScrollArea*>(parent->parentWidget());
    if (area && area->viewport() == parent && area->widget() == child) {
      const QSize over = child->size() - parent->size();
      const QScrollBar* bars[] = {area->horizontalScrollBar(), area->verticalScrollBar()};
      const Qt::ScrollBarPolicy policies[] = {area->horizontalScrollBarPolicy(),
                                              area->verticalScrollBarPolicy()};
      const int overhang[] = {over.width(), over.height()};
      for (int i = 0; i < 2; ++i)
        if (overhang[i] > 0 &&
            (policies[i] == Qt::ScrollBarAlwaysOff || bars[i]->maximum() < overhang[i]))
          return QString("%1 pixels of %2 beyond scrolling")
              .arg(overhang[i] - (policies[i] == Qt::ScrollBarAlwaysOff ? 0 : bars[i]->maximum()))
              .arg(Describe(area));
      return {};  // the area itself is checked as a widget of its own
    }
    if (qobject_cast<QAbstractScrollArea*>(parent->parentWidget()) &&
        static_cast<QAbstractScrollArea*>(parent->parentWidget())->viewport() == parent)
      return {};  // a list's or text field's own scrolling
    r.translate(child->pos());
    if (!parent->rect().contains(r))
      return QString("outside %1 (%2,%3 %4x%5 in %6x%7)")
          .arg(Describe(parent))
          .arg(r.x())
          .arg(r.y())
          .arg(r.width())
          .arg(r.height())
          .arg(parent->width())
          .arg(parent->height());
  }
  return {};
}

bool Holds(const QLayout* layout, const QWidget* w) {
  for (int i = 0; i < layout->count(); ++i) {
    QLayoutItem* item = layout->itemAt(i);
    if (item->widget() == w || (item->layout() && Holds(item->layout(), w))) return true;
  }
  return false;
}

// A widget whose room a layout or a scroll area hands out, not one that a
// compound control places inside itself (a drop-down list's edit field, a
// table's headers, a tab bar's arrows).
bool LaidOut(const QWidget* w) {
  const QWidget* parent = w->parentWidget();
  if (parent && parent->layout() && Holds(parent->layout(), w)) return true;
  const auto* area = parent ? qobject_cast<const QScrollArea*>(parent->parentWidget()) : nullptr;
  return area && area->widget() == w;
}

// Every fault of the window as it shows now.
QStringList Faults(QWidget* window) {
  QStringList faults;
  for (QWidget* w : window->findChildren<QWidget*>()) {
    if (!w->isVisible() || w->isWindow()) continue;
    const QSize need = RoomAskedFor(w);
    if (LaidOut(w) && (w->width() < need.width() || w->height() < need.height()))
      faults << QString("%1 is %2x%3, asks for %4x%5")
                    .arg(Describe(w))
                    .arg(w->width())
                    .arg(w->height())
                    .arg(need.width())
                    .arg(need.height());
    const QString why = w->rect().isEmpty() ? QString() : Unreachable(w);
    if (!why.isEmpty()) faults << Describe(w) + " " + why;
  }
  // A tab bar shows its current tab whole, scrolling to it when the tabs
  // do not all fit; the walk makes every tab current in turn.
  for (QTabBar* bar : window->findChildren<QTabBar*>()) {
    if (!bar->isVisible()) continue;
    if (!bar->rect().contains(bar->tabRect(bar->currentIndex())))
      faults << QString("%1: tab \"%2\" out of sight")
                    .arg(Describe(bar), bar->tabText(bar->currentIndex()));
  }
  return faults;
}

// The controls that change what a page shows, each walked through all its
// values: a tab widget's tabs, a drop-down list's items, a check box's two
// states. The walk takes every combination.
const std::map<QString, QStringList> kChoices = {
    {"basic", {"comboBoxPaperRollAlignment"}},
    {"wifi", {"checkBoxShowProfessionalSettings"}},
    {"mqtt", {"tabWidget", "comboBoxTLSOption"}},
    {"mqttplus", {"tabWidget", "comboBoxTLSOption"}},
};

int ValueCount(QWidget* control) {
  if (auto* tabs = qobject_cast<QTabWidget*>(control)) return tabs->count();
  if (auto* combo = qobject_cast<QComboBox*>(control)) return combo->count();
  if (qobject_cast<QCheckBox*>(control)) return 2;
  return 0;
}

QString Choose(QWidget* control, int value) {
  if (auto* tabs = qobject_cast<QTabWidget*>(control)) {
    tabs->setCurrentIndex(value);
    return tabs->tabText(value);
  }
  if (auto* combo = qobject_cast<QComboBox*>(control)) {
    combo->setCurrentIndex(value);
    return combo->currentText();
  }
  auto* box = qobject_cast<QCheckBox*>(control);
  box->setChecked(value != 0);
  return box->text() + (value ? " on" : " off");
}

// Lets every layout and scroll area catch up with what was just changed.
void Settle() {
  for (int i = 0; i < 3; ++i) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::processEvents();
  }
}

// The window's size; 1x1 stands for the smallest that the window allows.
class PageFit : public ::testing::TestWithParam<QSize> {
 protected:
  PageFit() {
    FakeNetwork::Install();
    QSettings("com.vantri.dovemarkv3", "config_dovemark_en_us.h").clear();
    window = std::make_unique<MainForm>();
    window->resize(GetParam());
    window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    Settle();
  }

  // Walks every combination of the page's choices and reports each fault
  // under the page and the choices that show it.
  void Walk(const QString& key, QWidget* page, QStringList* faults) {
    std::vector<QWidget*> controls;
    const auto choices = kChoices.find(key);
    if (choices != kChoices.end())
      for (const QString& name : choices->second) {
        QWidget* control = page->findChild<QWidget*>(name);
        ASSERT_NE(control, nullptr) << name.toStdString();
        ASSERT_GT(ValueCount(control), 0) << name.toStdString();
        controls.push_back(control);
      }
    std::function<void(size_t, QString)> walk = [&](size_t depth, const QString& where) {
      if (depth == controls.size()) {
        Settle();
        for (const QString& fault : Faults(window.get())) *faults << where + ": " + fault;
        return;
      }
      for (int v = 0; v < ValueCount(controls[depth]); ++v)
        walk(depth + 1, where + " / " + Choose(controls[depth], v));
    };
    walk(0, key);
  }

  QTabWidget* Tabs() { return window->findChild<QTabWidget*>("tabs"); }

  std::unique_ptr<MainForm> window;
};

TEST_P(PageFit, EveryControlOfEveryPageHasItsRoomAndCanBeReached) {
  if (GetParam() != QSize(1, 1)) {
    ASSERT_EQ(window->size(), GetParam());
  }
  QTabWidget* tabs = Tabs();
  QStringList faults;
  for (int i = 0; i < tabs->count(); ++i) {
    tabs->setCurrentIndex(i);
    QWidget* page = ParaForm::pageOf(tabs->widget(i));
    Walk(page->property("TabName").toString(), page, &faults);
  }
  EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n"
                                << faults.mid(0, 40).join('\n').toStdString();
}

// The MQTT Plus page is not among the built-in pages; where a page list
// names it, it sits in a tab as the others do.
TEST_P(PageFit, MqttPlusPageInTheMqttTabFitsToo) {
  QTabWidget* tabs = Tabs();
  const int index = QString(ParaForm::kPageKeys).split(',').indexOf("mqtt");
  tabs->setCurrentIndex(index);
  auto* area = qobject_cast<QScrollArea*>(tabs->widget(index));
  ASSERT_NE(area, nullptr);
  std::unique_ptr<QWidget> mqtt(area->takeWidget());
  QWidget* plus = ParaForm::createPage("mqttplus");
  QSettings store("com.vantri.dovemarkv3", "config_dovemark_en_us.h");
  ParaForm::loadPage(plus, &store);
  area->setWidget(plus);
  QStringList faults;
  Walk("mqttplus", plus, &faults);
  EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n"
                                << faults.mid(0, 40).join('\n').toStdString();
}

// Each tab is a scroll area around its page: the tab still carries the
// page's key, and the container still loads and saves the page inside it,
// whether or not its tab is current.
TEST(PageInItsTab, FieldsAndTheCurrentTabSurviveARestart) {
  FakeNetwork::Install();
  QSettings("com.vantri.dovemarkv3", "config_dovemark_en_us.h").clear();
  const QStringList keys = QString(ParaForm::kPageKeys).split(',');
  auto window = std::make_unique<MainForm>();
  auto tabs = [&] { return window->findChild<QTabWidget*>("tabs"); };
  auto page = [&](const char* key) { return ParaForm::pageOf(tabs()->widget(keys.indexOf(key))); };
  EXPECT_STREQ(page("network")->metaObject()->className(), "FrameNetwork");
  EXPECT_EQ(tabs()->widget(keys.indexOf("network"))->property("TabName").toString(), "network");
  page("network")->findChild<QLineEdit*>("lineEdit_Network_PrinterNetworkName")->setText("Till 2");
  page("mqtt")->findChild<QLineEdit*>("lineEditMqttTestWeb")->setText("test.example.org");
  tabs()->setCurrentIndex(keys.indexOf("network"));

  window->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  window = std::make_unique<MainForm>();
  EXPECT_EQ(tabs()->currentWidget()->property("TabName").toString(), "network");
  EXPECT_EQ(page("network")->findChild<QLineEdit*>("lineEdit_Network_PrinterNetworkName")->text(),
            "Till 2");
  EXPECT_EQ(page("mqtt")->findChild<QLineEdit*>("lineEditMqttTestWeb")->text(), "test.example.org");
}

// The window's own size; a 1366 by 768 screen less a panel and a title
// bar; the smallest window.
INSTANTIATE_TEST_SUITE_P(Sizes, PageFit,
                         ::testing::Values(QSize(1000, 960), QSize(1366, 700), QSize(1, 1)),
                         [](const ::testing::TestParamInfo<QSize>& info) {
                           return info.param == QSize(1, 1)
                                      ? std::string("Smallest")
                                      : "W" + std::to_string(info.param.width()) + "H" +
                                            std::to_string(info.param.height());
                         });

}  // namespace
