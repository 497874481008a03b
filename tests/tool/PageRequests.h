#pragma once
// A settings page under test, with a worker and a port form of its own: the
// port form points at a file port, every write request a page emits is kept
// in the order emitted, and the worker still performs it.
#include "ModalDialogs.h"
#include "PortForm.h"
#include "TestSupport.h"
#include "ToolTestSupport.h"

#include <QAbstractButton>
#include <QByteArray>
#include <QList>
#include <QSettings>
#include <QString>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace tooltest {

// "1F 28 71 00 00": how byte tables read, and what a failure prints.
QString Hex(const QByteArray& bytes);
QByteArray FromHex(const char* text);

class PageRequests : public ::testing::Test {
 protected:
  PageRequests();
  ~PageRequests() override;

  // The page's control by object name; fails the test when absent.
  template <class W>
  W* Find(QWidget* page, const char* name) {
    W* w = page->findChild<W*>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  void Click(QWidget* page, const char* button);
  // The one request since the last call, as hex; fails unless exactly one
  // came.
  QString TakeOne();
  // A store of the test's own, in a file that can be read as text.
  QSettings& Store() { return *store; }
  QByteArray StoreFileText();
  // Writes a file in the test's folder and returns its path.
  QString WriteFile(const char* name, const QByteArray& bytes);
  // Waits until the worker has written every request so far to the file
  // port, and returns the file's bytes.
  QByteArray WrittenToPort();

  // A file dialog the page opened, as the seam saw it.
  struct DialogCall {
    QWidget* parent;
    QString caption;
    QString dir;
    QString filter;
  };
  // A message box the page showed; none ever waits for a user.
  struct Message {
    QWidget* parent;
    QMessageBox::Icon icon;
    QString title;
    QString text;
  };

  testsupport::TempDir dir;
  std::string portFile;
  WorkController controller;
  WorkerLog log{controller.worker()};
  std::unique_ptr<PortForm> portForm;
  std::unique_ptr<QSettings> store;
  QList<QByteArray> writes;
  QList<Message> messages;
};

}  // namespace tooltest
