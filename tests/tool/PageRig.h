#pragma once
// A settings page's surroundings in a test: the worker controller and port
// form that the pages reach through the process-wide pointers, every request
// a page emits (recorded as it is emitted), the warnings it shows, and a
// settings store of its own.
#include "PortForm.h"
#include "ToolTestSupport.h"
#include "TestSupport.h"

#include <QPushButton>
#include <QSettings>
#include <gtest/gtest.h>

#include <memory>

namespace tooltest {

// Bytes as upper-case hexadecimal pairs separated by blanks ("1F 28 0F"),
// the way the printer's commands are written down.
std::string Hex(const QByteArray& bytes);
// XOR of count bytes from offset from.
uint8_t XorOf(const QByteArray& bytes, int from, int count);

struct PageRequest {
  QString kind;  // the request's name: "doWriteData", "doStudyLabelSensorStrength", ...
  ZukIOPortConfiguration record;
  QByteArray data;
};

class PageRig {
 public:
  // The port form starts on a file port in the rig's folder.
  PageRig();
  ~PageRig();
  PageRig(const PageRig&) = delete;
  PageRig& operator=(const PageRig&) = delete;

  void UseFilePort(const std::string& path);
  void UseTcpPort(const QString& host, uint16_t port);
  // A store file in the rig's folder; the same file on every call.
  std::unique_ptr<QSettings> Store();
  // The bytes of the only request since the last call, which must be a
  // doWriteData; empty (and a failure) otherwise.
  QByteArray TakeWrite();
  // The file port's content once the worker has done every request so far.
  std::string FilePortContent();

  testsupport::TempDir dir;
  std::string filePort = dir / "port.bin";
  WorkController controller;
  PortForm portForm;
  WorkerLog log{controller.worker()};
  QList<PageRequest> requests;
  // "title: text" of each warning shown.
  QStringList warnings;
  // What the open-file dialog answers.
  QString openFileAnswer;
};

// A test of one page in its rig, the page loaded from the rig's (empty)
// store.
template <class Page>
class PageTest : public ::testing::Test {
 public:
  PageTest() {
    auto store = rig.Store();
    page.loadSettings(store.get());
  }
  template <class T>
  T* Find(const char* name) {
    T* widget = page.template findChild<T*>(name);
    EXPECT_NE(widget, nullptr) << name;
    return widget;
  }
  void Click(const char* button) { Find<QPushButton>(button)->click(); }
  // Clicks a button that sends one command request and returns its bytes.
  QByteArray Sent(const char* button) {
    Click(button);
    return rig.TakeWrite();
  }

  PageRig rig;
  Page page;
};

}  // namespace tooltest
