#pragma once
#include <QWidget>

class QSettings;
namespace Ui {
class ParaForm;
}

// The tabs of the settings pages. It knows the pages only by their keys:
// each page is built for its key, loads and saves its own fields, and names
// its tab with its window title.
// Each page sits in a scroll area, so a short window scrolls a page rather
// than squeezing it; the container's own minimum height is kept low (200)
// so that the window fits a short screen also with larger text.
class ParaForm : public QWidget {
  Q_OBJECT

 public:
  // The built-in page keys, in tab order.
  static constexpr const char* kPageKeys =
      "basic,system,label,blackmarker,firmware,fonts,hardware,wifi,network,bluetooth,usb,cutter,"
      "mqtt,gprs,dip,logo,qrcode,ticketalarm";

  explicit ParaForm(QWidget* parent = nullptr);
  ~ParaForm() override;

  // Builds and loads every page, then reopens the tab current at the last
  // close.
  void loadSettings(QSettings* settings);
  // Stores the current tab's key and saves every page.
  void saveSettings(QSettings* settings);

  // A new page without parent for a key (the built-in ones and "mqttplus"),
  // its "TabName" set; null for any other key.
  static QWidget* createPage(const QString& key);
  // The page that a tab of the container holds: each tab is a scroll area
  // around its page.
  static QWidget* pageOf(QWidget* tab);
  static void loadPage(QWidget* page, QSettings* settings);
  static void savePage(QWidget* page, QSettings* settings);

 private:
  Ui::ParaForm* ui;
};

// The one page container, set by the main window.
extern ParaForm* g_paraForm;
