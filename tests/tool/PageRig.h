#pragma once
// A settings page's surroundings in a test, as the main window sets them up:
// the worker controller and the port form behind the process-wide pointers,
// the port form on a file port in the rig's folder, every request a page
// emits (recorded as it is emitted; the worker still performs it), the
// message boxes and file dialogs it opens (none waits for a user), a
// settings store and a secret key of its own.
#include "PortForm.h"
#include "TestSupport.h"
#include "ToolTestSupport.h"
#include "WorkController.h"

#include <QAbstractButton>
#include <QByteArray>
#include <QComboBox>
#include <QLineEdit>
#include <QList>
#include <QListWidget>
#include <QMessageBox>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <ostream>
#include <string>

// Texts in test failures as text.
inline void PrintTo(const QString& text, std::ostream* os) { *os << text.toStdString(); }

namespace tooltest {

// "1F 28 71 00 00": bytes as the printer's command tables write them, and
// as a failure prints them.
QString Hex(const QByteArray& bytes);
// The same form of hexadecimal digits written any other way ("1f2871").
QString Hex(const char* digits);
// The bytes of hexadecimal digits, blanks between them allowed.
QByteArray FromHex(const char* digits);
// XOR of count bytes from offset from.
uint8_t XorOf(const QByteArray& bytes, int from, int count);
// A settings packet as the printer checks it: 1F 28 0F, the payload's
// length plus one (little-endian), the payload, the XOR of the payload.
QByteArray SettingsPacket(const QByteArray& payload);

// The texts of a list's rows, in order.
QStringList RowTexts(const QListWidget* list);

// Every input carries a name a screen reader can say (a buddy label or an
// accessible name) and every button its text.
void ExpectEveryControlNamed(QWidget* page);

struct PageRequest {
  QString kind;  // the request's signal: "doWriteData", "doReadPrinterFontFileList", ...
  ZukIOPortConfiguration record;
  QByteArray data;
};

class PageRig {
 public:
  PageRig();
  ~PageRig();
  PageRig(const PageRig&) = delete;
  PageRig& operator=(const PageRig&) = delete;

  // Points the port form at a TCP printer instead of the file port.
  void UseTcpPort(const QString& host, uint16_t port);

  // A fresh store object on the rig's store file (INI, as the tool's).
  std::unique_ptr<QSettings> Store() const;
  // The store file as an outside program reads it.
  QByteArray StoreFileText() const;
  // A path in the rig's folder.
  QString Path(const char* name) const;
  // Writes a file in the rig's folder and returns its path.
  QString WriteFile(const char* name, const QByteArray& bytes) const;

  // The bytes of every doWriteData request so far, in the order emitted.
  QList<QByteArray> Writes() const;
  // The bytes of the one request since the last take, which must be a
  // doWriteData; empty (and a failure) otherwise.
  QByteArray TakeWrite();
  // Waits until the worker has done every request so far and returns what
  // the file port (which appends) received.
  QByteArray WrittenToPort();

  // Each message box as "title: text"; one other than a warning has its
  // icon's number before it: "[1] title: text".
  QStringList Warnings() const;
  // Each file dialog as "caption | start | filter".
  QStringList DialogTexts() const;

  struct Message {
    QWidget* parent;
    QMessageBox::Icon icon;
    QString title;
    QString text;
  };
  struct Dialog {
    QWidget* parent;
    QString caption;
    QString dir;
    QString filter;
  };

  testsupport::TempDir dir;
  std::string filePort = dir / "port.bin";
  WorkController controller;
  tooltest::WorkerLog log{controller.worker()};
  PortForm portForm;

  QList<PageRequest> requests;
  QList<Message> messages;
  // A box other than a warning fails the test unless this is set.
  bool otherBoxesExpected = false;
  QList<Dialog> dialogs;
  // What the open-file dialogs answer; empty: cancelled.
  QString openFileAnswer;
  QStringList openFilesAnswer;
};

// One page in its rig, built and loaded from the rig's (empty) store as at
// the tool's first start, with its controls found by their object names.
template <class Page>
class PageTest : public ::testing::Test {
 public:
  PageTest() { Reload(); }

  // A new page loaded from the store, as at the tool's next start.
  void Reload() {
    page.reset();
    page = std::make_unique<Page>();
    page->loadSettings(rig.Store().get());
  }
  void SaveAndReload() {
    page->saveSettings(rig.Store().get());
    Reload();
  }

  // The page's control; fails the test when absent.
  template <class W = QWidget>
  W* Find(const QString& name) {
    W* w = page->template findChild<W*>(name);
    EXPECT_NE(w, nullptr) << name.toStdString();
    return w;
  }
  QLineEdit* Edit(const QString& name) { return Find<QLineEdit>(name); }
  QComboBox* Combo(const QString& name) { return Find<QComboBox>(name); }
  // A drop-down list's items, in order.
  QStringList Items(const QString& combo) {
    QStringList items;
    if (QComboBox* c = Combo(combo))
      for (int i = 0; i < c->count(); ++i) items << c->itemText(i);
    return items;
  }
  void Fill(const std::map<QString, QString>& texts) {
    for (const auto& [name, text] : texts) Edit(name)->setText(text);
  }
  // Hidden or shown by the page's own rules (the page itself is not shown).
  bool Shown(const QString& name) { return !Find(name)->isHidden(); }

  void Click(const QString& button) {
    if (auto* b = Find<QAbstractButton>(button)) b->click();
  }
  // Clicks a button that sends one write request and returns its bytes.
  QByteArray Sent(const QString& button) {
    Click(button);
    return rig.TakeWrite();
  }
  // Clicks a button and expects no request at all.
  void ExpectNothingSent(const QString& button) {
    const int before = rig.requests.size();
    Click(button);
    EXPECT_EQ(rig.requests.size(), before) << button.toStdString() << " sent a request";
  }

  PageRig rig;
  std::unique_ptr<Page> page;
};

}  // namespace tooltest
