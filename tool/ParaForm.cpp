#include "ParaForm.h"

#include "FrameBasic.h"
#include "FrameBlackmarker.h"
#include "FrameBluetooth.h"
#include "FrameCutter.h"
#include "FrameDIP.h"
#include "FrameFirmware.h"
#include "FrameFonts.h"
#include "FrameGprs.h"
#include "FrameHardware.h"
#include "FrameLabel.h"
#include "FrameLogo.h"
#include "FrameMqtt.h"
#include "FrameMqttPlus.h"
#include "FrameNetwork.h"
#include "FrameQrcode.h"
#include "FrameReceivedTicketAlarm.h"
#include "FrameSystem.h"
#include "FrameUsb.h"
#include "FrameWiFi.h"
#include "ui_ParaForm.h"

#include <QProxyStyle>
#include <QScrollArea>
#include <QSettings>
#include <QStyleOptionTab>
#include <QTabBar>

ParaForm* g_paraForm = nullptr;

namespace {

const char kTabNameProperty[] = "TabName";

// Eighteen titles do not fit side by side in the window's width: the tabs
// stand in a column at the left, their titles written across as usual.
class SideTabStyle : public QProxyStyle {
 public:
  QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                         const QWidget* widget) const override {
    QSize s = QProxyStyle::sizeFromContents(type, option, size, widget);
    if (type == CT_TabBarTab) s.transpose();
    return s;
  }
  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override {
    if (element == CE_TabBarTabLabel) {
      if (const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option)) {
        QStyleOptionTab across(*tab);
        across.shape = QTabBar::RoundedNorth;
        QProxyStyle::drawControl(element, &across, painter, widget);
        return;
      }
    }
    QProxyStyle::drawControl(element, option, painter, widget);
  }
};

// What the container knows of a page class: how to build it and how to
// load and save it.
struct PageClass {
  const char* key;
  QWidget* (*create)();
  void (*load)(QWidget*, QSettings*);
  void (*save)(QWidget*, QSettings*);
};

// A widget that carries a key but is not that key's page (a tab's scroll
// area carries its page's key) is left alone.
template <class Page>
constexpr PageClass Entry(const char* key) {
  return {key, [] { return static_cast<QWidget*>(new Page(nullptr)); },
          [](QWidget* page, QSettings* s) {
            if (auto* p = qobject_cast<Page*>(page)) p->loadSettings(s);
          },
          [](QWidget* page, QSettings* s) {
            if (auto* p = qobject_cast<Page*>(page)) p->saveSettings(s);
          }};
}

const PageClass kPageClasses[] = {
    Entry<FrameBasic>("basic"),
    Entry<FrameSystem>("system"),
    Entry<FrameLabel>("label"),
    Entry<FrameBlackmarker>("blackmarker"),
    Entry<FrameFirmware>("firmware"),
    Entry<FrameFonts>("fonts"),
    Entry<FrameHardware>("hardware"),
    Entry<FrameWiFi>("wifi"),
    Entry<FrameNetwork>("network"),
    Entry<FrameBluetooth>("bluetooth"),
    Entry<FrameUsb>("usb"),
    Entry<FrameCutter>("cutter"),
    Entry<FrameMqtt>("mqtt"),
    Entry<FrameGprs>("gprs"),
    Entry<FrameDIP>("dip"),
    Entry<FrameLogo>("logo"),
    Entry<FrameQrcode>("qrcode"),
    Entry<FrameReceivedTicketAlarm>("ticketalarm"),
    Entry<FrameMqttPlus>("mqttplus"),
};

const PageClass* ClassOf(const QString& key) {
  for (const PageClass& c : kPageClasses)
    if (key == QLatin1String(c.key)) return &c;
  return nullptr;
}

const PageClass* ClassOf(QWidget* page) {
  return page ? ClassOf(page->property(kTabNameProperty).toString()) : nullptr;
}

}  // namespace

ParaForm::ParaForm(QWidget* parent) : QWidget(parent), ui(new Ui::ParaForm) {
  ui->setupUi(this);
  auto* style = new SideTabStyle;
  style->setParent(ui->tabs->tabBar());
  ui->tabs->tabBar()->setStyle(style);
  // When the column of tabs is taller than the window (a small screen,
  // larger text), arrows scroll it, whatever the style prefers.
  ui->tabs->setUsesScrollButtons(true);
}

ParaForm::~ParaForm() { delete ui; }

QWidget* ParaForm::createPage(const QString& key) {
  const PageClass* c = ClassOf(key);
  if (!c) return nullptr;
  QWidget* page = c->create();
  page->setProperty(kTabNameProperty, key);
  return page;
}

QWidget* ParaForm::pageOf(QWidget* tab) {
  auto* area = qobject_cast<QScrollArea*>(tab);
  return area ? area->widget() : tab;
}

void ParaForm::loadPage(QWidget* page, QSettings* settings) {
  page = pageOf(page);
  if (const PageClass* c = ClassOf(page)) c->load(page, settings);
}

void ParaForm::savePage(QWidget* page, QSettings* settings) {
  page = pageOf(page);
  if (const PageClass* c = ClassOf(page)) c->save(page, settings);
}

void ParaForm::loadSettings(QSettings* settings) {
  while (ui->tabs->count() > 0) {
    QWidget* tab = ui->tabs->widget(0);
    ui->tabs->removeTab(0);
    delete tab;
  }
  for (const QString& key : QString::fromLatin1(kPageKeys).split(QLatin1Char(','))) {
    QWidget* page = createPage(key);
    if (!page) continue;
    loadPage(page, settings);
    // Where the window is short of room the page scrolls rather than
    // squeezing its rows below what they need. The area carries the key
    // too, so the tabs can still be found by it.
    auto* area = new QScrollArea;
    area->setObjectName(key + QStringLiteral("Scroll"));
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setWidget(page);
    area->setProperty(kTabNameProperty, key);
    ui->tabs->addTab(area, page->windowTitle());
  }
  const QString current =
      settings->value(QStringLiteral("ParaForm/DefaultTab"), QString()).toString();
  for (int i = 0; i < ui->tabs->count(); ++i) {
    if (ui->tabs->widget(i)->property(kTabNameProperty).toString() == current) {
      ui->tabs->setCurrentIndex(i);
      break;
    }
  }
}

void ParaForm::saveSettings(QSettings* settings) {
  if (QWidget* page = ui->tabs->currentWidget())
    settings->setValue(QStringLiteral("ParaForm/DefaultTab"),
                       page->property(kTabNameProperty).toString());
  for (int i = 0; i < ui->tabs->count(); ++i) savePage(ui->tabs->widget(i), settings);
}
