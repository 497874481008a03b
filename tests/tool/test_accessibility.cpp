// What a screen reader hears of the settings tool, read through Qt's
// accessibility interfaces (what Qt puts on the AT-SPI bus): every input tied
// to a caption shown beside it, the buttons of one page told apart, and the
// message line's text.
#include "MainForm.h"
#include "PageSupport.h"
#include "ParaForm.h"
#include "PortForm.h"
#include "ToolTestSupport.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QtTest/QtTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>

// Texts in test failures as text.
inline void PrintTo(const QString& text, std::ostream* os) { *os << text.toStdString(); }

using namespace tooltest;
using testsupport::TempDir;

namespace {

QAccessibleInterface* Iface(QObject* o) { return QAccessible::queryAccessibleInterface(o); }
QString NameOf(QObject* o) { return Iface(o)->text(QAccessible::Name); }

std::string Describe(QWidget* w) {
  return std::string(w->metaObject()->className()) + " " + w->objectName().toStdString();
}

// Controls a user types into or chooses from.
bool IsInput(QWidget* w) {
  if (qobject_cast<QLineEdit*>(w) && (qobject_cast<QComboBox*>(w->parentWidget()) ||
                                      qobject_cast<QAbstractSpinBox*>(w->parentWidget())))
    return false;  // the edit field of an editable drop-down list or a spin box
  return qobject_cast<QComboBox*>(w) || qobject_cast<QLineEdit*>(w) ||
         qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QTextEdit*>(w) ||
         qobject_cast<QPlainTextEdit*>(w);
}

// Buttons of a page's own; the arrows of a tab bar and a table's corner
// belong to Qt.
bool IsPageButton(QWidget* w) {
  return qobject_cast<QAbstractButton*>(w) && !qobject_cast<QTabBar*>(w->parentWidget()) &&
         !w->inherits("QTableCornerButton");
}

// Every widget the accessibility tree reaches below the interface. The
// items of lists and drop-down lists are not widgets and are left out.
void Walk(QAccessibleInterface* iface, QList<QWidget*>& out) {
  for (int i = 0; i < iface->childCount(); ++i) {
    QAccessibleInterface* child = iface->child(i);
    if (!child || !child->object() || !child->object()->isWidgetType()) continue;
    auto* w = static_cast<QWidget*>(child->object());
    out << w;
    if (qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractItemView*>(w)) continue;
    Walk(child, out);
  }
}

QString Plain(const QString& caption) {
  QString text = caption;
  return text.remove(QLatin1Char('&')).simplified();
}

// Whether the words of part stand in text as whole words ("ms" is not in
// "items"; a lone "." says nothing).
bool SaysWords(const QString& text, const QString& part) {
  if (!part.contains(QRegularExpression("\\w"))) return false;
  const QString pattern = "(^|\\W)" + QRegularExpression::escape(part) + "($|\\W)";
  return QRegularExpression(pattern, QRegularExpression::CaseInsensitiveOption)
      .match(text)
      .hasMatch();
}

bool Holds(QLayout* layout, QWidget* w) {
  if (!layout) return false;
  for (int i = 0; i < layout->count(); ++i) {
    QLayoutItem* item = layout->itemAt(i);
    if (item->widget() == w || Holds(item->layout(), w)) return true;
  }
  return false;
}

// The texts a sighted user reads beside the input: the labels and buttons
// laid out in its parent (shown whenever the page's rules show that row),
// and that parent's title. A button or title "Set X" or "Select X" beside
// a field captions it as X too.
QStringList ShownCaptions(QWidget* input) {
  QWidget* parent = input->parentWidget();
  QStringList labels;
  QStringList actions;
  if (auto* group = qobject_cast<QGroupBox*>(parent)) actions << group->title();
  for (QObject* o : parent->children()) {
    auto* w = qobject_cast<QWidget*>(o);
    if (!w || !Holds(parent->layout(), w)) continue;
    if (auto* label = qobject_cast<QLabel*>(w)) {
      labels << label->text();
    } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
      actions << button->text();
    }
  }
  static const QRegularExpression verb("^(Set|Select) ", QRegularExpression::CaseInsensitiveOption);
  for (const QString& action : actions) labels << action << QString(action).remove(verb);
  QStringList plain;
  for (const QString& text : labels)
    if (!Plain(text).isEmpty()) plain << Plain(text);
  plain.removeDuplicates();
  return plain;
}

// Empty when a screen reader can say what the input is: a label tied to it
// that says a caption shown beside it, or (an edit field's) name that says
// such a caption. A drop-down list's name is its current text, so only a
// label can.
QString CaptionProblem(QWidget* input) {
  QAccessibleInterface* a = Iface(input);
  const QStringList shown = ShownCaptions(input);
  QStringList tied;
  for (const auto& [label, relation] : a->relations(QAccessible::Label)) {
    // A group box's title captions all it holds, not this input.
    if (!label || qobject_cast<QGroupBox*>(label->object())) continue;
    const QString text = Plain(label->text(QAccessible::Name));
    tied << text;
    for (const QString& caption : shown)
      if (SaysWords(text, caption)) return {};
  }
  const QString name = Plain(a->text(QAccessible::Name));
  if (!qobject_cast<QComboBox*>(input) && !name.isEmpty())
    for (const QString& caption : shown)
      if (SaysWords(name, caption)) return {};
  return QStringLiteral("name \"%1\", labels [%2], shown beside it [%3]")
      .arg(name, tied.join(", "), shown.join(", "));
}

