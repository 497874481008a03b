#pragma once
// Stands in for the main window around a settings page built alone: the
// worker controller and port form the page reaches through the
// process-wide pointers (the port form set to a file port), the requests
// the page emits, the dialogs it opens and a settings store of its own.
#include <QByteArray>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QList>
#include <QPushButton>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <ostream>
#include <string>

#include "TestSupport.h"
#include "WorkController.h"

class PortForm;

// Texts in test failures as text.
inline void PrintTo(const QString& text, std::ostream* os) { *os << text.toStdString(); }

namespace tooltest {

class PageHarness {
 public:
  PageHarness();
  ~PageHarness();

  // The bytes of every doWriteData request, in the order emitted.
  QList<QByteArray> requests;
  // Each message box as "title: text"; a box other than a warning has its icon
  // number before it, "[n] title: text".
  QStringList warnings;
  // Each open-file dialog as "caption | start | filter"; it answers with
  // nextOpenFileName (empty: cancelled).
  QStringList openDialogs;
  QString nextOpenFileName;

  std::unique_ptr<QSettings> Store();
  QByteArray StoreFileBytes() const;
  // Where the worker writes each request (the file port's file).
  std::string PortFile() const { return dir / "port.bin"; }
  std::string Path(const std::string& name) const { return dir / name; }
  // Waits until the worker has written as many requests as were emitted.
  bool WaitForWorker(int timeoutMs = 15000);

 private:
  testsupport::TempDir dir;
  WorkController controller;
  std::unique_ptr<PortForm> portForm;
  QObject context;
  int written = 0;
};

// Upper-case hex with blanks, for readable differences.
QString Hex(const QByteArray& bytes);
QString Hex(const char* hex);

// Every input carries a name a screen reader can say (a buddy label or an
// accessible name) and every button its text.
void ExpectEveryControlNamed(QWidget* page);

// A page built alone in the harness and loaded from its store, with the
// widgets found by their object names.
template <class Page>
class PageTest : public ::testing::Test {
 public:
  PageTest() { Reload(); }

  // A new page loaded from the store, as at the tool's start.
  void Reload() {
    page = std::make_unique<Page>();
    page->loadSettings(harness.Store().get());
  }
  void SaveAndReload() {
    page->saveSettings(harness.Store().get());
    Reload();
  }
  template <class W = QWidget>
  W* Get(const QString& name) {
    W* w = page->template findChild<W*>(name);
    EXPECT_NE(w, nullptr) << name.toStdString();
    return w;
  }
  QLineEdit* Edit(const QString& name) { return Get<QLineEdit>(name); }
  QComboBox* Combo(const QString& name) { return Get<QComboBox>(name); }
  void Click(const QString& button) { Get<QPushButton>(button)->click(); }
  // Hidden or shown by the page's own rules (the page itself is not shown).
  bool Shown(const QString& name) { return !Get(name)->isHidden(); }
  // One click's request, as hex; empty when nothing or more was sent.
  QString Sent(const QString& button) {
    harness.requests.clear();
    Click(button);
    return harness.requests.size() == 1 ? Hex(harness.requests[0]) : QString();
  }
  void Fill(const std::map<QString, QString>& texts) {
    for (const auto& [name, text] : texts) Edit(name)->setText(text);
  }
  std::string WriteFile(const std::string& name, const QByteArray& bytes) {
    const std::string path = harness.Path(name);
    QFile file(QString::fromStdString(path));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
  }

  PageHarness harness;
  std::unique_ptr<Page> page;
};

}  // namespace tooltest