class Accessibility : public ::testing::Test {
 protected:
  Accessibility() {
    FakeNetwork::Install();
    QSettings("com.vantri.dovemarkv3", "config_dovemark_en_us.h").clear();
  }
  ~Accessibility() override { window.reset(); }

  void Start() { window = std::make_unique<MainForm>(); }
  QLabel* MessageLine() {
    return qobject_cast<QLabel*>(
        window->findChild<QVBoxLayout*>("verticalLayout")->itemAt(2)->widget());
  }

  std::unique_ptr<MainForm> window;
};

// The label that carries a name is for screen readers alone: nothing new
// shows when the form does, and an ampersand in the name is said, not
// dropped as a shortcut marker.
TEST(TieAccessibleName, NamesTheInputAndShowsNothing) {
  QWidget form;
  auto* layout = new QHBoxLayout(&form);
  auto* caption = new QCheckBox("Paper & Cutter", &form);
  auto* list = new QComboBox(&form);
  list->addItem("Enable");
  list->setAccessibleName("Paper & Cutter");
  layout->addWidget(caption);
  layout->addWidget(list);
  const int children = Iface(&form)->childCount();

  pages::TieAccessibleName({list});
  form.show();
  const auto labels = Iface(list)->relations(QAccessible::Label);
  ASSERT_EQ(labels.size(), 1);
  EXPECT_EQ(labels[0].first->text(QAccessible::Name), "Paper & Cutter");
  EXPECT_TRUE(labels[0].first->state().invisible);
  EXPECT_EQ(Iface(&form)->childCount(), children + 1);
  EXPECT_TRUE(list->isVisible());
}

// Each page the user reaches (the port form, every tab, the MQTT Plus page
// the container builds on request) with what the accessibility tree shows
// of it.
TEST_F(Accessibility, EveryInputIsTiedToItsCaptionAndButtonsOfAPageDiffer) {
  Start();
  std::unique_ptr<QWidget> mqttPlus(ParaForm::createPage("mqttplus"));
  QSettings store("com.vantri.dovemarkv3", "config_dovemark_en_us.h");
  ParaForm::loadPage(mqttPlus.get(), &store);

  QList<QWidget*> reached;
  Walk(Iface(window.get()), reached);
  Walk(Iface(mqttPlus.get()), reached);

  QList<QWidget*> pages = {g_portForm, mqttPlus.get()};
  auto* tabs = window->findChild<QTabWidget*>("tabs");
  for (int i = 0; i < tabs->count(); ++i) pages << tabs->widget(i);
  ASSERT_EQ(pages.size(), 20);

  int inputs = 0;
  for (QWidget* page : pages) {
    SCOPED_TRACE(page->metaObject()->className());
    QMap<QString, QStringList> buttonsByName;
    for (QWidget* w : reached) {
      if (!page->isAncestorOf(w)) continue;
      if (IsInput(w)) {
        ++inputs;
        const QString problem = CaptionProblem(w);
        EXPECT_TRUE(problem.isEmpty()) << Describe(w) << ": " << problem.toStdString();
      } else if (IsPageButton(w)) {
        // The name may tell it apart, but still says what the button shows
        // (a user who sees "Set" can ask for "Set").
        const QString name = Plain(NameOf(w));
        const QString shown = Plain(static_cast<QAbstractButton*>(w)->text());
        EXPECT_TRUE(SaysWords(name, shown))
            << Describe(w) << ": \"" << name.toStdString() << "\" for \"" << shown.toStdString()
            << "\"";
        buttonsByName[name] << w->objectName();
      }
    }
    for (auto it = buttonsByName.cbegin(); it != buttonsByName.cend(); ++it)
      EXPECT_EQ(it.value().size(), 1)
          << "buttons named \"" << it.key().toStdString()
          << "\": " << it.value().join(", ").toStdString();
    // The walk reached every input of the page, hidden ones and those on
    // inner tabs included.
    for (QWidget* w : page->findChildren<QWidget*>()) {
      if (IsInput(w)) {
        EXPECT_TRUE(reached.contains(w)) << "not reached: " << Describe(w);
      }
    }
  }
  // No input outside these pages went unchecked.
  EXPECT_EQ(inputs, std::count_if(reached.cbegin(), reached.cend(), IsInput));
  EXPECT_GE(inputs, 150);
}

// The worker's texts reach the message line, and a screen reader reads the
// line's text, not a fixed name.
TEST_F(Accessibility, MessageLineReportsItsTextAfterARequest) {
  TempDir dir;
  const struct {
    const char* checkedPort;
    const char* message;
  } cases[] = {{"file", "Write Success"}, {"", "Open Failed..."}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    window.reset();
    QSettings store("com.vantri.dovemarkv3", "config_dovemark_en_us.h");
    store.setValue("PortForm/checkedPort", c.checkedPort);
    store.setValue("PortForm/filePortSelectedFile",
                   QString::fromStdString(dir / "selftest.bin"));
    store.sync();
    Start();
    QLabel* line = MessageLine();
    ASSERT_NE(line, nullptr);
    window->findChild<QPushButton*>("buttonPrintSelfTestPage")->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return line->text().endsWith(QLatin1String(c.message)); }))
        << line->text().toStdString();
    EXPECT_EQ(NameOf(line), line->text());
    EXPECT_EQ(Iface(line)->text(QAccessible::Description), "Message");
  }
}

}  // namespace
